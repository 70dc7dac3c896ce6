"""Icons of the coin, the key and the six crafting materials (256 x 256, transparent)."""

import math

from canvas import SS, Canvas, clip_into, darker, lighter, mix, sticker
from shapes import bezier, leaf_pts, rot, sparkle_pts

SIZE = 256
INK = (70, 44, 38)
WHITE = (255, 255, 255)


def _shine(c, x, y, r):
    c.poly(sparkle_pts(x, y, r), WHITE + (235,))


def coin():
    c = Canvas(SIZE, SIZE)
    gold, deep = (255, 204, 72), (214, 142, 34)
    # The coin's edge shows below and to the right, the face in front.
    c.circle(134, 138, 92, deep)
    c.circle(128, 128, 92, (240, 176, 50))
    c.circle(128, 128, 76, gold)
    # Low-poly face: a ring of facets, lighter towards the top-left light.
    for i in range(12):
        a0, a1 = i * 30, (i + 1) * 30
        mid = math.radians(a0 + 15)
        light = 0.5 + 0.5 * math.cos(mid - math.radians(225))
        p = [(128 + 76 * math.cos(math.radians(a)), 128 + 76 * math.sin(math.radians(a))) for a in (a0, a1)]
        q = [(128 + 40 * math.cos(math.radians(a)), 128 + 40 * math.sin(math.radians(a))) for a in (a1, a0)]
        col = lighter(gold, 0.28 * light) if light > 0.5 else darker(gold, 0.12 * (1 - light))
        c.poly(p + q, col)
    c.circle(128, 128, 40, (250, 190, 60))
    # The square hole, with its inner wall lit from the top-left.
    c.rrect(108, 108, 148, 148, 5, (150, 92, 30))
    c.poly([(112, 144), (144, 144), (144, 112), (148, 108), (148, 148), (108, 148)], (255, 226, 130))
    c.ellipse(96, 76, 30, 14, WHITE + (110,))
    sticker(c)
    _shine(c, 190, 62, 20)
    _shine(c, 64, 184, 11)
    return c.result()


def key():
    c = Canvas(SIZE, SIZE)
    gold, deep, pale = (255, 206, 70), (205, 140, 30), (255, 235, 150)

    def k(pts):
        return rot(pts, -40, 128, 128)

    # Shaft and teeth.
    c.poly(k([(92, 116), (226, 116), (226, 140), (92, 140)]), gold)
    c.poly(k([(92, 130), (226, 130), (226, 140), (92, 140)]), deep)
    c.poly(k([(188, 138), (204, 138), (204, 172), (188, 172)]), gold)
    c.poly(k([(212, 138), (226, 138), (226, 162), (212, 162)]), gold)
    c.poly(k([(188, 162), (204, 162), (204, 172), (188, 172)]), deep)
    c.poly(k([(212, 154), (226, 154), (226, 162), (212, 162)]), deep)
    c.poly(k([(100, 118), (220, 118), (220, 123), (100, 123)]), pale)
    # The bow: a faceted ring.
    cx, cy = k([(70, 128)])[0]
    for i in range(10):
        a0, a1 = math.radians(i * 36), math.radians((i + 1) * 36)
        light = 0.5 + 0.5 * math.cos((a0 + a1) / 2 - math.radians(225))
        col = lighter(gold, 0.35 * light) if light > 0.5 else darker(gold, 0.18 * (1 - light))
        c.poly([(cx + 56 * math.cos(a0), cy + 56 * math.sin(a0)), (cx + 56 * math.cos(a1), cy + 56 * math.sin(a1)),
                (cx + 26 * math.cos(a1), cy + 26 * math.sin(a1)), (cx + 26 * math.cos(a0), cy + 26 * math.sin(a0))],
               col)
    # Hole through the bow (transparent).
    c.draw.ellipse(((cx - 24) * SS, (cy - 24) * SS, (cx + 24) * SS, (cy + 24) * SS), fill=(0, 0, 0, 0))
    c.circle(cx, cy, 26, None, deep, 3)
    c.circle(cx + 30, cy - 2, 7, (230, 90, 80))  # a little red gem where bow meets shaft
    sticker(c)
    _shine(c, cx - 22, cy - 40, 16)
    _shine(c, 196, 196, 10)
    return c.result()


def _log(c, x0, y, length, r, bark, bark_dark, end, ring, marks=None):
    """A log lying across the picture, its cut end facing the viewer on the left."""
    ry = r
    rx = r * 0.55
    c.rrect(x0, y - ry, x0 + length, y + ry, ry * 0.5, bark)
    c.rrect(x0, y + ry * 0.35, x0 + length, y + ry, ry * 0.4, bark_dark)
    c.rrect(x0 + 6, y - ry * 0.7, x0 + length - 10, y - ry * 0.45, 3, lighter(bark, 0.25))
    if marks:
        marks(x0, y, length, ry)
    c.ellipse(x0, y, rx, ry, darker(end, 0.15))
    c.ellipse(x0, y, rx - 4, ry - 4, end)
    for k in (0.68, 0.4):
        c.ellipse(x0, y, (rx - 4) * k, (ry - 4) * k, None, ring, 2.2)
    c.ellipse(x0, y, 3, 3, ring)


def wood(birch):
    c = Canvas(SIZE, SIZE)
    if birch:
        bark, bark_dark = (244, 238, 226), (214, 204, 190)
        end, ring = (246, 214, 160), (214, 168, 104)
    else:
        bark, bark_dark = (150, 96, 56), (112, 70, 40)
        end, ring = (236, 186, 120), (190, 126, 70)

    def birch_marks(x0, y, length, ry):
        for i, fx in enumerate((0.2, 0.38, 0.55, 0.72, 0.88)):
            x = x0 + length * fx
            yy = y + (-0.5 if i % 2 else 0.1) * ry
            c.rrect(x - 9, yy - 3, x + 9, yy + 3, 3, (60, 52, 52))

    def oak_marks(x0, y, length, ry):
        for i, fx in enumerate((0.25, 0.45, 0.65, 0.85)):
            x = x0 + length * fx
            c.line([(x, y - ry * 0.25), (x + 14, y - ry * 0.2 + (i % 2) * 6)], darker(bark, 0.35), 3)
            c.line([(x - 10, y + ry * 0.2), (x + 8, y + ry * 0.15)], darker(bark, 0.35), 3)

    marks = birch_marks if birch else oak_marks
    _log(c, 62, 168, 160, 34, bark, bark_dark, end, ring, marks)
    _log(c, 88, 104, 140, 34, bark, bark_dark, end, ring, marks)
    # A small sprig of leaves on the top log.
    leaf = (120, 190, 80) if not birch else (150, 205, 90)
    c.poly(leaf_pts(170, 72, 206, 46, 18, 4), leaf)
    c.poly(leaf_pts(172, 72, 196, 84, 14, -3), darker(leaf, 0.15))
    c.line([(160, 76), (176, 70)], (110, 80, 40), 3)
    sticker(c)
    _shine(c, 56, 128, 12)
    return c.result()


def crystal(base, light, dark):
    c = Canvas(SIZE, SIZE)

    def spire(cx, bottom, w, h, tip, tilt):
        top = bottom - h
        tip_x = cx + tilt
        # Three faces show: a lit left face, a narrow front face and a shaded right face.
        l, m, r = cx - w, cx - w * 0.25, cx + w
        c.poly([(l, bottom), (m, bottom + w * 0.3), (m, top + w * 0.3), (l, top)], lighter(base, 0.2))
        c.poly([(m, bottom + w * 0.3), (r, bottom), (r, top), (m, top + w * 0.3)], base)
        c.poly([(cx + w * 0.45, bottom + w * 0.12), (r, bottom), (r, top), (cx + w * 0.45, top + w * 0.12)], dark)
        c.poly([(l, top), (m, top + w * 0.3), (tip_x, top - tip)], light)
        c.poly([(m, top + w * 0.3), (cx + w * 0.45, top + w * 0.12), (tip_x, top - tip)], lighter(base, 0.35))
        c.poly([(cx + w * 0.45, top + w * 0.12), (r, top), (tip_x, top - tip)], mix(base, dark, 0.5))
        c.poly([(l + w * 0.25, bottom - 10), (l + w * 0.45, bottom - 8), (l + w * 0.45, top + 8),
                (l + w * 0.25, top + 6)], (255, 255, 255, 150))

    # A rock holds the cluster.
    rock, rock_top = (140, 128, 140), (178, 168, 178)
    c.poly([(52, 208), (80, 188), (176, 186), (206, 204), (184, 222), (74, 224)], rock)
    c.poly([(60, 204), (84, 190), (172, 188), (198, 202), (128, 208)], rock_top)
    spire(84, 204, 20, 58, 30, -10)
    spire(174, 206, 20, 68, 30, 10)
    spire(128, 212, 30, 112, 42, 0)
    c.poly([(96, 214), (160, 214), (150, 224), (106, 224)], rock)
    sticker(c)
    _shine(c, 178, 54, 16)
    _shine(c, 66, 112, 10)
    return c.result()


def wool():
    c = Canvas(SIZE, SIZE)
    base = (246, 160, 180)
    dark, light = darker(base, 0.22), lighter(base, 0.4)
    # The loose end trails to the lower right.
    c.line(bezier((178, 186), (214, 226), (240, 196), (232, 232)), darker(base, 0.1), 7)
    ball = Canvas(SIZE, SIZE)
    cx, cy, r = 120, 126, 88
    ball.circle(cx, cy, r, base)
    # Three patches of wound strands, each wound round its own centre; a later patch lies over
    # the earlier ones, as the last turns of yarn do.
    patches = [((cx - 150, cy + 40), (cx - 20, cy + 30, 100)),
               ((cx + 150, cy + 70), (cx + 46, cy + 10, 62)),
               ((cx - 10, cy - 170), (cx - 16, cy - 40, 58))]
    for (ox, oy), (px, py, pr) in patches:
        patch = Canvas(SIZE, SIZE)
        patch.circle(px, py, pr, base)
        strands = Canvas(SIZE, SIZE)
        dist = math.hypot(px - ox, py - oy)
        rad = dist - pr - 10
        while rad < dist + pr + 10:
            strands.circle(ox, oy, rad, None, dark, 4.2)
            strands.circle(ox, oy, rad - 4.2, None, light, 1.8)
            rad += 12
        clip_into(patch, strands)
        edge = Canvas(SIZE, SIZE)
        edge.circle(px, py, pr, None, darker(base, 0.35), 2.2)
        patch.img.alpha_composite(edge.img)
        clip_into(ball, patch)
    ball.ellipse(cx - 34, cy - 46, 26, 14, (255, 255, 255, 120))
    c.img.alpha_composite(ball.img)
    # A knitting needle through the ball.
    c.line([(40, 44), (198, 188)], (196, 146, 96), 8)
    c.line([(40, 44), (198, 188)], (226, 186, 130), 3)
    c.circle(40, 44, 11, (110, 170, 230))
    sticker(c)
    _shine(c, 204, 60, 14)
    return c.result()


ICONS = [
    coin,
    key,
    lambda: wood(False),
    lambda: wood(True),
    lambda: crystal((206, 228, 248), (246, 252, 255), (140, 172, 214)),
    lambda: crystal((255, 206, 64), (255, 240, 170), (214, 140, 30)),
    lambda: crystal((236, 78, 86), (255, 170, 170), (172, 40, 62)),
    wool,
]
