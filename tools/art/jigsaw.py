"""Cuts a 768 x 768 picture into nine overlapping jigsaw pieces, 3 x 3, read row by row.

Every pixel of the picture belongs to exactly one piece: the cut is made on a label map at the
supersampled size, so the pieces' coverages add up to one everywhere, and the edge pixels are then
settled so that exactly one piece reaches alpha 0.5 (128) there. A tap hit-tested at 0.5 always
lands on one piece.

Piece k (1..9) is a PNG of CELL + 2 * MARGIN pixels whose top-left sits at
((k-1) % 3 * CELL - MARGIN, (k-1) // 3 * CELL - MARGIN) in the picture."""

import numpy as np
from PIL import Image, ImageFilter

from canvas import SS

CELL = 256
MARGIN = 64
GRID = 3
FULL = CELL * GRID
PIECE = CELL + 2 * MARGIN

# Which way each inner edge's tab points: +1 into the next cell (right or down), -1 back.
# Mixed so that no piece has all its tabs out or all in.
VERTICAL_TABS = [[1, -1], [-1, 1], [1, -1]]      # [row][edge between col c and c+1]
HORIZONTAL_TABS = [[-1, 1, -1], [1, -1, 1]]      # [edge between row r and r+1][col]


def _tab_mask(shape, cx, cy, nx, ny, scale):
    """A jigsaw tab starting on an edge at (cx, cy) (supersampled px) and pointing along (nx, ny)."""
    h, w = shape
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    u = (xs - cx) * nx + (ys - cy) * ny          # distance out of the edge
    v = (xs - cx) * (-ny) + (ys - cy) * nx       # along the edge
    head_r = 26 * scale
    head_c = 32 * scale
    neck_half = 14 * scale
    head = (u - head_c) ** 2 + v ** 2 <= head_r ** 2
    neck = (u >= -4 * scale) & (u <= head_c) & (np.abs(v) <= neck_half)
    return head | neck


def label_map():
    """The owner (0..8) of each supersampled pixel of the picture."""
    n = FULL * SS
    ys, xs = np.mgrid[0:n, 0:n]
    labels = (ys // (CELL * SS)) * GRID + (xs // (CELL * SS))
    labels = labels.astype(np.int8)
    tabs = []
    for r in range(GRID):
        for c in range(GRID - 1):
            d = VERTICAL_TABS[r][c]
            owner = r * GRID + (c if d > 0 else c + 1)
            tabs.append(((c + 1) * CELL, r * CELL + CELL / 2, d, 0, owner))
    for r in range(GRID - 1):
        for c in range(GRID):
            d = HORIZONTAL_TABS[r][c]
            owner = (r if d > 0 else r + 1) * GRID + c
            tabs.append((c * CELL + CELL / 2, (r + 1) * CELL, 0, d, owner))
    for ex, ey, nx, ny, owner in tabs:
        # Work on a window around the tab only.
        x0, y0 = int((ex - 80) * SS), int((ey - 80) * SS)
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(n, int((ex + 80) * SS)), min(n, int((ey + 80) * SS))
        m = _tab_mask((y1 - y0, x1 - x0), ex * SS - x0, ey * SS - y0, nx, ny, SS)
        # Round the inner corners where the neck meets the edge.
        img = Image.fromarray((m * 255).astype(np.uint8), "L").filter(ImageFilter.GaussianBlur(3 * SS))
        m = np.asarray(img) >= 128
        window = labels[y0:y1, x0:x1]
        window[m] = owner
    return labels


def coverages(labels):
    """Per piece, the fraction of each output pixel it covers (9 x FULL x FULL)."""
    cov = np.zeros((GRID * GRID, FULL, FULL), dtype=np.float32)
    for k in range(GRID * GRID):
        m = (labels == k).astype(np.float32)
        cov[k] = m.reshape(FULL, SS, FULL, SS).mean(axis=(1, 3))
    return cov


def settled_alpha(cov):
    """Alphas 0..255 per piece in which exactly one piece reaches 128 at every pixel."""
    alpha = np.round(cov * 255.0).astype(np.int32)
    owner = np.argmax(cov, axis=0)
    for k in range(GRID * GRID):
        mine = owner == k
        alpha[k][mine] = np.maximum(alpha[k][mine], 128)
        alpha[k][~mine] = np.minimum(alpha[k][~mine], 127)
    return alpha


def _bevel(rgb, a):
    """Light the piece's top-left rim and shade its bottom-right, like a pressed card, with a
    thin darker line right at the cut so that neighbouring pieces read apart."""
    af = a.astype(np.float32) / 255.0
    img = Image.fromarray((af * 255).astype(np.uint8), "L")
    soft = np.asarray(img.filter(ImageFilter.GaussianBlur(4)), dtype=np.float32) / 255.0
    inside = af > 0
    rim = np.clip((1.0 - soft) * 2.2, 0, 1) * inside
    gy, gx = np.gradient(soft)
    light = np.clip((gx + gy) * 9.0, -1, 1)     # +: alpha rises towards the bottom-right, a top-left rim
    out = rgb.astype(np.float32)
    lift = rim * np.clip(light, 0, 1) * 0.5
    drop = rim * np.clip(-light, 0, 1) * 0.4
    out = out + (255.0 - out) * lift[..., None]
    out = out * (1.0 - drop[..., None])
    tight = np.asarray(img.filter(ImageFilter.GaussianBlur(1.2)), dtype=np.float32) / 255.0
    line = np.clip((0.85 - tight) * 4.0, 0, 1) * inside * 0.35
    out = out * (1.0 - line[..., None])
    return np.clip(out, 0, 255).astype(np.uint8)


def cut(full):
    """The nine pieces of a FULL x FULL picture, as PIECE x PIECE RGBA images (ids 1..9 in order)."""
    rgb = np.asarray(full.convert("RGB"))
    alpha = settled_alpha(coverages(label_map()))
    pieces = []
    padded = np.zeros((FULL + 2 * MARGIN, FULL + 2 * MARGIN, 3), dtype=np.uint8)
    padded[MARGIN:MARGIN + FULL, MARGIN:MARGIN + FULL] = rgb
    for k in range(GRID * GRID):
        px, py = (k % GRID) * CELL, (k // GRID) * CELL  # crop origin in padded coordinates
        a_full = np.zeros((FULL + 2 * MARGIN, FULL + 2 * MARGIN), dtype=np.uint8)
        a_full[MARGIN:MARGIN + FULL, MARGIN:MARGIN + FULL] = alpha[k].astype(np.uint8)
        a = a_full[py:py + PIECE, px:px + PIECE]
        colour = _bevel(padded[py:py + PIECE, px:px + PIECE], a)
        out = np.dstack([colour, a])
        out[a == 0, :3] = 0
        pieces.append(Image.fromarray(out, "RGBA"))
    return pieces
