#!/usr/bin/env bash
# Runs one fuzz target for a long time: bash scripts/fuzz.sh TARGET [SECONDS]
# (default 600). Builds the fuzz build in build-fuzz/ (preset fuzz) when needed. New inputs
# go to build-fuzz/fuzz/work/TARGET (the seeds in fuzz/corpus/TARGET are read too);
# crashing inputs to build-fuzz/fuzz/findings/. libFuzzer's final statistics end the output.
# Extra libFuzzer flags may follow the seconds, e.g. -jobs=2.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: bash scripts/fuzz.sh TARGET [SECONDS] [libFuzzer flags...]" >&2
  echo "targets: $(cd fuzz/corpus && echo *)" >&2
  exit 2
fi
target=$1
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
[ -d "fuzz/corpus/$target" ] || { echo "no such target: $target" >&2; exit 2; }

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  # Debian 12 has clang-16, Debian 13 clang-19.
  if command -v clang++-16 >/dev/null; then cmake --preset fuzz; else cmake --preset fuzz-clang19; fi
fi
cmake --build build-fuzz --target "${target}_fuzzer" -j"$(nproc)"

work=build-fuzz/fuzz/work/$target
mkdir -p "$work" build-fuzz/fuzz/findings
dict=()
[ -f "fuzz/dict/$target.dict" ] && dict=("-dict=fuzz/dict/$target.dict")
exec "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=5 \
     -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz/findings/$target-" "${dict[@]}" "$@" \
     "$work" "fuzz/corpus/$target"
