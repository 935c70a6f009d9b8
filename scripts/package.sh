#!/usr/bin/env bash
# Builds the Debian package of the toolkit, dist/vantor-connector_<version>_<arch>.deb, and a
# branded package of the demo copy beside it, then checks both with Debian's own checkers:
# lintian (no error, no warning), appstreamcli and desktop-file-validate.
#   bash scripts/package.sh
# The package is built in build-package/ with Debian's hardening flags, the prefix /usr, the
# tools linked with the system's shared libraries, and SOURCE_DATE_EPOCH from the last commit
# so that the same sources give the same package.
#   bash scripts/package.sh --debian 13|13-backports
# builds the same packages inside a Debian 13 root (scripts/debian-root.sh), with that
# release's Qt or trixie-backports' one, into dist/trixie/ or dist/trixie-backports/. Each
# package's version names the release and Qt it was built for (1.0.0+deb13.qt6.8), and its
# dependencies are that release's libraries, so a package installs only where it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --debian ]; then
  release=${2:?usage: bash scripts/package.sh [--debian 13|13-backports]}
  case "$release" in
    13) suite=trixie ;;
    13-backports) suite=trixie-backports ;;
    *) echo "package.sh: unknown release '$release' (13 or 13-backports)" >&2; exit 2 ;;
  esac
  exec bash scripts/debian-root.sh "$release" env VANTOR_PACKAGE_BUILD=/build-package \
    VANTOR_DIST="dist/$suite" bash scripts/package.sh
fi
bash scripts/install-deps.sh

# Debian's flags reach the package preset through the environment; it adds CPPFLAGS
# (_FORTIFY_SOURCE) to the compiler flags, since CMake reads no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH

build=${VANTOR_PACKAGE_BUILD:-build-package}
dist=${VANTOR_DIST:-dist}
cmake --preset package -B "$build"
# Only what the package holds, and the demo brand's notes table for the branded package (the
# targets of the package build preset).
cmake --build "$build" -j"$(nproc)" --target vantor vantor_web_engine vantor-brand vantor-vault \
      vantor-notes vantor_packaging_files vantor-demo
rm -rf "$build/dist"
(cd "$build" && cpack -G DEB >/dev/null)

mkdir -p "$dist"
toolkit=$(ls "$build"/dist/vantor-connector_*.deb)
cp "$toolkit" "$dist/"
toolkit=$dist/$(basename "$toolkit")
version=$(dpkg-deb -f "$toolkit" Version)
arch=$(dpkg-deb -f "$toolkit" Architecture)
brand=$dist/vantor-demo_${version}_${arch}.deb
# The demo copy is branded from the program as the toolkit package ships it (stripped).
shipped=$(mktemp -d)
trap 'rm -rf "$shipped"' EXIT
dpkg-deb -x "$toolkit" "$shipped"
# The engine the packages run in, and a warning when its security fixes are old.
"$shipped/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vantor/vantor" --version | sed -n '/^Web engine:/,$p'
"$build/tools/brand/vantor-brand" deb "$build/demo-brand" -o "$brand" --package vantor-demo \
  --program "$shipped/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vantor/vantor"

bash scripts/check-packages.sh "$toolkit" "$brand"
echo "package.sh: $toolkit and $brand pass lintian, appstreamcli and desktop-file-validate"
