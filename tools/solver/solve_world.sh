#!/bin/bash
# Solves every island of the built-in world in order, each from where the previous island's
# solution leaves the player, and writes tests/solutions/NN_Map.txt. Prints the solver's table.
#   tools/solver/solve_world.sh [SOLVER] [MAX_SECONDS] [FIRST]
# FIRST (1-based) keeps the committed solutions of the islands before it.
set -euo pipefail
cd "$(dirname "$0")/../.."
solver=${1:-build/release/tools/solver/solver}
budget=${2:-300}
first=${3:-1}
maps=(Landing Rollers Ferry Uprights Inlet Harbour Grove Stumps Beacon Twins Temple Summit)
prefix=$(mktemp)
trap 'rm -f "$prefix"' EXIT
for k in "${!maps[@]}"; do
    map=${maps[$k]}
    out=$(printf 'tests/solutions/%02d_%s.txt' $((k + 1)) "$map")
    goal=(--items "$map")
    if ((k + 1 < ${#maps[@]})); then goal+=(--then-map "${maps[$((k + 1))]}"); fi
    if ((k + 1 < first)); then
        cat "$out" >>"$prefix"
        continue
    fi
    body=$(mktemp)
    # A shortest solution when the budget allows one, else item by item.
    if ! result=$("$solver" --levels assets/levels --script "$prefix" "${goal[@]}" --max-seconds "$budget" \
        --out "$body" 2>&1 | tail -1) || [[ $result != solved* ]]; then
        echo "$map: $result"
        result="greedy $("$solver" --levels assets/levels --script "$prefix" "${goal[@]}" --greedy \
            --max-seconds "$((budget * 8))" --out "$body" 2>&1 | tail -1 || true)"
    fi
    echo "$map: $result"
    { echo "# $map: every item taken, then on to ${maps[$((k + 1))]:-the end} (written by the solver)."; cat "$body"; } >"$out"
    rm -f "$body"
    cat "$out" >>"$prefix"
done
# The whole game in one script: a new game from Landing to the last item on Summit.
{
    echo "# A new game played from Landing to the last item on Summit: every island's solution in turn."
    echo "# Crafting is done on the bag screen by hand; its rows have no fixed paths for taps."
    cat tests/solutions/[0-9][0-9]_*.txt
    echo "dump"
} >tests/solutions/full_game.txt
