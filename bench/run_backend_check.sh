#!/usr/bin/env bash
# Runs bench/backend_check.py on a virtual display of 1030 x 768 inside a network namespace
# with only loopback. Needs bench/bare_webengine built in BUILD_DIR (default build/) and the
# bench packages (python3-xlib, ffmpeg): bash scripts/install-deps.sh --bench.
#   bash bench/run_backend_check.sh [--build BUILD_DIR] [--runs N] [--only CHECKS]
#                                   [--modes MODES] [--keep-shots FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/in-private-net.sh sh -c '
  # A display number no other X server on the machine holds (their lock files are shared).
  n=93
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  runtime=$(mktemp -d) && chmod 700 "$runtime"
  Xvfb :$n -screen 0 1030x768x24 -br -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=:$n XDG_RUNTIME_DIR="$runtime" /usr/bin/python3 bench/backend_check.py "$@"; status=$?
  kill $xvfb
  rm -rf "$runtime"
  exit $status' sh "$@"
