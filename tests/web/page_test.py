#!/usr/bin/env python3
"""The browser build in headless Chromium: the page starts, draws the start screen as the desktop
build does, a real tap on the start control reaches the next scene, a second tab leaves the game and
its saves to the first, and saved progress survives a reload.
Usage: page_test.py SITE-DIR DESKTOP-BINARY [--bench]"""
import base64
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngdiff  # noqa: E402
import webdriver  # noqa: E402

# A new player's start control, and a returning player's.
START_CONTROLS = ("Canvas/Welcome/StartButton", "Canvas/StartControls/PlayButton")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    def __init__(self, browser):
        self.b = browser

    def run(self, **command):
        answer = self.b.js("return Module.ccall('tilecafe_automation', 'string', ['string'], [arguments[0]]);",
                           json.dumps(command))
        result = json.loads(answer)
        if not result.get("ok"):
            raise AssertionError("page: %s -> %s" % (command, result))
        return result

    def read_file(self, path):
        data = self.b.js("""
            var bytes = FS.readFile(arguments[0]), out = '';
            for (var i = 0; i < bytes.length; i += 8192) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
            return btoa(out);""", path)
        return base64.b64decode(data)


def desktop_screenshot(binary, out):
    with tempfile.TemporaryDirectory() as data:
        lines = [{"cmd": "until", "scene": 1, "timeout": 30}, {"cmd": "frames", "n": 60},
                 {"cmd": "screenshot", "out": out, "width": 540, "height": 960}, {"cmd": "quit"}]
        p = subprocess.run([binary, "--headless", "--automation", "--data-dir", data],
                           input="".join(json.dumps(l) + "\n" for l in lines), capture_output=True, text=True,
                           timeout=300)
        answers = [json.loads(l) for l in p.stdout.splitlines() if l.strip()]
        if len(answers) != len(lines) or not all(a.get("ok") for a in answers):
            raise AssertionError("desktop screenshot failed: %s\n%s" % (answers, p.stderr[-2000:]))


def main():
    site, desktop = sys.argv[1], sys.argv[2]
    bench = "--bench" in sys.argv
    server = serve(site)
    url = "http://127.0.0.1:%d/?web_automation=1" % server.server_address[1]
    work = tempfile.mkdtemp(prefix="tilecafe-web-")
    browser = webdriver.Browser()
    failures = []

    def check(name, ok, detail=""):
        print("%s %s %s" % ("PASS" if ok else "FAIL", name, detail))
        if not ok:
            failures.append(name)

    try:
        browser.go(url)
        ready = browser.wait_for("return window.tilecafeReady;", timeout=60)
        check("page starts", bool(ready), "first frame %.0f ms after navigation" % (ready or -1))
        if not ready:
            raise AssertionError("the page never drew a frame")
        page = Page(browser)
        page.run(cmd="until", scene=1, timeout=30)
        page.run(cmd="frames", n=60)

        # What the page shows: a drawn picture, not a blank canvas.
        shown = os.path.join(work, "page-window.png")
        browser.screenshot(shown)
        colours = pngdiff.distinct_colours(pngdiff.read_png(shown))
        check("start screen is drawn", colours > 40, "(%d distinct colours)" % colours)

        # The same scene rendered by the page's own renderer matches the desktop build's.
        page.run(cmd="screenshot", out="/tmp/start.png", width=540, height=960)
        page_png = os.path.join(work, "page-start.png")
        with open(page_png, "wb") as f:
            f.write(page.read_file("/tmp/start.png"))
        desk_png = os.path.join(work, "desktop-start.png")
        desktop_screenshot(desktop, desk_png)
        diff = pngdiff.mean_difference(pngdiff.read_png(page_png), pngdiff.read_png(desk_png))
        check("start screen matches the desktop build", diff < 12, "(mean difference %.1f of 255)" % diff)

        # A real tap, through the browser's pointer input on the canvas.
        point = None
        for control in START_CONTROLS:
            answer = json.loads(browser.js(
                "return Module.ccall('tilecafe_automation', 'string', ['string'], [arguments[0]]);",
                json.dumps({"cmd": "locate", "path": control})))
            if answer.get("ok"):
                point = answer["screen"]
                break
        if point is None:
            raise AssertionError("no start control on the start screen")
        rect = browser.js("var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        x = rect[0] + point[0] * rect[2] / 1080.0
        y = rect[1] + point[1] * rect[3] / 1920.0
        browser.tap(x, y)
        moved = browser.wait_for("""
            var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"scene"}']));
            return a.ok && (a.index != 1 || a.loading) ? a.index : null;""", timeout=20)
        check("a tap on the start control leaves the start screen", moved is not None, "(scene %s)" % moved)

        # One tab plays: a second tab of the page says the game is open in the first and leaves the saves
        # alone, while the first plays on.
        page.run(cmd="prefs.set", key="TabCheck", int=1)
        first_tab = browser.tab()
        browser.new_tab()
        browser.go(url)
        elsewhere = browser.wait_for("return window.tilecafeElsewhere;", timeout=60)
        said = browser.js("return document.getElementById('splash').innerText;") or ""
        check("a second tab says the game is open in another tab", bool(elsewhere) and "another tab" in said,
              "(%r)" % said[:80])
        browser.screenshot(os.path.join(work, "second-tab.png"))
        time.sleep(1.0)
        started = browser.js("return window.tilecafeReady || null;")
        answer = json.loads(browser.js(
            "return Module.ccall('tilecafe_automation', 'string', ['string'], [arguments[0]]);",
            json.dumps({"cmd": "prefs.set", "key": "TabCheck", "int": 2})))
        check("the second tab never starts the game", started is None and not answer.get("ok"), "(%s)" % answer)
        browser.close_tab()
        browser.switch_to(first_tab)
        value = page.run(cmd="prefs.get", key="TabCheck")
        check("the first tab plays on with its saves", value.get("value") == 1, "(%s)" % value)

        # Saved progress outlives a reload.
        # (A store without "Day" belongs to a new player, whose keys the start screen clears.)
        page.run(cmd="prefs.set", key="Day", int=3)
        page.run(cmd="prefs.set", key="WebReloadCheck", int=42)
        page.run(cmd="frames", n=5)
        time.sleep(1.0)  # the browser's storage writes back asynchronously
        browser.go(url)
        check("page starts again", bool(browser.wait_for("return window.tilecafeReady;", timeout=60)))
        value = Page(browser).run(cmd="prefs.get", key="WebReloadCheck")
        check("a saved key survives a reload", value.get("value") == 42, "(%s)" % value)

        # The page keeps the last minutes of play for replays in its saves, as the desktop game does,
        # and a JavaScript error leaves a crash report there.
        page = Page(browser)
        page.run(cmd="frames", n=70)
        ring = page.read_file("/persist/replay-ring.bin")
        check("the page records its replay ring into the saves", ring.startswith(b"TCREPLAY 1\n"),
              "(%d bytes)" % len(ring))
        # From a script of the page's own (the browser hides the text of other scripts' errors).
        browser.js("""var s = document.createElement('script');
            s.textContent = "setTimeout(function() { throw new Error('web crash check'); }, 0);";
            document.body.appendChild(s); return 1;""")
        report = browser.wait_for("""
            var names = FS.readdir('/persist').filter(function(n) { return n.indexOf('crash-') === 0; });
            return names.length ? names[0] : null;""", timeout=20)
        text = page.read_file("/persist/" + report).decode("utf-8", "replace") if report else ""
        check("a JavaScript error writes a crash report into the saves",
              "what: JavaScript error" in text and "web crash check" in text and "log (last lines):" in text,
              "(%s: %r)" % (report, text[:120]))

        if bench:
            sizes = {n: os.path.getsize(os.path.join(site, n)) for n in os.listdir(site)}
            print("bench: files %s" % sizes)
            print("bench: first frame %.0f ms after navigation" % ready)
    finally:
        if failures:
            for entry in browser.logs()[-30:]:
                print("browser:", entry.get("level"), entry.get("message", "")[:300])
        browser.close()
        server.shutdown()
    print("browser test: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
