#!/usr/bin/env python3
"""The window's figures that need a display, in one run side by side with
their references, under a private Xvfb:

- cold start to the first drawn frame: the game's window (a fresh data
  folder each run) against bench/reference/bare_window (video, a window,
  the accelerated renderer, the audio device opened the same way), runs
  alternating; and the peak resident memory of each;
- idle CPU of the game's window on the title screen over 20 s (after the
  start-up clip has settled);
- the sniper scene's frame in the window against the same frame headless
  (BM_SniperSceneWindowFrame and BM_SniperSceneMovedFrame), at the
  stage's size and in a 1920 x 1080 window (the Xvfb is 1920 x 1080).

Usage: bench/window_figures.py [BUILD_DIR]   (default build/release)
Figures only: nothing here is a test. Results go to docs/performance.md by hand.
"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
GAME = os.path.join(BUILD, "orrinvale")
BARE = os.path.join(BUILD, "bench", "bare_window")
BENCH = os.path.join(BUILD, "bench", "benchmarks")
RUNS = 10
IDLE_S = 20


def start_xvfb():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        p = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return p, f":{n}"
            time.sleep(0.05)
        p.kill()
    sys.exit("window_figures: cannot start Xvfb")


def env_for(display, data):
    e = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data, XDG_CONFIG_HOME=data)
    e.pop("WAYLAND_DISPLAY", None)
    return e


def first_frame(cmd, env, marker):
    """Wall ms from the start of the process to `marker` on its stderr, and
    the process's peak resident memory in MiB."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    at = None
    for line in p.stderr:
        if at is None and marker in line:
            at = (time.perf_counter() - t0) * 1000
    _, status, usage = os.wait4(p.pid, 0)
    if at is None or status != 0:
        sys.exit(f"window_figures: {cmd[0]} did not draw a frame (status {status})")
    return at, usage.ru_maxrss / 1024


def cold_start(display):
    game, bare = [], []
    for _ in range(RUNS):
        with tempfile.TemporaryDirectory() as d:
            game.append(first_frame([GAME, "--frames", "1"], env_for(display, d), "window: first frame drawn"))
        with tempfile.TemporaryDirectory() as d:
            bare.append(first_frame([BARE], env_for(display, d), "bare: first frame drawn"))
    return game, bare


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(display):
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.Popen([GAME], env=env_for(display, d), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(8)  # the start-up clip (255 frames at 48 fps) has ended
            c0, t0 = cpu_seconds(p.pid), time.perf_counter()
            time.sleep(IDLE_S)
            c1, t1 = cpu_seconds(p.pid), time.perf_counter()
        finally:
            p.terminate()
            p.wait()
    return (c1 - c0) / (t1 - t0) * 100


def frames(display):
    """The window's frame and the headless draw of the same frame, in ms, at
    the stage's width and at 1920 (a 1920 x 1080 window)."""
    out = subprocess.run([BENCH, "--benchmark_filter=BM_SniperScene(Window|Moved)Frame", "--benchmark_format=json"],
                         env=dict(os.environ, DISPLAY=display), capture_output=True, text=True, check=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        parts = b["name"].split("/")
        width = next(p.split(":")[1] for p in parts if p.startswith("width:"))
        rows[(parts[0], width)] = b
    return {w: (rows[("BM_SniperSceneWindowFrame", w)]["real_time"] / 1000,
                rows[("BM_SniperSceneWindowFrame", w)]["cpu_time"] / 1000,
                rows[("BM_SniperSceneMovedFrame", w)]["real_time"] / 1000) for w in ("1136", "1920")}


def main():
    for exe in (GAME, BARE, BENCH):
        if not os.path.exists(exe):
            sys.exit(f"window_figures: {exe} is missing (cmake --build --preset release)")
    if not shutil.which("Xvfb"):
        sys.exit("window_figures: Xvfb is missing (scripts/setup installs it)")
    xvfb, display = start_xvfb()
    try:
        game, bare = cold_start(display)
        g_ms = statistics.median(t for t, _ in game)
        b_ms = statistics.median(t for t, _ in bare)
        g_rss = statistics.median(r for _, r in game)
        b_rss = statistics.median(r for _, r in bare)
        print(f"cold start to the first frame: game {g_ms:.0f} ms, bare SDL window {b_ms:.0f} ms "
              f"(medians of {RUNS}), ratio {g_ms / b_ms:.2f} (target <= 1.15)")
        print(f"  game runs: {', '.join(f'{t:.0f}' for t, _ in game)}")
        print(f"  bare runs: {', '.join(f'{t:.0f}' for t, _ in bare)}")
        print(f"peak RSS: game {g_rss:.0f} MiB, bare {b_rss:.0f} MiB, ratio {g_rss / b_rss:.2f} (target <= 0.6)")
        for width, (w, c, h) in frames(display).items():
            print(f"sniper scene frame at width {width}: window (software path) {w:.2f} ms ({c:.2f} ms CPU), "
                  f"headless draw {h:.2f} ms, ratio {w / h:.2f} (CPU {c / h:.2f}; target <= 1.2)")
        cpu = idle_cpu(display)
        print(f"idle CPU of the title screen over {IDLE_S} s: {cpu:.1f} % of a core (target <= 3 %)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
