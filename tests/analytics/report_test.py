#!/usr/bin/env python3
"""tools/analytics-report on a small made-up stream whose figures are known: the funnel, retention
over eligible installs, ads per player-day, purchases; the same report counted once however often
it arrives; and the committed sample renders.

Usage: report_test.py
"""
import importlib.machinery
import importlib.util
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "analytics-report", "analytics-report")
loader = importlib.machinery.SourceFileLoader("analytics_report", TOOL)
module_def = importlib.util.spec_from_loader("analytics_report", loader)
report = importlib.util.module_from_spec(module_def)
loader.exec_module(report)

DAY = 86400
T0 = 1773100800  # 2026-03-10 00:00 UTC
n = [0]


def event(name, day, params=None, service="event", hour=9):
    n[0] += 1
    return {"id": n[0], "seq": n[0], "event_id": "e-%d" % n[0], "session_id": "s", "service": service,
            "kind": "event", "name": name, "params": params or {}, "time": T0 + day * DAY + hour * 3600}


def batch(install, events, fmt="json"):
    return {"n": 0, "format": fmt, "kind": "events", "status": 200,
            "body": {"schema": 2, "install_id": install, "app": {"version": "1.0.0", "build": "t"}, "events": events}}


def main():
    problems = []
    a = [event("tutor_progress", 0, {"tutor_type": "FTUE", "tutor_state": s}) for s in
         ("started", "S1_mahjong", "S2_cafe", "completed")]
    a += [event("Level_progression", 1, {"day": "3"}), event("ad_rewarded_complete", 1),
          event("ad_rewarded_complete", 1), event("ad_interstitial_start", 7), event("IAP_purchased", 1, {"item": "Bag"}),
          event("[user] purchase", 1, {"offer_id": "Bag", "price_usd_currency": 1.99}, "product")]
    b = [event("tutor_progress", 0, {"tutor_type": "FTUE", "tutor_state": "started"}),
         event("Booster_used", 1, {"type": "Shuffle"})]
    c = [event("tutor_progress", 5, {"tutor_type": "FTUE", "tutor_state": "started"})]  # joined late: not D7-eligible
    records = [batch("A", a), batch("B", b), batch("C", c), batch("A", a[:3])]  # the last one a duplicate delivery
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "received.jsonl")
        with open(path, "w") as f:
            for r in records:
                f.write(json.dumps(r) + "\n")
        events = report.load([path])
        f = report.figures(events)

        def expect(what, got, want):
            if got != want:
                problems.append("%s: %r, expected %r" % (what, got, want))

        expect("reports counted once", f["events"], len(a) + len(b) + len(c))
        expect("funnel", [v for _, v in f["funnel"]], [3, 3, 1, 1, 1])
        expect("D1", f["retention"][1][1:], (2, 3))
        expect("D7 counts only installs 7 days old", f["retention"][7][1:], (1, 2))
        expect("ads on day 1", f["ads_by_day"][1][1:], (2, 2))
        expect("payers", f["payers"], 1)
        expect("revenue", round(sum(f["usd"].values()), 2), 1.99)
        expect("day reached", dict(f["day_hist"]), {3: 1, 0: 2})
        out = os.path.join(tmp, "report.html")
        page = report.render(f, "t", [path])
        for needle in ("Tutorial funnel", "Retention", "<svg", "$1.99", "Day-7 retention"):
            if needle not in page:
                problems.append("the page has no %r" % needle)
        if "<script" in page or "http://" in page or "https://" in page:
            problems.append("the page reaches out (a script or a link)")
        sample = os.path.join(os.path.dirname(TOOL), "sample", "received.jsonl.gz")
        if os.path.exists(sample):
            with open(out, "w") as o:
                o.write(report.render(report.figures(report.load([sample])), "sample", [sample]))
        else:
            problems.append("no committed sample at %s" % sample)
    for p in problems:
        print("report_test: " + p)
    print("%d passed, %d failed" % (1 if not problems else 0, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
