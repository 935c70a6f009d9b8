#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vantor Connector needs.
# Safe to run again: packages already present are skipped, and apt is only asked when
# something is missing.
set -euo pipefail

# Debian 12 and 13 name a few packages differently (13 has no clang-16 and folds the OpenGL
# development files into qt6-base-dev). The tree is laid out by clang-format 16, so its
# format check runs on Debian 12 only (scripts/format.sh).
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
case "$release" in
  12) clang=16; opengl_dev=libqt6opengl6-dev; formatter=clang-format-16 ;;
  *) clang=19; opengl_dev=; formatter= ;;
esac

# Build and run: toolchain, Qt 6 with the web engine, the libraries the core links, the
# Hunspell dictionary the build converts for the engine's spell checking (with the engine's
# qwebengine_convert_dict), and what run.sh's offline stand-in sites use (python3, openssl).
build_pkgs=(
  cmake g++ make ninja-build pkg-config git
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-tools-dev-tools $opengl_dev
  hunspell-en-us
  libcurl4-openssl-dev libsodium-dev libturbojpeg0-dev libdeflate-dev zlib1g-dev libidn2-dev
  libgtest-dev libgmock-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  iproute2 util-linux
  python3 openssl
)
# Tests: a display server with a tray and a window manager, screenshots, PDF text, the real
# third-party readers and writers the file formats are checked against, and clang with the
# libFuzzer and sanitizer runtimes for the fuzz targets, and its clang-tidy (scripts/tidy.sh);
# the accessibility bus and a client that reads it as a screen reader does; a private session
# bus for the notification tests, and a real notification daemon and its control tool (dunst);
# a real print queue (cupsd, cups-pdf's backend and ghostscript, which it writes PDFs with);
# a Wayland session without a screen (sway's headless backend, Xwayland, Qt's Wayland
# platform, a virtual keyboard, screenshots, and xhost to let the tests' user into Xwayland).
test_pkgs=(
  xvfb xauth xdotool x11-utils openbox imagemagick trayer poppler-utils e2fsprogs
  zip unzip p7zip-full python3 python3-dbfread python3-dbf
  desktop-file-utils libglib2.0-bin
  at-spi2-core python3-pyatspi dbus-x11 dbus-daemon dunst
  cups cups-filters printer-driver-cups-pdf ghostscript
  sway xwayland qt6-wayland wtype grim x11-xserver-utils
  libreoffice-writer-nogui
  clang-$clang libclang-rt-$clang-dev clang-tidy-$clang $formatter
  lintian appstream dpkg-dev
)
# Packages (scripts/package.sh, vantor-brand deb): Debian's checkers are among the test
# packages above; a local apt repository to try a branded package the way users get it is
# installed only with --release.
release_pkgs=(reprepro)
# Roots of other Debian releases (scripts/debian-root.sh), for scripts/test.sh --debian and
# scripts/package.sh --debian: installed only with --roots, with the build packages.
roots_pkgs=(debootstrap)

# Benchmarks (bench/), never run by the tests: a whole-process timer, the browser the
# browsing figures are compared with, the X client library the browsing benches see the
# screen and click with, ffmpeg, which makes the video clips of the backend check, and the
# profilers that show where a figure's time goes (perf for time, valgrind's callgrind for
# instruction counts, which a busy machine does not disturb), and matplotlib, which plots the
# soak bench's curves. Installed only with --bench.
bench_pkgs=(hyperfine chromium python3-xlib ffmpeg linux-perf valgrind python3-matplotlib)

wanted=("${build_pkgs[@]}")
case "${1:-}" in
  --build-only) ;;
  --bench) wanted+=("${test_pkgs[@]}" "${bench_pkgs[@]}") ;;
  --release) wanted+=("${test_pkgs[@]}" "${release_pkgs[@]}") ;;
  --roots) wanted+=("${roots_pkgs[@]}") ;;
  *) wanted+=("${test_pkgs[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
