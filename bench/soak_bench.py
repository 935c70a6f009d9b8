#!/usr/bin/python3
"""A day's use, compressed: drives a branded copy from outside, only by its keys, through
thousands of steps and watches what its processes hold.

The copy's ten sites are the bench's own loopback pages. Each page keeps a timer, changes its
title (with a count, as a mail page does), opens and closes an in-page pop-up box, and
allocates and frees a few megabytes of script memory and a thousand elements; on its first
visit the bench clicks its link to a second page of the site, so that Back and Forward have
somewhere to go (a page that goes on by itself, without a click, makes a history entry that
Back skips).
A reload may bring an alert box, which the bench answers as a user would.

The mix of a full run (--scale 1), spread evenly over the site switches:
  2,000 site switches across the ten sites (Alt+1 .. Alt+0), 200 reloads (F5), 100 back and
  forward runs (Alt+Left, Alt+Right), 100 finds (Ctrl+F) and 100 zoom steps (Ctrl+= / Ctrl+-),
  50 openings of the notes window with an edit of a note each (Alt+N), 50 openings of the
  login vault with a copy of user ID and password (Alt+K, Alt+U, Alt+P), 20 panic rounds
  (F12, then F12 and the panic password).
--scale 0.1 runs a tenth of each, in the same mix.

Every --sample-every steps (100 for a full run), and once before the first step, it samples:
the main process's PSS (and USS, which other programs' use of shared libraries does not
move), the whole tree's PSS, the main process's open file descriptors and threads, the X
resources and pixmap bytes of the program's X clients (X-Resource extension), and the number
of page (renderer) processes. It prints the table, the growth from the first sample after the
first full round of the ten sites to the last one, the trend over the run's second half (a
leak is a steady slope there; what a window makes on its first use is not), and writes a PNG
plot of the curves (matplotlib). At the end it quits the program with Ctrl+Q and names any process of
the program's session still alive.

Any window the bench does not expect (a message box, an error) stops the run with a
screenshot of the screen beside the plot, rather than a hang.

Run it through bench/run_soak_bench.sh, which gives it a virtual display with a window manager,
a session bus and a private network:
  bash bench/run_soak_bench.sh [--scale S] [--sample-every N] [--out DIR]
"""

import argparse
import http.server
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, Xatom, display
from Xlib.ext import res
from Xlib.protocol import event as xevent

from process_stats import memory_mib, process_kind, process_tree

SITES = 10
MASTER = "soak-master"
PANIC = "soak-panic"
BOOK_ID = "soak"


class BenchFailure(RuntimeError):
    pass


# --- the pages and the loopback server ------------------------------------------------------

PAGE = """<!doctype html><html><head><meta charset='utf-8'><title>Site {n}</title>
<style>body{{font-family:sans-serif}} dialog{{border:2px solid #444; top:200px}}</style>
<script>
addEventListener('pageshow', () => navigator.sendBeacon('/loaded/{n}/{p}'));
{box}
let ticks = 0, unread = 0, held = null, nodes = null;
setInterval(() => {{
  ticks++;
  document.getElementById('ticks').textContent = ticks;
  if (ticks % 4 === 0) {{
    unread = (unread + 1) % 6;
    document.title = unread ? '(' + unread + ') Site {n}' : 'Site {n}';
  }}
  const box = document.getElementById('box');
  if (ticks % 6 === 0 && !box.open) box.show();
  if (ticks % 6 === 3 && box.open) box.close();
  if (ticks % 8 === 0) {{
    held = [];
    for (let i = 0; i < 40; i++) held.push(new Uint8Array(131072).fill(i));
    nodes = document.createElement('div');
    for (let i = 0; i < 1000; i++) {{
      const d = document.createElement('div');
      d.textContent = 'Allocated line ' + i;
      nodes.appendChild(d);
    }}
    document.body.appendChild(nodes);
  }}
  if (ticks % 8 === 4) {{
    held = null;
    if (nodes) nodes.remove();
    nodes = null;
  }}
}}, 250);
</script></head><body>
<a id='next' href='/site{n}.html?p=2' style='display:block;width:640px;height:120px;
background:#cde'>Next page</a><h1>Site {n}, page {p}</h1><p>Ticks: <span id='ticks'>0</span></p>
<form><input name='user' autocomplete='username'> <input name='pass' type='password'
autocomplete='current-password'></form>
<dialog id='box'><p>A pop-up box of site {n}</p></dialog>
{items}
</body></html>"""


def make_page(n, p, box):
    items = "".join(f"<div><h2>Item {i}</h2><p>Some text of item {i} on site {n}, page {p}, "
                    f"<a href='#i{i}'>a link</a>.</p></div>" for i in range(120))
    box_script = ("addEventListener('load', () => setTimeout(() => alert('A box of site "
                  f"{n}'), 100));") if box else ""
    return PAGE.format(n=n, p=p, box=box_script, items=items).encode()


class Server:
    def __init__(self):
        self.loads = {}  # (site, page) -> number of pageshow beacons
        self.boxes = set()  # sites whose next page carries an alert box
        self.changed = threading.Condition()
        bench = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self, status, body=b"", kind="text/html; charset=utf-8"):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                parts = self.path.split("/")
                if len(parts) == 4 and parts[1] == "loaded":
                    with bench.changed:
                        key = (int(parts[2]), int(parts[3]))
                        bench.loads[key] = bench.loads.get(key, 0) + 1
                        bench.changed.notify_all()
                    self.answer(204)
                else:
                    self.answer(404)

            def do_GET(self):
                path, _, query = self.path.partition("?")
                name = path.lstrip("/")
                if not (name.startswith("site") and name.endswith(".html")):
                    self.answer(404)
                    return
                n = int(name[4:-5])
                p = 2 if query == "p=2" else 1
                with bench.changed:
                    box = n in bench.boxes
                    bench.boxes.discard(n)
                self.answer(200, make_page(n, p, box))

        class Quiet(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass

        self.httpd = Quiet(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, n):
        return f"http://127.0.0.1:{self.port}/site{n}.html"

    def count(self, n, p):
        with self.changed:
            return self.loads.get((n, p), 0)

    def total(self, n):
        with self.changed:
            return self.loads.get((n, 1), 0) + self.loads.get((n, 2), 0)

    def wait(self, predicate, what, timeout=60):
        with self.changed:
            if not self.changed.wait_for(predicate, timeout):
                raise BenchFailure(f"no load beacon: {what} within {timeout} s")


# --- the display: windows, keys, X resources --------------------------------------------------


class Desktop:
    def __init__(self, shots):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.shots = shots
        self.atom = lambda name: self.d.intern_atom(name)
        self.client_list = self.atom("_NET_CLIENT_LIST")
        self.active = self.atom("_NET_ACTIVE_WINDOW")
        self.pid_atom = self.atom("_NET_WM_PID")
        self.name_atom = self.atom("_NET_WM_NAME")
        self.utf8 = self.atom("UTF8_STRING")

    def windows(self, pids):
        """(window id, title) of the managed windows of the processes `pids`."""
        prop = self.root.get_full_property(self.client_list, X.AnyPropertyType)
        found = []
        for wid in (prop.value if prop else []):
            w = self.d.create_resource_object("window", wid)
            try:
                pid = w.get_full_property(self.pid_atom, Xatom.CARDINAL)
                if not pid or pid.value[0] not in pids:
                    continue
                name = w.get_full_property(self.name_atom, self.utf8)
                title = name.value.decode(errors="replace") if name else (w.get_wm_name() or "")
                found.append((wid, title))
            except Exception:  # a window that went away while we looked
                continue
        return found

    def active_window(self):
        prop = self.root.get_full_property(self.active, X.AnyPropertyType)
        return prop.value[0] if prop and len(prop.value) else 0

    def activate(self, wid):
        if self.active_window() != wid:
            subprocess.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def keys(self, *keys, delay=12):
        subprocess.run(["xdotool", "key", "--delay", str(delay), *keys], check=True, timeout=60)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "12", text], check=True, timeout=60)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"],
                       check=True, timeout=30)

    def geometry(self, wid):
        """(x, y, width, height) of a window's inside, in root coordinates."""
        w = self.d.create_resource_object("window", wid)
        g = w.get_geometry()
        t = w.translate_coords(self.root, 0, 0)
        return -t.x, -t.y, g.width, g.height

    def close(self, wid):
        """Asks a window to close, as its title bar's close button does."""
        w = self.d.create_resource_object("window", wid)
        protocols = self.atom("WM_PROTOCOLS")
        message = xevent.ClientMessage(window=w, client_type=protocols,
                                       data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                  0, 0, 0]))
        w.send_event(message)
        self.d.flush()

    def screenshot(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], check=False, timeout=60)
        return path

    def x_resources(self, pids):
        """(resources, pixmap bytes) held by the X clients of the processes `pids`."""
        ids = self.d.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}])
        total = pixmaps = 0
        for client in ids.ids:
            if not client.value or client.value[0] not in pids:
                continue
            xid = client.spec.client  # python-xlib names the client id field "spec"
            types = self.d.res_query_client_resources(xid)
            total += sum(t.count for t in types.types)
            held = self.d.res_query_client_pixmap_bytes(xid)
            pixmaps += held.bytes + (held.bytes_overflow << 32)
        return total, pixmaps


# --- the program --------------------------------------------------------------------------------


def session_processes(sid):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == sid and fields[0] != "Z":
                found.append(int(name))
        except OSError:
            pass
    return found


def fd_count(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return -1


def thread_count(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("Threads:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


class Soak:
    def __init__(self, args, work, server, desk):
        self.args, self.work, self.server, self.desk = args, work, server, desk
        self.build = os.path.abspath(args.build)
        self.copy = self.make_copy()
        self.env = self.make_home()
        self.seed()
        self.proc = None
        self.main_window = None
        self.site = None
        self.visited = set()
        self.step = 0
        self.samples = []
        self.edits = 0
        self.alerts = 0

    def tool(self, *path):
        return os.path.join(self.build, *path)

    def make_copy(self):
        brand = os.path.join(self.work, "brand")
        os.makedirs(brand)
        with open(os.path.join(brand, "branding.txt"), "w") as f:
            f.write(f"BookID={BOOK_ID}\r\n")
        with open(os.path.join(brand, "siteinfo.txt"), "w") as f:
            for n in range(1, SITES + 1):
                f.write(f"Site{n}url={self.server.url(n)}\r\nSite{n}text=Site {n}\r\n")
        copy = os.path.join(self.work, "copy")
        os.makedirs(copy)
        brand_tool = self.tool("tools/brand/vantor-brand")
        archive = os.path.join(self.work, "soak.zip")
        subprocess.run([brand_tool, "pack", brand, "-o", archive], check=True,
                       stdout=subprocess.DEVNULL)
        program = os.path.join(copy, "vantor-soak")
        subprocess.run([brand_tool, "attach", self.tool("src/shell/vantor"), archive, "-o",
                        program], check=True, stdout=subprocess.DEVNULL)
        os.symlink(self.tool("lib/libvantor-web-engine.so"),
                   os.path.join(copy, "libvantor-web-engine.so"))
        # The panic password, as the first start's question would have stored it.
        with open(os.path.join(copy, "hiddenpassword.pwd"), "w") as f:
            f.write(PANIC + "\r\n")
        return program

    def make_home(self):
        home = os.path.join(self.work, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), QT_QPA_PLATFORM="xcb")
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            os.makedirs(env[key])
        if os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def seed(self):
        """A login of every site in the vault and one note in the notes table."""
        vault_tool = self.tool("tools/vault/vantor-vault")
        vault = os.path.join(os.path.dirname(self.copy), f"pwsafe{BOOK_ID}.zip")
        subprocess.run([vault_tool, "create", vault], input=f"{MASTER}\n".encode(), check=True,
                       stdout=subprocess.DEVNULL)
        for n in range(1, SITES + 1):
            for field, value in (("id", f"user{n}"), ("pw", f"secret-{n}")):
                subprocess.run([vault_tool, "set", vault, str(n), field],
                               input=f"{MASTER}\n{value}\n".encode(), check=True,
                               stdout=subprocess.DEVNULL)
        table = os.path.join(self.env["XDG_CONFIG_HOME"], "vantor-soak.dbf")
        subprocess.run([self.tool("tools/notes/vantor-notes"), "add", table, "Soak", "Day",
                        "A note the bench edits", "-"], input=b"The note's text.\n",
                       check=True, stdout=subprocess.DEVNULL)

    # -- windows --

    def pids(self):
        return process_tree(self.proc.pid)

    def windows(self):
        return self.desk.windows(self.pids())

    def wait_window(self, want, timeout=30):
        """The window whose title `want(title)` accepts, once it shows."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for wid, title in self.windows():
                if wid != self.main_window and want(title):
                    return wid
            time.sleep(0.05)
        self.fail("an expected window did not show")

    def wait_gone(self, wid, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if all(w != wid for w, _ in self.windows()):
                return
            time.sleep(0.05)
        self.fail(f"window {wid:#x} did not close")

    def expect_only_main(self):
        """Fails, with a screenshot, when any window besides the main window is open."""
        others = [(w, t) for w, t in self.windows() if w != self.main_window]
        if others:
            # A window that is closing may still be listed for a moment.
            time.sleep(0.5)
            others = [(w, t) for w, t in self.windows() if w != self.main_window]
        if others:
            self.fail("unexpected windows: " + ", ".join(f"{w:#x} '{t}'" for w, t in others))

    def fail(self, why):
        shot = self.desk.screenshot(f"soak-failure-step{self.step}.png")
        raise BenchFailure(f"step {self.step}: {why} (screenshot {shot})")

    def front(self):
        self.desk.activate(self.main_window)

    # -- start and end --

    def start(self):
        log = open(os.path.join(self.args.out, "soak-program.log"), "w")
        self.proc = subprocess.Popen([self.copy], env=self.env, stdout=log,
                                     stderr=subprocess.STDOUT, start_new_session=True,
                                     cwd=os.path.dirname(self.copy))
        end = time.monotonic() + 120
        while time.monotonic() < end and not self.main_window:
            if self.proc.poll() is not None:
                raise BenchFailure(f"the program ended with {self.proc.returncode} at start")
            wins = self.windows()
            if wins:
                self.main_window = wins[0][0]
            time.sleep(0.1)
        if not self.main_window:
            self.fail("no main window within 120 s")
        time.sleep(2)
        self.expect_only_main()
        self.front()
        self.desk.keys("Return")  # "Click to Start"
        self.site = 1
        self.visited.add(1)
        self.first_visit(1)
        # The master password once in this run, asked by Alt+L (fill the login form).
        time.sleep(0.5)
        self.desk.keys("alt+l")
        master = self.wait_window(lambda t: t.startswith("Create / Change Master"))
        self.desk.activate(master)
        self.desk.type(MASTER)
        self.desk.keys("Return")
        self.wait_gone(master)
        time.sleep(0.3)
        self.expect_only_main()

    def quit(self):
        """Ctrl+Q, then waits for every process of the program's session to end."""
        self.front()
        self.desk.keys("ctrl+q")
        end = time.monotonic() + 60
        while time.monotonic() < end:
            if self.proc.poll() is not None and not session_processes(self.proc.pid):
                return []
            time.sleep(0.2)
        return [(p, process_kind(p)) for p in session_processes(self.proc.pid)]

    def end(self):
        if self.proc:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()

    # -- the steps --

    def switch(self, n):
        self.front()
        self.desk.keys("alt+" + str(n % 10))
        if n not in self.visited:
            self.visited.add(n)
            self.first_visit(n)
        self.site = n

    def first_visit(self, n):
        """Waits for the site's first page and clicks its link to the second."""
        self.wait_load(lambda: self.server.count(n, 1) >= 1, f"site {n}", 120)
        x, y, _, _ = self.desk.geometry(self.main_window)
        # A click that comes while the view is still getting ready for input is lost: it is
        # given again until the second page loads.
        for _ in range(20):
            self.desk.click(x + 200, y + 60)
            try:
                self.server.wait(lambda: self.server.count(n, 2) >= 1, "", 3)
                return
            except BenchFailure:
                pass
        self.fail(f"site {n}'s link to its second page did not take a click")

    def wait_load(self, predicate, what, timeout=60):
        try:
            self.server.wait(predicate, what, timeout)
        except BenchFailure as e:
            self.fail(str(e))

    def reload(self, box):
        self.front()
        n = self.site
        if box:
            with self.server.changed:
                self.server.boxes.add(n)
        before = self.server.total(n)
        self.desk.keys("F5")
        self.wait_load(lambda: self.server.total(n) > before, f"reload of site {n}")
        if box:
            alert = self.wait_window(lambda t: t != "")
            self.desk.activate(alert)
            self.desk.keys("Return")
            self.wait_gone(alert)
            self.alerts += 1

    def back_forward(self):
        self.front()
        n = self.site
        back, ahead = self.server.count(n, 1), self.server.count(n, 2)
        self.desk.keys("alt+Left")
        self.wait_load(lambda: self.server.count(n, 1) > back, f"back on site {n}")
        self.desk.keys("alt+Right")
        self.wait_load(lambda: self.server.count(n, 2) > ahead, f"forward on site {n}")

    def find(self):
        self.front()
        self.desk.keys("ctrl+f")
        time.sleep(0.2)
        self.desk.type("Item 1")
        self.desk.keys("Return", "Return", "shift+Return")
        time.sleep(0.1)
        self.desk.keys("Escape")

    def zoom(self, step):
        self.front()
        self.desk.keys("ctrl+equal" if step % 2 == 0 else "ctrl+minus")

    def notes(self):
        self.front()
        self.desk.keys("alt+n")
        window = self.wait_window(lambda t: t.startswith("Jotlets"))
        self.desk.activate(window)
        time.sleep(0.2)
        # The tree has one category with one note: Home, Right (opens the category, or goes
        # into it when open) and Down end on the note either way.
        self.desk.keys("Home", "Right", "Down")
        x, y, w, h = self.desk.geometry(window)
        self.desk.click(x + 104, y + h - 13)  # the Edit button
        editor = self.wait_window(lambda t: t.startswith("Edit"))
        self.desk.activate(editor)
        time.sleep(0.2)
        # The content has the focus, its cursor at the start: one edit adds a character, the
        # next takes it away again, and OK (Enter) saves each.
        self.desk.keys("x" if self.edits % 2 == 0 else "Delete")
        self.desk.keys("Return")
        self.wait_gone(editor)
        self.edits += 1
        self.desk.activate(window)
        self.desk.keys("Escape")
        self.wait_gone(window)

    def vault(self):
        self.front()
        self.desk.keys("alt+k")
        login = self.wait_window(lambda t: t != "")
        time.sleep(0.3)
        self.desk.close(login)
        self.wait_gone(login)
        self.front()
        self.desk.keys("alt+u")
        time.sleep(0.1)
        self.desk.keys("alt+p")
        time.sleep(0.1)

    def panic(self):
        self.front()
        self.desk.keys("F12")
        time.sleep(0.5)
        self.desk.keys("F12")
        box = self.wait_window(lambda t: t != "")
        self.desk.activate(box)
        self.desk.type(PANIC)
        self.desk.keys("Return")
        self.wait_gone(box)

    # -- the run --

    def schedule(self):
        """The steps in order: the switches, with every other kind spread evenly among them."""
        s = self.args.scale
        n_switch = max(20, round(2000 * s))
        counts = {"reload": round(200 * s), "backforward": round(100 * s),
                  "find": round(100 * s), "zoom": round(100 * s), "notes": round(50 * s),
                  "vault": round(50 * s), "panic": round(20 * s)}
        rng = random.Random(1)
        # The first full round visits the ten sites in order; later switches go anywhere else.
        sites, last = list(range(1, SITES + 1)), SITES
        while len(sites) < n_switch:
            last = rng.choice([k for k in range(1, SITES + 1) if k != last])
            sites.append(last)
        extra = {i: [] for i in range(n_switch)}
        for kind, count in counts.items():
            offset = rng.random()
            for j in range(count):
                # After the first round, evenly; the offset keeps kinds from piling up.
                at = SITES + int((j + offset) * (n_switch - SITES) / count)
                extra[min(at, n_switch - 1)].append(kind)
        steps = []
        for i, site in enumerate(sites):
            steps.append(("switch", site))
            steps.extend((kind, None) for kind in extra[i])
        return steps, counts, n_switch

    def sample(self, label):
        pids = self.pids()
        main = self.proc.pid
        tree_pss = sum(memory_mib(p)[0] for p in pids)
        renderers = sum(1 for p in pids if process_kind(p) == "renderer")
        xres, xpix = self.desk.x_resources(pids)
        row = {"step": self.step, "label": label, "time": time.monotonic() - self.t0,
               "main": memory_mib(main)[0], "uss": memory_mib(main)[1], "tree": tree_pss, "fds": fd_count(main),
               "threads": thread_count(main), "xres": xres, "xpix": xpix / 1024 / 1024,
               "renderers": renderers, "procs": len(pids)}
        self.samples.append(row)
        print(f"{row['step']:6d} {row['time']:7.0f} {row['main']:9.1f} {row['uss']:8.1f} "
              f"{row['tree']:9.1f} "
              f"{row['fds']:5d} {row['threads']:7d} {row['xres']:6d} {row['xpix']:8.1f} "
              f"{row['renderers']:5d} {row['procs']:5d}  {label}", flush=True)

    def run(self):
        steps, counts, n_switch = self.schedule()
        every = self.args.sample_every or (100 if self.args.scale >= 1 else
                                           max(10, round(100 * self.args.scale)))
        print(f"soak: {len(steps)} steps: {n_switch} site switches, "
              + ", ".join(f"{v} {k}" for k, v in counts.items())
              + f"; a sample every {every} steps", flush=True)
        print("  step       s  main MiB main USS  tree MiB   fds threads  X res  X pix MiB "
              "pages procs",
              flush=True)
        self.t0 = time.monotonic()
        self.start()
        self.sample("started, site 1 shown")
        counters = {}
        first_round_done = False
        for kind, arg in steps:
            self.step += 1
            c = counters.get(kind, 0)
            counters[kind] = c + 1
            if kind == "switch":
                self.switch(arg)
            elif kind == "reload":
                self.reload(box=c % 2 == 1)
            elif kind == "backforward":
                self.back_forward()
            elif kind == "find":
                self.find()
            elif kind == "zoom":
                self.zoom(c)
            elif kind == "notes":
                self.notes()
            elif kind == "vault":
                self.vault()
            elif kind == "panic":
                self.panic()
            if self.proc.poll() is not None:
                self.fail(f"the program ended with {self.proc.returncode}")
            if kind in ("switch", "reload", "panic"):
                time.sleep(self.args.pause)
            if not first_round_done and len(self.visited) == SITES:
                first_round_done = True
                time.sleep(3)
                self.expect_only_main()
                self.desk.screenshot("soak-first-round.png")
                self.sample("first round of the ten sites done")
            elif self.step % every == 0:
                self.expect_only_main()
                self.sample("")
        time.sleep(5)
        self.expect_only_main()
        self.sample("end, 5 s after the last step")
        left = self.quit()
        return left


def growth(samples, key):
    base = next(s for s in samples if s["label"].startswith("first round"))
    last = samples[-1]
    return base[key], last[key]


def trend(samples, key):
    """Least-squares change per 1,000 steps over the run's second half, where what is made
    once on first use (a window's fonts, a dialog's libraries) has long been made: a leak
    shows as a steady slope there, a warm-up does not."""
    half = samples[-1]["step"] / 2
    points = [(s["step"], s[key]) for s in samples if s["step"] >= half]
    if len(points) < 3:
        return None
    mx = sum(x for x, _ in points) / len(points)
    my = sum(y for _, y in points) / len(points)
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx * 1000 if sxx else None


def plot(samples, path, title):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    steps = [s["step"] for s in samples]
    panels = [("main", "main process PSS (MiB)"), ("uss", "main process USS (MiB)"),
              ("tree", "whole tree PSS (MiB)"),
              ("fds", "open file descriptors"), ("threads", "threads (main process)"),
              ("xres", "X resources"), ("xpix", "X pixmaps (MiB)"),
              ("renderers", "page processes")]
    fig, axes = plt.subplots(len(panels), 1, figsize=(8, 2.0 * len(panels)), sharex=True)
    base = next(s["step"] for s in samples if s["label"].startswith("first round"))
    for ax, (key, name) in zip(axes, panels):
        ax.plot(steps, [s[key] for s in samples], marker=".")
        ax.set_ylabel(name, fontsize=8)
        ax.axvline(base, color="grey", linestyle=":", linewidth=1)
        ax.grid(True, alpha=0.3)
        ax.set_ylim(bottom=0)
    axes[0].set_title(title, fontsize=9)
    axes[-1].set_xlabel("step")
    fig.tight_layout()
    fig.savefig(path, dpi=90)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="fraction of the full run's steps, same mix (0.1 to try it)")
    parser.add_argument("--sample-every", type=int, default=0,
                        help="steps between samples (100 for a full run, fewer when scaled)")
    parser.add_argument("--pause", type=float, default=0.15,
                        help="seconds after a switch, reload or panic round, as a user looks")
    parser.add_argument("--out", default="soak-results", help="folder of the plot and logs")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)

    work = tempfile.mkdtemp(prefix="vantor-soak-")
    soak = None
    try:
        server = Server()
        desk = Desktop(args.out)
        soak = Soak(args, work, server, desk)
        left = soak.run()
    except BenchFailure as e:
        print(f"soak: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        if soak:
            soak.end()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        if soak and len(soak.samples) > 1 and any(
                s["label"].startswith("first round") for s in soak.samples):
            png = os.path.join(args.out, "soak.png")
            plot(soak.samples, png, f"soak, scale {args.scale}, {soak.step} steps")
            print(f"plot: {png}")

    s = soak.samples
    load = os.getloadavg()
    print(f"\nsoak, scale {args.scale}: {soak.step} steps in {s[-1]['time']:.0f} s, "
          f"{soak.alerts} alert boxes answered, {soak.edits} notes saved; "
          f"{os.cpu_count()} CPUs, load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    print("growth from the first round of the ten sites to the end (goal: main < 5 %, "
          "descriptors, threads and X resources flat):")
    print(f"  {'':22s} {'first':>9s}    {'end':>9s}   {'growth':>8s}   second half, per 1,000 steps")
    for key, name in (("main", "main process PSS MiB"), ("uss", "main process USS MiB"),
                      ("tree", "whole tree PSS MiB"), ("fds", "file descriptors"),
                      ("threads", "threads"), ("xres", "X resources"),
                      ("xpix", "X pixmap MiB"), ("renderers", "page processes")):
        a, b = growth(s, key)
        ratio = f"{(b - a) / a * 100:+6.1f} %" if a else "      -"
        slope = trend(s, key)
        slope_text = f"{slope:+8.2f}" if slope is not None else "       -"
        print(f"  {name:22s} {a:9.1f} -> {b:9.1f}   {ratio}   {slope_text}")
    if left:
        print("processes left after Ctrl+Q: " + ", ".join(f"{p} ({k})" for p, k in left))
    else:
        print("after Ctrl+Q no process of the program's session is left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
