#!/usr/bin/env python3
"""Replays the islands' solutions headless on a fresh save and checks their goals with dump.

    replay.py DRIFTWOOD [ISLAND]

Plays every solution in order up to ISLAND (all when omitted); after each island the dump of
that island must show no item, fragment or closed box left, and the player on the next island.
Exit 0 when every goal held, 1 otherwise.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ITEMS = {17: "fragment", 18: "item", 19: "closed box"}


def solutions():
    return sorted(glob.glob(os.path.join(HERE, "[0-9][0-9]_*.txt")))


def island(path):
    return os.path.basename(path)[3:-4]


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
        run = subprocess.run([binary, "--headless", "--scene", "Main", "--seed", "7", "--data",
                              os.path.join(work, "data"), "--script", path],
                             capture_output=True, text=True, timeout=1200)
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
    if len(dumps) != last + 1:
        print("expected %d dumps, got %d" % (last + 1, len(dumps)))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
