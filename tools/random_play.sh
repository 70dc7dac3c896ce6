#!/usr/bin/env bash
# Plays the built-in world with random inputs in chunks of 5,000 on 4 processes, seed after
# seed, until the total is played (default 1,000,000), and sums up what was found.
#
#   tools/random_play.sh [TOTAL] [FIRST_SEED]
set -uo pipefail
cd "$(dirname "$0")/.."
total=${1:-1000000}
seed=${2:-1000}
chunk=5000
out=build/random_play
mkdir -p "$out"
cmake --preset asan >/dev/null && cmake --build --preset asan -j4 --target random_play >/dev/null || exit 2
# A copy of the driver plays, so that a rebuild during a long run does not change the build under test.
driver=$out/random_play.$$
cp build/asan/tests/random_play "$driver" || exit 2
trap 'rm -f "$driver"' EXIT
echo "random play on $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' (with changes)'), seeds from $seed"
played=0
failed=0
restarts=0
while [ "$played" -lt "$total" ]; do
  pids=()
  for k in 0 1 2 3; do
    s=$((seed + k))
    "$driver" --inputs "$chunk" --seed "$s" >"$out/seed_$s.log" 2>&1 &
    pids+=($!)
  done
  for k in 0 1 2 3; do
    s=$((seed + k))
    if ! wait "${pids[$k]}"; then
      failed=$((failed + 1))
      echo "seed $s: $(grep -h 'failed after\|runtime error\|ERROR: AddressSanitizer' "$out/seed_$s.log" | head -1)"
    fi
    n=$(grep -o '[0-9]* inputs' "$out/seed_$s.log" | head -1 | grep -o '[0-9]*' || echo 0)
    played=$((played + ${n:-0}))
    r=$(grep -o '[0-9]* restarts' "$out/seed_$s.log" | head -1 | grep -o '[0-9]*' || echo 0)
    restarts=$((restarts + ${r:-0}))
  done
  seed=$((seed + 4))
  echo "played $played inputs, $restarts restarts, $failed failed runs"
done
echo "random play: $played inputs, $restarts restarts, $failed failed runs; logs in $out"
[ "$failed" -eq 0 ]
