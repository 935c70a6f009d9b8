#!/usr/bin/env bash
# Inside a Debian root (scripts/debian-root.sh, which test.sh --debian enters): installs the
# packages through the same script as on the host, builds the gcc tree in /build (kept in the
# root) and runs its tests in a loopback-only network namespace. Says how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
. /etc/os-release
echo "test-in-root.sh: Debian ${VERSION_ID:-?} ($VERSION_CODENAME)"

phase() { echo "test-in-root.sh: $1 took $(($SECONDS - $2)) s"; }

start=$SECONDS
bash scripts/install-deps.sh
phase packages "$start"
echo "test-in-root.sh: Qt WebEngine $(dpkg-query -W -f='${Version}' qt6-webengine-dev)"

start=$SECONDS
# A build folder of another source folder (the tree was mounted elsewhere before) starts afresh.
if [ -f /build/CMakeCache.txt ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" /build/CMakeCache.txt; then
  rm -rf /build
fi
cmake --preset default -B /build -DVANTOR_BENCHMARKS=OFF >/dev/null
cmake --build /build -j"$(nproc)"
phase build "$start"

start=$SECONDS
status=0
bash scripts/in-private-net.sh ctest --test-dir /build --output-on-failure -j2 -LE window-manager ||
  status=$?
# As in test.sh: the window-manager tests alone afterwards, a second run for one that fails.
bash scripts/in-private-net.sh ctest --test-dir /build --output-on-failure -L window-manager \
  --repeat until-pass:2 || status=$?
phase tests "$start"
exit "$status"
