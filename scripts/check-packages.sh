#!/usr/bin/env bash
# Checks Debian packages with Debian's own checkers: lintian must report no error and no
# warning; the AppStream metadata and desktop entries they hold must validate.
#   bash scripts/check-packages.sh PACKAGE.deb...
set -euo pipefail
[ $# -gt 0 ] || { sed -n '2,4p' "$0"; exit 2; }
lintian --fail-on error,warning --tag-display-limit 0 "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for deb in "$@"; do
  dir="$work/$(basename "$deb" .deb)"
  dpkg-deb -x "$deb" "$dir"
  while IFS= read -r -d '' entry; do
    # desktop-file-validate exits 0 on warnings: any output at all fails the check.
    out=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$out" ] || { echo "$out" >&2; exit 1; }
  done < <(find "$dir" -path '*/applications/*.desktop' -print0)
  find "$dir" -path '*/metainfo/*.xml' -print0 | xargs -0 -r appstreamcli validate --no-net --explain
done
