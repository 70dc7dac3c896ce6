#!/usr/bin/python3
"""Draws every collection picture of the game into assets/ui (items, furniture, skins, stories).

    /usr/bin/python3 tools/art/make_art.py [--only items|furniture|skins|stories] [--sheet FILE]

The pictures are committed; run this again after changing a drawing."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import furniture  # noqa: E402
import jigsaw  # noqa: E402
import materials  # noqa: E402
import skins  # noqa: E402
import stories  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
UI = os.path.join(ROOT, "assets", "ui")


def save(img, rel, made):
    path = os.path.join(UI, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    made.append((rel, img))
    print(rel, "%dx%d" % img.size)


def make_items(made):
    for i, draw in enumerate(materials.ICONS):
        save(draw(), "items/item_%02d.png" % i, made)
    for i in range(len(furniture.PIECES)):
        save(furniture.drawing_icon(i), "items/item_%02d.png" % (i + len(materials.ICONS)), made)


def make_furniture(made):
    for i in range(len(furniture.PIECES)):
        save(furniture.furniture_picture(i), "furniture/furniture_%02d.png" % i, made)


def make_skins(made):
    for i, draw in enumerate(skins.ICONS):
        save(draw(), "skins/skin_%d.png" % i, made)


def make_stories(made):
    for s, draw in enumerate(stories.PICTURES):
        full = draw()
        save(full, "stories/story_%d_full.png" % s, made)
        save(stories.story_icon(full), "stories/story_%d.png" % s, made)
        for k, piece in enumerate(jigsaw.cut(full), start=1):
            save(piece, "stories/story_%d_piece_%d.png" % (s, k), made)


def contact_sheet(made, path, cell=192, cols=8):
    rows = (len(made) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell, rows * cell), (132, 170, 196, 255))
    for i, (_, img) in enumerate(made):
        thumb = img.copy()
        thumb.thumbnail((cell - 8, cell - 8), Image.LANCZOS)
        x = (i % cols) * cell + (cell - thumb.size[0]) // 2
        y = (i // cols) * cell + (cell - thumb.size[1]) // 2
        sheet.alpha_composite(thumb, (x, y))
    sheet.save(path)
    print("sheet", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", choices=["items", "furniture", "skins", "stories"])
    parser.add_argument("--sheet", help="also write a contact sheet of what was made to this PNG")
    args = parser.parse_args()
    made = []
    steps = {"items": make_items, "furniture": make_furniture, "skins": make_skins, "stories": make_stories}
    for name, step in steps.items():
        if args.only in (None, name):
            step(made)
    if args.sheet:
        contact_sheet(made, args.sheet)


if __name__ == "__main__":
    main()
