#!/usr/bin/env python3
"""The browser build on a cheap phone, as headless Chromium plays one: a 412 x 915 screen at 2.6 device
pixels per CSS pixel, touch, and the CPU slowed 4x (DevTools' CPU throttling). Prints what the first
visit downloads, how soon a warm start (files from the service worker's copy) shows a tappable start
screen, and the display refreshes the game itself records (`perf`) at the start screen, in the cafe
in the middle of a day and in the tile-match.

Chromium draws WebGL on the CPU here (SwiftShader, in its GPU process, which the throttling leaves
alone). Two ways of putting the page on screen are measured: the software compositor, as the
browser test runs (it reads the whole canvas back on the page's own, throttled, thread each frame),
and the GPU compositor, as a phone composes.
Usage: bench/web_phone.py SITE-DIR [RUNS]
       bench/web_phone.py SITE-DIR --first-frame RUNS   (first visits, unthrottled, 540 x 960)"""
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
sys.path.insert(0, os.path.join(SOURCE, "web"))
import serve  # noqa: E402
import webdriver  # noqa: E402

PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.6, "mobile": True}
THROTTLE = 4
START_CONTROLS = ("Canvas/Welcome/StartButton", "Canvas/StartControls/PlayButton")
CONFIGURATIONS = (("software compositor", False, []),
                  ("GPU compositor", True, ["--use-gl=angle", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                                            "--enable-gpu-compositing"]))
# Today's reward already taken, so the morning opens without the calendar over it.
RETURNING = {"Day": 3, "TutorComplete": 1, "TutorMarketComplete": 1}


class Phone:
    def __init__(self, gpu, flags):
        self.b = webdriver.Browser(width=412, height=915, extra_args=flags, gpu=gpu)
        self.b.cdp("Emulation.setDeviceMetricsOverride", PHONE)
        self.b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def run(self, **command):
        answer = json.loads(self.b.js("return Module.ccall('tilecafe_automation', 'string', ['string'], [arguments[0]]);",
                                      json.dumps(command)))
        if not answer.get("ok"):
            raise RuntimeError("%s -> %s" % (command, answer))
        return answer

    def load(self, url):
        """Navigates, and answers the milliseconds from navigation to a tappable start control."""
        self.b.go(url)
        return self.b.wait_for("""
            if (!window.tilecafeReady) return null;
            if (!window.tappableWatch) {
              window.tappableWatch = true;
              var controls = arguments[0];
              (function look() {
                var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"scene"}']));
                var found = a.ok && a.index === 1 && !a.loading && controls.some(function (path) {
                  return JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'],
                                                 [JSON.stringify({cmd: 'locate', path: path})])).ok;
                });
                if (found) window.tappable = performance.now(); else requestAnimationFrame(look);
              })();
            }
            return window.tappable || null;""".replace("arguments[0]", json.dumps(START_CONTROLS)), timeout=120)

    def downloaded(self):
        return self.b.js("""var total = 0, files = {};
            performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')).forEach(function (e) {
              total += e.transferSize; files[e.name.split('/').pop().split('?')[0] || 'index.html'] = e.transferSize; });
            return [total, files];""")

    def perf(self, seconds):
        self.run(cmd="perf", reset=True)
        time.sleep(seconds)
        return self.run(cmd="perf", reset=True)

    def close(self):
        self.b.close()


def line(name, p):
    i, w = p["interval"], p["work"]
    print("phone %-22s refresh p50 %5.1f ms  p95 %5.1f ms  max %6.1f ms  over 100 ms: %d of %d   "
          "game's work p50 %4.1f ms  p95 %4.1f ms  (%d frames drawn)"
          % (name, i["p50"], i["p95"], i["max"], p["over100"], p["refreshes"], w["p50"] or 0, w["p95"] or 0, p["drawn"]))


def measure(label, gpu, flags, site, runs):
    server = serve.serve_in_background(site)
    url = "http://127.0.0.1:%d/?web_automation=1&consent=all" % server.server_address[1]
    phone = Phone(gpu, flags)
    try:
        print("== %s ==" % label)
        cold = phone.load(url)
        total, files = phone.downloaded()
        print("first visit: %.2f MB over the wire (%s); tappable after %.0f ms unthrottled"
              % (total / 1e6, ", ".join("%s %.0f kB" % (k, v / 1e3) for k, v in sorted(files.items()) if v), cold))
        phone.b.wait_for("return window.tilecafeWorker === 'ready' && navigator.serviceWorker.controller ? 1 : null;", 60)
        for k, v in RETURNING.items():
            phone.run(cmd="prefs.set", key=k, int=v)
        phone.run(cmd="prefs.set", key="loginDay", string=time.strftime("%Y-%m-%d %H:%M:%S"))
        phone.b.cdp("Emulation.setCPUThrottlingRate", {"rate": THROTTLE})
        warm = [phone.load(url) for _ in range(runs)]
        print("warm start, CPU %dx slower: start screen tappable after %s ms (median %.0f)"
              % (THROTTLE, " ".join("%.0f" % t for t in warm), statistics.median(warm)))
        time.sleep(2)
        line("start screen", phone.perf(4))
        phone.run(cmd="prefs.set", key="MahjongCompleted", int=1)
        phone.run(cmd="perf", reset=True)
        phone.run(cmd="load", scene=3)
        phone.run(cmd="until", scene=3, timeout=60)
        time.sleep(1)
        phone.run(cmd="tap", path="Overlay/MorningScreen/StartFrame/StartButton")
        time.sleep(1)
        loading = phone.run(cmd="perf", reset=True)
        time.sleep(5)
        line("cafe mid-day", phone.perf(5))
        phone.run(cmd="prefs.set", key="MahjongCompleted", int=0)
        phone.run(cmd="load", scene=2)
        phone.run(cmd="until", scene=2, timeout=60)
        time.sleep(3)
        line("tile-match", phone.perf(5))
        print("phone %-22s the longest refresh while the cafe loaded and its day began: %.0f ms"
              % ("scene change", loading["interval"]["max"]))
    finally:
        phone.close()
        server.shutdown()


def first_frames(site, runs):
    times = []
    for _ in range(runs):
        server = serve.serve_in_background(site)
        browser = webdriver.Browser()
        try:
            browser.go("http://127.0.0.1:%d/" % server.server_address[1])
            times.append(browser.wait_for("return window.tilecafeReady;", timeout=120))
        finally:
            browser.close()
            server.shutdown()
    print("first frame after page load, first visit (ms): %s" % " ".join("%.0f" % t for t in times))
    print("median first frame (ms): %.0f" % statistics.median(times))


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site = sys.argv[1]
    if "--first-frame" in sys.argv:
        first_frames(site, int(sys.argv[sys.argv.index("--first-frame") + 1]))
        return 0
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for label, gpu, flags in CONFIGURATIONS:
        measure(label, gpu, flags, site, runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
