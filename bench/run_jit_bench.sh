#!/usr/bin/env bash
# What V8 without its just-in-time compiler costs on a script-heavy page: the page times five
# rounds of data, sorting, text, arithmetic and DOM work (bench/pages/script_heavy.html) in a
# bare Qt WebEngine view, with the JIT and without it (--js-flags=--jitless), runs
# alternating, offscreen, in a network namespace with only loopback. Prints each way's
# median and range of the page's total and the ratio jitless/JIT. Needs build/bench/script_timer.
#   bash bench/run_jit_bench.sh [--build BUILD_DIR] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build runs=7
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) sed -n '2,8p' "$0"; exit 2 ;;
  esac
done
timer=$build/bench/script_timer
[ -x "$timer" ] || { echo "run_jit_bench.sh: build $timer first" >&2; exit 1; }
page="file://$PWD/bench/pages/script_heavy.html"
exec bash scripts/in-private-net.sh env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  python3 - "$timer" "$page" "$runs" <<'EOF'
import os, statistics, subprocess, sys
timer, page, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
ways = {"jit": "", "jitless": "--js-flags=--jitless"}
totals = {w: [] for w in ways}
for _ in range(runs):
    for way, flags in ways.items():
        env = dict(os.environ, QTWEBENGINE_CHROMIUM_FLAGS=flags)
        out = subprocess.run([timer, page], env=env, capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            sys.exit(f"{way}: script_timer failed: {out.stderr[-500:]}")
        totals[way].append(int(out.stdout.split()[0]))
for way, values in totals.items():
    print(f"{way:8} median {statistics.median(values):7.0f} ms  (min {min(values)}, max {max(values)}, {runs} runs)")
print(f"jitless / jit: {statistics.median(totals['jitless']) / statistics.median(totals['jit']):.2f}x")
EOF
