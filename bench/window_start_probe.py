#!/usr/bin/env python3
"""The game's binary as a player starts it, under one Xvfb: time from exec to the first frame
drawn and swapped (the automation driver's first dump, printed after frame 1), and resident
memory in a run of level 0 at medium driven by the autopilot (VmRSS after 10 s of driving, and
its high-water mark). Several binaries (a build before a change and after it) run in interleaved
rounds, each binary with a data folder of its own kept over its launches (the font cache baked on
the first, as a player's second launch finds it); medians and the worst round are printed.

  python3 bench/window_start_probe.py [--rounds N] [--cores 11,12] BINARY [BINARY...]

Each launch is pinned with taskset to --cores; Mesa's llvmpipe gets one thread a core."""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def start_display():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return server, f":{n}"
            time.sleep(0.05)
        server.terminate()
        server.wait()
    raise SystemExit("no free display for Xvfb")


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def launch(binary, cores, env, script_text, extra, data):
    folder = tempfile.mkdtemp(prefix="stuntline-probe-")
    script = os.path.join(folder, "probe.script")
    with open(script, "w") as f:
        f.write(script_text)
    t0 = time.monotonic_ns()
    game = subprocess.Popen(["taskset", "-c", cores, binary, "--data-dir", data, "--script", script] + extra,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    return game, folder, t0


def first_frame_ms(binary, cores, env, data):
    game, folder, t0 = launch(binary, cores, env, "frames 1\ndump\nquit\n", [], data)
    line = game.stdout.readline()
    t1 = time.monotonic_ns()
    game.stdout.read()
    game.wait()
    shutil.rmtree(folder, ignore_errors=True)
    return (t1 - t0) / 1e6 if line.startswith("{") else float("nan")


def run_memory_mib(binary, cores, env, data):
    game, folder, _ = launch(binary, cores, env, "set QualityLevel 1\nwait 10\ndump\nwait 0.5\nquit\n",
                             ["--level", "0", "--autopilot"], data)
    line = game.stdout.readline()
    rss = status_kib(game.pid, "VmRSS") / 1024 if line.startswith("{") else float("nan")
    hwm = status_kib(game.pid, "VmHWM") / 1024 if line.startswith("{") else float("nan")
    game.stdout.read()
    game.wait()
    shutil.rmtree(folder, ignore_errors=True)
    return rss, hwm


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cores", default="11,12")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    server, display = start_display()
    env = dict(os.environ, DISPLAY=display)
    env.setdefault("LP_NUM_THREADS", str(len(args.cores.split(","))))
    home = tempfile.mkdtemp(prefix="stuntline-probe-data-")
    data = {b: os.path.join(home, str(i)) for i, b in enumerate(args.binaries)}
    for folder in data.values():
        os.mkdir(folder)
    firsts = {b: [] for b in args.binaries}
    memory = {b: [] for b in args.binaries}
    try:
        for b in args.binaries:  # a warm-up launch each: the font cache, the page cache
            first_frame_ms(b, args.cores, env, data[b])
        for _ in range(args.rounds):
            for b in args.binaries:
                firsts[b].append(first_frame_ms(b, args.cores, env, data[b]))
        for _ in range(max(2, args.rounds // 2)):
            for b in args.binaries:
                memory[b].append(run_memory_mib(b, args.cores, env, data[b]))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)
    for b in args.binaries:
        f = sorted(firsts[b])
        rss = statistics.median(m[0] for m in memory[b])
        hwm = statistics.median(m[1] for m in memory[b])
        print(f"{b}: exec to first frame median {statistics.median(f):.1f} ms, worst {f[-1]:.1f} ms "
              f"({len(f)} launches); resident in a run at medium {rss:.1f} MiB (peak {hwm:.1f} MiB)")


if __name__ == "__main__":
    main()
