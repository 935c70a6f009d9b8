#!/usr/bin/env bash
# Builds Vantor Connector and runs every test: the normal build, then one clang-16 build of
# the core under AddressSanitizer and UndefinedBehaviorSanitizer that runs the core's tests
# and a short smoke run of every fuzz target over its corpus (libFuzzer). Tests run in a
# private network namespace with only loopback, so nothing a test does can leave the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON \
      -DVANTOR_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16

# The normal build's tests spend much of their time waiting (on pages, timers, servers and
# other processes), so the sanitizer build runs meanwhile, at a lower priority so that the
# tests keep the processor whenever they want it. Its output goes to a log, shown if it fails.
fuzz_log=build-fuzz/build.log
nice -n 10 cmake --build build-fuzz -j"$jobs" >"$fuzz_log" 2>&1 &
fuzz_build=$!
tests_status=0
bash scripts/in-private-net.sh ctest --test-dir build --output-on-failure -j2 || tests_status=$?
if ! wait "$fuzz_build"; then
  tail -n 100 "$fuzz_log"
  echo "The sanitizer build (build-fuzz/) failed; its whole output is in $fuzz_log" >&2
  exit 1
fi
[ "$tests_status" -eq 0 ] || exit "$tests_status"

exec bash scripts/in-private-net.sh ctest --test-dir build-fuzz --output-on-failure -j2
