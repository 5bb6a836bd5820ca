#!/usr/bin/env python3
"""Makes the analytics report's sample data by playing simulated players through the real game.

Each player has a data folder and a device clock of its own and comes back on the days of its plan:
a new player walks the tutorial (some leave part-way), later visits play the day's tile-match level
(greedy taps, a booster now and then), run the cafe day, sometimes open the market, watch a rewarded
ad or take a premium pack in the sandbox store. Everything the game reports goes to the loopback
collector (tools/collector), and what it received is written as JSON lines.

Usage: make_sample.py --binary build/tilecafe [--out sample/received.jsonl.gz] [--players N] [--seed S]
"""
import argparse
import datetime
import gzip
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(TOOLS, "collector"))
sys.path.insert(0, os.path.join(TOOLS, "tutorial"))
from collector import Collector  # noqa: E402
import walk  # noqa: E402

# Buttons a player presses to move on from a panel, in order of preference.
MOVE_ON = ("Answer", "TapOn", "ToNext", "ToCafe", "Claim", "Collect", "Continue", "Next", "NextDay", "Play", "Start", "Ok", "OK", "Done", "Close", "Exit")
BOOSTERS = ("Boomerang", "Shuffle", "Eraser")
# Buttons that offer a rewarded ad.
AD_OFFERS = ("TripleIncome", "HeartsGain", "Spin")


class Game:
    def __init__(self, binary, data, settings, clock, seed, log, consent="all"):
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "settings.json"), "w") as f:
            json.dump(settings, f)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        # The simulated players allowed analytics on the privacy screen; None meets the screen.
        if consent:
            env.setdefault("TILECAFE_CONSENT", consent)
        else:
            env.pop("TILECAFE_CONSENT", None)
        self.p = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data, "--seed", str(seed),
                                   "--clock", clock, "--fps", "30"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1,
                                  env=env)

    def send(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game stopped answering")
        return json.loads(line)

    def step(self, seconds):
        self.send(cmd="step", seconds=seconds)

    def fields(self, path, component):
        a = self.send(cmd="inspect", path=path)
        return a["components"].get(component, {}) if a.get("ok") else {}

    def active(self, path):
        a = self.send(cmd="inspect", path=path)
        return bool(a.get("ok") and a.get("activeInHierarchy"))

    def scene(self):
        return self.send(cmd="scene")["index"]

    def buttons(self):
        out = []
        for o in self.send(cmd="find", component="Button").get("objects", []):
            f = o.get("fields", {})
            if f.get("interactable", True) and "PausePanel" not in o["path"] and self.active(o["path"]):
                out.append(o["path"])
        return out

    def pref(self, key):
        return self.send(cmd="prefs.get", key=key).get("value")

    def quit(self):
        try:
            self.send(cmd="quit")
            self.p.wait(timeout=30)
        except (RuntimeError, BrokenPipeError, subprocess.TimeoutExpired):
            self.p.kill()


def tutorial(game, rng, leave_after):
    """The first-time tutorial as walk.py plays it; leaves after `leave_after` taps (None: to the end)."""
    game.send(cmd="tap", path="Canvas/Welcome/StartButton")
    game.send(cmd="until", scene=4, timeout=30)
    taps = 0
    for _ in range(3000):
        if game.scene() != 4 or (leave_after is not None and taps >= leave_after):
            return
        t = game.fields("Tutorial", "Tutorial")
        button = "TutorCanvas/BubbleAnchor/" + (
            "NextButtonCafe" if t.get("dialogSwitchButtonCurrent") == 1 else "NextButtonMahjong")
        group = game.fields(button, "CanvasGroup")
        owner = game.send(cmd="find", component="Dialog").get("objects", [])
        if group.get("interactable") and group.get("alpha", 0) > 0.95 and owner and \
                not owner[0]["fields"].get("typing"):
            game.step(rng.uniform(0.5, 2.5))  # reading
            game.send(cmd="tap", path=button)
            taps += 1
            game.step(0.3)
            continue
        if walk.follow_hand(game, lambda tag: None):
            taps += 1
            continue
        walking = game.fields("TutorCanvas/TutorPointer", "TutorPointer").get("walking")
        if not walking and t.get("paused") and game.active("MahjongHalf/Field") and walk.tap_tile(game):
            taps += 1
        game.step(0.3)


def tapped(game, path):
    """Taps the button; True when the touch reached it (a button behind a panel does not count)."""
    hit = game.send(cmd="tap", path=path).get("hit") or ""
    return hit.startswith(path)


def press_on(game, rng, player):
    """Taps the button a player would press to move on; True when one was found."""
    buttons = game.buttons()
    if player["ads"] and rng.random() < player["ads"]:
        for b in buttons:
            if any(x in b.split("/")[-1] for x in AD_OFFERS):
                game.send(cmd="ads", next="complete")
                if tapped(game, b):
                    game.step(2.5)
                    return True
    for word in MOVE_ON:
        for b in buttons:
            last = b.split("/")[-1]
            if word in last and not any(x in b for x in ("Settings", "Pause", "Bank", "Offer", "Shop", "ClientsPanel")):
                if tapped(game, b):
                    game.step(0.8)
                    return True
    return False


def tap_tile(game, field="Field/", tray="Tray"):
    """walk.py's greedy tile choice, for the level scene's own object names."""
    held = {}
    for slot in game.fields(tray, "DeckContainer").get("tilePositions", []):
        if slot and slot[0] > 0:
            held[slot[0]] = held.get(slot[0], 0) + 1
    tiles = [(t["path"], t["fields"].get("value")) for t in game.send(cmd="find", component="Tile").get("objects", [])
             if t["path"].startswith(field) and t["fields"].get("opened") and not t["fields"].get("erased")]
    if not tiles:
        return False
    count = {}
    for _, v in tiles:
        count[v] = count.get(v, 0) + 1
    best = max(tiles, key=lambda t: held.get(t[1], 0) * 10 + min(count[t[1]], 3))
    return bool(game.send(cmd="tap", path=best[0]).get("hit"))


def tile_match(game, rng, player):
    idle = 0
    for _ in range(400):
        if game.scene() != 2:
            return
        if player["boosters"] and rng.random() < player["boosters"] / 20:
            boosters = [b for b in game.buttons() if any(x in b for x in BOOSTERS)]
            if boosters:
                # With none left, a booster is offered for a rewarded ad: the player watches it.
                game.send(cmd="ads", next="complete")
                game.send(cmd="tap", path=rng.choice(boosters))
                game.step(1.0)
                continue
        if walk.follow_hand(game, lambda tag: None):  # the booster tutorial's hand
            continue
        if tap_tile(game):
            idle = 0
            game.step(rng.uniform(0.3, 0.9))
            continue
        if press_on(game, rng, player):
            continue
        idle += 1
        # A stage that waits on something a bot cannot see is won outright.
        if idle >= 4 and game.send(cmd="call", component="MahjongController", method="DebugWin").get("ok"):
            idle = 0
        game.step(0.5)


def cafe(game, rng, player):
    day = game.pref("Day")
    skipped = False
    for _ in range(200):
        if game.scene() != 3 or game.pref("Day") != day:
            return
        if walk.follow_hand(game, lambda tag: None):  # the market tutorial's hand
            continue
        # The townsfolk album closes once its progress display has played, as a player waits for it.
        album = game.send(cmd="find", component="ClientsPanel").get("objects", [])
        if album and album[0]["fields"].get("open") and not album[0]["fields"].get("displaying"):
            game.send(cmd="tap", path="Overlay/ClientsPanel/Panel/Card/Controls/CloseButton")
            game.step(1.2)
            continue
        buttons = game.buttons()
        market = [b for b in buttons if "Market" in b]
        if market and not player.get("shopped") and rng.random() < player["market"]:
            player["shopped"] = True
            game.send(cmd="tap", path=market[0])
            game.step(1)
            items = [b for b in game.buttons() if ("Buy" in b or "Price" in b) and "Offer" not in b]
            if items:
                game.send(cmd="tap", path=rng.choice(items))
                game.step(1)
            press_on(game, rng, dict(player, ads=0))
            continue
        bank = [b for b in buttons if "Bank" in b or "Gems" in b.split("/")[-1]]
        if bank and not player.get("paid") and rng.random() < player["pay"]:
            player["paid"] = True
            game.send(cmd="store", next="confirm")
            game.send(cmd="tap", path=bank[0])
            game.step(1)
            packs = [b for b in game.buttons() if "Buy" in b or "Pack" in b]
            if packs:
                game.send(cmd="tap", path=rng.choice(packs))
                game.step(2)
            press_on(game, rng, dict(player, ads=0))
            continue
        start = [b for b in buttons if b.endswith("MorningScreen/StartFrame/StartButton")]
        if start:
            game.send(cmd="tap", path=start[0])
            game.step(2)
            continue
        # The day's clients are served at once: a bot's cafe day is a test of its own.
        if not skipped and game.send(cmd="call", component="MergeGameManager", method="DebugSkipDay").get("ok"):
            skipped = True
            game.step(3)
            continue
        if not press_on(game, rng, player):
            game.step(0.5)


def visit(game, rng, player, minutes):
    """One visit of up to `minutes` of play."""
    game.send(cmd="until", scene=1, timeout=30)
    game.step(1)
    if game.active("Canvas/Welcome/StartButton"):
        tutorial(game, rng, player["leave_tutorial"])
        if player["leave_tutorial"] is not None:
            return
    end = game.send(cmd="frames", n=0)["time"] + minutes * 60
    for _ in range(60):
        if game.send(cmd="frames", n=0)["time"] > end:
            return
        scene = game.scene()
        if scene == 1:
            if not press_on(game, rng, player):
                game.send(cmd="tap", path="Canvas/StartControls/PlayButton")
                game.step(2)
        elif scene == 2:
            tile_match(game, rng, player)
        elif scene == 3:
            cafe(game, rng, player)
        else:
            game.step(1)


def make_player(rng, n):
    # Who stays and how long: most leave in the first days, a few stay a week.
    stay = rng.choices([0, 1, 2, 3, 5, 8], weights=[3, 3, 2, 2, 2, 2])[0]
    days = sorted({0} | {d for d in range(1, stay + 1) if rng.random() < 0.75})
    return {
        "n": n,
        "start": datetime.datetime(2026, 3, 2, 9) + datetime.timedelta(days=rng.randrange(10), hours=rng.randrange(12)),
        "days": days,
        "leave_tutorial": rng.choice([None] * 8 + [4, 12, 25]),
        "boosters": rng.choice([0, 0.5, 1, 2]),
        "ads": rng.choice([0, 0.2, 0.5]),
        "market": rng.choice([0, 0.3, 0.6]),
        "pay": rng.choice([0] * 8 + [0.3]),
        "minutes": rng.choice([3, 5, 8]),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--out", default=os.path.join(HERE, "sample", "received.jsonl.gz"))
    ap.add_argument("--players", type=int, default=24)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--format", choices=["json", "otlp"], default="json")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="tilecafe-sample-")
    received = os.path.join(work, "received.jsonl")
    collector = Collector(out=received).start()
    url = collector.url + ("/collect" if args.format == "json" else "")
    log = open(os.path.join(work, "game.log"), "w")
    started = time.time()
    try:
        for n in range(args.players):
            player = make_player(rng, n)
            data = os.path.join(work, "player%02d" % n)
            for day in player["days"]:
                moment = player["start"] + datetime.timedelta(days=day, minutes=rng.randrange(-90, 240))
                game = Game(args.binary, data, {"analytics_collector_url": url, "analytics_format": args.format},
                            moment.strftime("%Y-%m-%dT%H:%M:%S"), args.seed * 1000 + n * 10 + day, log)
                try:
                    player["shopped"] = player["paid"] = False  # once a visit at most
                    visit(game, random.Random(rng.random()), player, player["minutes"])
                    game.step(12)  # the last reports go out
                except RuntimeError as e:
                    print("player %d day %d: %s" % (n, day, e), file=sys.stderr)
                finally:
                    game.quit()
                if player["leave_tutorial"] is not None:
                    break
            print("player %2d: days %s%s (%.0f s)" % (n, player["days"], "" if player["leave_tutorial"] is None
                                                      else ", left the tutorial", time.time() - started), flush=True)
        collector.wait_for(0)
    finally:
        collector.stop()
        log.close()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(received, "rb") as src:
        data = src.read()
    if args.out.endswith(".gz"):
        with gzip.GzipFile(args.out, "wb", mtime=0) as dst:
            dst.write(data)
    else:
        with open(args.out, "wb") as dst:
            dst.write(data)
    print("%s: %d requests" % (args.out, data.count(b"\n")))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
