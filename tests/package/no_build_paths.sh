#!/usr/bin/env bash
# No path of the build machine is compiled into a program or the module: as shipped (without
# debugging data, which the package strips), neither 8-bit nor 16-bit strings hold the source
# or build folder.
#   no_build_paths.sh SOURCE_DIR BUILD_DIR BINARY...
set -euo pipefail
source_dir=$1 build_dir=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for binary in "$@"; do
  shipped="$work/$(basename "$binary")"
  objcopy --strip-debug "$binary" "$shipped"
  for encoding in s l b; do
    if found=$(strings -a -e"$encoding" "$shipped" | grep -F -e "$source_dir" -e "$build_dir"); then
      echo "FAIL $(basename "$binary") (strings -e$encoding): $found" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "ok   no build path in $# binaries"
