#!/usr/bin/env bash
# The program's loader in a copy outside the build tree: a module beside it loads; a module
# that others could have changed, or one of another version, is refused with its path and the
# reason, and nothing is loaded.
#   module_loading.sh PROBE MODULE OTHER_VERSION_MODULE
set -euo pipefail
probe=$1 module=$2 other=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case: name, module file, its mode, folder mode, expected exit code, expected words
check() {
  local name=$1 file=$2 mode=$3 folder_mode=$4 code=$5 words=$6
  local dir="$work/$name" out status=0
  mkdir "$dir"
  cp "$probe" "$dir/probe"
  cp "$file" "$dir/libvantor-web-engine.so"
  chmod "$mode" "$dir/libvantor-web-engine.so"
  chmod "$folder_mode" "$dir"
  out=$("$dir/probe" 2>/dev/null) || status=$?
  if [ "$status" -ne "$code" ] || [[ "$out" != *"$words"* ]]; then
    echo "FAIL $name: exit $status, said: $out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name: $out"
  fi
}

check trusted        "$module" 644 755 0 "loaded"
check group-writable "$module" 664 755 1 "$work/group-writable/libvantor-web-engine.so: not loaded because the file is writable by its group"
check open-folder    "$module" 644 777 1 "not loaded because its folder is writable by its group"
check other-version  "$other"  644 755 1 "version 0.0.1-other of the module does not go with version"
[ "$failures" -eq 0 ]
