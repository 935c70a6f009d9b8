#!/usr/bin/python3
# Writes the seeds of the sealed_entry target: site entries sealed, through Debian's
# libsodium, with the target's fixed test key (32 bytes 'k') under the entry name its first
# byte picks. Run from anywhere: /usr/bin/python3 fuzz/make_sealed_entry_seeds.py
import ctypes
import ctypes.util
import os

sodium = ctypes.CDLL(ctypes.util.find_library("sodium"))
assert sodium.sodium_init() >= 0
KEY = b"k" * 32
TAG = b"\0VSE\x01"
NAMES = ["site1.id", "site1.pw", "site1.note", "SITE1.PW"]
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "sealed_entry")
os.makedirs(out, exist_ok=True)


def seal(name, text):
    nonce = bytes(range(24))
    ad = TAG + name.lower().encode()
    sealed = ctypes.create_string_buffer(len(text) + 16)
    sealed_len = ctypes.c_ulonglong()
    sodium.crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed, ctypes.byref(sealed_len), text, ctypes.c_ulonglong(len(text)), ad,
        ctypes.c_ulonglong(len(ad)), None, nonce, KEY)
    return TAG + nonce + sealed.raw[:sealed_len.value]


for index, (name, text) in enumerate(
        [("site1.id", b"reader@example.com"), ("site1.pw", b"s3cret pass"),
         ("site1.note", b"Two lines\r\nof note")]):
    with open(os.path.join(out, name.replace(".", "_")), "wb") as f:
        f.write(bytes([NAMES.index(name)]) + seal(name, text))
with open(os.path.join(out, "clear_form"), "wb") as f:
    f.write(b"\x01old clear password")
