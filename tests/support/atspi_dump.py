#!/usr/bin/python3
"""Prints a running program's accessibility tree as a screen reader reads it from the
desktop's AT-SPI bus: role, name, description and key binding of every showing node.

Usage: atspi_dump.py APPLICATION_NAME [SECONDS_TO_WAIT]
"""
import sys
import time

import pyatspi


def key_binding(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    keys = [action.getKeyBinding(i) for i in range(action.nActions)]
    return " ".join(k for k in keys if k)


def dump(node, depth):
    states = node.getState()
    if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
        return
    line = "  " * depth + f"{node.getRoleName()}: {node.name!r}"
    if node.description:
        line += f" - {node.description!r}"
    keys = key_binding(node)
    if keys:
        line += f" [{keys}]"
    if states.contains(pyatspi.STATE_FOCUSED):
        line += " (focused)"
    print(line)
    for child in node:
        if child is not None:
            dump(child, depth + 1)


def main():
    name = sys.argv[1]
    deadline = time.time() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20)
    while time.time() < deadline:
        apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == name]
        if apps and apps[0].childCount:
            for window in apps[0]:
                dump(window, 0)
            return 0
        time.sleep(0.3)
    names = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
    print(f"no application {name!r} on the accessibility bus (found: {names})", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
