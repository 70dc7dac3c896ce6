#!/usr/bin/env python3
"""Replays the islands' solutions headless on a fresh save and checks their goals with dump.

    replay.py DRIFTWOOD [ISLAND]
    replay.py DRIFTWOOD --full-game
    replay.py --write-full-game

Plays every solution in order up to ISLAND (all when omitted); after each island the dump of
that island must show no item, fragment or closed box left, and the player on the next island.
When every island is played, the bag at the end must hold every story whole, the drawings and
materials of the bed, refrigerator, chair and lamp, and every skin must be unlocked.

--full-game plays full_game.txt from the loading screen on a fresh save: new_game.txt, every
island's solution, then ending.txt (crafting, the stories, the house, the ending). Each island
is checked as above and the game must end in the Plot scene with the four pieces lit and the
ending played. full_game.txt must be what --write-full-game makes of those pieces.
Exit 0 when every goal held, 1 otherwise.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "reliability"))
from crash_safety import decode_envelope  # noqa: E402

# Bed, Refrigerator, Chair, Lamp: the pieces the ending needs.
ENDING_PIECES = (8, 9, 12, 17)
ITEMS = {17: "fragment", 18: "item", 19: "closed box"}


def solutions():
    return sorted(glob.glob(os.path.join(HERE, "[0-9][0-9]_*.txt")))


def island(path):
    return os.path.basename(path)[3:-4]


def read_save(data, folder, name):
    with open(os.path.join(data, folder, name), "rb") as f:
        return decode_envelope(f.read())


def skin_problems(data):
    skins = read_save(data, "skin_SaveData", "skinData.text")["skinInfos"]
    return [] if all(s["isUnlock"] for s in skins) else ["a skin is still locked"]


def check_ending(data):
    problems = []
    bag = read_save(data, "bag_SaveData", "bagData.text")
    for story in ("horse", "help", "bread"):
        ids = sorted(f["id"] for f in bag[story + "FragmentContent"]["list"])
        if ids != list(range(1, 10)):
            problems.append("the %s story holds fragments %s, not 1 to 9" % (story, ids))
    held = {e["id"]: e["held"] for e in bag["bagContents"]}
    with open(os.path.join(HERE, "..", "..", "assets", "collection", "Article_EN.json")) as f:
        catalogue = {e["id"]: e for e in json.load(f).values()}
    need = {}
    for piece in ENDING_PIECES:
        if held.get(piece, 0) < 1:
            problems.append("no drawing of %s" % catalogue[piece]["itemName"])
        for m in catalogue[piece]["materials"]:
            need[m["id"]] = need.get(m["id"], 0) + m["quantity"]
    for material, count in sorted(need.items()):
        if held.get(material, 0) < count:
            problems.append("%d %s, the four pieces need %d" % (held.get(material, 0),
                                                               catalogue[material]["itemName"], count))
    return problems + skin_problems(data)


def island_problems(names, dumps):
    """What the island dumps (one per island, in order) show left undone."""
    problems = []
    for k, dump in enumerate(dumps):
        left = [(r, c, ITEMS[t]) for r, row in enumerate(dump["rows"]) for c, t in enumerate(row) if t in ITEMS]
        expected = names[k + 1] if k + 1 < len(names) else names[k]
        where = dump["player"]["map"]
        if left:
            problems.append("%s: still on the island: %s" % (names[k], left))
        if where != expected and k + 1 < len(names):
            problems.append("%s: the solution ends on %s, not on %s" % (names[k], where, expected))
        if not left and (where == expected or k + 1 == len(names)):
            print("%s: every item taken, player on %s" % (names[k], where))
    return problems


def run_script(binary, text, scene_args, work):
    """Plays a script on a fresh save in the folder `work`; returns the run, its dumps and the
    data folder."""
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write(text)
    data = os.path.join(work, "data")
    run = subprocess.run([binary, "--headless", *scene_args, "--seed", "7", "--data", data,
                          "--script", path], capture_output=True, text=True, timeout=1200)
    dumps = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    return run, dumps, data


def full_game_text():
    parts = ["# A new game from the loading screen to the ending: new_game.txt, every island's\n"
             "# solution followed by a dump of the island, then ending.txt. Made by\n"
             "# tests/solutions/replay.py --write-full-game; do not edit by hand.\n"]
    with open(os.path.join(HERE, "new_game.txt")) as f:
        parts.append(f.read())
    for path in solutions():
        with open(path) as f:
            parts.append(f.read())
        parts.append("dump %s\n" % island(path))
    with open(os.path.join(HERE, "ending.txt")) as f:
        parts.append(f.read())
    return "".join(parts)


def ended_problems(data, scenes):
    """The game must stand in the ending: the Plot scene with the four pieces lit and its text
    shown, the ending flag set, and the pieces recorded as crafted in the bag."""
    problems = []
    last = scenes[-1] if scenes else {}
    plot = last.get("plot", {})
    if last.get("scene") != "Plot":
        problems.append("the game ends in scene %s, not in the ending" % last.get("scene"))
    if sorted(plot.get("lit", [])) != sorted(["Bed", "Refrigerator", "Chair", "Lamp"]):
        problems.append("the ending lights %s" % plot.get("lit"))
    if last.get("flags", {}).get("gameEnd") != 1 or plot.get("textAlpha") != 1:
        problems.append("the ending did not play to its text")
    bag = read_save(data, "bag_SaveData", "bagData.text")
    crafted = sorted(p["id"] for p in bag["furnitureContents"])
    if crafted != sorted(ENDING_PIECES):
        problems.append("crafted pieces %s, not %s" % (crafted, sorted(ENDING_PIECES)))
    for story in ("horse", "help", "bread"):
        if not bag[story + "FragmentContent"]["isComplete"]:
            problems.append("the %s story is not assembled" % story)
    return problems + skin_problems(data)


def full_game(binary):
    names = [island(p) for p in solutions()]
    with open(os.path.join(HERE, "full_game.txt")) as f:
        if f.read() != full_game_text():
            print("full_game.txt is stale: run tests/solutions/replay.py --write-full-game")
            return 1
    with tempfile.TemporaryDirectory() as work:
        run, dumps, data = run_script(binary, full_game_text(), [], work)
        if run.returncode != 0:
            print(run.stderr[-2000:])
            return 1
        maps = [d for d in dumps if "map" in d]
        scenes = [d for d in dumps if "scene" in d]
        problems = island_problems(names, maps[:len(names)])
        if len(maps) != len(names):
            problems.append("expected %d island dumps, got %d" % (len(names), len(maps)))
        problems += ended_problems(data, scenes)
    for problem in problems:
        print(problem)
    if not problems:
        print("the ending: Plot scene, %s lit, the ending's text shown" % ", ".join(scenes[-1]["plot"]["lit"]))
    return 1 if problems else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--write-full-game":
        with open(os.path.join(HERE, "full_game.txt"), "w") as f:
            f.write(full_game_text())
        return 0
    binary = argv[1]
    if len(argv) > 2 and argv[2] == "--full-game":
        return full_game(binary)
    files = solutions()
    names = [island(p) for p in files]
    last = names.index(argv[2]) if len(argv) > 2 else len(names) - 1
    script = []
    for k in range(last + 1):
        with open(files[k]) as f:
            script.append(f.read())
        script.append("dump %s\n" % names[k])
    whole = last == len(names) - 1
    with tempfile.TemporaryDirectory() as work:
        run, dumps, data = run_script(binary, "\n".join(script), ["--scene", "Main"], work)
        ending = check_ending(data) if whole and run.returncode == 0 else []
    if run.returncode != 0:
        print(run.stderr[-2000:])
        return 1
    problems = island_problems(names, [d for d in dumps if "map" in d])
    for problem in problems:
        print(problem)
    if whole and not ending:
        print("the end of the game: every story whole, the four pieces can be crafted, every skin unlocked")
    for problem in ending:
        print("the end of the game: " + problem)
    if len(dumps) != last + 1:
        print("expected %d dumps, got %d" % (last + 1, len(dumps)))
        return 1
    return 1 if problems or ending else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
