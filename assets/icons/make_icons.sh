#!/usr/bin/env bash
# Renders the program's icon vantor.svg to the PNG sizes desktops ask for (16 .. 256), with
# rsvg-convert (Debian package librsvg2-bin). Run from anywhere: bash assets/icons/make_icons.sh
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png --output "vantor-$size.png" vantor.svg
  /usr/bin/identify -format '%f %wx%h %b\n' "vantor-$size.png"
done
