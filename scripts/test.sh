#!/usr/bin/env bash
# Builds Vantor Connector and runs every test: the normal build, then the core again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short smoke run of every fuzz
# target over its corpus (clang-16, libFuzzer). Tests run in a private network namespace
# with only loopback, so nothing a test does can leave the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTOR_CORE_ONLY=ON -DVANTOR_SANITIZE=ON \
      -DVANTOR_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
cmake --build build-fuzz -j"$jobs"

exec bash scripts/in-private-net.sh sh -c '
  ctest --test-dir build --output-on-failure -j2 &&
  ctest --test-dir build-asan --output-on-failure -j2 &&
  ctest --test-dir build-fuzz --output-on-failure -j2'
