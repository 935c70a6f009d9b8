#!/usr/bin/env bash
# Times vantor-brand against Info-ZIP on the same files, each as a whole process:
#   pack 100 x 1 KB and pack one 5 MB entry      vantor-brand pack   vs  zip -q -j -r -P
#   cat of a 1 KB entry (of 100) and of 5 MB     vantor-brand cat    vs  unzip -p -P
# Both sides use the build's settings password and the same input files (made by
# archive_bench). In each round hyperfine runs ours and the baseline back to back, the order
# swapped every round, so both see the same machine load. Printed per figure: the medians of
# wall time and of CPU time (user + system) of each, and the ratio ours/baseline, the median
# of the rounds' ratios.
#   bash bench/run_tool_bench.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
runs=${3:-10}
brand=$(realpath "$build/tools/brand/vantor-brand")
for need in "$brand" "$build/bench/archive_bench"; do
  [ -x "$need" ] || { echo "run_tool_bench: build $need first" >&2; exit 2; }
done
for tool in hyperfine zip unzip python3; do
  command -v $tool >/dev/null || { echo "run_tool_bench: needs $tool (scripts/install-deps.sh --bench)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/archive_bench" "$work" >/dev/null
password=$(sed -n 's/.*kSettingsPassword = "\(.*\)";/\1/p' "$build/generated/build_config.h")
cd "$work"
"$brand" pack small -o small.zip --all-files >/dev/null
"$brand" pack big -o big.zip --all-files >/dev/null

# figure NAME PREPARE OURS BASELINE: one line of the table.
figure() {
  local name=$1 prepare=$2 ours=$3 base=$4 r
  for ((r = 0; r < rounds; r++)); do
    local first=$ours second=$base
    if ((r % 2)); then first=$base second=$ours; fi
    # Its warnings about outliers are expected on a busy machine; its errors are shown.
    hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "$prepare" \
      --export-json "round$r.json" "$first" "$second" >/dev/null 2>hyperfine.err ||
      { cat hyperfine.err >&2; exit 1; }
  done
  python3 - "$name" "$ours" "$rounds" <<'EOF'
import json, statistics, sys
name, ours, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
wall = {True: [], False: []}; cpu = {True: [], False: []}; wr = []; cr = []
for r in range(rounds):
    res = {x["command"] == ours: x for x in json.load(open(f"round{r}.json"))["results"]}
    for side in (True, False):
        wall[side].append(res[side]["median"]); cpu[side].append(res[side]["user"] + res[side]["system"])
    wr.append(res[True]["median"] / res[False]["median"])
    cr.append((res[True]["user"] + res[True]["system"]) / (res[False]["user"] + res[False]["system"]))
m = statistics.median
print(f"{name:<20} wall {m(wall[True])*1e3:8.2f} ms vs {m(wall[False])*1e3:8.2f} ms  ratio {m(wr):5.2f}"
      f"   cpu {m(cpu[True])*1e3:8.2f} ms vs {m(cpu[False])*1e3:8.2f} ms  ratio {m(cr):5.2f}")
EOF
}

echo "vantor-brand vs Info-ZIP, whole process; $rounds rounds of $runs runs each; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "figure               ours vs baseline (medians)"
figure "pack 100 x 1 KB" "rm -f ours.zip base.zip" \
  "$brand pack small -o ours.zip --all-files" "zip -q -j -r -P $password base.zip small"
figure "pack 1 x 5 MB" "rm -f ours.zip base.zip" \
  "$brand pack big -o ours.zip --all-files" "zip -q -j -r -P $password base.zip big"
figure "cat 1 KB" "true" \
  "$brand cat small.zip entry5.txt" "unzip -p -P $password small.zip entry5.txt"
figure "cat 5 MB" "true" \
  "$brand cat big.zip big.bin" "unzip -p -P $password big.zip big.bin"

# What starting any process costs measured this way, part of both sides of every figure:
# against it, the small figures' ratios lean towards 1.
hyperfine -N --style none --warmup 1 --runs $((rounds * runs)) --export-json floor.json /bin/true \
  >/dev/null 2>hyperfine.err || { cat hyperfine.err >&2; exit 1; }
python3 - <<'EOF2'
import json
r = json.load(open("floor.json"))["results"][0]
print(f"{'process floor':<20} wall {r['median']*1e3:8.2f} ms (/bin/true)"
      f"{'':34}cpu {(r['user'] + r['system'])*1e3:8.2f} ms")
EOF2
