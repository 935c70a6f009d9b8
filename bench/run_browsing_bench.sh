#!/usr/bin/env bash
# Runs bench/browsing_bench.py on a virtual display of 1030 x 768 inside a network namespace
# with only loopback and a session bus, as on a desktop: without a bus every Qt program (ours
# and the baselines) starts one of its own through dbus-launch before its first paint. Needs
# the program, vantor-brand and the bench's two baseline programs built in BUILD_DIR (default
# build/), and the bench packages (python3-xlib; chromium for the Chromium figures):
# bash scripts/install-deps.sh --bench.
#   bash bench/run_browsing_bench.sh [--build BUILD_DIR] [--runs N] [--no-chromium]
#                                     [--program-env NAME=VALUE] [--branding KEY=VALUE] [--against BUILD_DIR]
# BENCH_DISPLAY=N picks the virtual display's number (default 97), so that two runs on one
# machine don't share a display.
set -euo pipefail
cd "$(dirname "$0")/.."
export BENCH_DISPLAY=${BENCH_DISPLAY:-97}
exec bash scripts/in-private-net.sh sh -c '
  runtime=$(mktemp -d) && chmod 700 "$runtime"
  Xvfb :$BENCH_DISPLAY -screen 0 1030x768x24 -br -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=:$BENCH_DISPLAY XDG_RUNTIME_DIR="$runtime" dbus-run-session -- /usr/bin/python3 bench/browsing_bench.py "$@"
  status=$?
  kill $xvfb
  rm -rf "$runtime"
  exit $status' sh "$@"
