#!/usr/bin/env bash
# Runs bench/soak_bench.py on a virtual display of 1280 x 800 with a window manager (openbox)
# and a session bus, inside a network namespace with only loopback. Needs the program,
# vantor-brand, vantor-vault and vantor-notes built in BUILD_DIR (default build/), and the bench
# packages (python3-xlib, python3-matplotlib): bash scripts/install-deps.sh --bench.
#   bash bench/run_soak_bench.sh [--build BUILD_DIR] [--scale S] [--sample-every N] [--out DIR]
# BENCH_DISPLAY=N picks the virtual display's number (default 93), so that two runs on one
# machine don't share a display.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "run_soak_bench: $tool is missing" >&2; exit 1; }
done
export BENCH_DISPLAY=${BENCH_DISPLAY:-93}
exec bash scripts/in-private-net.sh sh -c '
  runtime=$(mktemp -d) && chmod 700 "$runtime"
  Xvfb :$BENCH_DISPLAY -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:$BENCH_DISPLAY XDG_RUNTIME_DIR="$runtime"
  for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
  openbox --sm-disable >"$runtime/openbox.log" 2>&1 & wm=$!
  # The window manager is ready once it owns the screen (seconds on a busy machine).
  ready=no
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && { ready=yes; break; }
    sleep 0.05
  done
  if [ $ready != yes ]; then
    echo "run_soak_bench: openbox did not take the screen:" >&2
    cat "$runtime/openbox.log" >&2
    kill $wm $xvfb 2>/dev/null
    exit 1
  fi
  dbus-run-session -- /usr/bin/python3 bench/soak_bench.py "$@"
  status=$?
  kill $wm $xvfb 2>/dev/null
  rm -rf "$runtime"
  exit $status' sh "$@"
