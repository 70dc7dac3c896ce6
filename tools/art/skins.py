"""Icons of the five skins (256 x 256): each player model drawn from the front, in its own colours
(the same colours as the 3D models in the game)."""

from canvas import Canvas, darker, lighter, radial_glow, sticker
from shapes import bezier, ellipse_pts, leaf_pts, rot, star_pts


def c255(r, g, b):
    return (int(r * 255), int(g * 255), int(b * 255))


EYE = c255(0.12, 0.1, 0.12)
BLUSH = c255(0.98, 0.55, 0.55)


class Look:
    def __init__(self, skin, hair, shirt, sleeve, trousers, shoes, hair_shows=True):
        self.skin, self.hair, self.shirt, self.sleeve = skin, hair, shirt, sleeve
        self.trousers, self.shoes, self.hair_shows = trousers, shoes, hair_shows


HEAD_CX, HEAD_CY = 128, 92


def body(c, look, extras_behind=None, extras_torso=None, right_hand=None):
    """The shared figure: legs, torso, arms, head; the callbacks add each skin's own parts."""
    if extras_behind:
        extras_behind(c)
    # Legs and feet.
    for side in (-1, 1):
        x = 128 + side * 19
        c.rrect(x - 13, 186, x + 13, 224, 11, look.trousers)
        c.ellipse(x + side * 2, 226, 17, 10, look.shoes)
        c.ellipse(x + side * 2 - 4, 222, 8, 3, lighter(look.shoes, 0.3))
    # Arms hang at the sides, a little away from the body.
    for side in (-1, 1):
        x = 128 + side * 50
        pts = rot([(x - 11, 146), (x + 11, 146), (x + 11, 186), (x - 11, 186)], -side * 10, x, 146)
        c.poly(pts, look.sleeve)
        hx, hy = rot([(x, 190)], -side * 10, x, 146)[0]
        c.circle(hx, hy, 11, look.skin)
    # Torso.
    c.rrect(84, 136, 172, 196, 18, look.shirt)
    c.rrect(86, 180, 170, 196, 10, darker(look.shirt, 0.1))
    if extras_torso:
        extras_torso(c)
    if right_hand:
        right_hand(c)


def head(c, look, hat=None, under_face=None):
    if under_face:
        under_face(c)
    cx, cy = HEAD_CX, HEAD_CY
    if look.hair_shows:
        c.rrect(cx - 62, cy - 60, cx + 62, cy + 36, 48, look.hair)
    c.rrect(cx - 56, cy - 48, cx + 56, cy + 48, 44, look.skin)
    if look.hair_shows:
        # A fringe across the forehead with a soft wave.
        fringe = (ellipse_pts(cx, cy - 22, 60, 34, 180, 360, 32)
                  + [(cx + 58, cy - 18), (cx + 30, cy - 26), (cx + 6, cy - 16), (cx - 24, cy - 28),
                     (cx - 58, cy - 18)])
        c.poly(fringe, look.hair)
        c.ellipse(cx - 20, cy - 44, 18, 6, lighter(look.hair, 0.25))
    for side in (-1, 1):
        ex = cx + side * 24
        c.ellipse(ex, cy + 8, 8, 10, EYE)
        c.circle(ex - 2.5, cy + 4, 3, (255, 255, 255))
        c.ellipse(cx + side * 38, cy + 24, 10, 5.5, BLUSH)
    c.arc(cx, cy + 22, 7, 5, 20, 160, darker(look.skin, 0.5), 2.6)
    if hat:
        hat(c)


def finish(c):
    sticker(c, outline_px=4)
    return c.result()


def sailor():
    navy = c255(0.13, 0.2, 0.45)
    look = Look(c255(1.0, 0.84, 0.7), c255(0.3, 0.2, 0.13), c255(0.96, 0.96, 0.94), c255(0.96, 0.96, 0.94),
                c255(0.15, 0.22, 0.48), c255(0.35, 0.18, 0.12))
    c = Canvas(256, 256)

    def torso(c):
        for k in range(3):
            c.rrect(86, 150 + k * 14, 170, 156 + k * 14, 2, navy)
        c.poly([(104, 136), (152, 136), (128, 150)], navy)
        c.poly([(112, 138), (144, 138), (128, 168)], c255(0.9, 0.25, 0.22))
        c.circle(128, 146, 6, darker(c255(0.9, 0.25, 0.22), 0.2))
        for side in (-1, 1):
            x = 128 + side * 50
            c.poly(rot([(x - 12, 176), (x + 12, 176), (x + 12, 184), (x - 12, 184)], -side * 10, x, 146), navy)

    def hat(c):
        cx, cy = HEAD_CX, HEAD_CY
        c.ellipse(cx, cy - 50, 66, 22, (255, 255, 255))
        c.rrect(cx - 56, cy - 52, cx + 56, cy - 34, 8, navy)
        c.ellipse(cx, cy - 60, 62, 18, (250, 250, 250))
        c.ellipse(cx - 18, cy - 64, 22, 6, (255, 255, 255))
        c.poly(ellipse_pts(cx, cy - 34, 40, 10, 0, 180, 20), navy)
        c.circle(cx, cy - 43, 7, c255(1.0, 0.8, 0.25))
        c.poly(star_pts(cx, cy - 43, 5, 2.2), darker(c255(1.0, 0.8, 0.25), 0.25))

    body(c, look, extras_torso=torso)
    head(c, look, hat)
    return finish(c)


def forager():
    look = Look(c255(0.87, 0.66, 0.5), c255(0.6, 0.3, 0.15), c255(0.3, 0.6, 0.3), c255(0.3, 0.6, 0.3),
                c255(0.62, 0.5, 0.34), c255(0.4, 0.25, 0.12))
    leather = c255(0.45, 0.3, 0.15)
    c = Canvas(256, 256)

    def behind(c):
        c.rrect(70, 132, 186, 190, 16, c255(0.6, 0.42, 0.22))
        c.rrect(70, 130, 186, 146, 10, leather)

    def torso(c):
        c.rrect(84, 172, 172, 182, 3, leather)
        c.rrect(120, 170, 136, 184, 3, c255(0.85, 0.7, 0.3))
        for side in (-1, 1):
            c.line([(128 + side * 30, 137), (128 + side * 26, 172)], leather, 6)
        c.poly(leaf_pts(140, 160, 156, 148, 9), c255(0.55, 0.82, 0.25))

    def hat(c):
        cx, cy = HEAD_CX, HEAD_CY
        c.poly(leaf_pts(cx - 10, cy - 50, cx + 68, cy - 82, 32, bend=-8), c255(0.33, 0.64, 0.2))
        c.poly(leaf_pts(cx - 72, cy - 44, cx + 58, cy - 62, 60, bend=-8), c255(0.55, 0.82, 0.25))
        c.line(bezier((cx - 66, cy - 46), (cx - 10, cy - 66), (cx + 52, cy - 62)), c255(0.45, 0.7, 0.2), 3)
        c.line([(cx + 2, cy - 62), (cx - 6, cy - 84)], leather, 5)

    body(c, look, behind, torso)
    head(c, look, hat)
    return finish(c)


def fisher():
    coat = c255(1.0, 0.82, 0.15)
    look = Look(c255(0.98, 0.8, 0.66), c255(0.85, 0.65, 0.3), coat, coat, c255(0.15, 0.42, 0.32),
                c255(0.12, 0.34, 0.26), hair_shows=False)
    c = Canvas(256, 256)

    def torso(c):
        c.poly([(82, 176), (174, 176), (180, 204), (76, 204)], coat)
        c.poly([(82, 196), (174, 196), (180, 204), (76, 204)], darker(coat, 0.12))
        c.line([(128, 140), (128, 202)], darker(coat, 0.25), 2.5)
        for k in range(3):
            c.circle(140, 152 + k * 16, 4.5, c255(0.15, 0.2, 0.35))

    def hood(c):
        cx, cy = HEAD_CX, HEAD_CY
        c.rrect(cx - 70, cy - 66, cx + 70, cy + 56, 60, coat)
        c.ellipse(cx - 24, cy - 52, 26, 8, lighter(coat, 0.35))

    def toggles(c):
        cx, cy = HEAD_CX, HEAD_CY
        c.arc(cx, cy + 4, 64, 60, 20, 160, darker(coat, 0.2), 4)
        for side in (-1, 1):
            c.line([(cx + side * 20, cy + 52), (cx + side * 18, cy + 64)], c255(0.95, 0.95, 0.9), 3)
            c.ellipse(cx + side * 18, cy + 68, 5, 7, c255(0.95, 0.95, 0.9))

    body(c, look, extras_torso=torso)
    head(c, look, toggles, under_face=hood)
    return finish(c)


def night_walker():
    look = Look(c255(0.7, 0.5, 0.38), c255(0.12, 0.12, 0.2), c255(0.16, 0.2, 0.42), c255(0.16, 0.2, 0.42),
                c255(0.12, 0.14, 0.3), c255(0.75, 0.78, 0.9))
    star = c255(1.0, 0.9, 0.45)
    c = Canvas(256, 256)

    def torso(c):
        c.poly(star_pts(108, 156, 9, 4), star)
        c.poly(star_pts(150, 176, 7, 3), star)
        c.poly(star_pts(96, 184, 5, 2.2), star)
        for k in range(3):
            c.circle(128, 146 + k * 14, 3.5, c255(0.55, 0.62, 0.85))

    def lantern(c):
        x = 186
        c.line([(x, 192), (x, 200)], c255(0.45, 0.32, 0.18), 2.5)
        c.rrect(x - 9, 198, x + 9, 203, 2, c255(0.45, 0.32, 0.18))
        c.ellipse(x, 212, 11, 12, c255(1.0, 0.86, 0.35))
        c.ellipse(x - 3, 208, 4, 5, (255, 250, 220))
        c.rrect(x - 10, 222, x + 10, 227, 2, c255(0.45, 0.32, 0.18))

    def hat(c):
        cx, cy = HEAD_CX, HEAD_CY
        cap = c255(0.22, 0.27, 0.58)
        c.poly([(cx - 62, cy - 34), (cx - 40, cy - 74), (cx + 10, cy - 90), (cx + 60, cy - 84),
                (cx + 84, cy - 58), (cx + 62, cy - 34)], cap)
        c.poly([(cx + 10, cy - 90), (cx + 60, cy - 84), (cx + 84, cy - 58), (cx + 40, cy - 62)],
               darker(cap, 0.15))
        c.poly(star_pts(cx - 16, cy - 64, 7, 3), star)
        c.rrect(cx - 64, cy - 46, cx + 64, cy - 28, 9, c255(0.55, 0.62, 0.85))
        c.circle(cx + 88, cy - 52, 14, star)
        c.circle(cx + 84, cy - 56, 5, lighter(star, 0.5))

    body(c, look, extras_torso=torso, right_hand=lantern)
    head(c, look, hat)
    sticker(c, outline_px=4)
    radial_glow(c, 186, 212, 40, (255, 220, 120), 0.45)
    return c.result()


def fox_kid():
    fur = c255(0.95, 0.5, 0.18)
    cream = c255(0.98, 0.92, 0.8)
    look = Look(c255(0.95, 0.78, 0.62), c255(0.82, 0.38, 0.12), fur, fur, c255(0.35, 0.22, 0.15),
                c255(0.18, 0.12, 0.1))
    c = Canvas(256, 256)

    def behind(c):
        c.poly(leaf_pts(134, 214, 234, 158, 62, bend=-22), fur)
        c.poly(leaf_pts(208, 170, 234, 158, 30, bend=-4), cream)

    def torso(c):
        c.rrect(104, 150, 152, 190, 18, cream)
        c.line([(116, 138), (114, 156)], cream, 3)
        c.line([(140, 138), (142, 156)], cream, 3)

    def ears(c):
        cx, cy = HEAD_CX, HEAD_CY
        for side in (-1, 1):
            base = cx + side * 38
            c.poly(rot([(base - 26, cy - 28), (base + 26, cy - 28), (base, cy - 92)], side * 14, base, cy - 28), fur)
            c.poly(rot([(base - 13, cy - 36), (base + 13, cy - 36), (base, cy - 76)], side * 14, base, cy - 28),
                   cream)

    body(c, look, behind, torso)
    head(c, look, under_face=ears)
    return finish(c)


ICONS = [sailor, forager, fisher, night_walker, fox_kid]
