"""A small WebDriver client over plain HTTP (chromedriver), enough for the page tests."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    def __init__(self, width=540, height=960, extra_args=(), gpu=False):
        self.port = free_port()
        self.profile = tempfile.mkdtemp(prefix="tilecafe-chromium-")
        self.driver = subprocess.Popen(["chromedriver", "--port=%d" % self.port],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                self._call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        args = ["--headless=new"] + ([] if gpu else ["--disable-gpu"]) + ["--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                # WebGL on the CPU, as on a machine without a GPU (newer builds ask for it by name)
                "--enable-unsafe-swiftshader"] + list(extra_args)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": shutil.which("chromium") or "chromium", "args": args},
            "goog:loggingPrefs": {"browser": "ALL"}}}}
        self.session = self._call("POST", "/session", caps)["sessionId"]

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return json.loads(r.read().decode()).get("value")
        except urllib.error.HTTPError as e:  # the driver's own error answer, e.g. a script that threw
            try:
                detail = json.loads(e.read().decode()).get("value", {}).get("message", "")
            except ValueError:
                detail = ""
            raise AssertionError("webdriver %s %s: %s %s" % (method, path, e.code, detail[:300])) from None

    def cmd(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)

    def cdp(self, command, params=None):
        """A DevTools protocol command through chromedriver (throttling, device metrics, scripts)."""
        return self.cmd("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def go(self, url):
        self.cmd("POST", "/url", {"url": url})

    def js(self, script, *args):
        return self.cmd("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout=30, interval=0.1):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.js(script)
            if value:
                return value
            time.sleep(interval)
        return None

    def tab(self):
        return self.cmd("GET", "/window")

    def new_tab(self):
        """Opens a tab of the same browser (same storage) and switches to it; returns its handle."""
        handle = self.cmd("POST", "/window/new", {"type": "tab"})["handle"]
        self.switch_to(handle)
        return handle

    def switch_to(self, handle):
        self.cmd("POST", "/window", {"handle": handle})

    def close_tab(self):
        self.cmd("DELETE", "/window")

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.cmd("GET", "/screenshot")))

    def back(self):
        self.cmd("POST", "/back", {})

    def tap(self, x, y, touch=False):
        """A press and release at page pixels (x, y), through real pointer input: a mouse click, or
        with `touch` a finger (touch events, and no mouse events after them)."""
        self.cmd("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger" if touch else "mouse",
            "parameters": {"pointerType": "touch" if touch else "mouse"},
            "actions": [{"type": "pointerMove", "duration": 0, "x": int(x), "y": int(y)},
                        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 80},
                        {"type": "pointerUp", "button": 0}]}]})

    def logs(self):
        try:
            return self.cmd("POST", "/se/log", {"type": "browser"}) or []
        except OSError:
            return []

    def close(self):
        try:
            self.cmd("DELETE", "")
        except OSError:
            pass
        self.driver.terminate()
        self.driver.wait(timeout=10)
        shutil.rmtree(self.profile, ignore_errors=True)
