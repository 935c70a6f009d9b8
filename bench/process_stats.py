"""What the benches read of a program's processes from /proc: the tree below it, their
memory and their CPU time."""

import os


def process_tree(root):
    """`root` and every process below it, as a set of process ids."""
    parent = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat") as f:
                    parent[int(name)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    tree, grew = {root}, True
    while grew:
        grew = False
        for p, pp in parent.items():
            if pp in tree and p not in tree:
                tree.add(p)
                grew = True
    return tree


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(root):
    """User and system time of `root` and every process below it."""
    total = 0
    for p in process_tree(root):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / CLOCK_TICKS


def memory_mib(pid):
    """(PSS, USS) of one process in MiB. PSS shares each shared page among the processes that
    map it, so it moves when other programs on the machine map the same libraries; USS, the
    pages only this process has, does not."""
    pss = uss = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                    uss += int(line.split()[1])
    except OSError:
        pass
    return pss / 1024, uss / 1024


def process_kind(pid):
    """The engine's name for a process's role (renderer, zygote, utility, gpu-process, ...),
    from its --type= argument; "main" for a process without one."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # The engine rewrites its processes' titles into one line with spaces.
            args = f.read().replace(b"\0", b" ").split()
    except OSError:
        return "gone"
    for a in args:
        if a.startswith(b"--type="):
            return a[len(b"--type="):].decode(errors="replace")
    return "main"


def pss_by_kind(root):
    """PSS in MiB and process count of the tree below `root`, by process kind, largest first."""
    kinds = {}
    for p in process_tree(root):
        kind = process_kind(p)
        mib, count = kinds.get(kind, (0.0, 0))
        kinds[kind] = (mib + memory_mib(p)[0], count + 1)
    return sorted(kinds.items(), key=lambda kv: -kv[1][0])
