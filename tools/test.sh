#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

# The runner's interface as outside tools see it; the checker sits in the shared folder beside
# the project when there is one.
checker="../shared/tools/check-runner.py"
if [ -f "$checker" ]; then
  python3 "$checker" build/asan/driftwood
fi

ctest --preset asan -j "$jobs"

# A few seconds of every fuzz target, on its own clang build.
bash tools/fuzz.sh --short
