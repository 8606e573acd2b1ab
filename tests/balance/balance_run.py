#!/usr/bin/env python3
"""The balance run: every level played headless by the plans in tests/balance/plans/, checked
against what a level has to be (docs/levels.md, "Balance"), and its table written into
docs/levels.md between the balance markers.

    balance_run.py GAME REPOSITORY [--jobs N] [--only SCENE] [--no-write] [--robust] [--dt S ...] [--seed N ...]

Every plan is played at each tick length (--dt) and each seed (--seed) given, by default once at
1/60 s and seed 1; --robust plays tick lengths 1/60 and 0.02 (the campaign path's) and seeds 1 to
3. Every check has to hold in every one of these runs: a level passed by luck, at one seed or one
tick length, is not balanced. The table shows each plan's worst run against what it has to show.

A plan is tests/balance/plans/SCENE/NAME.txt: the player's taps and clicks after the level's
curtain is dismissed, in the script language of docs/automation.md. The run puts the dismissal
before it (and, on a level that brings a tower kind, the press that takes its card away) and, after it, waits for the level's end and dumps the base, the wave counter and the
tiles. The plan's name says what it has to show:

    none            nothing built, the waves started with the play button: loses every level
    one_harpoon     one harpoon tower, the cheapest kind: loses from level 2 on
    reference       passes with health left, from level 4 on not with full health, in 2 to 6
                    minutes of play; on the endless level it is a reasonable plan, lost between
                    waves 20 and 80
    single_KIND     one tower or one pair, upgraded as it likes: loses from level 3 on
    kind_KIND       a plan with KIND (hatch, laser or tesla) that keeps more health than
    kind_KIND_harpoons  the same money spent on harpoon towers alone, on the same level

Exit 0 when every check holds; 1 with every miss listed; 2 when the run cannot be made.
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

PRICES = {"HarpoonTower": 60, "HatchTower": 80, "LaserTower": 120, "TeslaTower": 120}
UPGRADES = {"HarpoonTower": 60, "HatchTower": 80, "LaserTower": 120, "TeslaTower": 120}
KIND_OF_WORD = {"harpoon": "HarpoonTower", "hatch": "HatchTower", "laser": "LaserTower", "tesla": "TeslaTower"}
WORD_OF_KIND = {kind: word for word, kind in KIND_OF_WORD.items()}

PROLOGUE = """ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.2
"""
# A level that brings a tower kind shows its card over the middle of the board once the curtain
# is gone; the player presses it away before the first tap on a tile.
CARD = """click LevelInterface/KindBanner/Card
"""
# Long enough for any scripted level; the endless level gets longer. After the end game time
# stops, so the dumps see the board as it stood.
SCRIPTED_WAIT = 900
ENDLESS_WAIT = 7200
EPILOGUE = """wait {wait}
dump Base
dump WaveCounter
dump Tiles
"""

# The tick lengths of the balance run and of the campaign path's script, and a few seeds: the
# hatch's catches and replacements are random draws.
# --robust plays them all; by default a plan is played once, at the game's own tick length.
DTS = (1 / 60,)
SEEDS = (1,)
ROBUST_DTS = (1 / 60, 0.02)
ROBUST_SEEDS = (1, 2, 3)
PLAY_SECONDS = (120, 360)
ENDLESS_WAVES = (20, 80)
TABLE_BEGIN = "<!-- balance table: written by tests/balance/balance_run.py -->"
TABLE_END = "<!-- end of the balance table -->"


class Level:
    def __init__(self, number, scene, money, data):
        self.number = number
        self.scene = scene
        self.money = money
        counter = None
        waves = []
        kinds = ["HarpoonTower"]
        self.brings_kind = False
        for entity in data["entities"]:
            for behaviour in entity.get("behaviours", []):
                if behaviour["type"] == "WaveCounter":
                    counter = behaviour
                elif behaviour["type"] == "Wave":
                    waves.append(behaviour)
            if entity.get("template") == "LevelInterface":
                menu = entity.get("overrides", {}).get("BuildMenu", {}).get("BuildMenu", {})
                for word, field in (("hatch", "_enableHatchTowers"), ("laser", "_enableLaserTowers"),
                                    ("tesla", "_enableTeslaTowers")):
                    if menu.get(field):
                        kinds.append(KIND_OF_WORD[word])
                card = entity.get("overrides", {}).get("KindBanner", {}).get("KindBanner", {})
                self.brings_kind = bool(card.get("_introduces"))
        self.endless = bool(counter and counter.get("_endless"))
        self.waves = len(waves)
        self.fish = sum(len(wave.get("_enemies", [])) for wave in waves)
        self.kinds = kinds


class Result:
    def __init__(self, level, plan):
        self.level = level
        self.plan = plan
        self.problems = []
        self.outcome = None  # "passed", "lost" or None: not ended
        self.health = None
        self.full_health = None
        self.play_time = None
        self.wave = None  # the wave running at the end, counted from 1
        self.spent = 0
        self.towers = {}  # kind -> number (a pair counts once)
        self.variant = None  # (dt, seed) it was played at

    def standing(self):
        """How well the player did: any pass beats a run that never ended, which beats a loss."""
        rank = {"passed": 2, None: 1, "lost": 0}[self.outcome]
        return (rank, self.health if self.outcome == "passed" else (self.wave or 0))

    def describe(self):
        if self.outcome == "passed":
            return f"{self.health}/{self.full_health}"
        if self.outcome == "lost":
            return f"lost, wave {self.wave}"
        return f"no end, wave {self.wave}, health {self.health}"


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_levels(repository):
    data = os.path.join(repository, "data")
    interface = read_json(os.path.join(data, "templates", "LevelInterface.json"))
    names, money = None, None

    def walk(entity):
        nonlocal names, money
        for behaviour in entity.get("behaviours", []):
            if behaviour["type"] == "LevelManager":
                names = behaviour["_sceneNames"]
            elif behaviour["type"] == "GridUI":
                money = behaviour["_popCap"]
        for child in entity.get("children", []):
            walk(child)

    walk(interface)
    if names is None or money is None:
        raise SystemExit("balance: data/templates/LevelInterface.json has no LevelManager._sceneNames or GridUI._popCap")
    levels = []
    for index, scene in enumerate(names):
        scene_data = read_json(os.path.join(data, "scenes", scene + ".json"))
        levels.append(Level(index + 1, scene, money[index] if index < len(money) else None, scene_data))
    base = read_json(os.path.join(data, "templates", "Base.json"))
    full = next(b["_health"] for b in base["behaviours"] if b["type"] == "Base")
    return levels, full


def dumped(trace_lines, path):
    for line in trace_lines:
        if line.get("kind") == "dump" and line["entities"] and line["entities"][0]["path"] == path:
            return line["entities"]
    return None


def play(game, data, level, plan_path, full_health, dt, seed):
    result = Result(level, os.path.splitext(os.path.basename(plan_path))[0])
    result.variant = (dt, seed)
    result.full_health = full_health
    with open(plan_path, encoding="utf-8") as f:
        plan = f.read()
    wait = ENDLESS_WAIT if level.endless else SCRIPTED_WAIT
    prologue = PROLOGUE + (CARD if level.brings_kind else "")
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "plan.txt")
        trace = os.path.join(folder, "trace.jsonl")
        with open(script, "w", encoding="utf-8") as f:
            f.write(prologue + plan + ("\n" if not plan.endswith("\n") else "") + EPILOGUE.format(wait=wait))
        extra = [arg for folder in data for arg in ("--data", folder)]
        run = subprocess.run([game, "--headless", "--scene", level.scene, "--script", script, "--trace", trace,
                              "--dt", repr(dt), "--seed", str(seed)] + extra,
                             capture_output=True, text=True, timeout=600)
        lines = []
        if os.path.exists(trace):
            with open(trace, encoding="utf-8") as f:
                lines = [json.loads(line) for line in f]
    prologue_lines = prologue.count("\n")
    for line in lines:
        if line.get("kind") in ("command-failed", "expect-failed"):
            number = line["line"] - prologue_lines
            result.problems.append(f"{plan_path}:{number}: {line['message']}")
    if run.returncode != 0 and not result.problems:
        result.problems.append(f"{plan_path}: the run exited {run.returncode}: {run.stderr.strip()[-400:]}")

    started = next((l["t"] for l in lines if l.get("kind") == "log" and l.get("text") == "has started"), None)
    for line in lines:
        if line.get("kind") == "audio" and line.get("event") == "start" and started is not None:
            if line["clip"] in ("music/victory", "music/defeat") and line["t"] >= started:
                result.outcome = "passed" if line["clip"] == "music/victory" else "lost"
                result.play_time = line["t"] - started
                break
    if started is None:
        result.problems.append(f"{plan_path}: the waves never started (spend below 60 or click LevelInterface/PauseButton)")

    # A plan's later taps can land on an end panel's buttons and start the level again; the dumps
    # would then describe that new run, not the one that ended.
    loads = [l for l in lines if l.get("kind") == "scene"]
    if len(loads) > 1:
        result.problems.append(f"{plan_path}: the level was loaded again at {loads[1]['t']:.0f} s, after it ended: "
                               "the plan's taps after the end reached its panel, and the dumps describe the new run")
    base = dumped(lines, "Base")
    counter = dumped(lines, "WaveCounter")
    tiles = dumped(lines, "Tiles")
    if base is None or counter is None or tiles is None:
        result.problems.append(f"{plan_path}: the run left no dump of the base, wave counter and tiles")
        return result
    result.health = base[0]["behaviours"]["Base"]["_health"]
    if result.outcome == "passed" and result.health <= 0:
        # A base with no health loses the level whatever else ended in that tick: this is the
        # game's fault, not the level's, and no table may count it as a pass.
        result.problems.append(f"{plan_path}: the level was recorded as passed with the base at "
                               f"{result.health}/{full_health}; a base with no health must lose it")
    wave_counter = counter[0]["behaviours"]["WaveCounter"]
    result.wave = wave_counter["_currentCount"] + 1 if level.endless else wave_counter["_currentCount"]

    # What the plan spent, from the board it left (plans do not sell): each tower's price and
    # its upgrade's; a laser pair stands on two tiles and is paid once.
    tally = {}
    for entity in tiles:
        grid = entity["behaviours"].get("Grid")
        if not grid or not grid.get("currentTower"):
            continue
        kind = grid["currentTower"].split("/")[-1]
        if kind not in PRICES:
            result.problems.append(f"{plan_path}: tile '{entity['path']}' holds '{kind}', not a tower kind")
            continue
        share = 0.5 if kind == "LaserTower" else 1
        tally[kind] = tally.get(kind, 0) + share
        result.spent += share * (PRICES[kind] + (UPGRADES[kind] if grid.get("_isUpgraded") else 0))
    result.towers = {kind: int(count) for kind, count in tally.items()}
    result.spent = int(result.spent)
    return result


def check(levels, results):
    misses = []
    by_level = {}
    for r in results:
        by_level.setdefault(r.level.scene, {})[r.plan] = r
    earned = {"hatch": [], "laser": [], "tesla": []}
    for level in levels:
        plans = by_level.get(level.scene, {})
        where = f"{level.scene} (level {level.number})"

        def need(name):
            if name not in plans:
                misses.append(f"{where}: no plan '{name}' (tests/balance/plans/{level.scene}/{name}.txt)")
                return None
            return plans[name]

        for r in plans.values():
            misses.extend(r.problems)
            if r.outcome is None and not r.problems:
                misses.append(f"{where}: plan '{r.plan}' had not ended after {SCRIPTED_WAIT if not level.endless else ENDLESS_WAIT} s")
            for kind in r.towers:
                if kind not in level.kinds:
                    misses.append(f"{where}: plan '{r.plan}' builds {WORD_OF_KIND[kind]}, which the level does not offer")

        none = need("none")
        if none and none.outcome == "passed":
            misses.append(f"{where}: nothing built passes the level ({none.describe()})")
        if none and none.towers:
            misses.append(f"{where}: plan 'none' builds towers")
        if level.number >= 2:
            one = need("one_harpoon")
            if one and one.outcome == "passed":
                misses.append(f"{where}: one harpoon tower passes the level ({one.describe()})")
            if one and one.towers != {"HarpoonTower": 1}:
                misses.append(f"{where}: plan 'one_harpoon' builds {one.towers}, not one harpoon tower")
        reference = need("reference")
        if reference and level.endless:
            if reference.outcome != "lost" or not ENDLESS_WAVES[0] <= reference.wave <= ENDLESS_WAVES[1]:
                misses.append(f"{where}: the reference plan is lost at wave {reference.wave}, "
                              f"not between waves {ENDLESS_WAVES[0]} and {ENDLESS_WAVES[1]}")
        elif reference:
            if reference.outcome != "passed":
                misses.append(f"{where}: the reference plan does not pass ({reference.describe()})")
            else:
                if level.number >= 4 and reference.health >= reference.full_health:
                    misses.append(f"{where}: the reference plan passes with full health; from level 4 on it must lose some")
                if not PLAY_SECONDS[0] <= reference.play_time <= PLAY_SECONDS[1]:
                    misses.append(f"{where}: the reference plan plays {reference.play_time:.0f} s, "
                                  f"not {PLAY_SECONDS[0]} to {PLAY_SECONDS[1]} s")
        if level.number >= 3 and not level.endless:
            for kind in level.kinds:
                if kind == "HatchTower":
                    continue  # a hatch tower alone does no damage
                single = need("single_" + WORD_OF_KIND[kind])
                if not single:
                    continue
                count = sum(single.towers.values())
                if count != 1 or kind not in single.towers:
                    misses.append(f"{where}: plan '{single.plan}' builds {single.towers}, not one {WORD_OF_KIND[kind]}")
                if single.outcome == "passed":
                    misses.append(f"{where}: a single {WORD_OF_KIND[kind]} passes the level ({single.describe()})")
        for word in earned:
            with_kind = plans.get("kind_" + word)
            harpoons = plans.get("kind_" + word + "_harpoons")
            if not with_kind and not harpoons:
                continue
            if not with_kind or not harpoons:
                misses.append(f"{where}: 'kind_{word}' and 'kind_{word}_harpoons' go together")
                continue
            if KIND_OF_WORD[word] not in with_kind.towers:
                misses.append(f"{where}: plan 'kind_{word}' builds no {word} tower")
            if set(harpoons.towers) != {"HarpoonTower"}:
                misses.append(f"{where}: plan 'kind_{word}_harpoons' builds {harpoons.towers}, not harpoon towers alone")
            if with_kind.spent != harpoons.spent:
                misses.append(f"{where}: 'kind_{word}' spends {with_kind.spent}, 'kind_{word}_harpoons' {harpoons.spent}; "
                              "the comparison needs the same money")
            elif with_kind.health is not None and harpoons.health is not None and with_kind.health > harpoons.health:
                earned[word].append(level.scene)
    for word, where in earned.items():
        if not where:
            misses.append(f"no level where a plan with the {word} tower keeps more health than the same money in "
                          f"harpoon towers (plans kind_{word} and kind_{word}_harpoons)")
    return misses, earned


def shown_dt(dt):
    return "1/60 s" if abs(dt - 1 / 60) < 1e-9 else f"{dt:g} s"


def must_lose(plan):
    return plan in ("none", "one_harpoon") or plan.startswith("single_") or plan.endswith("_harpoons")


def worst(runs):
    """The run that comes nearest to missing its plan's check: the player's best for a plan that
    must lose or be beaten, the player's worst for one that must pass or win."""
    pick = max if must_lose(runs[0].plan) else min
    return pick(runs, key=Result.standing)


def check_every_variant(levels, results, variants):
    misses, earned = [], None
    for variant in variants:
        chosen = [r for r in results if r.variant == variant]
        found, won = check(levels, chosen)
        tag = f"[dt {shown_dt(variant[0])}, seed {variant[1]}] " if len(variants) > 1 else ""
        misses.extend(tag + m for m in found if not m.startswith("no level where"))
        earned = won if earned is None else {w: [l for l in earned[w] if l in won[w]] for w in earned}
    for word, where in (earned or {}).items():
        if not where:
            misses.append(f"no level where a plan with the {word} tower keeps more health than the same money in "
                          f"harpoon towers at every tick length and seed (plans kind_{word} and kind_{word}_harpoons)")
    # One run's fault, such as a plan's bad line, shows the same at every variant: say it once.
    return list(dict.fromkeys(misses)), earned or {}


def table(levels, results, earned):
    by_level = {}
    runs = {}
    for r in results:
        runs.setdefault((r.level.scene, r.plan), []).append(r)
    for (scene, plan), of_plan in runs.items():
        by_level.setdefault(scene, {})[plan] = worst(of_plan)
    rows = ["| Level | Starting money | Waves | Fish | Play time | Health left per plan |",
            "|---|---|---|---|---|---|"]
    for level in levels:
        plans = by_level.get(level.scene, {})
        reference = plans.get("reference")
        play = "—"
        if reference and reference.play_time is not None:
            play = f"{int(reference.play_time // 60)}:{int(reference.play_time % 60):02d}"
        order = ["none", "one_harpoon", "reference"] + sorted(p for p in plans if p.startswith("single_")) + \
            sorted(p for p in plans if p.startswith("kind_"))
        order += sorted(p for p in plans if p not in order)
        cells = ", ".join(f"{name.replace('_', ' ')} {plans[name].describe()}" for name in order if name in plans)
        waves = "endless" if level.endless else str(level.waves)
        fish = "—" if level.endless else str(level.fish)
        rows.append(f"| {level.number} {level.scene} | {level.money} | {waves} | {fish} | {play} | {cells} |")
    variants = sorted({r.variant for r in results})
    ticks = ", ".join(sorted({shown_dt(v[0]) for v in variants}))
    seeds = ", ".join(sorted({str(v[1]) for v in variants}))
    played = (f"in each plan's worst run against what it has to show, of its runs at tick lengths {ticks} and seeds {seeds}"
              if len(variants) > 1 else f"played at a tick length of {ticks} and seed {seeds}")
    lines = ["Health left of the base's 10, or the wave it was lost in, " + played + "; the play time is the "
             "reference plan's, from the first wave to the end, at normal speed. Each kind earns its place: " +
             "; ".join(f"{word} on {', '.join(where) or 'no level'}" for word, where in earned.items()) + ".",
             ""] + rows
    return "\n".join(lines)


def write_table(doc, text):
    with open(doc, encoding="utf-8") as f:
        content = f.read()
    begin, end = content.find(TABLE_BEGIN), content.find(TABLE_END)
    if begin < 0 or end < begin:
        raise SystemExit(f"balance: {doc} has no balance markers ('{TABLE_BEGIN}' then '{TABLE_END}')")
    content = content[:begin + len(TABLE_BEGIN)] + "\n" + text + "\n" + content[end:]
    with open(doc, "w", encoding="utf-8") as f:
        f.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game")
    parser.add_argument("repository")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--only", help="play only this scene's plans (and check nothing across levels)")
    parser.add_argument("--data", action="append", default=[], help="one more data folder for the game (repeatable)")
    parser.add_argument("--no-write", action="store_true", help="leave docs/levels.md as it is")
    parser.add_argument("--dt", type=float, action="append", help="a tick length to play at (repeatable; default 1/60)")
    parser.add_argument("--seed", type=int, action="append", help="a seed to play at (repeatable; default 1)")
    parser.add_argument("--robust", action="store_true",
                        help="play at tick lengths 1/60 and 0.02 and seeds 1, 2 and 3 (unless --dt or --seed say otherwise)")
    args = parser.parse_args()

    levels, full_health = load_levels(args.repository)
    plans_folder = os.path.join(args.repository, "tests", "balance", "plans")
    known = {level.scene for level in levels}
    for folder in sorted(os.listdir(plans_folder)):
        if folder not in known:
            print(f"balance: tests/balance/plans/{folder}: no level of that name", file=sys.stderr)
            return 2
    jobs = []
    for level in levels:
        if args.only and level.scene != args.only:
            continue
        folder = os.path.join(plans_folder, level.scene)
        names = sorted(n for n in os.listdir(folder) if n.endswith(".txt")) if os.path.isdir(folder) else []
        for name in names:
            if not re.fullmatch(r"(none|one_harpoon|reference|single_(harpoon|laser|tesla)|kind_(hatch|laser|tesla)(_harpoons)?)\.txt", name):
                print(f"balance: tests/balance/plans/{level.scene}/{name}: not a plan name this run knows", file=sys.stderr)
                return 2
            jobs.append((level, os.path.join(folder, name)))
    dts = args.dt or (ROBUST_DTS if args.robust else DTS)
    seeds = args.seed or (ROBUST_SEEDS if args.robust else SEEDS)
    variants = [(dt, seed) for dt in dts for seed in seeds]
    jobs = [(level, plan, variant) for level, plan in jobs for variant in variants]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda job: play(args.game, args.data, job[0], job[1], full_health, *job[2]), jobs))

    for r in results:
        print(f"{r.level.scene:10} {r.plan:22} dt {shown_dt(r.variant[0]):8} seed {r.variant[1]}  {r.describe():14} spent {r.spent:5} "
              f"play {r.play_time if r.play_time is None else round(r.play_time)} s  {r.towers}")
    chosen = [level for level in levels if not args.only or level.scene == args.only]
    misses, earned = check_every_variant(chosen, results, variants)
    if args.only:
        misses = [m for m in misses if not m.startswith("no level where")]
    text = table(chosen, results, earned)
    print(text)
    if not args.no_write and not args.only:
        write_table(os.path.join(args.repository, "docs", "levels.md"), text)
    if misses:
        print("\nThe balance misses:", file=sys.stderr)
        for miss in misses:
            print("  " + miss, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
