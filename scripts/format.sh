#!/usr/bin/env bash
# Formats the tree's C++ files with the repository's .clang-format, or with --check lists
# the files clang-format would change and fails if there are any. The tree is formatted
# with clang-format 16 (Debian 12's clang); other versions lay some lines out differently,
# so --check exits 77 (skipped) when that version is missing.
#   bash scripts/format.sh [--check] [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."

check=no
[[ ${1:-} == --check ]] && { check=yes; shift; }
tool=${1:-clang-format-16}
if ! command -v "$tool" >/dev/null; then
  echo "format.sh: $tool not found (Debian 12: apt-get install clang-format-16)" >&2
  exit 77
fi

# The C++ files of the tree: what git tracks, or every file when this is no git tree.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -v '^tests/fixtures/')
else
  mapfile -t files < <(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) \
                         -not -path 'tests/fixtures/*' | sort)
fi

if [[ $check == no ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$tool" -i
  exit 0
fi
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 50 "$tool" --dry-run 2>&1 |
  sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): code should be clang-formatted.*/\1/p' | sort -u)
for file in "${differ[@]}"; do echo "$file: clang-format would change it (bash scripts/format.sh)"; done
changed=${#differ[@]}
if ((changed > 0)); then
  echo "$changed of ${#files[@]} files differ from .clang-format"
  exit 1
fi
echo "all ${#files[@]} files follow .clang-format"
