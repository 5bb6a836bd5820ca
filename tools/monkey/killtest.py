#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments of random play, restarts it on the same data
folder and checks: it starts, the saves parse, no error is logged, and the wallet on screen equals the
saved balances. Prints the seed of a failure.

Usage: killtest.py --binary build/tilecafe [--kills N] [--seed S]
"""
import argparse
import os
import random
import shutil
import signal
import sys
import tempfile
import time

from monkey import Broken, Game, action, check


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--kills", type=int, default=20)
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="tilecafe-kill-")
    for kill in range(1, args.kills + 1):
        game = Game(args.binary, args.seed + kill, data)
        try:
            if not game.send({"cmd": "until", "scene": 1, "timeout": 60}).get("ok"):
                raise Broken("the start scene never came after a kill")
            if not game.send({"cmd": "prefs.dump"}).get("ok"):
                raise Broken("the saves do not read back")
            check(game)
            for _ in range(rng.randrange(1, 40)):
                action(rng, game)
        except Broken as e:
            print("killtest: seed %d broke after kill %d: %s (data folder %s)" % (args.seed, kill - 1, e, data))
            return 1
        # Kill in the middle of frames being played, not between two answered commands.
        game.proc.stdin.write('{"cmd":"frames","n":%d}\n' % rng.randrange(1, 600))
        game.proc.stdin.flush()
        time.sleep(rng.random() * 0.5)
        os.kill(game.proc.pid, signal.SIGKILL)
        game.proc.wait()
        game.log.close()
    shutil.rmtree(data, ignore_errors=True)
    print("killtest: %d kills, the game restarted with sound saves every time" % args.kills)
    return 0


if __name__ == "__main__":
    sys.exit(main())
