#!/usr/bin/env python3
"""Writes the level-data fuzzer's seeds: every shipped scene and template, cut down to the fewest
entities that still hold every kind of thing the file holds, so that each seed reaches what its
file reaches at a fraction of the bytes (the fuzzer's cost per input grows with its length).

  tools/fuzz/level_seeds.py BUILD/tidewatch [--data data] [--out tests/fuzz/level_data]

First, among the entities of one list (a scene's "entities", an entity's "children"), the first of
each kind stays, and so does every entity some string of the file names by its path (or a path
under it): kind is the name without its numbers ("Water 12" is a "Water"), the template it
places, its behaviour types and whether it has children. Then every entity left is tried without
(its children with it): it goes if the file still holds every behaviour type, field, entity key
and template it held, and the lint still accepts the file in place of its original (so whatever
the file names by path or a rule counts stays). A file whose first cut the lint refuses keeps two
of each kind, then three, and at last is written whole (and said so): a seed the loader refuses
never reaches the lint's rules.

Seeds are written a value a line without indents: every byte is work for the fuzzer, and a place
on a long line costs its whole length to count. Exit 1 if a file had to be written whole or the
data had problems to begin with.
"""
import argparse
import json
import os
import re
import shutil
import sys
import subprocess
import tempfile


def kind_of(entity):
    if not isinstance(entity, dict):
        return ("other", json.dumps(entity))
    stem = re.sub(r"[-\d.,\s]+", " ", str(entity.get("name", ""))).strip()
    types = tuple(str(b.get("type")) if isinstance(b, dict) else "?" for b in entity.get("behaviours", []))
    return (stem, str(entity.get("template", "")), types, bool(entity.get("children")))


def entity_lists(document, is_scene):
    """The lists of entities in the file, outermost first, each with the path of its parent."""
    found = []

    def walk(entities, parent):
        found.append((entities, parent))
        for entity in entities:
            if isinstance(entity, dict) and isinstance(entity.get("children"), list):
                walk(entity["children"], path_of(entity, parent))

    if is_scene:
        if isinstance(document, dict) and isinstance(document.get("entities"), list):
            walk(document["entities"], "")
    elif isinstance(document, dict) and isinstance(document.get("children"), list):
        walk(document["children"], str(document.get("name", "")))
    return found


def path_of(entity, parent):
    name = str(entity.get("name", entity.get("template", "")))
    return f"{parent}/{name}" if parent else name


def strings_in(value, out):
    if isinstance(value, str):
        out.add(value)
    elif isinstance(value, list):
        for v in value:
            strings_in(v, out)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.add(k)  # override keys are entity paths too
            strings_in(v, out)
    return out


def first_of_each_kind(document, is_scene, per_kind):
    names = strings_in(document, set())
    for entities, parent in entity_lists(document, is_scene):
        seen, kept = {}, []
        for entity in entities:
            kind = kind_of(entity)
            path = path_of(entity, parent) if isinstance(entity, dict) else ""
            named = any(s == path or s.startswith(path + "/") for s in names)
            if seen.get(kind, 0) < per_kind or named:
                seen[kind] = seen.get(kind, 0) + 1
                kept.append(entity)
        entities[:] = kept
    return document


def holds(document):
    """Every behaviour type, field, entity key and template of the file."""
    found = set()

    def entity(value):
        if not isinstance(value, dict):
            return
        found.update(("key", k) for k in value)
        if "template" in value:
            found.add(("template", str(value["template"])))
        for behaviour in value.get("behaviours", []) if isinstance(value.get("behaviours"), list) else []:
            if isinstance(behaviour, dict):
                found.update(("field", str(behaviour.get("type")), k) for k in behaviour)
        for child in value.get("children", []) if isinstance(value.get("children"), list) else []:
            entity(child)

    if isinstance(document, dict) and isinstance(document.get("entities"), list):
        for value in document["entities"]:
            entity(value)
    else:
        entity(document)
    return found


def text_of(document):
    return json.dumps(document, indent=0, separators=(",", ":"), ensure_ascii=False) + "\n"


class Lint:
    def __init__(self, program, data, relative):
        self.program, self.data, self.relative = program, data, relative

    def __call__(self, text):
        overlay = tempfile.mkdtemp()
        try:
            path = os.path.join(overlay, self.relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run([self.program, "lint", "--data", self.data, "--data", overlay],
                                 capture_output=True, text=True, timeout=120)
            return run.returncode == 0, (run.stdout + run.stderr).strip()
        finally:
            shutil.rmtree(overlay)


def leave_out_what_adds_nothing(document, is_scene, lint):
    wanted = holds(document)
    for entities, _ in entity_lists(document, is_scene):
        for i in reversed(range(len(entities))):
            if i >= len(entities):
                continue
            removed = entities.pop(i)
            if holds(document) != wanted or not lint(text_of(document))[0]:
                entities.insert(i, removed)
    return document


def seed(original, is_scene, lint):
    """The seed's text, or None when the lint refuses every cut."""
    for per_kind in (1, 2, 3):
        document = first_of_each_kind(json.loads(original), is_scene, per_kind)
        if lint(text_of(document))[0]:
            return text_of(leave_out_what_adds_nothing(document, is_scene, lint))
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--data", default="data")
    parser.add_argument("--out", default="tests/fuzz/level_data")
    args = parser.parse_args()

    ok, text = Lint(args.program, args.data, "none.json")("")
    if not ok:
        print(f"the data has problems before any cut:\n{text}")
        return 1
    whole = 0
    for folder in ("scenes", "templates"):
        for dirpath, _, files in sorted(os.walk(os.path.join(args.data, folder))):
            for file in sorted(f for f in files if f.endswith(".json")):
                relative = os.path.relpath(os.path.join(dirpath, file), args.data)
                with open(os.path.join(args.data, relative), encoding="utf-8") as f:
                    original = f.read()
                lint = Lint(args.program, args.data, relative)
                made = seed(original, folder == "scenes", lint)
                if made is None:
                    print(f"{relative}: the lint refuses every cut form, written whole:\n  " +
                          lint(text_of(first_of_each_kind(json.loads(original), folder == "scenes", 3)))[1].replace("\n", "\n  "))
                    made, whole = original, whole + 1
                with open(os.path.join(args.out, relative.replace(os.sep, "_")), "w", encoding="utf-8") as f:
                    f.write(made)
                print(f"{relative}: {len(original.encode())} -> {len(made.encode())} bytes")
    return 1 if whole else 0


if __name__ == "__main__":
    sys.exit(main())
