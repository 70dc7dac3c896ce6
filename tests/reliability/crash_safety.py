#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of a scripted session, many times, and checks
after each kill that every save file decodes, that each map's saved board is one the session
really showed after a move (never a mix of two), and that the game starts again on what was
left without an error.

    crash_safety.py GAME [--kills N] [--seed S] [--jobs J]
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAPS = ["Landing", "Rollers", "Ferry", "Uprights"]

# The session: walks, pushes, undos and a reset on Landing and over its log bridge toward Rollers, with short waits so
# that the saves of one move and the next crowd together.
MOVES = ("Right Right Right Right Right Right Right Z Z Left Left Up Up Down Right Z Down Down Left "
         "Left Left Z R Right Right Up Right Right Right Right Z Z Left Down").split()


def script(dump_after_each):
    lines = []
    if dump_after_each:
        lines += ["dump " + m for m in MAPS]
    for move in MOVES:
        lines.append("key " + move)
        lines.append("wait 0.25")
        if dump_after_each:
            lines += ["dump " + m for m in MAPS]
    lines.append("quit")
    return "\n".join(lines) + "\n"


def decode_envelope(data):
    """The JSON text of a save file, or raises ValueError."""
    header = bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0])
    if not data.startswith(header):
        raise ValueError("wrong header")
    pos, length, shift = len(header), 0, 0
    while True:
        if pos >= len(data) or shift > 28:
            raise ValueError("bad length prefix")
        b = data[pos]
        pos += 1
        length |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            break
    if pos + length + 1 != len(data) or data[-1] != 0x0B:
        raise ValueError("length does not match the file")
    return json.loads(data[pos:pos + length].decode("utf-8"))


def saved_boards(data_dir):
    """Every save file decoded; each map's grid of floor types."""
    boards = {}
    for folder, _, files in os.walk(data_dir):
        for name in files:
            if not name.endswith(".text"):
                continue  # temporary files of a write cut short are not save files
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                record = decode_envelope(f.read())
            if folder.endswith("level_SaveData"):
                boards[name[:-5]] = [[c["floorType"] for c in row["nowRow"]] for row in record["allFloor"]]
    return boards


def run(game, data_dir, text, timeout=120, kill_after=None):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        proc = subprocess.Popen([game, "--headless", "--scene", "Main", "--data", data_dir, "--script", f.name,
                                 "--seed", "5"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if kill_after is not None:
            try:
                out, err = proc.communicate(timeout=kill_after)
                return proc.returncode, out.decode(), err.decode(), False
            except subprocess.TimeoutExpired:
                proc.send_signal(signal.SIGKILL)
                out, err = proc.communicate()
                return proc.returncode, out.decode(), err.decode(), True
        out, err = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(), err.decode(), False
    finally:
        os.unlink(f.name)


def reference_boards(game):
    """Each map's boards as the session shows them after every move, settled."""
    data = tempfile.mkdtemp(prefix="driftwood-crash-ref-")
    try:
        status, out, err, _ = run(game, data, script(True))
        if status != 0:
            sys.exit("the reference session failed:\n" + err)
        seen = {m: [] for m in MAPS}
        for line in out.splitlines():
            dump = json.loads(line)
            if dump["rows"] not in seen[dump["map"]]:
                seen[dump["map"]].append(dump["rows"])
        return seen
    finally:
        shutil.rmtree(data)


def one_kill(game, seen, moment):
    data = tempfile.mkdtemp(prefix="driftwood-crash-")
    try:
        run(game, data, script(False), kill_after=moment)
        try:
            boards = saved_boards(data)
        except (ValueError, KeyError, UnicodeDecodeError) as e:
            return "after a kill at %.2f s a save file does not decode: %s" % (moment, e)
        for name, rows in boards.items():
            if rows not in seen.get(name, []):
                return "after a kill at %.2f s the saved board of %s is none the session showed" % (moment, name)
        status, _, err, _ = run(game, data, "dump\nquit\n")
        errors = [l for l in err.splitlines() if l.startswith("[error]")]
        if status != 0 or errors:
            return "after a kill at %.2f s the restart failed (%d): %s" % (moment, status, err[-500:])
        # The restart clears what the killed write left half done.
        left = [n for _, _, files in os.walk(data) for n in files if ".tmp-" in n]
        if left:
            return "after a kill at %.2f s and a restart, temporary files remain: %s" % (moment, left)
        return None
    finally:
        shutil.rmtree(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    seen = reference_boards(args.game)
    # The session takes about len(MOVES) * 0.25 s of game time; kill anywhere in it, start-up
    # included.
    start = time.monotonic()
    timing = tempfile.mkdtemp(prefix="driftwood-crash-time-")
    run(args.game, timing, script(False))
    shutil.rmtree(timing)
    length = time.monotonic() - start
    rng = random.Random(args.seed)
    moments = [rng.uniform(0.02, length) for _ in range(args.kills)]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for result in pool.map(lambda m: one_kill(args.game, seen, m), moments):
            if result:
                failures.append(result)
    print("crash safety: %d kills over a %.1f s session, %d failures" % (args.kills, length, len(failures)))
    for f in failures[:10]:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
