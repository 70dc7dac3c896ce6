"""Icons of the coin, the key and the six crafting materials (256 x 256, transparent)."""

import math

from canvas import SS, Canvas, darker, lighter, sticker
from shapes import ellipse_pts, rot, sparkle_pts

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
    from shapes import leaf_pts
    c.poly(leaf_pts(170, 72, 206, 46, 18, 4), leaf)
    c.poly(leaf_pts(172, 72, 196, 84, 14, -3), darker(leaf, 0.15))
    c.line([(160, 76), (176, 70)], (110, 80, 40), 3)
    sticker(c)
    _shine(c, 56, 128, 12)
    return c.result()


def crystal(base):
    c = Canvas(SIZE, SIZE)
    light, dark = lighter(base, 0.45), darker(base, 0.28)

    def spire(cx, bottom, w, h, tip, tilt):
        top = bottom - h
        pts_l = [(cx - w, bottom), (cx, bottom + w * 0.3), (cx, top), (cx - w, top + w * 0.3)]
        pts_r = [(cx, bottom + w * 0.3), (cx + w, bottom), (cx + w, top + w * 0.3), (cx, top)]
        tip_x = cx + tilt
        tip_l = [(cx - w, top + w * 0.3), (cx, top), (tip_x, top - tip)]
        tip_r = [(cx, top), (cx + w, top + w * 0.3), (tip_x, top - tip)]
        c.poly(pts_l, lighter(base, 0.15))
        c.poly(pts_r, dark)
        c.poly(tip_l, light)
        c.poly(tip_r, base)
        c.poly([(cx - w * 0.7, bottom - 8), (cx - w * 0.4, bottom - 6), (cx - w * 0.4, top + 12),
                (cx - w * 0.7, top + 10)], (255, 255, 255, 120))

    # A rock base holds the cluster.
    c.ellipse(128, 206, 86, 22, (150, 140, 150))
    c.ellipse(128, 200, 80, 18, (184, 176, 184))
    spire(84, 204, 22, 60, 30, -10)
    spire(172, 206, 22, 70, 30, 10)
    spire(128, 210, 32, 110, 44, 0)
    c.poly([(60, 206), (196, 206), (180, 220), (76, 220)], (150, 140, 150))
    sticker(c)
    _shine(c, 176, 56, 16)
    _shine(c, 70, 110, 10)
    return c.result()


def wool():
    c = Canvas(SIZE, SIZE)
    base = (246, 170, 186)
    dark, light = darker(base, 0.2), lighter(base, 0.35)
    # The loose end trails to the lower right.
    from shapes import bezier
    c.line(bezier((170, 190), (210, 230), (236, 190), (226, 226)), dark, 7)
    c.circle(122, 124, 88, base)
    # Wound strands: bands of arcs crossing the ball.
    for k in range(-3, 4):
        off = k * 22
        c.arc(122 + off * 0.3, 124 + off, 84 - abs(k) * 8, 30, 200, 340, dark, 5)
    for k in range(-2, 3):
        off = k * 24
        pts = ellipse_pts(122 + off, 124, 22, 84 - abs(k) * 12, 250, 470, 40)
        c.line(pts, light, 5)
    c.ellipse(92, 84, 26, 16, (255, 255, 255, 110))
    # Two knitting needles through the ball.
    c.line([(40, 40), (196, 186)], (190, 140, 90), 8)
    c.circle(40, 40, 10, (230, 90, 90))
    sticker(c)
    _shine(c, 200, 58, 14)
    return c.result()


ICONS = [
    coin,
    key,
    lambda: wood(False),
    lambda: wood(True),
    lambda: crystal((214, 232, 250)),
    lambda: crystal((255, 210, 70)),
    lambda: crystal((236, 78, 86)),
    wool,
]
