#!/usr/bin/env bash
# vantor-brand deb on the demo brand, from the build tree: the package holds the branded
# program, its desktop entry and metadata (which Debian's checkers accept), depends on the
# toolkit of the same version, and its program carries the demo settings.
#   brand_package.sh VANTOR_BRAND PROGRAM BRAND_FOLDER TOOLKIT_PACKAGE_VERSION
set -euo pipefail
brand_tool=$1 program=$2 brand=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The installed program is stripped; so is the one branded here (and compressing is quicker).
objcopy --strip-debug "$program" "$work/vantor"
program=$work/vantor
said=$(SOURCE_DATE_EPOCH=1700000000 "$brand_tool" deb "$brand" -o "$work/demo.deb" --package vantor-demo \
  --version 2.5-1 --program "$program")
fail() { echo "FAIL: $*" >&2; exit 1; }
# The maker learns which web engine the copy runs in (here the program has no module beside
# it, so it says the engine is not available).
[[ "$said" == *$'\n'"Web engine: "* || "$said" == "Web engine: "* ]] || fail "no engine line in: $said"

[ "$(dpkg-deb -f "$work/demo.deb" Package Version)" = "Package: vantor-demo
Version: 2.5-1" ] || fail "control fields: $(dpkg-deb -f "$work/demo.deb")"
# The toolkit of this version first (for the engine module), then the program's libraries.
depends=$(dpkg-deb -f "$work/demo.deb" Depends)
[[ "$depends" == "vantor-connector (= $version), "*libc6* ]] || fail "Depends: $depends"
dpkg-deb -x "$work/demo.deb" "$work/root"
listing=$(cd "$work/root" && find . ! -type d -printf '%P %m %u\n' | sort)
expected="usr/bin/vantor-demo 755 $(id -un)
usr/share/applications/vantor-demo.desktop 644 $(id -un)
usr/share/doc/vantor-demo/changelog.gz 644 $(id -un)
usr/share/doc/vantor-demo/copyright 644 $(id -un)
usr/share/man/man1/vantor-demo.1.gz 777 $(id -un)
usr/share/metainfo/example.lantern_reading.vantor_demo.metainfo.xml 644 $(id -un)"
diff <(echo "$expected") <(echo "$listing") || fail "files of the package (< expected, > packaged)"
[ "$(dpkg-deb --ctrl-tarfile "$work/demo.deb" | tar -tvf - ./control | awk '{print $2}')" = root/root ] ||
  fail "files not owned by root in the package"

grep -qx 'Name=Lantern Reading Club' "$work/root/usr/share/applications/vantor-demo.desktop" ||
  fail "desktop entry: $(cat "$work/root/usr/share/applications/vantor-demo.desktop")"
out=$(desktop-file-validate "$work/root/usr/share/applications/vantor-demo.desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/example.lantern_reading.vantor_demo.metainfo.xml" >/dev/null ||
  fail "appstreamcli: $(appstreamcli validate --no-net "$work/root/usr/share/metainfo/example.lantern_reading.vantor_demo.metainfo.xml")"
"$brand_tool" cat "$work/root/usr/bin/vantor-demo" branding.txt | grep -q '^BookID=demo' ||
  fail "the packaged program holds no demo settings"

echo "ok   branded package of the demo brand"
