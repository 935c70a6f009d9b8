#!/usr/bin/env bash
# Checks that includes between the folders of src/ run one way:
#   shell/          may include anything;
#   a subsystem     includes its own headers, other subsystems' core headers, and ui/;
#   ui/             includes platform/ and core headers only;
#   a file format   (archive/, dbase/, rtf/) includes platform/ and itself only;
#   platform/       includes itself only;
#   nobody else     includes shell/, and no subsystem includes another one's window headers.
# A header is a window header when its file (or its .cpp) is one a folder's CMakeLists.txt
# adds to vantor_ui (every file in ui/ is). Prints each offending include; fails if any.
set -euo pipefail
src=${1:?usage: check_includes.sh SRC_DIR}
cd "$src"

# Window files of a folder: those its CMakeLists.txt lists after "if(TARGET vantor_ui)"
# (not those its comments mention).
window_files() {
  local list=$1/CMakeLists.txt
  [[ -f $list ]] || return 0
  sed -n '/if(TARGET vantor_ui)/,$p' "$list" | sed 's/#.*//' | grep -oE '[A-Za-z0-9_]+\.(cpp|h)' || true
}

is_window_header() {  # folder/name.h
  local folder=${1%%/*} file=${1#*/}
  [[ $folder == ui || $folder == shell ]] && return 0
  window_files "$folder" | grep -qxE "${file%.h}\.(cpp|h)"
}

# Includes let through although they run against the layers: none.
allowed=()

# The formats floor: file formats that know nothing of the subsystems above them.
formats=(archive dbase rtf)

failures=0
while IFS= read -r -d '' path; do
  from=${path%%/*}
  [[ $from == shell ]] && continue
  while IFS= read -r include; do
    to=${include%%/*}
    problem=
    if [[ $to == shell ]]; then
      problem="nothing outside shell/ includes shell/"
    elif [[ $to == "$from" ]]; then
      continue
    elif [[ $from == platform ]]; then
      problem="platform/ includes only itself"
    elif [[ " ${formats[*]} " == *" $from "* ]]; then
      [[ $to == platform ]] || problem="a file format includes only platform/ and itself"
    elif [[ $from == ui ]]; then
      is_window_header "$include" && problem="ui/ includes platform/ and core headers only"
    elif [[ $to != ui ]] && is_window_header "$include"; then
      problem="a subsystem includes only the core headers of another"
    fi
    [[ " ${allowed[*]} " == *" $path $include "* ]] && problem=
    if [[ -n $problem ]]; then
      echo "src/$path: #include \"$include\": $problem"
      failures=$((failures + 1))
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+\/[^"]+)".*/\1/p' "$path")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | tr '\n' '\0')

if ((failures > 0)); then
  echo "$failures include(s) run against the layers (see CONTRIBUTING.md)"
  exit 1
fi
echo "includes follow the layers"
