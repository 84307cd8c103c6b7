#!/usr/bin/env python3
"""The window's figures that need a display, in one run side by side with
their references, under a private Xvfb:

- cold start to the first drawn frame: the game's window (a fresh data
  folder each run) against bench/reference/bare_window (video, a window,
  the accelerated renderer, the audio device opened the same way), runs
  alternating; and the peak resident memory of each;
- idle CPU of the game's window on every resting screen, each reached from
  a saved game (tests/state/data/story_save_reference.sqlite copied into a
  fresh data folder) by a script of taps, then measured over 20 s once it
  has settled: the title at rest (the intro over, its leaves moving), the
  hub, the mission list, a briefing page, the armoury, the settings; and
  the settled end screen (the cafe's, its bystander breathing), reached in
  BM_EndScreenIdleInWindow by a head shot through the fire control and
  measured after 30 s of the window's loop (the scope's ease to rest);
- the window's frame against the same frame headless on fourteen scenes a
  player meets (BM_SceneWindowFrame, kWindowScenes in screens_bench.cpp),
  at the stage's size and in a 1920 x 1080 window (the Xvfb is 1920 x
  1080), at the player's 48 frames a second with the present thread (the
  figure: the headless draw paired frame by frame), each scene's ratio and
  the worst; the sniper scope also without the present thread (SDL's
  hand-over on the game thread) and back to back (the measure before,
  against BM_SceneMovedFrame); all runs in one process, shuffled, five of
  each (ORR_FRAME_REPS).

Usage: bench/window_figures.py [BUILD_DIR] [--only cold|frames|idle]   (default build/release)
       bench/window_figures.py [BUILD_DIR] --beside OTHER_BUILD_DIR
  --beside: the title at rest of both builds at once, each on an Xvfb of its
  own (the displays swapped each round), eight rounds (ORR_BESIDE_ROUNDS):
  the machine's load moves both alike, so a difference of a tenth reads
  surely, which runs one after the other (the noise some 15 %) do not show.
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
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
ONLY = next((sys.argv[i + 1] for i, a in enumerate(sys.argv[:-1]) if a == "--only"), None)
if ONLY:
    ARGS.remove(ONLY)
BESIDE = next((sys.argv[i + 1] for i, a in enumerate(sys.argv[:-1]) if a == "--beside"), None)
if BESIDE:
    ARGS.remove(BESIDE)
BUILD = os.path.abspath(ARGS[0] if ARGS else os.path.join(ROOT, "build", "release"))
GAME = os.path.join(BUILD, "orrinvale")
BARE = os.path.join(BUILD, "bench", "bare_window")
BENCH = os.path.join(BUILD, "bench", "benchmarks")
RUNS = 10
FRAME_REPS = int(os.environ.get("ORR_FRAME_REPS", "5"))
BESIDE_ROUNDS = int(os.environ.get("ORR_BESIDE_ROUNDS", "8"))
IDLE_S = 20
SAVE = os.path.join(ROOT, "tests", "state", "data", "story_save_reference.sqlite")
# Each resting screen: the script from the saved game's start to it, and
# the frames that script runs (at 48 a second) before the screen settles.
TO_TITLE = "frames 270\n"
TO_HUB = TO_TITLE + "tap continueGame\nframes 24\n"
TO_LIST = TO_HUB + "tap selectMission\nframes 24\n"
SCREENS = [
    ("title at rest", TO_TITLE, 270 + 48),
    ("hub", TO_HUB, 294 + 96),
    ("mission list", TO_LIST, 318 + 96),
    # The cafe's mission card, past its chapter card.
    ("briefing page", TO_LIST + "tap cafe\nframes 15\ntap cafe_deploy\nframes 72\ntap exit\nframes 72\n", 477 + 96),
    ("armoury", TO_HUB + "tap rifles\nframes 24\n", 318 + 96),
    ("settings", TO_TITLE + "tap btn_setup\nframes 24\n", 294 + 96),
]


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


def idle_cpu(display, name, script, settle_frames, game=None):
    """The game's CPU (`game`, else this build's) over IDLE_S seconds on a
    resting screen reached from the saved game, as a share of one core
    (every thread of it)."""
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        os.makedirs(data)
        shutil.copy(SAVE, os.path.join(data, "stores.sqlite"))
        run = os.path.join(d, "run.txt")
        with open(run, "w") as f:
            f.write(script + f"wait {(IDLE_S + 30) * 1000}\n")
        p = subprocess.Popen([game or GAME, "--windowed", "--script", run, "--data-dir", data], env=env_for(display, d),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            time.sleep(1.5 + settle_frames / 48)  # the start, the script's taps, the screen's arrival
            if p.poll() is not None:
                sys.exit(f"window_figures: the script to the {name} failed: {p.stderr.read()}")
            c0, t0 = cpu_seconds(p.pid), time.perf_counter()
            time.sleep(IDLE_S)
            c1, t1 = cpu_seconds(p.pid), time.perf_counter()
        finally:
            p.terminate()
            p.wait()
    return (c1 - c0) / (t1 - t0) * 100


def end_screen_idle(display):
    out = subprocess.run([BENCH, "--benchmark_filter=BM_EndScreenIdleInWindow", "--benchmark_format=json"],
                         env=dict(os.environ, DISPLAY=display, ORR_IDLE_S=str(IDLE_S)), capture_output=True,
                         text=True, check=True).stdout
    b = json.loads(out)["benchmarks"][0]
    return b["cpu_percent"], b["draws_per_s"]


def frames(display):
    """The window's frame against the headless draw of the same frame, per
    scene of BM_SceneWindowFrame (kWindowScenes in bench/screens_bench.cpp),
    at the stage's width and at 1920 (a 1920 x 1080 window): every scene at
    the player's 48 frames a second with the present thread (paced 1: each
    frame's median, the headless draw paired frame by frame in the same run);
    the sniper scope (scene 0) also through SDL's hand-over on the game
    thread, and back to back (paced 0: the means of the window's loop and of
    BM_SceneMovedFrame, as measured until 2026-12-28). Every benchmark runs
    FRAME_REPS times in one process, the runs of all of them shuffled, so
    that the machine's load meets each alike. Per figure: the median of its
    runs, in ms, the least and most of them, and the median of the game
    thread's CPU; paced, the median of the runs' own ratios and their range.
    Returns {(scene, width, present_thread, paced): figures} and the scenes'
    names."""
    out = subprocess.run([BENCH, "--benchmark_filter=BM_SceneWindowFrame|BM_SceneMovedFrame/scene:0/",
                          "--benchmark_format=json", f"--benchmark_repetitions={FRAME_REPS}",
                          "--benchmark_enable_random_interleaving=true"],
                         env=dict(os.environ, DISPLAY=display), capture_output=True, text=True, check=True).stdout
    runs, names = {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit(f"window_figures: {b['name']}: {b.get('error_message')}")
        parts = b["name"].split("/")
        args = dict(p.split(":") for p in parts[1:] if ":" in p)
        scene, width = int(args["scene"]), args["width"]
        names[scene] = b.get("label", str(scene))
        if parts[0] == "BM_SceneMovedFrame":
            runs.setdefault(("moved", scene, width), []).append((b["real_time"] / 1000, b["cpu_median_ms"]))
            continue
        key = (scene, width, args["present_thread"], args["paced"])
        r = runs.setdefault(key, {"window": [], "headless": [], "ratio": []})
        if args["paced"] == "1":
            r["window"].append((b["median_ms"], b["cpu_median_ms"]))
            r["headless"].append((b["headless_median_ms"], b["headless_cpu_median_ms"]))
            r["ratio"].append((b["ratio"], 0))
        else:
            r["window"].append((b["real_time"] / 1000, b["cpu_median_ms"]))

    def of(samples):
        walls = [w for w, _ in samples]
        return statistics.median(walls), statistics.median(c for _, c in samples), min(walls), max(walls)

    figures = {}
    for key, r in runs.items():
        if key[0] == "moved":
            continue
        scene, width, _, paced = key
        headless = r["headless"] if paced == "1" else runs[("moved", scene, width)]
        figures[key] = (of(r["window"]), of(headless), of(r["ratio"]) if paced == "1" else None)
    return figures, names


def beside_figures(other):
    games = [GAME, os.path.join(os.path.abspath(other), "orrinvale")]
    if not os.path.exists(games[1]):
        sys.exit(f"window_figures: {games[1]} is missing")
    servers = [start_xvfb(), start_xvfb()]
    try:
        print(f"load average: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
        runs = [[], []]
        for r in range(BESIDE_ROUNDS):
            out = [None, None]

            def one(k):
                out[k] = idle_cpu(servers[(k + r) % 2][1], "title at rest", TO_TITLE, 270 + 48, games[k])

            threads = [threading.Thread(target=one, args=(k,)) for k in (0, 1)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            if None in out:
                sys.exit("window_figures: a run to the title failed")
            for k in (0, 1):
                runs[k].append(out[k])
            print(f"title at rest, round {r + 1}: {out[0]:.2f} % against {out[1]:.2f} % "
                  f"(load {os.getloadavg()[0]:.1f})", flush=True)
        lower = sum(a < b for a, b in zip(*runs))
        print(f"title at rest, {BESIDE_ROUNDS} rounds side by side: {statistics.mean(runs[0]):.2f} % "
              f"against {statistics.mean(runs[1]):.2f} % ({other}), lower in {lower} (target <= 5 %)")
    finally:
        for p, _ in servers:
            p.terminate()
            p.wait()


def main():
    if BESIDE:
        if not os.path.exists(GAME):
            sys.exit(f"window_figures: {GAME} is missing (cmake --build --preset release)")
        beside_figures(BESIDE)
        return
    for exe in (GAME, BARE, BENCH):
        if not os.path.exists(exe):
            sys.exit(f"window_figures: {exe} is missing (cmake --build --preset release)")
    if not shutil.which("Xvfb"):
        sys.exit("window_figures: Xvfb is missing (scripts/setup installs it)")
    xvfb, display = start_xvfb()
    try:
        print(f"load average: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
        if ONLY in (None, "cold"):
            cold_figures(display)
        if ONLY in (None, "frames"):
            frame_figures(display)
        if ONLY in (None, "idle"):
            idle_figures(display)
        print(f"load average: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    finally:
        xvfb.terminate()
        xvfb.wait()


def cold_figures(display):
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


def frame_figures(display):
    t0 = time.perf_counter()
    figures, names = frames(display)
    worst = {}
    for width in ("1136", "1920"):
        for scene in sorted(names):
            (w, c, _, _), (h, hc, _, _), (ratio, _, r0, r1) = figures[(scene, width, "1", "1")]
            print(f"{names[scene]} at width {width}, at 48 frames a second, present thread: window {w:.2f} ms "
                  f"(CPU {c:.2f}), headless {h:.2f} ms (CPU {hc:.2f}), ratio {ratio:.2f} ({r0:.2f}-{r1:.2f}; "
                  f"CPU {c / hc:.2f})")
            if ratio > worst.get(width, (0, None))[0]:
                worst[width] = (ratio, names[scene])
        print(f"worst at width {width}: {worst[width][1]}, {worst[width][0]:.2f} (target <= 1.2)")
    for (scene, width, thread, paced), ((w, c, w0, w1), (h, hc, h0, h1), paired) in sorted(figures.items()):
        if thread == "1" and paced == "1":
            continue
        how_paced = "at 48 frames a second, median frame" if paced == "1" else "back to back, mean (the measure before)"
        how = "present thread" if thread == "1" else "SDL's hand-over on the game thread"
        # Paced, the ratio of each run (its window and headless frames
        # taken in turn), the median of the runs; else of the medians.
        ratio = f"ratio {paired[0]:.2f} ({paired[2]:.2f}-{paired[3]:.2f})" if paired else f"ratio {w / h:.2f}"
        print(f"{names[scene]} at width {width}, {how_paced}, {how}: window {w:.2f} ms ({w0:.2f}-{w1:.2f}; "
              f"the game thread's CPU in its median frame {c:.2f}), headless draw {h:.2f} ms ({h0:.2f}-{h1:.2f}; "
              f"CPU {hc:.2f}), {ratio} (CPU {c / hc:.2f})")
    print(f"the frames' runs took {time.perf_counter() - t0:.0f} s")


def idle_figures(display):
    for name, script, settle in SCREENS:
        cpu = idle_cpu(display, name, script, settle)
        target = 5 if name.startswith("title") else 3
        print(f"idle CPU, {name}: {cpu:.1f} % of a core over {IDLE_S} s (target <= {target} %)")
    cpu, draws = end_screen_idle(display)
    print(f"idle CPU, settled end screen: {cpu:.1f} % of a core over {IDLE_S} s, {draws:.1f} frames drawn a "
          f"second (target <= 3 %)")


if __name__ == "__main__":
    main()
