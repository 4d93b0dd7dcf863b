#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers

"""Runs one command and prints "WALL_SECONDS PEAK_RSS_KIB EXIT_STATUS" on one line.

The wall time runs from just before the process is started until it has been reaped, so
the interpreter's own start-up is not in it. The peak resident memory is the process's own
VmHWM, read from /proc every few milliseconds by a second thread while the main thread
waits: wait4's ru_maxrss would not do, because a child started from here carries this
interpreter's resident size into its count. Popen returns only once the command has been
executed, so every reading is of the command itself. Only that process is watched, not its
children; a process too short-lived to be read once shows 0. A command killed by a signal
has the status 128 + the signal number.

Usage: time_run.py [--cwd DIR] [--stdout FILE] [--stderr FILE] -- COMMAND [ARG ...]
Standard output and error of the command go to /dev/null unless a file is named.
"""

import argparse
import os
import subprocess
import sys
import threading
import time

POLL_SECONDS = 0.003


def watch_peak(pid: int, done: threading.Event, peak: list) -> None:
    """Keeps peak[0] at the largest VmHWM (KiB) seen for pid until done is set."""
    path = f"/proc/{pid}/status"
    while not done.is_set():
        try:
            with open(path, "rb") as status:
                for line in status:
                    if line.startswith(b"VmHWM:"):
                        peak[0] = max(peak[0], int(line.split()[1]))
                        break
        except OSError:
            pass
        done.wait(POLL_SECONDS)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cwd", default=None)
    parser.add_argument("--stdout", default=os.devnull)
    parser.add_argument("--stderr", default=os.devnull)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")

    with open(args.stdout, "wb") as out, open(args.stderr, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=args.cwd, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=err)
        done = threading.Event()
        peak = [0]
        watcher = threading.Thread(target=watch_peak, args=(child.pid, done, peak))
        watcher.start()
        _, status = os.waitpid(child.pid, 0)
        wall = time.perf_counter() - start
        done.set()
        watcher.join()
    child.returncode = os.waitstatus_to_exitcode(status)
    code = child.returncode if child.returncode >= 0 else 128 - child.returncode
    print(f"{wall:.6f} {peak[0]} {code}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
