"""The thirteen furniture pieces and toys. Each piece is described once, as a list of shapes in a
100 x 100 box seen from the front-left and a little above; the same description is painted in
colour for the crafted picture (512 x 512) and traced in white on blueprint paper for the design
drawing's icon (256 x 256)."""

import math

import numpy as np
from PIL import Image, ImageFilter

from canvas import SS, Canvas, darker, lighter, sticker
from shapes import bezier, ellipse_pts, leaf_pts, rot, sparkle_pts, star_pts, thick_path

# Depth runs to the back-right: a piece d deep shows its top and right side.
DX, DY = 0.5, -0.38

ONLY_COLOUR, ONLY_PAPER, BOTH = "c", "b", "both"


class Piece:
    """Collects shapes; each shape is drawn filled and edged in colour, or as a line on paper."""

    def __init__(self):
        self.ops = []

    def poly(self, pts, fill, edge=True, mode=BOTH, w=1.0):
        self.ops.append(("poly", pts, fill, edge, mode, w))

    def ellipse(self, cx, cy, rx, ry, fill, edge=True, mode=BOTH, w=1.0):
        self.ops.append(("poly", ellipse_pts(cx, cy, rx, ry, 0, 360, 64)[:-1], fill, edge, mode, w))

    def line(self, pts, colour, width, mode=BOTH):
        self.ops.append(("line", pts, colour, width, mode))

    def rect(self, x0, y0, x1, y1, fill, edge=True, mode=BOTH, w=1.0):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, edge, mode, w)

    def box(self, x, y, w, h, d, colour, top=None, side=None):
        """A block: front face (x, y, w, h), its top and right side d deep."""
        ox, oy = d * DX, d * DY
        self.poly([(x + w, y), (x + w + ox, y + oy), (x + w + ox, y + h + oy), (x + w, y + h)],
                  side or darker(colour, 0.22))
        self.poly([(x, y), (x + ox, y + oy), (x + w + ox, y + oy), (x + w, y)], top or lighter(colour, 0.22))
        self.rect(x, y, x + w, y + h, colour)

    def cylinder(self, cx, bottom, rx, h, colour, top_rx=None, facets=8):
        """An upright round body, flat-shaded in facets, narrower at the top when top_rx is less."""
        top_rx = rx if top_rx is None else top_rx
        ry, top_ry = rx * 0.32, top_rx * 0.32
        top = bottom - h
        for i in range(facets):
            a0 = math.pi * i / facets
            a1 = math.pi * (i + 1) / facets
            light = 0.5 + 0.5 * math.cos((a0 + a1) / 2 - math.pi * 0.8)
            col = lighter(colour, 0.25 * light) if light > 0.5 else darker(colour, 0.25 * (1 - light))
            quad = [(cx + rx * math.cos(a0), bottom + ry * math.sin(a0)),
                    (cx + rx * math.cos(a1), bottom + ry * math.sin(a1)),
                    (cx + top_rx * math.cos(a1), top + top_ry * math.sin(a1)),
                    (cx + top_rx * math.cos(a0), top + top_ry * math.sin(a0))]
            self.poly(quad, col, edge=False, mode=ONLY_COLOUR)
        outline = (ellipse_pts(cx, bottom, rx, ry, 0, 180, 24)
                   + ellipse_pts(cx, top, top_rx, top_ry, 180, 360, 24))
        self.poly(outline, None)
        self.ellipse(cx, top, top_rx, top_ry, lighter(colour, 0.3))

    def shine(self, pts):
        self.poly(pts, (255, 255, 255, 120), edge=False, mode=ONLY_COLOUR)


WOOD = (196, 132, 78)
WOOD_DARK = (150, 96, 56)
CREAM = (252, 244, 226)


def bed():
    p = Piece()
    blanket = (98, 150, 222)
    p.box(9, 30, 8, 50, 30, WOOD_DARK)  # headboard
    p.ellipse(13, 30, 4, 3, lighter(WOOD_DARK, 0.2))
    p.box(17, 60, 62, 14, 30, WOOD)  # frame
    p.box(17, 52, 62, 8, 30, CREAM)  # mattress
    p.ellipse(31, 44, 11, 5.5, (255, 255, 255))  # pillow
    p.line([(24, 44), (38, 44)], (226, 222, 214), 0.8, ONLY_COLOUR)
    p.box(38, 49, 42, 16, 30, blanket, top=lighter(blanket, 0.25))
    for x in (46, 56, 66):
        p.line([(x, 49.5), (x, 64.5)], lighter(blanket, 0.35), 1.6)
    p.line([(38, 53), (80, 53)], (250, 250, 255), 1.2)
    p.box(79, 44, 7, 36, 30, WOOD_DARK)  # footboard
    p.box(18, 74, 4, 8, 3, WOOD_DARK)
    p.box(74, 74, 4, 8, 3, WOOD_DARK)
    p.shine([(19, 54), (36, 54), (36, 55.5), (19, 55.5)])
    return p


def refrigerator():
    p = Piece()
    body = (150, 214, 206)
    p.box(28, 12, 38, 80, 26, body)
    p.line([(28, 36), (66, 36)], darker(body, 0.4), 1.2)
    p.rect(59, 20, 62, 31, (236, 240, 244))
    p.rect(59, 41, 62, 62, (236, 240, 244))
    p.box(30, 92, 5, 3, 2, (90, 90, 100))
    p.box(59, 92, 5, 3, 2, (90, 90, 100))
    # Magnets and a note on the door.
    p.ellipse(36, 46, 2.6, 2.6, (240, 100, 100), mode=ONLY_COLOUR)
    p.ellipse(44, 20, 2.6, 2.6, (255, 210, 80), mode=ONLY_COLOUR)
    p.poly(rot([(34, 52), (48, 52), (48, 64), (34, 64)], -6, 41, 58), (255, 246, 170), mode=ONLY_COLOUR)
    p.line([(36, 56), (45, 55)], (200, 150, 120), 0.8, ONLY_COLOUR)
    p.line([(36, 59.5), (44, 58.6)], (200, 150, 120), 0.8, ONLY_COLOUR)
    p.shine([(31, 16), (34, 16), (34, 33), (31, 33)])
    p.shine([(31, 40), (34, 40), (34, 86), (31, 86)])
    return p


def carpet():
    p = Piece()
    red, gold, deep = (222, 92, 84), (250, 206, 110), (160, 60, 70)

    def flat(u0, v0, u1, v1):
        # Carpet coordinates (u across, v into the picture) to the picture's slanted floor.
        def f(u, v):
            return (14 + u + v * 0.55, 72 - v * 0.42)
        return [f(u0, v0), f(u1, v0), f(u1, v1), f(u0, v1)]

    base = flat(0, 0, 62, 60)
    p.poly([(x, y + 2.5) for x, y in base], deep)
    p.poly(base, red)
    p.poly(flat(5, 5, 57, 55), gold)
    p.poly(flat(8, 8, 54, 52), red)
    cx, cy = 14 + 31 + 30 * 0.55, 72 - 30 * 0.42
    p.poly([(cx - 16, cy), (cx, cy - 8), (cx + 16, cy), (cx, cy + 8)], gold)
    p.poly([(cx - 8, cy), (cx, cy - 4), (cx + 8, cy), (cx, cy + 4)], CREAM)
    for u in range(3, 62, 5):
        x, y = 14 + u, 72
        p.line([(x, y + 2.5), (x - 0.6, y + 6)], gold, 1.1)
        x2, y2 = 14 + u + 60 * 0.55, 72 - 60 * 0.42
        p.line([(x2, y2), (x2 + 0.5, y2 - 3)], gold, 1.1, ONLY_COLOUR)
    return p


def potted():
    p = Piece()
    pot = (222, 122, 80)
    leaf, leaf_dark = (110, 186, 92), (70, 146, 76)
    p.cylinder(50, 92, 16, 26, pot, top_rx=21)
    p.cylinder(50, 68, 24, 8, lighter(pot, 0.08))
    p.ellipse(50, 60.5, 20, 5.6, (120, 84, 60), edge=False)
    p.line([(36, 80), (62, 80)], (250, 220, 180), 1.4, ONLY_COLOUR)
    # Leaves fan out of the soil, the outer ones first so the middle ones overlap them.
    stems = [(-30, 40, 16), (30, 38, 16), (-22, 24, 18), (22, 22, 18), (-8, 14, 22), (8, 12, 22), (0, 4, 20)]
    for dx, top, width in stems:
        x0, y0, x1, y1 = 50 + dx * 0.2, 61, 50 + dx, top
        col = leaf if abs(dx) % 16 < 8 else leaf_dark
        p.poly(leaf_pts(x0, y0, x1, y1, width, bend=dx * 0.15), col)
        p.line([(x0, y0 - 2), ((x0 + x1) / 2 + dx * 0.08, (y0 + y1) / 2), (x1, y1 + 5)], lighter(col, 0.3), 0.9,
               ONLY_COLOUR)
    return p


def chair():
    p = Piece()
    cushion = (236, 110, 98)
    # Back legs and the back, then the seat and front legs.
    p.box(30, 14, 5, 48, 4, WOOD_DARK)
    p.box(60, 14, 5, 48, 4, WOOD_DARK)
    p.box(30, 14, 35, 6, 4, WOOD)
    p.box(34, 26, 27, 4, 3, WOOD)
    p.box(34, 35, 27, 4, 3, WOOD)
    p.box(64, 74, 4, 20, 3, WOOD_DARK)
    p.box(22, 60, 42, 6, 26, WOOD)
    p.box(24, 55, 39, 5, 24, cushion, top=lighter(cushion, 0.25))
    p.box(22, 66, 5, 26, 3, WOOD_DARK)
    p.box(58, 66, 5, 26, 3, WOOD_DARK)
    p.line([(28, 57.5), (58, 57.5)], lighter(cushion, 0.35), 1.0, ONLY_COLOUR)
    return p


def book():
    p = Piece()
    cover, pages = (86, 126, 206), (250, 244, 228)
    # A closed book lying down, an open-book ribbon hanging out of it.
    p.box(18, 58, 58, 12, 44, pages, top=cover, side=pages)
    ox, oy = 44 * DX, 44 * DY
    p.poly([(18, 58), (18 + ox, 58 + oy), (76 + ox, 58 + oy), (76, 58)], cover)
    p.rect(16, 56, 78, 60, darker(cover, 0.1))
    p.rect(16, 70, 78, 73, darker(cover, 0.1))
    p.rect(14, 56, 18, 73, darker(cover, 0.25))
    for y in (62, 65, 68):
        p.line([(20, y), (75, y)], (222, 212, 192), 0.7)
    # Title plate and a star on the cover.
    cx, cy = 47 + ox * 0.5, 58 + oy * 0.5
    p.poly([(cx - 16, cy + 4), (cx - 6, cy - 6), (cx + 16, cy - 6), (cx + 6, cy + 4)], (255, 214, 110))
    p.poly(star_pts(cx + 1, cy - 1, 4, 1.8), (214, 142, 40), edge=False)
    p.poly([(60, 73), (64, 73), (64, 84), (62, 81), (60, 84)], (232, 80, 80))
    p.shine([(24, 56.5), (60, 56.5), (59, 57.6), (23, 57.6)])
    return p


def alarm_clock():
    p = Piece()
    body, bell = (232, 88, 84), (255, 206, 80)
    p.line([(30, 84), (24, 92)], (80, 70, 70), 3.5)
    p.line([(70, 84), (76, 92)], (80, 70, 70), 3.5)
    p.ellipse(31, 28, 12, 10, bell)
    p.ellipse(69, 28, 12, 10, bell)
    p.line([(38, 22), (62, 22)], (120, 110, 110), 2.2)
    p.rect(48, 15, 52, 23, (120, 110, 110))
    p.ellipse(50, 14, 5, 3, bell)
    p.ellipse(52, 60, 33, 33, darker(body, 0.22))
    p.ellipse(50, 58, 33, 33, body)
    p.ellipse(50, 58, 25, 25, CREAM)
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 20 if i % 3 else 17
        p.line([(50 + r0 * math.cos(a), 58 + r0 * math.sin(a)), (50 + 22 * math.cos(a), 58 + 22 * math.sin(a))],
               (90, 70, 70), 1.6 if i % 3 == 0 else 1.0)
    p.line([(50, 58), (50, 42)], (60, 50, 56), 2.4)
    p.line([(50, 58), (61, 63)], (60, 50, 56), 2.4)
    p.ellipse(50, 58, 2.4, 2.4, (232, 88, 84))
    p.shine(ellipse_pts(38, 44, 7, 3.5, 0, 360, 24))
    return p


def pen_container():
    p = Piece()
    cup = (110, 170, 230)
    pens = [(-9, 8, -10, (255, 200, 80), "pencil"), (2, 14, 4, (240, 104, 104), "pen"),
            (10, 22, 14, (120, 200, 120), "pencil"), (-2, 20, -2, (160, 120, 220), "brush")]
    for dx, top, tilt, col, kind in pens:
        x0, y0 = 50 + dx, 60
        x1, y1 = x0 + tilt, top
        p.poly(thick_path([(x0, y0), (x1, y1)], 6), col)
        if kind == "pencil":
            ux, uy = (x1 - x0), (y1 - y0)
            n = math.hypot(ux, uy)
            ux, uy = ux / n, uy / n
            tip = (x1 + ux * 8, y1 + uy * 8)
            p.poly([(x1 - uy * 3, y1 + ux * 3), (x1 + uy * 3, y1 - ux * 3), tip], (250, 220, 170))
            p.poly([(tip[0] - ux * 3 - uy * 1.1, tip[1] - uy * 3 + ux * 1.1),
                    (tip[0] - ux * 3 + uy * 1.1, tip[1] - uy * 3 - ux * 1.1), tip], (70, 60, 60), edge=False)
        elif kind == "pen":
            p.ellipse(x1, y1, 3.2, 2.2, darker(col, 0.3))
        else:
            p.poly(leaf_pts(x1, y1 + 2, x1 - 1, y1 - 9, 7), (90, 70, 60))
    p.cylinder(50, 90, 20, 34, cup)
    p.ellipse(50, 56, 16, 4.6, darker(cup, 0.45), edge=False)
    for x in (-12, 0, 12):
        p.poly(star_pts(50 + x, 74 + (x % 8) * 0.3, 3.2, 1.4), (255, 240, 180), edge=False, mode=ONLY_COLOUR)
    p.line([(32, 84), (68, 84)], darker(cup, 0.15), 1.0, ONLY_COLOUR)
    return p


def mirror():
    p = Piece()
    frame = (214, 160, 96)
    glass = (176, 222, 240)
    p.line([(36, 92), (44, 70)], WOOD_DARK, 3.2)
    p.line([(64, 92), (56, 70)], WOOD_DARK, 3.2)
    p.line([(50, 92), (50, 80)], WOOD_DARK, 3.2)
    p.ellipse(50, 46, 24, 34, darker(frame, 0.15))
    p.ellipse(50, 45, 24, 34, frame)
    p.ellipse(50, 45, 18, 28, glass)
    p.poly([(38, 34), (50, 20), (54, 24), (40, 40)], (255, 255, 255, 170), edge=False, mode=ONLY_COLOUR)
    p.poly([(42, 46), (58, 28), (60, 32), (44, 50)], (255, 255, 255, 130), edge=False, mode=ONLY_COLOUR)
    p.line([(40, 36), (52, 22)], (255, 255, 255), 1.0, ONLY_PAPER)
    p.line([(43, 47), (58, 30)], (255, 255, 255), 1.0, ONLY_PAPER)
    p.poly(star_pts(50, 10, 5, 2.2), (255, 220, 110))
    return p


def lamp():
    p = Piece()
    shade, base = (255, 214, 120), (120, 176, 196)
    p.cylinder(50, 92, 18, 6, base)
    p.line([(50, 86), (50, 46)], (170, 150, 140), 3)
    p.line([(58, 60), (58, 72)], (150, 130, 120), 0.8)
    p.ellipse(58, 73, 1.6, 1.6, (230, 180, 80))
    p.cylinder(50, 48, 28, 34, shade, top_rx=15)
    p.line([(26, 44), (74, 44)], lighter(shade, 0.4), 1.2, ONLY_COLOUR)
    for x in (-10, 0, 10):
        p.poly(star_pts(50 + x, 32 + abs(x) * 0.25, 2.6, 1.1), (255, 245, 200), edge=False, mode=ONLY_COLOUR)
    return p


def duck_toy():
    p = Piece()
    yellow, orange = (255, 214, 64), (250, 140, 50)
    p.ellipse(50, 86, 36, 6, (120, 196, 236), mode=ONLY_COLOUR, edge=False)
    p.poly(ellipse_pts(54, 66, 32, 20, 0, 360, 48)[:-1], yellow)
    p.poly([(80, 60), (90, 48), (86, 66)], yellow)  # tail
    p.poly(leaf_pts(46, 64, 72, 60, 14, -3), darker(yellow, 0.12))
    p.ellipse(34, 38, 17, 16, yellow)
    p.poly([(18, 40), (8, 43), (18, 47), (22, 44)], orange)
    p.line([(10, 43.5), (20, 44)], darker(orange, 0.3), 0.8)
    p.ellipse(30, 34, 3, 3.5, (50, 40, 50))
    p.ellipse(29, 33, 1.1, 1.1, (255, 255, 255), edge=False)
    p.ellipse(38, 42, 4, 2.5, (255, 150, 140), edge=False, mode=ONLY_COLOUR)
    p.shine(ellipse_pts(40, 58, 10, 4, 0, 360, 24))
    return p


def mouse_toy():
    p = Piece()
    grey, pink = (176, 170, 184), (250, 170, 180)
    p.line(bezier((80, 76), (100, 70), (96, 50), (86, 52)), darker(grey, 0.2), 2.2)
    p.ellipse(56, 68, 28, 18, grey)
    p.ellipse(30, 34, 12, 12, grey)
    p.ellipse(30, 34, 7, 7, pink)
    p.ellipse(54, 32, 12, 12, grey)
    p.ellipse(54, 32, 7, 7, pink)
    # The head: round at the back, drawn out to a pointed snout.
    p.poly(ellipse_pts(40, 55, 20, 17, -125, 135, 40) + [(24, 63), (17, 63.5), (20, 58)], grey)
    p.ellipse(20, 62, 3.2, 3.2, pink)
    p.ellipse(32, 52, 3, 3.6, (50, 40, 50))
    p.ellipse(31, 51, 1.1, 1.1, (255, 255, 255), edge=False)
    for dy in (-2, 2):
        p.line([(22, 62 + dy), (8, 60 + dy * 3)], (90, 80, 90), 0.8)
    # A wind-up key in its side.
    p.line([(66, 52), (70, 42)], (200, 160, 70), 2)
    p.poly([(64, 38), (70, 42), (76, 38), (70, 34)], (255, 206, 80))
    p.shine(ellipse_pts(58, 58, 12, 4, 0, 360, 24))
    return p


def bear_toy():
    p = Piece()
    fur, muzzle, bow = (196, 140, 92), (238, 206, 160), (236, 90, 100)
    p.ellipse(30, 84, 10, 8, fur)
    p.ellipse(70, 84, 10, 8, fur)
    p.ellipse(30, 85, 6, 5, muzzle)
    p.ellipse(70, 85, 6, 5, muzzle)
    p.ellipse(50, 68, 22, 20, fur)
    p.ellipse(50, 71, 13, 12, muzzle)
    p.ellipse(27, 64, 7, 11, fur)
    p.ellipse(73, 64, 7, 11, fur)
    p.ellipse(32, 20, 9, 9, fur)
    p.ellipse(68, 20, 9, 9, fur)
    p.ellipse(32, 20, 5, 5, muzzle)
    p.ellipse(68, 20, 5, 5, muzzle)
    p.ellipse(50, 35, 22, 19, fur)
    p.ellipse(50, 42, 9, 7, muzzle)
    p.ellipse(50, 39.5, 3.4, 2.4, (70, 50, 50))
    p.line([(50, 41), (50, 44), (47, 46)], (70, 50, 50), 0.9)
    p.line([(50, 44), (53, 46)], (70, 50, 50), 0.9)
    p.ellipse(42, 32, 2.6, 3.2, (50, 40, 50))
    p.ellipse(58, 32, 2.6, 3.2, (50, 40, 50))
    p.ellipse(41.2, 31, 1, 1, (255, 255, 255), edge=False)
    p.ellipse(57.2, 31, 1, 1, (255, 255, 255), edge=False)
    p.ellipse(38, 41, 3.4, 2.2, (255, 150, 140), edge=False, mode=ONLY_COLOUR)
    p.ellipse(62, 41, 3.4, 2.2, (255, 150, 140), edge=False, mode=ONLY_COLOUR)
    p.poly([(50, 53), (38, 47), (38, 59)], bow)
    p.poly([(50, 53), (62, 47), (62, 59)], bow)
    p.ellipse(50, 53, 3.4, 3.4, darker(bow, 0.15))
    p.line([(44, 74), (48, 70)], darker(muzzle, 0.2), 0.8, ONLY_COLOUR)
    return p


PIECES = [bed, refrigerator, carpet, potted, chair, book, alarm_clock, pen_container, mirror, lamp,
          duck_toy, mouse_toy, bear_toy]


# ---- painting ----

def paint(c, piece, ox, oy, scale, paper=None):
    """Paint a piece into canvas c; with paper set, trace it as white lines on that colour."""
    edge_w = 0.55 * scale
    for op in piece.ops:
        kind = op[0]
        if kind == "poly":
            _, pts, fill, edge, mode, w = op
            if (paper is None and mode == ONLY_PAPER) or (paper is not None and mode == ONLY_COLOUR):
                continue
            sp = [(ox + x * scale, oy + y * scale) for x, y in pts]
            if paper is None:
                edge_col = darker(fill if fill is not None else (120, 90, 80), 0.45)[:3]
                c.poly(sp, fill, edge_col if edge else None, edge_w * w)
            else:
                c.poly(sp, paper if fill is not None else None, (240, 248, 255) if edge else None,
                       1.25 * scale * w)
        else:
            _, pts, colour, width, mode = op
            if (paper is None and mode == ONLY_PAPER) or (paper is not None and mode == ONLY_COLOUR):
                continue
            sp = [(ox + x * scale, oy + y * scale) for x, y in pts]
            if paper is None:
                c.line(sp, colour, width * scale)
            else:
                c.line(sp, (240, 248, 255), max(1.1 * scale, min(width * scale, 1.4 * scale)))


def bounds(piece):
    xs, ys = [], []
    for op in piece.ops:
        for x, y in op[1]:
            xs.append(x)
            ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


def fit(piece, cx, bottom, max_w, max_h, max_scale):
    """Origin and scale that stand the piece centred on cx with its base at bottom."""
    x0, y0, x1, y1 = bounds(piece)
    scale = min(max_w / (x1 - x0), max_h / (y1 - y0), max_scale)
    return cx - (x0 + x1) / 2 * scale, bottom - y1 * scale, scale


def furniture_picture(index):
    """The crafted piece, 512 x 512: painted, with a soft floor shadow."""
    c = Canvas(512, 512)
    piece = PIECES[index]()
    paint(c, piece, *fit(piece, 256, 444, 400, 390, 5.0))
    sticker(c, outline_px=5, shadow_dy=6, shadow_blur=5, shadow_opacity=0.3)
    floor = Canvas(512, 512)
    floor.ellipse(256, 448, 160, 24, (60, 40, 50, 70))
    floor.img = floor.img.filter(ImageFilter.GaussianBlur(6 * SS))
    c.under(floor.img)
    for x, y, r in ((84, 92, 18), (438, 150, 12), (420, 70, 8)):
        c.poly(sparkle_pts(x, y, r), (255, 255, 255, 230))
    return c.result()


PAPER = (64, 126, 200)


def drawing_icon(index):
    """The design drawing, 256 x 256: the piece traced on blueprint paper with a folded corner."""
    c = Canvas(256, 256)
    corner = [(22, 30), (226, 16), (238, 200), (200, 236), (34, 242)]
    c.poly(corner, PAPER)
    # Grid lines clipped to the sheet by drawing them on the sheet's own layer.
    grid = Canvas(256, 256)
    for i in range(0, 256, 16):
        grid.line([(i, 0), (i, 256)], (255, 255, 255, 30), 1.0, caps=False)
        grid.line([(0, i), (256, i)], (255, 255, 255, 30), 1.0, caps=False)
    mask = c.img.getchannel("A")
    g = grid.img.rotate(4, resample=Image.BICUBIC, center=(512, 512))
    ga = np.minimum(np.asarray(g.getchannel("A"), dtype=np.uint16), np.asarray(mask, dtype=np.uint16))
    g.putalpha(Image.fromarray(ga.astype(np.uint8), "L"))
    c.img.alpha_composite(g)
    inner = [(34, 40), (216, 28), (226, 190), (196, 222), (44, 228)]
    c.poly(inner, None, (255, 255, 255, 150), 1.6)
    c.poly([(238, 200), (200, 236), (204, 206)], lighter(PAPER, 0.35))
    c.poly([(238, 200), (204, 206), (200, 236)], None, darker(PAPER, 0.3), 1.2)
    piece = PIECES[index]()
    layer = Canvas(256, 256)
    paint(layer, piece, *fit(piece, 128, 188, 150, 146, 1.9), paper=PAPER)
    rotated = layer.img.rotate(4, resample=Image.BICUBIC, center=(512, 512))
    c.img.alpha_composite(rotated)
    # A measuring line under the drawing, as on a workshop plan.
    c.line(rot([(58, 206), (196, 206)], -4, 128, 128), (240, 248, 255, 200), 1.4)
    for x in (58, 196):
        c.line(rot([(x, 200), (x, 212)], -4, 128, 128), (240, 248, 255, 200), 1.4)
    sticker(c, outline_px=3)
    # A pencil lying across the corner says "to be made".
    def pencil(pts):
        return rot([(x - 24, y - 22) for x, y in pts], -38, 176, 198)
    c.poly(pencil([(150, 232), (226, 232), (226, 244), (150, 244)]), (255, 196, 64), (70, 44, 38), 2.4)
    c.poly(pencil([(150, 238), (226, 238), (226, 244), (150, 244)]), (236, 160, 40))
    c.poly(pencil([(150, 232), (150, 244), (134, 238)]), (250, 222, 180), (70, 44, 38), 2.4)
    c.poly(pencil([(139, 236.2), (139, 239.8), (134, 238)]), (70, 60, 60))
    c.poly(pencil([(226, 232), (238, 232), (238, 244), (226, 244)]), (240, 120, 130), (70, 44, 38), 2.4)
    return c.result()
