#!/usr/bin/env python3
"""The analytics pipeline end to end: the real game, headless, uploading to the loopback collector
(tools/collector) over real HTTP, in both formats.

Usage: pipeline_scenarios.py --binary build/tilecafe SCENARIO   (or "all"; --list names them)
Exit 0 when the scenario holds, 1 with the reasons when it does not, 77 when it cannot run here.
"""
import argparse
import json
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tools", "collector"))
from collector import Collector, flatten  # noqa: E402

UUID4 = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
SKIP = 77


class Failed(Exception):
    pass


class Skipped(Exception):
    pass


def check(cond, why):
    if not cond:
        raise Failed(why)


class Game:
    """The binary over its automation channel, with settings of its own in its data folder."""

    def __init__(self, binary, data, settings, clock="2026-03-10T09:00:00", fps=30):
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "settings.json"), "w") as f:
            json.dump(settings, f)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        self.log = open(os.path.join(data, "..", os.path.basename(data) + ".log"), "a")
        self.p = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data, "--seed", "3",
                                   "--clock", clock, "--fps", str(fps)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                  bufsize=1, env=env)

    def send(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise Failed("the game gave no answer to %s" % cmd)
        return json.loads(line)

    def ok(self, **cmd):
        a = self.send(**cmd)
        check(a.get("ok"), "%s -> %s" % (cmd, a))
        return a

    def step(self, seconds):
        return self.ok(cmd="step", seconds=seconds)

    def fields(self, path, component):
        a = self.send(cmd="inspect", path=path)
        return a["components"].get(component, {}) if a.get("ok") else {}

    def active(self, path):
        a = self.send(cmd="inspect", path=path)
        return bool(a.get("ok") and a.get("activeInHierarchy"))

    def scene(self):
        return self.ok(cmd="scene")["index"]

    def realtime(self):
        return self.ok(cmd="frames", n=0)["realtime"]

    def analytics(self, **args):
        return self.ok(cmd="analytics", **args)

    def start(self):
        self.ok(cmd="until", scene=1, timeout=30)
        return self

    def quit(self):
        try:
            self.send(cmd="quit")
        except (Failed, BrokenPipeError, ValueError):
            pass
        try:
            self.p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.p.kill()
        self.log.close()


def events_of(records):
    out = []
    for r in records:
        out += flatten(r)
    return out


def taken(collector):
    return [r for r in collector.records() if 200 <= r["status"] < 300]


# The scenarios. Each gets the binary, a scratch folder and a collector already listening.

def json_reports_carry_their_ids(binary, tmp, collector):
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"}).start()
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
        state = game.analytics()
        first = collector.records()[0]
        check(first["path"] == "/collect", "posted to %s" % first["path"])
        check(first["headers"].get("content-encoding") == "gzip", "not gzip: %s" % first["headers"])
        check(first["headers"].get("content-type") == "application/json", "content type %s" % first["headers"])
        body = first["body"]
        check(body["schema"] == 2 and body["install_id"] == state["install_id"], "envelope %s" % str(body)[:300])
        check(UUID4.match(body["install_id"]) and UUID4.match(body["batch_id"]), "ids are not UUID v4")
        check(first["headers"].get("idempotency-key") == body["batch_id"], "Idempotency-Key is not the batch id")
        check(body["app"]["version"] == "1.0.0" and body["app"]["build"], "app %s" % body["app"])
        check(first["wire_bytes"] < first["raw_bytes"], "gzip did not shrink the batch")
        events = body["events"]
        check(events, "an empty batch")
        ids = [e["event_id"] for e in events]
        check(all(UUID4.match(i) for i in ids) and len(set(ids)) == len(ids), "event ids are not unique UUIDs")
        check({e["session_id"] for e in events} == {state["session_id"]}, "events of another session")
        check(all(isinstance(e["time"], int) and e["time"] >= 1773129600 for e in events), "device times")
        check(abs(body["sent_at"] - events[-1]["time"]) < 60, "sent_at %s" % body["sent_at"])
        check(any(e["name"] == "[user] registred" for e in events), "the registration is not in the first batch")
        install, session = state["install_id"], state["session_id"]
    finally:
        game.quit()
    # A second launch: the same install, a new session.
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"},
                clock="2026-03-11T09:00:00").start()
    try:
        state = game.analytics()
        check(state["install_id"] == install, "the install id changed between launches")
        check(state["session_id"] != session, "a cold start kept the session")
    finally:
        game.quit()


def otlp_reports_flow(binary, tmp, collector):
    settings = {"analytics_collector_url": collector.url + "/", "analytics_format": "otlp"}
    game = Game(binary, os.path.join(tmp, "data"), settings).start()
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
        state = game.analytics()
        first = collector.records()[0]
        check(first["path"] == "/v1/logs" and first["format"] == "otlp", "posted to %s" % first["path"])
        check(first["headers"].get("content-encoding") == "gzip", "not gzip")
        rl = first["body"]["resourceLogs"]
        check(len(rl) == 1, "one resource per batch")
        res = {a["key"]: a["value"] for a in rl[0]["resource"]["attributes"]}
        check(res["service.name"] == {"stringValue": "tilecafe"}, "service.name %s" % res.get("service.name"))
        check(res["service.version"] == {"stringValue": "1.0.0"}, "service.version")
        check(res["app.installation.id"] == {"stringValue": state["install_id"]}, "install id")
        records = rl[0]["scopeLogs"][0]["logRecords"]
        for r in records:
            check(isinstance(r["timeUnixNano"], str) and r["timeUnixNano"].isdigit(), "timeUnixNano %r" % r)
            check(r["severityNumber"] in (9, 17), "severity as a number")
            attrs = {a["key"]: a["value"] for a in r["attributes"]}
            check(UUID4.match(attrs["log.record.uid"]["stringValue"]), "log.record.uid")
            check(attrs["session.id"] == {"stringValue": state["session_id"]}, "session.id")
            check(r["eventName"] == r["body"]["stringValue"], "eventName and body")
        typed = [a["value"] for r in records for a in r["attributes"] if "intValue" in a["value"]]
        check(typed and all(isinstance(v["intValue"], str) for v in typed), "int attributes as decimal text")
    finally:
        game.quit()


def a_refused_batch_is_dropped_alone(binary, tmp, collector):
    collector.set_replies([{"status": 413}, {"status": 200}])
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"}).start()
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
        refused = collector.records()[0]
        check(refused["status"] == 413, "first answer %s" % refused["status"])
        refused_ids = {e["event_id"] for e in refused["body"]["events"]}
        # New reports after the refusal: a custom window event through the driver's day.
        game.step(2)
        game.ok(cmd="tap", path="Canvas/Welcome/StartButton")
        check(collector.wait_for(2, pump=lambda: game.step(0.5)), "nothing sent after the refusal")
        game.step(12)
        later = events_of(taken(collector))
        check(later, "no batch taken after the refusal")
        check(not refused_ids & {e["event_id"] for e in later}, "a refused report was sent again")
        drops = [e for e in later if e["name"] == "analytics_dropped"]
        check(len(drops) == 1, "%d drop reports" % len(drops))
        p = drops[0]["params"]
        check(p == {"reason": "refused", "status": 413, "events": len(refused_ids),
                    "batch_id": refused["body"]["batch_id"]}, "drop report %s" % p)
        st = game.analytics()["uploader"]
        check(st["dropped_batches"] == 1 and st["dropped_reports"] == len(refused_ids), "counters %s" % st)
    finally:
        game.quit()


def retry_after_keeps_silence(binary, tmp, collector):
    collector.set_replies([{"status": 429, "retry_after": "120"}, {"status": 200}])
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"},
                fps=10).start()
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.1)), "no upload within 20 s")
        # The answer reaches the game within a few frames of real waiting.
        for _ in range(100):
            if game.analytics()["uploader"]["failures"] == 1:
                break
            time.sleep(0.01)
            game.step(0.1)
        st = game.analytics()["uploader"]
        check(st["failures"] == 1, "the 429 did not arrive: %s" % st)
        waited_from = game.realtime()
        check(abs(st["next_attempt"] - waited_from - 120) < 1.0, "next try %.1f s away" % (st["next_attempt"] - waited_from))
        # Reports go on being made (a flush each); the uploader stays quiet for 115 simulated seconds.
        game.ok(cmd="tap", path="Canvas/Welcome/StartButton")
        for _ in range(23):
            game.step(5)
            check(len(collector.records()) == 1, "tried again after %.0f s" % (game.realtime() - waited_from))
        check(collector.wait_for(2, pump=lambda: game.step(0.5)), "no try after the Retry-After")
        retry = collector.records()[1]
        check(game.realtime() - waited_from >= 119.5, "retried before 120 s")
        check(retry["sha256"] == collector.records()[0]["sha256"], "the retried batch is not the same bytes")
    finally:
        game.quit()


def partial_success_drops_just_the_rejected(binary, tmp, collector):
    collector.set_replies([{"status": 200, "partial": 2}, {"status": 200}])
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"}).start()
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
        first = collector.records()[0]
        game.ok(cmd="tap", path="Canvas/Welcome/StartButton")
        check(collector.wait_for(2, pump=lambda: game.step(0.5)), "nothing after the partial success")
        first_ids = [e["event_id"] for e in first["body"]["events"]]
        later = events_of(collector.records()[1:])
        check(not set(first_ids) & {e["event_id"] for e in later}, "reports of the first batch sent again")
        drop = [e for e in later if e["name"] == "analytics_dropped"]
        check(drop and drop[0]["params"]["reason"] == "rejected" and drop[0]["params"]["events"] == 2,
              "drop report %s" % [d["params"] for d in drop])
    finally:
        game.quit()


def sessions_follow_the_background(binary, tmp, collector):
    game = Game(binary, os.path.join(tmp, "data"), {}).start()
    try:
        first = game.analytics()["session_id"]
        check(UUID4.match(first), "session id %s" % first)
        check(game.ok(cmd="analytics.background", seconds=29 * 60)["session_id"] == first, "29 min away ended it")
        game.step(1)
        second = game.ok(cmd="analytics.background", seconds=30 * 60)["session_id"]
        check(second != first, "30 min away kept the session")
        game.ok(cmd="tap", path="Canvas/Welcome/StartButton")
        game.step(1)
        check(game.analytics()["session_id"] == second, "the session moved on by itself")
    finally:
        game.quit()


def recording_off_and_delete_my_data(binary, tmp, collector):
    game = Game(binary, os.path.join(tmp, "data"), {"analytics_collector_url": collector.url + "/collect"}).start()
    data = os.path.join(tmp, "data")
    try:
        check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
        game.step(1)
        old = game.analytics(recording=False)
        # An upload already on its way when recording stops may still land.
        for _ in range(200):
            if not game.analytics()["uploader"]["in_flight"]:
                break
            time.sleep(0.01)
            game.step(0.05)
        before = len(collector.records())
        seq = old["events"][-1]["seq"] if old["events"] else 0
        log_size = os.path.getsize(os.path.join(data, "analytics.log"))
        stderr_size = os.path.getsize(os.path.join(tmp, "data.log"))
        game.ok(cmd="tap", path="Canvas/Welcome/StartButton")
        game.step(15)
        now = game.analytics(since=seq)
        check(not now["events"], "reports recorded while off: %s" % [e["name"] for e in now["events"]])
        check(os.path.getsize(os.path.join(data, "analytics.log")) == log_size, "the readable log grew while off")
        check(len(collector.records()) == before, "uploaded while off")
        with open(os.path.join(tmp, "data.log")) as f:
            f.seek(stderr_size)
            lines = [line for line in f.read().splitlines() if "analytics: " in line]
        check(not lines, "analytics lines in the game's log while off: %s" % lines[:3])
        # Delete my data while still off: the request goes out all the same, once.
        new = game.ok(cmd="analytics.delete")["install_id"]
        check(new != old["install_id"] and UUID4.match(new), "no new install id")
        check(not os.path.exists(os.path.join(data, "analytics.log")), "the readable log is still there")
        check(game.analytics()["pending"] == 0, "the outbox still holds reports")
        check(collector.wait_for(before + 1, pump=lambda: game.step(0.5)), "no deletion request sent")
        game.step(25)
        deletes = [r for r in collector.records() if r["kind"] == "delete"]
        check(len(deletes) == 1, "%d deletion requests" % len(deletes))
        body = deletes[0]["body"]
        check(body["type"] == "delete" and body["install_id"] == old["install_id"], "deletion request %s" % body)
        check(len(collector.records()) == before + 1, "reports uploaded while off")
    finally:
        game.quit()
    # The next launch sends what the new install records; none of it names the old install.
    game = Game(binary, data, {"analytics_collector_url": collector.url + "/collect"},
                clock="2026-03-10T10:00:00").start()
    try:
        check(collector.wait_for(len(collector.records()) + 1, pump=lambda: game.step(0.5)), "nothing after")
        after = [r for r in collector.records() if r["n"] > deletes[0]["n"]]
        later = events_of(after)
        check(later and {e["install_id"] for e in later} == {new}, "installs %s" % {e["install_id"] for e in later})
    finally:
        game.quit()


def outbox_rows(data):
    path = os.path.join(data, "analytics.sqlite")
    if not os.path.exists(path):
        return 0
    db = sqlite3.connect(path)
    try:
        return db.execute("SELECT COUNT(*) FROM outbox").fetchone()[0]
    finally:
        db.close()


REPORT_LINE = re.compile(r"analytics: (event|product|design) ")


def report_lines(log_path):
    with open(log_path, errors="replace") as f:
        return [line for line in f.read().splitlines() if REPORT_LINE.search(line)]


def privacy_screen_first(binary, tmp, collector, otlp=False):
    """A new player from an empty folder, without the test rig's answer: the privacy screen first;
    "Only necessary" and ten minutes of play send and keep nothing, across a restart; analytics
    allowed in the settings sends at once; "Delete my data" empties the outbox and asks once."""
    sys.path.insert(0, os.path.join(SOURCE, "tools", "analytics-report"))
    import make_sample
    settings = {"analytics_collector_url": collector.url + ("/" if otlp else "/collect")}
    if otlp:
        settings["analytics_format"] = "otlp"
    data = os.path.join(tmp, "data")
    log_path = os.path.join(tmp, "game.log")
    panel = "Canvas/PausePanel/PrivacyPanel/"
    with open(log_path, "a") as log:
        game = make_sample.Game(binary, data, settings, "2026-03-10T09:00:00", 3, log, consent=None)
        try:
            game.step(2)
            check(game.scene() == 0 and game.active("Canvas/PrivacyScreen"), "the privacy screen is not shown first")
            check(game.send(cmd="consent")["asking"], "the driver does not see the question asked")
            game.step(5)
            check(game.scene() == 0, "the loading went on before the answer")
            state = game.send(cmd="analytics")
            check(not state["events"] and state["pending"] == 0 and not state["recording"],
                  "recorded before the answer: %s" % [e["name"] for e in state["events"]])
            # Nothing answers before an age is chosen.
            game.send(cmd="tap", path="Canvas/PrivacyScreen/Card/Answers/OnlyNecessaryButton")
            check(game.active("Canvas/PrivacyScreen"), "answered without an age")
            game.send(cmd="tap", path="Canvas/PrivacyScreen/Card/Age16OrOver/Button")
            game.send(cmd="tap", path="Canvas/PrivacyScreen/Card/Answers/OnlyNecessaryButton")
            check(game.send(cmd="until", scene=1, timeout=10).get("ok"), "no start screen after the answer")
            # Ten simulated minutes of play: the tutorial, then the days after it.
            rng = random.Random(4)
            player = make_sample.make_player(rng, 0)
            game.send(cmd="ads", online=False)
            realtime = lambda: game.send(cmd="frames", n=0)["realtime"]
            began = realtime()
            make_sample.tutorial(game, rng, None)
            check(game.pref("Day") and game.pref("Day") >= 2, "the tutorial did not play through")
            for _ in range(100):
                if realtime() - began >= 600:
                    break
                scene = game.scene()
                if scene == 2:
                    make_sample.tile_match(game, rng, player)
                elif scene == 3:
                    make_sample.cafe(game, rng, player)
                elif scene == 1:
                    game.send(cmd="tap", path="Canvas/StartControls/PlayButton")
                    game.step(2)
                else:
                    game.step(2)
            if realtime() - began < 600:
                game.step(600 - (realtime() - began))
            game.step(3)
            check(not collector.records(), "%d requests while declined" % len(collector.records()))
            check(outbox_rows(data) == 0, "%d outbox rows while declined" % outbox_rows(data))
        finally:
            game.quit()
    log_file = os.path.join(data, "analytics.log")
    check(not os.path.exists(log_file) or os.path.getsize(log_file) == 0, "the readable log has lines")
    check(not report_lines(log_path), "analytics lines in the game's log: %s" % report_lines(log_path)[:3])

    with open(log_path, "a") as log:
        game = make_sample.Game(binary, data, settings, "2026-03-10T11:00:00", 3, log, consent=None)
        try:
            check(game.send(cmd="until", scene=1, timeout=30).get("ok"), "asked again after a restart")
            check(not game.send(cmd="consent")["analytics"], "declined did not stay declined")
            game.step(5)
            check(not collector.records() and outbox_rows(data) == 0, "reports after the restart")
            # Settings > Privacy > Analytics: on at once.
            game.send(cmd="tap", path="Canvas/SettingsButton")
            game.step(1.3)
            game.send(cmd="tap", path="Canvas/PausePanel/Card/PrivacyButton")
            game.send(cmd="tap", path=panel + "Card/AnalyticsRow/Switch")
            check(game.send(cmd="consent")["analytics"], "the switch did not allow analytics")
            game.send(cmd="tap", path=panel + "Card/CloseButton")
            game.send(cmd="tap", path="Canvas/PausePanel/Card/DoneButton")
            game.step(1.3)
            check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload once allowed")
            state = game.send(cmd="analytics")
            first = collector.records()[0]
            check(first["headers"].get("content-encoding") == "gzip", "not gzip")
            check(first["path"] == ("/v1/logs" if otlp else "/collect"), "posted to %s" % first["path"])
            events = events_of([first])
            check(events and {e["install_id"] for e in events} == {state["install_id"]}, "install ids")
            check({e["session_id"] for e in events} == {state["session_id"]}, "session ids")
            check({e["app_version"] for e in events} == {"1.0.0"} and all(e["app_build"] for e in events), "app ids")
            check(any(e["name"] == "[user] registred" for e in events), "the registration waited for nothing")
            # Delete my data, confirmed: the outbox empties and one deletion request goes out.
            game.send(cmd="tap", path="Canvas/SettingsButton")
            game.step(1.3)
            game.send(cmd="tap", path="Canvas/PausePanel/Card/PrivacyButton")
            game.send(cmd="tap", path=panel + "Card/DeleteButton")
            check(game.active(panel + "ConfirmDelete"), "no confirmation before deleting")
            game.send(cmd="tap", path=panel + "ConfirmDelete/Card/DeleteButton")
            check(game.active(panel + "OfferReset"), "no separate offer to reset the progress")
            new = game.send(cmd="analytics")
            check(new["install_id"] != state["install_id"], "no new install id")
            check(new["pending"] == 0 and not [e for e in new["events"] if e["seq"] <= state["events"][-1]["seq"]],
                  "the outbox still holds %d reports" % new["pending"])
            game.send(cmd="tap", path=panel + "OfferReset/Card/KeepButton")
            check(game.pref("Day"), "keeping the progress lost it")
            before = len(collector.records())
            check(collector.wait_for(before + 1, pump=lambda: game.step(0.5)) or
                  any(r["kind"] == "delete" for r in collector.records()), "no deletion request")
            game.step(10)
            deletes = [r for r in collector.records() if r["kind"] == "delete"]
            check(len(deletes) == 1, "%d deletion requests" % len(deletes))
            check(game.send(cmd="analytics")["install_id"] == new["install_id"], "the install id moved again")
        finally:
            game.quit()


def privacy_screen_first_otlp(binary, tmp, collector):
    privacy_screen_first(binary, tmp, collector, otlp=True)


OTLP_CHECK = os.path.join(SOURCE, "tools", "otlp-check")


def otlp_bodies_match_the_schema(binary, tmp, collector):
    node = shutil.which("node")
    if not node or not os.path.isdir(os.path.join(OTLP_CHECK, "node_modules", "@opentelemetry", "otlp-transformer")):
        raise Skipped("needs node and tools/otlp-check/node_modules (npm ci --prefix tools/otlp-check)")
    sys.path.insert(0, os.path.join(SOURCE, "tools", "analytics-report"))
    import make_sample
    collector.set_replies([{"status": 200, "partial": 1}, {"status": 200}])
    settings = {"analytics_collector_url": collector.url, "analytics_format": "otlp"}
    with open(os.path.join(tmp, "game.log"), "w") as log:
        game = make_sample.Game(binary, os.path.join(tmp, "data"), settings, "2026-03-10T09:00:00", 3, log)
        try:
            game.send(cmd="until", scene=1, timeout=30)
            check(collector.wait_for(1, pump=lambda: game.step(0.5)), "no upload within 20 s")
            # The tutorial and the next day's level, played through: text, ints, decimals and bools.
            rng = random.Random(1)
            make_sample.tutorial(game, rng, None)
            make_sample.tile_match(game, rng, {"boosters": 1, "ads": 0})
            game.step(12)
            kinds = set()
            for r in collector.records():
                for rl in r["body"]["resourceLogs"]:
                    for lr in rl["scopeLogs"][0]["logRecords"]:
                        kinds |= {k for a in lr["attributes"] for k in a["value"]}
            check({"stringValue", "intValue", "doubleValue", "boolValue"} <= kinds, "value kinds sent: %s" % kinds)
            check(game.send(cmd="analytics.delete").get("ok"), "analytics.delete failed")
            check(collector.wait_for(len(collector.records()) + 1, pump=lambda: game.step(0.5)), "no deletion request")
        finally:
            game.quit()
    check(any(r["kind"] == "delete" for r in collector.records()), "the deletion request is missing")
    run = subprocess.run([node, os.path.join(OTLP_CHECK, "check.js"), collector.out], capture_output=True, text=True)
    print(run.stdout.strip())
    check(run.returncode == 0, "the OTLP schema refuses what was sent:\n" + run.stdout + run.stderr)


SCENARIOS = {f.__name__: f for f in [json_reports_carry_their_ids, otlp_reports_flow, a_refused_batch_is_dropped_alone,
                                     retry_after_keeps_silence, partial_success_drops_just_the_rejected,
                                     sessions_follow_the_background, recording_off_and_delete_my_data,
                                     otlp_bodies_match_the_schema, privacy_screen_first, privacy_screen_first_otlp]}


def run(name, binary):
    tmp = tempfile.mkdtemp(prefix="tilecafe-pipeline-")
    collector = Collector(out=os.path.join(tmp, "received.jsonl")).start()
    try:
        SCENARIOS[name](binary, tmp, collector)
        return None
    except Failed as e:
        return str(e)
    except Skipped as e:
        return Skipped(str(e))
    finally:
        collector.stop()
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--list", action="store_true")
    ap.add_argument("scenario", nargs="?", default="all")
    args = ap.parse_args()
    if args.list:
        print("\n".join(SCENARIOS))
        return 0
    names = list(SCENARIOS) if args.scenario == "all" else [args.scenario]
    failed = skipped = 0
    for name in names:
        why = run(name, args.binary)
        if isinstance(why, Skipped):
            print("%s: skipped: %s" % (name, why), flush=True)
            skipped += 1
            continue
        print("%s: %s" % (name, "ok" if why is None else "FAILED: " + why), flush=True)
        failed += why is not None
    print("%d passed, %d failed, %d skipped" % (len(names) - failed - skipped, failed, skipped))
    if failed:
        return 1
    return SKIP if skipped == len(names) else 0


if __name__ == "__main__":
    sys.exit(main())
