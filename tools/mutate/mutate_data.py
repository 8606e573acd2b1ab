#!/usr/bin/env python3
"""Mutation run over the shipped data: every file under data/, many mutations each, and for each
mutant the lint and a short headless run over a data folder that replaces just that file.

  tools/mutate/mutate_data.py BUILD/tidewatch [--per-file 40] [--seed 1] [--jobs 6] [--keep DIR]

Each mutant falls in one class:
  crash     the lint or the run died of a signal, a sanitizer report or an internal error
  hang      the lint or the run outlived its time limit
  named     the lint refused it, naming the file (and the run did not crash)
  silent    the lint accepted it, but the run then failed to load or failed (the lint missed it)
  accepted  the lint accepted it and the run played (a mutation the data may legitimately hold)
Crashes, hangs and silent ones are kept under --keep for a look; with --keep-accepted the accepted
ones too, each beside a diff against the shipped file, so that a sample can be judged by hand
(another valid value, or invalid data the lint let through). Exit 1 if there is any.
"""
import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

EXTREMES = ["1e39", "-1e39", "1e400", "2147483647", "-2147483648", "2147483648", "-1", "0", "-0.0",
            "1e-400", "4294967296", "9223372036854775808", "null", "true", "\"\"", "[]", "{}", "\"x\""]


def mutate(text, rng):
    kind = rng.randrange(12)
    if not text:
        return "{", "empty->brace"
    at = rng.randrange(len(text))
    if kind == 0:  # flip a byte
        b = bytearray(text.encode())
        i = rng.randrange(len(b))
        b[i] ^= 1 << rng.randrange(8)
        return b.decode("latin-1"), "flip"
    if kind == 1:  # delete a span
        n = rng.randint(1, 20)
        return text[:at] + text[at + n:], "delete"
    if kind == 2:  # duplicate a span
        n = rng.randint(1, 80)
        return text[:at] + text[at:at + n] + text[at:], "duplicate"
    if kind == 3:  # truncate
        return text[:at], "truncate"
    numbers = [m for m in re.finditer(r"-?\d+(\.\d+)?([eE][-+]?\d+)?", text)]
    if kind in (4, 5, 6) and numbers:  # a number becomes an extreme
        m = rng.choice(numbers)
        return text[:m.start()] + rng.choice(EXTREMES) + text[m.end():], "number"
    strings = [m for m in re.finditer(r'"(?:[^"\\]|\\.)*"', text)]
    if kind == 7 and strings:  # a string becomes something else
        m = rng.choice(strings)
        return text[:m.start()] + rng.choice(EXTREMES) + text[m.end():], "string"
    if kind == 8:  # deep nesting
        depth = rng.choice([50, 101, 1000, 100000])
        return text[:at] + "[" * depth + "]" * depth + text[at:], "nesting"
    if kind == 9 and strings:  # a key or value repeated beside itself
        m = rng.choice(strings)
        return text[:m.end()] + ": 1, " + m.group(0) + text[m.end():], "repeat"
    if kind == 10:  # bytes that are not UTF-8 inside a string
        if strings:
            m = rng.choice(strings)
            return text[:m.start() + 1] + "\udcff\udcfe" + text[m.start() + 1:], "utf8"
    if kind == 11:  # trailing text
        return text + rng.choice([" x", "{}", "]", "\x00"]), "trailing"
    return text[:at] + rng.choice(["{", "}", "[", "]", ",", ":", "\"", "\\"]) + text[at:], "punct"


def run(command, timeout):
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


def crashed(code, output):
    return (code is not None and (code < 0 or code not in (0, 1, 2))) or any(
        s in output for s in ("AddressSanitizer", "runtime error:", "internal error", "LeakSanitizer", "terminate called"))


def one(game, data, rel, text, scene, timeout, keep, index, original, kind, keep_accepted):
    folder = tempfile.mkdtemp(prefix="tidewatch-mutant-")
    try:
        target = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(text.encode("utf-8", "surrogateescape"))
        lint_code, lint_out = run([game, "lint", "--data", folder], timeout)
        run_code, run_out = run([game, "--headless", "--scene", scene, "--data", folder, "--max-seconds", "3"], timeout)
        if lint_code is None or run_code is None:
            verdict = "hang"
        elif crashed(lint_code, lint_out) or crashed(run_code, run_out):
            verdict = "crash"
        elif lint_code == 1:
            verdict = "named" if os.path.basename(rel) in lint_out else "unnamed"
        elif run_code != 0:
            verdict = "silent"
        else:
            verdict = "accepted"
        if keep and (verdict in ("crash", "hang", "silent", "unnamed") or (keep_accepted and verdict == "accepted")):
            out = os.path.join(keep, f"{verdict}-{index:05d}-{rel.replace('/', '_')}")
            shutil.copy(target, out)
            with open(out + ".log", "w") as f:
                f.write(f"mutation {kind}\nlint exit {lint_code}\n{lint_out[-3000:]}\nrun exit {run_code}\n{run_out[-3000:]}\n")
            if verdict == "accepted":
                diff = difflib.unified_diff(original.splitlines(), text.splitlines(), lineterm="", n=1)
                with open(out + ".diff", "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(f"mutation {kind}\n" + "\n".join(list(diff)[:40]) + "\n")
        return verdict
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
    parser.add_argument("--per-file", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--keep", default="")
    parser.add_argument("--keep-accepted", action="store_true")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    rng = random.Random(args.seed)
    files = []
    for root, _, names in os.walk(args.data):
        for name in sorted(names):
            if name.endswith(".json"):
                files.append(os.path.relpath(os.path.join(root, name), args.data))
    files.sort()
    jobs = []
    for rel in files:
        with open(os.path.join(args.data, rel), encoding="utf-8") as f:
            text = f.read()
        # A scene is played itself; anything else through the first level, which uses most of it.
        scene = os.path.basename(rel)[:-5] if rel.startswith("scenes/") else "Level1"
        for _ in range(args.per_file):
            mutant, kind = mutate(text, rng)
            jobs.append((rel, mutant, scene, text, kind))
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(one, args.game, args.data, rel, text, scene, args.timeout, args.keep, i, original, kind,
                               args.keep_accepted)
                   for i, (rel, text, scene, original, kind) in enumerate(jobs)]
        for future in concurrent.futures.as_completed(futures):
            verdict = future.result()
            counts[verdict] = counts.get(verdict, 0) + 1
    print(f"{len(files)} files, {len(jobs)} mutants")
    for verdict in ("crash", "hang", "named", "unnamed", "silent", "accepted"):
        print(f"  {verdict:9} {counts.get(verdict, 0)}")
    bad = sum(counts.get(v, 0) for v in ("crash", "hang", "silent", "unnamed"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
