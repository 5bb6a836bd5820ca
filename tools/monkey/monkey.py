#!/usr/bin/env python3
"""Drives the real game headless through the automation driver with seeded random taps, drags, scene
changes, waits and ad / store answers, and checks invariants after every step. Prints the seed and step
of the first broken invariant so the run can be replayed exactly.

Usage: monkey.py --binary build/tilecafe [--steps N] [--seed S] [--runs R] [--keep]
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
BAD_LOG = ("[error]", "AddressSanitizer", "runtime error:", "LeakSanitizer", "UndefinedBehaviorSanitizer")


class Broken(Exception):
    pass


class Game:
    def __init__(self, binary, seed, data):
        self.log_path = os.path.join(data, "stderr.log")
        self.log = open(self.log_path, "w+")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data, "--seed", str(seed)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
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


def action(rng, game):
    """One random step; returns a short description for the failure report."""
    roll = rng.random()
    if roll < 0.45:
        cmd = {"cmd": "tap", "screen": point(rng)}
    elif roll < 0.55:
        start, end = point(rng), point(rng)
        game.send({"cmd": "press", "screen": start})
        game.send({"cmd": "frames", "n": rng.randrange(1, 10)})
        cmd = {"cmd": "release", "screen": end}
    elif roll < 0.62:
        cmd = {"cmd": "load", "scene": rng.choice(SCENES)}
    elif roll < 0.75:
        cmd = {"cmd": "frames", "n": rng.randrange(1, 90)}
    elif roll < 0.83:
        cmd = {"cmd": "ads", "online": rng.random() < 0.8, "available": rng.random() < 0.8,
               "next": rng.choice(["complete", "close", "fail"])}
    elif roll < 0.88:
        cmd = {"cmd": "ads.finish", "result": rng.choice(["complete", "close"])}
    elif roll < 0.92:
        cmd = {"cmd": "store", "next": rng.choice(["confirm", "cancel"])}
    elif roll < 0.96:
        cmd = {"cmd": "clock.advance", "minutes": rng.randrange(1, 600)}
    else:
        # The pause and settings panels are reached by their buttons; tap whatever button is on screen.
        found = game.send({"cmd": "find", "component": "Button"}).get("objects", [])
        if not found:
            return "no buttons", {"ok": True}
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
    # Time runs at its normal speed unless an ad or a pause panel holds it.
    showing = game.send({"cmd": "ads"}).get("showing")
    paused = game.send({"cmd": "find", "component": "PausePanel"}).get("objects", [])
    scale = game.send({"cmd": "timescale"}).get("value")
    if showing is None and not paused and scale is not None and abs(scale - 1) > 1e-6:
        loading = game.send({"cmd": "scene"}).get("loading")
        if not loading:
            raise Broken("time scale %s with no ad and no pause on screen" % scale)


def reach_every_scene(game):
    for index in SCENES:
        game.send({"cmd": "ads.finish", "result": "close"})
        game.send({"cmd": "load", "scene": index})
        answer = game.send({"cmd": "until", "scene": index, "timeout": 20})
        if not answer.get("ok"):
            raise Broken("scene %d not reachable: %s" % (index, answer))


def run(binary, seed, steps, keep):
    data = tempfile.mkdtemp(prefix="tilecafe-monkey-")
    rng = random.Random(seed)
    game = Game(binary, seed, data)
    done = 0
    last = "start"
    try:
        game.send({"cmd": "until", "scene": 1, "timeout": 60})
        check(game)
        for done in range(1, steps + 1):
            last, _ = action(rng, game)
            check(game)
            if done % 500 == 0:
                reach_every_scene(game)
                check(game)
        reach_every_scene(game)
        check(game)
    except Broken as e:
        game.close()
        print("monkey: seed %d broke at step %d after %s: %s" % (seed, done, last, e))
        print("monkey: replay with --seed %d --steps %d; data folder %s" % (seed, done, data))
        return False
    game.close()
    if not keep:
        shutil.rmtree(data, ignore_errors=True)
    return True


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--steps", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--runs", type=int, default=1, help="runs with seeds seed, seed+1, ...")
    p.add_argument("--keep", action="store_true", help="keep the data folders")
    args = p.parse_args()
    total = 0
    for r in range(args.runs):
        seed = args.seed + r
        if not run(args.binary, seed, args.steps, args.keep):
            return 1
        total += args.steps
        print("monkey: seed %d: %d steps, every invariant held" % (seed, args.steps))
    print("monkey: %d steps in all" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main())
