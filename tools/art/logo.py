#!/usr/bin/python3
"""Draws the loading screen's logo, one per language, into assets/ui/logo: a driftwood log
riding a wave under the game's name. The names are set in the system's Noto fonts (Debian's
fonts-noto-core and fonts-noto-cjk) through fontconfig.

    /usr/bin/python3 tools/art/logo.py"""

import os
import subprocess

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "ui", "logo")
W, H, S = 1000, 500, 2  # drawn at twice the size, then filtered down

NAMES = {"logo_cn": ("漂流木", "Noto Sans CJK SC:bold"),
         "logo_en": ("Driftwood", "sans:weight=bold"),
         "logo_ar": ("الخشب الطافي", "sans:lang=ar:weight=bold")}


def font_file(pattern):
    """The file and face index fontconfig picks for a pattern (a CJK collection holds several)."""
    out = subprocess.run(["fc-match", "-f", "%{file}|%{index}", pattern], capture_output=True, text=True).stdout
    path, _, index = out.partition("|")
    return path, int(index or 0)


def emblem(d):
    # The wave: three swells in sea blue with a foam crest.
    for i, (y, c) in enumerate([(330, (40, 120, 150)), (350, (60, 150, 175)), (370, (90, 180, 195))]):
        pts = [(x * S, (y + 16 * __import__("math").sin(x / 55.0 + i)) * S) for x in range(180, 821, 8)]
        d.line(pts, fill=c + (255,), width=14 * S, joint="curve")
    # The log: bark body, cut ends with rings, a sprouting leaf.
    d.rounded_rectangle([300 * S, 270 * S, 700 * S, 325 * S], radius=26 * S, fill=(120, 78, 44, 255),
                        outline=(70, 42, 22, 255), width=5 * S)
    for x in (360, 470, 590):
        d.line([(x * S, 282 * S), ((x + 40) * S, 282 * S)], fill=(90, 58, 30, 255), width=4 * S)
    d.ellipse([676 * S, 268 * S, 728 * S, 327 * S], fill=(222, 186, 130, 255), outline=(70, 42, 22, 255), width=5 * S)
    d.ellipse([692 * S, 285 * S, 712 * S, 310 * S], outline=(160, 112, 62, 255), width=3 * S)
    d.polygon([(520 * S, 272 * S), (540 * S, 225 * S), (575 * S, 215 * S), (555 * S, 260 * S)],
              fill=(90, 170, 80, 255), outline=(40, 90, 40, 255))


def logo(text, pattern):
    img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    emblem(d)
    path, index = font_file(pattern)
    font = ImageFont.truetype(path, 130 * S, index=index, layout_engine=ImageFont.Layout.RAQM)
    box = d.textbbox((0, 0), text, font=font)
    x = (W * S - (box[2] - box[0])) / 2 - box[0]
    y = 150 * S - (box[3] - box[1]) / 2 - box[1]
    d.text((x, y), text, font=font, fill=(255, 247, 230, 255), stroke_width=9 * S, stroke_fill=(84, 52, 28, 255))
    img = img.resize((W, H), Image.LANCZOS)
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    shadow.putalpha(img.getchannel("A").point(lambda a: a // 3).filter(ImageFilter.GaussianBlur(6)))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(shadow, (0, 6))
    out.alpha_composite(img)
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, (text, pattern) in NAMES.items():
        logo(text, pattern).save(os.path.join(OUT, name + ".png"), optimize=True)
        print(name)
