#!/usr/bin/env bash
# Every program answers --help and --version with nothing of the desktop: no display, no
# runtime folder, no home, run from a folder it can't write.
#   help_and_version.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
failures=0
for program in "$@"; do
  name=$(basename "$program")
  for arg in --version --help; do
    status=0
    out=$(cd / && env -i PATH=/usr/bin:/bin "$program" "$arg" 2>&1) || status=$?
    want="usage"
    [ "$arg" = --version ] && want="$name $version"
    # The program also names its web engine, found beside it as it would be when browsing.
    also=""
    [ "$arg" = --version ] && [ "$name" = vantor ] && also="Web engine: Qt WebEngine "
    if [ "$status" -ne 0 ] || [[ "${out,,}" != *"${want,,}"* ]] || [[ "$out" != *"$also"* ]]; then
      echo "FAIL $name $arg: exit $status: $out" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "ok   $# programs answer --help and --version"
