#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on a seed corpus made from the built-in
# world. Findings (crash-*, leak-*, timeout-*) land in build/fuzz/findings/TARGET/.
#
#   tools/fuzz.sh [SECONDS]     each target for SECONDS (default 300)
#   tools/fuzz.sh --short       each target for a few seconds, as CI runs them
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=300
if [ "${1:-}" = "--short" ]; then seconds=5; elif [ -n "${1:-}" ]; then seconds=$1; fi
build=build/fuzz
jobs=4

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DDRIFTWOOD_FUZZ=ON -DDRIFTWOOD_TESTS=OFF -DDRIFTWOOD_BENCH=OFF >/dev/null
targets=(envelope records level_list script program_cache)
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Seed corpora from the built-in world: its maps, list and player record, inside and outside
# the envelope, and the scripted walkthroughs.
python3 - "$build/corpus" <<'PY'
import glob, json, os, sys
out = sys.argv[1]
def envelope(text):
    b = text.encode()
    n, prefix = len(b), bytearray()
    while True:
        g = n & 0x7F
        n >>= 7
        prefix.append(g | (0x80 if n else 0))
        if not n:
            break
    return bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0]) + bytes(prefix) + b + b"\x0b"
def put(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)
maps = sorted(glob.glob("assets/levels/*.json"))
levels = open("assets/levels/levels.json").read()
player = json.dumps(json.load(open("assets/levels/levels.json"))["player"])
for path in maps:
    name = os.path.basename(path)
    text = open(path).read()
    if name == "levels.json":
        continue
    compact = json.dumps(json.loads(text), separators=(",", ":"))
    put("envelope", name, envelope(compact))
    put("records", name, b"\x00" + compact.encode())
    put("level_list", name, levels.replace('"Meadow"', '"Fuzz"').encode() + b"\x00" + text.encode())
put("envelope", "player", envelope(player))
put("records", "player", b"\x01" + player.encode())
put("records", "bag", b"\x02" + b'{"bagContents":[{"id":1,"itemName":"Key","held":2,"materials":[{"id":2,"quantity":3}]}]}')
put("records", "skins", b"\x03" + b'{"skinInfos":[{"id":0,"isUnlock":true,"isUse":true,"model":{"instanceID":0},"imageIndex":0}]}')
for path in glob.glob("tests/fixtures/islands/*.txt"):
    put("script", os.path.basename(path), open(path, "rb").read())
def fnv(b):
    h = 14695981039346656037
    for c in b:
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h
def programs(blobs):
    out = b"DWPROG01" + len(blobs).to_bytes(4, "little")
    for i, blob in enumerate(blobs):
        out += (0x1234 + i).to_bytes(8, "little") + (1).to_bytes(4, "little") + len(blob).to_bytes(4, "little")
        out += fnv(blob).to_bytes(8, "little") + blob
    return out
put("program_cache", "two", programs([b"\x01" * 40, bytes(range(256))]))
put("program_cache", "empty", programs([]))
PY

status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/findings/$t" "$build/work/$t"
  cp -n "$build/corpus/$t"/* "$build/work/$t"/ 2>/dev/null || true
  log="$build/findings/$t.log"
  if ! "$build/tests/fuzz/fuzz_$t" "$build/work/$t" -max_total_time="$seconds" -max_len=262144 -timeout=10 \
       -rss_limit_mb=4096 -artifact_prefix="$build/findings/$t/" -print_final_stats=1 >"$log" 2>&1; then
    status=1
    echo "fuzz_$t: FINDING (see $log and $build/findings/$t/)"
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz_$t: $execs executions in ${seconds} s"
done

# The level text compiler is Python; its own mutation fuzzer runs beside the C++ targets.
python3 tests/fuzz/fuzz_level_text.py --seconds "$seconds" || status=1
exit $status
