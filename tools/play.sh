#!/usr/bin/env bash
# Sets up, builds the release preset and starts the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target driftwood
exec ./build/release/driftwood "$@"
