"""Plays seasons of the real game, one headless game per (policy, seed), in parallel, and writes the
per-day figures (CSV, JSON) and the report page."""
import argparse
import concurrent.futures
import json
import os
import shutil
import sys
import time
import traceback

import report
from content import Content
from game import Game, GameGone
from player import BOOSTERS, Player, Stuck
from policies import ORDER, POLICIES

START_DATE = '2026-03-02'
COIN_SOURCES = ['sales', 'tips', 'rent', 'daily', 'quests', 'achievements', 'wheels', 'ads', 'packs', 'tilematch',
                'gifts']
MAX_RESTARTS = 4
GEM_SOURCES = ['daily', 'quests', 'achievements', 'wheels', 'tilematch', 'packs', 'gifts']


def hearts_of(game):
    """(hearts over all townsfolk, townsfolk with a heart) from the saved townsfolk records."""
    text = game.read_file('persistent:Resources/Clients/ClientDataWaffle.json')
    try:
        records = json.loads(text or '{}').get('records', [])
    except ValueError:
        return 0, 0
    hearts = [min(r.get('Affection', 0), 300) // 100 for r in records]
    return sum(hearts), sum(1 for h in hearts if h > 0)


class Season:
    """One player's season: the tutorial, then `days` days of level and cafe."""

    def __init__(self, args, policy_name, seed, folder):
        self.args = args
        self.policy_name = policy_name
        self.seed = seed
        self.folder = folder
        self.content = Content(args.content, START_DATE)
        os.makedirs(folder, exist_ok=True)
        self.game = Game(args.binary, os.path.join(folder, 'save'), seed, START_DATE + 'T09:00:00', args.fps,
                         os.path.join(folder, 'game.log'), content_dir=args.content)
        self.player = Player(self.game, POLICIES[policy_name], seed, self.content)
        self.records = []
        self.troubles = []  # (day, what) of every screen the player could not get past
        self.seq = 0
        self.last = None  # the previous day's snapshot

    def snapshot(self):
        g = self.game
        prefs = g.prefs()
        hearts, friends = hearts_of(g)
        return dict(prefs=prefs, hearts=hearts, friends=friends, realtime=g.realtime, time=g.time)

    def new_events(self):
        events = self.game.analytics(self.seq)
        if events:
            self.seq = max(e.get('seq', 0) for e in events)
        return events

    def day_record(self, day, events, snap, result):
        p = self.player
        prefs = snap['prefs']
        last = self.last['prefs'] if self.last else {}
        r = dict(policy=self.policy_name, seed=self.seed, day=day)
        r['coins'] = prefs.get('Coins', 0)
        r['gems'] = prefs.get('Gems', 0)
        r['level'] = prefs.get('Level', 1)
        r['exp'] = prefs.get('Exp', 0)
        for b in BOOSTERS:
            r[b.lower()] = prefs.get(b, 0)
        # Where the coins and gems came from.
        src = dict(p.sources)
        acc = p.accounts_today
        quest_coins = quest_gems = 0
        finished, taken, rejected, other_rewards = [], [], 0, 0
        dialogs = visits = new_hearts = levelups = 0
        wins = losses = revives_gems = revives_free = 0
        boosters_used = {b: 0 for b in BOOSTERS}
        videos = interstitials = 0
        bought = []
        for e in events:
            name, params, kind = e.get('name', ''), e.get('params', {}), e.get('kind')
            if e.get('service') != 'event':
                continue
            if name == 'Quest_finish':
                finished.append(params.get('quest_source'))
                reward = self.content.quest_reward(params.get('quest_source'))
                if reward and reward[0] == 'coins':
                    quest_coins += reward[1]
                elif reward and reward[0] == 'gems':
                    quest_gems += reward[1]
                else:
                    other_rewards += 1
            elif name == 'Quest_start':
                taken.append(params.get('quest_source'))
            elif name == 'Quest_reject':
                rejected += 1
            elif name == 'Dialog_Start':
                if str(params.get('client', '')).startswith('Visitor_'):
                    visits += 1
                else:
                    dialogs += 1
            elif name == 'Client_New_Heart':
                new_hearts += 1
            elif name == 'LevelUp':
                levelups += 1
            elif name == 'Level_progression' and params.get('game_type') == 'Mahjong' and params.get('type') == 'End':
                if params.get('result') == 'Win':
                    wins += 1
                else:
                    losses += 1
            elif name == 'Revive':
                if params.get('type') == 'gems_paid_revive':
                    revives_gems += 1
                else:
                    revives_free += 1
            elif name == 'Booster_used':
                boosters_used[params.get('type')] = boosters_used.get(params.get('type'), 0) + 1
            elif name == 'ad_rewarded_complete':
                videos += 1
            elif name == 'ad_interstitial_start':
                interstitials += 1
            elif name == 'Item_purchased':
                bought.append(params.get('item'))
        r['coins_sales'] = acc.get('Sales', 0) - quest_coins
        r['coins_tips'] = acc.get('Tips', 0)
        r['coins_rent'] = acc.get('Rent', 0)
        r['coins_daily'] = src.get(('coins', 'daily'), 0)
        r['coins_quests'] = quest_coins
        r['coins_achievements'] = src.get(('coins', 'achievements'), 0)
        r['coins_wheels'] = src.get(('coins', 'wheels'), 0)
        r['coins_ads'] = src.get(('coins', 'ads'), 0)
        r['coins_packs'] = 0
        r['coins_tilematch'] = src.get(('coins', 'tilematch'), 0)
        r['coins_gifts'] = src.get(('coins', 'gifts'), 0)
        r['coins_spent_items'] = -src.get(('coins', 'items'), 0)
        r['gems_daily'] = src.get(('gems', 'daily'), 0)
        r['gems_quests'] = quest_gems
        r['gems_achievements'] = src.get(('gems', 'achievements'), 0)
        r['gems_wheels'] = src.get(('gems', 'wheels'), 0)
        r['gems_tilematch'] = src.get(('gems', 'tilematch'), 0)
        r['gems_gifts'] = src.get(('gems', 'gifts'), 0)
        r['gems_packs'] = 0
        r['gems_spent_items'] = -src.get(('gems', 'items'), 0)
        r['gems_spent_continues'] = -src.get(('gems', 'continues'), 0)
        r['coins_earned'] = sum(r['coins_' + s] for s in COIN_SOURCES)
        r['gems_earned'] = sum(r['gems_' + s] for s in GEM_SOURCES)
        # What the sources do not explain (0 when every change of the wallet has its source).
        if self.last:
            r['coins_unexplained'] = r['coins'] - last.get('Coins', 0) - r['coins_earned'] + r['coins_spent_items']
            r['gems_unexplained'] = (r['gems'] - last.get('Gems', 0) - r['gems_earned'] + r['gems_spent_items'] +
                                     r['gems_spent_continues'])
        else:
            r['coins_unexplained'] = r['gems_unexplained'] = 0
        r['income'] = acc.get('Income', 0)
        m = p.today_market
        r['items_bought'] = ';'.join(bought)
        r['bought'] = len(bought)
        for k in ('wanted', 'new_wanted', 'wanted_coins', 'affordable', 'new_affordable', 'new_affordable_coins',
                  'affordable_left', 'cheapest_wanted', 'locked', 'next_lock'):
            r['market_' + k] = m.get(k, 0)
        r['market_affordable_left_items'] = ';'.join(m.get('affordable_left_items', []))
        r['hearts'] = snap['hearts']
        r['friends'] = snap['friends']
        r['new_hearts'] = new_hearts
        r['dialogs'] = dialogs
        r['visits'] = visits
        r['quests_taken'] = len(taken)
        r['quests_finished'] = len(finished)
        r['quests_rejected'] = rejected
        r['quest_active'] = prefs.get('ActiveQuest', '')
        r['level_result'] = result
        r['tile_wins'] = wins
        r['tile_losses'] = losses
        r['revives'] = revives_gems + revives_free
        r['revives_gems'] = revives_gems
        r['retries'] = p.events.get('retries', 0)
        for b in BOOSTERS:
            r['used_' + b.lower()] = boosters_used.get(b, 0)
        r['boosters_used'] = sum(boosters_used.values())
        r['videos'] = videos
        r['interstitials'] = interstitials
        r['clients'] = p.events.get('clients', 0)
        r['clients_skipped'] = p.events.get('clients_skipped', 0)
        r['meals'] = p.events.get('meals', 0)
        r['levelups'] = levelups
        r['minutes'] = round((snap['realtime'] - (self.last['realtime'] if self.last else 0)) / 60.0, 2)
        r['day_seconds'] = getattr(p, 'day_one_time', 50) + prefs.get('AdditionalCafeTime', 0)
        r['restarts'] = p.events.get('restarts', 0)
        r['troubles'] = ' | '.join(t['what'] for t in self.troubles if t['day'] == day)
        r['lowest_coins'] = min(p.lowest[0], r['coins'])
        r['lowest_gems'] = min(p.lowest[1], r['gems'])
        return r

    def close_day(self, day, result):
        snap = self.snapshot()
        record = self.day_record(day, self.new_events(), snap, result)
        self.records.append(record)
        self.last = snap
        p = self.player
        p.sources, p.events, p.today_market, p.accounts_today = {}, {}, {}, {}
        p.lowest = (1 << 30, 1 << 30)

    def restart(self, day, why):
        """What a player does on a screen that takes no tap: closes the game and opens it again."""
        self.troubles.append(dict(day=day, what=why))
        self.player.count('restarts')
        if len(self.troubles) > MAX_RESTARTS:
            raise Stuck('%s (and %d restarts before)' % (why, MAX_RESTARTS))
        old = self.game
        try:
            old.send('screenshot', out=os.path.join(self.folder, 'stuck-day%02d-%d.png' % (day, len(self.troubles))))
        except GameGone:
            pass
        old.close()
        self.game = Game(self.args.binary, os.path.join(self.folder, 'save'), self.seed + 1000 * len(self.troubles),
                         self.content.date_of(day) + 'T08:00:00', self.args.fps,
                         os.path.join(self.folder, 'game.log'), content_dir=self.args.content, append_log=True)
        self.game.realtime_offset = old.realtime
        self.game.realtime = old.realtime
        self.game.commands = old.commands
        self.player.g = self.game
        self.seq = 0  # the analytics sequence is the session's
        g = self.game
        if not g.until_scene(1, 60):
            raise Stuck('the start screen never came after a restart')
        g.step(1.5)
        g.tap('Canvas/StartControls/PlayButton')
        for _ in range(120):
            if g.scene() in (2, 3):
                break
            g.step(0.5)

    def play(self):
        p = self.player
        p.day = 1
        p.play_tutorial()
        self.close_day(1, 'tutorial')
        for day in range(2, self.args.days + 1):
            p.day = day
            result = None
            while True:
                try:
                    if self.game.scene() != 3:
                        result = p.play_level()
                    if self.game.scene() != 3:
                        raise Stuck('not in the cafe after the level of day %d' % day)
                    p.play_cafe()
                    break
                except (Stuck, GameGone) as e:
                    result = 'restart'
                    self.restart(day, str(e))
            self.close_day(day, result)


SANITIZER = ('AddressSanitizer', 'LeakSanitizer', 'UndefinedBehaviorSanitizer', 'runtime error:')


def log_findings(path):
    """The game's error lines ({line: count}) and the first sanitizer report lines of a run's log."""
    errors, sanitizer = {}, []
    try:
        with open(path, errors='replace') as f:
            for line in f:
                line = line.rstrip('\n')
                if '[error]' in line:
                    errors[line] = errors.get(line, 0) + 1
                if any(m in line for m in SANITIZER) and len(sanitizer) < 20:
                    sanitizer.append(line)
    except OSError:
        pass
    return errors, sanitizer


def run_one(job):
    args, policy_name, seed = job
    folder = os.path.join(args.out, 'runs', '%s-%d' % (policy_name, seed))
    if os.path.exists(folder):
        shutil.rmtree(folder)
    started = time.time()
    status, message = 'ok', ''
    season = None
    try:
        season = Season(args, policy_name, seed, folder)
        season.play()
    except (Stuck, GameGone) as e:
        status, message = 'stuck', str(e)
    except Exception as e:  # a fault of the tool itself: keep the other runs going, say where
        status, message = 'error', '%s\n%s' % (e, traceback.format_exc())
    records = season.records if season else []
    if season and status != 'ok':
        try:
            season.game.send('screenshot', out=os.path.join(folder, 'stuck.png'))
        except GameGone:
            pass
    if season:
        commands = season.game.commands
        season.game.close()
    else:
        commands = 0
    errors, sanitizer = log_findings(os.path.join(folder, 'game.log'))
    if status == 'ok' and not args.keep:
        shutil.rmtree(os.path.join(folder, 'save'), ignore_errors=True)
    if season and season.troubles and status == 'ok':
        status = 'restarted'
        message = '; '.join('day %d: %s' % (t['day'], t['what']) for t in season.troubles)
    return dict(policy=policy_name, seed=seed, status=status, message=message, records=records,
                log_errors=errors, sanitizer=sanitizer,
                seconds=round(time.time() - started, 1), commands=commands,
                days=records[-1]['day'] if records else 0)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(prog='tools/season', description=__doc__)
    ap.add_argument('--days', type=int, default=30, help='cafe days to play, the tutorial day included')
    ap.add_argument('--seeds', type=int, default=20, help='runs per policy (seeds 1..K)')
    ap.add_argument('--binary', default=os.path.join(root, 'build-rel', 'tilecafe'))
    ap.add_argument('--out', default='out/season', help='the report folder (default out/season, ignored by git)')
    cores = len(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else (os.cpu_count() or 1)
    # A game and its player take turns (one waits while the other works), so two games a core keep it busy.
    ap.add_argument('--jobs', type=int, default=2 * cores,
                    help='games played at once (default: twice the cores this process may use)')
    ap.add_argument('--policies', default=','.join(ORDER))
    ap.add_argument('--content', help='the content folder to play (default: the binary\'s own, laid out by its '
                    'build; after editing content/, `cmake --build BUILD --target content` lays it out again)')
    ap.add_argument('--fps', type=int, default=30)
    ap.add_argument('--first-seed', type=int, default=1)
    ap.add_argument('--keep', action='store_true', help='keep the save folders of finished runs')
    ap.add_argument('--title', default='Tile Café season')
    ap.add_argument('--baseline', help='another season\'s report folder: its key figures are shown beside these')
    ap.add_argument('--no-balance', action='store_true',
                    help='leave the layout checker\'s balance table out of the report')
    ap.add_argument('--strict', action='store_true',
                    help='exit 2 when a run needed a restart, a balance went below zero or a coin or gem change '
                         'has no source')
    ap.add_argument('--replot', action='store_true',
                    help='write the report again from the season.json in --out, without playing')
    args = ap.parse_args(argv)
    policies = [p.strip() for p in args.policies.split(',') if p.strip()]
    for p in policies:
        if p not in POLICIES:
            ap.error('unknown policy %r (known: %s)' % (p, ', '.join(ORDER)))
    args.binary = os.path.abspath(args.binary)
    if not args.content:
        beside = os.path.join(os.path.dirname(args.binary), 'content')
        args.content = beside if os.path.isdir(beside) else os.path.join(root, 'content')
    args.content = os.path.abspath(args.content)
    if args.replot:
        with open(os.path.join(args.out, 'season.json')) as f:
            saved = json.load(f)
        args.days, args.seeds = saved['days'], saved['seeds']
        report.write(args, saved['runs'], saved['elapsed'])
        print('season: report in %s' % os.path.join(args.out, 'report.html'))
        return 0
    if not os.access(args.binary, os.X_OK):
        ap.error('no game binary at %s' % args.binary)
    os.makedirs(args.out, exist_ok=True)
    jobs = [(args, p, s) for s in range(args.first_seed, args.first_seed + args.seeds) for p in policies]
    started = time.time()
    runs = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for run in pool.map(run_one, jobs):
            runs.append(run)
            print('season: %-9s seed %-3d %-5s %2d days, %5.1f s, %d commands %s' % (
                run['policy'], run['seed'], run['status'], run['days'], run['seconds'], run['commands'],
                run['message'].splitlines()[0] if run['message'] else ''), flush=True)
    elapsed = time.time() - started
    report.write(args, runs, elapsed)
    bad = [r for r in runs if r['status'] not in ('ok', 'restarted')]
    print('season: %d runs in %.0f s; report in %s' % (len(runs), elapsed, os.path.join(args.out, 'report.html')))
    if bad:
        return 1
    if args.strict:
        faults = strict_faults(runs, args.days)
        for f in faults:
            print('season: ' + f)
        if faults:
            return 2
    return 0


def strict_faults(runs, days):
    """What --strict refuses: restarts, sanitizer reports, missing days, negative balances, changes without a
    source. (Error lines of the game's log are listed in the report, not refused.)"""
    faults = []
    for run in runs:
        name = '%s seed %d' % (run['policy'], run['seed'])
        if run['status'] != 'ok':
            faults.append('%s: %s' % (name, run['message']))
        for line in run.get('sanitizer', []):
            faults.append('%s: %s' % (name, line))
        if [r['day'] for r in run['records']] != list(range(1, days + 1)):
            faults.append('%s: days %s' % (name, [r['day'] for r in run['records']]))
        for r in run['records']:
            if min(r['lowest_coins'], r['lowest_gems']) < 0:
                faults.append('%s day %d: a balance below zero (%d coins, %d gems)' % (
                    name, r['day'], r['lowest_coins'], r['lowest_gems']))
            if r['coins_unexplained'] or r['gems_unexplained']:
                faults.append('%s day %d: %d coins and %d gems changed with no source' % (
                    name, r['day'], r['coins_unexplained'], r['gems_unexplained']))
    return faults


if __name__ == '__main__':
    sys.exit(main())
