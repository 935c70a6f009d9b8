#!/usr/bin/env bash
# The toolkit package depends on what it loads at run time, which dpkg-shlibdeps can't see:
# libcurl (the news check) and the one Qt WebEngine minor version the module was built for;
# and on the packages of the spelling dictionaries it ships converted.
#   toolkit_depends.sh CPACK_CONFIG HUNSPELL_DIR DICTIONARIES
# DICTIONARIES: the Hunspell names of the dictionaries shipped, separated by ';'.
set -euo pipefail
depends=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$1")
hunspell=${2:-/usr/share/hunspell} dictionaries=${3:-}
all=$depends
IFS=';' read -ra names <<<"$dictionaries"
for name in "${names[@]}"; do
  package=$(dpkg-query -S "$(realpath "$hunspell/$name.dic")" | sed 's/[:,].*//')
  case ", $depends, " in
    *", $package, "*) depends=${depends/, $package/} ;;
    *) echo "FAIL: the toolkit ships $name.bdic but does not depend on $package: '$depends'" >&2
       exit 1 ;;
  esac
done
pattern='^libcurl4[a-z0-9]* \(>= [^)]+\), (libqt6webenginecore6[a-z0-9]*) \(>= 6\.([0-9]+)~\), (libqt6webenginecore6[a-z0-9]*) \(<< 6\.([0-9]+)~\)$'
if [[ ! "$depends" =~ $pattern ]] || [ "${BASH_REMATCH[1]}" != "${BASH_REMATCH[3]}" ] ||
   [ "${BASH_REMATCH[4]}" -ne $((BASH_REMATCH[2] + 1)) ]; then
  echo "FAIL: the toolkit's extra dependencies are '$depends'" >&2
  exit 1
fi
# The engine installed here must satisfy them: the bounds come from its package, not from
# Qt's headers.
engine=$(dpkg-query -W -f='${Version}' "${BASH_REMATCH[1]}")
dpkg --compare-versions "$engine" ge "6.${BASH_REMATCH[2]}~" && dpkg --compare-versions "$engine" lt "6.${BASH_REMATCH[4]}~" ||
  { echo "FAIL: $engine of ${BASH_REMATCH[1]} is outside '$depends'" >&2; exit 1; }
echo "ok   toolkit depends on $all"
