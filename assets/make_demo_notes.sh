#!/usr/bin/env bash
# Makes the demo copy's notes table seed with the project's own notes tool: one note for
# each line of notes.tsv (category, title, description, content file; tab-separated).
# Usage: make_demo_notes.sh VANTOR_NOTES NOTES_FOLDER TABLE
set -euo pipefail
tool=$1 notes=$2 table=$3
rm -f "$table" "${table%.*}.dbt"
while IFS=$'\t' read -r category title description file; do
  [ -n "$category" ] || continue
  "$tool" add "$table" "$category" "$title" "$description" "$notes/${file%$'\r'}"
done < "$notes/notes.tsv"
