#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of a build tree's compile
# commands (those under src/ unless a path pattern is given) and ends with the number of
# findings per check; the whole output goes to BUILD_DIR/tidy/tidy.log.
#   bash scripts/tidy.sh [BUILD_DIR] [PATH_REGEX]     (build, src/)
#   cmake --build build --target tidy                 (the same for that tree)
# clang-tidy is the one of the clang install-deps.sh installs (16 on Debian 12, 19 on 13).
# It fails only when clang-tidy could not parse a file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pattern=${2:-src/}

tidy=$(ls /usr/bin/clang-tidy-1[6-9] 2>/dev/null | sort -V | tail -n 1)
if [ -z "$tidy" ]; then
  echo "tidy.sh: no clang-tidy-16..19; bash scripts/install-deps.sh installs it" >&2
  exit 2
fi
version=${tidy#/usr/bin/clang-tidy-}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: no $build/compile_commands.json; configure the tree with a preset first" \
       "(cmake --preset default)" >&2
  exit 2
fi

out=$build/tidy
mkdir -p "$out"
python3 scripts/tidy_database.py "$build/compile_commands.json" >"$out/compile_commands.json"
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
status=0
"run-clang-tidy-$version" -clang-tidy-binary "$tidy" -p "$out" -j "$jobs" -quiet \
  "$PWD/$pattern" >"$out/tidy.log" 2>&1 || status=$?

# A finding in a header shows once per source that includes it: count each once.
echo "tidy.sh: findings per check (clang-tidy-$version; full output in $out/tidy.log)"
grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$' "$out/tidy.log" | sort -u |
  sed -E 's/.*\[([^]]+)\]$/\1/' | sort | uniq -c | sort -rn || echo "      0 (no finding)"
if [ "$status" -ne 0 ]; then
  echo "tidy.sh: clang-tidy could not check every file; see $out/tidy.log" >&2
fi
exit "$status"
