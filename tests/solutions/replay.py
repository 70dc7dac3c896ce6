#!/usr/bin/env python3
"""Replays the islands' solutions headless on a fresh save and checks their goals with dump.

    replay.py DRIFTWOOD [ISLAND]

Plays every solution in order up to ISLAND (all when omitted); after each island the dump of
that island must show no item, fragment or closed box left, and the player on the next island.
When every island is played, the bag at the end must hold every story whole, the drawings and
materials of the bed, refrigerator, chair and lamp, and every skin must be unlocked.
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
    skins = read_save(data, "skin_SaveData", "skinData.text")["skinInfos"]
    if not all(s["isUnlock"] for s in skins):
        problems.append("a skin is still locked")
    return problems


def main(argv):
    binary = argv[1]
    files = solutions()
    names = [island(p) for p in files]
    last = names.index(argv[2]) if len(argv) > 2 else len(names) - 1
    script = []
    for k in range(last + 1):
        with open(files[k]) as f:
            script.append(f.read())
        script.append("dump %s\n" % names[k])
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "script.txt")
        with open(path, "w") as f:
            f.write("\n".join(script))
        data = os.path.join(work, "data")
        run = subprocess.run([binary, "--headless", "--scene", "Main", "--seed", "7", "--data", data,
                              "--script", path], capture_output=True, text=True, timeout=1200)
        whole = last == len(names) - 1
        ending = check_ending(data) if whole and run.returncode == 0 else []
    if run.returncode != 0:
        print(run.stderr[-2000:])
        return 1
    dumps = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{\"map\"")]
    failed = False
    for k, dump in enumerate(dumps):
        left = [(r, c, ITEMS[t]) for r, row in enumerate(dump["rows"]) for c, t in enumerate(row) if t in ITEMS]
        expected = names[k + 1] if k + 1 < len(names) else names[k]
        where = dump["player"]["map"]
        if left:
            print("%s: still on the island: %s" % (names[k], left))
            failed = True
        if where != expected and k + 1 < len(names):
            print("%s: the solution ends on %s, not on %s" % (names[k], where, expected))
            failed = True
        if not left and (where == expected or k + 1 == len(names)):
            print("%s: every item taken, player on %s" % (names[k], where))
    if last == len(names) - 1 and not ending and run.returncode == 0:
        print("the end of the game: every story whole, the four pieces can be crafted, every skin unlocked")
    for problem in ending:
        print("the end of the game: " + problem)
        failed = True
    if len(dumps) != last + 1:
        print("expected %d dumps, got %d" % (last + 1, len(dumps)))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
