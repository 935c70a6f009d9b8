#!/usr/bin/env bash
# Runs a test program in a Wayland session of its own: sway's headless backend (a compositor
# from Debian that needs no screen), with every window floating as on a desktop, Xwayland for
# X11 programs, and a virtual keyboard that stays for the run, so that keys sent later with
# wtype reach the focused window. Qt's Wayland platform is chosen for the program.
#   bash tests/support/with-wayland.sh PROGRAM [ARGS...]
# The program gets WAYLAND_DISPLAY and DISPLAY (Xwayland), and VANTOR_WAYLAND_CLIENT: a command
# that runs its arguments as a client of the session (wtype, grim, swaymsg).
# sway refuses to run as root: run by root, the compositor runs as the user nobody, and the
# program, as root, may still open its socket. Exits with 77 (skipped) where the session
# can't be had.
set -euo pipefail
skip() { echo "with-wayland: $*; skipped" >&2; exit 77; }
for tool in sway swaymsg wtype grim Xwayland; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
compgen -G "$plugins/platforms/libqwayland-generic.so" >/dev/null || skip "Qt's Wayland platform (qt6-wayland) is missing"

work=$(mktemp -d)
runtime=$work/runtime
mkdir -m 700 "$runtime"
as_session_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "setpriv is missing"
  chown 65534:65534 "$runtime"
  chmod 755 "$work"
  as_session_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x800
default_border pixel 1
for_window [app_id=".*"] floating enable
xwayland enable
exec sh -c 'echo "\$DISPLAY" >$runtime/x-display'
CONF
cleanup() {
  [ -n "${keyboard:-}" ] && kill "$keyboard" 2>/dev/null || true
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

session_env=(env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime"
             WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
"${as_session_user[@]}" "${session_env[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
compositor=$!
socket=
for _ in $(seq 600); do
  for s in "$runtime"/wayland-*; do [ -S "$s" ] && socket=$s; done
  ipc=$(compgen -G "$runtime/sway-ipc.*.sock" || true)
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$socket" ] || [ -z "${ipc:-}" ]; then
  cat "$work/sway.log" >&2
  echo "with-wayland: sway did not start" >&2
  exit 1
fi
client="$work/client"
cat >"$client" <<CLIENT
#!/bin/sh
exec ${as_session_user[*]} ${session_env[*]} WAYLAND_DISPLAY=$(basename "$socket") SWAYSOCK=$ipc "\$@"
CLIENT
chmod 755 "$client"
"$client" wtype -s 86400000 &
keyboard=$!
# Xwayland starts with the first X11 client; sway gives its display to what it starts.
xdisplay=
for _ in $(seq 200); do
  [ -s "$runtime/x-display" ] && xdisplay=$(cat "$runtime/x-display") && break
  sleep 0.05
done
# Xwayland lets in only the compositor's user: the program's user is let in too.
if [ -n "$xdisplay" ] && [ ${#as_session_user[@]} -gt 0 ]; then
  "$client" env DISPLAY="$xdisplay" xhost "+SI:localuser:$(id -un)" >/dev/null 2>&1 || xdisplay=
fi
WAYLAND_DISPLAY=$socket DISPLAY=$xdisplay QT_QPA_PLATFORM=wayland VANTOR_WAYLAND_CLIENT=$client "$@"
