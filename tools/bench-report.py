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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    parser.add_argument("--doc", default="docs/performance.md")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".", help="only the benchmarks whose names match")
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
              "```", "",
              f"Each benchmark row is the median of {args.repetitions} repetitions of at least 0.2 s each.", ""]
    lines += ["### Shipped size", ""]
    lines += run(["bash", "tools/shipped-size.sh", str(build), "--markdown"]).strip().splitlines()
    lines += ["", "### Benchmarks", "", "| Benchmark | Time | CPU | Counters |", "|---|---:|---:|---|"]
    lines += [f"| `{name}` | {t} | {c} | {counters} |" for name, t, c, counters in benchmark_rows(results)]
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
