"""A small supersampling canvas: shapes are given in output pixels, drawn at SS times the size
and filtered down, so every edge comes out anti-aliased. Effects (outline, soft shadow, glow)
work on the alpha of a whole layer."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor


def rgba(c, a=None):
    """A colour as an RGBA tuple; c is (r, g, b) or (r, g, b, a) in 0..255."""
    if len(c) == 3:
        return (int(c[0]), int(c[1]), int(c[2]), 255 if a is None else int(a))
    return (int(c[0]), int(c[1]), int(c[2]), int(c[3] if a is None else a))


def mix(a, b, t):
    """Blend two colours: t = 0 gives a, t = 1 gives b."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (40, 24, 30), t)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.img)

    # ---- shapes, in output pixels ----
    def _target(self, fill, bbox):
        """Opaque colours draw straight in; translucent ones on a patch that is blended over."""
        if fill is None or len(fill) == 3 or fill[3] == 255:
            return self.draw, (0, 0), None
        x0 = max(0, int(bbox[0] * SS) - 4)
        y0 = max(0, int(bbox[1] * SS) - 4)
        x1 = min(self.w * SS, int(math.ceil(bbox[2] * SS)) + 4)
        y1 = min(self.h * SS, int(math.ceil(bbox[3] * SS)) + 4)
        if x1 <= x0 or y1 <= y0:
            return None, None, None
        patch = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        return ImageDraw.Draw(patch), (x0, y0), patch

    def _finish(self, origin, patch):
        if patch is not None:
            self.img.alpha_composite(patch, origin)

    def poly(self, pts, fill, outline=None, width=0):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        pad = width
        d, o, patch = self._target(fill if fill is not None else outline,
                                   (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad))
        if d is None:
            return
        sp = [((x * SS) - o[0], (y * SS) - o[1]) for x, y in pts]
        if fill is not None:
            d.polygon(sp, fill=rgba(fill))
        if outline is not None and width > 0:
            d.line(sp + [sp[0]], fill=rgba(outline), width=max(1, int(round(width * SS))), joint="curve")
            for p in sp:
                r = width * SS / 2
                d.ellipse((p[0] - r, p[1] - r, p[0] + r, p[1] + r), fill=rgba(outline))
        self._finish(o, patch)

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        box = (cx - rx, cy - ry, cx + rx, cy + ry)
        d, o, patch = self._target(fill if fill is not None else outline,
                                   (box[0] - width, box[1] - width, box[2] + width, box[3] + width))
        if d is None:
            return
        sb = (box[0] * SS - o[0], box[1] * SS - o[1], box[2] * SS - o[0], box[3] * SS - o[1])
        w = max(1, int(round(width * SS))) if outline is not None and width > 0 else 0
        if w and fill is None:
            half = w / 2
            d.ellipse((sb[0] - half, sb[1] - half, sb[2] + half, sb[3] + half), outline=rgba(outline), width=w)
        elif w:
            # Stroke centred on the edge: a larger disc in the stroke colour, the fill inside.
            half = w / 2
            d.ellipse((sb[0] - half, sb[1] - half, sb[2] + half, sb[3] + half), fill=rgba(outline))
            if fill is not None:
                d.ellipse((sb[0] + half, sb[1] + half, sb[2] - half, sb[3] - half), fill=rgba(fill))
        elif fill is not None:
            d.ellipse(sb, fill=rgba(fill))
        self._finish(o, patch)

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rrect(self, x0, y0, x1, y1, r, fill, outline=None, width=0):
        d, o, patch = self._target(fill if fill is not None else outline,
                                   (x0 - width, y0 - width, x1 + width, y1 + width))
        if d is None:
            return
        sb = (x0 * SS - o[0], y0 * SS - o[1], x1 * SS - o[0], y1 * SS - o[1])
        rr = max(0, min(r * SS, (sb[2] - sb[0]) / 2, (sb[3] - sb[1]) / 2))
        w = max(1, int(round(width * SS))) if outline is not None and width > 0 else 0
        if w and fill is None:
            half = w / 2
            d.rounded_rectangle((sb[0] - half, sb[1] - half, sb[2] + half, sb[3] + half), rr + half,
                                outline=rgba(outline), width=w)
        elif w:
            half = w / 2
            d.rounded_rectangle((sb[0] - half, sb[1] - half, sb[2] + half, sb[3] + half), rr + half,
                                fill=rgba(outline))
            if fill is not None:
                d.rounded_rectangle((sb[0] + half, sb[1] + half, sb[2] - half, sb[3] - half),
                                    max(0, rr - half), fill=rgba(fill))
        else:
            d.rounded_rectangle(sb, rr, fill=rgba(fill))
        self._finish(o, patch)

    def line(self, pts, color, width, caps=True):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        d, o, patch = self._target(color, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width))
        if d is None:
            return
        sp = [((x * SS) - o[0], (y * SS) - o[1]) for x, y in pts]
        w = max(1, int(round(width * SS)))
        d.line(sp, fill=rgba(color), width=w, joint="curve")
        if caps:
            r = w / 2
            for p in (sp[0], sp[-1]):
                d.ellipse((p[0] - r, p[1] - r, p[0] + r, p[1] + r), fill=rgba(color))
        self._finish(o, patch)

    def arc(self, cx, cy, rx, ry, a0, a1, color, width, steps=48):
        pts = [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
        self.line(pts, color, width)

    # ---- layers ----
    def paste(self, other, dx=0, dy=0):
        self.img.alpha_composite(other.img, (int(dx * SS), int(dy * SS)))

    def under(self, layer_img):
        """Put a full-size image beneath what is drawn so far."""
        base = layer_img.copy()
        base.alpha_composite(self.img)
        self.img = base
        self.draw = ImageDraw.Draw(self.img)

    def alpha(self):
        return np.asarray(self.img.getchannel("A"), dtype=np.float32) / 255.0

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def solid_from_alpha(a, color, opacity=1.0):
    """An image of one colour whose alpha is a (0..1 array) times opacity."""
    h, w = a.shape
    arr = np.zeros((h, w, 4), dtype=np.uint8)
    arr[..., 0], arr[..., 1], arr[..., 2] = color[0], color[1], color[2]
    arr[..., 3] = np.clip(a * opacity * 255.0, 0, 255).astype(np.uint8)
    return Image.fromarray(arr, "RGBA")


def blur_alpha(a, radius_px):
    img = Image.fromarray(np.clip(a * 255, 0, 255).astype(np.uint8), "L")
    img = img.filter(ImageFilter.GaussianBlur(radius_px * SS))
    return np.asarray(img, dtype=np.float32) / 255.0


def shift(a, dx, dy):
    """Move an alpha array by whole supersampled pixels (output px times SS)."""
    dx, dy = int(round(dx * SS)), int(round(dy * SS))
    out = np.zeros_like(a)
    h, w = a.shape
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = a[ys0:ys1, xs0:xs1]
    return out


def grow(a, px):
    """Alpha widened by about px output pixels all round, with round corners."""
    b = blur_alpha(a, px * 0.5)
    return np.maximum(a, np.clip((b - 0.03) / 0.04, 0, 1))


def sticker(canvas, outline=(70, 44, 38), outline_px=3.0, shadow=(40, 30, 40), shadow_opacity=0.35,
            shadow_dy=4.0, shadow_blur=3.0):
    """Give a layer the game's sticker look: a rounded dark outline and a soft shadow below."""
    a = canvas.alpha()
    grown = grow(a, outline_px) if outline_px > 0 else a
    base = Image.new("RGBA", canvas.img.size, (0, 0, 0, 0))
    if shadow_opacity > 0:
        sh = blur_alpha(shift(grown, 0, shadow_dy), shadow_blur)
        base.alpha_composite(solid_from_alpha(sh, shadow, shadow_opacity))
    if outline_px > 0:
        base.alpha_composite(solid_from_alpha(grown, outline, 1.0))
    canvas.under(base)


def radial_glow(canvas, cx, cy, r, color, opacity):
    """A soft round light, strongest at the centre."""
    W, H = canvas.img.size
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
    d = np.sqrt((xs - cx * SS) ** 2 + (ys - cy * SS) ** 2) / (r * SS)
    a = np.clip(1.0 - d, 0, 1) ** 2
    canvas.img.alpha_composite(solid_from_alpha(a, color, opacity))


def vertical_gradient(w, h, stops):
    """An opaque image (w, h in supersampled px) with colour stops [(t, (r,g,b)), ...] top to bottom."""
    t = np.linspace(0.0, 1.0, h, dtype=np.float32)
    arr = np.zeros((h, w, 4), dtype=np.uint8)
    ts = [s[0] for s in stops]
    for ch in range(3):
        col = np.interp(t, ts, [s[1][ch] for s in stops])
        arr[:, :, ch] = col[:, None].astype(np.uint8)
    arr[..., 3] = 255
    return Image.fromarray(arr, "RGBA")


def clip_into(c, layer):
    """Composite layer over c only where c is already drawn (to shade inside a shape)."""
    a = np.asarray(c.img.getchannel("A"), dtype=np.float32) / 255.0
    la = np.asarray(layer.img, dtype=np.float32)
    la[..., 3] *= a
    c.img.alpha_composite(Image.fromarray(la.astype(np.uint8), "RGBA"))
