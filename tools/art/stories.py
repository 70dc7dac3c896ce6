"""The three dream pictures (768 x 768): the horse under the moon, the lighthouse that helps a lost
boat home, and the morning bread. Each is a warm, soft scene of flat-shaded facets."""

import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from canvas import SS, Canvas, clip_into, darker, lighter, mix, radial_glow, sticker, vertical_gradient
from shapes import bezier, ellipse_pts, leaf_pts, rot, sparkle_pts, thick_path

S = 768


def sky(c, stops):
    c.img.alpha_composite(vertical_gradient(S * SS, S * SS, stops))


def stars(c, rng, count, y_max, colour=(255, 250, 230)):
    for _ in range(count):
        x, y = rng.uniform(10, S - 10), rng.uniform(10, y_max)
        r = rng.choice((1.6, 2.0, 2.4, 3.0))
        c.circle(x, y, r, colour + (rng.randint(150, 255),))
    for _ in range(count // 8):
        x, y = rng.uniform(30, S - 30), rng.uniform(20, y_max * 0.9)
        c.poly(sparkle_pts(x, y, rng.uniform(7, 12)), colour + (230,))


def cloud(c, x, y, w, colour, alpha=235):
    """A puffy cloud with a flat base, w wide."""
    h = w * 0.32
    layer = Canvas(S, S)
    for fx, fy, fr in ((0.22, 0.62, 0.26), (0.45, 0.42, 0.34), (0.7, 0.56, 0.28), (0.85, 0.7, 0.18),
                       (0.1, 0.78, 0.14)):
        layer.circle(x + w * fx, y + h * fy, w * fr * 0.62, colour)
    layer.rrect(x, y + h * 0.62, x + w, y + h, h * 0.36, colour)
    layer.ellipse(x + w * 0.4, y + h * 0.32, w * 0.12, h * 0.12, lighter(colour, 0.5))
    a = np.asarray(layer.img, dtype=np.float32)
    a[..., 3] *= alpha / 255.0
    c.img.alpha_composite(Image.fromarray(a.astype(np.uint8), "RGBA"))


def lowpoly_hills(c, rng, ridge, bottom, colour, spread=0.09):
    """A faceted band of land under a ridge line of points, flat-shaded triangle by triangle."""
    mids = [(x + rng.uniform(-14, 14), y + (bottom - y) * rng.uniform(0.35, 0.55)) for x, y in ridge]
    base = [(x, bottom) for x, _ in ridge]

    def tone(t):
        k = rng.uniform(-spread, spread) + t
        return lighter(colour, k) if k > 0 else darker(colour, -k)

    for i in range(len(ridge) - 1):
        r0, r1, m0, m1, b0, b1 = ridge[i], ridge[i + 1], mids[i], mids[i + 1], base[i], base[i + 1]
        slope = (r1[1] - r0[1]) / max(1.0, r1[0] - r0[0])
        light = -slope * 0.25  # slopes rising to the right face the light
        c.poly([r0, r1, m0], tone(0.08 + light))
        c.poly([r1, m1, m0], tone(0.02 + light * 0.5))
        c.poly([m0, m1, b0], tone(-0.02))
        c.poly([m1, b1, b0], tone(-0.06))


def ridge_line(rng, y, amp, step, x0=-40, x1=S + 40, phase=0.0):
    pts = []
    x = x0
    while x <= x1 + step:
        pts.append((x, y - amp * (0.55 + 0.45 * math.sin(x / 150.0 + phase)) + rng.uniform(-amp * 0.25, amp * 0.25)))
        x += step
    return pts


def dream_haze(c, colour, strength=0.5):
    """A soft light creeping in from the edges, as in a dream."""
    W = S * SS
    ys, xs = np.mgrid[0:W, 0:W].astype(np.float32) / W
    d = np.maximum(np.abs(xs - 0.5), np.abs(ys - 0.5)) * 2.0
    r = np.sqrt((xs - 0.5) ** 2 + (ys - 0.5) ** 2) * 2.0
    a = np.clip((0.6 * d + 0.4 * r - 0.72) / 0.45, 0, 1) ** 1.5 * strength
    arr = np.zeros((W, W, 4), dtype=np.uint8)
    arr[..., :3] = colour
    arr[..., 3] = (a * 255).astype(np.uint8)
    c.img.alpha_composite(Image.fromarray(arr, "RGBA"))


def glow_dot(c, x, y, r, colour):
    radial_glow(c, x, y, r * 4, colour, 0.5)
    c.circle(x, y, r, lighter(colour, 0.6))


# ---- the horse ----

def horse(ox, oy, s=1.0):
    h = Canvas(S, S)
    white, shade, mane = (252, 248, 242), (214, 200, 232), (196, 160, 226)
    hoof = (150, 120, 160)

    def P(x, y):
        return (ox + x * s, oy + y * s)

    def path(pts, w0, w1, col):
        h.poly(thick_path(bezier(*[P(*p) for p in pts]), w0 * s, w1 * s), col)

    # Far legs first, a touch darker.
    path([(-40, 20), (-36, 50), (-58, 84)], 17, 12, shade)
    h.ellipse(*P(-60, 88), 9 * s, 6 * s, hoof)
    path([(44, 22), (58, 52), (52, 86)], 17, 12, shade)
    h.ellipse(*P(52, 90), 9 * s, 6 * s, hoof)
    # Tail streaming back.
    for dy, w, col in ((-10, 34, mane), (6, 26, lighter(mane, 0.2))):
        h.poly(leaf_pts(*P(-86, -16 + dy * 0.4), *P(-176, -44 + dy), w * s, bend=18 * s), col)
    body = Canvas(S, S)
    body.ellipse(*P(0, 0), 74 * s, 40 * s, white)
    body.circle(*P(48, -6), 36 * s, white)
    body.circle(*P(-50, -6), 38 * s, white)
    # Belly shade, kept inside the body.
    sh = Canvas(S, S)
    sh.ellipse(*P(-4, 40), 92 * s, 18 * s, mix(white, shade, 0.6))
    clip_into(body, sh)
    h.img.alpha_composite(body.img)
    path([(44, -10), (70, -40), (96, -84)], 52, 32, white)
    path([(92, -88), (116, -74), (140, -56)], 32, 22, white)
    h.ellipse(*P(138, -58), 14 * s, 12 * s, white)
    for dx, tilt in ((0, -8), (12, 8)):
        h.poly(rot([P(86 + dx, -96), P(92 + dx, -118), P(100 + dx, -96)], tilt, *P(93 + dx, -96)),
               white if dx else shade)
        h.poly(rot([P(90 + dx, -98), P(92.5 + dx, -110), P(96 + dx, -98)], tilt, *P(93 + dx, -96)),
               (255, 196, 206))
    # Near legs: one reaching forward, one pushing back.
    path([(58, 18), (96, 36), (118, 20)], 19, 13, white)
    h.ellipse(*P(122, 18), 7 * s, 9 * s, hoof)
    path([(-54, 20), (-90, 42), (-122, 52)], 20, 13, white)
    h.ellipse(*P(-127, 52), 9 * s, 7 * s, hoof)
    # Mane along the neck.
    for i in range(6):
        t = i / 5.0
        x = 98 - 48 * t
        y = -96 + 76 * t
        h.poly(leaf_pts(*P(x, y), *P(x - 34 - 10 * t, y - 10 + 14 * t), (24 - 6 * t) * s, bend=-6 * s),
               mane if i % 2 == 0 else lighter(mane, 0.18))
    h.poly(leaf_pts(*P(98, -100), *P(118, -108), 14 * s, bend=4 * s), mane)
    h.ellipse(*P(112, -80), 4.2 * s, 5 * s, (70, 50, 80))
    h.circle(*P(110.6, -81.8), 1.6 * s, (255, 255, 255))
    h.ellipse(*P(122, -68), 6 * s, 3.5 * s, (255, 180, 190))
    h.circle(*P(142, -56), 2.2 * s, (160, 130, 150))
    sticker(h, outline=(110, 84, 130), outline_px=3.5, shadow_opacity=0.0)
    return h


def horse_story():
    rng = random.Random(11)
    c = Canvas(S, S)
    sky(c, [(0.0, (64, 56, 132)), (0.42, (170, 112, 176)), (0.66, (250, 168, 152)), (1.0, (255, 214, 170))])
    stars(c, rng, 70, 360)
    radial_glow(c, 560, 170, 260, (255, 236, 210), 0.55)
    c.circle(560, 170, 72, (255, 246, 222))
    for x, y, r in ((536, 150, 12), (584, 196, 16), (582, 140, 7), (540, 200, 6)):
        c.circle(x, y, r, (246, 232, 206))
    cloud(c, 60, 250, 230, (255, 222, 226), 220)
    cloud(c, 470, 300, 250, (255, 230, 228), 230)
    cloud(c, 300, 120, 150, (236, 210, 236), 170)
    lowpoly_hills(c, rng, ridge_line(rng, 470, 70, 64, phase=1.0), S, (168, 142, 196))
    lowpoly_hills(c, rng, ridge_line(rng, 560, 60, 80, phase=3.0), S, (118, 170, 150))
    # A lone tree on the right hill.
    c.line([(640, 520), (640, 470)], (110, 80, 80), 12)
    for dx, dy, r in ((0, -30, 40), (-26, -10, 30), (26, -10, 30)):
        c.circle(640 + dx, 470 + dy, r, (96, 150, 120))
    c.circle(628, 430, 16, (130, 182, 140))
    lowpoly_hills(c, rng, ridge_line(rng, 660, 36, 96, phase=5.0), S, (150, 198, 128))
    # Flowers in the front meadow.
    for _ in range(46):
        x, y = rng.uniform(10, S - 10), rng.uniform(650, S - 10)
        col = rng.choice(((255, 240, 250), (255, 200, 120), (250, 160, 190), (200, 180, 255)))
        for k in range(5):
            a = k * 72
            c.circle(x + 5 * math.cos(math.radians(a)), y + 5 * math.sin(math.radians(a)), 3.6, col)
        c.circle(x, y, 2.6, (255, 220, 90))
    h = horse(330, 468, 1.45)
    c.img.alpha_composite(h.img)
    # A trail of sparkles behind the horse, as if it ran on starlight.
    for i in range(9):
        x = 120 - i * 14 + rng.uniform(-8, 8)
        y = 520 + i * 10 + rng.uniform(-14, 14)
        c.poly(sparkle_pts(x, y, 9 - i * 0.6), (255, 248, 220, 230))
    for _ in range(14):
        glow_dot(c, rng.uniform(40, 730), rng.uniform(420, 700), rng.uniform(2.5, 4), (255, 236, 150))
    dream_haze(c, (255, 230, 240), 0.55)
    return c.result()


# ---- the lighthouse ----

def help_story():
    rng = random.Random(23)
    c = Canvas(S, S)
    horizon = 470
    sky(c, [(0.0, (40, 50, 112)), (0.36, (104, 92, 166)), (0.55, (236, 150, 140)), (0.612, (255, 204, 150)),
            (0.62, (92, 112, 176)), (1.0, (46, 64, 128))])
    stars(c, rng, 60, 330)
    # A crescent moon.
    c.circle(140, 110, 38, (255, 240, 200))
    c.circle(158, 98, 34, mix((40, 50, 112), (104, 92, 166), 0.3))
    radial_glow(c, 430, horizon, 320, (255, 196, 140), 0.45)
    cloud(c, 430, 200, 220, (246, 178, 178), 200)
    cloud(c, 600, 300, 160, (255, 196, 170), 200)
    # The sea: bands of waves, lighter crests towards the light.
    for i in range(12):
        y = horizon + 8 + i * i * 2.2 + i * 8
        col = mix((150, 140, 200), (70, 92, 160), i / 11)
        pts = [(x, y + 4 * math.sin(x / (30 + i * 4) + i)) for x in range(-10, S + 20, 12)]
        c.line(pts, lighter(col, 0.25) + (200,), 2.2 + i * 0.35)
    # Sun path on the water.
    for i in range(16):
        y = horizon + 8 + i * 15 + rng.uniform(-4, 4)
        for _ in range(2):
            w = rng.uniform(14, 40) + i * 5
            x = 430 + rng.uniform(-1, 1) * (20 + i * 9)
            c.rrect(x - w, y, x + w, y + 3 + i * 0.35, 3, (255, 214, 160, max(40, 170 - i * 9)))
    # The beam of light across the sky, reaching the boat.
    lamp = (178, 252)
    beam = Canvas(S, S)
    beam.poly([lamp, (S + 40, 360), (S + 40, 560)], (255, 236, 160))
    beam.poly([lamp, (S + 40, 420), (S + 40, 500)], (255, 246, 200))
    beam.img = beam.img.filter(ImageFilter.GaussianBlur(6 * SS))
    arr = np.asarray(beam.img, dtype=np.float32)
    arr[..., 3] *= 0.42
    c.img.alpha_composite(Image.fromarray(arr.astype(np.uint8), "RGBA"))
    # The rocky island.
    isle = Canvas(S, S)
    rock = (120, 110, 130)
    isle.poly([(20, 560), (60, 486), (120, 462), (240, 466), (310, 500), (340, 560), (180, 590)], rock)
    isle.poly([(60, 486), (120, 462), (150, 520), (40, 540)], lighter(rock, 0.2))
    isle.poly([(240, 466), (310, 500), (250, 540)], darker(rock, 0.15))
    isle.poly([(150, 520), (250, 540), (340, 560), (180, 590), (20, 560), (40, 540)], darker(rock, 0.25))
    isle.poly([(80, 478), (120, 462), (240, 466), (280, 484), (190, 492), (110, 494)], (120, 176, 120))
    # The tower: white with red bands, tapering up to the lamp room.
    base_y, top_y = 486, 282
    def tx(y, side):
        t = (base_y - y) / (base_y - top_y)
        return 178 + side * (40 - 14 * t)
    isle.poly([(tx(base_y, -1), base_y), (tx(base_y, 1), base_y), (tx(top_y, 1), top_y), (tx(top_y, -1), top_y)],
              (250, 246, 240))
    for k in range(3):
        y0 = base_y - 24 - k * 64
        y1 = y0 - 30
        isle.poly([(tx(y0, -1), y0), (tx(y0, 1), y0), (tx(y1, 1), y1), (tx(y1, -1), y1)], (228, 84, 84))
    isle.poly([(178, base_y), (tx(base_y, 1), base_y), (tx(top_y, 1), top_y), (178, top_y)], (0, 0, 0, 40))
    isle.rrect(154, 450, 172, 486, 8, (120, 80, 70))
    isle.rrect(140, 272, 216, 284, 3, (70, 64, 90))
    isle.rrect(152, 232, 204, 272, 6, (255, 230, 140))
    for x in (160, 178, 196):
        isle.line([(x, 234), (x, 270)], (90, 80, 100), 3)
    isle.poly([(144, 234), (212, 234), (178, 196)], (228, 84, 84))
    isle.circle(178, 194, 6, (255, 210, 90))
    sticker(isle, outline=(52, 44, 72), outline_px=3.5, shadow_opacity=0.0)
    c.img.alpha_composite(isle.img)
    radial_glow(c, 178, 252, 90, (255, 236, 160), 0.7)
    # The boat, safe in the light, with a child waving.
    boat = Canvas(S, S)
    bx, by = 560, 536
    boat.poly([(bx - 76, by), (bx + 80, by), (bx + 56, by + 34), (bx - 56, by + 34)], (214, 96, 70))
    boat.poly([(bx - 70, by + 8), (bx + 74, by + 8), (bx + 70, by + 14), (bx - 66, by + 14)], (250, 230, 200))
    boat.line([(bx + 4, by), (bx + 4, by - 150)], (120, 86, 70), 5)
    boat.poly([(bx + 10, by - 146), (bx + 10, by - 14), (bx + 86, by - 14)], (252, 248, 236))
    boat.poly([(bx - 2, by - 136), (bx - 2, by - 14), (bx - 60, by - 14)], (246, 214, 190))
    boat.poly([(bx + 6, by - 150), (bx + 6, by - 134), (bx + 34, by - 142)], (255, 206, 80))
    # The child: a round head, a yellow coat, one arm up.
    boat.rrect(bx - 46, by - 36, bx - 18, by + 2, 10, (255, 206, 60))
    boat.circle(bx - 32, by - 48, 16, (255, 220, 190))
    boat.ellipse(bx - 32, by - 58, 17, 9, (120, 80, 60))
    boat.line([(bx - 20, by - 30), (bx - 6, by - 58)], (255, 206, 60), 8)
    boat.circle(bx - 5, by - 62, 5.5, (255, 220, 190))
    boat.circle(bx - 37, by - 48, 2.2, (60, 40, 50))
    boat.circle(bx - 27, by - 48, 2.2, (60, 40, 50))
    boat.ellipse(bx - 32, by - 41, 4, 2, (240, 130, 130))
    sticker(boat, outline=(52, 44, 72), outline_px=3.5, shadow_opacity=0.0)
    c.img.alpha_composite(boat.img)
    # Ripples and the boat's lantern glow.
    for k in range(3):
        c.arc(bx, by + 40, 90 + k * 24, 8 + k * 3, 10, 170, (255, 230, 190, 150 - k * 40), 2.5)
    glow_dot(c, bx + 64, by - 8, 6, (255, 220, 120))
    # A message in a bottle drifting in, and a gull resting on a buoy: the sea asks for help too.
    sea = Canvas(S, S)
    bottle = rot([(96, 648), (176, 648), (176, 684), (96, 684)], -18, 136, 666)
    sea.poly(bottle, (150, 210, 190, 255))
    sea.poly(rot([(176, 656), (200, 660), (200, 672), (176, 676)], -18, 136, 666), (150, 210, 190))
    sea.poly(rot([(200, 658), (212, 659), (212, 673), (200, 674)], -18, 136, 666), (176, 120, 80))
    sea.poly(rot([(110, 654), (160, 654), (160, 678), (110, 678)], -18, 136, 666), (252, 240, 214))
    for k in range(3):
        sea.line(rot([(116, 660 + k * 6), (154, 660 + k * 6)], -18, 136, 666), (190, 150, 120), 1.6)
    sea.poly(rot([(100, 652), (124, 652), (124, 656), (100, 656)], -18, 136, 666), (255, 255, 255, 160))
    bx2, by2 = 640, 690
    sea.poly([(bx2 - 30, by2), (bx2 + 30, by2), (bx2 + 18, by2 - 44), (bx2 - 18, by2 - 44)], (236, 92, 84))
    sea.poly([(bx2 - 26, by2 - 14), (bx2 + 26, by2 - 14), (bx2 + 22, by2 - 26), (bx2 - 22, by2 - 26)],
             (252, 248, 240))
    sea.line([(bx2, by2 - 44), (bx2, by2 - 66)], (90, 80, 100), 4)
    sea.circle(bx2, by2 - 70, 7, (255, 220, 120))
    gull = (252, 252, 250)
    sea.ellipse(bx2 - 4, by2 - 54, 20, 11, gull)
    sea.circle(bx2 + 12, by2 - 66, 9, gull)
    sea.poly([(bx2 + 20, by2 - 68), (bx2 + 32, by2 - 64), (bx2 + 20, by2 - 62)], (250, 180, 60))
    sea.circle(bx2 + 14, by2 - 68, 2, (50, 40, 60))
    sea.poly([(bx2 - 16, by2 - 58), (bx2 - 40, by2 - 62), (bx2 - 8, by2 - 50)], (200, 204, 216))
    sticker(sea, outline=(52, 44, 72), outline_px=3.0, shadow_opacity=0.0)
    c.img.alpha_composite(sea.img)
    for x, y, w in ((150, 694, 70), (640, 700, 56)):
        c.arc(x, y, w, 7, 10, 170, (210, 220, 250, 160), 2.5)
    glow_dot(c, bx2, by2 - 70, 4, (255, 220, 120))
    # Birds heading home.
    for x, y, s in ((380, 170, 1.0), (420, 150, 0.8), (340, 140, 0.7)):
        c.line(bezier((x - 14 * s, y - 4 * s), (x - 6 * s, y - 10 * s), (x, y)), (60, 50, 90), 3 * s)
        c.line(bezier((x, y), (x + 6 * s, y - 10 * s), (x + 14 * s, y - 4 * s)), (60, 50, 90), 3 * s)
    dream_haze(c, (255, 226, 236), 0.5)
    return c.result()


# ---- the bread ----

def loaf(c, x, y, rx, ry, crust=(214, 138, 62)):
    c.ellipse(x, y + ry * 0.25, rx, ry * 0.8, darker(crust, 0.2))
    c.ellipse(x, y, rx, ry, crust)
    c.ellipse(x - rx * 0.2, y - ry * 0.35, rx * 0.55, ry * 0.3, lighter(crust, 0.3))
    for k in (-1, 0, 1):
        cx = x + k * rx * 0.4
        c.poly(leaf_pts(cx - rx * 0.12, y + ry * 0.28, cx + rx * 0.12, y - ry * 0.42, ry * 0.22, bend=-2),
               (250, 220, 160))


def bread_story():
    rng = random.Random(37)
    c = Canvas(S, S)
    sky(c, [(0.0, (126, 176, 224)), (0.35, (200, 200, 214)), (0.55, (255, 206, 160)), (0.7, (255, 226, 176))])
    radial_glow(c, 500, 410, 340, (255, 226, 150), 0.7)
    c.circle(500, 410, 92, (255, 220, 120))
    c.circle(500, 410, 76, (255, 236, 160))
    for i in range(12):
        a = math.radians(i * 30 + 15)
        c.poly([(500 + 104 * math.cos(a - 0.08), 410 + 104 * math.sin(a - 0.08)),
                (500 + 150 * math.cos(a), 410 + 150 * math.sin(a)),
                (500 + 104 * math.cos(a + 0.08), 410 + 104 * math.sin(a + 0.08))], (255, 236, 170, 160))
    cloud(c, 40, 120, 220, (255, 246, 236), 230)
    cloud(c, 520, 80, 180, (255, 240, 230), 210)
    cloud(c, 300, 220, 140, (255, 236, 220), 180)
    lowpoly_hills(c, rng, ridge_line(rng, 470, 60, 70, phase=2.0), S, (226, 178, 110))
    # The bakery cottage on the hill, its window warm and its chimney smoking.
    h = Canvas(S, S)
    hx, hy = 196, 524
    h.rrect(hx + 44, hy - 150, hx + 70, hy - 90, 3, (170, 110, 90))
    h.poly([(hx - 90, hy), (hx + 90, hy), (hx + 90, hy - 96), (hx - 90, hy - 96)], (252, 236, 210))
    h.poly([(hx + 40, hy), (hx + 90, hy), (hx + 90, hy - 96), (hx + 40, hy - 96)], (232, 212, 186))
    h.poly([(hx - 110, hy - 90), (hx, hy - 170), (hx + 110, hy - 90)], (204, 96, 72))
    h.poly([(hx, hy - 170), (hx + 110, hy - 90), (hx + 20, hy - 90)], (178, 78, 60))
    h.rrect(hx - 26, hy - 60, hx + 6, hy, 14, (140, 92, 64))
    h.circle(hx, hy - 30, 3, (255, 210, 90))
    h.rrect(hx + 20, hy - 74, hx + 70, hy - 36, 6, (255, 206, 110))
    h.line([(hx + 45, hy - 74), (hx + 45, hy - 36)], (170, 110, 90), 3)
    h.line([(hx + 20, hy - 55), (hx + 70, hy - 55)], (170, 110, 90), 3)
    h.rrect(hx - 76, hy - 74, hx - 40, hy - 40, 6, (255, 206, 110))
    h.poly(ellipse_pts(hx - 58, hy - 120, 16, 16, 0, 360, 24), (255, 214, 120))
    h.circle(hx - 58, hy - 120, 10, (214, 138, 62))
    sticker(h, outline=(110, 70, 60), outline_px=3.5, shadow_opacity=0.0)
    c.img.alpha_composite(h.img)
    radial_glow(c, hx + 45, hy - 55, 60, (255, 210, 120), 0.5)
    for i, (dx, dy, r) in enumerate(((0, 0, 14), (16, -26, 18), (4, -58, 22), (26, -92, 26))):
        c.circle(hx + 57 + dx, hy - 168 + dy, r, (255, 255, 255, 200 - i * 30))
    lowpoly_hills(c, rng, ridge_line(rng, 540, 50, 80, phase=4.0), S, (244, 198, 88))
    lowpoly_hills(c, rng, ridge_line(rng, 640, 40, 96, phase=6.0), S, (250, 212, 100))
    # Wheat ears swaying in the front field.
    for _ in range(70):
        x, y = rng.uniform(-10, S + 10), rng.uniform(600, S + 10)
        lean = rng.uniform(-10, 14)
        col = rng.choice(((236, 176, 70), (250, 200, 90), (214, 150, 60)))
        c.line([(x, y), (x + lean, y - 46)], darker(col, 0.15), 2.2)
        for k in range(4):
            t = 0.62 + k * 0.1
            px, py = x + lean * t, y - 46 * t
            c.poly(leaf_pts(px, py, px - 7, py - 9, 5), col)
            c.poly(leaf_pts(px, py, px + 7, py - 9, 5), col)
        c.poly(leaf_pts(x + lean, y - 46, x + lean * 1.1, y - 58, 5), col)
    # The picnic cloth and the basket of bread in front.
    cloth = Canvas(S, S)
    cl = [(300, 770), (360, 610), (770, 600), (770, 770)]
    cloth.poly(cl, (250, 250, 246))
    for k in range(-8, 12):
        x0 = 300 + k * 44
        cloth.poly([(x0, 770), (x0 + 22, 770), (x0 + 22 + 60, 600), (x0 + 60, 600)], (232, 92, 92, 150))
    for k in range(5):
        y = 612 + k * 36
        cloth.poly([(300, y), (780, y), (780, y + 18), (300, y + 18)], (232, 92, 92, 150))
    mask = Canvas(S, S)
    mask.poly(cl, (255, 255, 255))
    ma = np.asarray(mask.img.getchannel("A"), dtype=np.float32) / 255.0
    ca = np.asarray(cloth.img, dtype=np.float32)
    ca[..., 3] *= ma
    cloth.img = Image.fromarray(ca.astype(np.uint8), "RGBA")
    sticker(cloth, outline=(150, 80, 70), outline_px=3, shadow_opacity=0.25)
    c.img.alpha_composite(cloth.img)
    b = Canvas(S, S)
    wick = (196, 140, 80)
    b.line(bezier((420, 640), (520, 470), (660, 640)), darker(wick, 0.2), 12)
    # Baguettes behind, then the basket, then the round loaves spilling over its rim.
    for x0, y0, x1, y1 in ((430, 600, 560, 500), (500, 610, 640, 520)):
        b.poly(thick_path([(x0, y0), (x1, y1)], 34, 30), (222, 150, 70))
        for k in range(4):
            t = 0.2 + k * 0.2
            px, py = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            b.poly(leaf_pts(px - 8, py + 8, px + 12, py - 4, 7), (250, 218, 160))
    b.poly([(400, 620), (680, 620), (650, 724), (430, 724)], wick)
    for k in range(5):
        y = 630 + k * 20
        b.line([(404 + k * 6, y), (676 - k * 6, y)], darker(wick, 0.2), 3)
    for k in range(8):
        x = 420 + k * 32
        b.line([(x, 622), (x + 4, 722)], lighter(wick, 0.2), 2.5)
    b.rrect(392, 608, 688, 628, 10, lighter(wick, 0.1))
    loaf(b, 480, 604, 62, 42)
    loaf(b, 590, 610, 56, 38, (226, 150, 70))
    # Two little buns on the cloth.
    loaf(b, 372, 712, 30, 22, (226, 150, 70))
    loaf(b, 720, 716, 28, 20)
    sticker(b, outline=(120, 70, 50), outline_px=3.5, shadow_opacity=0.3)
    c.img.alpha_composite(b.img)
    for x, y in ((470, 570), (600, 580), (380, 680)):
        c.poly(sparkle_pts(x, y, 10), (255, 255, 240, 230))
    # Warm steam rising from the loaves.
    for dx in (-20, 20):
        c.line(bezier((535 + dx, 560), (520 + dx, 530), (550 + dx, 510), (535 + dx, 480)), (255, 255, 255, 150), 5)
    dream_haze(c, (255, 240, 224), 0.5)
    return c.result()


PICTURES = [horse_story, help_story, bread_story]


def story_icon(full):
    """A round badge of the picture, for the pickup banner."""
    c = Canvas(256, 256)
    pic = full.resize((216 * SS, 216 * SS), Image.LANCZOS)
    mask = Image.new("L", pic.size, 0)
    ImageDraw.Draw(mask).ellipse((0, 0, pic.size[0] - 1, pic.size[1] - 1), fill=255)
    c.circle(128, 128, 118, (255, 226, 150))
    c.circle(128, 128, 112, (250, 200, 110))
    disc = Image.new("RGBA", pic.size, (0, 0, 0, 0))
    disc.paste(pic, (0, 0), mask)
    c.img.alpha_composite(disc, (20 * SS, 20 * SS))
    c.circle(128, 128, 108, None, (255, 244, 214), 3)
    c.arc(128, 128, 100, 100, 200, 250, (255, 255, 255, 170), 6)
    sticker(c, outline_px=4)
    for x, y, r in ((214, 40, 18), (40, 210, 12)):
        c.poly(sparkle_pts(x, y, r), (255, 255, 255, 240))
    return c.result()
