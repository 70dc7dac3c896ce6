#!/usr/bin/env python3
"""Draws the display's pictures: button panels, icons, the teleport switch and the cloud banks.

Every picture is made here from signed-distance shapes (no source art), anti-aliased
analytically, and written as a PNG into assets/ui/hud/. Plain Python, no libraries:

    python3 tools/art/hud/make_hud.py            # writes assets/ui/hud/*.png
    python3 tools/art/hud/make_hud.py --out DIR  # somewhere else

Icons are white shapes with alpha, tinted by the widget's colour in the game; panels, the
switch and the clouds carry their own colours.
"""

import argparse
import math
import os
import struct
import zlib

# ---- PNG ----------------------------------------------------------------------------------


def write_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) floats in 0..1 (straight alpha)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp8(v):
    return max(0, min(255, int(round(v * 255))))


# ---- Shapes: signed distances, negative inside; coordinates in [-1, 1], y up ------------


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def box(px, py, cx, cy, hx, hy, r=0.0):
    qx = abs(px - cx) - hx + r
    qy = abs(py - cy) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def polygon(px, py, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        d = min(d, math.hypot(px - ax - t * dx, py - ay - t * dy))
        if (ay > py) != (by > py) and px < ax + (py - ay) * dx / dy:
            inside = not inside
    return -d if inside else d


def arc(px, py, cx, cy, r, width, a0, a1):
    """A ring of radius r between angles a0 and a1 (degrees, counter-clockwise), round ends."""
    ang = math.degrees(math.atan2(py - cy, px - cx))
    span = (a1 - a0) % 360.0
    rel = (ang - a0) % 360.0
    if rel <= span:
        return abs(math.hypot(px - cx, py - cy) - r) - width
    ends = []
    for a in (a0, a1):
        ex = cx + r * math.cos(math.radians(a))
        ey = cy + r * math.sin(math.radians(a))
        ends.append(math.hypot(px - ex, py - ey) - width)
    return min(ends)


def arrow_head(px, py, tx, ty, direction_deg, length, half_width):
    """A triangle with its tip at (tx, ty) pointing along direction_deg."""
    a = math.radians(direction_deg)
    ux, uy = math.cos(a), math.sin(a)
    bx, by = tx - ux * length, ty - uy * length
    return polygon(px, py, [(tx, ty), (bx - uy * half_width, by + ux * half_width),
                            (bx + uy * half_width, by - ux * half_width)])


def coverage(d, pixel):
    """Share of a pixel inside a shape whose distance at its centre is d."""
    return max(0.0, min(1.0, 0.5 - d / pixel))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def render(size, shade):
    """Calls shade(x, y, pixel) for every pixel centre; returns rows top first."""
    w, h = size
    pixel = 2.0 / min(w, h)
    rows = []
    for j in range(h):
        y = (1.0 - (j + 0.5) * 2.0 / h) * (h / min(w, h))
        row = []
        for i in range(w):
            x = ((i + 0.5) * 2.0 / w - 1.0) * (w / min(w, h))
            row.append(shade(x, y, pixel))
        rows.append(row)
    return rows


def over(top, bottom):
    """Straight-alpha 'top over bottom'."""
    ta = top[3]
    ba = bottom[3] * (1 - ta)
    a = ta + ba
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[k] * ta + bottom[k] * ba) / a for k in range(3)) + (a,)


# ---- Icons: one white silhouette each ---------------------------------------------------


def icon_bag(x, y):
    body = box(x, y, 0, -0.22, 0.62, 0.5, 0.2)
    handle = arc(x, y, 0, 0.28, 0.3, 0.085, 0, 180)
    flap_gap = box(x, y, 0, 0.02, 0.7, 0.035)
    buckle = box(x, y, 0, -0.06, 0.12, 0.1, 0.03)
    d = min(body, handle)
    d = max(d, -flap_gap)
    return min(d, buckle)


def icon_book(x, y):
    left = polygon(x, y, [(-0.86, 0.5), (-0.07, 0.38), (-0.07, -0.62), (-0.86, -0.5)])
    right = polygon(x, y, [(0.86, 0.5), (0.07, 0.38), (0.07, -0.62), (0.86, -0.5)])
    d = min(left, right) - 0.03
    # Lines of text cut into both pages.
    for k in range(3):
        ly = 0.18 - k * 0.24
        for side in (-1, 1):
            d = max(d, -segment(x, y, side * 0.22, ly - 0.02, side * 0.7, ly + 0.06 - 0.0, 0.035))
    return d


def icon_shirt(x, y):
    outline = polygon(x, y, [(-0.3, 0.66), (-0.86, 0.36), (-0.64, -0.06), (-0.44, 0.06), (-0.44, -0.72),
                             (0.44, -0.72), (0.44, 0.06), (0.64, -0.06), (0.86, 0.36), (0.3, 0.66)]) - 0.05
    collar = circle(x, y, 0, 0.74, 0.22)
    return max(outline, -collar)


def icon_gear(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    teeth = 8
    # Teeth: the rim pushed out where the angle is near a tooth's centre.
    sector = (a * teeth / (2 * math.pi)) % 1.0
    tooth = 0.17 * smooth(0.32, 0.22, abs(sector - 0.5))
    d = r - (0.58 + tooth)
    return max(d, -(r - 0.24))


def icon_reset(x, y):
    ring = arc(x, y, 0, 0, 0.56, 0.1, 120, 60)
    head = arrow_head(x, y, 0.0, 0.66, 150, 0.4, 0.28)
    return min(ring, head)


def icon_undo(x, y):
    bend = arc(x, y, 0.12, -0.02, 0.42, 0.1, -90, 90)
    top = segment(x, y, 0.12, 0.4, -0.36, 0.4, 0.1)
    tail = segment(x, y, 0.12, -0.44, -0.5, -0.44, 0.1)
    head = arrow_head(x, y, -0.86, 0.4, 180, 0.42, 0.32)
    return min(bend, top, tail, head)


def icon_arrow(x, y):
    # The pad's arrow: a plump triangle pointing up, corners rounded.
    return polygon(x, y, [(0, 0.52), (-0.56, -0.38), (0.56, -0.38)]) - 0.14


def icon_home(x, y):
    roof = polygon(x, y, [(0, 0.8), (-0.86, 0.02), (0.86, 0.02)]) - 0.04
    walls = box(x, y, 0, -0.36, 0.56, 0.42, 0.06)
    door = box(x, y, 0, -0.5, 0.15, 0.3, 0.06)
    chimney = box(x, y, 0.46, 0.5, 0.1, 0.22)
    return max(min(roof, walls, chimney), -door)


def icon_close(x, y):
    # A cross of two rounded bars.
    a = segment(x, y, -0.5, -0.5, 0.5, 0.5, 0.13)
    b = segment(x, y, -0.5, 0.5, 0.5, -0.5, 0.13)
    return min(a, b)


def icon_lock(x, y):
    # A padlock: a round-shouldered body, the shackle's arch above it and a keyhole cut in.
    body = box(x, y, 0, -0.3, 0.62, 0.5, 0.14)
    shackle = min(arc(x, y, 0, 0.3, 0.36, 0.1, 0, 180), segment(x, y, -0.36, 0.3, -0.36, 0.1, 0.1),
                  segment(x, y, 0.36, 0.3, 0.36, 0.1, 0.1))
    hole = min(circle(x, y, 0, -0.2, 0.13), polygon(x, y, [(-0.07, -0.22), (0.07, -0.22), (0.1, -0.56),
                                                           (-0.1, -0.56)]))
    return max(min(body, shackle), -hole)


def icon_check(x, y):
    # A tick of two rounded strokes.
    return min(segment(x, y, -0.62, 0.02, -0.2, -0.42, 0.14), segment(x, y, -0.2, -0.42, 0.64, 0.5, 0.14))


ICONS = {
    "icon_close": icon_close,
    "icon_lock": icon_lock,
    "icon_check": icon_check,
    "icon_bag": icon_bag,
    "icon_book": icon_book,
    "icon_shirt": icon_shirt,
    "icon_gear": icon_gear,
    "icon_reset": icon_reset,
    "icon_undo": icon_undo,
    "icon_arrow": icon_arrow,
    "icon_home": icon_home,
}


def draw_icon(shape):
    def shade(x, y, pixel):
        # A thin soft darker rim outside the shape keeps it legible on any panel.
        d = shape(x * 1.08, y * 1.08)
        a = coverage(d, pixel)
        return (1.0, 1.0, 1.0, a)
    return shade


# ---- Panels: rounded painted wood with a soft shadow -------------------------------------


def draw_panel(base, rim, grain_strength, radius=0.34, grooves=True):
    def shade(x, y, pixel):
        d = box(x, y, 0, 0.04, 0.86, 0.84, radius)
        # Soft shadow below and a little to the right.
        sd = box(x, y, 0.03, -0.06, 0.86, 0.84, radius)
        shadow = 0.42 * smooth(0.14, -0.06, sd)
        out = (0.1, 0.07, 0.04, shadow)
        a = coverage(d, pixel)
        if a <= 0:
            return out
        # Planks: three boards with grooves, grain waving along them.
        board = (y + 0.8) / 1.68 * 3.0
        groove = smooth(0.06, 0.0, abs(board - round(board))) if grooves and 0.3 < board < 2.7 else 0.0
        grain = math.sin(x * 9.0 + 2.4 * math.sin(y * 7.0 + math.floor(board) * 1.7)) * 0.5 + 0.5
        k = 1.0 - grain_strength * grain - 0.22 * groove
        # Bevel: lighter near the top edge, darker near the bottom edge, rim band.
        edge = smooth(-0.12, 0.0, d)
        light = 0.12 * smooth(0.2, 0.84, y) - 0.14 * smooth(-0.3, -0.88, y)
        col = [min(1.0, base[c] * k + light) for c in range(3)]
        col = [col[c] * (1 - edge) + rim[c] * edge for c in range(3)]
        # A gloss of paint along the top.
        gloss = 0.18 * smooth(0.5, 0.78, y) * smooth(-0.05, -0.2, d)
        col = [min(1.0, c + gloss) for c in col]
        return over((col[0], col[1], col[2], a), out)
    return shade


# ---- A well: a pale panel pressed into the one around it, for picture frames and pages ----


def draw_well(x, y, pixel):
    d = box(x, y, 0, 0, 0.94, 0.94, 0.3)
    # A thin light lip below the well, where the surrounding panel catches the light.
    lip = (1.0, 1.0, 1.0, 0.55 * coverage(d - 0.035, pixel) * smooth(0.2, -0.6, y))
    a = coverage(d, pixel)
    if a <= 0:
        return lip
    # Shade falls in from the top rim and fades towards the middle; the bottom rim stays light.
    inner = smooth(-0.2, 0.0, d)
    shade = 0.26 * inner * smooth(-0.7, 0.6, y) + 0.08 * inner
    k = 1.0 - shade
    return over((0.97 * k, 0.95 * k, 0.92 * k, a), lip)


# ---- Light rays behind a crafted piece: soft spokes fading outwards ----------------------


def draw_rays(x, y, pixel):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    spokes = 12
    # Distance from the nearest spoke's middle, 0 there and 1 halfway to the next; each spoke
    # narrows towards the rim and the whole burst fades out before it.
    t = abs((a * spokes / (2 * math.pi)) % 1.0 - 0.5) * 2.0
    t = 1.0 - t
    width = 0.55 * (1.0 - 0.55 * r)
    spoke = smooth(width, width * 0.55, t)
    glow = smooth(0.6, 0.0, r)
    alpha = (0.7 * spoke + 0.55 * glow) * smooth(1.0, 0.4, r)
    return (1.0, 0.9, 0.55, min(1.0, alpha))


# ---- The teleport pad's switch: a round badge with two turning arrows ---------------------


def draw_switch(x, y, pixel):
    d = circle(x, y, 0, 0.03, 0.84)
    sd = circle(x, y, 0.03, -0.05, 0.84)
    out = (0.05, 0.1, 0.2, 0.4 * smooth(0.14, -0.06, sd))
    a = coverage(d, pixel)
    if a > 0:
        t = (y + 0.84) / 1.68
        col = (0.18 + 0.2 * t, 0.55 + 0.25 * t, 0.78 + 0.15 * t)
        rim = smooth(-0.1, 0.0, d)
        col = tuple(col[c] * (1 - rim) + (0.95, 0.98, 1.0)[c] * rim for c in range(3))
        out = over(col + (a,), out)
        arrows = min(arc(x, y, 0, 0.03, 0.46, 0.085, 200, 340), arrow_head(x, y, -0.5, 0.22, 100, 0.3, 0.22),
                     arc(x, y, 0, 0.03, 0.46, 0.085, 20, 160), arrow_head(x, y, 0.5, -0.16, -80, 0.3, 0.22))
        out = over((1.0, 1.0, 1.0, coverage(arrows, pixel)), out)
    return out


# ---- Cloud banks: puffs along the inner edge, shaded from below --------------------------


def cloud_puffs(edge, scale, phase):
    """(centre x, centre y, radius) of puffs down a line at x = edge, from the top down."""
    puffs = []
    y = 1.12
    k = phase
    while y > -1.2:
        r = scale * (0.42 + 0.12 * math.sin(k * 2.3) + 0.05 * math.cos(k * 5.1))
        puffs.append((edge + 0.12 * scale * math.sin(k * 1.7 + 0.6), y, r))
        y -= r * 1.2
        k += 1
    return puffs


def draw_cloud():
    rim = cloud_puffs(0.55, 0.6, 0)
    inner = cloud_puffs(0.05, 0.5, 3) + cloud_puffs(-0.6, 0.55, 6)

    def shade(x, y, pixel):
        # The bank fills x < 0.55 (of -1.43 to 1.43); puffs bulge beyond it.
        d = x - 0.55
        for cx, cy, r in rim:
            d = min(d, circle(x, y, cx, cy, r))
        a = coverage(d, pixel)
        if a <= 0:
            return (1.0, 1.0, 1.0, 0.0)
        # Lit from above: the lower part of each puff a little blue-grey, so the bank reads as
        # heaped puffs rather than a sheet.
        # Each puff darkens towards its lower part and fades out again at its own rim, so
        # the puffs melt into one another; the bank's own edge keeps a faint shade.
        under = 0.0
        for cx, cy, r in rim + inner:
            pd = circle(x, y, cx, cy, r)
            if pd < 0.0:
                under = max(under, smooth(0.1, -0.8, (y - cy) / r) * smooth(0.0, -0.45 * r, pd))
        under = 0.13 * under + 0.05 * smooth(-0.25, 0.0, d)
        col = (0.985 - under * 0.9, 0.99 - under * 0.7, 1.0 - under * 0.3)
        return col + (a,)
    return shade


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "ui", "hud"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def save(name, size, shade):
        write_png(os.path.join(args.out, name + ".png"), size[0], size[1], render(size, shade))
        print(name)

    for name, shape in ICONS.items():
        save(name, (128, 128), draw_icon(shape))
    save("panel_wood", (160, 160), draw_panel((0.93, 0.80, 0.60), (0.62, 0.42, 0.24), 0.08))
    save("panel_painted", (160, 160), draw_panel((0.36, 0.58, 0.50), (0.2, 0.36, 0.32), 0.05))
    save("panel_round", (160, 160), draw_panel((0.93, 0.80, 0.60), (0.62, 0.42, 0.24), 0.08, radius=0.86))
    # Pale painted wood for the screens: tinted by the widget's colour, drawn 9-sliced, so no
    # grooves (the middle stretches).
    save("panel_plain", (160, 160), draw_panel((0.98, 0.97, 0.95), (0.74, 0.70, 0.66), 0.04, grooves=False))
    # Wells, like panel_plain, are tinted and 9-sliced.
    save("panel_well", (160, 160), draw_well)
    save("rays", (256, 256), draw_rays)
    save("switch_button", (128, 128), draw_switch)
    # The banks are about as wide as 0.8 of a landscape screen and as tall as it.
    left = render((448, 312), draw_cloud())
    write_png(os.path.join(args.out, "cloud_left.png"), 448, 312, left)
    write_png(os.path.join(args.out, "cloud_right.png"), 448, 312, [list(reversed(row)) for row in left])
    print("cloud_left\ncloud_right")


if __name__ == "__main__":
    main()
