#!/usr/bin/env bash
# Runs a command in a new network namespace whose only interface is loopback: no packet,
# not even a DNS query, can leave the machine. Root gets a plain network namespace; other
# users get one inside a user namespace.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then flags=(-n); else flags=(-r -n); fi
exec unshare "${flags[@]}" sh -c 'ip link set lo up && exec "$@"' sh "$@"
