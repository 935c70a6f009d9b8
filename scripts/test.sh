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
cmake --build build-fuzz -j"$jobs"

exec bash scripts/in-private-net.sh sh -c '
  ctest --test-dir build --output-on-failure -j2 &&
  ctest --test-dir build-fuzz --output-on-failure -j2'
