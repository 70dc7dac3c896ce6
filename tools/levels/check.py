#!/usr/bin/env python3
"""Checks a level folder the way the game will read it: levels.json and one <Name>.json per map.

    python3 tools/levels/check.py [--whole-game] [FOLDER]   (default: assets/levels); --whole-game
                                                  also wants every story whole and pads on 4 islands

Prints "levels ok: N maps" and exits 0 when the folder is consistent; otherwise lists every
problem, each naming the file (and the row and column of the cell), and exits 1.
"""

import json
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import leveldata as ld  # noqa: E402

LIST_FILE = "levels.json"
# A map's name is the stem of its file, of its save file and of its node: nothing that a path
# could misread.
PLAIN_NAME = re.compile(r"^[A-Za-z0-9_-]{1,64}$")


class Problem:
    """One thing wrong. `file` is the level file's name inside the folder; `map` the map it is
    about; `anchor` says what it is about, so that the compiler can point at the source line:
    "cell" (row, col), "start" (the map's default player cell), "position", "style", "unlock",
    "player" (the new-game start), "list" (the map list) or "file"."""

    def __init__(self, file, text, row=None, col=None, map=None, anchor="file", cell_in_text=False):
        self.file = file
        self.text = text
        self.row = row
        self.col = col
        self.map = map
        self.anchor = anchor
        self.cell_in_text = cell_in_text

    def where(self):
        if self.row is None or self.cell_in_text:
            return ""
        return f"row {self.row}, column {self.col}: "

    def format(self, folder=None):
        path = os.path.join(folder, self.file) if folder else self.file
        return f"{path}: {self.where()}{self.text}"

    def __repr__(self):
        return f"Problem({self.format()!r})"


class Level:
    """A map read with the game's defaults filled in."""

    def __init__(self, name, rows, record):
        self.name = name
        self.file = name + ".json"
        self.rows = rows
        self.height = len(rows)
        self.width = len(rows[0])
        self.position = record["defaultPosition"]
        self.map_type = record["mapType"]
        self.start = (record["defaultNowX"], record["defaultNowY"])
        self.unlocked = record["levelIsUnlock"]

    def inside(self, row, col):
        return 0 <= row < self.height and 0 <= col < len(self.rows[row]) and col < self.width

    def cell(self, row, col):
        return self.rows[row][col]

    def whole_position(self):
        """(x, z) in whole world units, or None when the map does not sit on the world grid."""
        p = self.position
        if all(_whole(p[k]) for k in "xyz") and p["y"] == 0:
            return int(p["x"]), int(p["z"])
        return None


def _whole(value):
    return float(value).is_integer()


def _describe(cell):
    if cell["floorStyle"] == 0 or cell["floorType"] == ld.WATER:
        return "water"
    names = {ld.NORMAL: "open ground", ld.OBSTACLE: "a rock", ld.SMALL_TREE: "a small tree",
             ld.BIG_TREE: "a big tree", ld.STUMP: "a stump", ld.DREAM_FRAGMENT: "a fragment",
             ld.ARTICLE: "an item", ld.UNUSED_BOX: "a closed box", ld.USED_BOX: "an opened box",
             ld.TRANSMIT: "a teleport pad"}
    return names.get(cell["floorType"], ld.type_name(cell["floorType"]))


def read_level(name, raw, problems):
    """Reads one map's JSON; returns a Level, or None when its grid cannot be read at all."""
    file = name + ".json"
    errors = []
    record = ld.read_record(raw, ld.LEVEL, "", errors)
    for text in errors:
        problems.append(Problem(file, text, map=name))
    grid = record["allFloor"]
    if not isinstance(grid, list) or not grid:
        problems.append(Problem(file, "allFloor must be a list of at least one row", map=name))
        return None
    rows = []
    for i, raw_row in enumerate(grid):
        row_errors = []
        row = ld.read_record(raw_row, [("nowRow", "any", None)], f"allFloor[{i}]", row_errors)
        cells = row["nowRow"]
        if row_errors or not isinstance(cells, list):
            for text in row_errors or [f"allFloor[{i}].nowRow must be a list of cells"]:
                problems.append(Problem(file, text, map=name))
            return None
        read = []
        for j, raw_cell in enumerate(cells):
            cell_errors = []
            read.append(ld.read_record(raw_cell, ld.CELL, "", cell_errors))
            for text in cell_errors:
                problems.append(Problem(file, text, i, j, name, "cell"))
        rows.append(read)
    if not rows[0]:
        problems.append(Problem(file, "row 0 has no cells", map=name))
        return None
    width = len(rows[0])
    for i, row in enumerate(rows):
        if len(row) < width:
            problems.append(Problem(file, f"the row ends after {len(row)} cells; row 0 has {width}",
                                    i, len(row), name, "cell"))
        elif len(row) > width:
            problems.append(Problem(file, f"extra cell: the row has {len(row)} cells, row 0 has "
                                    f"{width} (the game takes the width from row 0)",
                                    i, width, name, "cell"))
    return Level(name, rows, record)


def check_cells(level, problems):
    for i, row in enumerate(level.rows):
        for j, c in enumerate(row[:level.width]):
            for text in _cell_faults(level, i, j, c):
                problems.append(Problem(level.file, text, i, j, level.name, "cell"))


def _cell_faults(level, i, j, c):
    style, ft, dft = c["floorStyle"], c["floorType"], c["defaultFloorType"]
    if style != 0 and style not in ld.TILE_STYLES:
        yield (f"floorStyle {style} has no cell template (the templates are styles "
               "1, 2, 3, 4 and 10)")
    for key, value in (("floorType", ft), ("defaultFloorType", dft)):
        if value not in ld.START_TYPES:
            yield (f"{key} {value} ({ld.type_name(value)}) is not a type a level can start with; "
                   "logs and rafts only come from felled trees")
    if ft != dft:
        yield (f"floorType {ft} ({ld.type_name(ft)}) and defaultFloorType {dft} "
               f"({ld.type_name(dft)}) differ; a level starts with both the same")
    if style == 0 and (ft != ld.WATER or dft != ld.WATER):
        yield f"{ld.type_name(ft if ft != ld.WATER else dft)} has no tile under it (floorStyle 0 is open water)"
    if style != 0 and ft == ld.WATER:
        yield f"a tile (floorStyle {style}) whose floorType is Water; open water has floorStyle 0"
    if dft in ld.TREE_TYPES and style == ld.CARRIER_STYLE:
        yield (f"{ld.type_name(dft)} stands on the carrier tile (floorStyle 10); trees stand on "
               "ground tiles 1 to 4")
    item, frag = c["articleInfo"], c["fragmentInfo"]
    if ft == ld.ARTICLE:
        if item["quantity"] <= 0:
            yield f"item without a count: articleInfo.quantity is {item['quantity']}"
        if not 0 <= item["id"] < len(ld.ARTICLE_TYPES):
            yield f"articleInfo.id {item['id']} is not an item kind (0 to {len(ld.ARTICLE_TYPES) - 1})"
    if ft == ld.UNUSED_BOX:
        if item["quantity"] <= 0:
            yield f"closed box without a prize: articleInfo.quantity is {item['quantity']}"
        if not 0 <= item["id"] < len(ld.ARTICLE_TYPES):
            yield f"articleInfo.id {item['id']} is not an item kind (0 to {len(ld.ARTICLE_TYPES) - 1})"
    if ft == ld.DREAM_FRAGMENT:
        if frag["id"] <= 0:
            yield f"fragment without an id: fragmentInfo.id is {frag['id']}"
        if not 0 <= frag["type"] < len(ld.STORIES):
            yield f"fragmentInfo.type {frag['type']} is not a story (0 Horse, 1 Help, 2 Bread)"
    if dft == ld.TRANSMIT:
        right = (i, j + 1)
        if not level.inside(*right):
            yield "teleport pad on the map's right edge: the player arrives on the cell to its right"
        elif level.cell(*right)["floorType"] != ld.NORMAL or level.cell(*right)["floorStyle"] == 0:
            yield (f"teleport pad: the player arrives on the cell to its right (column {j + 1}), "
                   f"which is {_describe(level.cell(*right))}, not open ground")
        # Cell nodes are named by style and column only, and a pad's switch button is found by
        # that name (scripts, the solver): a lower pad of the same name would answer instead.
        twin = [r for r in range(i) if level.cell(r, j)["floorStyle"] == style
                and level.cell(r, j)["defaultFloorType"] == ld.TRANSMIT]
        if style != 0 and twin:
            yield (f"teleport pad's cell node is named Floor_{style}_{j} like the pad on row {twin[0]}, "
                   f"whose switch button is found first: pin one pad's tile to another variant")
    if dft in ld.TREE_TYPES:
        falls = _falls_off(level, i, j, 2 if dft == ld.BIG_TREE else 1)
        if falls:
            kind = "big tree" if dft == ld.BIG_TREE else "small tree"
            yield f"{kind} can fall off the map: " + "; ".join(falls)
    if dft == ld.BIG_TREE:
        for lands in _far_half_faults(level, i, j):
            yield lands
    saved = _saved_play(c)
    if saved:
        yield "saved play in a starting level: " + ", ".join(saved)


_DIRECTIONS = (("Top", 1, 0), ("Down", -1, 0), ("Left", 0, -1), ("Right", 0, 1))


def _falls_off(level, i, j, length):
    """The pushes that would drop the tree outside the grid: the rules do not look past it."""
    falls = []
    for name, di, dj in _DIRECTIONS:
        for k in range(1, length + 1):
            r, c = i + di * k, j + dj * k
            if not level.inside(r, c):
                where = f"row {r}" if di else f"column {c}"
                falls.append(f"pushed {name} it would land on {where}")
                break
    return falls


# A big tree falls when the cell next to it is open; the rules never look at the second cell,
# so the far half would lie over whatever stands there (a rock, a tree, a box) or cover an item
# without taking it.
_OPEN_FOR_A_FALL = (ld.WATER, ld.NORMAL, ld.DREAM_FRAGMENT, ld.ARTICLE)


def _far_half_faults(level, i, j):
    for name, di, dj in _DIRECTIONS:
        near, far = (i + di, j + dj), (i + 2 * di, j + 2 * dj)
        if not level.inside(*far):
            continue
        if level.cell(*near)["floorType"] in _OPEN_FOR_A_FALL and \
                level.cell(*far)["floorType"] not in (ld.WATER, ld.NORMAL):
            yield (f"big tree pushed {name} would lay its far half on {_describe(level.cell(*far))} "
                   f"(row {far[0]}, column {far[1]})")


def _saved_play(c):
    found = []
    if c["isOtherTrunk"]:
        found.append("isOtherTrunk is true")
    if c["trunkInfoLevel"]:
        found.append(f"trunkInfoLevel is {json.dumps(c['trunkInfoLevel'])}")
    for key in ("centralAxisParent", "trunk1Parent", "trunk2Parent", "trunk1EffectParent",
                "trunk2EffectParent"):
        if c[key]["isUpdate"]:
            found.append(f"{key}.isUpdate is true")
    if not c["nowMapStatus"]:
        found.append("nowMapStatus is false")
    return found


def check_map(level, problems):
    file, name = level.file, level.name
    if level.map_type not in (0, 1):
        problems.append(Problem(file, f"mapType {level.map_type} is neither 0 (Default) nor 1 (Totem)",
                                map=name, anchor="style"))
    p = level.position
    if not all(_whole(p[k]) for k in "xyz"):
        problems.append(Problem(file, "defaultPosition must be whole world units, so that the tiles "
                                f"of neighbouring maps line up: it is ({p['x']}, {p['y']}, {p['z']})",
                                map=name, anchor="position"))
    elif p["y"] != 0:
        problems.append(Problem(file, f"defaultPosition.y is {p['y']}: maps lie at height 0, where the "
                                "player's rays meet their tiles", map=name, anchor="position"))
    mid = (level.height // 2, level.width // 2)
    cx, cz = p["x"] + mid[1], p["z"] + mid[0]
    if not (ld.CAMERA_X[0] <= cx <= ld.CAMERA_X[1] and ld.CAMERA_Z[0] <= cz <= ld.CAMERA_Z[1]):
        problems.append(Problem(file, f"the map's centre (its middle cell) lies at world x {_num(cx)}, "
                                f"z {_num(cz)}, outside the camera's reach (x {ld.CAMERA_X[0]} to "
                                f"{ld.CAMERA_X[1]}, z {ld.CAMERA_Z[0]} to {ld.CAMERA_Z[1]})",
                                mid[0], mid[1], name, "position"))
    if level.inside(*mid) and level.cell(*mid)["floorStyle"] == 0:
        problems.append(Problem(file, "the map's middle cell has no tile, so the camera and the fog "
                                "find no centre", mid[0], mid[1], name, "cell"))
    check_standing(level, level.start, file, "the map's default player cell", "start", problems)
    check_cells(level, problems)


def _num(value):
    return int(value) if float(value).is_integer() else value


def check_standing(level, cell, file, what, anchor, problems):
    row, col = cell
    if not level.inside(row, col):
        problems.append(Problem(file, f"{what} is outside {level.name}'s grid ({level.height} rows, "
                                f"{level.width} columns)", row, col, level.name, anchor))
        return
    c = level.cell(row, col)
    if c["floorStyle"] == 0 or c["floorType"] == ld.WATER:
        problems.append(Problem(file, f"{what} is on water", row, col, level.name, anchor))
    elif c["floorType"] not in ld.STANDING_TYPES:
        problems.append(Problem(file, f"{what} is on {_describe(c)}, not on open ground or a stump",
                                row, col, level.name, anchor))


def check_overlaps(levels, problems):
    """Neighbouring grids overlap in water; two tiles in one world cell would fight."""
    owner = {}
    for level in levels:
        origin = level.whole_position()
        if origin is None:
            continue
        for i, row in enumerate(level.rows):
            for j, c in enumerate(row[:level.width]):
                if c["floorStyle"] == 0:
                    continue
                spot = (origin[0] + j, origin[1] + i)
                if spot in owner:
                    other, oi, oj = owner[spot]
                    problems.append(Problem(
                        level.file, f"tile of map {level.name} at row {i}, column {j} overlaps a tile "
                        f"of map {other} at row {oi}, column {oj} (world x {spot[0]}, z {spot[1]})",
                        i, j, level.name, "cell", cell_in_text=True))
                else:
                    owner[spot] = (level.name, i, j)


def check_fragments(levels, problems):
    seen = {}
    for level in levels:
        for i, row in enumerate(level.rows):
            for j, c in enumerate(row[:level.width]):
                if c["floorType"] != ld.DREAM_FRAGMENT or c["fragmentInfo"]["id"] <= 0:
                    continue
                key = (c["fragmentInfo"]["type"], c["fragmentInfo"]["id"])
                story = ld.STORIES[key[0]] if 0 <= key[0] < len(ld.STORIES) else str(key[0])
                if key in seen:
                    other, oi, oj = seen[key]
                    problems.append(Problem(level.file, f"fragment {story} {key[1]} is also on map "
                                            f"{other} at row {oi}, column {oj}; a story's fragment ids "
                                            "are unique", i, j, level.name, "cell"))
                else:
                    seen[key] = (level.name, i, j)


def check_world(order, player, raws):
    """Checks a world: `order` the map names in build order, `player` the new-game start
    ({"nowLevel", "nowX", "nowY"}, or None to leave it out), `raws` the JSON record of each map by name (a missing
    name has no file). Returns the problems, in a stable order."""
    problems = []
    seen = set()
    levels = []
    for name in order:
        if not isinstance(name, str) or not PLAIN_NAME.match(name):
            problems.append(Problem(LIST_FILE, f"map name {json.dumps(name)} is not a plain name "
                                    "(letters, digits, '_' and '-')", map=name, anchor="list"))
            continue
        if name in seen:
            problems.append(Problem(LIST_FILE, f"map {name} is listed twice", map=name, anchor="list"))
            continue
        seen.add(name)
        if name not in raws:
            problems.append(Problem(LIST_FILE, f"map {name} has no file {name}.json", map=name,
                                    anchor="list"))
            continue
        level = read_level(name, raws[name], problems)
        if level is not None:
            check_map(level, problems)
            levels.append(level)
    check_overlaps(levels, problems)
    check_fragments(levels, problems)
    if player is not None:
        check_player(order, player, {lv.name: lv for lv in levels}, problems)
    return problems


def check_player(order, player, by_name, problems):
    errors = []
    start = ld.read_record(player, [("nowLevel", "str", ""), ("nowX", "int", 0), ("nowY", "int", 0)],
                           "player", errors)
    for text in errors:
        problems.append(Problem(LIST_FILE, text, anchor="player"))
    name = start["nowLevel"]
    if name not in order:
        problems.append(Problem(LIST_FILE, f"the new game starts on map {json.dumps(name)}, which is "
                                "not in the list", anchor="player"))
        return
    level = by_name.get(name)
    if level is None:
        return  # its own problem is already listed
    check_standing(level, (start["nowX"], start["nowY"]), LIST_FILE,
                   f"the new-game start on map {name}", "player", problems)
    if not level.unlocked:
        problems.append(Problem(LIST_FILE, f"the new game starts on map {name}, which is locked "
                                "(levelIsUnlock false): its fog would never clear", anchor="player"))


def load_folder(folder):
    """Reads a level folder. Returns (order, player, raws, problems)."""
    problems = []
    path = os.path.join(folder, LIST_FILE)
    try:
        with open(path, encoding="utf-8") as f:
            listing = json.load(f)
    except FileNotFoundError:
        return [], {}, {}, [Problem(LIST_FILE, "no such file: the folder has no map list")]
    except (ValueError, UnicodeDecodeError) as e:
        return [], {}, {}, [Problem(LIST_FILE, f"does not read as JSON: {e}")]
    if not isinstance(listing, dict) or not isinstance(listing.get("levels"), list):
        return [], {}, {}, [Problem(LIST_FILE, 'must be an object with a "levels" list and a "player"')]
    for key in listing:
        if key not in ("levels", "player"):
            problems.append(Problem(LIST_FILE, f"unknown key '{key}'"))
    order = listing["levels"]
    player = listing.get("player")
    if player is None:
        problems.append(Problem(LIST_FILE, 'no "player": where does a new game start?', anchor="player"))
    raws = {}
    for name in order:
        if not isinstance(name, str) or not PLAIN_NAME.match(name):
            continue  # not a file name; check_world says so
        map_path = os.path.join(folder, name + ".json")
        if not os.path.isfile(map_path):
            continue
        try:
            with open(map_path, encoding="utf-8") as f:
                raws[name] = json.load(f)
        except (ValueError, UnicodeDecodeError) as e:
            problems.append(Problem(name + ".json", f"does not read as JSON: {e}", map=name))
            raws[name] = None
    return order, player, raws, problems


def check_folder(folder):
    order, player, raws, problems = load_folder(folder)
    if not order and problems:
        return order, problems
    unreadable = {name for name, raw in raws.items() if raw is None}
    readable = {name: raw for name, raw in raws.items() if raw is not None}
    world = check_world(order, player, readable)
    # A map whose file does not parse has its own problem already; don't call it missing too.
    world = [p for p in world if not (p.anchor == "list" and p.map in unreadable)]
    return order, problems + world


STORY_NAMES = ("Horse", "Help", "Bread")
STORY_LENGTH = 9
MIN_PADS = 4


def check_whole_game(order, raws):
    """What a whole game needs beyond a sound world: every story's fragments 1 to 9 and teleport
    pads on at least four islands."""
    problems = []
    found = {t: set() for t in range(len(STORY_NAMES))}
    pads = set()
    for name in order:
        raw = raws.get(name) or {}
        for row in raw.get("allFloor", []):
            for c in row.get("nowRow", []):
                if c.get("defaultFloorType") == ld.DREAM_FRAGMENT:
                    info = c.get("fragmentInfo", {})
                    found.setdefault(info.get("type"), set()).add(info.get("id"))
                if c.get("defaultFloorType") == ld.TRANSMIT:
                    pads.add(name)
    for t, story in enumerate(STORY_NAMES):
        missing = sorted(set(range(1, STORY_LENGTH + 1)) - found[t])
        if missing:
            problems.append(Problem(LIST_FILE, f"story {story} has no fragment {', '.join(map(str, missing))}"))
    if len(pads) < MIN_PADS:
        problems.append(Problem(LIST_FILE, f"teleport pads on {len(pads)} islands; a whole game has them on "
                                f"at least {MIN_PADS}"))
    return problems


def main(argv):
    args = argv[1:]
    whole = "--whole-game" in args
    args = [a for a in args if a != "--whole-game"]
    if len(args) > 1 or (args and args[0] in ("-h", "--help")):
        print(__doc__.strip())
        return 0 if args and args[0] in ("-h", "--help") else 2
    folder = args[0] if args else os.path.join("assets", "levels")
    order, problems = check_folder(folder)
    if whole and not problems:
        problems = check_whole_game(order, load_folder(folder)[2])
    if problems:
        for p in problems:
            print(p.format(folder), file=sys.stderr)
        print(f"{len(problems)} problem{'s' if len(problems) != 1 else ''} in {folder}", file=sys.stderr)
        return 1
    print(f"levels ok: {len(order)} maps")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
