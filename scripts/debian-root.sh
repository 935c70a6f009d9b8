#!/usr/bin/env bash
# Makes (once) and enters a Debian root of another release, to build and test the tree with
# that release's Qt. The root is made with debootstrap from the same archive the host uses
# and kept for later runs; downloaded packages are kept beside it, so a second root or a
# re-made one downloads nothing twice.
#   bash scripts/debian-root.sh RELEASE [COMMAND...]
# RELEASE is 13 (trixie: Qt 6.8) or 13-backports (trixie with trixie-backports' Qt: 6.10).
# Without COMMAND it prints the root's folder. With COMMAND it runs it inside the root as
# root, in the source tree (mounted at /vantor-src), with a private /tmp, and leaves no mount
# behind.
# Roots live in $VANTOR_ROOTS (default /var/cache/vantor-roots). Needs root.
set -euo pipefail

release=${1:?usage: debian-root.sh 13|13-backports [COMMAND...]}
shift
case "$release" in
  13) suite=trixie; backports=no ;;
  13-backports) suite=trixie; backports=yes ;;
  *) echo "debian-root.sh: unknown release '$release' (13 or 13-backports)" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  echo "debian-root.sh: making and entering a Debian root needs root (sudo)" >&2
  exit 1
fi

source_tree=$(cd "$(dirname "$0")/.." && pwd)
roots=${VANTOR_ROOTS:-/var/cache/vantor-roots}
root=$roots/debian-$release
packages=$roots/packages-$suite  # downloaded .deb files, shared by the roots of one suite
mkdir -p "$roots" "$packages"
chmod 0755 "$roots"

# The archive the host's apt uses, so a machine that reaches only its own mirror works too.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
           grep -v security | head -n 1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {print $2; exit}' \
                               /etc/apt/sources.list 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=${mirror%/debian}/debian-security

make_root() {
  bash "$source_tree/scripts/install-deps.sh" --roots >&2
  local fresh=$root.new
  rm -rf "$fresh"
  echo "debian-root.sh: making $root ($suite from $mirror)" >&2
  # Keep the packages debootstrap fetches for the next root.
  debootstrap --variant=minbase --cache-dir="$packages" "$suite" "$fresh" "$mirror" >&2

  local components="main"
  local suites="$suite $suite-updates"
  [ "$backports" = yes ] && suites="$suites $suite-backports"
  cat >"$fresh/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suites
Components: $components
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: $components
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  rm -f "$fresh/etc/apt/sources.list"
  if [ "$backports" = yes ]; then
    # Qt (and the QML modules its web engine uses) from backports; everything else stays
    # the release's own.
    cat >"$fresh/etc/apt/preferences.d/qt-from-backports" <<EOF
Package: /qt6|qml6/
Pin: release n=$suite-backports
Pin-Priority: 990
EOF
  fi
  # No manual pages or translations in a root made for building and testing.
  cat >"$fresh/etc/dpkg/dpkg.cfg.d/no-docs" <<'EOF'
path-exclude /usr/share/man/*
path-exclude /usr/share/locale/*
path-include /usr/share/locale/locale.alias
EOF
  mv "$fresh" "$root"
}

[ -x "$root/usr/bin/apt-get" ] || make_root

if [ $# -eq 0 ]; then
  echo "$root"
  exit 0
fi

# Enter: a private mount namespace, so every mount below goes when the command ends.
# Downloads go to the shared package folder; the source tree is the host's.
enter='
set -euo pipefail
root=$1 src=$2 packages=$3
shift 3
# The root is a mount point of its own, as / is on a machine (tests change mounts under it),
# and the tree is at a path no library names in its strings (unlike /src).
mount --bind "$root" "$root"
mkdir -p "$root/vantor-src" "$root/var/cache/apt/archives"
mount --bind "$src" "$root/vantor-src"
mount --bind "$packages" "$root/var/cache/apt/archives"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
exec chroot "$root" /usr/bin/env -i \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
  /bin/bash -c "cd /vantor-src && exec \"\$@\"" bash "$@"
'
exec unshare --mount --propagation private -- bash -c "$enter" bash "$root" "$source_tree" "$packages" "$@"
