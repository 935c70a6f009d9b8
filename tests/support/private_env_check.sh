#!/usr/bin/env bash
# A test program started by hand, without CTest's environment, keeps out of the HOME it was
# started with. Each probe runs as from a developer's shell: a HOME of its own that must
# still be empty afterwards, no XDG folders, no platform named and a display that does not
# exist (so a window probe that did not choose offscreen by itself fails). Its own folders
# must be gone when it ends. Then the same probe, told that CTest set its folders, must
# write into the HOME it was given: that shows the emptiness check sees a write.
#   bash private_env_check.sh PROBE...
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1: $2" >&2; failures=$((failures + 1)); }

for probe in "$@"; do
  name=$(basename "$probe")
  dir=$work/$name
  mkdir -p "$dir/home" "$dir/tmp" "$dir/ctest-home"
  clean_env=(env -u VANTOR_TEST_ENV -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME
             -u XDG_STATE_HOME -u XDG_RUNTIME_DIR -u XDG_DESKTOP_DIR -u QT_QPA_PLATFORM
             -u WAYLAND_DISPLAY TMPDIR="$dir/tmp")

  if ! "${clean_env[@]}" HOME="$dir/home" DISPLAY=:65000 "$probe" >"$dir/by-hand.log" 2>&1; then
    fail "$name" "failed when started by hand"; cat "$dir/by-hand.log" >&2
  fi
  grep -q "^Test folders (HOME, XDG_\*) in $dir/tmp/" "$dir/by-hand.log" ||
    fail "$name" "did not say where its folders are"
  written=$(cd "$dir/home" && find . -mindepth 1)
  [ -z "$written" ] || fail "$name" "wrote into the HOME it was started with: $written"
  left=$(cd "$dir/tmp" && find . -mindepth 1 -maxdepth 1)
  [ -z "$left" ] || fail "$name" "left its folders behind: $left"

  if ! "${clean_env[@]}" VANTOR_TEST_ENV=ctest QT_QPA_PLATFORM=offscreen HOME="$dir/ctest-home" \
       "$probe" --gtest_filter=PrivateFolders.TakeWhatTestsWrite >"$dir/ctest.log" 2>&1; then
    fail "$name" "failed with CTest's marker"; cat "$dir/ctest.log" >&2
  fi
  for file in .probe .config/probe.txt Desktop/probe.desktop .local/share/probe.txt .cache/probe.txt; do
    [ -f "$dir/ctest-home/$file" ] || fail "$name" "with CTest's marker, wrote no $file into HOME"
  done
done
[ "$failures" -eq 0 ] && echo "private_env_check: $# probes keep out of the HOME they were given"
exit $((failures > 0))
