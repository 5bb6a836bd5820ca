#!/usr/bin/env python3
"""The browser build in headless Chromium, served as web/serve.py serves it: the page starts and draws
the start screen as the desktop build does; it installs as an app (manifest, icons) and plays offline
from its service worker, and a new build replaces the old one after one reload; the first touch
starts the sound; the back gesture pauses instead of leaving; a hidden tab stops and goes quiet;
the screen rests when nothing moves, at no more than twice the CSS pixels; every emoji sprite has
its picture in the page's font; saves survive a reload and a tab closed right after a change; a
second tab leaves the game to the first; a window without IndexedDB plays on in memory and says so.
Usage: page_test.py SITE-DIR DESKTOP-BINARY [--bench]"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "web"))
import pngdiff  # noqa: E402
import serve  # noqa: E402
import webdriver  # noqa: E402

# A new player's start control, and a returning player's.
START_CONTROLS = ("Canvas/Welcome/StartButton", "Canvas/StartControls/PlayButton")
STORAGE_NOTICE = "Your progress won't be kept in this window"


class Page:
    def __init__(self, browser):
        self.b = browser

    def answer(self, **command):
        return json.loads(self.b.js(
            "return Module.ccall('tilecafe_automation', 'string', ['string'], [arguments[0]]);", json.dumps(command)))

    def run(self, **command):
        result = self.answer(**command)
        if not result.get("ok"):
            raise AssertionError("page: %s -> %s" % (command, result))
        return result

    def read_file(self, path):
        data = self.b.js("""
            var bytes = FS.readFile(arguments[0]), out = '';
            for (var i = 0; i < bytes.length; i += 8192) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
            return btoa(out);""", path)
        return base64.b64decode(data)

    def start_control(self):
        for control in START_CONTROLS:
            answer = self.answer(cmd="locate", path=control)
            if answer.get("ok"):
                return answer["screen"]
        raise AssertionError("no start control on the start screen")

    def page_point(self, screen):
        rect = self.b.js("var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        return rect[0] + screen[0] * rect[2] / 1080.0, rect[1] + screen[1] * rect[3] / 1920.0


class Server:
    """The page's folder behind web/serve.py on one fixed port (one origin), stoppable and restartable."""

    def __init__(self, folder):
        self.folder = folder
        self.server = serve.serve_in_background(folder)
        self.port = self.server.server_address[1]

    # The privacy question answered ahead, as every test rig does (check_privacy_screen meets it once).
    def url(self, query="web_automation=1&consent=all"):
        return "http://127.0.0.1:%d/?%s" % (self.port, query)

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.server = None

    def start(self):
        self.server = serve.serve_in_background(self.folder, self.port)


def desktop_screenshot(binary, out):
    with tempfile.TemporaryDirectory() as data:
        lines = [{"cmd": "until", "scene": 1, "timeout": 30}, {"cmd": "frames", "n": 60},
                 {"cmd": "screenshot", "out": out, "width": 540, "height": 960}, {"cmd": "quit"}]
        p = subprocess.run([binary, "--headless", "--automation", "--data-dir", data],
                           input="".join(json.dumps(l) + "\n" for l in lines), capture_output=True, text=True,
                           timeout=300, env=dict(os.environ, TILECAFE_CONSENT="all"))
        answers = [json.loads(l) for l in p.stdout.splitlines() if l.strip()]
        if len(answers) != len(lines) or not all(a.get("ok") for a in answers):
            raise AssertionError("desktop screenshot failed: %s\n%s" % (answers, p.stderr[-2000:]))


def content_emoji():
    """{sprite name: emoji} of every emoji sprite the game defines: the catalogue files and the
    catalogues written in the code."""
    found = {}
    folder = os.path.join(SOURCE, "content", "sprites")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for sprite, entry in json.load(f).get("sprites", {}).items():
                    if isinstance(entry, dict) and "emoji" in entry:
                        found[sprite] = entry["emoji"]
    entry = re.compile(r'"(\w+)"\s*:\s*\{\s*"emoji"\s*:\s*("(?:[^"\\]|\\.)*")')
    for root, _, files in os.walk(os.path.join(SOURCE, "src")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for sprite, text in entry.findall(f.read()):
                        found[sprite] = json.loads(text)
    return found


def build_again(site, marker):
    """The same game shipped as a new build: a changed page, the folder finished again."""
    template = os.path.join(tempfile.mkdtemp(prefix="tilecafe-page-"), "index.html")
    with open(os.path.join(SOURCE, "web", "index.html"), encoding="utf-8") as f:
        html = f.read()
    with open(template, "w", encoding="utf-8") as f:
        f.write(html.replace("<title>", "<!-- %s -->\n<title>" % marker, 1))
    subprocess.run([sys.executable, os.path.join(SOURCE, "web", "finish_site.py"), site, SOURCE, "--page", template],
                   check=True, capture_output=True)
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        return re.search(r"const VERSION = '([0-9a-f]+)'", f.read()).group(1)


class Run:
    def __init__(self):
        self.failures = []

    def check(self, name, ok, detail=""):
        print("%s %s %s" % ("PASS" if ok else "FAIL", name, detail))
        sys.stdout.flush()
        if not ok:
            self.failures.append(name)
        return ok


def started(browser, timeout=60):
    return browser.wait_for("return window.tilecafeReady;", timeout=timeout)


def start_after_close(browser, url):
    """Loads the page in this tab once the closed tab has let go of the saves (a moment after)."""
    for _ in range(20):
        browser.go(url)
        state = browser.wait_for("return window.tilecafeReady ? 'ready' : window.tilecafeElsewhere ? 'elsewhere' : null;",
                                 timeout=60)
        if state == "ready":
            return True
        time.sleep(0.25)
    return False


def check_privacy_screen(run, page):
    """A fresh profile, without the rig's answer in the query, meets the privacy screen before the game."""
    page.run(cmd="frames", n=60)
    asked = page.run(cmd="consent")
    shown = page.answer(cmd="inspect", path="Canvas/PrivacyScreen")
    run.check("a fresh profile meets the privacy screen first",
              asked["asking"] and shown.get("activeInHierarchy") and page.run(cmd="scene")["index"] == 0,
              "(%s)" % asked)
    page.run(cmd="tap", path="Canvas/PrivacyScreen/Card/Age16OrOver/Button")
    page.run(cmd="tap", path="Canvas/PrivacyScreen/Card/Answers/AllowAllButton")
    answered = page.run(cmd="consent")
    run.check("its answer lets the game go on", not answered["asking"] and answered["analytics"], "(%s)" % answered)


def check_serving(run, server):
    """Compressed copies go out with their encoding; a browser that takes none gets the file itself."""
    url = "http://127.0.0.1:%d/tilecafe.wasm" % server.port
    with urllib.request.urlopen(urllib.request.Request(url, headers={"Accept-Encoding": "gzip, br"})) as r:
        body, encoding, kind = r.read(), r.headers.get("Content-Encoding"), r.headers.get("Content-Type")
    with urllib.request.urlopen(urllib.request.Request(url, headers={"Accept-Encoding": "identity"})) as r:
        plain = r.read()
    raw = os.path.getsize(os.path.join(server.folder, "tilecafe.wasm"))
    run.check("the server sends the brotli copy with its encoding", encoding == "br" and len(body) < raw * 0.5 and
              kind == "application/wasm", "(%s, %s, %d of %d bytes)" % (encoding, kind, len(body), raw))
    run.check("a browser without brotli or gzip gets the plain file", len(plain) == raw, "(%d bytes)" % len(plain))


def check_install(run, browser):
    """What a phone reads to put the game on its home screen."""
    found = browser.cmd("POST", "/execute/async", {"args": [], "script": """
        var done = arguments[arguments.length - 1];
        var link = document.querySelector('link[rel=manifest]');
        fetch(link.href).then(function (r) { return r.json(); }).then(function (m) {
          return Promise.all(m.icons.map(function (icon) {
            var url = new URL(icon.src, link.href).href;
            return fetch(url).then(function (r) { return r.blob(); }).then(function (blob) {
              if (blob.type === 'image/svg+xml') return {src: icon.src, sizes: icon.sizes, type: blob.type, svg: blob.size};
              return createImageBitmap(blob).then(function (image) {
                return {src: icon.src, sizes: icon.sizes, purpose: icon.purpose || 'any', type: blob.type,
                        width: image.width, height: image.height};
              });
            }).catch(function (e) { return {src: icon.src, error: String(e)}; });
          })).then(function (icons) { done({manifest: m, icons: icons}); });
        }).catch(function (e) { done({error: String(e)}); });"""})
    manifest = found.get("manifest", {})
    run.check("the manifest names the game and opens it standalone and upright",
              manifest.get("name") == "Tile Café" and manifest.get("short_name") and
              manifest.get("display") == "standalone" and manifest.get("orientation") == "portrait" and
              manifest.get("start_url") and re.match(r"^#[0-9A-Fa-f]{6}$", manifest.get("theme_color", "")) and
              re.match(r"^#[0-9A-Fa-f]{6}$", manifest.get("background_color", "")),
              "(%s)" % {k: manifest.get(k) for k in ("name", "display", "orientation", "theme_color")})
    icons = found.get("icons", [])

    def has(size, purpose):
        return any(i.get("type") == "image/png" and i.get("width") == size and i.get("height") == size and
                   i.get("sizes") == "%dx%d" % (size, size) and purpose in i.get("purpose", "").split()
                   for i in icons)
    run.check("its icons load at 192 and 512 pixels, one maskable",
              has(192, "any") and has(512, "any") and has(512, "maskable") and not any("error" in i for i in icons),
              "(%s)" % [(i.get("src"), i.get("width"), i.get("purpose"), i.get("error")) for i in icons])


def check_emoji(run, page):
    """Each emoji sprite is one picture of the page's font, and the font holds those pictures only."""
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        run.check("emoji sprites have their pictures", False, "(fontTools is missing: apt-get install fonttools)")
        return
    import io
    font = TTFont(io.BytesIO(page.read_file("/content/fonts/NotoColorEmoji.ttf")))
    cmap = font.getBestCmap()
    shipped = {}
    for name in page.b.js("return FS.readdir('/content/sprites');"):
        if name.endswith(".json"):
            for sprite, entry in json.loads(page.read_file("/content/sprites/" + name)).get("sprites", {}).items():
                if isinstance(entry, dict) and "emoji" in entry:
                    shipped[sprite] = entry["emoji"]
    wanted = content_emoji()
    missing = []
    for sprite, emoji in sorted(wanted.items()):
        drawn = shipped.get(sprite, emoji)  # a catalogue written in the code ships as it is
        if len(drawn) != 1 or ord(drawn) not in cmap:
            missing.append("%s %r -> %r" % (sprite, emoji, drawn))
    run.check("every emoji sprite is one picture in the page's emoji font", not missing,
              "(%d sprites; %s)" % (len(wanted), missing[:6] or "all there"))
    pictures = len(set(wanted.values()))
    run.check("the emoji font holds only the pictures the sprites show", len(font.getGlyphOrder()) <= pictures + 1,
              "(%d glyphs for %d emoji)" % (len(font.getGlyphOrder()), pictures))


def gl_calls(browser, seconds):
    """Draw calls and clears the page's WebGL context takes in `seconds`."""
    return browser.cmd("POST", "/execute/async", {"args": [seconds], "script": """
        var seconds = arguments[0], done = arguments[arguments.length - 1];
        var gl = Module.canvas.getContext('webgl2') || Module.canvas.getContext('webgl');
        var n = 0, names = ['clear', 'drawArrays', 'drawElements'], saved = {};
        names.forEach(function (k) { saved[k] = gl[k]; gl[k] = function () { n++; return saved[k].apply(gl, arguments); }; });
        setTimeout(function () { names.forEach(function (k) { gl[k] = saved[k]; }); done(n); }, seconds * 1000);"""})


def check_screen(run, browser, page, work):
    """At 3 device pixels per CSS pixel the canvas keeps 2; a still screen is not drawn again."""
    browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 412, "height": 915, "deviceScaleFactor": 3, "mobile": True})
    size = browser.wait_for("""var c = Module.canvas, r = c.getBoundingClientRect();
        return c.width > 0 && Math.abs(c.width - Math.round(r.width * 2)) <= 2 ? [c.width, c.height, r.width, r.height] : null;""",
                            timeout=10)
    size = size or browser.js("var c = Module.canvas, r = c.getBoundingClientRect(); return [c.width, c.height, r.width, r.height];")
    run.check("the canvas keeps at most two pixels per CSS pixel", size[0] <= size[2] * 2 + 2,
              "(%dx%d pixels for %.0fx%.0f CSS pixels at ratio 3)" % tuple(size))
    browser.screenshot(os.path.join(work, "page-412x915.png"))
    # The settings panel over the start screen: nothing on it moves once it is in.
    page.run(cmd="key", key="AC Back")
    time.sleep(1.5)
    calls = gl_calls(browser, 1.0)
    run.check("a screen at rest is not drawn again", calls == 0, "(%d draw calls in a second)" % calls)
    page.run(cmd="key", key="AC Back")
    browser.cdp("Emulation.clearDeviceMetricsOverride")


def check_redraw(run, browser, page, work):
    """A cafe day redrawn piece by piece for seconds ends up as the same picture drawn whole."""
    for key, value in (("Day", 3), ("TutorComplete", 1), ("TutorMarketComplete", 1), ("MahjongCompleted", 1)):
        page.run(cmd="prefs.set", key=key, int=value)
    page.run(cmd="prefs.set", key="loginDay", string=time.strftime("%Y-%m-%d %H:%M:%S"))
    page.run(cmd="ads", online=False)
    page.run(cmd="load", scene=3)
    page.run(cmd="until", scene=3, timeout=60)
    time.sleep(1.0)
    page.run(cmd="tap", path="Overlay/MorningScreen/StartFrame/StartButton")
    time.sleep(4.0)
    music = browser.wait_for("return Module.musicWorker === 'running' && Module.musicRendered >= 2 ? Module.musicRendered : null;",
                             timeout=20)
    run.check("the start's and the cafe's music are rendered by the page's music worker", bool(music),
              "(%s, %s tracks)" % (browser.js("return Module.musicWorker;"), browser.js("return Module.musicRendered;")))
    page.run(cmd="timescale", value=0)  # the day stands still, its last frames drawn in pieces
    time.sleep(0.5)

    def canvas(name):  # what the screen shows
        path = os.path.join(work, name)
        browser.screenshot(path)
        return pngdiff.read_png(path)
    pieces = canvas("cafe-pieces.png")
    # Hidden and shown again, the window is drawn whole.
    game = browser.tab()
    browser.new_tab()
    browser.close_tab()
    browser.switch_to(game)
    time.sleep(0.5)
    whole = canvas("cafe-whole.png")
    diff = pngdiff.mean_difference(pieces, whole)
    colours = min(pngdiff.distinct_colours(pieces), pngdiff.distinct_colours(whole))
    run.check("a cafe day drawn in pieces matches it drawn whole", diff < 0.5 and colours > 40,
              "(mean difference %.2f of 255, %d distinct colours)" % (diff, colours))
    page.run(cmd="timescale", value=1)


def check_logs(run, entries):
    info = [e for e in entries if "[info]" in e.get("message", "")]
    run.check("the game's info lines reach the console as info", info and all(e.get("level") == "INFO" for e in info),
              "(%s)" % sorted(set(e.get("level") for e in info)))
    missing = [e.get("message", "")[:120] for e in entries if "404" in e.get("message", "")]
    run.check("every file the page asks for is there (favicon too)", not missing, "(%s)" % missing[:3])


def check_first_touch(run, browser, page):
    """One touch on the start control: it reaches the game, and the sound starts with it."""
    state = browser.js("var c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none';")
    browser.tap(*page.page_point(page.start_control()), touch=True)
    after = browser.wait_for("var c = Module.SDL2 && Module.SDL2.audioContext; return c && c.state === 'running' ? c.state : null;",
                             timeout=3)
    run.check("the first touch starts the sound", after == "running", "(%s before, %s after)" % (state, after))
    asked = browser.wait_for("return typeof window.tilecafePersisted === 'boolean' ? 'asked' : null;", timeout=5)
    run.check("the page asks the browser to keep its storage", asked == "asked")
    moved = browser.wait_for("""
        var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"scene"}']));
        return a.ok && (a.index != 1 || a.loading) ? a.index : null;""", timeout=20)
    run.check("a touch on the start control leaves the start screen", moved is not None, "(scene %s)" % moved)


def check_back(run, browser, page):
    """The back gesture pauses (the settings panel) instead of leaving the page; again, it closes it."""
    page.run(cmd="load", scene=1)
    page.run(cmd="until", scene=1, timeout=30)
    browser.tap(20, 20)  # a touch anywhere: the page may add its history entry now
    address = browser.js("return location.href;")
    browser.back()
    paused = browser.wait_for("""
        var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"timescale"}']));
        return a.value === 0 ? 'paused' : null;""", timeout=5)
    still = browser.js("return [location.href, !!window.tilecafeReady];")
    run.check("the back gesture opens the pause panel and stays in the game",
              paused == "paused" and still == [address, True], "(%s, %s)" % (paused, still))
    browser.back()
    resumed = browser.wait_for("""
        var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"timescale"}']));
        return a.value === 1 ? 'playing' : null;""", timeout=5)
    run.check("a second back closes the panel", resumed == "playing" and browser.js("return !!window.tilecafeReady;"))


def check_hidden(run, browser, page):
    """Another tab in front: no game time passes and the sound stops; back in front, both go on."""
    browser.js("""window.hiddenLog = [];
        window.hiddenTimer = setInterval(function () {
          var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"perf"}']));
          window.hiddenLog.push([document.visibilityState, a.time, Module.SDL2.audioContext.state, !!window.tilecafeAwake]);
        }, 200);""")
    time.sleep(0.5)
    game = browser.tab()
    browser.new_tab()
    browser.go("about:blank")
    time.sleep(3.0)  # a hidden page's timers run once a second
    browser.close_tab()
    browser.switch_to(game)
    time.sleep(1.0)
    log = browser.js("clearInterval(window.hiddenTimer); return window.hiddenLog;")
    hidden = [e for e in log if e[0] == "hidden"]
    shown = [e for e in log if e[0] == "visible"]
    after = [e for e in shown if hidden and log.index(e) > log.index(hidden[-1])]
    stood = len(hidden) >= 2 and max(e[1] for e in hidden) - min(e[1] for e in hidden) < 0.05
    quiet = hidden and all(e[2] != "running" for e in hidden[1:])
    run.check("a hidden tab stops the game and its sound", bool(stood and quiet),
              "(%d samples hidden, game time %s, sound %s)" % (len(hidden), sorted(set(round(e[1], 2) for e in hidden))[:3],
                                                               sorted(set(e[2] for e in hidden))))
    going = len(after) >= 2 and after[-1][1] > after[0][1] and after[-1][2] == "running"
    run.check("shown again, it plays on", bool(going), "(%s)" % after[-2:])
    awake = [e[3] for e in log]
    run.check("the screen is kept on while the game is in view only",
              log and log[0][3] and not any(e[3] for e in hidden[1:]) and after and after[-1][3],
              "(hidden %s, shown %s)" % (sorted(set(e[3] for e in hidden)), awake[-1:]))


def check_saves(run, browser, server):
    """Saved progress outlives a reload, and a tab closed at once after a change."""
    page = Page(browser)
    # (A store without "Day" belongs to a new player, whose keys the start screen clears.)
    page.run(cmd="prefs.set", key="Day", int=3)
    page.run(cmd="prefs.set", key="WebReloadCheck", int=42)
    browser.go(server.url())
    run.check("page starts again", bool(started(browser)))
    value = Page(browser).run(cmd="prefs.get", key="WebReloadCheck")
    run.check("a saved key survives a reload", value.get("value") == 42, "(%s)" % value)
    # The tab goes away right after the change, with no frame after it; another tab reads it back.
    for delay in (0.0, 0.05, 0.3):
        game = browser.tab()
        spare = browser.new_tab()
        browser.switch_to(game)
        value = int(delay * 1000) + 7
        Page(browser).run(cmd="prefs.set", key="CloseCheck", int=value)
        if delay:
            time.sleep(delay)
        browser.close_tab()
        browser.switch_to(spare)
        if not start_after_close(browser, server.url()):
            run.check("the page starts after a tab closed", False)
            return
        kept = Page(browser).answer(cmd="prefs.get", key="CloseCheck")
        run.check("a change %d ms before the tab closes is kept" % (delay * 1000), kept.get("value") == value,
                  "(%s)" % kept)


def check_tabs(run, browser, server, work):
    """One tab plays: a second tab of the page says the game is open in the first and leaves the saves
    alone, while the first plays on."""
    page = Page(browser)
    page.run(cmd="prefs.set", key="TabCheck", int=1)
    first_tab = browser.tab()
    browser.new_tab()
    browser.go(server.url())
    elsewhere = browser.wait_for("return window.tilecafeElsewhere;", timeout=60)
    said = browser.js("return document.getElementById('splash').innerText;") or ""
    run.check("a second tab says the game is open in another tab", bool(elsewhere) and "another tab" in said,
              "(%r)" % said[:80])
    browser.screenshot(os.path.join(work, "second-tab.png"))
    time.sleep(1.0)
    begun = browser.js("return window.tilecafeReady || null;")
    answer = Page(browser).answer(cmd="prefs.set", key="TabCheck", int=2)
    run.check("the second tab never starts the game", begun is None and not answer.get("ok"), "(%s)" % answer)
    browser.close_tab()
    browser.switch_to(first_tab)
    value = page.run(cmd="prefs.get", key="TabCheck")
    run.check("the first tab plays on with its saves", value.get("value") == 1, "(%s)" % value)


def check_private(run, browser, site, work):
    """A window whose browser keeps nothing (IndexedDB missing, or refusing to open): the game plays on
    in memory and the page says so. Each on an origin of its own."""
    cases = (("no IndexedDB", "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"),
             ("IndexedDB refuses", "IDBFactory.prototype.open = function () { throw new DOMException('denied', 'InvalidStateError'); };"))
    home = browser.tab()
    for name, script in cases:
        server = Server(site)
        try:
            browser.new_tab()
            added = browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            browser.go(server.url())
            up = started(browser)
            notice = browser.wait_for("""var n = document.getElementById('notice');
                return n.classList.contains('shown') ? n.innerText : null;""", timeout=5)
            page = Page(browser)
            played = False
            if up:
                page.run(cmd="prefs.set", key="Day", int=3)
                page.run(cmd="prefs.set", key="PrivateCheck", int=5)
                played = page.answer(cmd="prefs.get", key="PrivateCheck").get("value") == 5
            run.check("%s: the game starts and plays on in memory" % name, bool(up) and played)
            run.check("%s: the page says progress is not kept" % name, notice == STORAGE_NOTICE, "(%r)" % notice)
            if name == "no IndexedDB":
                browser.screenshot(os.path.join(work, "private-window.png"))
            browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
            browser.close_tab()
            browser.switch_to(home)
        finally:
            server.stop()


def check_ring_and_crash(run, browser):
    """The page keeps the last minutes of play for replays in its saves, as the desktop game does,
    and a JavaScript error leaves a crash report there."""
    page = Page(browser)
    page.run(cmd="frames", n=70)
    ring = page.read_file("/persist/replay-ring.bin")
    run.check("the page records its replay ring into the saves", ring.startswith(b"TCREPLAY 1\n"),
              "(%d bytes)" % len(ring))
    # From a script of the page's own (the browser hides the text of other scripts' errors).
    browser.js("""var s = document.createElement('script');
        s.textContent = "setTimeout(function() { throw new Error('web crash check'); }, 0);";
        document.body.appendChild(s); return 1;""")
    report = browser.wait_for("""
        var names = FS.readdir('/persist').filter(function(n) { return n.indexOf('crash-') === 0; });
        return names.length ? names[0] : null;""", timeout=20)
    text = page.read_file("/persist/" + report).decode("utf-8", "replace") if report else ""
    run.check("a JavaScript error writes a crash report into the saves",
              "what: JavaScript error" in text and "web crash check" in text and "log (last lines):" in text,
              "(%s: %r)" % (report, text[:120]))


def check_retry(run, browser, site):
    """The browser refuses three saves in a row (a full disk): the page keeps trying, tells the player
    meanwhile, and the change reaches IndexedDB by itself."""
    refuse = """(function () {
        var open = IDBDatabase.prototype.transaction;
        window.refuseSaves = 0;
        IDBDatabase.prototype.transaction = function (stores, mode) {
          if (mode === 'readwrite' && window.refuseSaves > 0) {
            window.refuseSaves--;
            throw new DOMException('the disk is full', 'QuotaExceededError');
          }
          return open.apply(this, arguments);
        };
      })();"""
    home = browser.tab()
    server = Server(site)
    try:
        browser.new_tab()
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": refuse})
        browser.go(server.url())
        if not run.check("the page starts where saves may be refused", bool(started(browser))):
            return
        page = Page(browser)
        page.run(cmd="prefs.set", key="Day", int=3)
        page.run(cmd="frames", n=2)
        time.sleep(0.5)
        browser.js("window.refuseSaves = 3;")
        page.run(cmd="prefs.set", key="RetryCheck", int=9)
        told = browser.wait_for("""var n = document.getElementById('notice');
            return n.classList.contains('shown') ? n.innerText : null;""", timeout=10)
        saved = browser.wait_for("""if (window.refuseSaves > 0) return null;
            for (var i = 0; i < localStorage.length; ++i)
              if (localStorage.key(i).indexOf('tilecafe-journal:') === 0) return null;
            return !document.getElementById('notice').classList.contains('shown');""", timeout=15)
        run.check("refused saves are tried again until they land, and the player is told meanwhile",
                  bool(told) and "saved" in told and bool(saved), "(%r, %s)" % (told, saved))
        browser.go(server.url())
        value = started(browser) and Page(browser).answer(cmd="prefs.get", key="RetryCheck").get("value")
        run.check("the retried save is in IndexedDB", value == 9, "(%s)" % value)
        # IndexedDB refuses everything now: a change is in the journal only when the tab closes, and
        # the next start replays it.
        browser.js("window.refuseSaves = 1000000;")
        Page(browser).run(cmd="prefs.set", key="JournalCheck", int=11)
        page.run(cmd="frames", n=3)
        browser.close_tab()
        browser.switch_to(home)
        browser.new_tab()
        kept = start_after_close(browser, server.url()) and Page(browser).answer(cmd="prefs.get", key="JournalCheck")
        run.check("a change IndexedDB never took is replayed from the journal", bool(kept) and kept.get("value") == 11,
                  "(%s)" % kept)
        browser.close_tab()
        browser.switch_to(home)
    finally:
        server.stop()


def check_offline_and_update(run, browser, server, site):
    """Loaded once, the game starts and plays with the server gone; a new build is what the next load
    after it plays, with a quiet word, once."""
    version = browser.js("return window.tilecafeVersion;")
    cached = browser.wait_for("""if (window.tilecafeWorker !== 'ready' || !navigator.serviceWorker.controller) return null;
        if (!window.cacheSeen) caches.has('tilecafe-' + window.tilecafeVersion).then(function (h) { window.cacheSeen = h; });
        return window.cacheSeen || null;""", timeout=60)
    run.check("the service worker keeps the build", bool(cached), "(version %s)" % version)
    server.stop()
    try:
        browser.go(server.url())
        up = started(browser, timeout=30)
        run.check("without the server the page starts from its copy", bool(up))
        if up:
            page = Page(browser)
            page.run(cmd="until", scene=1, timeout=30)
            browser.tap(*page.page_point(page.start_control()))
            moved = browser.wait_for("""
                var a = JSON.parse(Module.ccall('tilecafe_automation', 'string', ['string'], ['{"cmd":"scene"}']));
                return a.ok && (a.index != 1 || a.loading) ? a.index : null;""", timeout=20)
            run.check("and it plays offline", moved is not None, "(scene %s)" % moved)
            music = browser.wait_for("return Module.musicRendered >= 1 ? Module.musicWorker : null;", timeout=20)
            run.check("its music worker comes from the copy too", music == "running", "(%s)" % music)
    finally:
        new_version = build_again(site, "the next build")
        server.start()
    browser.go(server.url())
    first = started(browser) and browser.js("return [window.tilecafeVersion, !!window.tilecafeUpdated];")
    notice = browser.wait_for("""var n = document.getElementById('notice');
        return n.classList.contains('shown') ? n.innerText : null;""", timeout=5)
    run.check("a new build plays after one reload, and says it was updated",
              first == [new_version, True] and notice and "updated" in notice.lower(),
              "(%s, expected %s; notice %r)" % (first, new_version, notice))
    gone = browser.wait_for("""caches.keys().then(function (k) { window.cacheNames = k; });
        return window.cacheNames && window.cacheNames.length === 1 && window.cacheNames[0] === 'tilecafe-' + arguments[0]
          ? window.cacheNames : null;""".replace("arguments[0]", json.dumps(new_version)), timeout=60)
    run.check("the old build's copy is deleted", bool(gone), "(%s)" % gone)
    browser.go(server.url())
    again = started(browser) and browser.js("return [window.tilecafeVersion, !!window.tilecafeUpdated];")
    run.check("the word comes once", again == [new_version, False], "(%s)" % again)


def check_layouts(run, browser, work):
    """Phone screens: portrait fills the width; a phone on its side keeps the game upright, as large as
    fits, in the middle, with a hint in the free space."""
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    for width, height in ((360, 800), (915, 412)):
        browser.cdp("Emulation.setDeviceMetricsOverride",
                    {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        time.sleep(0.8)
        box = browser.js("""var r = Module.canvas.getBoundingClientRect(), t = document.getElementById('turn');
            var tr = t.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, getComputedStyle(t).display, tr.left, tr.right];""")
        browser.screenshot(os.path.join(work, "page-%dx%d.png" % (width, height)))
        fit_w = min(width, height * 9 / 16)
        centred = abs(box[0] - (width - box[2]) / 2) <= 1 and abs(box[1] - (height - box[3]) / 2) <= 1
        largest = abs(box[2] - fit_w) <= 1 and abs(box[3] - fit_w * 16 / 9) <= 1
        if width > height:
            hint = box[4] == "flex" and box[5] >= box[0] + box[2]
            run.check("a phone on its side shows the upright game, centred and as large as fits, with a hint",
                      centred and largest and hint, "(%s)" % [round(v) if isinstance(v, float) else v for v in box])
        else:
            run.check("an upright phone shows the game across its width", centred and largest and box[4] == "none",
                      "(%s)" % [round(v) if isinstance(v, float) else v for v in box])
    # A notch and a home bar on a screen the game fills top to bottom: it keeps clear of both.
    browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 450, "height": 800, "deviceScaleFactor": 2, "mobile": True})
    try:
        browser.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 48, "bottom": 34, "left": 0, "right": 0}})
    except AssertionError as e:
        print("SKIP the safe area (%s)" % str(e)[:100])
    else:
        time.sleep(0.8)
        box = browser.js("var r = Module.canvas.getBoundingClientRect(); return [r.top, r.bottom, r.height];")
        browser.screenshot(os.path.join(work, "page-450x800-notch.png"))
        run.check("the game keeps clear of a notch and a home bar", box[0] >= 48 - 0.5 and box[1] <= 800 - 34 + 0.5,
                  "(canvas from %.0f to %.0f)" % (box[0], box[1]))
        browser.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
    touch = browser.js("""var c = getComputedStyle(Module.canvas), v = document.querySelector('meta[name=viewport]').content;
        return [c.touchAction, c.userSelect || c.webkitUserSelect, /user-scalable=no/.test(v), /viewport-fit=cover/.test(v)];""")
    run.check("no pinch-zoom or selection on the game, and it may reach under the notch (inside the safe area)",
              touch == ["none", "none", True, True], "(%s)" % touch)
    browser.cdp("Emulation.clearDeviceMetricsOverride")
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})


def main():
    site_given, desktop = sys.argv[1], sys.argv[2]
    bench = "--bench" in sys.argv
    work = tempfile.mkdtemp(prefix="tilecafe-web-")
    # The page is served from a copy, which the update check ships a new build into.
    site = os.path.join(work, "site")
    shutil.copytree(site_given, site)
    server = Server(site)
    browser = webdriver.Browser()
    run = Run()
    began = time.time()
    try:
        check_serving(run, server)
        browser.go(server.url("web_automation=1"))
        ready = started(browser)
        run.check("page starts", bool(ready), "first frame %.0f ms after navigation" % (ready or -1))
        if not ready:
            raise AssertionError("the page never drew a frame")
        page = Page(browser)
        check_privacy_screen(run, page)
        page.run(cmd="until", scene=1, timeout=30)
        page.run(cmd="frames", n=60)
        check_logs(run, browser.logs())

        # What the page shows: a drawn picture, not a blank canvas.
        shown = os.path.join(work, "page-window.png")
        browser.screenshot(shown)
        colours = pngdiff.distinct_colours(pngdiff.read_png(shown))
        run.check("start screen is drawn", colours > 40, "(%d distinct colours)" % colours)
        # The same scene rendered by the page's own renderer matches the desktop build's.
        page.run(cmd="screenshot", out="/tmp/start.png", width=540, height=960)
        page_png = os.path.join(work, "page-start.png")
        with open(page_png, "wb") as f:
            f.write(page.read_file("/tmp/start.png"))
        desk_png = os.path.join(work, "desktop-start.png")
        desktop_screenshot(desktop, desk_png)
        diff = pngdiff.mean_difference(pngdiff.read_png(page_png), pngdiff.read_png(desk_png))
        run.check("start screen matches the desktop build", diff < 12, "(mean difference %.1f of 255)" % diff)

        for check in (lambda: check_install(run, browser), lambda: check_emoji(run, page), lambda: check_screen(run, browser, page, work),
                      lambda: check_layouts(run, browser, work),
                      lambda: check_first_touch(run, browser, page),  # the page's first gesture
                      lambda: check_back(run, browser, page), lambda: check_hidden(run, browser, page),
                      lambda: check_redraw(run, browser, page, work),
                      lambda: check_tabs(run, browser, server, work), lambda: check_saves(run, browser, server),
                      lambda: check_private(run, browser, site, work), lambda: check_retry(run, browser, site),
                      lambda: check_offline_and_update(run, browser, server, site),
                      lambda: check_ring_and_crash(run, browser)):
            try:
                check()
            except (AssertionError, OSError, KeyError, TypeError, ValueError) as e:
                run.check("(a check could not finish)", False, "(%s: %s)" % (type(e).__name__, str(e)[:300]))
                for handle in browser.cmd("GET", "/window/handles")[1:]:
                    browser.switch_to(handle)
                    browser.close_tab()
                browser.switch_to(browser.cmd("GET", "/window/handles")[0])
                if not server.server:
                    server.start()
                browser.go(server.url())
                started(browser)

        if bench:
            print("bench: first frame %.0f ms after navigation" % ready)
    finally:
        if run.failures:
            for entry in browser.logs()[-30:]:
                print("browser:", entry.get("level"), entry.get("message", "")[:300])
        browser.close()
        if server.server:
            server.stop()
    print("browser test: %s in %.0f s (pictures in %s)" % ("%d checks failed" % len(run.failures) if run.failures
                                                           else "every check passed", time.time() - began, work))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
