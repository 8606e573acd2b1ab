#!/usr/bin/env python3
"""Soak: the endless level at triple speed for hours of game time, headless, its base too strong
to fall (tools/soak/data), while the resident memory of the process is sampled. Writes a CSV of
game time against resident memory and prints the curve in minutes of game time.

  tools/soak/soak.py BUILD/tidewatch [--hours 10] [--dt 0.02] [--csv soak.csv]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--hours", type=float, default=10)
    parser.add_argument("--dt", type=float, default=0.02)
    parser.add_argument("--csv", default="soak.csv")
    parser.add_argument("--every", type=float, default=2.0, help="seconds of wall time between samples")
    args = parser.parse_args()

    # Triple speed: real seconds are a third of game seconds.
    real_seconds = args.hours * 3600 / 3
    script = "\n".join([
        "ticks 2",
        "click LevelInterface/Transition/TapCatcher",
        "wait 0.2",
        "click LevelInterface/PauseButton",  # starts the waves at once
        "click LevelInterface/SpeedButton",
        "ticks 1",
        "expect timescale 3",
        f"wait {real_seconds:.3f}",
        "expect scene Endless",
        "quit",
    ]) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
        script_file = f.name

    command = [args.game, "--headless", "--scene", "Endless", "--dt", str(args.dt), "--data",
               os.path.join(here, "data"), "--script", script_file, "--trace", "-"]
    game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1 << 16)
    latest = {"t": 0.0, "end": None, "lines": 0}

    def read_trace():
        for line in game.stdout:
            latest["lines"] += 1
            # Only the time is wanted; a cheap look at the line's start saves parsing it all.
            if line.startswith('{"t":'):
                latest["t"] = float(line[5:line.index(",")])
            if '"kind":"end"' in line:
                latest["end"] = json.loads(line)

    reader = threading.Thread(target=read_trace, daemon=True)
    reader.start()
    samples = []
    start = time.time()
    with open(args.csv, "w") as out:
        out.write("wall_seconds,game_seconds,rss_kib\n")
        while game.poll() is None:
            try:
                rss = rss_kib(game.pid)
            except OSError:
                break
            sample = (time.time() - start, latest["t"], rss)
            samples.append(sample)
            out.write("%.1f,%.1f,%d\n" % sample)
            out.flush()
            time.sleep(args.every)
    reader.join(timeout=10)
    errors = game.stderr.read()
    os.unlink(script_file)
    print(f"exit {game.returncode}, end line {latest['end']}, {latest['lines']} trace lines, "
          f"{time.time() - start:.0f} s of wall time")
    if errors.strip():
        print("stderr (last lines):\n" + "\n".join(errors.strip().splitlines()[-5:]))
    # The curve: resident memory at each tenth of the run, in game minutes.
    if samples:
        for i in range(0, 11):
            at = min(len(samples) - 1, i * (len(samples) - 1) // 10)
            wall, game_s, rss = samples[at]
            print(f"game {game_s / 60:8.1f} min   RSS {rss / 1024:8.1f} MiB")
    return 0 if game.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
