#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments of play - in a cafe day, in a tile-match
level, in a market purchase, in a reward being paid - restarts it on the same data folder and checks:
it starts, no acknowledged save is lost, the saved files parse, the wallet equals the saved balances and
what is in use is owned; and, mid-play, that a second start on the folder leaves at once and changes no
file. Prints the seed of a failure.

"Acknowledged" is what the game had saved when a command was answered before the kill: a marker key
set then must read back, owned items stay owned, levels, days and claimed rewards never go back.

The economic operations (a market purchase, a premium pack's grant, a quest's, a daily reward's and an
achievement's claim) are also killed on purpose in their midst: the game kills itself right after a
chosen save write (the driver's prefs.killAfter), and after the restart each operation has landed
whole or not at all - nothing paid without its goods, nothing granted twice.

Each round's game keeps the last minutes of its play in the data folder (replay-ring.old.bin,
replay-ring.bin); before the next start those of the killed round are kept aside, so a failure prints the
replays of the round that broke and of the kill before it (`tilecafe --headless --replay FILE`).

Usage: killtest.py --binary build/tilecafe [--kills N] [--seed S] [--moments a,b,...]
"""
import argparse
import json
import os
import random
import shutil
import signal
import sys
import tempfile
import time

from monkey import RETURNING, Broken, Game, action, check, second_start_refused

# Kills aimed at a save write inside an economic operation.
AIMED = ["buy", "pack", "quest", "daily", "achievement"]
MOMENTS = ["cafe", "tilematch", "purchase", "reward"] + AIMED
# What a grant can raise.
GRANTS = ("Coins", "Gems", "Shuffle", "Eraser", "Boomerang", "NOADS")
QUEST_GIVERS = {"ClientAtlas_6": 400, "ClientAtlas_15": 600, "ClientAtlas_22": 800}
ACHIEVEMENTS = {"Coin Collector": 1000, "Gem Hoarder": 30, "Regular Hours": 7, "Tea Time": 1}
MARKER = "KillTestAcknowledged"
# Market slots that name the item in use; the four base items are owned from the start.
SLOTS = ["Cups", "TeaCups", "Plate", "Bowl", "Tables", "Lights", "Jukebox", "WaffleMaker", "WaffleMakerChoco",
         "CoffeeMachine", "CatBed", "PlantPot", "SweetsBox", "OnWallDecor", "Cat", "PizzaMiniOven", "SodaCups",
         "SodaMachine", "RamenPot", "RamenBowl", "TeaPot"]
# Saved files as the game writes them (relative to the data folder); each must parse once it exists.
FILES = ["Resources/Products/ProductInfo.json", "Resources/Clients/ClientDataWaffle.json", "Resources/Clients/Potato"]
# What a restart says when a save was damaged or is gone.
LOSS = ("damaged", "does not parse", "not a price list", "the file is missing", "the price file is missing",
        "kept as", "cannot be read")


def values(dump):
    return {k: v.get("value") for k, v in dump.get("prefs", {}).items()}


def lost(before, after):
    """Saved facts of `before` (acknowledged) that `after` (the restart) no longer has."""
    for key, value in before.items():
        now = after.get(key)
        if key.endswith(("_purchased", "_claimed", "_reached", "_unhidden")) and value == 1 and now != 1:
            return "%s was 1 and is %r after the restart" % (key, now)
        if (key.endswith("_level") or key in ("Day", "Level")) and isinstance(value, int) and \
                (not isinstance(now, int) or now < value):
            return "%s was %r and is %r after the restart" % (key, value, now)
    return None


CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def owned_name(asset):
    """A market item's saves are keyed by its display name, which its asset file holds."""
    try:
        with open(os.path.join(CONTENT, "MarketItems", asset + ".json"), encoding="utf-8") as f:
            return json.load(f).get("itemName", asset)
    except (OSError, ValueError):
        return asset


def unowned_in_use(prefs):
    for slot in SLOTS:
        item = prefs.get(slot)
        if isinstance(item, str) and item and not item.startswith("Base") and \
                prefs.get(owned_name(item) + "_purchased") != 1:
            return "slot %s uses %r, which is not owned" % (slot, item)
    return None


def files_broken(data):
    for rel in FILES:
        path = os.path.join(data, rel)
        if not os.path.exists(path):
            continue
        try:
            with open(path, "rb") as f:
                json.loads(f.read().decode("utf-8"))
        except (ValueError, UnicodeDecodeError) as e:
            return "%s does not parse after the kill: %s" % (rel, e)
    return None


def stray_temporaries(data):
    """Half-written files a kill left behind (a save is written beside its target, then renamed)."""
    found = []
    for folder, _, files in os.walk(data):
        found += [os.path.join(folder, f) for f in files if f.startswith(".") and ".tmp-" in f]
    return found


def tap_if_there(game, path):
    return game.send({"cmd": "tap", "path": path}).get("ok")


def open_day(game):
    game.send({"cmd": "load", "scene": 3})
    if not game.send({"cmd": "until", "scene": 3, "timeout": 30}).get("ok"):
        raise Broken("the cafe scene never came")
    game.send({"cmd": "frames", "n": 30})
    tap_if_there(game, "Overlay/DailyRewards/Panel/Card/ClaimButton")
    game.send({"cmd": "frames", "n": 30})


def write(game, cmd):
    """Sends without waiting for the answer: the kill lands while it runs."""
    game.proc.stdin.write(json.dumps(cmd) + "\n")
    game.proc.stdin.flush()


def moment(rng, game, kind):
    """Plays up to the moment; returns the lines to send unanswered just before the kill."""
    if kind == "cafe":
        open_day(game)
        tap_if_there(game, "Overlay/MorningScreen/StartFrame/StartButton")
        # The tutorial scene is for new players (it ends on day 2); a returning player never sees it.
        for _ in range(rng.randrange(1, 15)):
            action(rng, game, scenes=[1, 2, 3])
        return [{"cmd": "frames", "n": rng.randrange(1, 600)}]
    if kind == "tilematch":
        game.send({"cmd": "load", "scene": 2})
        if not game.send({"cmd": "until", "scene": 2, "timeout": 30}).get("ok"):
            raise Broken("the tile-match scene never came")
        game.send({"cmd": "frames", "n": rng.randrange(100, 300)})
        tiles = [t["path"] for t in game.send({"cmd": "find", "component": "Tile"}).get("objects", [])
                 if t.get("fields", {}).get("opened")]
        rng.shuffle(tiles)
        return [{"cmd": "tap", "path": p} for p in tiles[:rng.randrange(1, 8)]] + [{"cmd": "frames", "n": 120}]
    if kind == "purchase" and rng.random() < 0.5:
        # A premium pack, confirmed by the sandbox store.
        open_day(game)
        game.send({"cmd": "store", "next": rng.choice(["confirm", "confirm", "cancel", "fail"])})
        shops = [b["path"] for b in game.send({"cmd": "find", "component": "Button"}).get("objects", [])
                 if b["path"].endswith("/ShopButton")]
        if shops:
            tap_if_there(game, shops[0])
        game.send({"cmd": "frames", "n": 40})
        rows = game.send({"cmd": "find", "component": "IAPItemHolder"}).get("objects", [])
        buttons = [r["fields"]["purchaseButton"] for r in rows if r.get("fields", {}).get("purchaseButton")]
        if not buttons:
            return [{"cmd": "frames", "n": 60}]
        return [{"cmd": "tap", "path": rng.choice(buttons)}, {"cmd": "frames", "n": rng.randrange(1, 90)}]
    if kind == "purchase":
        open_day(game)
        game.send({"cmd": "call", "component": "CheatPanel", "method": "AddCoins", "args": rng.randrange(100, 3000)})
        game.send({"cmd": "call", "component": "CheatPanel", "method": "AddGems", "args": rng.randrange(0, 60)})
        tap_if_there(game, "Overlay/MorningScreen/MarketButton")
        game.send({"cmd": "frames", "n": 40})
        rows = game.send({"cmd": "find", "component": "MarketItemHolder"}).get("objects", [])
        buttons = [r["fields"]["button"] for r in rows if r.get("fields", {}).get("button")]
        if not buttons:
            return [{"cmd": "frames", "n": 60}]
        return [{"cmd": "tap", "path": rng.choice(buttons)}, {"cmd": "frames", "n": rng.randrange(1, 90)}]
    # A reward being paid: the daily reward, an achievement's claim, or a quest reaching its goal.
    open_day(game)
    roll = rng.random()
    if roll < 0.4:
        game.send({"cmd": "prefs.delete", "key": "loginDay"})
        game.send({"cmd": "load", "scene": 3})
        game.send({"cmd": "until", "scene": 3, "timeout": 30})
        game.send({"cmd": "frames", "n": 30})
        return [{"cmd": "tap", "path": "Overlay/DailyRewards/Panel/Card/ClaimButton"}, {"cmd": "frames", "n": 60}]
    if roll < 0.7:
        game.send({"cmd": "call", "component": "CheatPanel", "method": "AddCoins", "args": 5000})
        claims = [b["path"] for b in game.send({"cmd": "find", "component": "Button", "all": True}).get("objects", [])
                  if b["path"].endswith("/ClaimButton") and "Achievement" in b["path"]]
        tap_if_there(game, "Overlay/MorningScreen/AchievementsButton")
        game.send({"cmd": "frames", "n": 30})
        return [{"cmd": "tap", "path": p} for p in claims] + [{"cmd": "frames", "n": 60}]
    giver = rng.choice(["ClientAtlas_6", "ClientAtlas_15", "ClientAtlas_22"])
    game.send({"cmd": "call", "component": "QuestSystem", "method": "StartQuest", "args": giver})
    return [{"cmd": "call", "component": "CheatPanel", "method": "AddCoins", "args": 900},
            {"cmd": "frames", "n": rng.randrange(1, 120)}]


def number(prefs, key):
    value = prefs.get(key)
    return value if isinstance(value, (int, float)) else 0


def grew(before, after, suffixes):
    return any(k.endswith(suffixes) and number(after, k) > number(before, k) for k in after)


def changed(before, after, keys):
    return any(number(after, k) != number(before, k) for k in keys)


def whole(facts):
    """The parts of one operation, each true when it landed: all of them or none."""
    if len({bool(v) for _, v in facts}) > 1:
        return "the operation landed in part: " + ", ".join("%s %s" % (name, "yes" if v else "no")
                                                             for name, v in facts)
    return None


def bought_whole(before, after):
    spent = number(after, "Coins") < number(before, "Coins") or number(after, "Gems") < number(before, "Gems")
    return whole([("paid", spent), ("owned or upgraded", grew(before, after, ("_purchased", "_level")))])


def pack_whole(before, after):
    seq = number(after, "StoreTransactionSeq")
    if seq <= number(before, "StoreTransactionSeq"):
        return None  # not confirmed (cancelled, failed, or killed before the store answered)
    waiting = any(e.split(":")[0] == "sandbox-%d" % seq for e in (after.get("StorePending") or "").split("|"))
    granted = changed(before, after, GRANTS) or grew(before, after, ("_purchased",))
    if waiting and granted:
        return "a premium pack's grant landed in part while its purchase still waits to be granted (twice)"
    return None


def claim_whole(suffix):
    def check(before, after):
        claimed = [k for k in after if k.endswith("_claimed") and ("_Quest" in k) == (suffix == "quest")
                   and number(after, k) > number(before, k)]
        paid = changed(before, after, GRANTS)
        facts = [("claimed", claimed), ("paid", paid)]
        if suffix == "quest":
            facts.append(("quest closed", not after.get("ActiveQuest")))
        return whole(facts)
    return check


def daily_whole(before, after):
    return whole([("claimed", after.get("loginDay") != before.get("loginDay")),
                  ("counted", number(after, "loginDayCouter") != number(before, "loginDayCouter")),
                  ("paid", changed(before, after, GRANTS))])


def on_screen(game, path):
    at = game.send({"cmd": "locate", "path": path}).get("screen")
    return bool(at) and 0 <= at[0] < 1080 and 0 <= at[1] < 1920


def buttons(game, component, field):
    """The buttons of the rows of `component` that a tap can reach (a list scrolls some away)."""
    rows = game.send({"cmd": "find", "component": component}).get("objects", [])
    return [r["fields"][field] for r in rows if r.get("fields", {}).get(field) and on_screen(game, r["fields"][field])]


def morning(game):
    """The cafe's morning screen, with today's reward taken and its announcement gone."""
    open_day(game)
    game.send({"cmd": "frames", "n": 300})


def aimed(rng, game, kind, prefs):
    """Plays up to an economic operation; returns the lines that run it and the check of its outcome,
    or nothing when there is nothing of the kind left to do."""
    if kind == "buy":
        morning(game)
        game.send({"cmd": "call", "component": "CheatPanel", "method": "AddCoins", "args": rng.randrange(500, 3000)})
        game.send({"cmd": "call", "component": "CheatPanel", "method": "AddGems", "args": rng.randrange(5, 60)})
        tap_if_there(game, "Overlay/MorningScreen/MarketButton")
        game.send({"cmd": "frames", "n": 40})
        found = buttons(game, "MarketItemHolder", "button")
        return ([{"cmd": "tap", "path": rng.choice(found)}], bought_whole) if found else None
    if kind == "pack":
        morning(game)
        game.send({"cmd": "store", "next": "confirm"})
        # The morning screen's own shop button: the one of the cafe's top bar is under its veil.
        if not tap_if_there(game, "Overlay/MorningScreen/ShopButton"):
            return None
        game.send({"cmd": "frames", "n": 90})
        found = [b for b in buttons(game, "IAPItemHolder", "purchaseButton") if "/PremiumShop/" in b]
        return ([{"cmd": "tap", "path": rng.choice(found)}], pack_whole) if found else None
    if kind == "quest":
        morning(game)
        givers = [g for g in QUEST_GIVERS if number(prefs, g + "_Quest_claimed") != 1]
        if not givers:
            return None
        giver = rng.choice(givers)
        # Reached already, as if the coins had come in during the day.
        game.send({"cmd": "prefs.set", "key": giver + "_Quest_progress", "int": QUEST_GIVERS[giver]})
        game.send({"cmd": "prefs.set", "key": giver + "_Quest_reached", "int": 1})
        if not game.send({"cmd": "call", "component": "QuestSystem", "method": "StartQuest", "args": giver}).get("ok"):
            return None
        return [{"cmd": "call", "component": "QuestSystem", "method": "FinishQuest"}], claim_whole("quest")
    if kind == "daily":
        game.send({"cmd": "prefs.delete", "key": "loginDay"})
        game.send({"cmd": "load", "scene": 3})
        game.send({"cmd": "until", "scene": 3, "timeout": 30})
        game.send({"cmd": "frames", "n": 30})
        claim = "Overlay/DailyRewards/Panel/Card/ClaimButton"
        if not game.send({"cmd": "locate", "path": claim}).get("ok"):
            return None
        return [{"cmd": "tap", "path": claim}], daily_whole
    # An achievement whose goal is met, claimed from its card.
    left = [a for a in ACHIEVEMENTS if number(prefs, a + "_claimed") != 1]
    if not left:
        return None
    for name in left:
        game.send({"cmd": "prefs.set", "key": name + "_progress", "int": ACHIEVEMENTS[name]})
        game.send({"cmd": "prefs.set", "key": name + "_reached", "int": 1})
    morning(game)
    tap_if_there(game, "Overlay/MorningScreen/AchievementsButton")
    game.send({"cmd": "frames", "n": 30})
    game.send({"cmd": "frames", "n": 60})
    claims = [b["path"] for b in game.send({"cmd": "find", "component": "Button"}).get("objects", [])
              if b["path"].endswith("/ClaimButton") and "Achievement" in b["path"]
              and b.get("fields", {}).get("interactable") and on_screen(game, b["path"])]
    return ([{"cmd": "tap", "path": rng.choice(claims)}], claim_whole("achievement")) if claims else None


RING = ("replay-ring.old.bin", "replay-ring.bin")


def keep_ring(data, kept, kill):
    """Copies the killed round's ring replay aside (the next start begins a ring of its own); the last
    three rounds are kept."""
    os.makedirs(kept, exist_ok=True)
    for name in RING:
        if os.path.exists(os.path.join(data, name)):
            shutil.copyfile(os.path.join(data, name), os.path.join(kept, "round-%d-%s" % (kill, name)))
    for name in os.listdir(kept):
        if name.startswith("round-") and int(name.split("-")[1]) <= kill - 3:
            os.remove(os.path.join(kept, name))


def replays_of(data, kept, kill):
    found = [os.path.join(data, n) for n in RING if os.path.exists(os.path.join(data, n))]
    found += sorted(os.path.join(kept, n) for n in os.listdir(kept) if n.startswith("round-%d-" % (kill - 1)))
    return found


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--kills", type=int, default=20)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--keep", action="store_true", help="keep the data folder")
    p.add_argument("--moments", default=",".join(MOMENTS), help="the moments to kill in, comma-separated")
    args = p.parse_args()
    moments = [m for m in args.moments.split(",") if m]
    if not moments or any(m not in MOMENTS for m in moments):
        p.error("--moments takes some of " + ",".join(MOMENTS))
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="tilecafe-kill-")
    kept = data + "-replays"
    os.makedirs(kept, exist_ok=True)
    acknowledged = None
    pending = []
    counts = {m: 0 for m in MOMENTS}
    outcome = None  # the check of the operation the last kill was aimed into
    last_kind = None
    aimed_kills = 0
    for kill in range(1, args.kills + 1):
        game = Game(args.binary, args.seed + kill, data)
        kind = rng.choice(moments)
        try:
            if not game.send({"cmd": "until", "scene": 1, "timeout": 60}).get("ok"):
                raise Broken("the start scene never came after a kill")
            dump = game.send({"cmd": "prefs.dump"})
            if not dump.get("ok"):
                raise Broken("the saves do not read back")
            prefs = values(dump)
            restart_log = game.new_log()
            game.read_to = 0  # check() reads the log again for error lines
            if acknowledged is not None:
                if prefs.get(MARKER) != kill - 1:
                    raise Broken("the acknowledged marker %d reads back as %r" % (kill - 1, prefs.get(MARKER)))
                why = lost(acknowledged, prefs)
                if why:
                    raise Broken("an acknowledged save is lost: " + why)
                for line in restart_log.splitlines():
                    if any(word in line for word in LOSS):
                        raise Broken("the restart reports a damaged save: " + line)
                why = outcome and outcome(acknowledged, prefs)
                if why:
                    raise Broken("after a kill inside the %s before: %s" % (last_kind, why))
            why = files_broken(data) or unowned_in_use(prefs)
            if why:
                raise Broken(why)
            check(game)
            game.send({"cmd": "ads", "online": False})
            if kill == 1:
                for key, value in RETURNING.items():
                    game.send({"cmd": "prefs.set", "key": key, "int": value})
            outcome = None
            if kind in AIMED:
                played = aimed(rng, game, kind, values(game.send({"cmd": "prefs.dump"})))
                lines, outcome = played if played else ([{"cmd": "frames", "n": 30}], None)
            else:
                lines = moment(rng, game, kind)
            check(game)
            # Mid-play, a second start on the same folder leaves it alone.
            second_start_refused(game, args.binary, data)
            why = unowned_in_use(values(game.send({"cmd": "prefs.dump"})))
            if why:
                raise Broken(why)
            game.send({"cmd": "prefs.set", "key": MARKER, "int": kill})
            acknowledged = values(game.send({"cmd": "prefs.dump"}))
            # A purchase the store confirmed is granted at the next start, not carried on for a round.
            now = [e for e in (acknowledged.get("StorePending") or "").split("|") if e]
            if any(e in now for e in pending):
                raise Broken("a confirmed purchase was never granted across a restart: %s" % now)
            pending = now
        except Broken as e:
            print("killtest: seed %d broke in round %d (%s): %s (data folder %s)" % (args.seed, kill, kind, e, data))
            game.proc.kill()
            game.proc.wait()
            for replay in replays_of(data, kept, kill):
                print("killtest: replay %s" % replay)
            return 1
        last_kind = kind
        if outcome:
            # Killed by the game itself right after one of the operation's first saves; an operation
            # with fewer saves is killed from outside after it.
            game.send({"cmd": "prefs.killAfter", "writes": rng.randrange(1, 9)})
            for line in lines + [{"cmd": "frames", "n": 60}]:
                write(game, line)
                if not game.proc.stdout.readline():
                    game.proc.wait()
                    aimed_kills += 1
                    break
        else:
            for line in lines:
                write(game, line)
            time.sleep(rng.random() * 0.3)
        if game.proc.poll() is None:
            os.kill(game.proc.pid, signal.SIGKILL)
        game.proc.wait()
        game.log.close()
        keep_ring(data, kept, kill)
        counts[kind] += 1
    strays = stray_temporaries(data)
    if not args.keep:
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(kept, ignore_errors=True)
    print("killtest: %d half-written temporaries left in the data folder" % len(strays))
    owned = sorted(k[:-len("_purchased")] for k, v in (acknowledged or {}).items() if k.endswith("_purchased") and v)
    reached = sorted(k for k, v in (acknowledged or {}).items() if k.endswith(("_reached", "_claimed")) and v)
    print("killtest: %d kills (%s; %d aimed at a save inside an operation), the game restarted with every "
          "acknowledged save every time; at the end %d items owned, day %s, quests and rewards %s" % (
              args.kills, ", ".join("%s %d" % (m, counts[m]) for m in moments), aimed_kills, len(owned),
              (acknowledged or {}).get("Day"), reached))
    return 0


if __name__ == "__main__":
    sys.exit(main())
