#!/usr/bin/env python3
"""CPU the windowed game spends on a screen: the start screen at rest, the cafe in the middle of a day,
the tile-match at rest, each sampled over SECONDS of process CPU time after it settled. Runs under
Xvfb with SDL's software renderer, driven through the automation port.
Usage: bench/idle_cpu.py BUILD-DIR [SECONDS]"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

PORT = 47321


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Driver:
    def __init__(self, data):
        deadline = time.time() + 30
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", PORT), timeout=30)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.2)
        self.f = self.sock.makefile("rw")
        token_file = os.path.join(data, "automation-token")
        if os.path.exists(token_file):
            with open(token_file) as t:
                self.f.write(t.read().strip() + "\n")
            self.f.flush()
            self.f.readline()

    def run(self, **command):
        self.f.write(json.dumps(command) + "\n")
        self.f.flush()
        return json.loads(self.f.readline())

    def close(self):
        self.sock.close()


def prepare(binary, data, prefs):
    lines = [{"cmd": "prefs.set", "key": k, ("string" if isinstance(v, str) else "int"): v} for k, v in prefs.items()]
    lines.append({"cmd": "quit"})
    subprocess.run([binary, "--headless", "--automation", "--data-dir", data], capture_output=True, text=True,
                   input="".join(json.dumps(l) + "\n" for l in lines), timeout=120, check=True)


def measure(binary, name, scene, prefs, actions, seconds):
    data = tempfile.mkdtemp(prefix="tilecafe-idle-")
    try:
        if prefs:
            prepare(binary, data, prefs)
        env = dict(os.environ, TILECAFE_SOFTWARE_RENDERER="1", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen([binary, "--data-dir", data, "--scene", str(scene), "--automation-port", str(PORT)],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            driver = Driver(data)
            driver.run(cmd="until", scene=scene, timeout=30)
            for action in actions:
                driver.run(**action)
            driver.close()
            time.sleep(5)  # let entrance animations finish
            c0, t0 = cpu_seconds(game.pid), time.time()
            time.sleep(seconds)
            c1, t1 = cpu_seconds(game.pid), time.time()
            print("cpu %-24s %5.1f %% of a core" % (name, 100.0 * (c1 - c0) / (t1 - t0)))
        finally:
            game.terminate()
            game.wait(timeout=20)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    # The first-launch privacy question is answered ahead, as the other tools do.
    os.environ.setdefault("TILECAFE_CONSENT", "all")
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    binary = os.path.abspath(os.path.join(build, "tilecafe"))
    # Today's reward already taken, so the morning opens without the calendar over it.
    returning = {"Day": 3, "TutorComplete": 1, "TutorMarketComplete": 1,
                 "loginDay": time.strftime("%Y-%m-%d %H:%M:%S")}
    measure(binary, "start screen at rest", 1, returning, [], seconds)
    cafe_day = [{"cmd": "tap", "path": "Overlay/MorningScreen/StartFrame/StartButton"}, {"cmd": "step", "seconds": 8}]
    measure(binary, "cafe mid-day", 3, dict(returning, MahjongCompleted=1), cafe_day, seconds)
    measure(binary, "tile-match at rest", 2, dict(returning, MahjongCompleted=0), [{"cmd": "step", "seconds": 4}], seconds)


if __name__ == "__main__":
    if "DISPLAY" not in os.environ:
        # Under a virtual display of our own.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", sys.executable] + sys.argv)
    main()
