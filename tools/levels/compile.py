#!/usr/bin/env python3
"""Compiles the map sources (tools/levels/README.md tells their form) into the JSON the game reads.

    python3 tools/levels/compile.py                 every map of assets/levels/src/world.txt
                                                    into assets/levels/ (and levels.json)
    python3 tools/levels/compile.py --check         the same, but only compare: exit 1 when a
                                                    committed file differs from its source
    python3 tools/levels/compile.py [--out DIR] FILE...
                                                    the given map sources; a world.txt among
                                                    them brings in every map it lists

Every problem is reported as FILE:LINE: row R, column C: what is wrong. Nothing is written
while there is any problem; the compiled world is checked as check.py would check it.
"""

import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check  # noqa: E402
import leveldata as ld  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_SRC = os.path.join(REPO, "assets", "levels", "src")
DEFAULT_OUT = os.path.join(REPO, "assets", "levels")
WORLD_FILE = "world.txt"

# One character per cell: (floorType, what it is, extra fields of the cell).
LEGEND = {
    "~": (ld.WATER, "water", {}),
    ".": (ld.NORMAL, "ground", {}),
    "1": (ld.NORMAL, "ground", {}),
    "2": (ld.NORMAL, "ground", {}),
    "3": (ld.NORMAL, "ground", {}),
    "4": (ld.NORMAL, "ground", {}),
    "#": (ld.OBSTACLE, "rock", {}),
    "r": (ld.OBSTACLE, "hidden rock", {"isShowChild": False}),
    "t": (ld.SMALL_TREE, "small tree", {}),
    "T": (ld.BIG_TREE, "big tree", {}),
    "s": (ld.STUMP, "stump", {}),
    "k": (ld.ARTICLE, "key", {"articleInfo": {"id": ld.KEY, "quantity": 1}}),
    "c": (ld.ARTICLE, "coin", {"articleInfo": {"id": ld.COIN, "quantity": 1}}),
    "f": (ld.DREAM_FRAGMENT, "fragment", {}),
    "b": (ld.UNUSED_BOX, "closed box", {}),
    "B": (ld.USED_BOX, "opened box", {}),
    "p": (ld.TRANSMIT, "teleport pad", {}),
}


def ground_variant(row, col):
    """The ground tile of a cell whose variant is not pinned: a fixed hash of its place, so the
    ground looks varied and a recompile never reshuffles it. Mostly 1, rarely 4."""
    h = (row * 92821 + col * 68917 + row * col * 31) % 20
    return 1 if h < 11 else 2 if h < 16 else 3 if h < 19 else 4


class Errors:
    def __init__(self):
        self.lines = []

    def add(self, path, line, text, row=None, col=None):
        where = f"row {row}, column {col}: " if row is not None else ""
        self.lines.append(f"{path}:{line}: {where}{text}")


def _words(line):
    """A header or annotation line without its comment, split into words."""
    return line.split("#", 1)[0].split()


def _int(word):
    return int(word) if re.fullmatch(r"-?\d+", word) else None


def _number(word):
    if re.fullmatch(r"-?\d+", word):
        return int(word)
    if re.fullmatch(r"-?\d+\.\d+", word):
        return float(word)
    return None


def _choose(word, names):
    for n, name in enumerate(names):
        if word.lower() == name.lower():
            return n
    return None


class MapSource:
    """One parsed map source, with the line of every part so that problems can point at it."""

    def __init__(self, path):
        self.path = path
        self.lines = {}  # header keyword -> line number
        self.name = None
        self.map_type = None
        self.position = None
        self.start = None
        self.unlocked = False
        self.grid = []  # cell strings, top row first
        self.grid_lines = []  # the line of each of them
        self.notes = []  # (line, row, col, clause words)
        self.rows = None  # compiled cells, row 0 first

    def row_line(self, row):
        k = len(self.grid) - 1 - row
        return self.grid_lines[k] if 0 <= k < len(self.grid_lines) else self.lines.get("grid", 1)


def parse_map(path, text, errors):
    src = MapSource(path)
    in_grid = False
    labels = []
    for n, line in enumerate(text.splitlines(), 1):
        stripped = line.strip()
        if in_grid:
            if not stripped or stripped.startswith("#"):
                continue
            if stripped == "end":
                in_grid = False
                src.lines["end"] = n
                continue
            m = re.fullmatch(r"(\d+)\s+(\S+)\s*(#.*)?", stripped)
            if not m:
                errors.add(path, n, "a grid line is a row number and the row's cells, e.g. "
                           "'11 ~~..t..~~'; the grid ends with 'end'")
                continue
            label = int(m.group(1))
            if labels and label != labels[-1] - 1:
                errors.add(path, n, f"row {label} follows row {labels[-1]}: rows are written top row "
                           f"first, counting down to row 0 (expected {labels[-1] - 1})")
            labels.append(label)
            src.grid.append(m.group(2))
            src.grid_lines.append(n)
            continue
        words = _words(line)
        if not words:
            continue
        key, args = words[0], words[1:]
        if key == "at":
            _parse_note(src, n, args, errors)
            continue
        if key in src.lines and key in ("map", "style", "position", "start", "unlocked", "grid"):
            errors.add(path, n, f"'{key}' is given twice (first on line {src.lines[key]})")
            continue
        src.lines[key] = n
        if key == "map":
            if len(args) != 1:
                errors.add(path, n, "write 'map NAME'")
            else:
                src.name = args[0]
        elif key == "style":
            choice = _choose(args[0], ld.MAP_TYPES) if len(args) == 1 else None
            if choice is None:
                errors.add(path, n, "write 'style Default' or 'style Totem'")
            else:
                src.map_type = choice
        elif key == "position":
            nums = [_int(a) for a in args]
            if len(nums) != 3 or None in nums:
                errors.add(path, n, "write 'position X Y Z' in whole world units, e.g. 'position 0 0 12'")
            else:
                src.position = nums
        elif key == "start":
            nums = [_int(a) for a in args]
            if len(nums) != 2 or None in nums:
                errors.add(path, n, "write 'start ROW COLUMN': the cell the player is put on when "
                           "the map is reset")
            else:
                src.start = nums
        elif key == "unlocked":
            if args not in (["yes"], ["no"]):
                errors.add(path, n, "write 'unlocked yes' or 'unlocked no'")
            else:
                src.unlocked = args == ["yes"]
        elif key == "grid":
            if args:
                errors.add(path, n, "'grid' stands alone on its line; the rows follow it")
            in_grid = True
        elif key == "end":
            errors.add(path, n, "'end' without a 'grid' before it")
        else:
            errors.add(path, n, f"unknown line '{key}': expected map, style, position, start, "
                       "unlocked, grid or at")
    if in_grid:
        errors.add(path, src.lines["grid"], "the grid has no 'end' line")
    for key in ("map", "style", "position", "start", "grid"):
        if key not in src.lines:
            errors.add(path, 1, f"no '{key}' line")
    if labels and labels[-1] != 0:
        errors.add(path, src.grid_lines[-1], f"the last grid line is row {labels[-1]}; the bottom "
                   "row must be row 0")
    if "grid" in src.lines and not src.grid:
        errors.add(path, src.lines["grid"], "the grid has no rows")
    return src


def _parse_note(src, n, args, errors):
    if len(args) < 3 or _int(args[0]) is None or _int(args[1]) is None:
        errors.add(src.path, n, "write 'at ROW COLUMN what', e.g. 'at 4 7 item Coin 3'")
        return
    row, col = int(args[0]), int(args[1])
    for clause in " ".join(args[2:]).split(","):
        words = clause.split()
        if not words:
            errors.add(src.path, n, "empty annotation between commas", row, col)
            continue
        src.notes.append((n, row, col, words))


def build_cells(src, errors):
    """Turns the grid and its annotations into the cells of the level, row 0 first."""
    path = src.path
    if not src.grid:
        return
    width = len(src.grid[0])
    height = len(src.grid)
    rows = [None] * height
    pinned = {}
    for k, cells in enumerate(src.grid):
        row = height - 1 - k
        line = src.grid_lines[k]
        if len(cells) != width:
            errors.add(path, line, f"the row has {len(cells)} cells, the top row has {width}",
                       row, min(len(cells), width))
        out = []
        for col, ch in enumerate(cells):
            if ch not in LEGEND:
                errors.add(path, line, f"unknown cell '{ch}' (see the legend in tools/levels/README.md)",
                           row, col)
                ch = "~"
            floor_type, _, extra = LEGEND[ch]
            if floor_type == ld.WATER:
                cell = ld.new_cell(0, ld.WATER)
            else:
                variant = int(ch) if ch in "1234" else ground_variant(row, col)
                if ch in "1234":
                    pinned[(row, col)] = line
                cell = ld.new_cell(variant, floor_type)
            for key, value in extra.items():
                cell[key] = dict(value) if isinstance(value, dict) else value
            out.append((ch, cell))
        rows[row] = out
    done = {}
    for line, row, col, words in src.notes:
        if not (0 <= row < height and 0 <= col < len(rows[row])):
            errors.add(path, line, f"the grid has no such cell ({height} rows, {width} columns)", row, col)
            continue
        ch, cell = rows[row][col]
        what = words[0]
        if (row, col, what) in done:
            errors.add(path, line, f"'{what}' is given twice for this cell (first on line "
                       f"{done[(row, col, what)]})", row, col)
            continue
        done[(row, col, what)] = line
        _apply_note(path, line, row, col, ch, cell, words, pinned, errors)
    for row in range(height):
        for col, (ch, cell) in enumerate(rows[row]):
            if ch == "f" and (row, col, "fragment") not in done:
                errors.add(path, src.row_line(row), "a fragment needs its story and id: "
                           f"'at {row} {col} fragment Horse 1'", row, col)
            if ch == "b" and (row, col, "prize") not in done:
                errors.add(path, src.row_line(row), "a closed box needs its prize: "
                           f"'at {row} {col} prize Bed 1'", row, col)
    src.rows = [[cell for _, cell in row] for row in rows]


def _count(words, n, what, path, line, row, col, errors):
    if len(words) <= n:
        return 1
    value = _int(words[n])
    if value is None or value <= 0 or len(words) > n + 1:
        errors.add(path, line, f"write '{what} KIND COUNT' with a count of 1 or more", row, col)
        return None
    return value


def _kind(word, path, line, row, col, errors):
    kind = _choose(word, ld.ARTICLE_TYPES)
    if kind is None:
        errors.add(path, line, f"unknown item kind '{word}' (kinds: {', '.join(ld.ARTICLE_TYPES)})",
                   row, col)
    return kind


def _apply_note(path, line, row, col, ch, cell, words, pinned, errors):
    what, args = words[0], words[1:]
    name = LEGEND[ch][1]
    if what == "item":
        if ch not in "ck":
            errors.add(path, line, f"'item' belongs on a 'c' or 'k' cell; this cell is '{ch}' ({name})",
                       row, col)
            return
        if not args:
            errors.add(path, line, "write 'item KIND COUNT', e.g. 'item Coin 3'", row, col)
            return
        kind = _kind(args[0], path, line, row, col, errors)
        count = _count(words, 2, "item", path, line, row, col, errors)
        if kind is None or count is None:
            return
        if ch == "c" and kind == ld.KEY:
            errors.add(path, line, "a key lies on a 'k' cell ('c' shows the coin model)", row, col)
            return
        if ch == "k" and kind != ld.KEY:
            errors.add(path, line, f"'k' holds keys; put {ld.ARTICLE_TYPES[kind]} on a 'c' cell", row, col)
            return
        cell["articleInfo"] = {"id": kind, "quantity": count}
    elif what == "prize":
        if ch != "b":
            extra = " (an opened box is empty)" if ch == "B" else ""
            errors.add(path, line, f"'prize' belongs on a closed box 'b'; this cell is '{ch}' "
                       f"({name}){extra}", row, col)
            return
        if not args:
            errors.add(path, line, "write 'prize KIND COUNT', e.g. 'prize Bed 1'", row, col)
            return
        kind = _kind(args[0], path, line, row, col, errors)
        count = _count(words, 2, "prize", path, line, row, col, errors)
        if kind is not None and count is not None:
            cell["articleInfo"] = {"id": kind, "quantity": count}
    elif what == "fragment":
        if ch != "f":
            errors.add(path, line, f"'fragment' belongs on an 'f' cell; this cell is '{ch}' ({name})",
                       row, col)
            return
        story = _choose(args[0], ld.STORIES) if len(args) == 2 else None
        ident = _int(args[1]) if len(args) == 2 else None
        if story is None or ident is None or ident <= 0:
            errors.add(path, line, "write 'fragment STORY ID' with STORY Horse, Help or Bread and an "
                       "id of 1 or more", row, col)
            return
        cell["fragmentInfo"] = {"id": ident, "content": "", "type": story}
    elif what == "tile":
        variant = _int(args[0]) if len(args) == 1 else None
        if ch == "~":
            errors.add(path, line, "open water has no tile", row, col)
        elif variant not in ld.GROUND_STYLES:
            errors.add(path, line, "write 'tile N' with a ground variant N from 1 to 4", row, col)
        elif (row, col) in pinned:
            errors.add(path, line, f"the grid already pins this cell's tile to '{ch}'", row, col)
        else:
            cell["floorStyle"] = variant
    elif what == "rotate":
        angles = [_number(a) for a in args]
        if ch == "~":
            errors.add(path, line, "open water has no tile to rotate", row, col)
        elif len(angles) != 3 or None in angles:
            errors.add(path, line, "write 'rotate X Y Z' in degrees, e.g. 'rotate 0 90 0'", row, col)
        else:
            cell["floorRotate"] = {"x": angles[0], "y": angles[1], "z": angles[2]}
    else:
        errors.add(path, line, f"unknown annotation '{what}': expected item, prize, fragment, tile "
                   "or rotate", row, col)


def level_record(src):
    return {
        "allFloor": [{"nowRow": row} for row in src.rows],
        "defaultPosition": {"x": src.position[0], "y": src.position[1], "z": src.position[2]},
        "mapType": src.map_type,
        "defaultNowX": src.start[0],
        "defaultNowY": src.start[1],
        "levelIsUnlock": src.unlocked,
    }


class WorldSource:
    def __init__(self, path):
        self.path = path
        self.order = []
        self.name_lines = {}
        self.start = None
        self.start_line = 1


def parse_world(path, text, errors):
    world = WorldSource(path)
    for n, line in enumerate(text.splitlines(), 1):
        words = _words(line)
        if not words:
            continue
        key, args = words[0], words[1:]
        if key == "maps":
            if not args:
                errors.add(path, n, "write 'maps NAME NAME ...' in the order the game builds them")
            for name in args:
                if name in world.name_lines:
                    errors.add(path, n, f"map {name} is listed twice (first on line "
                               f"{world.name_lines[name]})")
                    continue
                world.order.append(name)
                world.name_lines[name] = n
        elif key == "start":
            if world.start is not None:
                errors.add(path, n, f"'start' is given twice (first on line {world.start_line})")
                continue
            nums = [_int(a) for a in args[1:]]
            if len(args) != 3 or None in nums:
                errors.add(path, n, "write 'start MAP ROW COLUMN': where a new game begins")
                continue
            world.start = {"nowLevel": args[0], "nowX": nums[0], "nowY": nums[1]}
            world.start_line = n
        else:
            errors.add(path, n, f"unknown line '{key}': expected maps or start")
    if not world.order:
        errors.add(path, 1, "no 'maps' line")
    if world.start is None:
        errors.add(path, 1, "no 'start' line")
    return world


def _read(path, errors):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        errors.add(path, 0, f"cannot read: {e.strerror}")
        return None


def _shown(path):
    rel = os.path.relpath(path)
    return path if rel.startswith("..") else rel


def compile_sources(map_paths, world_path, errors):
    """Parses and builds the maps (and the world); returns {file name: text} to write."""
    world = None
    if world_path is not None:
        text = _read(world_path, errors)
        if text is not None:
            world = parse_world(_shown(world_path), text, errors)
            folder = os.path.dirname(world_path)
            listed = {os.path.normpath(os.path.join(folder, n + ".txt")) for n in world.order}
            for path in map_paths:
                if os.path.normpath(path) not in listed:
                    errors.add(_shown(path), 1, f"this map is not listed in {_shown(world_path)}")
            map_paths = []
            for name in world.order:
                path = os.path.join(folder, name + ".txt")
                if not check.PLAIN_NAME.match(name):
                    errors.add(world.path, world.name_lines[name], f"map name '{name}' is not a plain "
                               "name (letters, digits, '_' and '-')")
                elif not os.path.isfile(path):
                    errors.add(world.path, world.name_lines[name], f"map {name} has no source "
                               f"{_shown(path)}")
                else:
                    map_paths.append(path)
    sources = {}
    for path in map_paths:
        text = _read(path, errors)
        if text is None:
            continue
        src = parse_map(_shown(path), text, errors)
        stem = os.path.splitext(os.path.basename(path))[0]
        if src.name is not None and src.name != stem:
            errors.add(src.path, src.lines["map"], f"the map is named {src.name} but its file is "
                       f"{os.path.basename(path)}; name the file {src.name}.txt")
            continue
        if src.name is not None and not check.PLAIN_NAME.match(src.name):
            errors.add(src.path, src.lines["map"], f"map name '{src.name}' is not a plain name "
                       "(letters, digits, '_' and '-')")
            continue
        build_cells(src, errors)
        if src.name is not None and src.name not in sources:
            sources[src.name] = src
    if errors.lines:
        return None
    order = world.order if world else list(sources)
    raws = {name: level_record(sources[name]) for name in order}
    player = world.start if world else None
    for p in check.check_world(order, player, raws):
        _report(p, sources, world, errors)
    if errors.lines:
        return None
    out = {name + ".json": ld.dump_level(raws[name]) for name in order}
    if world:
        out[check.LIST_FILE] = ld.dump_list(order, world.start)
    return out


def _report(p, sources, world, errors):
    """Points a problem of the compiled world back at the source line it comes from."""
    src = sources.get(p.map)
    row = None if p.cell_in_text else p.row
    if p.anchor in ("player", "list") or src is None:
        if world is None:
            errors.add("(world)", 0, p.text)
        elif p.anchor == "list" and p.map in world.name_lines:
            errors.add(world.path, world.name_lines[p.map], p.text)
        else:
            errors.add(world.path, world.start_line, p.text, p.row, p.col)
        return
    keyword = {"start": "start", "position": "position", "style": "style", "unlock": "unlocked",
               "file": "map"}.get(p.anchor)
    if keyword is not None:
        line = src.lines.get(keyword, src.lines.get("map", 1))
    else:
        line = src.row_line(p.row)
    errors.add(src.path, line, p.text, row, p.col if row is not None else None)


def main(argv):
    args = argv[1:]
    out_dir, only_compare, files = None, False, []
    while args:
        a = args.pop(0)
        if a in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if a == "--out" and args:
            out_dir = args.pop(0)
        elif a == "--check":
            only_compare = True
        elif a.startswith("-"):
            print(f"compile.py: unknown option {a}\n\n{__doc__.strip()}", file=sys.stderr)
            return 2
        else:
            files.append(a)
    errors = Errors()
    if files:
        world_paths = [f for f in files if os.path.basename(f) == WORLD_FILE]
        map_paths = [f for f in files if os.path.basename(f) != WORLD_FILE]
        if len(world_paths) > 1:
            print("compile.py: give at most one world file", file=sys.stderr)
            return 2
        world_path = world_paths[0] if world_paths else None
        out_dir = out_dir or DEFAULT_OUT
    else:
        world_path = os.path.join(DEFAULT_SRC, WORLD_FILE)
        map_paths = []
        out_dir = out_dir or DEFAULT_OUT
        listed = set()
        text = _read(world_path, Errors())
        if text is not None:
            listed = {n + ".txt" for n in parse_world(world_path, text, Errors()).order}
        for name in sorted(os.listdir(DEFAULT_SRC)) if os.path.isdir(DEFAULT_SRC) else []:
            if name.endswith(".txt") and name != WORLD_FILE and name not in listed:
                errors.add(_shown(os.path.join(DEFAULT_SRC, name)), 1,
                           f"this map is not listed in {_shown(world_path)}")
    out = compile_sources(map_paths, world_path, errors)
    if out is None:
        for line in errors.lines:
            print(line, file=sys.stderr)
        n = len(errors.lines)
        print(f"{n} problem{'s' if n != 1 else ''}; nothing written", file=sys.stderr)
        return 1
    if only_compare:
        stale = []
        for name, text in out.items():
            path = os.path.join(out_dir, name)
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
        for path in stale:
            print(f"{_shown(path)} differs from its source; run tools/levels/compile.py", file=sys.stderr)
        if stale:
            return 1
        print(f"levels up to date: {len(out)} files")
        return 0
    os.makedirs(out_dir, exist_ok=True)
    written = 0
    for name, text in out.items():
        path = os.path.join(out_dir, name)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        written += 1
    maps = sum(1 for name in out if name != check.LIST_FILE)
    print(f"compiled {maps} maps into {_shown(out_dir)} ({written} files changed)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
