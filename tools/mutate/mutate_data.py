#!/usr/bin/env python3
"""Mutation run over the shipped data: every file under data/, many mutations each, and for each
mutant the lint and a headless run, over a data folder that replaces just that file, of a scene
that reads it (the mutated scene itself; for a template or an animation set, the first of the
levels and menus that uses it).

  tools/mutate/mutate_data.py BUILD/tidewatch [--per-file 40] [--seed 1] [--jobs 6] [--seconds 3] [--keep DIR]

Each mutant falls in one class:
  crash     the lint or the run died of a signal, a sanitizer report or an internal error
  hang      the lint or the run outlived its time limit (--timeout, wall-clock seconds)
  named     the lint refused it, naming the file, and the start refused the scene, saying what
            the lint said of the file
  unnamed   the lint refused it without naming the file
  played    the lint refused it, but the start played the scene, or refused it saying something
            else: the lint and the game disagree
  silent    the lint accepted it, but the run then failed to load or failed (the lint missed it)
  accepted  the lint accepted it and the run played (a mutation the data may legitimately hold)
Crashes, hangs, unnamed, played and silent ones are kept under --keep for a look; with
--keep-accepted the accepted ones too, each beside a diff against the shipped file, so that a
sample can be judged by hand (another valid value, or invalid data the lint let through). Exit 1
if there is any.
"""
import json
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


def repeat_in_json(text, rng, key, low, high):
    """One element of a random `key` array (behaviours, or entities and children) repeated beside
    itself low..high times: what costs grows with the copies, so each must meet a limit."""
    try:
        document = json.loads(text)
    except ValueError:
        return None
    lists = []

    def walk(value):
        if isinstance(value, dict):
            for k, v in value.items():
                if k in key and isinstance(v, list) and v:
                    lists.append(v)
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
    walk(document)
    if not lists:
        return None
    chosen = rng.choice(lists)
    element = rng.choice(chosen)
    chosen.extend(json.loads(json.dumps(element)) for _ in range(rng.randint(low, high)))
    return json.dumps(document, indent=1)


def mutate(text, rng):
    kind = rng.randrange(14)
    if kind == 12:
        repeated = repeat_in_json(text, rng, ("behaviours",), 1, 1000)
        if repeated is not None:
            return repeated, "repeat-behaviours"
    if kind == 13:
        repeated = repeat_in_json(text, rng, ("entities", "children"), 10, 3000)
        if repeated is not None:
            return repeated, "repeat-entities"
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


def agrees(rel, scene, lint_out, run_out):
    """Whether the start said of the mutated file what the lint said: each of the lint's lines
    about it, less the file's name, is among what the run printed. When the lint has none in the
    file itself (a template whose copies make a scene too large), its lines on the scene played
    that name the file stand for them."""
    own, placed = [], []
    for line in lint_out.splitlines():
        file, _, rest = line.partition(": ")
        if not rest:
            continue
        if file.endswith(rel):
            own.append(rest)
        elif rel in rest and file.endswith("scenes/" + scene + ".json"):
            placed.append(rest)
    said = own or placed
    return bool(said) and all(line in run_out for line in said)


def one(game, data, rel, text, scene, timeout, keep, index, original, kind, keep_accepted, seconds, script):
    folder = tempfile.mkdtemp(prefix="tidewatch-mutant-")
    try:
        target = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(text.encode("utf-8", "surrogateescape"))
        lint_code, lint_out = run([game, "lint", "--data", folder], timeout)
        command = [game, "--headless", "--scene", scene, "--data", folder, "--max-seconds", str(seconds)]
        if script and scene == "Level1":
            command += ["--script", script]
        run_code, run_out = run(command, timeout)
        if lint_code is None or run_code is None:
            verdict = "hang"
        elif crashed(lint_code, lint_out) or crashed(run_code, run_out):
            verdict = "crash"
        elif lint_code == 1 and os.path.basename(rel) not in lint_out:
            verdict = "unnamed"
        elif lint_code == 1:
            verdict = "named" if run_code != 0 and agrees(rel, scene, lint_out, run_out) else "played"
        elif run_code != 0:
            verdict = "silent"
        else:
            verdict = "accepted"
        if keep and (verdict in ("crash", "hang", "silent", "unnamed", "played") or (keep_accepted and verdict == "accepted")):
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


def scene_readers(data):
    """For each file under data/, the scene a start of which reads it: a scene itself; a template
    or an animation set, the first scene (levels first) that names it, directly or through the
    templates it names."""
    texts = {}
    for root, _, names in os.walk(data):
        for name in names:
            if name.endswith(".json"):
                rel = os.path.relpath(os.path.join(root, name), data)
                with open(os.path.join(data, rel), encoding="utf-8") as f:
                    texts[rel] = f.read()
    ids = {}
    for rel in texts:
        for folder in ("templates/", "animations/"):
            if rel.startswith(folder):
                ids[rel] = rel[len(folder):-5]
    def named(rel):
        return [other for other, id_ in ids.items() if other != rel and '"' + id_ + '"' in texts[rel]]
    scenes = sorted((rel for rel in texts if rel.startswith("scenes/")),
                    key=lambda rel: (not os.path.basename(rel).startswith("Level"), rel))
    readers = {}
    for scene in scenes:
        name = os.path.basename(scene)[:-5]
        readers.setdefault(scene, name)
        seen, todo = set(), [scene]
        while todo:
            for other in named(todo.pop()):
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        for other in seen:
            readers.setdefault(other, name)
    return readers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
    parser.add_argument("--per-file", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--seconds", type=float, default=3, help="game time each run plays")
    parser.add_argument("--script", default="", help="what a run of Level1 plays (as --script), such as "
                        "tools/mutate/level1_play.txt; --seconds still ends it")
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
    readers = scene_readers(args.data)
    jobs = []
    for rel in files:
        with open(os.path.join(args.data, rel), encoding="utf-8") as f:
            text = f.read()
        scene = readers.get(rel, "Level1")
        for _ in range(args.per_file):
            mutant, kind = mutate(text, rng)
            jobs.append((rel, mutant, scene, text, kind))
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(one, args.game, args.data, rel, text, scene, args.timeout, args.keep, i, original, kind,
                               args.keep_accepted, args.seconds, args.script)
                   for i, (rel, text, scene, original, kind) in enumerate(jobs)]
        for future in concurrent.futures.as_completed(futures):
            verdict = future.result()
            counts[verdict] = counts.get(verdict, 0) + 1
    print(f"{len(files)} files, {len(jobs)} mutants")
    for verdict in ("crash", "hang", "named", "unnamed", "played", "silent", "accepted"):
        print(f"  {verdict:9} {counts.get(verdict, 0)}")
    bad = sum(counts.get(v, 0) for v in ("crash", "hang", "silent", "unnamed", "played"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
