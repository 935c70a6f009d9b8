#!/usr/bin/env bash
# Builds Vantor Connector and starts a branded copy: the demo brand, or the settings folder
# given as argument. The copy runs in a network namespace with only loopback unless
# --network is given, so by default nothing it does leaves the machine; there its sites are
# offline stand-in pages (scripts/stand_in_sites.py).
#   bash scripts/run.sh [--network] [SETTINGS_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

network=no
brand_dir=""
for arg in "$@"; do
  case "$arg" in
    --network) network=yes ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) brand_dir="$arg" ;;
  esac
done

bash scripts/install-deps.sh --build-only
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)" --target vantor-demo

program=build/demo/vantor-demo
if [ -n "$brand_dir" ]; then
  name=$(basename "$brand_dir")
  mkdir -p "build/brands/$name"
  build/tools/brand/vantor-brand pack "$brand_dir" -o "build/brands/$name.zip"
  build/tools/brand/vantor-brand attach build/src/shell/vantor "build/brands/$name.zip" -o "build/brands/$name/vantor-$name"
  # The copy loads its web engine module and its spelling dictionaries from beside itself.
  ln -sf "$PWD/build/lib/libvantor-web-engine.so" "build/brands/$name/"
  ln -sfn "$PWD/build/qtwebengine_dictionaries" "build/brands/$name/"
  program="build/brands/$name/vantor-$name"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY or WAYLAND_DISPLAY) to show the window on" >&2
  exit 1
fi
# The web engine refuses its sandbox to root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
if [ "$network" = yes ]; then exec "$program"; fi
# Offline, every host name leads to a stand-in page served inside the namespace.
exec bash scripts/in-private-net.sh python3 scripts/stand_in_sites.py "${brand_dir:-assets/demo-brand}" \
  "$program"
