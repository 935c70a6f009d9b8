#!/usr/bin/env python3
"""Prints a build tree's compile_commands.json without its precompiled headers.

CMake's gcc builds add `-include .../cmake_pch.hxx` beside a gcc .gch file that clang cannot
read; without it clang-tidy parses each source with its own #includes, as it should.
  python3 scripts/tidy_database.py BUILD/compile_commands.json > OUT/compile_commands.json
"""
import json
import shlex
import sys


def without_pch(arguments):
    kept = []
    for arg in arguments:
        if arg.endswith("cmake_pch.hxx") and kept and kept[-1] == "-include":
            kept.pop()
        elif arg != "-Winvalid-pch":
            kept.append(arg)
    return kept


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        if "arguments" in entry:
            entry["arguments"] = without_pch(entry["arguments"])
        else:
            entry["command"] = shlex.join(without_pch(shlex.split(entry["command"])))
    json.dump(entries, sys.stdout, indent=1)


if __name__ == "__main__":
    main()
