#!/usr/bin/env python3
"""The program stand_in_sites.py runs in this test: it checks what the engine would get
(its flags, the pages, the certificate) and exits with 7, which the script must pass on."""
import base64
import hashlib
import http.client
import os
import re
import ssl
import subprocess
import sys

SITES = [("www.wikipedia.org", "Wikipedia", "OpenStreetMap"),
         ("archive.org", "Internet Archive", "NASA"),
         ("www.bbc.com", "BBC News", "Khan Academy"),
         ("duckduckgo.com", "DuckDuckGo", "Wikipedia")]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def spki_hash(der_certificate):
    pem = ssl.DER_cert_to_PEM_cert(der_certificate).encode()
    key = subprocess.run(["openssl", "x509", "-noout", "-pubkey"], input=pem,
                         capture_output=True, check=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                         capture_output=True, check=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def fetch(host, method="GET", path="/", body=None, secure=True):
    # Connects to 127.0.0.1 as the engine does after --host-resolver-rules, naming the host.
    if secure:
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE  # trust is checked below, by the key's hash
        connection = http.client.HTTPSConnection("127.0.0.1", 443, context=context, timeout=10)
    else:
        connection = http.client.HTTPConnection("127.0.0.1", 80, timeout=10)
    headers = {"Host": host}
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    connection.request(method, path, body=body, headers=headers)
    certificate = connection.sock.getpeercert(binary_form=True) if secure else None
    answer = connection.getresponse()
    page = answer.read().decode()
    connection.close()
    return answer.status, page, certificate


flags = os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "")
check('--host-resolver-rules="MAP * 127.0.0.1"' in flags, f"no host mapping in {flags!r}")
trusted = re.search(r"--ignore-certificate-errors-spki-list=(\S+)", flags)
check(trusted is not None, f"no trusted key in {flags!r}")

for host, name, following in SITES:
    status, page, certificate = fetch(host)
    check(status == 200 and f"<h1>{name}</h1>" in page, f"{host}: no stand-in for {name}")
    check(f">{following}</a>" in page, f"{host}: no link to {following}")
    check('type="password"' in page, f"{host}: no login form")
    check(trusted and spki_hash(certificate) == trusted.group(1),
          f"{host}: the certificate served is not the one the engine is told to trust")

status, page, _ = fetch("archive.org", "POST", "/login", "username=reader&password=s3cret-word")
check(status == 200 and "Signed in" in page and "s3cret-word" not in page, "login answer")
status, page, _ = fetch("www.wikipedia.org", path="/notifications")
check("Notification.requestPermission()" in page, "no page that asks for notifications")
status, page, _ = fetch("unknown.example", secure=False)
check(status == 200 and "<h1>unknown.example</h1>" in page, "no stand-in over http")

# Listening on loopback only: /proc/net/tcp lists listeners (state 0A) by hex address.
with open("/proc/net/tcp") as f:
    listeners = {line.split()[1] for line in f.readlines()[1:] if line.split()[3] == "0A"}
check(listeners == {"0100007F:0050", "0100007F:01BB"}, f"listeners: {sorted(listeners)}")
with open("/proc/net/tcp6") as f:
    check(not [l for l in f.readlines()[1:] if l.split()[3] == "0A"], "listens on IPv6")

for failure in failures:
    print("FAIL", failure, file=sys.stderr)
sys.exit(1 if failures else 7)
