#!/usr/bin/env python3
"""Plays the headless game on storage that refuses its saves and checks that it plays on, tells the
player, keeps the saved progress and loses nothing it could have kept:

- a full disk (a small tmpfs): filled in the middle of play, and already full at start;
- a save locked by another process (a second SQLite connection holding BEGIN EXCLUSIVE);
- a read-only data folder (a read-only bind mount), after a clean quit and after a kill.

The full disk and the read-only folder need mounts (root); without them those parts are skipped with
a message, and the whole run exits 77 when nothing could run. Prints what each part saw.

Usage: storagetest.py --binary build/tilecafe [--keep]
"""
import argparse
import hashlib
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

from monkey import RETURNING, Broken, Game

SKIPPED = 77
# Signs of a crash or a memory fault; "[error]" lines are expected here (the saves fail on purpose).
CRASH = ("AddressSanitizer", "runtime error:", "LeakSanitizer", "UndefinedBehaviorSanitizer", "Segmentation")


class Skip(Exception):
    pass


def run(*cmd):
    return subprocess.run(list(cmd), capture_output=True, text=True)


def mount(*args):
    done = run("mount", *args)
    if done.returncode != 0:
        raise Skip("cannot mount (%s)" % (done.stderr.strip() or "mount failed"))


def umount(path):
    for _ in range(20):
        if run("umount", path).returncode == 0:
            return
        time.sleep(0.2)


def fill(folder):
    """Takes every free byte of the file system under `folder`."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        for chunk in (1 << 16, 4096, 1):
            try:
                while True:
                    os.write(fd, b"\0" * chunk)
            except OSError:
                pass
    finally:
        os.close(fd)


def unfill(folder):
    os.remove(os.path.join(folder, "filler"))


def status(game):
    return game.send({"cmd": "prefs.status"})


def notice_showing(game):
    found = game.send({"cmd": "find", "component": "SaveNotice"}).get("objects", [])
    return bool(found) and bool(found[0].get("fields", {}).get("showing"))


def value(game, key):
    got = game.send({"cmd": "prefs.get", "key": key})
    return got.get("value") if got.get("exists") else None


def crashed(game):
    with open(game.log_path) as f:
        for line in f:
            if any(sign in line for sign in CRASH):
                return line.strip()
    return None


def start(binary, data, seed=1, logs=None):
    game = Game(binary, seed, data, logs)
    if not game.send({"cmd": "until", "scene": 1, "timeout": 60}).get("ok"):
        raise Broken("the start scene never came")
    game.send({"cmd": "ads", "online": False})
    return game


def finish(game):
    game.close()
    why = crashed(game)
    if why:
        raise Broken("crashed: " + why)
    if game.proc.returncode not in (0, None):
        raise Broken("the game exited with %s" % game.proc.returncode)


def play(game, scene=3, frames=240):
    game.send({"cmd": "load", "scene": scene})
    if not game.send({"cmd": "until", "scene": scene, "timeout": 60}).get("ok"):
        raise Broken("scene %d never came" % scene)
    game.send({"cmd": "frames", "n": frames})


def make_save(binary, data):
    """A returning player's save, quit cleanly."""
    game = start(binary, data)
    for key, v in RETURNING.items():
        game.send({"cmd": "prefs.set", "key": key, "int": v})
    play(game)
    finish(game)


def expect(cond, what):
    if not cond:
        raise Broken(what)


def full_disk(binary, work):
    data = os.path.join(work, "full")
    os.makedirs(data)
    mount("-t", "tmpfs", "-o", "size=6m,mode=0700", "tmpfs", data)
    try:
        make_save(binary, data)
        # Filled in the middle of play: the saves wait, the player is told, nothing is lost once
        # there is room again.
        game = start(binary, data)
        play(game, frames=60)
        fill(data)
        for n in range(40):
            game.send({"cmd": "prefs.set", "key": "StorageTest%d" % n, "string": "x" * 2000})
        play(game, scene=2, frames=120)
        s = status(game)
        expect(s.get("status") == "full", "a full disk reads as %s" % s)
        expect(notice_showing(game), "no notice while the disk is full")
        expect(value(game, "StorageTest39") == "x" * 2000, "a write made while full does not read back")
        unfill(data)
        game.send({"cmd": "frames", "n": 90})
        s = status(game)
        expect(s.get("status") == "saved" and s.get("pending") == 0, "saves do not land once there is room: %s" % s)
        expect(not notice_showing(game), "the notice stays after saves landed")
        finish(game)
        game = start(binary, data)
        expect(value(game, "StorageTest39") == "x" * 2000, "a write made while full is lost after a restart")
        finish(game)

        # Full before the game starts: the save is played with, not replaced by a new player's.
        fill(data)
        game = start(binary, data)
        expect(value(game, "Day") == RETURNING["Day"], "a full disk at start shows Day %r" % value(game, "Day"))
        expect(status(game).get("status") == "full", "a full disk at start reads as %s" % status(game))
        play(game, frames=60)
        expect(notice_showing(game), "no notice while the disk is full at start")
        game.send({"cmd": "prefs.set", "key": "StorageTestAtStart", "int": 7})
        unfill(data)
        game.send({"cmd": "frames", "n": 90})
        expect(status(game).get("status") == "saved", "saves do not land after a full start: %s" % status(game))
        finish(game)
        game = start(binary, data)
        expect(value(game, "StorageTestAtStart") == 7, "a write made after a full start is lost")
        expect(value(game, "Day") == RETURNING["Day"], "the save changed its Day")
        finish(game)
    finally:
        umount(data)
    return "full disk: saves waited while full (notice shown), landed once there was room, the save " \
           "was played with when full at start"


def locked_save(binary, work):
    data = os.path.join(work, "locked")
    os.makedirs(data)
    make_save(binary, data)
    game = start(binary, data)
    holder = sqlite3.connect(os.path.join(data, "prefs.sqlite"), isolation_level=None, timeout=0)
    holder.execute("BEGIN EXCLUSIVE")
    began = time.monotonic()
    try:
        play(game, frames=120)
        loaded = time.monotonic() - began
        game.send({"cmd": "prefs.set", "key": "StorageTestLocked", "int": 3})
        s = status(game)
        expect(s.get("status") == "locked", "a locked save reads as %s" % s)
        expect(notice_showing(game), "no notice while the save is locked")
        expect(value(game, "StorageTestLocked") == 3, "a write made while locked does not read back")
    finally:
        holder.execute("COMMIT")
        holder.close()
    game.send({"cmd": "frames", "n": 90})
    s = status(game)
    expect(s.get("status") == "saved" and s.get("pending") == 0, "saves do not land once unlocked: %s" % s)
    finish(game)
    check = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    row = check.execute("SELECT ival FROM prefs WHERE key = 'StorageTestLocked'").fetchone()
    check.close()
    expect(row == (3,), "a write made while locked is not in the file: %r" % (row,))
    return "locked save: the cafe loaded in %.1f s of wall time with the file held; the held writes " \
           "landed once it was free" % loaded


def digest(folder):
    h = hashlib.sha256()
    for root, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            h.update(path[len(folder):].encode())
            with open(path, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def read_only_folder(binary, work):
    seen = []
    for case in ("after a clean quit", "after a kill"):
        rw = os.path.join(work, "rw-" + case.split()[-1])
        ro = os.path.join(work, "ro-" + case.split()[-1])
        os.makedirs(rw)
        os.makedirs(ro)
        make_save(binary, rw)
        if case == "after a kill":
            # The last changes sit in the WAL beside the file.
            game = start(binary, rw)
            game.send({"cmd": "prefs.set", "key": "Coins", "int": 4321})
            game.proc.kill()
            game.proc.wait()
            game.log.close()
        os.remove(os.path.join(rw, "stderr.log"))
        before = digest(rw)
        mount("--bind", rw, ro)
        try:
            mount("-o", "remount,bind,ro", ro)
            logs = os.path.join(work, "logs-" + case.split()[-1])
            os.makedirs(logs)
            game = Game(binary, 1, ro, log_dir=logs)
            expect(game.send({"cmd": "until", "scene": 1, "timeout": 60}).get("ok"), "no start scene when read-only")
            game.send({"cmd": "ads", "online": False})
            expect(value(game, "Day") == RETURNING["Day"], "a read-only save %s shows Day %r" % (case, value(game, "Day")))
            if case == "after a kill":
                coins = value(game, "Coins")
                seen.append("coins %s" % coins)
            expect(status(game).get("status") == "read-only", "a read-only save reads as %s" % status(game))
            play(game, frames=120)
            expect(notice_showing(game), "no notice on a read-only folder")
            play(game, scene=2, frames=120)
            game.send({"cmd": "prefs.set", "key": "Coins", "int": 99})
            expect(value(game, "Coins") == 99, "a change is not kept in memory")
            finish(game)
        finally:
            umount(ro)
        expect(digest(rw) == before, "the read-only folder changed")
        seen.append(case)
    return "read-only folder: the save was played with (%s), changes kept in memory, the folder untouched" % \
           ", ".join(seen)


def main():
    # The first-launch privacy question is answered ahead, as the other tools do.
    os.environ.setdefault("TILECAFE_CONSENT", "all")
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--keep", action="store_true", help="keep the work folder")
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="tilecafe-storage-")
    ran = 0
    try:
        for part in (locked_save, full_disk, read_only_folder):
            try:
                print("storagetest: " + part(args.binary, work))
                ran += 1
            except Skip as e:
                print("storagetest: %s skipped: %s" % (part.__name__.replace("_", " "), e))
            except Broken as e:
                print("storagetest: %s broke: %s (work folder %s)" % (part.__name__.replace("_", " "), e, work))
                args.keep = True
                return 1
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ran else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
