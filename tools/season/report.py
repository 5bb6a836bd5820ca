"""The season's figures as CSV and JSON, the targets checked, and the report page (one HTML file, inline
SVG charts, no network)."""
import csv
import datetime
import html
import json
import math
import os
import statistics
import subprocess

# The game's warm palette (src/scenes/ui/Palette.h).
CREAM, CARD, INK, COCOA, CARAMEL, SAND = '#FFF6E6', '#FFFCF6', '#4A2E1E', '#6B4428', '#C98A4E', '#E9D9C2'
POLICY_COLORS = {'attentive': '#E0664C', 'casual': '#2570B5', 'thrifty': '#3A8A35'}
SOURCE_COLORS = {'sales': '#E0664C', 'tips': '#F5A26A', 'daily': '#FFC93D', 'quests': '#F04F7A',
                 'achievements': '#B3569E', 'wheels': '#8E6CC9', 'ads': '#2570B5', 'tilematch': '#3EA89A',
                 'packs': '#7A7A7A', 'gifts': '#C98A4E'}
CUMULATIVE = {'dialogs', 'quests_taken', 'quests_finished', 'bought', 'videos', 'boosters_used', 'tile_losses',
              'revives', 'visits'}


def write(args, runs, elapsed):
    records = [r for run in runs for r in run['records']]
    columns = []
    for r in records:
        for k in r:
            if k not in columns:
                columns.append(k)
    with open(os.path.join(args.out, 'season.csv'), 'w', newline='') as f:
        w = csv.DictWriter(f, fieldnames=columns)
        w.writeheader()
        for r in records:
            w.writerow(r)
    policies = []
    for run in runs:
        if run['policy'] not in policies:
            policies.append(run['policy'])
    data = Data(runs, policies, args.days)
    targets = check_targets(data)
    balance = layout_balance(args)
    summary = dict(days=args.days, seeds=args.seeds, elapsed=round(elapsed, 1), policies=policies,
                   targets=targets, key=key_figures(data), balance=balance,
                   runs=[{k: v for k, v in run.items() if k != 'records'} for run in runs])
    with open(os.path.join(args.out, 'season.json'), 'w') as f:
        json.dump(dict(summary, runs=runs), f)
    with open(os.path.join(args.out, 'summary.json'), 'w') as f:
        json.dump(summary, f, indent=1)
    baseline = None
    if getattr(args, 'baseline', None):
        try:
            with open(os.path.join(args.baseline, 'summary.json')) as f:
                baseline = json.load(f)
            baseline['label'] = args.baseline
        except (OSError, ValueError):
            baseline = None
    with open(os.path.join(args.out, 'report.html'), 'w') as f:
        f.write(page(args, data, targets, summary, balance, elapsed, baseline))


class Data:
    """Per policy and seed, the day records in day order; cumulative counts added."""

    def __init__(self, runs, policies, days):
        self.policies = policies
        self.days = days
        self.runs = runs
        self.by = {p: {} for p in policies}
        for run in runs:
            rows = sorted(run['records'], key=lambda r: r['day'])
            totals = {k: 0 for k in CUMULATIVE}
            for i, r in enumerate(rows):
                recent = [x.get('coins_earned', 0) for x in rows[max(1, i - 2):i + 1]]
                r['savings_days'] = r.get('coins', 0) / max(1.0, statistics.mean(recent)) if recent else None
                for k in CUMULATIVE:
                    totals[k] += r.get(k, 0) or 0
                    r['total_' + k] = totals[k]
                r['quests_offered'] = r.get('quests_taken', 0) + r.get('quests_rejected', 0)
            self.by[run['policy']][run['seed']] = rows

    def series(self, policy, field, transform=None):
        """[(day, mean, low, high)] over the seeds that played that day; low/high the 10th and 90th
        percentiles (the whole spread below ten seeds)."""
        out = []
        for day in range(1, self.days + 1):
            values = []
            for rows in self.by[policy].values():
                for r in rows:
                    if r['day'] == day:
                        v = transform(r) if transform else r.get(field, 0)
                        if v is not None:
                            values.append(float(v))
            if values:
                values.sort()
                if len(values) >= 10:
                    lo = values[int(0.1 * (len(values) - 1))]
                    hi = values[int(round(0.9 * (len(values) - 1)))]
                else:
                    lo, hi = values[0], values[-1]
                out.append((day, statistics.mean(values), lo, hi))
        return out

    def seeds(self, policy):
        return self.by[policy]


# -- targets -------------------------------------------------------------------------------------------
def first_day(rows, test):
    for r in rows:
        if test(r):
            return r['day']
    return None


def dry_spells(rows, start=2):
    """The longest run of days on which no new useful item was affordable in the morning."""
    longest = run = 0
    for r in rows:
        if r['day'] < start:
            continue
        if r.get('market_new_affordable', 0) > 0:
            run = 0
        else:
            run += 1
            longest = max(longest, run)
    return longest


def hoards(rows):
    """Days on which the coins held were more than three days' takings while nothing useful was left to
    buy: [(day, coins, three days' takings)]."""
    out = []
    for i, r in enumerate(rows):
        if r['day'] < 3 or r.get('market_wanted_coins', r.get('market_wanted', 0)) > 0:
            continue
        recent = [x.get('coins_earned', 0) for x in rows[max(1, i - 2):i + 1]]
        takings = 3 * max(1.0, statistics.mean(recent))
        if r.get('coins', 0) > takings:
            out.append((r['day'], r['coins'], round(takings)))
    return out


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def check_targets(data):
    t = []
    for policy in data.policies:
        seeds = data.seeds(policy)
        if not seeds:
            continue
        spells = [dry_spells(rows) for rows in seeds.values()]
        hoard = {s: hoards(rows) for s, rows in seeds.items()}
        quest_days = [first_day(rows, lambda r: r.get('quests_offered', 0) > 0) for rows in seeds.values()]
        level10 = [first_day(rows, lambda r: r.get('level', 0) >= 10) for rows in seeds.values()]
        lowest = min([min(r.get('lowest_coins', 0), r.get('coins', 0)) for rows in seeds.values() for r in rows]
                     or [0])
        lowest_gems = min([min(r.get('lowest_gems', 0), r.get('gems', 0)) for rows in seeds.values() for r in rows]
                          or [0])
        runs = [run for run in data.runs if run['policy'] == policy]
        clean = [run for run in runs if run['status'] == 'ok' and run['days'] >= data.days]
        hoard_days = sum(len(v) for v in hoard.values())
        t.append(dict(
            policy=policy,
            new_item_within_two_days=dict(
                longest_dry_spell=max(spells), seeds_ok=sum(1 for s in spells if s <= 2), seeds=len(spells),
                ok=max(spells) <= 2),
            hoarding=dict(days=hoard_days, seeds=sum(1 for v in hoard.values() if v),
                          worst=max((c / max(1, k) for v in hoard.values() for _, c, k in v), default=0),
                          ok=hoard_days == 0),
            first_quest=dict(median=median(quest_days), latest=max([d for d in quest_days if d] or [0]),
                             never=sum(1 for d in quest_days if d is None),
                             ok=all(d is not None and d <= 5 for d in quest_days)),
            level10=dict(median=median(level10), never=sum(1 for d in level10 if d is None),
                         level_at_14=median([next((r['level'] for r in rows if r['day'] == 14), None)
                                             for rows in seeds.values()]),
                         ok=median(level10) is not None and 12 <= median(level10) <= 16),
            reaches_end=dict(clean=len(clean), runs=len(runs), ok=len(clean) == len(runs)),
            never_negative=dict(lowest_coins=lowest, lowest_gems=lowest_gems, ok=lowest >= 0 and lowest_gems >= 0),
        ))
    return t


def key_figures(data):
    """The figures the tuning is judged by, per policy."""
    out = {}
    for policy in data.policies:
        seeds = data.seeds(policy)
        if not seeds:
            continue

        def at(day, field):
            return median([next((r.get(field) for r in rows if r['day'] == day), None) for rows in seeds.values()])

        def mean_over(field, lo, hi):
            vals = [r.get(field, 0) for rows in seeds.values() for r in rows if lo <= r['day'] <= hi]
            return round(statistics.mean(vals), 1) if vals else None

        out[policy] = dict(
            coins_day10=at(10, 'coins'), coins_day20=at(20, 'coins'), coins_day30=at(data.days, 'coins'),
            gems_day10=at(10, 'gems'), gems_day30=at(data.days, 'gems'),
            level_day7=at(7, 'level'), level_day14=at(14, 'level'), level_day30=at(data.days, 'level'),
            income_days_10_20=mean_over('income', 10, 20), earned_days_10_20=mean_over('coins_earned', 10, 20),
            gems_earned_days_10_20=mean_over('gems_earned', 10, 20),
            items_by_day30=at(data.days, 'total_bought'),
            hearts_day14=at(14, 'hearts'), dialogs_by_day14=at(14, 'total_dialogs'),
            dialogs_by_day30=at(data.days, 'total_dialogs'),
            quests_by_day30=at(data.days, 'total_quests_taken'),
            quests_finished_by_day30=at(data.days, 'total_quests_finished'),
            first_dialog=median([first_day(rows, lambda r: r.get('dialogs', 0) > 0) for rows in seeds.values()]),
            first_quest=median([first_day(rows, lambda r: r.get('quests_offered', 0) > 0) for rows in seeds.values()]),
            level10_day=median([first_day(rows, lambda r: r.get('level', 0) >= 10) for rows in seeds.values()]),
            tile_losses_per_day=mean_over('tile_losses', 2, data.days),
            levels_left=sum(1 for rows in seeds.values() for r in rows if r.get('level_result') == 'left'),
            eraser_day30=at(data.days, 'eraser'), boomerang_day30=at(data.days, 'boomerang'),
            shuffle_day30=at(data.days, 'shuffle'),
            videos_per_day=mean_over('videos', 2, data.days), minutes_per_day=mean_over('minutes', 2, data.days),
            longest_dry_spell=max(dry_spells(rows) for rows in seeds.values()),
            hoard_days=sum(len(hoards(rows)) for rows in seeds.values()),
        )
    return out


def layout_balance(args):
    """The layout checker's balance report beside the binary, if it is there."""
    tool = os.path.join(os.path.dirname(args.binary), 'tools', 'layout-check', 'layout-check')
    if getattr(args, 'no_balance', False) or not os.access(tool, os.X_OK):
        return None
    try:
        p = subprocess.run([tool, '--content', args.content, '--balance'], capture_output=True, text=True,
                           timeout=600)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return dict(text=p.stdout.strip(), ok=p.returncode == 0)


# -- charts ------------------------------------------------------------------------------------------------
def nice_max(v):
    """The smallest of 1, 2, 2.5, 5 times a power of ten at or above v (for axes in quarters)."""
    if v <= 0:
        return 1
    for mag in range(-2, 9):
        for step in (1, 2, 2.5, 4, 5):
            m = step * 10 ** mag
            if m >= v:
                return m
    return v


def whole_steps(top):
    """Grid divisions that give round steps: 25 and 50 in fives, 10, 20 and 40 in quarters."""
    mantissa = round(top / 10 ** math.floor(math.log10(top)), 3)
    return 5 if mantissa in (2.5, 5) else 4


def fmt(v):
    if abs(v) >= 10000:
        return '%dk' % round(v / 1000)
    if abs(v) >= 1000:
        return '%.1fk' % (v / 1000)
    if v == int(v):
        return '%d' % v
    return '%.1f' % v


def chart(title, ylabel, lines, days, note='', width=560, height=270, ymin=0, marks=()):
    """A line chart: per policy the mean over the seeds and the 10th to 90th percentile band."""
    left, right, top, bottom = 58, 16, 38, 44
    w, h = width - left - right, height - top - bottom
    top_value = max([hi for _, pts in lines for (_, _, _, hi) in pts] + [m[1] for m in marks] + [1e-9])
    ymax = nice_max(top_value * 1.05)
    divisions = whole_steps(ymax)
    xs = lambda d: left + (d - 1) / max(1, days - 1) * w
    ys = lambda v: top + h - (v - ymin) / (ymax - ymin) * h
    out = ['<svg class="chart" viewBox="0 0 %d %d" role="img" aria-label="%s">' % (width, height, html.escape(title))]
    out.append('<text class="ct" x="%d" y="22">%s</text>' % (left - 40, html.escape(title)))
    if note:
        out.append('<text class="cn" x="%d" y="22" text-anchor="end">%s</text>' % (width - right, html.escape(note)))
    for i in range(divisions + 1):
        v = ymin + (ymax - ymin) * i / divisions
        y = ys(v)
        out.append('<line class="grid" x1="%d" x2="%d" y1="%.1f" y2="%.1f"/>' % (left, left + w, y, y))
        out.append('<text class="tick" x="%d" y="%.1f" text-anchor="end">%s</text>' % (left - 8, y + 4, fmt(v)))
    step = 5 if days > 12 else 1
    for d in range(1, days + 1):
        if d == 1 or d % step == 0:
            out.append('<text class="tick" x="%.1f" y="%d" text-anchor="middle">%d</text>' % (xs(d), top + h + 18, d))
    out.append('<text class="axis" x="%.1f" y="%d" text-anchor="middle">day</text>' % (left + w / 2, height - 6))
    out.append('<text class="axis" transform="translate(14 %.1f) rotate(-90)" text-anchor="middle">%s</text>' % (
        top + h / 2, html.escape(ylabel)))
    for label, value in marks:
        y = ys(value)
        out.append('<line class="mark" x1="%d" x2="%d" y1="%.1f" y2="%.1f"/>' % (left, left + w, y, y))
        out.append('<text class="markt" x="%d" y="%.1f" text-anchor="end">%s</text>' % (left + w - 4, y - 5,
                                                                                       html.escape(label)))
    for policy, pts in lines:
        if not pts:
            continue
        color = POLICY_COLORS.get(policy, COCOA)
        band = ['%.1f,%.1f' % (xs(d), ys(hi)) for d, _, _, hi in pts] + \
               ['%.1f,%.1f' % (xs(d), ys(lo)) for d, _, lo, _ in reversed(pts)]
        out.append('<polygon points="%s" fill="%s" fill-opacity="0.16" stroke="none"/>' % (' '.join(band), color))
    for policy, pts in lines:
        if not pts:
            continue
        color = POLICY_COLORS.get(policy, COCOA)
        path = ' '.join('%.1f,%.1f' % (xs(d), ys(m)) for d, m, _, _ in pts)
        out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>' % (
            path, color))
        d, m, _, _ = pts[-1]
        out.append('<circle cx="%.1f" cy="%.1f" r="3.2" fill="%s"/>' % (xs(d), ys(m), color))
    out.append('<line class="frame" x1="%d" x2="%d" y1="%d" y2="%d"/>' % (left, left + w, top + h, top + h))
    out.append('</svg>')
    return '\n'.join(out)


def stacked_sources(data, currency, sources, title):
    """Per policy, the average coins (or gems) a day from each source over days 2 to the end."""
    width, row_h, left, right = 560, 46, 92, 20
    rows = []
    for policy in data.policies:
        seeds = data.seeds(policy)
        vals = {}
        n = 0
        for rows_ in seeds.values():
            for r in rows_:
                if r['day'] < 2:
                    continue
                n += 1
                for s in sources:
                    vals[s] = vals.get(s, 0) + max(0, r.get('%s_%s' % (currency, s), 0))
        rows.append((policy, {s: vals.get(s, 0) / max(1, n) for s in sources}))
    total_max = nice_max(max([sum(v.values()) for _, v in rows] + [1]))
    height = 50 + row_h * len(rows) + 46
    w = width - left - right
    out = ['<svg class="chart" viewBox="0 0 %d %d" role="img" aria-label="%s">' % (width, height, html.escape(title))]
    out.append('<text class="ct" x="18" y="22">%s</text>' % html.escape(title))
    divisions = whole_steps(total_max)
    for i in range(divisions + 1):
        x = left + w * i / divisions
        out.append('<line class="grid" x1="%.1f" x2="%.1f" y1="36" y2="%d"/>' % (x, x, 40 + row_h * len(rows)))
        out.append('<text class="tick" x="%.1f" y="%d" text-anchor="middle">%s</text>' % (
            x, 56 + row_h * len(rows), fmt(total_max * i / divisions)))
    for k, (policy, vals) in enumerate(rows):
        y = 44 + k * row_h
        out.append('<text class="lab" x="%d" y="%d" text-anchor="end">%s</text>' % (left - 10, y + 20, policy))
        x = left
        for s in sources:
            v = vals[s]
            if v <= 0:
                continue
            bw = v / total_max * w
            out.append('<rect x="%.1f" y="%d" width="%.1f" height="28" rx="3" fill="%s"><title>%s %s: %.1f a day'
                       '</title></rect>' % (x, y, bw, SOURCE_COLORS.get(s, CARAMEL), policy, s, v))
            if bw > 30:
                out.append('<text class="inbar" x="%.1f" y="%d" text-anchor="middle">%s</text>' % (
                    x + bw / 2, y + 19, fmt(round(v))))
            x += bw
    lx = 18
    ly = height - 16
    for s in sources:
        step = 15 + 7 * len(s) + 16
        if lx + step > width:
            lx, ly = 18, ly + 18
        out.append('<rect x="%d" y="%d" width="11" height="11" rx="2" fill="%s"/>' % (lx, ly - 10, SOURCE_COLORS[s]))
        out.append('<text class="leg" x="%d" y="%d">%s</text>' % (lx + 15, ly, s))
        lx += step
    out.append('</svg>')
    out[0] = out[0].replace('viewBox="0 0 %d %d"' % (width, height), 'viewBox="0 0 %d %d"' % (width, ly + 10))
    return '\n'.join(out)


# -- the page ----------------------------------------------------------------------------------------------
CSS = """
:root { --cream:%s; --card:%s; --ink:%s; --cocoa:%s; --caramel:%s; --sand:%s; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--cream); color: var(--ink);
       font: 15px/1.45 Quicksand, Comfortaa, "Segoe UI", "Helvetica Neue", Arial, sans-serif; }
header { padding: 28px 40px 18px; background: linear-gradient(180deg, #F5866A 0%%, #E0664C 100%%); color: #FFF8EE; }
header h1 { margin: 0 0 4px; font: 700 28px/1.2 Comfortaa, Quicksand, sans-serif; letter-spacing: .3px; }
header p { margin: 0; opacity: .92; }
main { padding: 22px 40px 48px; max-width: 1240px; margin: 0 auto; }
h2 { font: 700 19px/1.3 Comfortaa, Quicksand, sans-serif; color: var(--cocoa); margin: 30px 0 12px; }
.grid2 { display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); gap: 16px; }
.card { background: var(--card); border-radius: 16px; box-shadow: 0 2px 0 #EAD8BF, 0 6px 18px rgba(107,68,40,.08);
        padding: 14px 16px; }
.chart { width: 100%%; height: auto; display: block; }
.chart .ct { font: 700 15px Comfortaa, Quicksand, sans-serif; fill: var(--cocoa); }
.chart .cn { font-size: 11px; fill: var(--caramel); }
.chart .tick { font-size: 11px; fill: #8A6A52; }
.chart .axis { font-size: 12px; fill: var(--cocoa); }
.chart .lab { font-size: 13px; fill: var(--cocoa); font-weight: 600; }
.chart .leg { font-size: 11px; fill: var(--cocoa); }
.chart .inbar { font-size: 11px; fill: #FFFDF8; font-weight: 700; }
.chart .grid { stroke: #F0E3D0; stroke-width: 1; }
.chart .frame { stroke: var(--caramel); stroke-width: 1.2; }
.chart .mark { stroke: #B7A089; stroke-width: 1.2; stroke-dasharray: 5 4; }
.chart .markt { font-size: 11px; fill: #8A6A52; }
.kpis { display: grid; grid-template-columns: repeat(6, minmax(0, 1fr)); gap: 12px; }
.kpi { background: var(--card); border-radius: 14px; padding: 12px 14px; box-shadow: 0 2px 0 #EAD8BF; }
.kpi b { display: block; font: 700 22px Comfortaa, Quicksand, sans-serif; color: var(--cocoa); }
.kpi span { font-size: 12px; color: #8A6A52; }
table { border-collapse: collapse; width: 100%%; font-size: 13px; }
th, td { padding: 6px 8px; text-align: right; border-bottom: 1px solid #F0E3D0; }
th { color: var(--cocoa); font-weight: 700; background: #FBEFDD; position: sticky; top: 0; }
td:first-child, th:first-child { text-align: left; }
.pass { color: #2E7D32; font-weight: 700; } .fail { color: #C0392B; font-weight: 700; }
.pill { display: inline-block; padding: 1px 9px; border-radius: 10px; color: #FFF; font-size: 12px; font-weight: 700; }
.legend { display: flex; gap: 18px; margin: 8px 0 0; font-size: 13px; }
.legend i { display: inline-block; width: 22px; height: 4px; border-radius: 2px; vertical-align: middle; margin-right: 6px; }
pre { background: var(--card); border-radius: 12px; padding: 12px 14px; font-size: 12px; overflow-x: auto; }
.small { font-size: 12px; color: #8A6A52; }
details summary { cursor: pointer; color: var(--cocoa); font-weight: 700; }
""" % (CREAM, CARD, INK, COCOA, CARAMEL, SAND)


KEY_LABELS = {
    'coins_day10': 'coins held on day 10', 'coins_day20': 'coins held on day 20', 'coins_day30': 'coins held on the last day',
    'gems_day10': 'gems held on day 10', 'gems_day30': 'gems held on the last day',
    'level_day7': 'level on day 7', 'level_day14': 'level on day 14', 'level_day30': 'level on the last day',
    'income_days_10_20': 'cafe income a day, days 10-20', 'earned_days_10_20': 'coins earned a day, days 10-20',
    'gems_earned_days_10_20': 'gems earned a day, days 10-20', 'items_by_day30': 'items bought by the last day',
    'hearts_day14': 'hearts on day 14', 'dialogs_by_day14': 'dialogs by day 14', 'dialogs_by_day30': 'dialogs by the last day',
    'quests_by_day30': 'quests taken by the last day', 'quests_finished_by_day30': 'quests finished by the last day',
    'first_dialog': 'first townsfolk dialog (day)', 'first_quest': 'first quest offered (day)',
    'level10_day': 'level 10 reached (day)', 'tile_losses_per_day': 'stages lost a day',
    'levels_left': 'levels given up (all seeds)', 'eraser_day30': 'Erasers on the last day',
    'boomerang_day30': 'Boomerangs on the last day', 'shuffle_day30': 'Shuffles on the last day',
    'videos_per_day': 'videos a day', 'minutes_per_day': 'minutes a day',
    'longest_dry_spell': 'longest run of days with nothing new affordable', 'hoard_days': 'days hoarding (all seeds)',
}


def show(v):
    if v is None:
        return '&mdash;'
    return fmt(v) if isinstance(v, (int, float)) else html.escape(str(v))


def compare(baseline, summary, policies):
    """Key figures of a baseline season beside this one's."""
    before, now = baseline.get('key', {}), summary['key']
    out = ['<h2>Against the baseline</h2><div class="card"><p class="small">%s &rarr; this season, medians per '
           'policy</p><table><tr><th>figure</th>%s</tr>' % (html.escape(baseline.get('label', 'baseline')), ''.join(
               '<th>%s</th>' % p for p in policies))]
    for name in now[policies[0]]:
        cells = []
        for p in policies:
            b = before.get(p, {}).get(name)
            a = now.get(p, {}).get(name)
            cells.append('<td>%s &rarr; <b>%s</b></td>' % (show(b), show(a)))
        out.append('<tr><td>%s</td>%s</tr>' % (html.escape(KEY_LABELS.get(name, name)), ''.join(cells)))
    out.append('</table></div>')
    return '\n'.join(out)


def anchor(title):
    return ''.join(c if c.isalnum() else '-' for c in title.lower())


def verdict(ok):
    return '<span class="pass">met</span>' if ok else '<span class="fail">missed</span>'


def page(args, data, targets, summary, balance, elapsed, baseline=None):
    d = data
    days = d.days
    P = d.policies
    parts = ['<!doctype html><html lang="en"><head><meta charset="utf-8">',
             '<meta name="viewport" content="width=device-width, initial-scale=1">',
             '<title>%s</title><style>%s</style></head><body>' % (html.escape(args.title), CSS)]
    runs = d.runs
    ok = sum(1 for r in runs if r['status'] == 'ok')
    restarted = sum(1 for r in runs if r['status'] == 'restarted')
    stuck = len(runs) - ok - restarted
    parts.append('<header><h1>%s</h1><p>%d days &middot; %d seeds per policy &middot; %s &middot; %d runs (%d clean, '
                 '%d restarted, %d stuck) &middot; played in %.0f s &middot; %s</p></header><main>' % (
                     html.escape(args.title), days, args.seeds, ', '.join(P), len(runs), ok, restarted, stuck,
                     elapsed, datetime.datetime.now().strftime('%Y-%m-%d %H:%M')))
    parts.append('<div class="legend">%s<span class="small">lines: mean over the seeds; bands: 10th to 90th '
                 'percentile</span></div>' % ''.join(
                     '<span><i style="background:%s"></i>%s</span>' % (POLICY_COLORS.get(p, COCOA), p) for p in P))

    # Headline figures.
    key = summary['key']
    parts.append('<h2>At a glance</h2><div class="kpis">')
    main = 'attentive' if 'attentive' in key else P[0]
    k = key[main]
    for label, value in [('coins on day %d (%s)' % (days, main), k['coins_day30']),
                         ('gems on day %d' % days, k['gems_day30']),
                         ('level on day 14', k['level_day14']),
                         ('first quest offered (day)', k['first_quest'] or 'never'),
                         ('items bought by day %d' % days, k['items_by_day30']),
                         ('minutes a day', k['minutes_per_day'])]:
        parts.append('<div class="kpi"><b>%s</b><span>%s</span></div>' % (
            fmt(value) if isinstance(value, (int, float)) else html.escape(str(value)), html.escape(label)))
    parts.append('</div>')

    # Targets.
    parts.append('<h2>Targets</h2><div class="card"><table><tr><th>target</th>%s</tr>' % ''.join(
        '<th>%s</th>' % p for p in P))
    rows = [
        ('something affordable and new to buy within two days (longest dry spell, days)',
         lambda t: '%s %d' % (verdict(t['new_item_within_two_days']['ok']), t['new_item_within_two_days']['longest_dry_spell'])),
        ('never more than 3 days\u2019 takings saved with nothing left to buy (days over)',
         lambda t: '%s %d' % (verdict(t['hoarding']['ok']), t['hoarding']['days'])),
        ('first quest offered by day 5 (median day; never)',
         lambda t: '%s %s; %d' % (verdict(t['first_quest']['ok']), t['first_quest']['median'], t['first_quest']['never'])),
        ('level 10 near day 14 (median day; level on day 14)',
         lambda t: '%s %s; %s' % (verdict(t['level10']['ok']), t['level10']['median'] or 'never',
                                 t['level10']['level_at_14'])),
        ('reaches the last day without a restart (runs)',
         lambda t: '%s %d/%d' % (verdict(t['reaches_end']['ok']), t['reaches_end']['clean'], t['reaches_end']['runs'])),
        ('no currency below zero (lowest coins; gems)',
         lambda t: '%s %s; %s' % (verdict(t['never_negative']['ok']), t['never_negative']['lowest_coins'],
                                 t['never_negative']['lowest_gems'])),
    ]
    for label, cell in rows:
        parts.append('<tr><td>%s</td>%s</tr>' % (html.escape(label), ''.join(
            '<td>%s</td>' % cell(t) for t in targets)))
    parts.append('</table>')
    if balance:
        parts.append('<p class="small">Tile-match clear rates by day band (layout-check --balance, %s):</p><pre>%s</pre>'
                     % ('every band at or above its target' if balance['ok'] else 'A BAND MISSES ITS TARGET',
                        html.escape(balance['text'])))
    parts.append('</div>')

    if baseline:
        parts.append(compare(baseline, summary, P))

    def lines(field, transform=None):
        return [(p, d.series(p, field, transform)) for p in P]

    sections = [
        ('Money', [
            chart('Coins held', 'coins', lines('coins'), days, 'at the end of the day'),
            chart('Coins earned a day', 'coins', lines('coins_earned'), days, 'every source, before spending'),
            chart('Gems held', 'gems', lines('gems'), days, 'a continue costs 10', marks=[('10 gems', 10)]),
            chart('Savings in days of takings', 'days', lines('savings_days'), days,
                  'coins held / a day\u2019s earnings (last 3 days)', marks=[('3 days', 3)]),
            stacked_sources(d, 'coins', ['sales', 'tips', 'daily', 'quests', 'achievements', 'wheels', 'ads',
                                         'tilematch', 'gifts', 'packs'], 'Where the coins come from (a day, days 2+)'),
            stacked_sources(d, 'gems', ['daily', 'quests', 'achievements', 'wheels', 'tilematch', 'packs'],
                            'Where the gems come from (a day, days 2+)'),
        ]),
        ('Market', [
            chart('Items bought', 'items', lines('total_bought'), days, 'cumulative'),
            chart('New useful items affordable in the morning', 'items', lines('market_new_affordable'), days,
                  'before the day\u2019s purchase'),
            chart('Useful items on sale, any price', 'items', lines('market_wanted'), days, 'unlocked, not yet owned or upgradable'),
            chart('Next level lock', 'player level', lines('next_lock', lambda r: r.get('market_next_lock') or None),
                  days, 'lowest level of a locked item'),
        ]),
        ('Progress', [
            chart('Player level', 'level', lines('level'), days, '', marks=[('level 10', 10)]),
            chart('Hearts', 'hearts', lines('hearts'), days, 'all townsfolk together'),
            chart('Dialogs', 'dialogs', lines('total_dialogs'), days, 'cumulative, townsfolk'),
            chart('Quests', 'quests', lines('total_quests_taken'), days, 'taken, cumulative'),
        ]),
        ('Tile-match', [
            chart('Stages lost', 'losses', lines('total_tile_losses'), days, 'cumulative'),
            chart('Continues', 'continues', lines('total_revives'), days, 'cumulative (gems or video)'),
            chart('Eraser stock', 'erasers', lines('eraser'), days, ''),
            chart('Boomerang and Shuffle stock', 'boosters', lines('bs', lambda r: r.get('boomerang', 0) + r.get('shuffle', 0)),
                  days, 'together'),
            chart('Boosters used', 'boosters', lines('total_boosters_used'), days, 'cumulative'),
        ]),
        ('Time and ads', [
            chart('Minutes played a day', 'minutes', lines('minutes'), days, 'simulated real time, videos included'),
            chart('Videos watched', 'videos', lines('total_videos'), days, 'rewarded, cumulative'),
            chart('Clients a day', 'clients', lines('clients'), days, 'who came to the counter'),
            chart('Meals served a day', 'meals', lines('meals'), days, ''),
        ]),
    ]
    for title, charts in sections:
        parts.append('<h2 id="%s">%s</h2><div class="grid2">%s</div>' % (anchor(title), title, ''.join(
            '<div class="card">%s</div>' % c for c in charts)))

    # Per-day table of the main policy and key figures per policy.
    parts.append('<h2>Key figures</h2><div class="card"><table><tr><th>figure</th>%s</tr>' % ''.join(
        '<th>%s</th>' % p for p in P))
    for name in next(iter(key.values())).keys():
        parts.append('<tr><td>%s</td>%s</tr>' % (html.escape(KEY_LABELS.get(name, name)), ''.join(
            '<td>%s</td>' % show(key[p].get(name)) for p in P)))
    parts.append('</table></div>')

    for p in P:
        parts.append('<h2>Day by day: %s (medians over the seeds)</h2><div class="card"><table>' % p)
        cols = ['coins', 'gems', 'level', 'income', 'coins_earned', 'bought', 'market_new_affordable',
                'market_wanted', 'hearts', 'dialogs', 'quests_offered', 'tile_losses', 'revives', 'boosters_used',
                'eraser', 'videos', 'minutes']
        parts.append('<tr><th>day</th>%s</tr>' % ''.join('<th>%s</th>' % c.replace('market_', '').replace('_', ' ')
                                                          for c in cols))
        for day in range(1, days + 1):
            cells = []
            for c in cols:
                vals = [r.get(c, 0) for rows in d.seeds(p).values() for r in rows if r['day'] == day]
                cells.append(fmt(statistics.median(vals)) if vals else '')
            parts.append('<tr><td>%d</td>%s</tr>' % (day, ''.join('<td>%s</td>' % c for c in cells)))
        parts.append('</table></div>')

    troubled = [r for r in runs if r['status'] != 'ok']
    if troubled:
        parts.append('<h2>Runs that needed a restart or stopped</h2><div class="card"><table>'
                     '<tr><th>run</th><th>status</th><th>days</th><th>what happened</th></tr>')
        for r in troubled:
            parts.append('<tr><td>%s %d</td><td>%s</td><td>%d</td><td style="text-align:left">%s</td></tr>' % (
                r['policy'], r['seed'], r['status'], r['days'], html.escape(r['message'].splitlines()[0][:400])))
        parts.append('</table><p class="small">Screenshots of each screen that took no tap are in runs/&lt;policy&gt;-'
                     '&lt;seed&gt;/ beside this page.</p></div>')
    errors = {}
    for r in runs:
        for line, n in r.get('log_errors', {}).items():
            errors.setdefault(line, [0, 0])
            errors[line][0] += n
            errors[line][1] += 1
    if errors:
        parts.append('<h2>Error lines in the game\u2019s log</h2><div class="card"><table><tr><th>line</th>'
                     '<th>times</th><th>runs</th></tr>')
        for line, (n, k) in sorted(errors.items(), key=lambda e: -e[1][0])[:20]:
            parts.append('<tr><td style="text-align:left">%s</td><td>%d</td><td>%d</td></tr>' % (html.escape(line), n, k))
        parts.append('</table></div>')
    parts.append('<p class="small">Every figure is read back from the real game (its saved keys and its analytics '
                 'reports) played headless by the policies of tools/season/policies.py. season.csv holds one row a '
                 'day and run.</p></main></body></html>')
    return '\n'.join(parts)
