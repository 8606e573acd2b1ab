#!/usr/bin/env python3
"""`make bench`: runs the benchmarks and the whole-process measurements, and writes what they found
into docs/performance.md, between its two "make bench" markers; the rest of the page is prose."""

import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xvfb_display import Xvfb  # noqa: E402

BEGIN = "<!-- make bench: begin (written by tools/bench-report.py; edit around it) -->"
END = "<!-- make bench: end -->"


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, text=True, capture_output=True, **kw).stdout


def first_line(cmd):
    try:
        return run(cmd).splitlines()[0].strip()
    except (OSError, subprocess.CalledProcessError, IndexError):
        return "unknown"


def machine():
    cpu = "unknown"
    try:
        for line in run(["lscpu"]).splitlines():
            if line.startswith("Model name:"):
                cpu = line.split(":", 1)[1].strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    memory = "unknown"
    try:
        kb = int(re.search(r"MemTotal:\s+(\d+)", Path("/proc/meminfo").read_text()).group(1))
        memory = f"{kb / 1048576:.0f} GB"
    except (OSError, AttributeError):
        pass
    system = "unknown"
    try:
        system = re.search(r'PRETTY_NAME="([^"]*)"', Path("/etc/os-release").read_text()).group(1)
    except (OSError, AttributeError):
        pass
    return [
        ("processor", f"{cpu}, {os.cpu_count()} logical cores (shared with other work: quote medians)"),
        ("memory", memory),
        ("system", f"{system}, Linux {platform.release()}"),
        ("compiler", first_line(["c++", "--version"])),
        ("build", "the `default` preset: RelWithDebInfo (-O2 -g)"),
    ]


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


def fmt_counter(value):
    if abs(value) >= 1e6:
        return f"{value / 1e6:.2f}M"
    if abs(value) >= 1e4:
        return f"{value / 1e3:.1f}k"
    if value == int(value):
        return str(int(value))
    return f"{value:.3g}"


TO_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
SKIP_KEYS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
             "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
             "aggregate_name", "aggregate_unit", "error_occurred", "error_message"}


def benchmark_rows(results):
    rows = []
    for b in results["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            rows.append((b["run_name"], "error", "", b.get("error_message", "")))
            continue
        scale = TO_NS[b.get("time_unit", "ns")]
        counters = ", ".join(f"{k} {fmt_counter(v)}" for k, v in b.items()
                             if k not in SKIP_KEYS and isinstance(v, (int, float)))
        rows.append((b["run_name"], fmt_time(b["real_time"] * scale), fmt_time(b["cpu_time"] * scale), counters))
    return rows


def median(values):
    return statistics.median(values) if values else float("nan")


def fresh_settings(path):
    """A settings file that does not exist yet, so a run starts as on a new phone and neither reads
    nor changes the settings of whoever runs the benchmarks."""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.unlink(missing_ok=True)
    return ["--settings", str(path)]


def process(cmd, env=None, settings=None):
    """One whole process: its seconds from start to exit, its peak resident memory (KiB, as the
    kernel counted it for the child) and what it printed. `settings`: the game's settings file,
    made fresh for the run."""
    if settings:
        cmd = [*cmd, *fresh_settings(settings)]
    start = time.perf_counter()
    child = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = child.stdout.read()
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    child.stdout.close()
    return time.perf_counter() - start, usage.ru_maxrss, out


def startup(cmds, runs, env=None):
    """Whole-process runs of each of `cmds` (by name, a command line and the settings file to make
    fresh for each run, or None: the game with `--frames 1`: start, the first scene's first frame,
    exit; or the empty window), taken in turn so that the machine's drift falls on all alike, the
    first round warming the caches and not counted. By name: lists of seconds and of peak
    resident KiB, and the last run's output."""
    done = {name: [] for name in cmds}
    for round_ in range(runs + 1):
        for name, (cmd, settings) in cmds.items():
            result = process(cmd, env, settings)
            if round_:
                done[name].append(result)
    return {name: ([r[0] for r in rs], [r[1] for r in rs], rs[-1][2]) for name, rs in done.items()}


def texture_memory(assets):
    """Bytes of every sheet's pages, as textures of 4 bytes a pixel."""
    total, sheets = 0, {}
    for atlas in sorted((assets / "sprites").glob("*.json")):
        data = json.loads(atlas.read_text())
        pages = data.get("pages") or [data]
        sheets[atlas.stem] = sum(p["width"] * p["height"] * 4 for p in pages)
        total += sheets[atlas.stem]
    return total, sheets


# The endless level's wave index the heaviest frames are measured at (counted from 0, as the
# composition counts; its label reads "ENDLESS : 136"): 152 fish, a fish every 0.5 s of game time.
HEAVY_WAVE = 135
KINDS = ("HarpoonButton", "HatchButton", "TeslaButton", "LaserButton")


def ticks_of(line):
    """Ticks a script line runs at the window run's fixed step of 1/60 s (docs/automation.md)."""
    word, _, rest = line.partition(" ")
    if word == "ticks":
        return int(rest)
    if word == "wait":
        return max(1, -(-int(float(rest) * 60 * 1000000) // 1000000)) if float(rest) > 0 else 0
    return {"tap": 2, "click": 2}.get(word, 0)


def endless_build_script(work, frames_wanted):
    """A data folder that begins the endless level at wave HEAVY_WAVE, gives it money for every
    tile and a base that never falls (the measurement is of the level in play, not of its end
    panel), and a script that builds a tower on each tile the way a player does: harpoon, hatch,
    tesla and laser pairs in turn (a laser where a free partner tile is, else a harpoon), upgrades
    them all, starts the waves at triple speed and, once the wave's first fish are on the route,
    dumps the scene, then the counter every 250 ticks, and the scene again after the measured
    frames, so the trace shows which wave and how many fish were measured."""
    def each(node, visit):
        if isinstance(node, dict):
            visit(node)
            for value in node.values():
                each(value, visit)
        elif isinstance(node, list):
            for value in node:
                each(value, visit)
    def write(relative, data):
        (work / relative).parent.mkdir(parents=True, exist_ok=True)
        (work / relative).write_text(json.dumps(data))

    interface = json.loads(Path("data/templates/LevelInterface.json").read_text())
    def rich(node):
        if node.get("type") == "GridUI" and "_popCap" in node:
            node["_popCap"] = [10000000 for _ in node["_popCap"]]
    each(interface, rich)
    write("templates/LevelInterface.json", interface)
    base = json.loads(Path("data/templates/Base.json").read_text())
    each(base, lambda node: node.update(_health=1000000000) if node.get("type") == "Base" else None)
    write("templates/Base.json", base)
    root = interface["name"]

    scene = json.loads(Path("data/scenes/Endless.json").read_text())
    each(scene, lambda node: node.update(_firstWave=HEAVY_WAVE) if node.get("type") == "WaveCounter" else None)
    write("scenes/Endless.json", scene)
    tiles = {}  # path -> (x, y, partner paths)
    for entity in scene["entities"]:
        if entity.get("name") != "Tiles":
            continue
        ox, oy = (entity.get("position") or [0, 0])[:2]
        for child in entity.get("children", []):
            if child.get("template") == "BuildTile":
                x, y = (child.get("position") or [0, 0])[:2]
                grid = child.get("overrides", {}).get("", {}).get("Grid", {})
                tiles[f"Tiles/{child['name']}"] = (ox + x, oy + y, grid.get("_pairedGrid") or [])

    lines = ["ticks 30", "tap 0 0", "wait 1.5"]
    built, seconds, turn = {}, set(), 0
    for path, (x, y, partners) in tiles.items():
        if path in built:
            continue
        kind = KINDS[turn % len(KINDS)]
        turn += 1
        partner = next((p for p in partners if p in tiles and p not in built), None)
        if kind == "LaserButton" and partner:
            px, py, _ = tiles[partner]
            lines += [f"tap {x} {y}", "ticks 4", f'click "{root}/BuildMenu/LaserButton"', "ticks 4",
                      f"tap {px} {py}", "ticks 12"]
            built[path], built[partner] = "laser", "laser"
            seconds.add(partner)  # upgraded with its first
            continue
        if kind == "LaserButton":
            kind = "HarpoonButton"
        lines += [f"tap {x} {y}", "ticks 4", f'click "{root}/BuildMenu/{kind}"', "ticks 12"]
        built[path] = kind.replace("Button", "").lower()
    for path, (x, y, _) in tiles.items():
        if path in built and path not in seconds:
            lines += [f"tap {x} {y}", "ticks 4", f'click "{root}/SellMenu/Upgrade"', "ticks 4"]
    lines += [f'click "{root}/PauseButton"', "ticks 2", f'click "{root}/SpeedButton"', "ticks 40"]
    setup = sum(ticks_of(line) for line in lines)
    # The scene's dumps stay out of the measured frames: the frame after the first and the two
    # before the last are not measured.
    lines.append("dump")
    for _ in range(frames_wanted // 250):
        lines += ["ticks 250", "dump WaveCounter"]
    lines += [f"ticks {frames_wanted + 2 - 250 * (frames_wanted // 250)}", "dump", "ticks 2"]
    script = work / "endless_build.txt"
    script.write_text("\n".join(lines) + "\n")
    mix = {kind: list(built.values()).count(kind) for kind in ("harpoon", "hatch", "laser", "tesla")}
    return script, len(tiles), setup, mix


def trace_check(trace, begin_tick):
    """What the trace says of the measured frames: the wave and the fish alive at their start and
    end, the towers built and upgraded, the wave's fish still to end at each counter dump, and any
    command or expectation of the script that failed."""
    found = {"failures": [], "counter": []}
    for line in Path(trace).read_text().splitlines():
        entry = json.loads(line)
        if entry["kind"] in ("command-failed", "expect-failed"):
            found["failures"].append(f"tick {entry['tick']}: {entry['command']}: {entry['message']}")
        if entry["kind"] != "dump":
            continue
        counters = [e for e in entry["entities"] if "WaveCounter" in e["behaviours"]]
        wave = counters[0]["behaviours"]["WaveCounter"] if counters else {}
        if entry["entities"] and entry["entities"][0]["path"] == "WaveCounter":  # the counter alone
            found["counter"].append((entry["tick"], wave.get("_currentCount"), wave.get("_enemyCount")))
            continue
        fish = sum(1 for e in entry["entities"] if "Enemy" in e["behaviours"] and e["activeInHierarchy"])
        towers = [e for e in entry["entities"] if "Grid" in e["behaviours"]]
        key = "start" if entry["tick"] <= begin_tick else "end"
        found[key] = {"tick": entry["tick"], "wave": wave.get("_currentCount"), "fish": fish,
                      "waveLeft": wave.get("_enemyCount"), "waveFish": len(wave.get("_endlessWave") or []),
                      "built": sum(1 for e in towers if e["behaviours"]["Grid"].get("currentTower")),
                      "upgraded": sum(1 for e in towers if e["behaviours"]["Grid"].get("_isUpgraded"))}
    return found


def frames(game, env, out, scene, frames_wanted, script=None, data=None, skip=0, trace=None, size="2400x1080"):
    """The frame stats of a window run of `scene`, over `frames_wanted` frames from frame `skip` + 1
    on (the frame after the `skip` first; with a script, one frame more is left out after them)."""
    first = skip + 1 if script else 0
    cmd = [game, "--scene", scene, "--size", size, "--frames", str(first + frames_wanted + 4),
           "--frame-stats", str(out)]
    if script:
        cmd += ["--script", str(script)]
    if data:
        cmd += ["--data", str(data)]
    if trace:
        cmd += ["--trace", str(trace)]
    cmd += fresh_settings(Path(out).with_suffix(".settings.json"))
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=1200)
    stats = json.loads(Path(out).read_text())
    # Frame k runs tick k + 1.
    rows = stats["perFrame"][first:first + frames_wanted]
    cols = {name: i for i, name in enumerate(stats["columns"])}
    def pick(name):
        return [r[cols[name]] for r in rows]
    def p99(values):
        ordered = sorted(values)
        return ordered[min(len(ordered) - 1, int(0.99 * (len(ordered) - 1) + 0.5))] if ordered else float("nan")
    summary = {name: (median(pick(name)), p99(pick(name))) for name in
               ("frameMs", "simulationMs", "drawingMs", "presentMs")}
    # What a drawn frame costs the GPU; an idle frame issues nothing.
    drawn = [r for r in rows if r[cols["presented"]]]
    for name in ("drawCalls", "textureSwitches", "screensDrawn"):
        values = [r[cols[name]] for r in drawn]
        summary[name] = (median(values), p99(values))
    summary["screensDrawnMost"] = max((r[cols["screensDrawn"]] for r in drawn), default=float("nan"))
    # The cores the whole process kept busy over the frames measured: its CPU time over the time.
    period = sum(pick("periodMs"))
    summary["cores"] = sum(pick("cpuMs")) / period if period > 0 else float("nan")
    summary["presented"] = sum(pick("presented"))
    summary["frames"] = len(rows)
    summary["peakResidentKiB"] = stats["peakResidentKiB"]
    summary["textureBytesMost"] = stats["textureBytesMost"]
    return summary


# Frames a start-up run lasts: the main menu's buttons take their first tap about 1.1 s in.
START_FRAMES = 150
# Frames of each shipped scene as it opens, for the area drawn.
SCENE_FRAMES = 240
SIZES = ("2400x1080", "1280x720")


def first_frames(game, empty, runs, env, work):
    """Start-up from outside, the game and the empty window in turn (the first round warming the
    caches, not counted): milliseconds from the launch to the first frame presented, to the first
    presented in which a button takes a tap (the empty window has nothing to tap: its first frame is
    the floor of both), and the game's quit apart (from its last frame's end to the process's end,
    SDL's sound thread joined in it). Both programs tell the monotonic clock's time of those frames,
    the clock this process reads."""
    done = {"first": [], "taps": [], "quit": [], "floor": []}
    stats_file = work / "start-stats.json"
    for round_ in range(runs + 1):
        stats_file.unlink(missing_ok=True)
        cmd = [game, "--frames", str(START_FRAMES), "--size", "2400x1080", "--frame-stats", str(stats_file),
               *fresh_settings(work / "start-frames.settings.json")]
        launch = time.monotonic() * 1e3
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=120)
        ended = time.monotonic() * 1e3
        stats = json.loads(stats_file.read_text())
        launch_floor = time.monotonic() * 1e3
        out = run([empty, "--size", "2400x1080", "--texture"], env=env)
        floor = float(re.search(r"first-present-monotonic ([\d.]+)", out).group(1)) - launch_floor
        if not round_:
            continue
        done["first"].append(stats["firstPresentedMonotonicMs"] - launch)
        taps = stats.get("firstTakesTapsMonotonicMs")
        done["taps"].append(taps - launch if taps is not None else float("nan"))
        done["quit"].append(ended - stats["lastFrameEndMonotonicMs"])
        done["floor"].append(floor)
    return done


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    parser.add_argument("--doc", default="docs/performance.md")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".", help="only the benchmarks whose names match")
    parser.add_argument("--runs", type=int, default=11, help="whole-process runs for the start-up")
    parser.add_argument("--frames", type=int, default=2000, help="frames measured in each window run")
    parser.add_argument("--pairs", type=int, default=3,
                        help="runs of the built endless level, each paired with the empty window, for its CPU")
    args = parser.parse_args()
    build = Path(args.build)

    bench = build / "bench" / "tidewatch_bench"
    out = build / "bench-results.json"
    bench_cmd = [str(bench), f"--benchmark_repetitions={args.repetitions}", "--benchmark_report_aggregates_only=true",
                 "--benchmark_min_time=0.2", f"--benchmark_filter={args.filter}",
                 f"--benchmark_out={out}", "--benchmark_out_format=json"]
    print("running", " ".join(bench_cmd), flush=True)
    subprocess.run(bench_cmd, check=True)
    results = json.loads(out.read_text())

    lines = [BEGIN, "", "### Machine", "", "| | |", "|---|---|"]
    lines += [f"| {k} | {v} |" for k, v in machine()]
    lines += ["", "### Commands", "", "```sh",
              "make bench   # builds, then runs all of the below and rewrites this section",
              f"{bench.relative_to(build.parent) if not bench.is_absolute() else bench} "
              f"--benchmark_repetitions={args.repetitions} --benchmark_report_aggregates_only=true "
              "--benchmark_min_time=0.2",
              f"tools/shipped-size.sh {args.build}",
              "# every run of the game with --settings on a file made fresh for it (a new phone's settings)",
              f"{args.build}/tidewatch --frames 1 [--headless] --settings NEW   # start-up, {args.runs} runs each",
              f"{args.build}/tidewatch --scene Menu --size 2400x1080 --frames N --frame-stats F --settings NEW   # under Xvfb",
              f"{args.build}/tidewatch --scene Endless --size 2400x1080 --data D --script S --frames N --frame-stats F --trace T --settings NEW",
              f"{args.build}/tidewatch --headless --scene Endless --size 2400x1080 --data D --script S --settings NEW",
              f"{args.build}/bench/tidewatch_empty_window --size 2400x1080 [--texture]   # under Xvfb, {args.runs} runs each",
              f"{args.build}/tidewatch --size 2400x1080 --frames {START_FRAMES} --frame-stats F --settings NEW   # first frames, in turn with the empty window",
              f"{args.build}/tidewatch --scene SCENE --size WxH --frames {SCENE_FRAMES} --frame-stats F --settings NEW   # every scene of data/build.json, both sizes",
              f"{args.build}/bench/tidewatch_empty_window --size 2400x1080 --texture --frames {args.frames}   # in turn with each endless run, {args.pairs} pairs",
              "```", "",
              f"Each benchmark row is the median of {args.repetitions} repetitions of at least 0.2 s each.", ""]
    lines += ["### Shipped size", ""]
    lines += run(["bash", "tools/shipped-size.sh", str(build), "--markdown"]).strip().splitlines()
    lines += ["", "### Benchmarks", "", "| Benchmark | Time | CPU | Counters |", "|---|---:|---:|---|"]
    lines += [f"| `{name}` | {t} | {c} | {counters} |" for name, t, c, counters in benchmark_rows(results)]

    # By name without the fixed iteration count a benchmark may carry ("/iterations:1500").
    medians = {re.sub(r"/iterations:\d+", "", b["run_name"]): b for b in results["benchmarks"]
               if b.get("aggregate_name", "median") == "median" and not b.get("error_occurred")}
    def ns(name):
        b = medians.get(name)
        return b["real_time"] * TO_NS[b.get("time_unit", "ns")] if b else float("nan")
    lines += ["", "### Trigger world against Box2D 2.4", "",
              "The same fish (circles of radius 0.3, one a square unit) swimming over the same fixed sensors "
              "(tower ranges and tiles, one every 1.2 square units); both worlds count the same enters and leaves "
              "over 60 steps (20 at 10,000 fish) before they are timed, or the benchmark is void.", "",
              "| Fish | Trigger world | Box2D 2.4 | Box2D / trigger world |", "|---:|---:|---:|---:|"]
    for fish in (1000, 10000):
        t, b = ns(f"BM_SensorsTriggerWorld/fish:{fish}"), ns(f"BM_SensorsBox2D/fish:{fish}")
        lines.append(f"| {fish:,} | {fmt_time(t)} | {fmt_time(b)} | {b / t:.1f} |")
    def counter(name, key):
        b = medians.get(name)
        return b.get(key, float("nan")) if b else float("nan")
    mix = ", ".join(f"{int(counter('BM_EndlessWave135', kind))} {kind}" for kind in ("harpoon", "hatch", "laser", "tesla"))
    lines += ["", "### Tick cost", "",
              "The endless level with a tower on every tile, every one upgraded, at triple speed: harpoon, hatch, "
              "tesla and laser pairs in turn where the level's build menu offers the kind, else a harpoon tower "
              f"(this run: {int(counter('BM_EndlessWave135', 'built'))} of {int(counter('BM_EndlessWave135', 'tiles'))} "
              f"tiles built, {mix}). Budget: wave 135 under 0.25 ms a tick; the cost per fish at 10,000 "
              "within twice the cost per fish at 100.", "",
              "| Field | Time a tick | Fish a tick (mean) | Per fish |", "|---|---:|---:|---:|"]
    wave = ns("BM_EndlessWave135")
    lines.append(f"| wave {int(counter('BM_EndlessWave135', 'wave'))} ({int(counter('BM_EndlessWave135', 'waveFish'))} fish), "
                 f"first fish to last | {fmt_time(wave)} | {counter('BM_EndlessWave135', 'fish/tick'):.1f} | "
                 f"{fmt_time(wave / counter('BM_EndlessWave135', 'fish/tick'))} |")
    per = {}
    for fish in (100, 1000, 10000):
        name = f"BM_EndlessFishField/fish:{fish}"
        t = ns(name)
        per[fish] = t / counter(name, "fish/tick")
        lines.append(f"| {fish:,} fish | {fmt_time(t)} | {counter(name, 'fish/tick'):.0f} | {fmt_time(per[fish])} |")
    lines += ["", f"Per fish at 10,000 against per fish at 100: **{per[10000] / per[100]:.2f}x**."]

    total, sheets = texture_memory(build / "assets")
    lines += ["", "### Texture memory", "",
              "Every sheet's pages as textures (4 bytes a pixel), all loaded at once. Budget: under 32 MB.", "",
              "| Sheet | Texture memory |", "|---|---:|"]
    lines += [f"| `{name}` | {size / 1048576:.2f} MB |" for name, size in sheets.items()]
    lines += [f"| **all at once** | **{total / 1048576:.2f} MB** |"]

    game = str(build / "tidewatch")
    empty = str(build / "bench" / "tidewatch_empty_window")
    work = build / "bench-frames"
    settings = work / "start.settings.json"
    starts = startup({"headless": ([game, "--frames", "1", "--headless"], settings)}, args.runs)
    xvfb = Xvfb()
    try:
        starts.update(startup({"window": ([game, "--frames", "1", "--size", "2400x1080"], settings),
                               "empty": ([empty, "--size", "2400x1080"], None),
                               "empty, one texture": ([empty, "--size", "2400x1080", "--texture"], None)},
                              args.runs, env=xvfb.env()))
        work.mkdir(exist_ok=True)
        first = first_frames(game, empty, args.runs, xvfb.env(), work)
        menu = frames(game, xvfb.env(), work / "menu.json", "Menu", args.frames)
        # Every shipped scene as it opens, at both sizes, for the area drawn a frame.
        scenes = json.loads(Path("data/build.json").read_text())["scenes"]
        opened = {(scene, size): frames(game, xvfb.env(), work / f"scene-{scene}-{size}.json", scene, SCENE_FRAMES,
                                        size=size)
                  for size in SIZES for scene in scenes}
        script, tiles, setup, mix = endless_build_script(work / "data", args.frames)
        # The built endless level, each run paired with the empty window's as many frames, in turn.
        heavy_runs, floor_cores = [], []
        for _ in range(args.pairs):
            heavy_runs.append(frames(game, xvfb.env(), work / "endless.json", "Endless", args.frames, script=script,
                                     data=work / "data", skip=setup, trace=work / "endless-trace.jsonl"))
            out = run([empty, "--size", "2400x1080", "--texture", "--frames", str(args.frames)], env=xvfb.env())
            floor_cores.append(float(re.search(r"cores ([\d.]+)", out).group(1)))
        heavy = heavy_runs[-1]
        seen = trace_check(work / "endless-trace.jsonl", setup)
        heavy_small = frames(game, xvfb.env(), work / "endless-small.json", "Endless", args.frames, script=script,
                             data=work / "data", skip=setup, size=SIZES[1])
    finally:
        xvfb.close()
    # The same run headless: everything of ours but the window, the renderer and the textures.
    _, heavy_headless_kib, _ = process([game, "--headless", "--scene", "Endless", "--size", "2400x1080",
                                        "--data", str(work / "data"), "--script", str(script)],
                                       settings=work / "headless.settings.json")
    def start_row(title, key):
        seconds, rss, _ = starts[key]
        return (f"| {title} | {median(seconds) * 1e3:.0f} ms | {min(seconds) * 1e3:.0f} ms | {max(seconds) * 1e3:.0f} ms | "
                f"{median(rss) / 1024:.0f} MB |")
    floor_steps = starts["empty, one texture"][2].strip()
    lines += ["", "### Start-up", "",
              f"Whole-process time of `tidewatch --frames 1` (load everything, open the first scene of the build "
              f"order, `Menu`, run and draw its first frame, in which its buttons take a tap, and exit), median "
              f"of {args.runs} runs after one warm-up (the three window programs in turn), and the process's peak resident memory as the kernel "
              f"counted it. The empty window (`tidewatch_empty_window`: SDL alone, the game's window and renderer "
              f"flags, one frame presented, no game code) is timed and measured the same way: the floor the "
              f"display server and the GL driver put under any window. Budget: under 150 ms in a window.", "",
              "| Run | Median | Fastest | Slowest | Peak resident |", "|---|---:|---:|---:|---:|",
              start_row("headless", "headless"),
              start_row("window, Xvfb, 2400 x 1080", "window"),
              start_row("empty window, Xvfb, 2400 x 1080", "empty"),
              start_row("empty window with one texture drawn", "empty, one texture"), "",
              f"The empty window's own steps, from its `main` on (the last run with the texture): `{floor_steps}`.", "",
              f"From the launch to the first frame presented and to the first frame in which a button takes a tap "
              f"(`tidewatch --size 2400x1080 --frames {START_FRAMES} --frame-stats F`, the main menu; its frame stats "
              f"give both frames' times on the monotonic clock), against the empty window with one texture drawn, "
              f"whose first frame is the floor of both (it has nothing to tap), in turn, median of {args.runs} runs "
              f"after one warm-up. The quit, from the last frame's end to the process's end (SDL's sound thread "
              f"joined in it), is apart. Budget: under 150 ms in a window.", "",
              "| | Game | Floor | Game above the floor |", "|---|---:|---:|---:|",
              f"| first frame presented | {median(first['first']):.0f} ms | {median(first['floor']):.0f} ms | "
              f"{median([g - f for g, f in zip(first['first'], first['floor'])]):.0f} ms |",
              f"| first frame that takes a tap | {median(first['taps']):.0f} ms | {median(first['floor']):.0f} ms | "
              f"{median([g - f for g, f in zip(first['taps'], first['floor'])]):.0f} ms |",
              f"| the quit, apart | {median(first['quit']):.0f} ms | | |"]
    start, end = seen.get("start", {}), seen.get("end", {})
    waves = sorted({w for _, w, _ in seen["counter"]} | {start.get("wave"), end.get("wave")} - {None})
    lines += ["", "### Frames", "",
              f"In a window under Xvfb at 2400 x 1080, {args.frames} frames each: the main menu as it opens, and "
              f"the endless level begun at wave {HEAVY_WAVE} (`WaveCounter._firstWave`; {start.get('waveFish')} fish) with a "
              f"tower on each of its {tiles} tiles (harpoon, hatch, tesla and laser pairs in turn, a harpoon where "
              f"no free partner was left: {', '.join(f'{n} {k}' for k, n in mix.items())}; all upgraded) and a base "
              f"that never falls, at triple speed, measured from 40 frames after the waves started (from frame {setup + 2} of the run). Times in ms, median / 99th percentile over the frames measured; "
              f"draw calls and texture switches over the frames drawn. Textures held counts the sheets' pages and "
              f"the cached text.", "",
              f"What the run's trace shows of the measured frames: at their start wave {start.get('wave')}, "
              f"{start.get('fish')} fish on the routes and {start.get('waveLeft')} of the wave's fish still to end, "
              f"{start.get('built')} tiles built and {start.get('upgraded')} upgraded; at their end wave "
              f"{end.get('wave')}, {end.get('fish')} fish on the routes and {end.get('waveLeft')} of its fish still "
              f"to end; waves seen at the counter's dumps every 250 frames: {', '.join(map(str, waves))}; "
              f"script failures: {len(seen['failures'])}" + (f" ({'; '.join(seen['failures'][:3])})" if seen["failures"] else "") + ".", "",
              "| Screen | Frame | Simulation | Drawing | Present | Draw calls | Texture switches | Screens drawn | Drawn | Peak resident | Textures held |",
              "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for title, f in (("main menu", menu), ("endless level, every tile built", heavy)):
        cells = [f"{f[k][0]:.2f} / {f[k][1]:.2f}" for k in ("frameMs", "simulationMs", "drawingMs", "presentMs")]
        cells += [f"{f[k][0]:.0f} / {f[k][1]:.0f}" for k in ("drawCalls", "textureSwitches")]
        cells += [f"{f['screensDrawn'][0]:.2f} / {f['screensDrawn'][1]:.2f}"]
        cells += [f"{f['presented']} of {f['frames']}", f"{f['peakResidentKiB'] / 1024:.0f} MB",
                  f"{f['textureBytesMost'] / 1048576:.1f} MB"]
        lines.append(f"| {title} | " + " | ".join(cells) + " |")
    def area(f):
        return f"{f['screensDrawn'][0]:.2f} / {f['screensDrawnMost']:.2f}"
    lines += ["", "### Area drawn a frame", "",
              "Every quad drawn, clipped to the window, over the window's area, and the clear as one whole window "
              "where it is needed (frame stats' `screensDrawn`), in window runs under Xvfb: each shipped scene (the "
              f"build order of `data/build.json`) over its first {SCENE_FRAMES} frames as it opens, and the endless "
              "level built as in \"Frames\" over its measured frames. Median / most over the frames drawn. Budget: at "
              "most 2.0 everywhere.", "",
              "| Scene | " + " | ".join(size.replace("x", " x ") for size in SIZES) + " |",
              "|---|" + "---:|" * len(SIZES)]
    for scene in scenes:
        lines.append(f"| {scene} | " + " | ".join(area(opened[(scene, size)]) for size in SIZES) + " |")
    lines.append(f"| endless level, every tile built | {area(heavy)} | {area(heavy_small)} |")
    game_cores = [f["cores"] for f in heavy_runs]
    lines += ["", "### CPU of a frame", "",
              "The cores the whole process keeps busy (its CPU time, every thread of it, the GL driver's "
              "rasteriser among them, over the wall-clock time; frame stats' `cpuMs` and `periodMs`) over the "
              f"{args.frames} measured frames of the built endless level at 2400 x 1080, and over as many frames of "
              "the empty window with one texture drawn (frames after its first 60; same size, the accelerated "
              "renderer, vsync-paced presents), the two in turn in one run. Budget: at most 1.0 core above the "
              "empty window.", "",
              "| Pair | Game | Empty window | Game above it |", "|---|---:|---:|---:|"]
    for i, (g, f) in enumerate(zip(game_cores, floor_cores), 1):
        lines.append(f"| {i} | {g:.2f} | {f:.2f} | {g - f:+.2f} |")
    lines.append(f"| **median** | **{median(game_cores):.2f}** | **{median(floor_cores):.2f}** | "
                 f"**{median([g - f for g, f in zip(game_cores, floor_cores)]):+.2f}** |")
    floor_kib = median(starts["empty, one texture"][1])
    textures_kib = heavy["textureBytesMost"] / 1024
    above_kib = heavy["peakResidentKiB"] - floor_kib
    lines += ["", "### Memory of the heaviest window run, apart", "",
              "The peak resident memory of the endless level's window run above against the empty window with one "
              "texture drawn (the display connection, SDL and the GL driver with its compiler, and nothing of ours), "
              "the most texture memory the run held (which the software GL driver keeps in system memory) and the "
              "same script run headless (no window, renderer or textures; the whole process, so the C and C++ "
              "libraries and SDL it shares with the empty window count in both). Budget: under 100 MB.", "",
              "| Run or part | Peak resident |", "|---|---:|",
              f"| empty window with one texture drawn | {floor_kib / 1024:.0f} MB |",
              f"| endless level in the window | {heavy['peakResidentKiB'] / 1024:.0f} MB |",
              f"| the window run above the empty window | {above_kib / 1024:.0f} MB |",
              f"| of it at most: the textures held | {textures_kib / 1024:.0f} MB |",
              f"| the same endless run headless, the whole process | {heavy_headless_kib / 1024:.0f} MB |"]
    lines += ["", END]

    doc = Path(args.doc)
    text = doc.read_text() if doc.exists() else "# Tidewatch performance\n"
    block = "\n".join(lines)
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
    else:
        text = text.rstrip("\n") + "\n\n## Latest figures\n\n" + block + "\n"
    doc.write_text(text)
    print(f"wrote {doc}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
