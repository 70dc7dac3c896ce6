"""The level compiler, the level checker and the starter world, as a level author uses them.

Run from the repository root:  python3 -m unittest discover -s tests/tools -v
"""

import copy
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(REPO, "tools", "levels")
sys.path.insert(0, TOOLS)

import compile as level_compile  # noqa: E402
import leveldata as ld  # noqa: E402

COMPILE = os.path.join(TOOLS, "compile.py")
CHECK = os.path.join(TOOLS, "check.py")
ASSETS = os.path.join(REPO, "assets", "levels")


def run(script, *args, env=None, cwd=None):
    full_env = dict(os.environ)
    full_env.update(env or {})
    return subprocess.run([sys.executable, script, *args], capture_output=True, text=True,
                          env=full_env, cwd=cwd or REPO)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text).lstrip("\n"))
    return path


def folder_bytes(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def read_json(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f)


# A small map that uses every character of the legend and every annotation.
SAMPLE = """
    # A sample map.
    map Sample
    style Totem
    position 4 0 -3
    start 1 1
    unlocked yes

    grid
    5 ~~~~~~~
    4 ~t.r#s~
    3 ~.T...~
    2 ~kcfbB~
    1 ~.3p.2~
    0 ~~~~~~~
    end

    at 2 2  item Coin 3
    at 2 3  fragment Help 2
    at 2 4  prize Bed 1
    at 1 4  tile 4, rotate 0 90 0
    at 4 5  rotate 0 0 12.5
"""

SAMPLE_WORLD = """
    maps Sample
    start Sample 1 1
"""


class CompileTest(unittest.TestCase):
    """A small source becomes the cells the game reads."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        src = os.path.join(cls.tmp.name, "src")
        cls.out = os.path.join(cls.tmp.name, "out")
        os.makedirs(src)
        cls.sample = write(src, "Sample.txt", SAMPLE)
        cls.world = write(src, "world.txt", SAMPLE_WORLD)
        cls.result = run(COMPILE, "--out", cls.out, cls.sample, cls.world)
        cls.level = read_json(cls.out, "Sample.json") if cls.result.returncode == 0 else None

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def cell(self, row, col):
        return self.level["allFloor"][row]["nowRow"][col]

    def test_compiles(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertIn("compiled 1 maps", self.result.stdout)

    def test_header_becomes_the_level_record(self):
        self.assertEqual(list(self.level), ["allFloor", "defaultPosition", "mapType", "defaultNowX",
                                            "defaultNowY", "levelIsUnlock"])
        self.assertEqual(self.level["defaultPosition"], {"x": 4, "y": 0, "z": -3})
        self.assertEqual(self.level["mapType"], 1)
        self.assertEqual((self.level["defaultNowX"], self.level["defaultNowY"]), (1, 1))
        self.assertIs(self.level["levelIsUnlock"], True)

    def test_top_grid_line_is_the_last_row(self):
        rows = self.level["allFloor"]
        self.assertEqual(len(rows), 6)
        self.assertTrue(all(len(r["nowRow"]) == 7 for r in rows))
        # The second grid line, row 4, holds the small tree: allFloor[4], not allFloor[1].
        self.assertEqual(self.cell(4, 1)["floorType"], ld.SMALL_TREE)
        self.assertEqual(self.cell(1, 3)["floorType"], ld.TRANSMIT)

    def test_cells(self):
        water = {"floorStyle": 0, "floorType": 0, "defaultFloorType": 0}
        cases = [
            ("water", 0, 0, water),
            ("pinned ground", 1, 2, {"floorStyle": 3, "floorType": 1, "defaultFloorType": 1}),
            ("pinned ground by annotation, turned", 1, 4,
             {"floorStyle": 4, "floorRotate": {"x": 0, "y": 90, "z": 0}, "floorType": 1,
              "defaultFloorType": 1}),
            ("hidden rock", 4, 3, {"floorType": 2, "defaultFloorType": 2, "isShowChild": False}),
            ("rock", 4, 4, {"floorType": 2, "defaultFloorType": 2}),
            ("big tree", 3, 2, {"floorType": 7, "defaultFloorType": 7}),
            ("stump, turned by a fraction", 4, 5,
             {"floorRotate": {"x": 0, "y": 0, "z": 12.5}, "floorType": 10, "defaultFloorType": 10}),
            ("key", 2, 1, {"floorType": 18, "defaultFloorType": 18,
                           "articleInfo": {"id": 1, "quantity": 1}}),
            ("three coins", 2, 2, {"floorType": 18, "defaultFloorType": 18,
                                   "articleInfo": {"id": 0, "quantity": 3}}),
            ("fragment", 2, 3, {"floorType": 17, "defaultFloorType": 17,
                                "fragmentInfo": {"id": 2, "content": "", "type": 1}}),
            ("closed box", 2, 4, {"floorType": 19, "defaultFloorType": 19,
                                  "articleInfo": {"id": 8, "quantity": 1}}),
            ("opened box", 2, 5, {"floorType": 20, "defaultFloorType": 20}),
            ("teleport pad", 1, 3, {"floorType": 21, "defaultFloorType": 21}),
        ]
        for what, row, col, expected in cases:
            with self.subTest(what):
                cell = dict(self.cell(row, col))
                if "floorStyle" not in expected:
                    self.assertIn(cell.pop("floorStyle"), ld.GROUND_STYLES)
                self.assertEqual(cell, expected)

    def test_cell_keys_keep_the_game_order(self):
        for row in self.level["allFloor"]:
            for cell in row["nowRow"]:
                keys = list(cell)
                self.assertEqual(keys[:1], ["floorStyle"])
                self.assertEqual(keys, [k for k in ld.CELL_KEYS if k in cell])

    def test_unpinned_ground_varies_but_not_between_runs(self):
        styles = {self.cell(r, c)["floorStyle"] for r in range(6) for c in range(7)
                  if self.cell(r, c)["floorStyle"]}
        self.assertTrue(styles <= set(ld.GROUND_STYLES))
        variants = {level_compile.ground_variant(r, c) for r in range(12) for c in range(14)}
        self.assertGreater(len(variants), 1, "every unpinned tile would look the same")

    def test_level_list(self):
        self.assertEqual(read_json(self.out, "levels.json"),
                         {"levels": ["Sample"], "player": {"nowLevel": "Sample", "nowX": 1, "nowY": 1}})

    def test_same_input_gives_the_same_bytes(self):
        outs = []
        for seed in ("1", "2"):
            out = os.path.join(self.tmp.name, "again" + seed)
            result = run(COMPILE, "--out", out, self.sample, self.world, env={"PYTHONHASHSEED": seed})
            self.assertEqual(result.returncode, 0, result.stderr)
            outs.append(folder_bytes(out))
        first = folder_bytes(self.out)
        self.assertEqual(outs[0], first)
        self.assertEqual(outs[1], first)

    def test_output_is_what_the_checker_accepts(self):
        result = run(CHECK, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "levels ok: 1 maps")


# A valid two-map source world that each compile error case changes in one place.
GOOD_MAP = """
    map {name}
    style Default
    position {x} 0 0
    start 2 1
    {unlocked}
    grid
    4 ~~~~~
    3 ~...~
    2 ~.t.~
    1 ~...~
    0 ~~~~~
    end
"""


class CompileErrorTest(unittest.TestCase):
    """Each fault in a source is reported at its file, line, row and column; nothing is written."""

    def compile_with(self, sources, world="maps Isle Cove\nstart Isle 2 1\n"):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src = os.path.join(tmp.name, "src")
        out = os.path.join(tmp.name, "out")
        os.makedirs(src)
        texts = {"Isle": GOOD_MAP.format(name="Isle", x=0, unlocked="unlocked yes"),
                 "Cove": GOOD_MAP.format(name="Cove", x=4, unlocked="")}
        texts.update(sources)
        paths = [write(src, name + ".txt", text) for name, text in texts.items()]
        paths.append(write(src, "world.txt", world))
        result = run(COMPILE, "--out", out, *paths, cwd=tmp.name)
        return result, out

    def test_good_world_compiles(self):
        result, out = self.compile_with({})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["Cove.json", "Isle.json", "levels.json"])

    def isle(self, grid=None, header=None, notes=""):
        head = header or "map Isle\nstyle Default\nposition 0 0 0\nstart 2 1\nunlocked yes\n"
        body = grid or "4 ~~~~~\n3 ~...~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n"
        return head + "grid\n" + body + "end\n" + notes

    # (what, Isle source or world text, the message the author sees)
    CASES = [
        ("unknown cell", dict(grid="4 ~~~~~\n3 ~.x.~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:8: row 3, column 2: unknown cell 'x'"),
        ("short row", dict(grid="4 ~~~~~\n3 ~...~\n2 ~.t~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:9: row 2, column 4: the row has 4 cells, the top row has 5"),
        ("rows bottom first", dict(grid="0 ~~~~~\n1 ~...~\n2 ~.t.~\n3 ~...~\n4 ~~~~~\n"),
         "src/Isle.txt:8: row 1 follows row 0: rows are written top row first"),
        ("bottom row missing", dict(grid="4 ~~~~~\n3 ~...~\n2 ~.t.~\n1 ~~~~~\n"),
         "src/Isle.txt:10: the last grid line is row 1; the bottom row must be row 0"),
        ("fragment without story", dict(grid="4 ~~~~~\n3 ~.f.~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:8: row 3, column 2: a fragment needs its story and id"),
        ("box without prize", dict(grid="4 ~~~~~\n3 ~..b~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:8: row 3, column 3: a closed box needs its prize"),
        ("item on a tree", dict(notes="at 2 2 item Coin 2\n"),
         "src/Isle.txt:13: row 2, column 2: 'item' belongs on a 'c' or 'k' cell; this cell is 't'"),
        ("key on a coin cell", dict(grid="4 ~~~~~\n3 ~c..~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n",
                                    notes="at 3 1 item Key\n"),
         "src/Isle.txt:13: row 3, column 1: a key lies on a 'k' cell"),
        ("unknown item kind", dict(grid="4 ~~~~~\n3 ~c..~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n",
                                   notes="at 3 1 item Gold 2\n"),
         "src/Isle.txt:13: row 3, column 1: unknown item kind 'Gold'"),
        ("zero coins", dict(grid="4 ~~~~~\n3 ~c..~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n",
                            notes="at 3 1 item Coin 0\n"),
         "src/Isle.txt:13: row 3, column 1: write 'item KIND COUNT' with a count of 1 or more"),
        ("prize in an opened box", dict(grid="4 ~~~~~\n3 ~B..~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n",
                                        notes="at 3 1 prize Bed 1\n"),
         "src/Isle.txt:13: row 3, column 1: 'prize' belongs on a closed box 'b'; this cell is 'B' "
         "(opened box) (an opened box is empty)"),
        ("note off the grid", dict(notes="at 5 1 rotate 0 90 0\n"),
         "src/Isle.txt:13: row 5, column 1: the grid has no such cell (5 rows, 5 columns)"),
        ("tile on water", dict(notes="at 0 0 tile 2\n"),
         "src/Isle.txt:13: row 0, column 0: open water has no tile"),
        ("unknown story", dict(grid="4 ~~~~~\n3 ~f..~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n",
                               notes="at 3 1 fragment Dragon 1\n"),
         "src/Isle.txt:13: row 3, column 1: write 'fragment STORY ID' with STORY Horse, Help or Bread"),
        ("name differs from file", dict(header="map Islet\nstyle Default\nposition 0 0 0\nstart 2 1\n"),
         "src/Isle.txt:1: the map is named Islet but its file is Isle.txt"),
        ("no position", dict(header="map Isle\nstyle Default\nstart 2 1\nunlocked yes\n"),
         "src/Isle.txt:1: no 'position' line"),
        ("fraction of a unit", dict(header="map Isle\nstyle Default\nposition 0.5 0 0\nstart 2 1\n"),
         "src/Isle.txt:3: write 'position X Y Z' in whole world units"),
        # Faults that only the checks of the built world see, pointed back at the source.
        ("reset cell on water", dict(header="map Isle\nstyle Default\nposition 0 0 0\nstart 0 3\n"
                                     "unlocked yes\n"),
         "src/Isle.txt:4: row 0, column 3: the map's default player cell is on water"),
        ("tree at the edge", dict(grid="4 ~~~~~\n3 ~...~\n2 ~...~\n1 ~...~\n0 t~~~~\n"),
         "src/Isle.txt:11: row 0, column 0: small tree can fall off the map: pushed Down it would "
         "land on row -1; pushed Left it would land on column -1"),
        ("pad facing a rock", dict(grid="4 ~~~~~\n3 ~p#.~\n2 ~.t.~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:8: row 3, column 1: teleport pad: the player arrives on the cell to its right "
         "(column 2), which is a rock, not open ground"),
        ("big tree falling into a rock",
         dict(grid="6 ~~~~~~~\n5 ~.....~\n4 ~.....~\n3 ~.T.#.~\n2 ~.....~\n1 ~.....~\n0 ~~~~~~~\n"),
         "src/Isle.txt:10: row 3, column 2: big tree pushed Right would lay its far half on a rock "
         "(row 3, column 4)"),
        ("two pads of one name", dict(grid="4 ~~~~~\n3 ~p..~\n2 ~.t.~\n1 ~p..~\n0 ~~~~~\n",
                                      notes="at 3 1 tile 2\nat 1 1 tile 2\n"),
         "src/Isle.txt:8: row 3, column 1: teleport pad's cell node is named Floor_2_1 like the pad on "
         "row 1, whose switch button is found first: pin one pad's tile to another variant"),
        ("centre far away", dict(header="map Isle\nstyle Default\nposition 200 0 0\nstart 2 1\n"
                                 "unlocked yes\n"),
         "src/Isle.txt:3: row 2, column 2: the map's centre (its middle cell) lies at world x 202, z 2, "
         "outside the camera's reach"),
        ("centre on water", dict(grid="4 ~~~~~\n3 ~...~\n2 ~.~.~\n1 ~...~\n0 ~~~~~\n"),
         "src/Isle.txt:9: row 2, column 2: the map's middle cell has no tile"),
    ]

    def test_faults(self):
        for what, parts, expected in self.CASES:
            with self.subTest(what):
                result, out = self.compile_with({"Isle": self.isle(**parts)})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stderr)
                self.assertIn("nothing written", result.stderr)
                self.assertFalse(os.path.exists(out), "a failed compile wrote files")

    def test_overlapping_tiles(self):
        cove = GOOD_MAP.format(name="Cove", x=4, unlocked="").replace("2 ~.t.~", "2 ..t.~")
        result, out = self.compile_with({"Isle": self.isle(grid="4 ~~~~~\n3 ~...~\n2 ~.t..\n"
                                                                "1 ~...~\n0 ~~~~~\n"),
                                         "Cove": cove})
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("src/Cove.txt:9: tile of map Cove at row 2, column 0 overlaps a tile of map "
                      "Isle at row 2, column 4 (world x 4, z 2)\n", result.stderr)

    WORLD_CASES = [
        ("map without source", "maps Isle Cove Reef\nstart Isle 2 1\n",
         "src/world.txt:1: map Reef has no source src/Reef.txt"),
        ("start on water", "maps Isle Cove\nstart Isle 0 1\n",
         "src/world.txt:2: row 0, column 1: the new-game start on map Isle is on water"),
        ("start on a locked map", "maps Isle Cove\nstart Cove 2 1\n",
         "src/world.txt:2: the new game starts on map Cove, which is locked"),
        ("start on an unknown map", "maps Isle Cove\nstart Atlantis 2 1\n",
         "src/world.txt:2: the new game starts on map \"Atlantis\", which is not in the list"),
        ("map listed twice", "maps Isle Cove\nmaps Isle\nstart Isle 2 1\n",
         "src/world.txt:2: map Isle is listed twice (first on line 1)"),
    ]

    def test_world_faults(self):
        for what, world, expected in self.WORLD_CASES:
            with self.subTest(what):
                result, out = self.compile_with({}, world=world)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stderr)

    def test_every_fault_is_listed(self):
        result, _ = self.compile_with({"Isle": self.isle(
            grid="4 ~~~~~\n3 ~xf.~\n2 ~.t.~\n1 ~..y~\n0 ~~~~~\n")})
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.splitlines()
        self.assertIn("src/Isle.txt:8: row 3, column 1: unknown cell 'x' (see the legend in "
                      "tools/levels/README.md)", lines)
        self.assertIn("src/Isle.txt:10: row 1, column 3: unknown cell 'y' (see the legend in "
                      "tools/levels/README.md)", lines)
        self.assertTrue(any(line.startswith("src/Isle.txt:8: row 3, column 2: a fragment needs")
                            for line in lines))
        self.assertEqual(lines[-1], "3 problems; nothing written")


def fixture_world():
    """Two 5 x 5 islands side by side, grids overlapping by one water column; valid."""
    def island(x, unlocked):
        rows = []
        for i in range(5):
            row = []
            for j in range(5):
                land = 1 <= i <= 3 and 1 <= j <= 3
                row.append(ld.new_cell(1, ld.NORMAL) if land else ld.new_cell(0, ld.WATER))
            rows.append({"nowRow": row})
        return {"allFloor": rows, "defaultPosition": {"x": x, "y": 0, "z": 0}, "mapType": 0,
                "defaultNowX": 2, "defaultNowY": 2, "levelIsUnlock": unlocked}
    maps = {"Isle": island(0, True), "Cove": island(4, False)}
    maps["Isle"]["allFloor"][3]["nowRow"][1] = ld.new_cell(2, ld.SMALL_TREE)
    maps["Cove"]["mapType"] = 1
    listing = {"levels": ["Isle", "Cove"], "player": {"nowLevel": "Isle", "nowX": 1, "nowY": 2}}
    return listing, maps


def cell(maps, name, row, col):
    return maps[name]["allFloor"][row]["nowRow"][col]


def write_world(folder, listing, maps, compact=False):
    """Writes the fixture as given (every cell with all its keys), or compact as compiled."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "levels.json"), "w") as f:
        json.dump(listing, f, indent=2)
    for name, level in maps.items():
        text = ld.dump_level(level) if compact else json.dumps(level, indent=1)
        with open(os.path.join(folder, name + ".json"), "w") as f:
            f.write(text)


def put(name, row, col, **fields):
    def change(listing, maps):
        cell(maps, name, row, col).update(fields)
    return change


def set_level(name, **fields):
    def change(listing, maps):
        maps[name].update(fields)
    return change


def set_player(**fields):
    def change(listing, maps):
        listing["player"].update(fields)
    return change


def drop_cell(listing, maps):
    maps["Cove"]["allFloor"][3]["nowRow"].pop()


def extra_cell(listing, maps):
    maps["Cove"]["allFloor"][1]["nowRow"].append(ld.new_cell(0, ld.WATER))


def even_sized_centre_on_water(listing, maps):
    # 4 x 4: the middle cell is row 2, column 2, the one just past the centre.
    rows = maps["Cove"]["allFloor"][:4]
    for row in rows:
        row["nowRow"] = row["nowRow"][:4]
    rows[2]["nowRow"][2] = ld.new_cell(0, ld.WATER)
    maps["Cove"]["allFloor"] = rows


def unlisted_file(listing, maps):
    listing["levels"].append("Reef")


def bad_name(listing, maps):
    listing["levels"].append("../Reef")


def overlap(listing, maps):
    maps["Isle"]["allFloor"][2]["nowRow"][4] = ld.new_cell(1, ld.NORMAL)
    maps["Cove"]["allFloor"][2]["nowRow"][0] = ld.new_cell(1, ld.NORMAL)


def duplicate_fragment(listing, maps):
    for name in ("Isle", "Cove"):
        cell(maps, name, 1, 3).update(floorType=17, defaultFloorType=17,
                                      fragmentInfo={"id": 1, "content": "", "type": 2})


def unknown_key(listing, maps):
    cell(maps, "Isle", 1, 1)["floortype"] = 3


class CheckTest(unittest.TestCase):
    """check.py rejects each inconsistent fixture with the file, row and column."""

    # (fault, change to the valid fixture, file, the message after "<folder>/<file>: ")
    CASES = [
        ("row shorter than row 0", drop_cell, "Cove.json",
         "row 3, column 4: the row ends after 4 cells; row 0 has 5"),
        ("row longer than row 0", extra_cell, "Cove.json",
         "row 1, column 5: extra cell: the row has 6 cells, row 0 has 5"),
        ("style without a template", put("Isle", 2, 3, floorStyle=5), "Isle.json",
         "row 2, column 3: floorStyle 5 has no cell template"),
        ("new-game start on water", set_player(nowX=0, nowY=2), "levels.json",
         "row 0, column 2: the new-game start on map Isle is on water"),
        ("new-game start outside the grid", set_player(nowX=7, nowY=2), "levels.json",
         "row 7, column 2: the new-game start on map Isle is outside Isle's grid (5 rows, 5 columns)"),
        ("new-game start in a tree", set_player(nowX=3, nowY=1), "levels.json",
         "row 3, column 1: the new-game start on map Isle is on a small tree, not on open ground or a stump"),
        ("new-game start on a locked map", set_player(nowLevel="Cove"), "levels.json",
         "the new game starts on map Cove, which is locked"),
        ("map's default cell on water", set_level("Cove", defaultNowX=4, defaultNowY=4), "Cove.json",
         "row 4, column 4: the map's default player cell is on water"),
        ("item without a count", put("Isle", 1, 3, floorType=18, defaultFloorType=18), "Isle.json",
         "row 1, column 3: item without a count: articleInfo.quantity is 0"),
        ("item of no kind", put("Isle", 1, 3, floorType=18, defaultFloorType=18,
                                articleInfo={"id": 21, "quantity": 1}), "Isle.json",
         "row 1, column 3: articleInfo.id 21 is not an item kind"),
        ("closed box without a prize", put("Isle", 1, 3, floorType=19, defaultFloorType=19), "Isle.json",
         "row 1, column 3: closed box without a prize: articleInfo.quantity is 0"),
        ("fragment without an id", put("Isle", 1, 3, floorType=17, defaultFloorType=17), "Isle.json",
         "row 1, column 3: fragment without an id: fragmentInfo.id is 0"),
        ("fragment of no story", put("Isle", 1, 3, floorType=17, defaultFloorType=17,
                                     fragmentInfo={"id": 1, "content": "", "type": 3}), "Isle.json",
         "row 1, column 3: fragmentInfo.type 3 is not a story"),
        ("the same fragment twice", duplicate_fragment, "Cove.json",
         "row 1, column 3: fragment Bread 1 is also on map Isle at row 1, column 3"),
        ("centre beyond the camera", set_level("Cove", defaultPosition={"x": 40, "y": 0, "z": 0}),
         "Cove.json", "row 2, column 2: the map's centre (its middle cell) lies at world x 42, z 2, "
         "outside the camera's reach (x -89 to 32, z -130 to 70)"),
        ("centre without a tile", put("Cove", 2, 2, floorStyle=0, floorType=0, defaultFloorType=0),
         "Cove.json", "row 2, column 2: the map's middle cell has no tile"),
        ("even-sized map whose middle cell is water", even_sized_centre_on_water, "Cove.json",
         "row 2, column 2: the map's middle cell has no tile"),
        ("tiles of two maps in one place", overlap, "Cove.json",
         "tile of map Cove at row 2, column 0 overlaps a tile of map Isle at row 2, column 4 "
         "(world x 4, z 2)"),
        ("listed map without a file", unlisted_file, "levels.json", "map Reef has no file Reef.json"),
        ("map name that is no file stem", bad_name, "levels.json",
         "map name \"../Reef\" is not a plain name (letters, digits, '_' and '-')"),
        ("a log at start", put("Isle", 1, 2, floorType=4, defaultFloorType=4), "Isle.json",
         "row 1, column 2: floorType 4 (HorizontalSmallTrunk) is not a type a level can start with"),
        ("a raft in the default type", put("Isle", 1, 2, defaultFloorType=11), "Isle.json",
         "row 1, column 2: defaultFloorType 11 (Raft) is not a type a level can start with"),
        ("types that differ at start", put("Isle", 1, 2, floorType=1, defaultFloorType=10), "Isle.json",
         "row 1, column 2: floorType 1 (Normal) and defaultFloorType 10 (Stump) differ"),
        ("something on open water", put("Isle", 0, 2, floorType=2, defaultFloorType=2), "Isle.json",
         "row 0, column 2: Obstacle has no tile under it (floorStyle 0 is open water)"),
        ("a tile that reads as water", put("Isle", 2, 2, floorType=0, defaultFloorType=0), "Isle.json",
         "row 2, column 2: a tile (floorStyle 1) whose floorType is Water"),
        ("tree on the carrier tile", put("Isle", 3, 1, floorStyle=10), "Isle.json",
         "row 3, column 1: SmallTree stands on the carrier tile (floorStyle 10)"),
        ("big tree too near the edge", put("Isle", 3, 1, floorType=7, defaultFloorType=7), "Isle.json",
         "row 3, column 1: big tree can fall off the map: pushed Top it would land on row 5; pushed "
         "Left it would land on column -1"),
        ("pad facing water", put("Isle", 2, 3, floorType=21, defaultFloorType=21), "Isle.json",
         "row 2, column 3: teleport pad: the player arrives on the cell to its right (column 4), which "
         "is water, not open ground"),
        ("saved play in a level", put("Isle", 2, 1, isOtherTrunk=True, nowMapStatus=False), "Isle.json",
         "row 2, column 1: saved play in a starting level: isOtherTrunk is true, nowMapStatus is false"),
        ("misspelt key", unknown_key, "Isle.json", "row 1, column 1: unknown key 'floortype'"),
        ("wrong kind of value", put("Isle", 1, 1, isShowChild=0), "Isle.json",
         "row 1, column 1: isShowChild must be true or false, not 0"),
        ("map between grid units", set_level("Cove", defaultPosition={"x": 4.5, "y": 0, "z": 0}),
         "Cove.json", "defaultPosition must be whole world units"),
        ("map above the water", set_level("Cove", defaultPosition={"x": 4, "y": 1, "z": 0}),
         "Cove.json", "defaultPosition.y is 1: maps lie at height 0"),
        ("unknown map style", set_level("Cove", mapType=2), "Cove.json",
         "mapType 2 is neither 0 (Default) nor 1 (Totem)"),
    ]

    def check_fixture(self, change=None, compact=False):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        listing, maps = fixture_world()
        if change:
            change(listing, maps)
        write_world(tmp.name, listing, maps, compact=compact)
        return run(CHECK, tmp.name), tmp.name

    def test_valid_fixture_passes(self):
        # With all 18 keys on every cell, as a save file has them, and with only the keys that
        # differ from the defaults, as the compiler writes them.
        for compact in (False, True):
            with self.subTest(compact=compact):
                result, _ = self.check_fixture(compact=compact)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, "levels ok: 2 maps\n", ""))

    def test_faults(self):
        for fault, change, file, message in self.CASES:
            with self.subTest(fault):
                result, folder = self.check_fixture(change)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"{os.path.join(folder, file)}: {message}", result.stderr)
                self.assertEqual(result.stdout, "")

    def test_unreadable_map_file(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        listing, maps = fixture_world()
        write_world(tmp.name, listing, maps)
        with open(os.path.join(tmp.name, "Cove.json"), "w") as f:
            f.write('{"allFloor": [\n')
        result = run(CHECK, tmp.name)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"{os.path.join(tmp.name, 'Cove.json')}: does not read as JSON: ", result.stderr)
        self.assertNotIn("has no file", result.stderr)

    def test_every_problem_is_listed(self):
        def many(listing, maps):
            put("Isle", 2, 3, floorStyle=5)(listing, maps)
            put("Cove", 1, 1, floorType=19, defaultFloorType=19)(listing, maps)
            set_player(nowX=0, nowY=0)(listing, maps)
        result, folder = self.check_fixture(many)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            f"{folder}/Isle.json: row 2, column 3: floorStyle 5 has no cell template (the templates "
            "are styles 1, 2, 3, 4 and 10)",
            f"{folder}/Cove.json: row 1, column 1: closed box without a prize: articleInfo.quantity is 0",
            f"{folder}/levels.json: row 0, column 0: the new-game start on map Isle is on water",
            f"3 problems in {folder}",
        ])


def load_assets():
    listing = read_json(ASSETS, "levels.json")
    maps = {name: read_json(ASSETS, name + ".json") for name in listing["levels"]}
    return listing, maps


def world_tiles(maps):
    """World cell (x, z) -> (map, row, col, cell) for every tile."""
    tiles = {}
    for name, level in maps.items():
        p = level["defaultPosition"]
        for i, row in enumerate(level["allFloor"]):
            for j, c in enumerate(row["nowRow"]):
                if c["floorStyle"]:
                    tiles[(p["x"] + j, p["z"] + i)] = (name, i, j, c)
    return tiles


def grid_cell(level, world):
    """The (row, col) of a world cell in a map's grid, or None when outside it."""
    p = level["defaultPosition"]
    i, j = world[1] - p["z"], world[0] - p["x"]
    rows = level["allFloor"]
    if 0 <= i < len(rows) and 0 <= j < len(rows[0]["nowRow"]):
        return i, j
    return None


STEPS = {"Top": (1, 0), "Down": (-1, 0), "Left": (0, -1), "Right": (0, 1)}


class StarterWorldTest(unittest.TestCase):
    """The committed world is what its sources compile to, passes the checker, and is playable."""

    @classmethod
    def setUpClass(cls):
        cls.listing, cls.maps = load_assets()

    def test_committed_json_is_the_compiled_source(self):
        with tempfile.TemporaryDirectory() as out:
            result = run(COMPILE, "--out", out, *sorted(
                os.path.join(ASSETS, "src", n) for n in os.listdir(os.path.join(ASSETS, "src"))
                if n.endswith(".txt")))
            self.assertEqual(result.returncode, 0, result.stderr)
            compiled = sorted(os.listdir(out))
            committed = sorted(n for n in os.listdir(ASSETS) if n.endswith(".json"))
            self.assertEqual(compiled, committed)
            for name in compiled:
                with self.subTest(name):
                    with open(os.path.join(out, name), "rb") as a, open(os.path.join(ASSETS, name), "rb") as b:
                        self.assertEqual(a.read(), b.read(), f"{name} is stale: run tools/levels/compile.py")

    def test_compile_check_mode_agrees(self):
        result = run(COMPILE, "--check")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), f"levels up to date: {len(self.listing['levels']) + 1} files")

    def test_checker_passes(self):
        result = run(CHECK, "assets/levels")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout.strip(), f"levels ok: {len(self.listing['levels'])} maps")

    def cells(self):
        for name, level in self.maps.items():
            for i, row in enumerate(level["allFloor"]):
                for j, c in enumerate(row["nowRow"]):
                    yield name, i, j, c

    def test_holds_every_start_type(self):
        found = {c["floorType"] for _, _, _, c in self.cells()}
        self.assertEqual(found, set(ld.START_TYPES))
        hidden = [c for _, _, _, c in self.cells() if c["floorType"] == ld.OBSTACLE and
                  c.get("isShowChild") is False]
        self.assertTrue(hidden, "no hidden rock")
        items = {c["articleInfo"]["id"] for _, _, _, c in self.cells() if c["floorType"] == ld.ARTICLE}
        self.assertTrue({ld.KEY, ld.COIN} <= items)
        stories = {c["fragmentInfo"]["type"] for _, _, _, c in self.cells()
                   if c["floorType"] == ld.DREAM_FRAGMENT}
        self.assertEqual(stories, {0, 1, 2})
        pads = {name for name, _, _, c in self.cells() if c["floorType"] == ld.TRANSMIT}
        self.assertGreaterEqual(len(pads), 4, "teleport pads on four islands")
        fragments = sorted((c["fragmentInfo"]["type"], c["fragmentInfo"]["id"]) for _, _, _, c in self.cells()
                           if c["floorType"] == ld.DREAM_FRAGMENT)
        self.assertEqual(fragments, [(t, i) for t in range(3) for i in range(1, 10)], "every story whole")

    def test_maps_and_start(self):
        names = self.listing["levels"]
        self.assertGreaterEqual(len(names), 12)
        self.assertIn(1, [self.maps[n]["mapType"] for n in names], "no Totem map")
        self.assertEqual(self.listing["player"]["nowLevel"], names[0])
        self.assertEqual([self.maps[n]["levelIsUnlock"] for n in names], [True] + [False] * (len(names) - 1))

    def test_every_closed_box_has_a_key_on_its_island(self):
        for name, level in self.maps.items():
            cells = [c for row in level["allFloor"] for c in row["nowRow"]]
            boxes = [c for c in cells if c["floorType"] == ld.UNUSED_BOX]
            keys = sum(c["articleInfo"]["quantity"] for c in cells
                       if c["floorType"] == ld.ARTICLE and c["articleInfo"]["id"] == ld.KEY)
            with self.subTest(name):
                self.assertGreaterEqual(keys, len(boxes))

    # Log bridges: (map, tree row, tree col, push direction, map reached).
    LOG_BRIDGES = [
        ("Landing", 4, 8, "Right", "Rollers"),
        ("Rollers", 4, 9, "Right", "Ferry"),
        ("Ferry", 4, 10, "Right", "Uprights"),
        ("Uprights", 4, 11, "Right", "Inlet"),
        ("Harbour", 4, 2, "Left", "Grove"),
        ("Beacon", 4, 2, "Left", "Twins"),
    ]

    def test_log_bridges_reach_the_next_island(self):
        tiles = world_tiles(self.maps)
        for name, row, col, push, target in self.LOG_BRIDGES:
            with self.subTest(f"{name} {push} to {target}"):
                level = self.maps[name]
                p = level["defaultPosition"]
                di, dj = STEPS[push]
                grid = level["allFloor"]
                self.assertEqual(grid[row]["nowRow"][col]["floorType"], ld.SMALL_TREE)
                self.assertEqual(grid[row - di]["nowRow"][col - dj]["floorType"], ld.NORMAL,
                                 "no ground to push the tree from")
                log = (row + di, col + dj)
                self.assertEqual(grid[log[0]]["nowRow"][log[1]]["floorStyle"], 0, "the tree lands on land")
                ahead = (p["x"] + col + 2 * dj, p["z"] + row + 2 * di)
                inside = grid_cell(level, ahead)
                if inside:
                    self.assertEqual(grid[inside[0]]["nowRow"][inside[1]]["floorStyle"], 0)
                self.assertIn(ahead, tiles, "nothing one step beyond the log")
                owner, _, _, c = tiles[ahead]
                self.assertEqual((owner, c["floorType"]), (target, ld.NORMAL))
                # The log is copied into the new map's grid behind the landing tile.
                log_world = (p["x"] + log[1], p["z"] + log[0])
                self.assertIsNotNone(grid_cell(self.maps[target], log_world))
                self.assertNotIn(log_world, tiles)

    # Crossings whose floating logs the player has to bring to the shore: (map, first water
    # cell's row and column, direction across, cells of water, map reached).
    CARRIED_BRIDGES = [
        ("Grove", 4, 1, "Left", 1, "Stumps"),
        ("Stumps", 4, 1, "Left", 1, "Beacon"),
        ("Temple", 6, 12, "Right", 2, "Summit"),
    ]

    def test_carried_bridges_reach_the_next_island(self):
        tiles = world_tiles(self.maps)
        for name, row, col, way, width, target in self.CARRIED_BRIDGES:
            with self.subTest(f"{name} {way} to {target}"):
                level = self.maps[name]
                p = level["defaultPosition"]
                di, dj = STEPS[way]
                grid = level["allFloor"]
                self.assertNotEqual(grid[row - di]["nowRow"][col - dj]["floorStyle"], 0, "no shore to leave from")
                for k in range(width):
                    cell = (p["x"] + col + k * dj, p["z"] + row + k * di)
                    self.assertEqual(grid[row + k * di]["nowRow"][col + k * dj]["floorStyle"], 0)
                    self.assertNotIn(cell, tiles, "a tile where the log floats")
                    self.assertIsNotNone(grid_cell(self.maps[target], cell), "the log outside the new map's grid")
                ahead = (p["x"] + col + width * dj, p["z"] + row + width * di)
                owner, _, _, c = tiles[ahead]
                self.assertEqual((owner, c["floorType"]), (target, ld.NORMAL))

    # Rafts pushed off a rock on the shore: (map, raft row, raft col, travel direction, map reached).
    RAFT_LAUNCHES = [("Twins", 6, 5, "Top", "Temple")]

    def test_raft_launches_reach_the_next_island(self):
        tiles = world_tiles(self.maps)
        for name, row, col, travel, target in self.RAFT_LAUNCHES:
            with self.subTest(f"{name} {travel} to {target}"):
                level = self.maps[name]
                grid = level["allFloor"]
                di, dj = STEPS[travel]
                self.assertEqual(grid[row]["nowRow"][col]["floorStyle"], 0)
                self.assertEqual(grid[row - di]["nowRow"][col - dj]["floorType"], ld.OBSTACLE, "nothing to push against")
                self.assert_drift_lands(tiles, level, row, col, travel, target)

    def assert_drift_lands(self, tiles, level, row, col, travel, target):
        """Sailing from (row, col) towards travel reaches ground of target inside its grid."""
        di, dj = STEPS[travel]
        p = level["defaultPosition"]
        x, z = p["x"] + col, p["z"] + row
        for _ in range(100):
            x, z = x + dj, z + di
            if (x, z) in tiles:
                break
        owner, _, _, c = tiles[(x, z)]
        self.assertEqual((owner, c["floorType"]), (target, ld.NORMAL))
        self.assertIsNotNone(grid_cell(self.maps[target], (x - dj, z - di)),
                             "the raft stops outside the new map's grid")

    # Rafts: (map, inlet row, inlet col, travel direction, map reached).
    RAFTS = [("Inlet", 7, 7, "Top", "Harbour")]

    def test_raft_reaches_the_next_island(self):
        tiles = world_tiles(self.maps)
        for name, row, col, travel, target in self.RAFTS:
            with self.subTest(f"{name} {travel} to {target}"):
                level = self.maps[name]
                grid = level["allFloor"]
                at = lambda i, j: grid[i]["nowRow"][j]  # noqa: E731
                di, dj = STEPS[travel]
                si, sj = dj, di  # the two sides of the inlet
                self.assertEqual(at(row, col)["floorStyle"], 0)
                for s in (1, -1):
                    self.assertEqual(at(row + s * si, col + s * sj)["floorType"], ld.SMALL_TREE)
                    self.assertEqual(at(row + 2 * s * si, col + 2 * s * sj)["floorType"], ld.NORMAL)
                self.assertEqual(at(row - di, col - dj)["floorType"], ld.OBSTACLE, "nothing to push against")
                self.assert_drift_lands(tiles, level, row, col, travel, target)


if __name__ == "__main__":
    unittest.main()
