#!/usr/bin/env python3
"""Texture memory and peak resident memory of every shipped scene in a window, against the empty
window's.

Each scene of data/build.json is run in a window at 2400 x 1080 under a private Xvfb (the
software GL driver keeps every texture in system memory there) with a script that walks it as a
player does: a level through its curtain, a tower built, the waves started and the pause menu
opened; then once more with the encyclopedia opened too, where the scene has one. Each run reports
the most texture memory it held (the device's own count: sheet pages and glyph atlases) and the
kernel's count of its peak resident memory; the empty window (SDL alone opening the game's window
and renderer and drawing one texture) is run between them, so that both sides meet the same load.
Prints a Markdown table; `--json FILE` writes the figures too.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xvfb_display import Xvfb  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


# What each kind of scene's walk does, in script commands (docs/automation.md), before the
# encyclopedia and with it.
# A level's pause button first starts the waves where they wait for the player: its walk is
# tried with the pause menu opened by one press, then by two.
LEVEL_WALKS = [["ticks 2", "click LevelInterface/Transition/TapCatcher", "wait 6"] + presses +
               ["wait 0.3", "click LevelInterface/PauseMenu/Panel/Resume", "wait 1",
                "click LevelInterface/PauseButton", "wait 0.3"]
               for presses in (["click LevelInterface/PauseButton", "wait 0.3"],
                               ["click LevelInterface/PauseButton", "wait 2", "click LevelInterface/PauseButton"])]
def encyclopedia(path):
    """Every page of the encyclopedia at `path`, then its story's four panels."""
    return ([f"click {path}/Panel/Tabs/Tab{t}\nwait 0.2" for t in range(9)] +
            [f"click {path}/Panel/StoryButton", "wait 0.3"] +
            [f"click {path}/Panel/Story/Next\nwait 0.3" for _ in range(3)] + [f"click {path}/Panel/Story/Finish", "wait 0.3"])


LEVEL_WIKI = ["click LevelInterface/PauseMenu/Panel/Encyclopedia", "wait 0.3"] + encyclopedia("LevelInterface/WikiScreen")
WALKS = {
    "Menu": ([["wait 1.5"]], ["click Menu/Buttons/Encyclopedia", "wait 0.3"] + encyclopedia("Menu/Wiki")),
    # A new player's first visit opens on the story: its panels turned, then the book closed.
    "LevelSelect": ([["wait 1"] + ["click LevelSelect/Story/Book/Next\nwait 0.3"] * 3 +
                     ["click LevelSelect/Story/Book/Finish", "wait 1"]], None),
    "Options": ([["wait 1", "click Options/Panel/CreditsButton", "wait 0.5", "click Options/Credits/Panel/Close",
                  "wait 0.5"]], None),
}


def scenes():
    return json.loads((ROOT / "data" / "build.json").read_text())["scenes"]


def walk_of(scene):
    if scene in WALKS:
        return WALKS[scene]
    return LEVEL_WALKS, LEVEL_WIKI  # every other scene of the build order is a level


def run(cmd, env):
    """Peak resident KiB of one whole process, as the kernel counted it; None when it failed."""
    child = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss if status == 0 else None


def game_run(game, env, work, scene, walks, extra):
    """The peak resident KiB and the most texture bytes held of the first of `walks` that runs."""
    for commands in walks:
        script = work / f"{scene}.txt"
        script.write_text("\n".join(commands + ["quit"]) + "\n")
        stats = work / f"{scene}.json"
        settings = work / f"{scene}.settings.json"
        settings.unlink(missing_ok=True)
        rss = run([game, "--scene", scene, "--size", "2400x1080", "--frames", "5000", "--script", str(script),
                   "--frame-stats", str(stats), "--settings", str(settings), *extra], env)
        if rss is not None:
            return rss, json.loads(stats.read_text())["textureBytesMost"]
    raise SystemExit(f"scene-memory: no walk of {scene} ran to its end (the last: {script.read_text()!r})")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=3, help="runs of each, the median taken")
    parser.add_argument("--json", help="also write the figures to this file")
    parser.add_argument("--game-arg", action="append", default=[], help="passed on to every run of the game")
    args = parser.parse_args()
    build = Path(args.build)
    game = str(build / "tidewatch")
    empty = [str(build / "bench" / "tidewatch_empty_window"), "--size", "2400x1080", "--texture"]
    xvfb = Xvfb()
    rows = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            work = Path(tmp)
            for scene in scenes():
                walk, wiki = walk_of(scene)
                kinds = [("played", walk)] + ([("encyclopedia", [w + wiki for w in walk])] if wiki else [])
                for kind, commands in kinds:
                    game_rss, empty_rss, textures = [], [], []
                    for _ in range(args.runs):
                        rss, held = game_run(game, xvfb.env(), work, scene, commands, args.game_arg)
                        game_rss.append(rss)
                        textures.append(held)
                        empty_rss.append(run(empty, xvfb.env()) or float("nan"))
                    rows.append({"scene": scene, "walk": kind, "textureMiB": max(textures) / 1048576,
                                 "residentMiB": statistics.median(game_rss) / 1024,
                                 "emptyMiB": statistics.median(empty_rss) / 1024})
    finally:
        xvfb.close()
    print("| Scene | Walk | Textures held at most | Peak resident | Empty window | Above it |")
    print("|---|---|---:|---:|---:|---:|")
    for r in rows:
        print(f"| {r['scene']} | {r['walk']} | {r['textureMiB']:.1f} MiB | {r['residentMiB']:.1f} MiB | "
              f"{r['emptyMiB']:.1f} MiB | +{r['residentMiB'] - r['emptyMiB']:.1f} MiB |")
    if args.json:
        Path(args.json).write_text(json.dumps(rows, indent=2) + "\n")


if __name__ == "__main__":
    main()
