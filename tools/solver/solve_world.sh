#!/bin/bash
# Solves every island of the built-in world in the order of assets/levels/levels.json, each
# from where the previous island's solution leaves the player, and writes OUT/NN_Map.txt (in
# tests/solutions also full_game.txt, through replay.py --write-full-game). Prints the solver's
# table: per island the states explored, the time, the states per second and the solution's
# length.
#   tools/solver/solve_world.sh [SOLVER] [MAX_SECONDS] [FIRST] [OUT]
# SOLVER defaults to build/release/tools/solver/solver, MAX_SECONDS (per island) to 300, OUT
# to tests/solutions. FIRST (1-based) keeps the solutions already in OUT of the islands before
# it. An island not solved shortest within the budget is solved item by item (--greedy).
set -euo pipefail
cd "$(dirname "$0")/../.."
solver=${1:-build/release/tools/solver/solver}
budget=${2:-300}
first=${3:-1}
outdir=${4:-tests/solutions}
mapfile -t maps < <(python3 -c 'import json; print("\n".join(json.load(open("assets/levels/levels.json"))["levels"]))')
mkdir -p "$outdir"
prefix=$(mktemp)
body=$(mktemp)
trap 'rm -f "$prefix" "$body"' EXIT
for k in "${!maps[@]}"; do
    map=${maps[$k]}
    out=$(printf '%s/%02d_%s.txt' "$outdir" $((k + 1)) "$map")
    goal=(--items "$map")
    if ((k + 1 < ${#maps[@]})); then goal+=(--then-map "${maps[$((k + 1))]}"); fi
    if ((k + 1 < first)); then
        cat "$out" >>"$prefix"
        continue
    fi
    # A shortest solution when the budget allows one, else item by item.
    if ! result=$("$solver" --levels assets/levels --script "$prefix" "${goal[@]}" --max-seconds "$budget" \
        --out "$body" 2>&1 | tail -1) || [[ $result != solved* ]]; then
        echo "$map: $result"
        result="greedy $("$solver" --levels assets/levels --script "$prefix" "${goal[@]}" --greedy \
            --max-seconds "$((budget * 8))" --out "$body" 2>&1 | tail -1 || true)"
    fi
    echo "$map: $result"
    { echo "# $map: every item taken, then on to ${maps[$((k + 1))]:-the end} (written by the solver)."; cat "$body"; } >"$out"
    cat "$out" >>"$prefix"
done
# The full game (new_game.txt, every solution, ending.txt) is made from the solutions.
if [[ $outdir == tests/solutions ]]; then python3 tests/solutions/replay.py --write-full-game; fi
