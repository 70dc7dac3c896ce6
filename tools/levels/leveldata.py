"""What the game reads from a level folder: the numbers, the defaults and the JSON layout.

Shared by compile.py and check.py. Standard library only.
"""

import json

# FloorType, by value. The numbers are stored in the files and never change.
FLOOR_TYPES = [
    "Water", "Normal", "Obstacle", "SmallTree", "HorizontalSmallTrunk", "VerticalSmallTrunk",
    "StandTrunk", "BigTree", "HorizontalBigTrunk", "VerticalBigTrunk", "Stump", "Raft",
    "HorizontalWaterTrunk", "VerticalWaterTrunk", "HorizontalStumpTrunk", "VerticalStumpTrunk",
    "StandStumpTrunk", "DreamFragment", "Article", "UnusedBox", "UsedBox", "Transmit",
]
WATER, NORMAL, OBSTACLE, SMALL_TREE, BIG_TREE, STUMP = 0, 1, 2, 3, 7, 10
DREAM_FRAGMENT, ARTICLE, UNUSED_BOX, USED_BOX, TRANSMIT = 17, 18, 19, 20, 21

# What a level can hold before any play: logs and rafts only come from felled trees.
START_TYPES = (0, 1, 2, 3, 7, 10, 17, 18, 19, 20, 21)
TREE_TYPES = (SMALL_TREE, BIG_TREE)
# Where the player may be put: plain ground, or a stump to stand on.
STANDING_TYPES = (NORMAL, STUMP)

ARTICLE_TYPES = [
    "Coin", "Key", "OakWood", "BirchWood", "WhiteCrystal", "YellowCrystal", "RedCrystal", "Wool",
    "Bed", "Refrigerator", "Carpet", "Potted", "Chair", "Book", "AlarmClock", "PenContainer",
    "Mirror", "Lamp", "DuckToy", "MouseToy", "BearToy",
]
COIN, KEY = 0, 1

STORIES = ["Horse", "Help", "Bread"]
MAP_TYPES = ["Default", "Totem"]

# Cell templates that both map styles have: four ground tiles and the carrier of floating things.
GROUND_STYLES = (1, 2, 3, 4)
CARRIER_STYLE = 10
TILE_STYLES = GROUND_STYLES + (CARRIER_STYLE,)

# The camera rig is clamped to these, and it looks at a map's middle cell.
CAMERA_X = (-89, 32)
CAMERA_Z = (-130, 70)


def type_name(value):
    if isinstance(value, int) and 0 <= value < len(FLOOR_TYPES):
        return FLOOR_TYPES[value]
    return str(value)


def article_name(value):
    if isinstance(value, int) and 0 <= value < len(ARTICLE_TYPES):
        return ARTICLE_TYPES[value]
    return str(value)


# Field layouts, in the order the game declares them. A layout is a list of (key, kind, default);
# kind is "int", "bool", "str", "num", "any", or a nested layout.
VEC3 = [("x", "num", 0), ("y", "num", 0), ("z", "num", 0)]
OBJECT_DATA = [
    ("position", VEC3, None),
    ("rotation", VEC3, None),
    ("scale", VEC3, None),
    ("parent", "str", ""),
    ("nowScenePos", "str", ""),
    ("isShow", "bool", False),
    ("isUpdate", "bool", False),
]
MATERIAL_INFO = [("id", "int", 0), ("quantity", "int", 0)]
FRAGMENT_INFO = [("id", "int", 0), ("content", "str", ""), ("type", "int", 0)]
CELL = [
    ("floorStyle", "int", 0),
    ("floorRotate", VEC3, None),
    ("floorType", "int", 0),
    ("defaultFloorType", "int", 0),
    ("isShowChild", "bool", True),
    ("childObject", "any", {"instanceID": 0}),
    ("articleInfo", MATERIAL_INFO, None),
    ("fragmentInfo", FRAGMENT_INFO, None),
    ("trunkInfoLevel", "str", ""),
    ("trunkInfoX", "int", 0),
    ("trunkInfoY", "int", 0),
    ("isOtherTrunk", "bool", False),
    ("centralAxisParent", OBJECT_DATA, None),
    ("trunk1Parent", OBJECT_DATA, None),
    ("trunk2Parent", OBJECT_DATA, None),
    ("trunk1EffectParent", OBJECT_DATA, None),
    ("trunk2EffectParent", OBJECT_DATA, None),
    ("nowMapStatus", "bool", True),
]
CELL_KEYS = [key for key, _, _ in CELL]
# Written on every cell, so that a file reads without knowing the defaults.
ALWAYS_WRITTEN = ("floorStyle", "floorType", "defaultFloorType")
# Fields that only play writes: a starting level leaves them at their defaults.
SAVED_PLAY_FIELDS = ("trunkInfoLevel", "trunkInfoX", "trunkInfoY", "isOtherTrunk",
                     "centralAxisParent", "trunk1Parent", "trunk2Parent",
                     "trunk1EffectParent", "trunk2EffectParent", "nowMapStatus")
LEVEL = [
    ("allFloor", "any", None),  # checked row by row
    ("defaultPosition", VEC3, None),
    ("mapType", "int", 0),
    ("defaultNowX", "int", 0),
    ("defaultNowY", "int", 0),
    ("levelIsUnlock", "bool", False),
]


def default_of(kind, default):
    if isinstance(kind, list):
        return {key: default_of(k, d) for key, k, d in kind}
    if isinstance(default, dict):
        return dict(default)
    return default


def read_record(value, layout, where, errors):
    """Fills a record from JSON the way the game does: present keys overwrite the defaults.

    Returns the full record; every key that is unknown or of the wrong kind adds an error
    ("where: what") and keeps the default.
    """
    record = default_of(layout, None)
    if not isinstance(value, dict):
        errors.append(f"{where or 'record'} must be an object")
        return record
    known = {key: (kind, default) for key, kind, default in layout}
    for key, item in value.items():
        path = f"{where}.{key}" if where else key
        if key not in known:
            errors.append(f"unknown key '{path}'")
            continue
        kind, default = known[key]
        if isinstance(kind, list):
            record[key] = read_record(item, kind, path, errors)
        elif kind == "any" or _is_kind(item, kind):
            record[key] = item
        else:
            errors.append(f"{path} must be {_KIND_WORDS[kind]}, not {json.dumps(item)}")
    return record


_KIND_WORDS = {"int": "a whole number", "bool": "true or false", "str": "a string",
               "num": "a number"}


def _is_kind(item, kind):
    if kind == "bool":
        return isinstance(item, bool)
    if isinstance(item, bool):
        return False
    if kind == "int":
        return isinstance(item, int)
    if kind == "num":
        return isinstance(item, (int, float))
    if kind == "str":
        return isinstance(item, str)
    return False


def compact(record, layout, always=()):
    """The record with only the keys that differ from the defaults (nested records whole)."""
    out = {}
    for key, kind, default in layout:
        value = record[key]
        if key in always or value != default_of(kind, default):
            out[key] = value
    return out


def new_cell(style, floor_type):
    cell = default_of(CELL, None)
    cell["floorStyle"] = style
    cell["floorType"] = floor_type
    cell["defaultFloorType"] = floor_type
    return cell


def cell_json(cell):
    return compact(cell, CELL, ALWAYS_WRITTEN)


def _dumps(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def dump_level(level):
    """A level file: one grid row per block, one cell per line, so a diff shows the cell.

    `level` holds full cells; only their non-default keys are written.
    """
    lines = ["{", '  "allFloor": [']
    rows = level["allFloor"]
    for i, row in enumerate(rows):
        lines.append('    {"nowRow": [')
        cells = row["nowRow"]
        for j, cell in enumerate(cells):
            comma = "," if j + 1 < len(cells) else ""
            lines.append("      " + _dumps(cell_json(cell)) + comma)
        lines.append("    ]}" + ("," if i + 1 < len(rows) else ""))
    lines.append("  ],")
    tail = [(key, level[key]) for key, _, _ in LEVEL if key != "allFloor"]
    for n, (key, value) in enumerate(tail):
        comma = "," if n + 1 < len(tail) else ""
        lines.append(f"  {json.dumps(key)}: {_dumps(value)}{comma}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def dump_list(names, player):
    """levels.json: the maps in build order and where a new game starts."""
    record = {"levels": list(names),
              "player": {"nowLevel": player["nowLevel"], "nowX": player["nowX"],
                         "nowY": player["nowY"]}}
    return json.dumps(record, ensure_ascii=False, indent=2) + "\n"
