#!/usr/bin/env python3
"""Mutates the built-in map sources at random and feeds them to the level text compiler: every
input must end in a list of problems or a compiled map, never in an uncaught exception.

    fuzz_level_text.py [--seconds S] [--seed N]
"""
import argparse
import glob
import os
import random
import sys
import time
import traceback

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools", "levels"))
import compile as compiler  # noqa: E402

TOKENS = ["map", "style", "position", "start", "unlocked", "grid", "note", "yes", "no", "Totem",
          "-1", "0", "99", "1e999", "nan", "999999999999", "~", ".", "#", "t", "T", "s", "\t", "\x00", "é"]


def mutate(rng, text):
    lines = text.split("\n")
    for _ in range(rng.randint(1, 6)):
        op = rng.randrange(6)
        i = rng.randrange(len(lines)) if lines else 0
        if op == 0 and lines:
            del lines[i]
        elif op == 1 and lines:
            lines.insert(i, lines[rng.randrange(len(lines))])
        elif op == 2 and lines:
            words = lines[i].split(" ")
            words[rng.randrange(len(words))] = rng.choice(TOKENS)
            lines[i] = " ".join(words)
        elif op == 3 and lines and lines[i]:
            k = rng.randrange(len(lines[i]))
            lines[i] = lines[i][:k] + chr(rng.randrange(32, 127)) + lines[i][k + 1:]
        elif op == 4 and lines:
            lines[i] = lines[i] * rng.randint(2, 8)
        else:
            lines.insert(i, rng.choice(TOKENS) + " " + rng.choice(TOKENS))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    seeds = [open(p).read() for p in sorted(glob.glob(os.path.join(REPO, "assets", "levels", "src", "*.txt")))
             if not p.endswith("world.txt")]
    end = time.monotonic() + args.seconds
    runs = findings = 0
    while time.monotonic() < end:
        text = mutate(rng, rng.choice(seeds))
        runs += 1
        errors = compiler.Errors()
        try:
            src = compiler.parse_map("fuzz.txt", text, errors)
            if src is not None:
                compiler.build_cells(src, errors)
        except Exception:  # noqa: BLE001 - any escape is a finding
            findings += 1
            if findings <= 3:
                print("level text: uncaught exception on input:\n" + text[:400] + "\n" + traceback.format_exc())
    print("fuzz_level_text: %d executions in %g s, %d findings" % (runs, args.seconds, findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
