#!/usr/bin/env python3
"""Drives the real game headless through the automation driver with seeded random taps, drags, key
presses, scene changes, waits and ad / store answers, and checks invariants after every step. Prints the
seed and step of the first broken invariant so the run can be replayed exactly. The game records each run
into its data folder (--record), and a failure prints where that replay is: `tilecafe --replay FILE` plays
it back frame for frame. A second game started on the live data folder must leave at once (exit 3,
"already running") and change no file.

Even seeds play as a new player (from the tutorial), odd seeds as a player past the tutorials on a later
day, so the tile-match levels and the cafe days are played, not only their first-run halves.

Usage: monkey.py --binary build/tilecafe [--steps N] [--seed S] [--runs R] [--keep] [--record FILE]
                 [--seconds S]   (at least S seconds of simulated play, however many steps that takes)
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SCENES = [1, 2, 3, 4]  # Start, TileMatch, Cafe, Tutorial (0 is the loading scene, 90 the demo)
WIDTH, HEIGHT = 1080, 1920
KEYS = ["Escape", "AC Back", "Return", "Space", "Backspace"]
# A player past every tutorial, on a later day with something to spend.
RETURNING = {"TutorComplete": 1, "TutorBoosterComplete": 1, "TutorMarketComplete": 1, "TutorMahjongLevel": 3,
             "Day": 4, "Coins": 500, "Gems": 30, "Level": 3, "Exp": 0}
BAD_LOG = ("[error]", "AddressSanitizer", "runtime error:", "LeakSanitizer", "UndefinedBehaviorSanitizer")
ALREADY_RUNNING = 3  # the game's exit code for a start on a data folder another game is using
SESSION = "monkey-session.bin"  # each run's recording, in its data folder


class Broken(Exception):
    pass


# What the runs went through, for the summary: steps per scene, most tiles seen cleared in a stage,
# key presses, store answers taken, clock jumps made.
STATS = {"scenes": {}, "cleared": 0, "keys": 0, "store": 0, "clock": 0}


class Game:
    def __init__(self, binary, seed, data, log_dir=None, record=None):
        # The log sits in the data folder unless told otherwise (a read-only folder takes no files).
        self.log_path = os.path.join(log_dir or data, "stderr.log")
        self.log = open(self.log_path, "w+")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        env.setdefault("TILECAFE_CONSENT", "all")  # the privacy question answered ahead
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        extra = ["--record", record] if record else []
        self.proc = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data, "--seed", str(seed)]
                                     + extra, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     text=True, env=env)
        self.read_to = 0

    def send(self, cmd):
        line = json.dumps(cmd)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Broken("the game is gone before " + line)
        answer = self.proc.stdout.readline()
        if not answer:
            self.proc.wait()
            raise Broken("no answer to %s (exit %s)" % (line, self.proc.returncode))
        try:
            return json.loads(answer)
        except ValueError:
            raise Broken("answer is not JSON: %r" % answer)

    def new_log(self):
        self.log.flush()
        with open(self.log_path) as f:
            f.seek(self.read_to)
            text = f.read()
            self.read_to = f.tell()
        return text

    def close(self):
        try:
            self.send({"cmd": "quit"})
        except Broken:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


def point(rng):
    return [rng.randrange(WIDTH), rng.randrange(HEIGHT)]


def action(rng, game, scenes=SCENES):
    """One random step; returns a short description for the failure report."""
    roll = rng.random()
    if roll < 0.40:
        cmd = {"cmd": "tap", "screen": point(rng)}
    elif roll < 0.48:
        start, end = point(rng), point(rng)
        game.send({"cmd": "press", "screen": start})
        game.send({"cmd": "frames", "n": rng.randrange(1, 10)})
        cmd = {"cmd": "release", "screen": end}
    elif roll < 0.52:
        cmd = {"cmd": "key", "key": rng.choice(KEYS)}
        STATS["keys"] += 1
    elif roll < 0.55:
        cmd = {"cmd": "load", "scene": rng.choice(scenes)}
    elif roll < 0.67:
        cmd = {"cmd": "frames", "n": rng.randrange(1, 90)}
    elif roll < 0.74:
        cmd = {"cmd": "ads", "online": rng.random() < 0.8, "available": rng.random() < 0.8,
               "next": rng.choice(["complete", "close", "fail"])}
    elif roll < 0.78:
        cmd = {"cmd": "ads.finish", "result": rng.choice(["complete", "close"])}
    elif roll < 0.82:
        cmd = {"cmd": "store", "next": rng.choice(["confirm", "cancel"])}
        answer = game.send(cmd)
        # The store answers "not available" in a build without the sandbox store: nothing to mix in.
        if not answer.get("ok") and "not available" not in answer.get("error", ""):
            raise Broken("store refused %s: %s" % (cmd, answer))
        STATS["store"] += 1 if answer.get("ok") else 0
        return json.dumps(cmd), answer
    elif roll < 0.84:
        # Mostly time passing; sometimes the phone's clock set days ahead or put back (a player
        # fixing a wrong clock), which daily rewards, offers and active days must survive.
        kind = rng.random()
        if kind < 0.6:
            cmd = {"cmd": "clock.advance", "minutes": rng.randrange(1, 600)}
        else:
            days = rng.randrange(1, 40) * (1 if kind < 0.8 else -1)
            cmd = {"cmd": "clock.advance", "hours": days * 24}
            STATS["clock"] += 1
    elif roll < 0.96:
        # A tile-match player: an open tile of a face already in the tray, else any open tile.
        tiles = [t for t in game.send({"cmd": "find", "component": "Tile"}).get("objects", [])
                 if t.get("fields", {}).get("opened")]
        if not tiles:
            return "no open tile", {"ok": True}
        decks = game.send({"cmd": "find", "component": "DeckContainer"}).get("objects", [])
        held = {p[0] for d in decks for p in d.get("fields", {}).get("tilePositions", []) if p[0] > 0}
        wanted = [t for t in tiles if t["fields"].get("value") in held]
        cmd = {"cmd": "tap", "path": rng.choice(wanted or tiles)["path"]}
    else:
        # The pause and settings panels are reached by their buttons, tiles and stations by their tap
        # areas; tap one of whatever is on screen.
        kind = rng.choice(["Button", "TapArea", "TapArea"])
        found = game.send({"cmd": "find", "component": kind}).get("objects", [])
        if not found:
            return "no " + kind, {"ok": True}
        cmd = {"cmd": "tap", "path": rng.choice(found)["path"]}
    answer = game.send(cmd)
    if "ok" not in answer:
        raise Broken("answer without ok: %s -> %s" % (cmd, answer))
    return json.dumps(cmd), answer


def wallet_mismatch(game):
    wallets = game.send({"cmd": "find", "component": "Wallet"}).get("objects", [])
    if not wallets:
        return None
    fields = wallets[0].get("fields", {})
    for field, key in (("coins", "Coins"), ("gems", "Gems")):
        if field in fields:
            saved = game.send({"cmd": "prefs.get", "key": key})
            if saved.get("exists") and saved.get("value") != fields[field]:
                return "wallet %s %s but saved %s" % (field, fields[field], saved.get("value"))
    return None


def tiles_lost(game):
    """Every tile dealt this stage is on the field, in the tray, erased or cleared; none twice."""
    for c in game.send({"cmd": "find", "component": "MahjongController"}).get("objects", []):
        f = c.get("fields", {})
        if not f.get("gameActive") or "dealt" not in f:
            continue
        STATS["cleared"] = max(STATS["cleared"], f["cleared"])
        held = f["onField"] + f["inTray"] + f["erased"] + f["cleared"]
        if held != f["dealt"]:
            return "tiles: field %d + tray %d + erased %d + cleared %d != dealt %d at %s" % (
                f["onField"], f["inTray"], f["erased"], f["cleared"], f["dealt"], c.get("path"))
    return None


def blocker_left_on(game):
    """The tutorial pointer's input blocker is up only while its walk waits for a target."""
    pointers = game.send({"cmd": "find", "component": "TutorPointer"}).get("objects", [])
    if not pointers:
        return None
    tutorials = game.send({"cmd": "find", "component": "Tutorial"}).get("objects", [])
    running = any(not t.get("fields", {}).get("finished") for t in tutorials)
    for p in pointers:
        f = p.get("fields", {})
        if f.get("blocker") and (not f.get("walking") or not running):
            return "input blocker on at %s (walking %s, tutorial running %s)" % (p.get("path"), f.get("walking"),
                                                                                running)
    return None


def check(game):
    log = game.new_log()
    for line in log.splitlines():
        if any(bad in line for bad in BAD_LOG):
            raise Broken("log: " + line)
    if game.proc.poll() is not None:
        raise Broken("the game exited with %s" % game.proc.returncode)
    # The wallet on screen is the saved wallet (a wallet made this frame reads the saves on its first).
    mismatch = wallet_mismatch(game)
    if mismatch:
        game.send({"cmd": "frames", "n": 2})
        mismatch = wallet_mismatch(game)
        if mismatch:
            raise Broken(mismatch)
    lost = tiles_lost(game)
    if lost:
        raise Broken(lost)
    blocked = blocker_left_on(game)
    if blocked:
        # A walk that has just ended takes the blocker down in the same frame; one frame settles it.
        game.send({"cmd": "frames", "n": 1})
        blocked = blocker_left_on(game)
        if blocked:
            raise Broken(blocked)
    # Time runs at its normal speed unless an ad or a pause panel holds it.
    showing = game.send({"cmd": "ads"}).get("showing")
    paused = game.send({"cmd": "find", "component": "PausePanel"}).get("objects", [])
    scale = game.send({"cmd": "timescale"}).get("value")
    if showing is None and not paused and scale is not None and abs(scale - 1) > 1e-6:
        loading = game.send({"cmd": "scene"}).get("loading")
        if not loading:
            raise Broken("time scale %s with no ad and no pause on screen" % scale)


def files_of(folder, skip):
    """Every entry under folder with its size, modification time and content; `skip`: the tool's own files."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            if os.path.relpath(path, folder) in skip:
                continue
            st = os.lstat(path)
            content = b""
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns, content)
    return found


def second_start_refused(game, binary, data):
    """A second game started on the folder the live game plays on leaves at once with its message and
    changes no file; the live game plays on. Raises Broken otherwise."""
    skip = {os.path.basename(game.log_path)}
    before = files_of(data, skip)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    env.setdefault("TILECAFE_CONSENT", "all")  # the privacy question answered ahead
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    script = '{"cmd":"prefs.set","key":"SecondStart","int":1}\n{"cmd":"frames","n":60}\n{"cmd":"quit"}\n'
    try:
        p = subprocess.run([binary, "--headless", "--automation", "--data-dir", data], input=script,
                           capture_output=True, text=True, env=env, timeout=60)
    except subprocess.TimeoutExpired:
        raise Broken("a second start on the live data folder ran on instead of leaving")
    if p.returncode != ALREADY_RUNNING or "already running" not in p.stderr:
        raise Broken("a second start on the live data folder exited %s (not %d) saying %r" % (
            p.returncode, ALREADY_RUNNING, p.stderr[-300:]))
    after = files_of(data, skip)
    changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
    if changed:
        raise Broken("a second start on the live data folder changed %s" % changed)
    if game.send({"cmd": "prefs.get", "key": "SecondStart"}).get("exists"):
        raise Broken("a second start's command reached the saves")


def reach_every_scene(game):
    for index in SCENES:
        game.send({"cmd": "ads.finish", "result": "close"})
        game.send({"cmd": "load", "scene": index})
        answer = game.send({"cmd": "until", "scene": index, "timeout": 20})
        if not answer.get("ok"):
            raise Broken("scene %d not reachable: %s" % (index, answer))


def played_seconds(game):
    return game.send({"cmd": "frames", "n": 0}).get("realtime", 0)


def run(binary, seed, steps, keep, record=None, seconds=0):
    data = tempfile.mkdtemp(prefix="tilecafe-monkey-")
    rng = random.Random(seed)
    session = os.path.join(data, SESSION)
    game = Game(binary, seed, data, record=session)
    done = 0
    last = "start"
    try:
        game.send({"cmd": "until", "scene": 1, "timeout": 60})
        if seed % 2:
            for key, value in RETURNING.items():
                game.send({"cmd": "prefs.set", "key": key, "int": value})
            game.send({"cmd": "load", "scene": 1})
            game.send({"cmd": "until", "scene": 1, "timeout": 20})
        check(game)
        second_start_refused(game, binary, data)
        played = 0
        while done < steps or played < seconds:
            done += 1
            last, _ = action(rng, game)
            check(game)
            name = game.send({"cmd": "scene"}).get("name", "?")
            STATS["scenes"][name] = STATS["scenes"].get(name, 0) + 1
            if done % 500 == 0:
                reach_every_scene(game)
                check(game)
            if seconds and done % 50 == 0:
                played = played_seconds(game)
        reach_every_scene(game)
        check(game)
    except Broken as e:
        game.close()
        print("monkey: seed %d broke at step %d after %s: %s" % (seed, done, last, e))
        print("monkey: replay with --seed %d --steps %d; data folder %s" % (seed, done, data))
        print("monkey: the session's replay is %s (tilecafe --headless --replay %s)" % (session, session))
        for name in sorted(os.listdir(data)):
            if name.startswith("crash-") and name.endswith(".txt"):
                print("monkey: crash report %s" % os.path.join(data, name))
        return False
    game.close()
    if record:
        shutil.copyfile(session, record)
    if not keep:
        shutil.rmtree(data, ignore_errors=True)
    return done if done else True


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--steps", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--runs", type=int, default=1, help="runs with seeds seed, seed+1, ...")
    p.add_argument("--keep", action="store_true", help="keep the data folders")
    p.add_argument("--record", help="copy the first run's replay here")
    p.add_argument("--seconds", type=float, default=0, help="play at least this long (simulated seconds)")
    args = p.parse_args()
    total = 0
    for r in range(args.runs):
        seed = args.seed + r
        steps = run(args.binary, seed, args.steps, args.keep, args.record if r == 0 else None, args.seconds)
        if not steps:
            return 1
        total += steps
        print("monkey: seed %d: %d steps, every invariant held" % (seed, steps))
    print("monkey: %d steps in all; steps per scene %s; most tiles cleared in a stage %d; %d key presses; "
          "%d store answers; %d clock jumps" % (total, json.dumps(STATS["scenes"], sort_keys=True), STATS["cleared"],
                                                    STATS["keys"], STATS["store"], STATS["clock"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
