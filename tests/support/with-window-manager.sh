#!/usr/bin/env bash
# Runs a test program on a virtual display of its own (Xvfb, on the first free display
# number) with a real window manager (openbox) and a system tray (trayer), for what only a
# framed window or a real tray shows.
#   bash tests/support/with-window-manager.sh PROGRAM [ARGS...]
set -euo pipefail
for tool in Xvfb openbox trayer xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "with-window-manager: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${tray:-}" ] && kill "$tray" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=":$(head -n1 "$work/display")"
[ "$display" != ":" ] || { echo "with-window-manager: Xvfb did not start" >&2; exit 1; }
# The window manager is ready once it owns the screen's WM selection: on a machine busy with
# builds and other tests that can take seconds. One that has not taken the screen in 30 s
# (or has died) is started once more; after that the test goes on without it, and says so
# with what openbox said.
wm_ready() {
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window
}
ready=no
for attempt in 1 2; do
  DISPLAY=$display openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 600); do
    wm_ready && { ready=yes; break; }
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  [ "$ready" = yes ] && break
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
done
if [ "$ready" != yes ]; then
  echo "with-window-manager: openbox did not take the screen (twice 30 s):" >&2
  cat "$work/openbox.log" >&2
fi
DISPLAY=$display trayer --SetDockType true >"$work/trayer.log" 2>&1 &
tray=$!
# The tray is ready once trayer's window is there (up to 30 s on a busy machine too).
for _ in $(seq 600); do
  DISPLAY=$display xdotool search --class trayer >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY=$display QT_QPA_PLATFORM=xcb VANTOR_WINDOW_MANAGER=openbox "$@"
