#!/usr/bin/env python3
"""Tampered saves: every saved key and saved-file field that names a resource (cup, plate, bowl and the
other market slots, the quest, the store's pending purchases, the townsfolk sprites, the character packs)
is set to "../..", a deep "../" path and an absolute path into a canary folder, a name with a NUL in it,
10,000 characters, the empty string and the wrong type; the balances, levels and counters to numbers out
of range (floats to NaN and huge) and to the wrong type. For each, the game is started under strace and played through the start
screen, the cafe and a tile-match level. Checked: it starts and answers, no sanitizer report, the tampering
is logged, and no file is opened, listed or probed in the canary folder nor through a ".." path under the
data or content folder. Symbolic links planted in the data folder (the saves' folder, a dangling link as the
price file) are never written through: what they point at is left exactly as it was.

Usage: tampertest.py --binary build/tilecafe [--keep]
Exits 77 (skipped) when strace is missing or cannot trace here.
"""
import argparse
import json
import os
import re
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile

# Market slots (the asset name of the item in use), with the item last shown there.
SLOTS = ["Cups", "TeaCups", "Plate", "Bowl", "Tables", "Lights", "Jukebox", "WaffleMaker", "WaffleMakerChoco",
         "CoffeeMachine", "CatBed", "PlantPot", "SweetsBox", "OnWallDecor", "Cat", "PizzaMiniOven", "SodaCups",
         "SodaMachine", "RamenPot", "RamenBowl", "TeaPot"]
NAME_KEYS = SLOTS + [s + "_shown" for s in SLOTS] + ["ActiveQuest", "StorePending", "_IAPRequestMarketItem",
                                                     "loginDay", "NotificationTime"]
NUMBER_KEYS = ["Coins", "Gems", "BonusCoins", "BonusGems", "Day", "Level", "Exp", "MahjongCompleted",
               "TutorMahjongLevel", "loginDayCouter", "CoffeeSpots", "AdditionalCafeTime", "Boomerang", "Shuffle",
               "Eraser", "CoffeeCostBonus", "MealCostBonus", "TipsBonus", "ClientMoodBonus", "AffectionGainBonus",
               "BaseCup_level", "Waffle Maker_level"]
FLOAT_KEYS = ["volumeMusic", "volumeFX", "AffectionAdBoost"]
RECORDS = "Resources/Clients/ClientDataWaffle.json"
PACKS = "Resources/Clients/Potato"
PRICES = "Resources/Products/ProductInfo.json"
SANITIZER = ("AddressSanitizer", "runtime error:", "LeakSanitizer", "UndefinedBehaviorSanitizer")
# File system calls whose path argument shows what the game touched.
CALLS = "open,openat,openat2,creat,stat,lstat,newfstatat,statx,access,faccessat,faccessat2,readlink,readlinkat," \
        "mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,truncate,chdir,execve"


def names(canary):
    """The tampered texts put where a resource name belongs."""
    return [
        ("dot-dot", "../.."),
        ("deep dot-dot", "../../../../../../../.." + canary + "/MarketItems/BaseCup"),
        ("absolute", canary + "/MarketItems/BaseCup"),
        ("nul", "BaseCup\0/../../.." + canary),
        ("10,000 characters", "A" * 10000),
        ("empty", ""),
    ]


NUMBERS = [("negative", -1), ("int minimum", -2147483648), ("int maximum", 2147483647), ("past int", 10 ** 15)]
# Floats for the same cases (None is a NaN: the store keeps it as NULL).
FLOATS = {-1: -1.0, -2147483648: -1e30, 2147483647: 1e30, 10 ** 15: None}


def run_game(binary, data, script, trace=None):
    cmd = [binary, "--headless", "--automation", "--data-dir", data, "--seed", "1"]
    if trace:
        cmd = ["strace", "-f", "-qq", "-e", "trace=" + CALLS, "-e", "signal=none", "-s", "512", "-o", trace] + cmd
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    env.setdefault("TILECAFE_CONSENT", "all")  # the privacy question answered ahead
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    if trace:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"  # the leak checker cannot run under ptrace
    lines = "".join(json.dumps(c) + "\n" for c in script) + '{"cmd":"quit"}\n'
    p = subprocess.run(cmd, input=lines, capture_output=True, text=True, env=env, timeout=600)
    answers = [json.loads(a) for a in p.stdout.splitlines() if a.strip().startswith("{")]
    return p.returncode, answers, p.stderr


PLAY = [{"cmd": "until", "scene": 1, "timeout": 60}, {"cmd": "ads", "online": False},
        {"cmd": "load", "scene": 3}, {"cmd": "until", "scene": 3, "timeout": 30}, {"cmd": "frames", "n": 120},
        {"cmd": "tap", "path": "Overlay/MorningScreen/MarketButton"}, {"cmd": "frames", "n": 60},
        {"cmd": "load", "scene": 2}, {"cmd": "until", "scene": 2, "timeout": 30}, {"cmd": "frames", "n": 200},
        {"cmd": "load", "scene": 1}, {"cmd": "until", "scene": 1, "timeout": 30}, {"cmd": "frames", "n": 10}]


def set_pref(db, key, value):
    if isinstance(value, bool) or isinstance(value, int):
        db.execute("INSERT OR REPLACE INTO prefs(key, kind, ival) VALUES (?, 0, ?)", (key, int(value)))
    elif isinstance(value, float):
        db.execute("INSERT OR REPLACE INTO prefs(key, kind, fval) VALUES (?, 1, ?)", (key, value))
    else:
        db.execute("INSERT OR REPLACE INTO prefs(key, kind, sval) VALUES (?, 2, ?)", (key, value))


def tamper(data, strings=None, number=None, wrong_types=False):
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    for key in NAME_KEYS:
        if strings is not None:
            set_pref(db, key, strings)
        elif wrong_types:
            set_pref(db, key, 7)
    for key in NUMBER_KEYS:
        if number is not None:
            set_pref(db, key, number)
        elif wrong_types:
            set_pref(db, key, "lots" if key != "Day" else 2.5)
    for key in FLOAT_KEYS:
        if number is not None:
            value = FLOATS[number]
            if value is None:
                db.execute("INSERT OR REPLACE INTO prefs(key, kind, fval) VALUES (?, 1, NULL)", (key,))
            else:
                set_pref(db, key, value)
        elif wrong_types:
            set_pref(db, key, "loud")
    # Named by the saved values: the item's purchase and level keys for the tampered names.
    if strings is not None:
        set_pref(db, strings + "_purchased", 1)
        set_pref(db, strings + "_level", 3)
    db.commit()
    db.close()

    def rewrite(rel, change):
        path = os.path.join(data, rel)
        try:
            with open(path) as f:
                doc = json.load(f)
        except (OSError, ValueError):
            doc = None
        doc = change(doc)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f)

    if strings is not None:
        def records(doc):
            doc = doc if isinstance(doc, dict) else {"records": []}
            doc["records"] = doc.get("records", [])[:3] + [dict(r, spriteName=strings) for r in doc["records"][:2]]
            if doc["records"]:
                doc["records"][0]["spriteName"] = strings
            return doc
        rewrite(RECORDS, records)
        rewrite(PACKS, lambda doc: {"clientPacks": [strings, strings]})
    elif number is not None:
        def records(doc):
            for r in doc.get("records", []):
                r.update(Affection=number, actualDialogNumber=number, actualTaskNumber=number,
                         affectionMult=float(number))
            return doc
        rewrite(RECORDS, records)
        rewrite(PRICES, lambda doc: {"meals": [number] * len(doc["meals"]),
                                     "ingredients": [number] * len(doc["ingredients"])})
    elif wrong_types:
        def records(doc):
            for r in doc.get("records", []):
                r.update(spriteName=7, Affection="many", readyToTalk="yes", affectionMult=[1])
            return doc
        rewrite(RECORDS, records)
        rewrite(PACKS, lambda doc: {"clientPacks": "all of them"})
        rewrite(PRICES, lambda doc: {"meals": "cheap", "ingredients": {"a": 1}})


def plant_link(data, rel, target):
    """Moves data/rel to `target` (outside the data folder) and leaves a symbolic link there in its place.
    For the saves' folder, the price file is taken out of the moved copy: the game writes a new one."""
    path = os.path.join(data, rel)
    if os.path.isdir(path):
        shutil.move(path, target)
        os.remove(os.path.join(target, os.path.relpath(PRICES, rel)))
    elif os.path.exists(path):
        os.remove(path)  # a dangling link: the target does not exist
    os.symlink(target, path)


def snapshot(root):
    """Every entry at and under root with its content, to tell whether anything was touched."""
    paths = [root]
    if os.path.isdir(root):
        for folder, dirs, files in os.walk(root):
            paths += [os.path.join(folder, n) for n in dirs + files]
    found = {}
    for path in paths:
        if os.path.lexists(path):
            st = os.lstat(path)
            with open(path, "rb") if stat.S_ISREG(st.st_mode) else open(os.devnull, "rb") as f:
                found[path] = (st.st_mode, st.st_size, st.st_mtime_ns, f.read())
    return found


def trace_faults(trace, data, content, canary):
    faults = []
    roots = [os.path.realpath(data), os.path.realpath(content), data, content]
    path_re = re.compile(r'"((?:[^"\\]|\\.)*)"')
    with open(trace, errors="replace") as f:
        for line in f:
            for quoted in path_re.findall(line):
                path = quoted.encode().decode("unicode_escape", errors="replace")
                if canary in path:
                    faults.append("touched the canary folder: " + line.strip())
                elif any(path.startswith(r + "/") for r in roots) and "/.." in path:
                    faults.append("a path with .. under the game's folders: " + line.strip())
                elif not path.startswith("/") and ".." in path.split("/"):
                    faults.append("a relative path with ..: " + line.strip())
    return faults


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--keep", action="store_true")
    args = p.parse_args()
    if not shutil.which("strace"):
        print("tampertest: skipped: strace is not installed (scripts/setup.sh installs it)")
        return 77
    probe = subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "true"], capture_output=True)
    if probe.returncode != 0:
        print("tampertest: skipped: strace cannot trace here (%s)" % probe.stderr.decode(errors="replace").strip())
        return 77
    binary = os.path.realpath(args.binary)
    content = os.path.join(os.path.dirname(binary), "content")
    work = tempfile.mkdtemp(prefix="tilecafe-tamper-")
    canary = os.path.join(work, "canary")
    os.makedirs(os.path.join(canary, "MarketItems"))
    with open(os.path.join(canary, "MarketItems", "BaseCup.json"), "w") as f:
        f.write('{"itemName":"Stolen"}')

    # One played start makes the saves every case begins from.
    pristine = os.path.join(work, "pristine")
    os.makedirs(pristine)
    code, answers, err = run_game(binary, pristine, PLAY)
    if code != 0 or not all(a.get("ok") for a in answers[:4]):
        print("tampertest: the untampered game does not play: exit %s, %s\n%s" % (code, answers[:4], err[-2000:]))
        return 1

    cases = [("names " + label, dict(strings=text)) for label, text in names(canary)]
    cases += [("numbers " + label, dict(number=n)) for label, n in NUMBERS]
    cases.append(("wrong types", dict(wrong_types=True)))
    cases.append(("linked saves folder", dict(link="Resources")))
    cases.append(("dangling link as the price file", dict(link=PRICES)))
    failed = 0
    for label, how in cases:
        data = os.path.join(work, re.sub(r"[^a-z0-9]+", "-", label))
        shutil.copytree(pristine, data, symlinks=True)
        linked = None
        if "link" in how:
            linked = os.path.join(work, "outside-" + os.path.basename(data))
            plant_link(data, how["link"], linked)
            before = snapshot(linked)
        else:
            tamper(data, **how)
        trace = data + ".strace"
        code, answers, err = run_game(binary, data, PLAY, trace)
        with open(data + ".log", "w") as f:
            f.write(err)
        faults = []
        if linked is not None:
            if snapshot(linked) != before:
                faults.append("wrote through the link in the data folder into " + linked)
            if "symbolic link" not in err:
                faults.append("the refused write through the link was not logged")
        if code != 0:
            faults.append("exit code %s" % code)
        bad = [a for a in answers if not a.get("ok") and "until" in json.dumps(a)]
        waits = [a for a, c in zip(answers, PLAY) if c["cmd"] == "until" and not a.get("ok")]
        if len(answers) < len(PLAY) or waits:
            faults.append("the game did not play through: %d answers, failed waits %s" % (len(answers), waits or bad))
        faults += ["sanitizer: " + l for l in err.splitlines() if any(s in l for s in SANITIZER)][:3]
        if "[warning]" not in err and "[error]" not in err:
            faults.append("nothing was logged about the tampered saves")
        faults += trace_faults(trace, data, content, canary)[:5]
        warnings = len([l for l in err.splitlines() if l.startswith(("[warning]", "[error]"))])
        if faults:
            failed += 1
            print("tampertest: %s: FAILED" % label)
            for f in faults:
                print("  " + f[:400])
            print("  data folder %s, trace %s, log %s.log" % (data, trace, data))
        else:
            print("tampertest: %s: started, played, %d warnings logged, nothing opened outside its folders" % (
                label, warnings))
    if not failed and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print("tampertest: %d of %d tampered saves handled" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
