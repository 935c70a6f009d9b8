#!/usr/bin/python3
"""Browsing figures as the user sees them, measured from outside the program.

Every program runs as its own process on the virtual display; the bench sees the screen's
pixels, clicks with the X test extension as a user's mouse would, and learns that a page has
loaded from the page itself: each site page sends a beacon from its load event to the
bench's own loopback server. Baselines run the same way in the same run, alternated:
  - a minimal Qt Widgets window of the main window's size (bench/baselines/minimal_window),
  - a bare Qt WebEngine program with one view per site (bench/baselines/bare_webengine),
  - Debian's chromium with a fresh profile, when it is installed.

Figures (medians of the alternated runs):
  launch to start page visible      ours / minimal window
  click on "Click to Start" to site 1's load event
                                    ours / launch to load of the bare program and of Chromium
  PSS of the whole process tree with the start page only, and with ten sites visited one by
  one, 10 s after the last load     ours / bare program / Chromium's ten tabs
With --against BUILD_DIR, the program of another build (say, before a change) is launched
too, alternated with ours, and the launch and click figures of both are printed: a change's
before and after from one run, where the baselines' own swings between runs can't hide it.

Run it through bench/run_browsing_bench.sh, which gives it the display and a private network:
  bash bench/run_browsing_bench.sh [--runs N] [--no-chromium] [--program-env NAME=VALUE]
                                   [--against BUILD_DIR]
"""

import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display
from Xlib.ext import xtest

from process_stats import memory_mib, process_tree, pss_by_kind

SITES = 10
WINDOW = (1030, 730)  # the main window's size on a 1030 x 768 screen
START_BUTTON = (514, 438)  # centre of "Click to Start" on the start page
# Where the pointer rests while a program starts: on the screen's strip below the window.
# Over "Click to Start" (where the last run clicked) the button starts in its hover look,
# and the watched pixel, on the button's text, never shows the colour learned without it.
POINTER_REST = (WINDOW[0] - 1, 767)


def site_button(n):
    """Centre of site button n in the bar down the window's right edge."""
    return (1015, 30 + 22 * (n - 1))


# --- the pages and the loopback server that serves them and hears their load events ---------


def make_page(n):
    """About 52 KB and 2,200 elements of text, links and lists, and the load beacon."""
    parts = [f"<!doctype html><html><head><meta charset='utf-8'><title>Site {n}</title>",
             "<style>body{font-family:sans-serif} .item{margin:4px 0} h2{font-size:15px}</style>",
             f"<script>addEventListener('load',()=>navigator.sendBeacon('/loaded/{n}'))</script>",
             f"</head><body><h1>Site {n}</h1>"]
    for i in range(170):
        parts.append(f"<div class='item'><h2>Item {i}</h2><p>Some text of item {i} on site {n}, "
                     f"<a href='#i{i}'>a link</a> and <b>bold</b> words.</p>"
                     f"<ul><li>one</li><li>two</li><li>three</li></ul></div>")
    parts.append("</body></html>")
    return "".join(parts).encode()


class Server:
    def __init__(self):
        self.pages = {f"/site{n}.html": make_page(n) for n in range(1, SITES + 1)}
        self.loaded = {}
        self.changed = threading.Condition()
        bench = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def beacon(self):
                if not self.path.startswith("/loaded/"):
                    return False
                now = time.monotonic()
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                with bench.changed:
                    bench.loaded[int(self.path.split("/")[2])] = now
                    bench.changed.notify_all()
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return True

            def do_POST(self):
                if not self.beacon():
                    self.send_error(404)

            def do_GET(self):
                if self.beacon():
                    return
                body = bench.pages.get(self.path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        class Quiet(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a program ended by the bench drops its connections

        self.httpd = Quiet(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, n):
        return f"http://127.0.0.1:{self.port}/site{n}.html"

    def reset(self):
        with self.changed:
            self.loaded.clear()

    def wait_loaded(self, n, timeout=60):
        """Time at which site n's page reported its load event."""
        with self.changed:
            if not self.changed.wait_for(lambda: n in self.loaded, timeout):
                raise RuntimeError(f"site {n} sent no load beacon within {timeout} s")
            return self.loaded[n]


# --- the screen and the mouse ---------------------------------------------------------------


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root

    def pixel(self, x, y):
        return bytes(self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data)[:3]

    def wait_pixel(self, x, y, wanted, timeout=60):
        """Time at which the pixel at (x, y) first shows `wanted`."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.pixel(x, y) == wanted:
                return time.monotonic()
            time.sleep(0.001)
        raise RuntimeError(f"the pixel at {x},{y} never showed {wanted.hex()}")

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self, x, y):
        """Moves the pointer there and clicks; returns the time of the click."""
        self.move(x, y)
        time.sleep(0.05)
        now = time.monotonic()
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        return now


# --- processes -----------------------------------------------------------------------------


def pss_tree_kib(root):
    """PSS in KiB of `root` and every process below it."""
    return sum(memory_mib(p)[0] for p in process_tree(root)) * 1024


class Program:
    """One run of a program in a session of its own, ended with everything it started."""

    def __init__(self, argv, env=None, stdin=None):
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, env=env, stdin=stdin, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def pss_mib(self):
        return pss_tree_kib(self.proc.pid) / 1024

    def pss_kinds(self):
        return pss_by_kind(self.proc.pid)

    def end(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        time.sleep(0.3)  # let the display and the lock file settle


# --- the contestants -------------------------------------------------------------------------


class Bench:
    def __init__(self, build, work, server, screen, branding=()):
        self.build, self.work, self.server, self.screen = build, work, server, screen
        self.branding = list(branding)  # extra branding.txt lines of our copy (a trial setting)
        self.copy = self.make_copy()
        self.targets = {}  # settled colour of each program's watched pixel
        self.program_env = {}  # extra environment of our program only

    def make_copy(self):
        """A branded copy of the program whose ten sites are the bench's pages."""
        brand = os.path.join(self.work, "brand")
        os.makedirs(brand)
        with open(os.path.join(brand, "branding.txt"), "w") as f:
            f.write("BookID=bench\r\nEnableStartButton=NO\r\n" + "".join(line + "\r\n" for line in self.branding))
        with open(os.path.join(brand, "siteinfo.txt"), "w") as f:
            for n in range(1, SITES + 1):
                f.write(f"Site{n}url={self.server.url(n)}\r\nSite{n}text=Site {n}\r\n")
        copy = os.path.join(self.work, "copy")
        os.makedirs(copy)
        tool = os.path.join(self.build, "tools/brand/vantor-brand")
        subprocess.run([tool, "pack", brand, "-o", os.path.join(self.work, "bench.zip")],
                       check=True, stdout=subprocess.DEVNULL)
        program = os.path.join(copy, "vantor-bench")
        subprocess.run([tool, "attach", os.path.join(self.build, "src/shell/vantor"),
                        os.path.join(self.work, "bench.zip"), "-o", program],
                       check=True, stdout=subprocess.DEVNULL)
        # The program loads its web engine module from beside itself.
        os.symlink(os.path.join(self.build, "lib/libvantor-web-engine.so"),
                   os.path.join(copy, "libvantor-web-engine.so"))
        with open(os.path.join(copy, "hiddenpassword.pwd"), "w") as f:
            f.write("bench\r\n")
        return program

    def fresh_home(self, name):
        """A new home and configuration folder: a first run's profile, as Chromium's is.
        The cache folder (Mesa's shader cache) is kept, as on a user's machine."""
        home = os.path.join(self.work, name)
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(os.path.join(home, "config"))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.work, "cache"))
        if os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env, home

    def launch_until_visible(self, key, argv, point, env=None):
        """Starts a program and returns it with the seconds until `point` shows its settled
        colour; the first call learns that colour. The pointer rests off the window meanwhile,
        so that the colour is the same at every start."""
        self.screen.move(*POINTER_REST)
        if key not in self.targets:
            before = self.screen.pixel(*point)
            p = Program(argv, env)
            time.sleep(4)
            self.targets[key] = self.screen.pixel(*point)
            p.end()
            if self.targets[key] == before:
                raise RuntimeError(f"{key}: nothing appeared at {point}")
        p = Program(argv, env)
        return p, self.screen.wait_pixel(*point, self.targets[key]) - p.started

    # Ours: launch to start page, click to site 1, then the other nine sites.
    def ours(self, visit_all=False):
        env, _ = self.fresh_home("ours-home")
        env.update(self.program_env)
        self.server.reset()
        p, launch = self.launch_until_visible("ours", [self.copy], START_BUTTON, env)
        try:
            time.sleep(1.0)  # the user reads the start page
            start_only = p.pss_mib() if visit_all else None
            clicked = self.screen.click(*START_BUTTON)
            first = self.server.wait_loaded(1) - clicked
            if not visit_all:
                return launch, first
            for n in range(2, SITES + 1):
                self.screen.click(*site_button(n))
                self.server.wait_loaded(n)
            time.sleep(10)
            return start_only, p.pss_mib(), p.pss_kinds()
        finally:
            p.end()

    def minimal_window(self):
        p, launch = self.launch_until_visible(
            "minimal", [os.path.join(self.build, "bench/minimal_window")],
            (WINDOW[0] // 2, WINDOW[1] // 2))
        p.end()
        return launch

    def bare(self, visit_all=False):
        env, home = self.fresh_home("bare-home")
        self.server.reset()
        p = Program([os.path.join(self.build, "bench/bare_webengine"), home, self.server.url(1)],
                    env, stdin=subprocess.PIPE)
        try:
            first = self.server.wait_loaded(1) - p.started
            if not visit_all:
                return first
            for n in range(2, SITES + 1):
                p.send(f"{n} {self.server.url(n)}")
                self.server.wait_loaded(n)
            time.sleep(10)
            return p.pss_mib()
        finally:
            p.end()

    def chromium(self, visit_all=False):
        _, home = self.fresh_home("chromium-home")
        self.server.reset()
        argv = ["chromium", f"--user-data-dir={home}/profile", "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--password-store=basic",
                "--window-position=0,0", f"--window-size={WINDOW[0]},{WINDOW[1]}"]
        if os.getuid() == 0:
            argv.append("--no-sandbox")
        p = Program(argv + [self.server.url(1)], dict(os.environ, HOME=home))
        try:
            first = self.server.wait_loaded(1) - p.started
            if not visit_all:
                return first
            for n in range(2, SITES + 1):
                # A second start hands the address to the running browser: a new tab.
                subprocess.run(argv + [self.server.url(n)], env=dict(os.environ, HOME=home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
                self.server.wait_loaded(n)
            time.sleep(10)
            return p.pss_mib(), p.pss_kinds()
        finally:
            p.end()


def kinds_text(kinds):
    return ", ".join(f"{kind} {mib:.1f}" + (f" ({n})" if n > 1 else "") for kind, (mib, n) in kinds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--no-chromium", action="store_true")
    parser.add_argument("--program-env", action="append", default=[], metavar="NAME=VALUE",
                        help="run our program with this in its environment (a trial setting)")
    parser.add_argument("--branding", action="append", default=[], metavar="KEY=VALUE",
                        help="give our copy this branding.txt line too (ScriptJIT=Yes, say)")
    parser.add_argument("--against", metavar="BUILD_DIR",
                        help="launch the program of this build too, alternated with ours")
    args = parser.parse_args()
    with_chromium = not args.no_chromium and shutil.which("chromium") is not None

    work = tempfile.mkdtemp(prefix="vantor-browsing-bench-")
    try:
        server, screen = Server(), Screen()
        bench = Bench(os.path.abspath(args.build), work, server, screen, args.branding)
        bench.program_env = dict(item.split("=", 1) for item in args.program_env)
        other = None
        if args.against:
            other_work = os.path.join(work, "against")
            os.makedirs(other_work)
            other = Bench(os.path.abspath(args.against), other_work, server, screen)
            other.ours()
        # One warm-up round, not counted: it learns the settled colours and fills the caches
        # every later run finds, as on a machine the program has run on before.
        bench.ours(), bench.minimal_window(), bench.bare()
        if with_chromium:
            bench.chromium()

        launch, click, minimal, bare, chromium = [], [], [], [], []
        other_launch, other_click = [], []
        for run in range(args.runs):
            # The other build goes first in every other run, so that neither program always
            # follows the same one.
            contestants = [(bench, launch, click)]
            if other:
                contestants.insert(run % 2, (other, other_launch, other_click))
            for contestant, launches, clicks in contestants:
                contestant_launch, contestant_click = contestant.ours()
                launches.append(contestant_launch)
                clicks.append(contestant_click)
            minimal.append(bench.minimal_window())
            bare.append(bench.bare())
            if with_chromium:
                chromium.append(bench.chromium())

        start_only, ten, ten_kinds = bench.ours(visit_all=True)
        bare_ten = bench.bare(visit_all=True)
        chromium_ten, chromium_kinds = bench.chromium(visit_all=True) if with_chromium else (None, None)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    m = lambda xs: statistics.median(xs) * 1000
    load = os.getloadavg()
    print(f"browsing, measured from outside; {args.runs} alternated runs, medians; "
          f"{os.cpu_count()} CPUs, load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    if args.program_env:
        print("our program ran with " + " ".join(args.program_env))
    print(f"launch to start page visible   ours {m(launch):7.0f} ms   minimal Qt Widgets window "
          f"{m(minimal):5.0f} ms   ratio {m(launch) / m(minimal):5.2f}")
    line = (f"click to site 1 load event     ours {m(click):7.0f} ms   bare Qt WebEngine launch "
            f"to load {m(bare):5.0f} ms   ratio {m(click) / m(bare):5.2f}")
    if with_chromium:
        line += (f"   Chromium launch to load {m(chromium):5.0f} ms   ratio "
                 f"{m(click) / m(chromium):5.2f}")
    print(line)
    if other:
        print(f"against {args.against}: launch to start page visible {m(other_launch):5.0f} ms, "
              f"ours / it {m(launch) / m(other_launch):5.2f}; click to site 1 load event "
              f"{m(other_click):5.0f} ms, ours / it {m(click) / m(other_click):5.2f}")
    print(f"PSS, start page only           ours {start_only:7.1f} MiB")
    line = (f"PSS, ten sites visited         ours {ten:7.1f} MiB   bare Qt WebEngine "
            f"{bare_ten:5.1f} MiB   ratio {ten / bare_ten:5.2f}")
    if with_chromium:
        line += f"   Chromium {chromium_ten:5.1f} MiB   ratio {ten / chromium_ten:5.2f}"
    print(line)
    print(f"  ours by process, MiB: {kinds_text(ten_kinds)}")
    if with_chromium:
        print(f"  Chromium by process, MiB: {kinds_text(chromium_kinds)}")
    if not with_chromium and not args.no_chromium:
        print("chromium is not installed (bash scripts/install-deps.sh --bench): no Chromium figures")


if __name__ == "__main__":
    sys.exit(main())
