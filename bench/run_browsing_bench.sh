#!/usr/bin/env bash
# Runs bench/browsing_bench under a virtual display inside a network namespace with only
# loopback. Needs the program built in build/ and, for the comparison, Debian's chromium.
#   bash bench/run_browsing_bench.sh [--chromium]
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/in-private-net.sh sh -c '
  Xvfb :97 -screen 0 1280x800x24 >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=:97 build/bench/browsing_bench "$@"; status=$?
  kill $xvfb
  exit $status' sh "$@"
