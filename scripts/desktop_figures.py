#!/usr/bin/env python3
"""Measures the desktop game from outside, as a player's computer runs it, with
SDL's dummy video driver (no display needed):

- start: from launching `quenmara` (windowed, a fresh profile) to its first
  frame shown (the debug line "desktop: first frame shown"), the median of
  several launches;
  (and the processor time it had used by then, which other load on the
  machine sways less);
- idle: the share of one processor core the game uses (all its threads, user
  and system time) while it sits in the lobby after the splash has lifted.

    scripts/desktop_figures.py [--binary build/release/quenmara] [--runs 7]
                               [--idle-seconds 20] [--scale N] [--audio-dummy]
                               [--check]

With --check it exits with status 1 when a figure misses its target (start
under 100 ms, idle at most 3 % of a core). The machine should be otherwise
quiet: other load slows the start and inflates the processor time.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

START_TARGET_MS = 100.0
IDLE_TARGET_PERCENT = 3.0
FIRST_FRAME_LINE = "desktop: first frame shown"
SPLASH_SECONDS = 3.5


def launch(binary, data_dir, scale, audio_dummy):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    if audio_dummy:
        env["SDL_AUDIODRIVER"] = "dummy"
    cmd = [binary, "--window", "--data-dir", data_dir]
    if scale:
        cmd += ["--scale", str(scale)]
    started = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, bufsize=1)
    shown = threading.Event()
    shown_at = [None]
    cpu_at = [0.0]

    def read_lines():
        for line in proc.stderr:
            if FIRST_FRAME_LINE in line and not shown.is_set():
                shown_at[0] = time.monotonic()
                cpu_at[0] = cpu_seconds(proc.pid) * 1000.0
                shown.set()
        shown.set()  # the game ended without showing a frame

    threading.Thread(target=read_lines, daemon=True).start()
    if not shown.wait(30) or shown_at[0] is None:
        stop(proc)
        sys.exit("quenmara showed no frame (is it built with debug lines on standard error?)")
    return proc, (shown_at[0] - started) * 1000.0, cpu_at[0]


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the game closes as on the window's X
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields (the first two are before the split).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/quenmara")
    ap.add_argument("--runs", type=int, default=7, help="launches for the start figure")
    ap.add_argument("--idle-seconds", type=float, default=20.0)
    ap.add_argument("--scale", type=float, help="window scale (default: the game's own choice)")
    ap.add_argument("--audio-dummy", action="store_true", help="SDL's dummy sound device (sounds are made)")
    ap.add_argument("--check", action="store_true", help="exit 1 when a target is missed")
    args = ap.parse_args()

    starts, cpus = [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory(prefix="quenmara-figures-") as data:
            proc, ms, cpu = launch(args.binary, data, args.scale, args.audio_dummy)
            starts.append(ms)
            cpus.append(cpu)
            stop(proc)
    start_ms = statistics.median(starts)
    print(f"start to first frame shown: {start_ms:.0f} ms median of {len(starts)} "
          f"(fastest {min(starts):.0f}, slowest {max(starts):.0f}; target under {START_TARGET_MS:.0f}); "
          f"processor time by then {statistics.median(cpus):.0f} ms")

    with tempfile.TemporaryDirectory(prefix="quenmara-figures-") as data:
        proc, _, _ = launch(args.binary, data, args.scale, args.audio_dummy)
        time.sleep(SPLASH_SECONDS + 1.5)
        cpu0, wall0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(args.idle_seconds)
        cpu1, wall1 = cpu_seconds(proc.pid), time.monotonic()
        stop(proc)
    idle = 100.0 * (cpu1 - cpu0) / (wall1 - wall0)
    print(f"idle in the lobby: {idle:.1f} % of a core over {wall1 - wall0:.0f} s "
          f"(target at most {IDLE_TARGET_PERCENT:.0f} %)")

    if args.check and (start_ms >= START_TARGET_MS or idle > IDLE_TARGET_PERCENT):
        sys.exit(1)


if __name__ == "__main__":
    main()
