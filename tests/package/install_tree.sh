#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR gives exactly the expected files with the expected
# modes, and a copy of the program outside the prefix, with the build tree hidden, loads the
# installed module (a private mount namespace shows the installed tree in its place).
#   install_tree.sh BUILD_DIR PREFIX BINDIR LIBDIR DATADIR MANDIR PROBE DICTIONARIES
# DICTIONARIES: the Hunspell names of the spelling dictionaries shipped, separated by ';'.
set -euo pipefail
build=$1 prefix=$2 bindir=$3 libdir=$4 datadir=$5 mandir=$6 probe=$7 dictionaries=${8:-}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" >/dev/null

doc=$datadir/doc/vantor-connector
icons=$datadir/icons/hicolor
expected="\
$bindir/vantor-brand 755
$bindir/vantor-notes 755
$bindir/vantor-vault 755
$libdir/vantor/vantor 755
$libdir/vantor/libvantor-web-engine.so 644
$doc/copyright 644
$doc/changelog.gz 644
$mandir/man1/vantor.1.gz 644
$mandir/man1/vantor-brand.1.gz 644
$mandir/man1/vantor-notes.1.gz 644
$mandir/man1/vantor-vault.1.gz 644
$icons/scalable/apps/vantor-connector.svg 644"
for size in 16 32 48 64 128 256; do
  expected+=$'\n'"$icons/${size}x${size}/apps/vantor-connector.png 644"
done
IFS=';' read -ra names <<<"$dictionaries"
for name in "${names[@]}"; do
  expected+=$'\n'"$datadir/vantor/qtwebengine_dictionaries/${name//_/-}.bdic 644"
done
actual=$(cd "$dest$prefix" && find . ! -type d -printf '%P %m\n' | sort)
if ! diff <(sort <<<"$expected") <(echo "$actual"); then
  echo "FAIL: the installed tree differs from the expected one (< expected, > installed)" >&2
  exit 1
fi
echo "ok   installed tree: $(wc -l <<<"$actual") files"

# The installed module, seen at its real place only inside a private mount namespace.
moduledir=$prefix/$libdir/vantor
parent=$(dirname "$moduledir")
if [ "$(id -u)" -ne 0 ] || [ ! -d "$parent" ]; then
  echo "skipped the installed-module case: needs root and $parent"
  exit 0
fi
copy=$(mktemp -d)
trap 'rm -rf "$dest" "$copy"' EXIT
cp "$probe" "$copy/acme"
chmod 755 "$copy"
out=$(unshare -m sh -c '
  mount --make-rprivate / &&
  mount -t overlay overlay -o "lowerdir=$1$2:$2" "$2" &&
  mount -t tmpfs tmpfs "$3" &&
  exec "$4"' sh "$dest" "$parent" "$(cd "$build" && pwd)" "$copy/acme" 2>/dev/null) || true
if [ "$out" != "loaded" ]; then
  echo "FAIL: a copy outside the prefix did not load $moduledir/libvantor-web-engine.so: $out" >&2
  exit 1
fi
echo "ok   a copy outside the prefix loads the installed module, build tree hidden"
