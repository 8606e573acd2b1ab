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


class Xvfb:
    """A private X server for the window measurements, as the window test starts one."""

    def __init__(self, size="2400x1080"):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.display = ":" + display.readline().strip()

    def env(self):
        return dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")

    def close(self):
        self.process.terminate()
        self.process.wait()


def startup(game, runs, env=None, extra=()):
    """Whole-process seconds of `game --frames 1`: start, the first scene's first frame, exit."""
    times = []
    for _ in range(runs + 1):  # the first warms the caches and is not counted
        start = time.perf_counter()
        subprocess.run([game, "--frames", "1", *extra], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - start)
    return times[1:]


def texture_memory(assets):
    """Bytes of every sheet's pages, as textures of 4 bytes a pixel."""
    total, sheets = 0, {}
    for atlas in sorted((assets / "sprites").glob("*.json")):
        data = json.loads(atlas.read_text())
        pages = data.get("pages") or [data]
        sheets[atlas.stem] = sum(p["width"] * p["height"] * 4 for p in pages)
        total += sheets[atlas.stem]
    return total, sheets


def endless_build_script(work):
    """A data folder that gives the endless level money for every tile, and a script that builds
    a tower on each (harpoon, hatch and tesla in turn), upgrades them all, starts the waves at
    triple speed and lets them come."""
    interface = json.loads(Path("data/templates/LevelInterface.json").read_text())
    def rich(node):
        if isinstance(node, dict):
            if node.get("type") == "GridUI" and "_popCap" in node:
                node["_popCap"] = [10000000 for _ in node["_popCap"]]
            for value in node.values():
                rich(value)
        elif isinstance(node, list):
            for value in node:
                rich(value)
    rich(interface)
    (work / "templates").mkdir(parents=True, exist_ok=True)
    (work / "templates" / "LevelInterface.json").write_text(json.dumps(interface))
    root = interface["name"]
    scene = json.loads(Path("data/scenes/Endless.json").read_text())
    tiles = []
    for entity in scene["entities"]:
        if entity.get("name") != "Tiles":
            continue
        ox, oy = (entity.get("position") or [0, 0])[:2]
        for child in entity.get("children", []):
            if child.get("template") == "BuildTile":
                x, y = (child.get("position") or [0, 0])[:2]
                tiles.append((ox + x, oy + y))
    # The kinds the level's build menu has a template for (the others would build nothing).
    offered = {"_harpoonPrefab": "HarpoonButton", "_hatchPrefab": "HatchButton", "_teslaPrefab": "TeslaButton"}
    text = json.dumps(interface)
    buttons = [button for field, button in offered.items() if f'"{field}": "' in text] or ["HarpoonButton"]
    lines = ["ticks 30", "tap 0 0", "wait 1.5"]
    for i, (x, y) in enumerate(tiles):
        lines += [f"tap {x} {y}", "ticks 4", f'click "{root}/BuildMenu/{buttons[i % len(buttons)]}"', "ticks 12"]
    for x, y in tiles:
        lines += [f"tap {x} {y}", "ticks 4", f'click "{root}/SellMenu/Upgrade"', "ticks 4"]
    lines += [f'click "{root}/PauseButton"', "ticks 2", f'click "{root}/SpeedButton"', "wait 100000"]
    script = work / "endless_build.txt"
    script.write_text("\n".join(lines) + "\n")
    return script, len(tiles), 30 + 90 + 24 * len(tiles) + 4, [b.replace("Button", "").lower() for b in buttons]


def frames(game, env, out, scene, frames_wanted, script=None, data=None, skip=0):
    cmd = [game, "--scene", scene, "--size", "2400x1080", "--frames", str(skip + frames_wanted),
           "--frame-stats", str(out)]
    if script:
        cmd += ["--script", str(script)]
    if data:
        cmd += ["--data", str(data)]
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=1200)
    stats = json.loads(Path(out).read_text())
    rows = stats["perFrame"][-frames_wanted:]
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
    for name in ("drawCalls", "textureSwitches"):
        values = [r[cols[name]] for r in drawn]
        summary[name] = (median(values), p99(values))
    summary["presented"] = sum(pick("presented"))
    summary["frames"] = len(rows)
    summary["peakResidentKiB"] = stats["peakResidentKiB"]
    summary["textureBytesMost"] = stats["textureBytesMost"]
    return summary


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    parser.add_argument("--doc", default="docs/performance.md")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".", help="only the benchmarks whose names match")
    parser.add_argument("--runs", type=int, default=11, help="whole-process runs for the start-up")
    parser.add_argument("--frames", type=int, default=2000, help="frames measured in each window run")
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
              f"{args.build}/tidewatch --frames 1 [--headless]              # start-up, {args.runs} runs each",
              f"{args.build}/tidewatch --scene Menu --size 2400x1080 --frames N --frame-stats F   # under Xvfb",
              f"{args.build}/tidewatch --scene Endless --size 2400x1080 --data D --script S --frames N --frame-stats F",
              "```", "",
              f"Each benchmark row is the median of {args.repetitions} repetitions of at least 0.2 s each.", ""]
    lines += ["### Shipped size", ""]
    lines += run(["bash", "tools/shipped-size.sh", str(build), "--markdown"]).strip().splitlines()
    lines += ["", "### Benchmarks", "", "| Benchmark | Time | CPU | Counters |", "|---|---:|---:|---|"]
    lines += [f"| `{name}` | {t} | {c} | {counters} |" for name, t, c, counters in benchmark_rows(results)]

    medians = {b["run_name"]: b for b in results["benchmarks"]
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
    lines.append(f"| wave 135 as it comes | {fmt_time(wave)} | {counter('BM_EndlessWave135', 'fish/tick'):.1f} | "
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
    headless = startup(game, args.runs, extra=["--headless"])
    xvfb = Xvfb()
    try:
        window = startup(game, args.runs, env=xvfb.env(), extra=["--size", "2400x1080"])
        work = build / "bench-frames"
        work.mkdir(exist_ok=True)
        menu = frames(game, xvfb.env(), work / "menu.json", "Menu", args.frames)
        script, tiles, setup, kinds = endless_build_script(work / "data")
        heavy = frames(game, xvfb.env(), work / "endless.json", "Endless", args.frames, script=script,
                       data=work / "data", skip=setup + 1200)
    finally:
        xvfb.close()
    lines += ["", "### Start-up", "",
              f"Whole-process time of `tidewatch --frames 1` (load everything, open the first scene of the build "
              f"order, `Menu`, run and draw its first frame, in which its buttons take a tap, and exit), median "
              f"of {args.runs} runs after one warm-up. Budget: under 150 ms in a window.", "",
              "| Run | Median | Fastest | Slowest |", "|---|---:|---:|---:|",
              f"| headless | {median(headless) * 1e3:.0f} ms | {min(headless) * 1e3:.0f} ms | {max(headless) * 1e3:.0f} ms |",
              f"| window, Xvfb, 2400 x 1080 | {median(window) * 1e3:.0f} ms | {min(window) * 1e3:.0f} ms | "
              f"{max(window) * 1e3:.0f} ms |"]
    lines += ["", "### Frames", "",
              f"In a window under Xvfb at 2400 x 1080, {args.frames} frames each: the main menu as it opens, and "
              f"the endless level with a tower on each of its {tiles} tiles ({', '.join(kinds)} in turn: the kinds "
              f"its build menu offers; all upgraded) at triple speed, measured from 20 s after the waves start. Times in ms, median / 99th "
              f"percentile over all frames; draw calls and texture switches over the frames drawn. Textures "
              f"held counts the sheets' pages and the cached lines of text.", "",
              "| Screen | Frame | Simulation | Drawing | Present | Draw calls | Texture switches | Drawn | Peak resident | Textures held |",
              "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for title, f in (("main menu", menu), ("endless level, every tile built", heavy)):
        cells = [f"{f[k][0]:.2f} / {f[k][1]:.2f}" for k in ("frameMs", "simulationMs", "drawingMs", "presentMs")]
        cells += [f"{f[k][0]:.0f} / {f[k][1]:.0f}" for k in ("drawCalls", "textureSwitches")]
        cells += [f"{f['presented']} of {f['frames']}", f"{f['peakResidentKiB'] / 1024:.0f} MB",
                  f"{f['textureBytesMost'] / 1048576:.1f} MB"]
        lines.append(f"| {title} | " + " | ".join(cells) + " |")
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
