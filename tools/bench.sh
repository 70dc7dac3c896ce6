#!/usr/bin/env bash
# Builds the release preset and prints the performance record: every figure beside its yardstick
# measured in the same run, the goal, and whether it is met. Needs a display; without one it
# starts its own Xvfb. Usage: bash tools/bench.sh [RUNS]   (RUNS: process timings, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target driftwood driftwood_bench >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/driftwood-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
build/release/bench/driftwood_bench --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >/dev/null 2>"$work/bench.err" || { cat "$work/bench.err"; exit 1; }
# The save and load ratios sit near their goals: each figure and its yardstick again, in turn,
# several times, and the medians taken.
build/release/bench/driftwood_bench --benchmark_filter='^BM_(SaveLevel|RawWrite|LoadLevel|BareSimdjsonParse)$' \
  --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/repeated.json" --benchmark_out_format=json \
  >/dev/null 2>"$work/bench.err" || { cat "$work/bench.err"; exit 1; }

python3 - "$work" "$runs" <<'PY'
import json, os, statistics, subprocess, sys, time

work, runs = sys.argv[1], int(sys.argv[2])
game, bench = "build/release/driftwood", "build/release/bench/driftwood_bench"
rows = {b["name"].split("/")[0]: b for b in json.load(open(f"{work}/bench.json"))["benchmarks"]}
for b in json.load(open(f"{work}/repeated.json"))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        rows[b["run_name"].split("/")[0]] = b

def ms(name, key=None):
    b = rows.get(name)
    if b is None or b.get("error_occurred"):
        return None
    if key:
        return b.get(key)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

def process(cmd):
    """Wall seconds and peak resident MB of one run of cmd."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0

def median_of(cmd_a, cmd_b):
    """Runs A and B in turn, RUNS times each: medians of wall and peak for both."""
    a, b = [], []
    for _ in range(runs):
        a.append(process(cmd_a))
        b.append(process(cmd_b))
    med = lambda xs, i: statistics.median(x[i] for x in xs)
    return (med(a, 0), med(a, 1)), (med(b, 0), med(b, 1))

def script(name, text):
    path = f"{work}/{name}"
    with open(path, "w") as f:
        f.write(text)
    return path

data = f"{work}/data"
(cold, _), (empty, _) = median_of(
    [game, "--scene", "Main", "--data", data, "--script", script("quit.txt", "quit\n")],
    [bench, "--empty-window", "0"])
(_, peak), (_, emptyPeak) = median_of(
    [game, "--scene", "Main", "--data", data, "--script", script("idle.txt", "wait 10\nquit\n")],
    [bench, "--empty-window", "10"])

def fmt(v, unit="ms"):
    return "—" if v is None else (f"{v:.2f} {unit}" if v < 100 else f"{v:.0f} {unit}")

def ratio(a, b):
    return None if a is None or not b else a / b

table = []
def row(figure, today, baseline, r, goal, met):
    table.append((figure, today, baseline, "—" if r is None else f"{r:.1f}", goal,
                  "n/a" if met is None else ("met" if met else "NOT MET")))

p50, p99 = ms("BM_FrameAtPlayZoom", "p50_ms"), ms("BM_FrameAtPlayZoom", "p99_ms")
clear99 = ms("BM_ClearAndSwap", "p99_ms")
row("Frame at 1280 × 720, play zoom, p50 / p99", f"{fmt(p50)} / {fmt(p99)}",
    f"clear and swap p99 {fmt(clear99)}", ratio(p99, clear99), "p99 ≤ 16.7 ms",
    None if p99 is None else p99 <= 16.7)
play, over = ms("BM_FrameAtPlayZoom"), ms("BM_FrameAtOverview")
row("Render bench BM_FrameAtPlayZoom / BM_FrameAtOverview", f"{fmt(play)} / {fmt(over)}",
    f"clear and swap {fmt(ms('BM_ClearAndSwap'))}", None, "≤ 12 / ≤ 16 ms",
    None if play is None or over is None else play <= 12 and over <= 16)
move99, moveWorst = ms("BM_MoveFrameWhileTheDiskIsBusy", "p99_ms"), ms("BM_MoveFrameWhileTheDiskIsBusy", "worst_ms")
idle99 = ms("BM_IdleFrame", "p99_ms")
row("Headless move frame p99 while another process writes to the disk",
    f"{fmt(move99)} (worst {fmt(moveWorst)})", f"idle frame p99 {fmt(idle99)}", None, "≤ 2 ms",
    None if move99 is None else move99 <= 2)
save, raw, handOver = ms("BM_SaveLevel"), ms("BM_RawWrite"), ms("BM_SaveLevelOnTheGameThread")
row("Save of a full 20 × 16 map: serialise + atomic write", f"{fmt(save)} (game thread {fmt(handOver)})",
    f"raw write {fmt(raw)}", ratio(save, raw), "≤ 1.5, off the main thread",
    None if save is None else ratio(save, raw) <= 1.5)
load, parse = ms("BM_LoadLevel"), ms("BM_BareSimdjsonParse")
row("Load of the same map", fmt(load), f"bare simdjson parse {fmt(parse)}", ratio(load, parse), "≤ 2",
    None if load is None else ratio(load, parse) <= 2)
row("Cold start to first presented frame of Main", fmt(cold, "s"), f"empty SDL + GL window {fmt(empty, 's')}",
    ratio(cold, empty), "≤ 2", ratio(cold, empty) <= 2)
row("Window peak memory after 10 s idle", f"{fmt(peak, 'MB')} ({peak - emptyPeak:+.0f} MB over the empty window)",
    f"empty SDL + GL window {fmt(emptyPeak, 'MB')}",
    ratio(peak, emptyPeak), "≤ 120 MB", peak <= 120)

print("| Figure | Today | Baseline | Ratio | Goal | Met |")
print("|---|---|---|---|---|---|")
for r in table:
    print("| " + " | ".join(r) + " |")
PY
