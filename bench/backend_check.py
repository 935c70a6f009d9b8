#!/usr/bin/python3
"""Qt Quick's software scene graph next to OpenGL, under the web engine, seen from outside.

The bench's bare Qt WebEngine program (bench/baselines/bare_webengine) runs once with
QT_QUICK_BACKEND=software (the web engine then composites in software, without a GPU
process) and once with the default OpenGL backend (Mesa's llvmpipe here), alternated, on
pages made by the bench and served from its own loopback server. Figures are medians of the
runs; CPU is the user and system time of the program's whole process tree, read from /proc.

  scrolling   a long page (2,000 paragraphs, pictures, a sticky header) scrolled by wheel
              clicks sent with the X test extension: frames the page's requestAnimationFrame
              saw move, screen updates the X server saw (DAMAGE), CPU per second of scrolling
  video       a clip made with ffmpeg at bench time, playing for 10 s: frames presented and
              dropped (getVideoPlaybackQuality), requestVideoFrameCallback calls, CPU
  idle        a static page (text, pictures, a paused video) for 10 s: CPU, screen updates
  pixels      a screenshot of that page under each backend (import -window root), compared
              pixel by pixel; the shots are kept when --keep-shots names a folder
  hidden      ten sites shown one by one as the main window shows them, then 10 s of rest:
              PSS of the main process and of the whole tree, for each way of keeping the
              hidden views the bare program knows (--hidden-views), whether the pages lived
              on (no reload, scripts still running, the first site drawn again the same) and
              how long a switch to a site already shown takes until the screen shows it

Run it through bench/run_backend_check.sh, which gives it a display and a private network:
  bash bench/run_backend_check.sh [--runs N] [--only scroll,video,idle,hidden]
"""

import argparse
import http.server
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from Xlib import X, display
from Xlib.ext import damage, xtest

from process_stats import cpu_seconds, memory_mib, process_tree

BACKENDS = ("software", "opengl")
SITES = 10
POINTER = (515, 400)  # over the page, in the bare program's window at 0,0 of 1030 x 730
HIDDEN_MODES = ("keep", "release", "page-hidden", "detach")

# --- pages ----------------------------------------------------------------------------------

BEACON_JS = """<script>
function beacon(name, data) { navigator.sendBeacon('/beacon/' + name, JSON.stringify(data || {})); }
addEventListener('load', () => beacon('loaded-' + document.body.dataset.page));
</script>"""

STYLE = """<style>
body { margin: 0; font: 15px/1.45 'DejaVu Serif', serif; color: #222;
       background: linear-gradient(#fdfdfb, #eef2f6) fixed; }
header { position: sticky; top: 0; z-index: 2; padding: 10px 24px; color: #fff;
         background: linear-gradient(90deg, #234, #2a6f97); box-shadow: 0 2px 8px #0006;
         font: bold 20px 'DejaVu Sans', sans-serif; }
header span { float: right; font-size: 13px; opacity: .8; }
main { max-width: 820px; margin: 0 auto; padding: 8px 24px; }
p { margin: 10px 0; }
figure { float: right; margin: 4px 0 8px 16px; }
figure img { display: block; border-radius: 8px; box-shadow: 0 1px 5px #0005; }
figcaption { font: italic 12px 'DejaVu Sans', sans-serif; color: #555; }
.note { clear: both; padding: 8px 12px; border-left: 4px solid #2a6f97; background: #fff9;
        border-radius: 0 6px 6px 0; font-family: 'DejaVu Sans', sans-serif; }
.card { display: inline-block; width: 180px; height: 90px; margin: 6px; border-radius: 12px;
        background: radial-gradient(circle at 30% 30%, #ffd27f, #e07a5f); color: #fff;
        text-align: center; line-height: 90px; font: bold 18px 'DejaVu Sans'; }
.turn { transform: rotate(-4deg) scale(.95); opacity: .85; }
button, input { font: 14px 'DejaVu Sans', sans-serif; }
</style>"""

WORDS = ("the quick brown fox jumps over a lazy dog while seven wise owls watch from the old "
         "oak tree and count stars above the quiet river that runs past sleepy villages").split()


def paragraph(i):
    words = [WORDS[(i * 7 + k * 3) % len(WORDS)] for k in range(40 + i % 30)]
    words[0] = words[0].capitalize()
    return " ".join(words) + "."


def scroll_page():
    """2,000 paragraphs with a picture every tenth, a note every 25th, a sticky header.
    It counts its requestAnimationFrame calls from the first scroll event and, 1.5 s after
    the last one, reports them with the frames in which the scroll position moved. Opened
    as scroll.html#auto, it scrolls itself instead, 2 s after its load event."""
    parts = ["<!doctype html><html><head><meta charset='utf-8'><title>Scrolling</title>",
             STYLE, BEACON_JS, """<script>
let frames = [], first = 0, last = 0, lastY = -1, quiet = 0, running = false;
function frame(t) {
  frames.push([t, scrollY !== lastY]); lastY = scrollY;
  if (running) requestAnimationFrame(frame);
}
function autoscroll() {
  // The page scrolls itself by 10 px each frame for 5 s, as a script's smooth scroll does.
  let frames = 0, moved = 0, lastY = scrollY, start = 0;
  const step = t => {
    if (!start) start = t;
    frames++; if (scrollY !== lastY) moved++; lastY = scrollY;
    if (t - start < 5000) { scrollBy(0, 10); requestAnimationFrame(step); }
    else beacon('autoscrolled', {ms: t - start, raf: frames, moved, y: scrollY});
  };
  requestAnimationFrame(step);
}
addEventListener('load', () => { if (location.hash === '#auto') setTimeout(autoscroll, 2000); });
addEventListener('scroll', () => {
  if (location.hash === '#auto') return;
  const now = performance.now();
  if (!first) { first = now; running = true; lastY = scrollY; requestAnimationFrame(frame); }
  last = now;
  clearTimeout(quiet);
  quiet = setTimeout(() => {
    running = false;
    const inside = frames.filter(f => f[0] >= first && f[0] <= last + 50);
    beacon('scrolled', {ms: last - first, raf: inside.length,
                        moved: inside.filter(f => f[1]).length, y: scrollY});
  }, 1500);
});
</script></head><body data-page='scroll'>
<header>A long page <span>scrolling check</span></header><main>"""]
    for i in range(2000):
        if i % 10 == 0:
            parts.append(f"<figure><img src='/img/{i // 10 % 10}.png' width='240' height='160' "
                         f"alt=''><figcaption>Picture {i // 10}</figcaption></figure>")
        if i % 25 == 24:
            parts.append(f"<div class='note'>Note {i // 25}: {paragraph(i + 1)}</div>")
        parts.append(f"<p>{i}. {paragraph(i)}</p>")
    parts.append("</main></body></html>")
    return "".join(parts).encode()


def video_page(clip):
    """Plays the clip muted from its start; 10 s after playback starts, reports the frames
    presented and dropped and the requestVideoFrameCallback calls of those 10 s."""
    return f"""<!doctype html><html><head><meta charset='utf-8'><title>Video</title>
{STYLE}{BEACON_JS}<script>
function watch() {{
  const v = document.querySelector('video');
  let calls = 0;
  const counted = () => {{ calls++; v.requestVideoFrameCallback(counted); }};
  v.addEventListener('error', () => beacon('video-error', {{code: v.error && v.error.code}}));
  v.addEventListener('playing', () => {{
    const q0 = v.getVideoPlaybackQuality(), t0 = v.currentTime, start = performance.now();
    calls = 0;
    v.requestVideoFrameCallback(counted);
    beacon('video-start');
    setTimeout(() => {{
      const q = v.getVideoPlaybackQuality();
      beacon('video-done', {{ms: performance.now() - start, media: v.currentTime - t0, calls,
                            total: q.totalVideoFrames - q0.totalVideoFrames,
                            dropped: q.droppedVideoFrames - q0.droppedVideoFrames}});
    }}, 10000);
  }}, {{once: true}});
  v.play().catch(e => beacon('video-refused', {{error: String(e)}}));
}}
addEventListener('DOMContentLoaded', watch);
</script></head><body data-page='video'>
<header>A video <span>playback check</span></header><main>
<video src='/{clip}' muted loop playsinline width='854' height='480'></video>
<p>{paragraph(3)}</p></main></body></html>""".encode()


def formats_page():
    """Reports what the engine says it can play and whether each clip really plays."""
    return f"""<!doctype html><html><head><meta charset='utf-8'>{BEACON_JS}<script>
addEventListener('DOMContentLoaded', () => {{
  const clips = {{'webm-vp8': ['clip-vp8.webm', 'video/webm; codecs="vp8"'],
                 'webm-vp9': ['clip-vp9.webm', 'video/webm; codecs="vp9"'],
                 'mp4-h264': ['clip-h264.mp4', 'video/mp4; codecs="avc1.42E01E"']}};
  const result = {{}};
  const pending = Object.entries(clips).map(([name, [file, type]]) => new Promise(done => {{
    const v = document.createElement('video');
    v.muted = true; v.width = 320; v.height = 180;
    result[name] = {{canPlayType: v.canPlayType(type)}};
    v.onerror = () => {{ result[name].error = v.error && v.error.code; done(); }};
    v.src = '/' + file;
    document.body.appendChild(v);
    v.play().then(() => setTimeout(() => {{
      result[name].frames = v.getVideoPlaybackQuality().totalVideoFrames;
      result[name].seconds = v.currentTime; done();
    }}, 2000), e => {{ result[name].refused = String(e); done(); }});
  }}));
  Promise.all(pending).then(() => beacon('formats', result));
}});
</script></head><body data-page='formats'></body></html>""".encode()


def still_page():
    """What the pixel check looks at: text, pictures, gradients, shadows, rounded and turned
    boxes, form controls, an SVG, a canvas drawing and a video paused on a known frame. It
    reports 'still' once the video shows that frame."""
    cards = "".join(f"<div class='card{' turn' if k % 2 else ''}'>Card {k}</div>"
                    for k in range(4))
    figures = "".join(f"<figure><img src='/img/{k}.png' width='240' height='160' alt=''>"
                      f"<figcaption>Picture {k}</figcaption></figure>" for k in range(1))
    return f"""<!doctype html><html><head><meta charset='utf-8'><title>Still</title>
{STYLE}{BEACON_JS}<script>
addEventListener('DOMContentLoaded', () => {{
  const c = document.querySelector('canvas').getContext('2d');
  const g = c.createLinearGradient(0, 0, 300, 0);
  g.addColorStop(0, '#2a6f97'); g.addColorStop(1, '#e07a5f');
  c.fillStyle = g; c.fillRect(0, 0, 300, 120);
  c.strokeStyle = '#fff'; c.lineWidth = 3;
  c.beginPath(); c.arc(150, 60, 40, 0, 2 * Math.PI); c.stroke();
  c.fillStyle = '#fff'; c.font = '18px DejaVu Sans'; c.fillText('canvas', 118, 66);
  const v = document.querySelector('video');
  // 'still' once the frame at 1 s is on the screen, not merely decoded.
  const shown = (now, frame) => {{
    if (frame.mediaTime >= 0.9) requestAnimationFrame(() => beacon('still'));
    else v.requestVideoFrameCallback(shown);
  }};
  v.addEventListener('loadeddata', () => {{
    v.requestVideoFrameCallback(shown);
    v.currentTime = 1.0;
  }}, {{once: true}});
}});
</script></head><body data-page='still'>
<header>A still page <span>pixel check</span></header><main>
<video src='/clip-vp8.webm' muted preload='auto' width='320' height='180'
style='float: left; margin: 4px 16px 8px 0'></video>
{figures}<p>{paragraph(1)}</p><p><b>{paragraph(2)}</b></p><p><i>{paragraph(4)}</i></p>
<div class='note'>{paragraph(5)}</div>{cards}
<p><button>A button</button> <input value='Some text'> <input type='checkbox' checked>
<select><option>A choice</option></select></p>
<svg width='200' height='100'><rect x='5' y='5' width='190' height='90' rx='15' fill='#234'/>
<circle cx='60' cy='50' r='30' fill='#ffd27f'/><text x='100' y='58' fill='#fff'
font-family='DejaVu Sans' font-size='18'>SVG</text></svg>
<canvas width='300' height='120'></canvas>
</main></body></html>""".encode()


def site_colour(n):
    """The colour of the band across the top of site n: the bench sees which site is shown."""
    return (20 * n, 100 + 10 * n, 230 - 20 * n)


BAND = (20, 12)  # a point in that band, in the bare program's window


def site_page(n):
    """One of the ten sites: about 52 KB of text, links and lists, its load beacon, and a
    heartbeat each second that shows its scripts still run while it is hidden."""
    parts = [f"<!doctype html><html><head><meta charset='utf-8'><title>Site {n}</title>",
             "<style>body{font-family:sans-serif} .item{margin:4px 0} h2{font-size:15px}</style>",
             BEACON_JS,
             f"<script>setInterval(() => beacon('alive-{n}'), 1000)</script>",
             f"</head><body data-page='site{n}'>",
             f"<div style='height:24px;background:rgb{site_colour(n)}'></div><h1>Site {n}</h1>"]
    for i in range(170):
        parts.append(f"<div class='item'><h2>Item {i}</h2><p>Some text of item {i} on site {n}, "
                     f"<a href='#i{i}'>a link</a> and <b>bold</b> words.</p>"
                     f"<ul><li>one</li><li>two</li><li>three</li></ul></div>")
    parts.append("</body></html>")
    return "".join(parts).encode()


def png(width, height, pixel):
    """A truecolour PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                              0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def picture(k):
    """A picture with smooth gradients, edges and a disc: what scaling and filtering show."""
    def pixel(x, y):
        inside = (x - 120 - 8 * k) ** 2 + (y - 80) ** 2 < 45 ** 2
        if inside:
            return (250, 210 - 12 * k, 120)
        return ((x * 255 // 240 + 25 * k) % 256, (y * 255 // 160) % 256,
                (128 + 60 * ((x // 20 + y // 20) % 2) + 9 * k) % 256)
    return png(240, 160, pixel)


def make_clips(folder):
    """The clips the video pages play: 12 s of ffmpeg's test pattern, 854 x 480 at 30 frames
    a second, as VP8 and VP9 in WebM and as H.264 in MP4."""
    source = ["-f", "lavfi", "-i", "testsrc2=size=854x480:rate=30", "-t", "12",
              "-pix_fmt", "yuv420p", "-an"]
    codecs = {"clip-vp8.webm": ["-c:v", "libvpx", "-b:v", "1500k"],
              "clip-vp9.webm": ["-c:v", "libvpx-vp9", "-b:v", "1200k", "-deadline", "realtime",
                                "-cpu-used", "8"],
              "clip-h264.mp4": ["-c:v", "libx264", "-preset", "veryfast", "-b:v", "1200k"]}
    clips = {}
    for name, codec in codecs.items():
        path = os.path.join(folder, name)
        subprocess.run(["ffmpeg", "-v", "error", "-y"] + source + codec + [path], check=True)
        with open(path, "rb") as f:
            clips["/" + name] = f.read()
    return clips


# --- the loopback server --------------------------------------------------------------------


class Server:
    def __init__(self, work):
        self.files = {"/scroll.html": (scroll_page(), "text/html; charset=utf-8"),
                      "/video.html": (video_page("clip-vp8.webm"), "text/html; charset=utf-8"),
                      "/formats.html": (formats_page(), "text/html; charset=utf-8"),
                      "/still.html": (still_page(), "text/html; charset=utf-8")}
        for n in range(1, SITES + 1):
            self.files[f"/site{n}.html"] = (site_page(n), "text/html; charset=utf-8")
        for k in range(10):
            self.files[f"/img/{k}.png"] = (picture(k), "image/png")
        for path, body in make_clips(work).items():
            self.files[path] = (body, "video/webm" if path.endswith(".webm") else "video/mp4")
        self.beacons = []  # (time, name, data) in arrival order
        self.changed = threading.Condition()
        bench = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_POST(self):
                if not self.path.startswith("/beacon/"):
                    self.send_error(404)
                    return
                now = time.monotonic()
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                try:
                    data = json.loads(body or b"{}")
                except ValueError:
                    data = {}
                with bench.changed:
                    bench.beacons.append((now, self.path[len("/beacon/"):], data))
                    bench.changed.notify_all()
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_GET(self):
                entry = bench.files.get(self.path)
                if entry is None:
                    self.send_error(404)
                    return
                body, kind = entry
                start, end = 0, len(body) - 1
                ranged = self.headers.get("Range", "")
                if ranged.startswith("bytes="):  # the media player reads clips in ranges
                    first, _, last = ranged[6:].split(",")[0].partition("-")
                    start = int(first) if first else max(0, len(body) - int(last))
                    end = min(int(last), len(body) - 1) if first and last else end
                    self.send_response(206)
                    self.send_header("Content-Range", f"bytes {start}-{end}/{len(body)}")
                else:
                    self.send_response(200)
                self.send_header("Accept-Ranges", "bytes")
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(end - start + 1))
                self.end_headers()
                self.wfile.write(body[start:end + 1])

        class Quiet(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a program ended by the bench drops its connections

        self.httpd = Quiet(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def mark(self):
        """A position in the beacon log: wait() and since() look only after it."""
        with self.changed:
            return len(self.beacons)

    def wait(self, name, after, timeout=60):
        """(time, data) of the first beacon `name` after the mark `after`."""
        found = lambda: next((b for b in self.beacons[after:] if b[1] == name), None)
        with self.changed:
            if not self.changed.wait_for(found, timeout):
                seen = sorted({b[1] for b in self.beacons[after:]})
                raise RuntimeError(f"no beacon {name} within {timeout} s (seen: {seen})")
            hit = found()
            return hit[0], hit[2]

    def since(self, after, name=None):
        with self.changed:
            return [b for b in self.beacons[after:] if name is None or b[1] == name]


# --- the screen -----------------------------------------------------------------------------


class Screen:
    def __init__(self):
        self.d = display.Display()

    def wheel(self, x, y, clicks, interval):
        """Moves the pointer to (x, y) and turns the wheel down `clicks` times."""
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        time.sleep(0.2)
        for _ in range(clicks):
            xtest.fake_input(self.d, X.ButtonPress, 5)
            xtest.fake_input(self.d, X.ButtonRelease, 5)
            self.d.sync()
            time.sleep(interval)

    def pixel(self, x, y):
        root = self.d.screen().root
        b, g, r = bytes(root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data)[:3]
        return (r, g, b)

    def wait_pixel(self, x, y, wanted, timeout=10):
        """Seconds until the pixel at (x, y) shows `wanted`."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            if self.pixel(x, y) == wanted:
                return time.monotonic() - start
            time.sleep(0.002)
        raise RuntimeError(f"the pixel at {x},{y} never showed {wanted}")

    def park_pointer(self):
        """Puts the pointer in the strip below the program's window, where it hovers nothing."""
        xtest.fake_input(self.d, X.MotionNotify, x=1020, y=760)
        self.d.sync()


class ScreenUpdates:
    """Counts the updates the X server sees on the screen (DAMAGE on the root window): each
    notification is a change after the bench took note of the one before, so a program that
    draws 60 frames a second shows about 60 a second."""

    def __init__(self):
        self.d = display.Display()
        self.d.damage_query_version()
        self.damage = self.d.screen().root.damage_create(damage.DamageReportNonEmpty)
        self.count, self.counting = 0, False
        self.lock = threading.Lock()
        threading.Thread(target=self.listen, daemon=True).start()

    def listen(self):
        while True:
            event = self.d.next_event()
            if event.type == self.d.extension_event.DamageNotify:
                with self.lock:
                    if self.counting:
                        self.count += 1
                self.d.damage_subtract(self.damage, X.NONE, X.NONE)
                self.d.flush()

    def start(self):
        with self.lock:
            self.count, self.counting = 0, True

    def stop(self):
        with self.lock:
            self.counting = False
            return self.count


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)


def rgb(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                          stdout=subprocess.PIPE).stdout


def differing(a, b):
    """Share of pixels that differ between two screenshots of one size, and the largest
    difference of one colour channel."""
    pa, pb = rgb(a), rgb(b)
    if len(pa) != len(pb):
        return 1.0, 255
    if pa == pb:
        return 0.0, 0
    count, worst = 0, 0
    step = 3 * 1030  # compare a row at a time, pixel by pixel only in rows that differ
    for row in range(0, len(pa), step):
        ra, rb = pa[row:row + step], pb[row:row + step]
        if ra == rb:
            continue
        for i in range(0, len(ra), 3):
            if ra[i:i + 3] != rb[i:i + 3]:
                count += 1
                worst = max(worst, max(abs(ra[i + c] - rb[i + c]) for c in range(3)))
    return count / (len(pa) // 3), worst


# --- processes ------------------------------------------------------------------------------


def renderers(root):
    """Processes forked by a zygote: the renderers (they keep the zygote's command line)."""
    def is_zygote(pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                return b"--type=zygote" in f.read()
        except OSError:
            return False

    count = 0
    for p in process_tree(root):
        try:
            with open(f"/proc/{p}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        count += is_zygote(p) and is_zygote(parent)
    return count


class Bare:
    """One run of the bare program under a backend, in a session of its own."""

    def __init__(self, bench, backend, url, hidden="keep"):
        self.home = os.path.join(bench.work, "home")
        shutil.rmtree(self.home, ignore_errors=True)
        os.makedirs(os.path.join(self.home, "config"))
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(bench.work, "cache"))
        env.pop("QT_QUICK_BACKEND", None)
        if backend == "software":
            env["QT_QUICK_BACKEND"] = "software"
            if bench.software_without_gl:
                # As the program runs without a GPU: Qt's X11 platform with no OpenGL at all.
                env["QT_XCB_GL_INTEGRATION"] = "none"
        if os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        argv = [bench.program, f"--hidden-views={hidden}", self.home, url]
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=bench.log,
                                     start_new_session=True)
        self.pid = self.proc.pid

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def end(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        time.sleep(0.5)  # let the display settle


# --- the checks -----------------------------------------------------------------------------


class Bench:
    def __init__(self, build, work, shots):
        self.work, self.shots = work, shots
        self.software_without_gl = False
        self.program = os.path.join(build, "bench/bare_webengine")
        self.log = open(os.path.join(work, "program.log"), "wb")
        self.server = Server(work)
        self.screen = Screen()
        self.updates = ScreenUpdates()

    def start(self, backend, page, hidden="keep"):
        mark = self.server.mark()
        self.screen.park_pointer()
        p = Bare(self, backend, self.server.url(page), hidden)
        try:
            self.server.wait("loaded-" + page.split(".")[0], mark)
        except Exception:
            p.end()
            raise
        return p

    def scroll(self, backend, run):
        """Wheel clicks at 60 a second for 5 s, as a fast turn of a mouse wheel."""
        p = self.start(backend, "scroll.html")
        try:
            time.sleep(2)  # pictures decoded, first frames drawn
            mark = self.server.mark()
            self.updates.start()
            cpu0, t0 = cpu_seconds(p.pid), time.monotonic()
            self.screen.wheel(*POINTER, clicks=300, interval=1 / 60)
            time.sleep(1.0)  # the last scroll is drawn
            cpu1, t1 = cpu_seconds(p.pid), time.monotonic()
            updates = self.updates.stop()
            _, r = self.server.wait("scrolled", mark, timeout=20)
            self.screen.park_pointer()
            time.sleep(0.5)
            screenshot(os.path.join(self.shots, f"scrolled-{backend}-{run}.png"))
            seconds = r["ms"] / 1000
            return {"wheel scroll: frames moved per s (rAF)": r["moved"] / seconds,
                    "wheel scroll: rAF calls per s": r["raf"] / seconds,
                    "wheel scroll: screen updates per s": updates / (t1 - t0),
                    "wheel scroll: CPU % of one core": 100 * (cpu1 - cpu0) / (t1 - t0),
                    "wheel scroll: distance px": r["y"]}
        finally:
            p.end()

    def autoscroll(self, backend):
        """The page scrolls itself by 10 px a frame for 5 s."""
        mark = self.server.mark()
        p = self.start(backend, "scroll.html#auto")
        try:
            self.server.wait("loaded-scroll", mark)
            # The page starts 2 s after its load event; count from about then.
            time.sleep(2)
            self.updates.start()
            cpu0, t0 = cpu_seconds(p.pid), time.monotonic()
            done, r = self.server.wait("autoscrolled", mark, timeout=30)
            cpu1, t1 = cpu_seconds(p.pid), time.monotonic()
            updates = self.updates.stop()
            seconds = r["ms"] / 1000
            return {"script scroll: frames moved per s (rAF)": r["moved"] / seconds,
                    "script scroll: screen updates per s": updates / (t1 - t0),
                    "script scroll: CPU % of one core": 100 * (cpu1 - cpu0) / (t1 - t0),
                    "script scroll: distance px": r["y"]}
        finally:
            p.end()

    def video(self, backend):
        mark = self.server.mark()
        p = self.start(backend, "video.html")
        try:
            started, _ = self.server.wait("video-start", mark, timeout=30)
            self.updates.start()
            cpu0 = cpu_seconds(p.pid)
            done, r = self.server.wait("video-done", mark, timeout=30)
            cpu1 = cpu_seconds(p.pid)
            updates = self.updates.stop()
            seconds = r["ms"] / 1000
            return {"video: frames presented per s": (r["total"] - r["dropped"]) / seconds,
                    "video: frames dropped": r["dropped"],
                    "video: video frame callbacks per s": r["calls"] / seconds,
                    "video: screen updates per s": updates / (done - started),
                    "video: media seconds per s": r["media"] / seconds,
                    "video: CPU % of one core": 100 * (cpu1 - cpu0) / (done - started)}
        finally:
            p.end()

    def idle(self, backend, run):
        mark = self.server.mark()
        p = self.start(backend, "still.html")
        try:
            self.server.wait("still", mark, timeout=30)
            time.sleep(2)
            shot = os.path.join(self.shots, f"still-{backend}-{run}.png")
            screenshot(shot)
            self.updates.start()
            cpu0, t0 = cpu_seconds(p.pid), time.monotonic()
            time.sleep(10)
            cpu1, t1 = cpu_seconds(p.pid), time.monotonic()
            updates = self.updates.stop()
            return {"idle: CPU % of one core": 100 * (cpu1 - cpu0) / (t1 - t0),
                    "idle: screen updates per s": updates / (t1 - t0)}, shot
        finally:
            p.end()

    def formats(self, backend):
        mark = self.server.mark()
        p = self.start(backend, "formats.html")
        try:
            return self.server.wait("formats", mark, timeout=30)[1]
        finally:
            p.end()

    def hidden(self, backend, mode, run):
        """Ten sites shown one by one, 10 s of rest, then site 1 shown again."""
        p = self.start(backend, "site1.html", hidden=mode)
        try:
            time.sleep(1)
            first = os.path.join(self.shots, f"site1-{backend}-{mode}-{run}.png")
            screenshot(first)
            for n in range(2, SITES + 1):
                mark = self.server.mark()
                p.send(f"{n} {self.server.url(f'site{n}.html')}")
                self.server.wait(f"loaded-site{n}", mark)
            time.sleep(4)
            rest = self.server.mark()
            time.sleep(6)
            main, main_uss = memory_mib(p.pid)
            each = [memory_mib(q) for q in process_tree(p.pid)]
            tree, tree_uss = sum(m[0] for m in each), sum(m[1] for m in each)
            alive = {b[1] for b in self.server.since(rest) if b[1].startswith("alive-")}
            processes = renderers(p.pid)
            mark = self.server.mark()
            p.send(f"1 {self.server.url('site1.html')}")
            switches = [self.screen.wait_pixel(*BAND, site_colour(1))]
            time.sleep(2)
            reloaded = bool(self.server.since(mark, "loaded-site1"))
            again = os.path.join(self.shots, f"site1-again-{backend}-{mode}-{run}.png")
            screenshot(again)
            share, _ = differing(first, again)
            for n in (5, 9, 3, 7):  # more switches between sites already shown
                mark = self.server.mark()
                p.send(f"{n} {self.server.url(f'site{n}.html')}")
                switches.append(self.screen.wait_pixel(*BAND, site_colour(n)))
                time.sleep(0.5)
                reloaded = reloaded or bool(self.server.since(mark, f"loaded-site{n}"))
            return {"main": main, "tree": tree, "main uss": main_uss, "tree uss": tree_uss,
                    "alive": len(alive), "renderers": processes,
                    "reloaded": reloaded, "redrawn differs": share,
                    "switch ms": 1000 * statistics.median(switches)}
        finally:
            p.end()


def median_table(rows, runs):
    """rows: {figure: {backend: [values]}} -> printed table of medians with the ratio."""
    print(f"{'figure':44} {'software':>10} {'OpenGL':>10} {'ratio':>7}   ({runs} runs each)")
    for figure, by in rows.items():
        s, g = statistics.median(by["software"]), statistics.median(by["opengl"])
        ratio = f"{s / g:7.2f}" if g else "      -"
        print(f"{figure:44} {s:10.1f} {g:10.1f} {ratio}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="scroll,video,idle,hidden",
                        help="checks to run, comma-separated: scroll,video,idle,hidden")
    parser.add_argument("--modes", default=",".join(HIDDEN_MODES),
                        help="ways of keeping hidden views to measure (bare_webengine's "
                             "--hidden-views)")
    parser.add_argument("--software-without-gl", action="store_true",
                        help="run the software backend without Qt's OpenGL integration, as "
                             "the program does on a machine without a GPU")
    parser.add_argument("--backends", default=",".join(BACKENDS),
                        help="backends to run, comma-separated: software,opengl")
    parser.add_argument("--keep-shots", metavar="FOLDER",
                        help="keep the screenshots in this folder")
    args = parser.parse_args()
    checks = set(args.only.split(","))
    modes = args.modes.split(",")

    work = tempfile.mkdtemp(prefix="vantor-backend-check-")
    shots = os.path.abspath(args.keep_shots) if args.keep_shots else os.path.join(work, "shots")
    os.makedirs(shots, exist_ok=True)
    rows, still_shots, memory = {}, {b: [] for b in BACKENDS}, {}
    add = lambda backend, figures: [rows.setdefault(k, {b: [] for b in BACKENDS})[backend]
                                    .append(v) for k, v in figures.items()]
    try:
        bench = Bench(os.path.abspath(args.build), work, shots)
        bench.software_without_gl = args.software_without_gl
        # Warm-up, not counted: fills the caches a user's machine has, and tells which clips
        # the engine plays.
        formats = {b: bench.formats(b) for b in BACKENDS}
        for run in range(args.runs):
            chosen = [b for b in BACKENDS if b in args.backends.split(",")]
            order = chosen if run % 2 == 0 else chosen[::-1]
            for backend in order:
                if "scroll" in checks:
                    add(backend, bench.scroll(backend, run))
                    add(backend, bench.autoscroll(backend))
                if "video" in checks:
                    add(backend, bench.video(backend))
                if "idle" in checks:
                    figures, shot = bench.idle(backend, run)
                    add(backend, figures)
                    still_shots[backend].append(shot)
                if "hidden" in checks:
                    for mode in modes:
                        memory.setdefault((backend, mode), []).append(
                            bench.hidden(backend, mode, run))

        load = os.getloadavg()
        print(f"Qt Quick backends under the web engine (bare Qt WebEngine program), medians of "
              f"{args.runs} alternated runs; {os.cpu_count()} CPUs, load {load[0]:.1f} "
              f"{load[1]:.1f} {load[2]:.1f}")
        for backend in BACKENDS:
            print(f"formats, {backend}: " + "; ".join(
                f"{name} canPlayType '{r.get('canPlayType')}', "
                + (f"{r['frames']} frames in {r['seconds']:.1f} s" if "frames" in r
                   else f"does not play ({r.get('error') or r.get('refused')})")
                for name, r in formats[backend].items()))
        if rows:
            median_table(rows, args.runs)
        if "idle" in checks:
            pairs = [differing(s, g) for s, g in zip(still_shots["software"], still_shots["opengl"])]
            same = [differing(a, b) for shots_of in still_shots.values()
                    for a, b in zip(shots_of, shots_of[1:])]
            print("pixels, still page, software vs OpenGL: " + ", ".join(
                f"{share * 100:.3f}% differ (max {worst}/255)" for share, worst in pairs))
            print("pixels, still page, one backend run to run: " + ", ".join(
                f"{share * 100:.3f}%" for share, _ in same))
        if "scroll" in checks:
            pairs = [differing(os.path.join(shots, f"scrolled-software-{run}.png"),
                               os.path.join(shots, f"scrolled-opengl-{run}.png"))
                     for run in range(args.runs)]
            print("pixels, long page after the wheel scroll, software vs OpenGL: " + ", ".join(
                f"{share * 100:.3f}% differ (max {worst}/255)" for share, worst in pairs))
        if memory:
            print(f"hidden views, ten sites shown one by one, 10 s after the last load, MiB, "
                  f"medians of {args.runs}; saved = against 'keep' of the same backend; USS: "
                  f"pages of the process alone (PSS also moves with other programs' sharing)")
            print(f"{'backend':9} {'mode':12} {'PSS main':>8} {'saved':>6} {'PSS tree':>8} "
                  f"{'saved':>6} {'USS main':>8} {'saved':>6} {'USS tree':>8} {'saved':>6} "
                  f"{'rend.':>5} {'alive':>5} {'reload':>6} {'redrawn':>7} {'switch':>7}")
            for (backend, mode), results in memory.items():
                base = memory.get((backend, "keep"), results)
                med = lambda rs, key: statistics.median(r[key] for r in rs)
                cells = "".join(f" {med(results, key):8.1f} {med(base, key) - med(results, key):6.1f}"
                                for key in ("main", "tree", "main uss", "tree uss"))
                print(f"{backend:9} {mode:12}{cells} {med(results, 'renderers'):5.0f} "
                      f"{min(r['alive'] for r in results):5d} "
                      f"{'yes' if any(r['reloaded'] for r in results) else 'no':>6} "
                      f"{max(r['redrawn differs'] for r in results) * 100:6.2f}% "
                      f"{med(results, 'switch ms'):4.0f} ms")
            print("each run (PSS main/tree, USS main/tree, pages alive):")
            for (backend, mode), results in memory.items():
                print(f"  {backend:9} {mode:12} " + "; ".join(
                    f"{r['main']:.0f}/{r['tree']:.0f}, {r['main uss']:.0f}/{r['tree uss']:.0f}, "
                    f"{r['alive']}" for r in results))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
