#!/usr/bin/env bash
# Builds Vantor Connector and runs every test: the normal build, then one clang build of the
# core under AddressSanitizer and UndefinedBehaviorSanitizer that runs the core's tests and a
# short smoke run of every fuzz target over its corpus (libFuzzer). Tests run in a private
# network namespace with only loopback, so nothing a test does can leave the machine.
#   bash scripts/test.sh                         this machine's Debian and Qt
#   bash scripts/test.sh --debian 13             the gcc build and its tests in a Debian 13
#   bash scripts/test.sh --debian 13-backports   root (Qt 6.8), or with trixie-backports' Qt
# The Debian roots are made once and kept (scripts/debian-root.sh); the build inside one is
# kept in the root too, so a second run builds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --debian ]; then
  release=${2:?usage: bash scripts/test.sh --debian 13|13-backports}
  phase_start=$SECONDS
  bash scripts/debian-root.sh "$release" >/dev/null
  echo "test.sh: Debian $release root ready in $((SECONDS - phase_start)) s"
  exec bash scripts/debian-root.sh "$release" bash scripts/test-in-root.sh
fi

bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset default
cmake --build build -j"$jobs"
# The sanitizer build takes the newest clang this machine has from the ones install-deps.sh
# installs (16 on Debian 12, 19 on Debian 13); the preset names clang-16.
clang=$(ls /usr/bin/clang++-1[6-9] 2>/dev/null | sort -V | tail -n 1)
clang=${clang#/usr/bin/clang++-}
cmake --preset fuzz -DCMAKE_C_COMPILER="clang-$clang" -DCMAKE_CXX_COMPILER="clang++-$clang"

# The normal build's tests spend much of their time waiting (on pages, timers, servers and
# other processes), so the sanitizer build runs meanwhile, at a lower priority so that the
# tests keep the processor whenever they want it. Its output goes to a log, shown if it fails.
fuzz_log=build-fuzz/build.log
nice -n 10 cmake --build build-fuzz -j"$jobs" >"$fuzz_log" 2>&1 &
fuzz_build=$!
tests_status=0
bash scripts/in-private-net.sh ctest --test-dir build --output-on-failure -j2 -LE window-manager ||
  tests_status=$?
if ! wait "$fuzz_build"; then
  tail -n 100 "$fuzz_log"
  echo "The sanitizer build (build-fuzz/) failed; its whole output is in $fuzz_log" >&2
  exit 1
fi
# The tests under a real window manager wait on openbox and the X server, which a machine
# busy with a build starves for seconds: they run afterwards, one at a time, and one that
# fails gets a second run (its first failure stays in the output).
bash scripts/in-private-net.sh ctest --test-dir build --output-on-failure -L window-manager \
  --repeat until-pass:2 || tests_status=$?
[ "$tests_status" -eq 0 ] || exit "$tests_status"

exec bash scripts/in-private-net.sh ctest --test-dir build-fuzz --output-on-failure -j2
