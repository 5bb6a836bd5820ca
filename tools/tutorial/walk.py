#!/usr/bin/env python3
"""Plays a new player's first-time tutorial and the day-2 market tutorial through the automation
driver with only the taps a player makes: "Next" once a phrase is typed out, a tap where the hand rests,
tiles while the owner waits. Prints how long the tutorial took in game time and, with --shots, saves a
screenshot of every phrase and every step the hand points at.

Usage: walk.py --binary build/tilecafe [--read CHARS_PER_SECOND] [--shots DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, binary, data):
        env = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='dummy')
        env.setdefault('TILECAFE_CONSENT', 'all')  # the privacy question answered ahead
        self.log = open(os.path.join(data, 'game.log'), 'w')
        self.p = subprocess.Popen([binary, '--headless', '--automation', '--data-dir', os.path.join(data, 'save'),
                                   '--seed', '5', '--clock', '2026-03-10T09:00:00', '--fps', '30'],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                  bufsize=1, env=env)

    def send(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + '\n')
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def step(self, seconds):
        self.send(cmd='step', seconds=seconds)

    def fields(self, path, component):
        a = self.send(cmd='inspect', path=path)
        return a['components'].get(component, {}) if a.get('ok') else {}

    def active(self, path):
        a = self.send(cmd='inspect', path=path)
        return bool(a.get('ok') and a.get('activeInHierarchy'))

    def time(self):
        return self.send(cmd='frames', n=0)['time']


def hand(game):
    """Where the tutorial's hand rests while it waits for a tap, or None."""
    a = game.send(cmd='inspect', path='TutorCanvas/TutorPointer')
    if not a.get('ok') or not a['components']['TutorPointer'].get('walking'):
        return None
    if game.active('TutorCanvas/TutorBlocker'):
        return None
    color = game.fields('TutorCanvas/TutorPointer/Hand/Finger', 'Image').get('color', [0, 0, 0, 0])
    return a['position'][:2] if color[3] >= 0.9 else None


def follow_hand(game, shot):
    first = hand(game)
    if not first:
        return None
    game.step(0.6)
    now = hand(game)
    if now != first:
        return None
    shot('hand')
    hit = game.send(cmd='tap', screen=[now[0], 1920 - now[1]]).get('hit')
    game.step(0.5)
    return hit or '(nothing)'


def tap_tile(game):
    tray = {}
    for s in game.fields('MahjongHalf/Tray', 'DeckContainer').get('tilePositions', []):
        if s and s[0] > 0:
            tray[s[0]] = tray.get(s[0], 0) + 1
    tiles = [(t['path'], t['fields'].get('value')) for t in game.send(cmd='find', component='Tile').get('objects', [])
             if t['path'].startswith('MahjongHalf/Field/') and t['fields'].get('opened') and not t['fields'].get('erased')]
    if not tiles:
        return False
    count = {}
    for _, v in tiles:
        count[v] = count.get(v, 0) + 1
    best = max(tiles, key=lambda t: tray.get(t[1], 0) * 10 + min(count[t[1]], 3))
    game.send(cmd='tap', path=best[0])
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--binary', required=True)
    ap.add_argument('--read', type=float, default=0, help='reading speed in characters a second (0: no reading)')
    ap.add_argument('--shots', help='folder for screenshots')
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix='tilecafe-tutorial-')
    game = Game(args.binary, data)
    n = [0]

    def shot(tag):
        if args.shots:
            n[0] += 1
            game.send(cmd='screenshot', out=os.path.join(args.shots, '%02d_%s.png' % (n[0], tag)))

    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    try:
        game.send(cmd='until', scene=1, timeout=30)
        game.step(0.5)
        game.send(cmd='tap', path='Canvas/Welcome/StartButton')
        game.send(cmd='until', scene=4, timeout=30)
        start = game.time()
        taps = {'next': 0, 'hand': 0, 'tile': 0}
        seen = -1
        for _ in range(3000):
            if game.send(cmd='scene')['index'] != 4:
                break
            tutorial = game.fields('Tutorial', 'Tutorial')
            button = 'TutorCanvas/BubbleAnchor/' + (
                'NextButtonCafe' if tutorial.get('dialogSwitchButtonCurrent') == 1 else 'NextButtonMahjong')
            group = game.fields(button, 'CanvasGroup')
            owner = game.send(cmd='find', component='Dialog').get('objects', [])
            if group.get('interactable') and group.get('alpha', 0) > 0.95 and owner and \
                    not owner[0]['fields'].get('typing'):
                phrase = tutorial.get('phraseId')
                if phrase != seen:
                    seen = phrase
                    shot('phrase%02d' % phrase)
                    if args.read:
                        game.step(len(owner[0]['fields']['phrases'][phrase]) / args.read + 0.7)
                game.send(cmd='tap', path=button)
                taps['next'] += 1
                game.step(0.3)
                continue
            if follow_hand(game, shot):
                taps['hand'] += 1
                continue
            walking = game.fields('TutorCanvas/TutorPointer', 'TutorPointer').get('walking')
            if not walking and tutorial.get('paused') and game.active('MahjongHalf/Field') and tap_tile(game):
                taps['tile'] += 1
            game.step(0.3)
        seconds = game.time() - start
        keys = {k: game.send(cmd='prefs.get', key=k).get('value') for k in ('Day', 'TutorComplete')}
        print('tutorial: %.0f s of game time, taps %s, then scene %d, keys %s' %
              (seconds, taps, game.send(cmd='scene')['index'], keys))
        reports = [e['name'] for e in game.send(cmd='analytics').get('events', [])
                   if e.get('kind') == 'design' and e.get('name', '').startswith('FTUE:')]
        print('reports:', ', '.join(reports))
        ok = keys == {'Day': 2, 'TutorComplete': 1}
        return 0 if ok else 1
    finally:
        game.send(cmd='quit')
        shutil.rmtree(data, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
