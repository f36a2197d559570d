#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""bench/channel-abuse.py --program build/bin/Tallix: the single-instance channel under abuse
by a process of the same user, against the real program on a private Xvfb and D-Bus session.

Phases: 1,000 hand-overs of "-Bogus" sent on the socket as fast as it takes them, 20 real
starts of "Tallix -Bogus", 1,000 connections that never send (held 3 s, then closed), and a
message that announces 4 billion arguments. Throughout, a key press in the input box is timed
until the result shows it; the open descriptors of the program (/proc/PID/fd) are counted
before and after, and the boxes the program shows are counted."""
import argparse
import os
import resource
import socket
import statistics
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop_session import TallixRun, run_on_private_desktop  # noqa: E402


def message(arguments):
    """A later start's message: the count, then each argument's byte length and UTF-16BE."""
    data = struct.pack(">I", len(arguments))
    for argument in arguments:
        encoded = argument.encode("utf-16-be")
        data += struct.pack(">I", len(encoded)) + encoded
    return data


def send(path, data):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(path)
        connection.sendall(data)


class KeyProbe:
    """Times one key press in the input box, from the X server until the result shows it
    through the accessibility bus; alternately "1" and BackSpace, so that the input stays
    short."""

    def __init__(self, run):
        self.run = run
        self.add = True
        run.type("5")
        run.wait_text("EditResult", lambda text: text.strip() == "5", "the result 5")

    def sample(self):
        run = self.run
        # A notice may have taken the keyboard: back to the input first, untimed.
        run._xdotool("windowfocus", "--sync", run.window_id)
        run.box("Input").queryComponent().grabFocus()
        before = run.text("EditResult")
        # From the start of xdotool, which takes some milliseconds of its own.
        start = time.monotonic()
        run._xdotool("key", "1" if self.add else "BackSpace")
        self.add = not self.add
        # Polled at once, without the scenarios' pause between looks.
        while run.text("EditResult") == before:
            if time.monotonic() - start > 10:
                raise TimeoutError("the result did not change within 10 s")
        return (time.monotonic() - start) * 1000

    def round_trip(self):
        """One question to the window over the accessibility bus, answered by its main
        thread: how long the window's event loop keeps it waiting."""
        start = time.monotonic()
        self.run.text("EditResult")
        return (time.monotonic() - start) * 1000


def descriptors(pid):
    """What the program's open descriptors point to."""
    folder = f"/proc/{pid}/fd"
    return sorted(os.readlink(os.path.join(folder, name)) for name in os.listdir(folder))


def grown(before, now):
    extra = list(now)
    for target in before:
        if target in extra:
            extra.remove(target)
    return f"{len(now)} open descriptors, {len(extra)} more than before {extra}"


def boxes(run):
    return sum(1 for window in run._windows()
               if window.name in ("Warning", "Error", "Information"))


def while_running(probe, work, settle):
    """Key latencies (ms) while work runs in a thread and for settle seconds after it; the
    round trips of the accessibility bus in between, as (key, round trip) lists."""
    thread = threading.Thread(target=work)
    thread.start()
    during = []
    trips = []
    while thread.is_alive():
        trips.append(probe.round_trip())
        if len(trips) % 10 == 0:
            during.append(probe.sample())
    thread.join()
    print(f"  round trips to the window while it ran: {len(trips)}, "
          f"max {max(trips, default=0):.0f} ms", flush=True)
    after = []
    end = time.monotonic() + settle
    while time.monotonic() < end:
        after.append(probe.sample())
    return during, after


def report(name, during, after):
    def figures(values):
        if not values:
            return "no samples"
        return (f"{len(values)} samples, median {statistics.median(values):.0f} ms, "
                f"max {max(values):.0f} ms")
    print(f"  {name}: during: {figures(during)}; afterwards: {figures(after)}", flush=True)


def main():
    run_on_private_desktop(timeout=600)
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    program = os.path.abspath(parser.parse_args().program)
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    run = TallixRun(program, b"[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n")
    try:
        runtime = os.path.join(run.home, "runtime")
        path = os.path.join(runtime, next(name for name in os.listdir(runtime)
                                          if name.startswith("Tallix-") and
                                          not name.endswith(".lock")))
        pid = run.process.pid
        probe = KeyProbe(run)
        baseline = [probe.sample() for _ in range(20)]
        fds_before = descriptors(pid)
        print(f"== Tallix pid {pid}, socket {path}")
        report("baseline", baseline, [])
        print(f"  open descriptors: {len(fds_before)}")

        bogus = message([program, "-Bogus"])
        during, after = while_running(
            probe, lambda: [send(path, bogus) for _ in range(1000)], 2)
        report("1,000 hand-overs of -Bogus on the socket", during, after)
        print(f"  boxes shown: {boxes(run)}; {grown(fds_before, descriptors(pid))}")

        def starts():
            for _ in range(20):
                subprocess.run([program, "-Bogus"], env=run.env, check=False,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        during, after = while_running(probe, starts, 1)
        report("20 starts of Tallix -Bogus", during, after)
        print(f"  boxes shown: {boxes(run)}")

        held = []

        def silent():
            for _ in range(1000):
                connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                connection.connect(path)
                held.append(connection)
            time.sleep(3)
        during, after = while_running(probe, silent, 0)
        print(f"  with 1,000 silent connections held: {grown(fds_before, descriptors(pid))}")
        # A real hand-over while they are held.
        start = time.monotonic()
        second = subprocess.run([program, "-Log=Information"], env=run.env, check=False,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(f"  a real start meanwhile ended with {second.returncode} after "
              f"{(time.monotonic() - start) * 1000:.0f} ms")
        for connection in held:
            connection.close()
        time.sleep(3)
        after = [probe.sample() for _ in range(20)]
        report("1,000 silent connections", during, after)
        print(f"  after they closed: {grown(fds_before, descriptors(pid))}")

        send(path, bytes.fromhex("fffffffe"))
        with open(f"/proc/{pid}/status") as status:
            rss = next(line for line in status if line.startswith("VmRSS"))
        print(f"  after FF FF FF FE: running {run.process.poll() is None}, {rss.strip()}")
        run.screenshot("channel-abuse")
    finally:
        run.kill()
        run.close()


if __name__ == "__main__":
    main()
