"""One headless game process driven through the automation protocol (JSON lines on stdin/stdout)."""
import json
import os
import subprocess


class GameGone(Exception):
    """The game process died or answered something that is not a protocol line."""


class Game:
    def __init__(self, binary, data, seed, clock, fps, log_path, content_dir=None, append_log=False):
        os.makedirs(data, exist_ok=True)
        # The consent answer is given ahead, so a privacy screen never waits for a tap.
        with open(os.path.join(data, 'settings.json'), 'w') as f:
            json.dump({'consent': 'all'}, f)
        env = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='dummy', TILECAFE_CONSENT='all')
        env.setdefault('ASAN_OPTIONS', 'detect_leaks=0:abort_on_error=1')
        args = [binary, '--headless', '--automation', '--data-dir', data, '--seed', str(seed),
                '--clock', clock, '--fps', str(fps)]
        if content_dir:
            args += ['--content-dir', content_dir]
        self.data = data
        self.log = open(log_path, 'a' if append_log else 'w')
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     text=True, bufsize=1, env=env)
        self.commands = 0
        self.time = 0.0      # game seconds, from the last step answer
        self.realtime = 0.0  # simulated real seconds, counted on from `realtime_offset`
        self.realtime_offset = 0.0

    def send(self, cmd, **args):
        args['cmd'] = cmd
        line = json.dumps(args)
        try:
            self.proc.stdin.write(line + '\n')
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise GameGone('the game is gone before ' + line)
        answer = self.proc.stdout.readline()
        self.commands += 1
        if not answer:
            self.proc.wait()
            raise GameGone('no answer to %s (exit %s)' % (line, self.proc.returncode))
        try:
            a = json.loads(answer)
        except ValueError:
            raise GameGone('answer is not JSON: %r' % answer[:200])
        if 'time' in a:
            self.time = a['time']
            if 'realtime' in a:
                self.realtime = a['realtime'] + self.realtime_offset
        return a

    def step(self, seconds):
        return self.send('step', seconds=seconds)

    def until_scene(self, index, timeout=30):
        return self.send('until', scene=index, timeout=timeout).get('ok', False)

    def scene(self):
        return self.send('scene').get('index', -1)

    def inspect(self, path):
        a = self.send('inspect', path=path)
        return a if a.get('ok') else None

    def fields(self, path, component):
        a = self.inspect(path)
        return (a['components'].get(component) or {}) if a else {}

    def active(self, path):
        a = self.inspect(path)
        return bool(a and a.get('activeInHierarchy'))

    def find(self, component, include_inactive=False):
        a = self.send('find', component=component, all=include_inactive)
        return a.get('objects', []) if a.get('ok') else []

    def text(self, path):
        return self.fields(path, 'Text').get('text', '')

    def tap(self, path):
        return self.send('tap', path=path)

    def tap_screen(self, x, y):
        return self.send('tap', screen=[x, y])

    def pref(self, key, default=None):
        a = self.send('prefs.get', key=key)
        return a.get('value') if a.get('exists') else default

    def prefs(self):
        return {k: v.get('value') for k, v in self.send('prefs.dump').get('prefs', {}).items()}

    def read_file(self, path):
        a = self.send('file.read', path=path)
        return a.get('text') if a.get('ok') else None

    def analytics(self, since=0):
        return self.send('analytics', since=since).get('events', [])

    def close(self):
        try:
            if self.proc.poll() is None:
                self.send('quit')
        except GameGone:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
