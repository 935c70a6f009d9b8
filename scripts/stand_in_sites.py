#!/usr/bin/env python3
"""Runs a program with offline stand-ins for the sites of a brand, inside a loopback-only
network namespace (scripts/run.sh starts it there through scripts/in-private-net.sh).

  python3 scripts/stand_in_sites.py SETTINGS_FOLDER PROGRAM [ARGS...]

Every host name the web engine looks up goes to 127.0.0.1 (--host-resolver-rules), where
this script answers on ports 80 and 443 with one plain page per site of the folder's
siteinfo.txt: its name, a note that it is an offline stand-in, a link to the next site, a
login form for the vault and a page that asks to show notifications. Any other host gets
the same kind of page under its own name.

The sites are https, so the stand-ins are too: a key and certificate made with openssl for
this run only, trusted by the engine through the hash of that one public key
(--ignore-certificate-errors-spki-list); every other certificate is checked as always. The
key is read into memory and deleted at once. The servers listen only on 127.0.0.1 and end
with the program, whose exit status this script returns.
"""
import base64
import hashlib
import html
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit


def read_settings(path):
    """key=value lines of a settings text file, UTF-8 or the ANSI code page."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError:
        return {}
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp1252", errors="replace")
    values = {}
    for line in text.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values[key.strip().lower()] = value.strip()
    return values


def brand_sites(folder):
    """[(name, address)] of the folder's sites, in button order."""
    info = read_settings(os.path.join(folder, "siteinfo.txt"))
    sites = []
    for n in range(1, 11):
        address = info.get(f"site{n}url", "")
        if urlsplit(address).hostname:
            sites.append((info.get(f"site{n}text") or urlsplit(address).hostname, address))
    return sites


def host_key(host):
    host = (host or "").lower().rstrip(".")
    return host[4:] if host.startswith("www.") else host


PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<style>
 body {{ font-family: sans-serif; max-width: 40em; margin: 2em auto; line-height: 1.4; }}
 .note {{ background: #fff6d5; border: 1px solid #e0c060; padding: .6em 1em; }}
 label {{ display: block; margin: .4em 0; }}
</style></head>
<body>
<h1>{name}</h1>
<p class="note">This is an offline stand-in for <b>{address}</b>. The demo runs without a
network, so this page comes from a small server on this machine; start it with
<code>bash scripts/run.sh --network</code> to see the real site.</p>
{body}
</body></html>
"""


class StandIns:
    def __init__(self, sites):
        self.sites = sites
        self.by_host = {host_key(urlsplit(a).hostname): i for i, (_, a) in enumerate(sites)}

    def site_of(self, host):
        """(name, address, next site or None) for a Host header."""
        name_host = urlsplit("//" + (host or "")).hostname or ""
        index = self.by_host.get(host_key(name_host))
        if index is None:
            following = self.sites[0] if self.sites else None
            return name_host or "this site", f"https://{name_host}/", following
        name, address = self.sites[index]
        following = self.sites[(index + 1) % len(self.sites)] if len(self.sites) > 1 else None
        return name, address, following

    def home(self, host):
        name, address, following = self.site_of(host)
        body = ""
        if following:
            body += (f'<p>Next site: <a href="{html.escape(following[1])}">'
                     f"{html.escape(following[0])}</a> (another site opens outside the "
                     "window).</p>\n")
        body += """<h2>Sign in</h2>
<p>A login form for the vault to fill in; nothing typed here is kept.</p>
<form method="post" action="/login">
<label>User ID <input name="username" autocomplete="username"></label>
<label>Password <input name="password" type="password" autocomplete="current-password"></label>
<button type="submit">Sign in</button>
</form>
<h2>Notifications</h2>
<p><a href="/notifications">A page that asks to show notifications</a></p>
"""
        return self.page(name, address, f"{name} (offline stand-in)", body)

    def signed_in(self, host):
        name, address, _ = self.site_of(host)
        body = '<p>Signed in (not really: this stand-in keeps nothing).</p><p><a href="/">Back</a></p>'
        return self.page(name, address, f"Signed in - {name}", body)

    def notifications(self, host):
        name, address, _ = self.site_of(host)
        body = """<h2>Notifications</h2>
<p>This page asks to show notifications as soon as it opens.</p>
<p>Answer: <b id="answer">asking...</b></p>
<p><button id="show">Show a notification</button> <a href="/">Back</a></p>
<script>
const answer = document.getElementById("answer");
const show = () => new Notification(document.title, {body: "A notification from the offline stand-in."});
Notification.requestPermission().then(p => { answer.textContent = p; if (p === "granted") show(); });
document.getElementById("show").onclick = () => Notification.requestPermission().then(p => {
  answer.textContent = p; if (p === "granted") show(); });
</script>
"""
        return self.page(name, address, f"Notifications - {name}", body)

    @staticmethod
    def page(name, address, title, body):
        return PAGE.format(title=html.escape(title), name=html.escape(name),
                           address=html.escape(address), body=body).encode("utf-8")


def handler_for(stand_ins):
    class Handler(BaseHTTPRequestHandler):
        server_version = "stand-in"

        def answer(self, status, page):
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(page)

        def do_GET(self):
            path = urlsplit(self.path).path
            host = self.headers.get("Host", "")
            if path == "/favicon.ico":
                self.send_error(404)
            elif path == "/notifications":
                self.answer(200, stand_ins.notifications(host))
            else:
                self.answer(200, stand_ins.home(host))

        do_HEAD = do_GET

        def do_POST(self):
            # The form's fields are read and dropped: nothing typed is kept or shown.
            length = int(self.headers.get("Content-Length") or 0)
            self.rfile.read(min(length, 1 << 20))
            self.answer(200, stand_ins.signed_in(self.headers.get("Host", "")))

        def log_message(self, *args):
            pass

    return Handler


def make_key_and_certificate(folder, hosts):
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    names = ",".join(f"DNS:{h}" for h in sorted(hosts)) or "DNS:localhost"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=Offline stand-in",
         "-addext", f"subjectAltName={names}"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    spki = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-pubkey"], check=True,
                          capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=spki,
                         check=True, capture_output=True).stdout
    return key, cert, base64.b64encode(hashlib.sha256(der).digest()).decode()


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: stand_in_sites.py SETTINGS_FOLDER PROGRAM [ARGS...]")
    folder, command = sys.argv[1], sys.argv[2:]
    sites = brand_sites(folder)
    stand_ins = StandIns(sites)
    hosts = {urlsplit(a).hostname for _, a in sites}
    hosts = {h for h in hosts if re.fullmatch(r"[A-Za-z0-9.-]+", h or "")}

    handler = handler_for(stand_ins)
    secrets = tempfile.mkdtemp(prefix="vantor-stand-in-")  # 0700
    try:
        key, cert, spki = make_key_and_certificate(secrets, hosts)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
    finally:
        shutil.rmtree(secrets, ignore_errors=True)

    https = ThreadingHTTPServer(("127.0.0.1", 443), handler)
    # The handshake happens in the request's own thread, so a stalled client holds up no other.
    https.socket = context.wrap_socket(https.socket, server_side=True,
                                       do_handshake_on_connect=False)
    serve(https)
    serve(ThreadingHTTPServer(("127.0.0.1", 80), handler))

    flags = os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "")
    os.environ["QTWEBENGINE_CHROMIUM_FLAGS"] = (
        f'{flags} --host-resolver-rules="MAP * 127.0.0.1" '
        f"--ignore-certificate-errors-spki-list={spki}").strip()
    print(f"stand_in_sites: offline stand-ins for {len(sites)} sites on 127.0.0.1",
          file=sys.stderr)
    program = subprocess.Popen(command)
    while True:
        try:
            sys.exit(program.wait())
        except KeyboardInterrupt:
            pass  # the program got the same Ctrl+C; wait for it to end


if __name__ == "__main__":
    main()
