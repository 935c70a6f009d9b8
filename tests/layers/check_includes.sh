#!/usr/bin/env bash
# Checks that includes between the folders of src/ run one way. Each folder is one library
# and stands on a floor (the table below); a file may include its own folder and folders on
# lower floors only, never one beside it or above it. Besides:
#   the core (floors 0-4) includes no Qt header, except rich/, the RTF codec on QtGui;
#   only browsing/engine/, the engine module, includes Qt WebEngine.
# Prints each offending include; fails if any. A folder missing from the table fails too.
set -euo pipefail
src=${1:?usage: check_includes.sh SRC_DIR}
cd "$src"

declare -A floor=(
  [platform]=0
  [archive]=1 [dbase]=1 [rtf]=1
  [rich]=2 [settings]=2
  [browsing/navigation]=3 [browsing/page_tools]=3 [browsing/traces]=3
  [browsing/engine_setup]=3 [privacy]=3 [vault]=3 [notes]=3 [update]=3 [shell]=3
  [browsing/permissions]=4
  [ui]=5 [browsing/engine_api]=5
  [browsing/engine]=6 [browsing/browser]=6
  [browsing/windows]=7 [notes/windows]=7 [privacy/windows]=7 [settings/windows]=7
  [update/windows]=7 [vault/windows]=7
  [shell/windows]=8
  [shell/program]=9
)
core_top=4

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

while IFS= read -r -d '' path; do
  from=$(dirname "$path")
  if [[ -z ${floor[$from]+set} ]]; then
    fail "src/$path: folder $from/ has no floor in tests/layers/check_includes.sh"
    continue
  fi
  while IFS= read -r include; do
    to=$(dirname "$include")
    [[ $to == "$from" || $include == build_config.h ]] && continue
    if [[ -z ${floor[$to]+set} ]]; then
      fail "src/$path: #include \"$include\": no such folder in the table"
    elif ((floor[$to] >= floor[$from])); then
      fail "src/$path: #include \"$include\": $to/ (floor ${floor[$to]}) is not below $from/ (floor ${floor[$from]})"
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$path")

  while IFS= read -r header; do
    if [[ $header == QtWebEngine* || $header == QWebEngine* ]] && [[ $from != browsing/engine ]]; then
      fail "src/$path: #include <$header>: only browsing/engine/ includes Qt WebEngine"
    elif ((floor[$from] <= core_top)) && [[ $from != rich ]]; then
      fail "src/$path: #include <$header>: the core includes no Qt header"
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+<(Q[A-Za-z]*|Qt[A-Za-z]*\/[^>]*)>.*/\1/p' "$path")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | tr '\n' '\0')

if ((failures > 0)); then
  echo "$failures include(s) run against the layers (see CONTRIBUTING.md)"
  exit 1
fi
echo "includes follow the layers"
