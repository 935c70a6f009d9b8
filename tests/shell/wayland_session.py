#!/usr/bin/env python3
"""The demo copy in a real Wayland session (tests/support/with-wayland.sh: sway, headless),
driven from outside as a user drives it, with keys sent through the compositor's virtual
keyboard and the windows read from the compositor's own tree:

  - with Qt's Wayland platform: the start page, "Click to Start" and the sites (Alt+3), the
    move key (Alt+F7), the about box, the notes window and the login window as windows of the program placed over
    its main window, maximise and restore (Alt+F10), the panic button (F12), exit (Ctrl+Q);
  - with nothing chosen, in a session that says it is Wayland (XDG_SESSION_TYPE), the
    platform Qt picks by itself is Wayland;
  - through Xwayland (QT_QPA_PLATFORM=xcb): the start page and exit.

  python3 wayland_session.py DEMO_PROGRAM
Screenshots of each step go to $VANTOR_SCREENSHOTS when it is set.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLIENT = os.environ["VANTOR_WAYLAND_CLIENT"]
SHOTS = os.environ.get("VANTOR_SCREENSHOTS")
MAIN_TITLE = "Lantern Reading Club"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)
    return ok


def session(*args):
    return subprocess.run([CLIENT, *args], capture_output=True, text=True, timeout=30)


def keys(*args):
    session("wtype", *args)


def windows():
    """The compositor's windows: title, shell (xdg_shell or xwayland), place, focus."""
    tree = json.loads(session("swaymsg", "-t", "get_tree", "-r").stdout or "{}")
    found = []

    def walk(node):
        if node.get("type") in ("con", "floating_con") and node.get("pid"):
            found.append({"title": node.get("name") or "", "shell": node.get("shell"),
                          "rect": node.get("rect"), "focused": node.get("focused"),
                          "pid": node.get("pid")})
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(tree)
    return found


def wait_for(condition, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


def window_titled(start):
    return wait_for(lambda: next((w for w in windows() if w["title"].startswith(start)), None))


def gone(start):
    return wait_for(lambda: not any(w["title"].startswith(start) for w in windows()), 30)


def shoot(name):
    if SHOTS:
        picture = os.path.join(SHOTS, f"wayland-{name}.png")
        session("grim", "/dev/stdout")  # the first picture of a session can come out empty
        with open(picture, "wb") as out:
            out.write(subprocess.run([CLIENT, "grim", "-"], capture_output=True).stdout)


def inside(inner, outer):
    return (outer["x"] <= inner["x"] and outer["y"] <= inner["y"]
            and inner["x"] + inner["width"] <= outer["x"] + outer["width"]
            and inner["y"] + inner["height"] <= outer["y"] + outer["height"])


class Copy:
    """The demo copy in a folder of its own, started with its stand-in sites."""

    def __init__(self, demo):
        self.folder = tempfile.mkdtemp(prefix="vantor-wayland-")
        shutil.copy2(demo, self.folder)
        here = os.path.dirname(os.path.realpath(demo))
        for name in os.listdir(here):
            if name.startswith("libvantor-web-engine") or name == "qtwebengine_dictionaries":
                os.symlink(os.path.realpath(os.path.join(here, name)),
                           os.path.join(self.folder, name))
        self.program = os.path.join(self.folder, os.path.basename(demo))
        self.home = os.path.join(self.folder, "home")
        os.makedirs(os.path.join(self.home, "runtime"), mode=0o700)

    def start(self, **env):
        environment = dict(os.environ, HOME=self.home,
                           XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                           XDG_DATA_HOME=os.path.join(self.home, "data"),
                           XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                           XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"))
        if os.geteuid() == 0:
            environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        for name, value in env.items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "scripts/stand_in_sites.py"),
             os.path.join(SOURCE, "assets/demo-brand"), self.program],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The first start asks for a panic password (and its confirmation) before the window.
        for _ in range(3):
            window = window_titled("")
            if not window or window["title"].startswith(MAIN_TITLE):
                break
            keys("pw")
            keys("-k", "Return")
            wait_for(lambda: not any(w["title"] == window["title"] for w in windows()), 20)
        return window_titled(MAIN_TITLE)

    def exit(self):
        # The program's keys answer once "Click to Start" was pressed (a second press is a
        # no-op on the bar).
        keys("-k", "Return")
        time.sleep(1)
        keys("-M", "ctrl", "q", "-m", "ctrl")
        try:
            return self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None
        finally:
            if self.process.returncode not in (0, None):
                print(self.process.stderr.read()[-3000:], file=sys.stderr)

    def remove(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def main_window():
    return next((w for w in windows() if w["title"].startswith(MAIN_TITLE)), None)


def on_wayland(copy):
    main = copy.start(QT_QPA_PLATFORM="wayland")
    if not check(main, "the main window shows on Wayland"):
        return
    check(main["shell"] == "xdg_shell", f"the main window is a Wayland window: {main['shell']}")
    shoot("start-page")

    keys("-k", "Return")  # "Click to Start"
    time.sleep(1)
    keys("-M", "alt", "3", "-m", "alt")
    time.sleep(2)
    shoot("site-3")
    check(main_window(), "the main window stays after Click to Start and Alt+3")

    # Alt+F7 hands the move to the compositor, which follows the pointer; without a pointer
    # press it may refuse. Either way the window keeps answering its keys.
    keys("-M", "alt", "-k", "F7", "-m", "alt")
    keys("-k", "Escape")
    time.sleep(1)
    for key, title in (("a", "About"), ("n", "Jotlets Database")):
        keys("-M", "alt", key, "-m", "alt")
        window = window_titled(title)
        if check(window, f"Alt+{key.upper()} opens '{title}'"):
            shoot(title.split()[0].lower())
            check(window["focused"], f"'{title}' has the keyboard")
            check(inside(window["rect"], main_window()["rect"]),
                  f"'{title}' stands over the main window: {window['rect']}")
            keys("-k", "Escape")
            check(gone(title), f"Escape closes '{title}'")

    before = main_window()["rect"]
    keys("-M", "alt", "-k", "F10", "-m", "alt")
    bigger = wait_for(lambda: main_window()["rect"]["height"] > before["height"] and main_window())
    check(bigger, f"Alt+F10 maximises the main window from {before}")
    keys("-M", "alt", "-k", "F10", "-m", "alt")
    check(wait_for(lambda: main_window()["rect"]["height"] == before["height"]),
          f"Alt+F10 again restores {before}: {main_window()['rect']}")

    # Panic: the decoy covers the sites; the button again asks for the panic password.
    keys("-k", "F12")
    time.sleep(1)
    shoot("panic")
    check(main_window(), "the main window stays under the panic button's decoy")
    keys("-k", "F12")
    question = wait_for(lambda: next((w for w in windows() if w is not None
                                      and not w["title"].startswith(MAIN_TITLE)), None), 30)
    if check(question, "the panic button asks for its password to bring the sites back"):
        check(question["focused"], "the panic password box has the keyboard")
        keys("pw")
        keys("-k", "Return")
        check(wait_for(lambda: len(windows()) == 1, 30), "the password box closes")

    check(copy.exit() == 0, "Ctrl+Q ends the program on Wayland with status 0")


def platform_chosen_by_qt(copy):
    # What a desktop session gives a program: XDG_SESSION_TYPE and both displays.
    main = copy.start(QT_QPA_PLATFORM=None, XDG_SESSION_TYPE="wayland")
    if check(main, "the main window shows with the platform Qt chooses"):
        check(main["shell"] == "xdg_shell",
              f"in a Wayland session Qt chooses Wayland: {main['shell']}")
        check(copy.exit() == 0, "Ctrl+Q ends the program with status 0")


def through_xwayland(copy):
    if not os.environ.get("DISPLAY"):
        print("Xwayland is not there: its part is skipped", file=sys.stderr)
        return
    main = copy.start(QT_QPA_PLATFORM="xcb")
    if check(main, "the main window shows through Xwayland"):
        check(main["shell"] == "xwayland", f"the window is an X11 window: {main['shell']}")
        shoot("xwayland")
        check(copy.exit() == 0, "Ctrl+Q ends the program through Xwayland with status 0")


def run():
    copy = Copy(sys.argv[1])
    try:
        for part in (on_wayland, platform_chosen_by_qt, through_xwayland):
            part(copy)
            if copy.process.poll() is None:
                copy.process.kill()
                copy.process.wait()
            # The next part starts when the last one's windows are gone.
            check(wait_for(lambda: not windows(), 30), "no window is left behind")
    finally:
        copy.remove()
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(run())
