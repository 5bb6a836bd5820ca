"""A player of the real game: the first-time tutorial, then day after day the tile-match level and the
cafe day, with the taps a player makes (buttons, stations, ingredients, meals, tiles, boosters, the
hand of a tutorial), led by a policy. What happened each day is read back from the game's saves and its
analytics reports; see Season.day_record."""
import json
import random

from game import GameGone

# Canvas pixels: the game's reference screen is 1080 x 1920, the origin of a tap at the top left.
HEIGHT = 1920
TOPPINGS = ['Chocolate', 'Honey', 'Strawberry', 'Banana', 'Tomato', 'Cheese', 'Mushroom', 'Bacon']
DRINKS = {'Coffee': 'Coffee Machine', 'Soda': 'Soda Machine', 'Tea': 'Tea Pot'}
FOODS = {'Waffle': 'Waffle Iron', 'ChocoWaffle': 'Choco Waffle Iron', 'Ramen': 'Ramen Pot'}
BOOSTERS = ['Boomerang', 'Shuffle', 'Eraser']
MORNING = 'Overlay/MorningScreen'
ACCOUNTS = 'Overlay/LevelFinishPanel/Card'
MARKET = 'Overlay/MarketPanel/Window/Card'


class Stuck(Exception):
    """The player found no way on: a screen that waits for nothing it can do."""


class Player:
    def __init__(self, game, policy, seed, content):
        self.g = game
        self.p = policy
        self.rng = random.Random(seed * 7919 + 17)
        self.content = content
        self.day = 0
        self.sources = {}   # (currency, source) -> amount, for the day being played
        self.events = {}    # counters of what the player did today
        self.notes = []     # anything odd on the way
        self.lowest = (1 << 30, 1 << 30)  # the lowest balances seen
        self.today_market = {}
        self.accounts_today = {}

    # -- bookkeeping ------------------------------------------------------------------------------------
    def wallet(self):
        coins, gems = self.g.pref('Coins', 0), self.g.pref('Gems', 0)
        self.lowest = (min(self.lowest[0], coins), min(self.lowest[1], gems))
        return coins, gems

    def credit(self, source, before, after=None):
        """Attributes the wallet change since `before` (coins, gems) to `source`."""
        after = after or self.wallet()
        for i, currency in enumerate(('coins', 'gems')):
            delta = after[i] - before[i]
            if delta:
                key = (currency, source)
                self.sources[key] = self.sources.get(key, 0) + delta
        return after

    def add(self, currency, source, amount):
        if amount:
            key = (currency, source)
            self.sources[key] = self.sources.get(key, 0) + amount

    def count(self, what, n=1):
        self.events[what] = self.events.get(what, 0) + n

    def wait(self, seconds=None):
        self.g.step(self.p['think'] if seconds is None else seconds)

    # -- ads ----------------------------------------------------------------------------------------------
    def ad_showing(self):
        return self.g.send('ads').get('showing')

    def close_interstitial(self):
        """An interstitial between two scenes: looked at for a few seconds and closed. True when one was up."""
        showing = self.ad_showing()
        if showing is None:
            return False
        if showing == 'rewarded':
            # A video nobody asked for (a stray tap): closed early, it pays nothing.
            self.g.step(1)
            self.g.send('ads.finish', result='close')
            self.g.step(0.5)
            return True
        self.g.step(5)
        self.g.send('ads.finish', result='close')
        self.count('interstitials')
        self.g.step(1)
        return True

    def watch_video(self, button, what):
        """Taps a reward button and watches the video to its end. True when the video ran."""
        self.g.tap(button)
        for _ in range(30):
            self.g.step(0.2)
            if self.ad_showing() == 'rewarded':
                break
        else:
            return False
        self.g.step(30)  # a video is about half a minute
        self.g.send('ads.finish', result='complete')
        self.g.step(1)
        # The house ad's end card pays on its collect button.
        for b in self.buttons():
            if b.endswith('CollectButton'):
                self.g.tap(b)
                self.g.step(1)
        self.count('videos')
        self.count('video_' + what)
        return True

    def reward_ready(self, path):
        f = self.g.fields(path, 'RewardButton')
        return f.get('look') == 'ready' and self.g.active(path)

    def buttons(self):
        return [b['path'] for b in self.g.find('Button') if b['fields'].get('interactable', True)]

    # -- the first-time tutorial --------------------------------------------------------------------------
    def hand(self, canvas='TutorCanvas'):
        """Where a tutorial's hand rests while it waits for a tap, or None."""
        a = self.g.inspect(canvas + '/TutorPointer')
        if not a or not a['components']['TutorPointer'].get('walking'):
            return None
        if self.g.active(canvas + '/TutorBlocker'):
            return None
        color = self.g.fields(canvas + '/TutorPointer/Hand/Finger', 'Image').get('color', [0, 0, 0, 0])
        return a['position'][:2] if color[3] >= 0.9 else None

    def follow_hand(self):
        first = self.hand()
        if not first:
            return None
        self.g.step(0.6)
        now = self.hand()
        if now != first:
            return None
        hit = self.g.tap_screen(now[0], HEIGHT - now[1]).get('hit')
        self.g.step(0.5)
        return hit or '(nothing)'

    def play_tutorial(self):
        g = self.g
        if not g.until_scene(1, 60):
            raise Stuck('the start screen never came')
        g.step(0.5)
        g.tap('Canvas/Welcome/StartButton')
        if not g.until_scene(4, 30):
            raise Stuck('the tutorial never started')
        for _ in range(4000):
            if g.scene() != 4:
                return
            tutorial = g.fields('Tutorial', 'Tutorial')
            button = 'TutorCanvas/BubbleAnchor/' + (
                'NextButtonCafe' if tutorial.get('dialogSwitchButtonCurrent') == 1 else 'NextButtonMahjong')
            group = g.fields(button, 'CanvasGroup')
            owner = g.find('Dialog')
            if group.get('interactable') and group.get('alpha', 0) > 0.95 and owner and \
                    not owner[0]['fields'].get('typing'):
                g.tap(button)
                g.step(0.3)
                continue
            if self.follow_hand():
                continue
            walking = g.fields('TutorCanvas/TutorPointer', 'TutorPointer').get('walking')
            if not walking and tutorial.get('paused') and g.active('MahjongHalf/Field'):
                if self.tap_tile('MahjongHalf/Field', 'MahjongHalf/Tray') is not None:
                    g.step(0.3)
                    continue
            g.step(0.3)
        raise Stuck('the tutorial did not end')

    # -- tile-match ---------------------------------------------------------------------------------------
    def tray(self, tray='Tray'):
        counts, n = {}, 0
        for s in self.g.fields(tray, 'DeckContainer').get('tilePositions', []):
            if s and s[0] > 0:
                counts[s[0]] = counts.get(s[0], 0) + 1
                n += 1
        return counts, n

    def free_tiles(self, field):
        return [(t['path'], t['fields'].get('value')) for t in self.g.find('Tile')
                if t['path'].startswith(field + '/') and t['fields'].get('opened')]

    def greedy(self, field, tray='Tray'):
        """The simple player's choice: a face that completes a tray group, else the face with the most free
        copies. (path, completes, tray occupancy) or None when no tile is free."""
        counts, n = self.tray(tray)
        tiles = self.free_tiles(field)
        if not tiles:
            return None
        free = {}
        for _, v in tiles:
            free[v] = free.get(v, 0) + 1
        best = max(tiles, key=lambda t: counts.get(t[1], 0) * 10 + min(free[t[1]], 3))
        return best[0], counts.get(best[1], 0) >= 2, n

    def tap_tile(self, field, tray):
        choice = self.greedy(field, tray)
        if choice:
            self.g.tap(choice[0])
        return choice

    def booster(self, name):
        """Uses one booster when its button takes a tap; with no stock, the attentive player watches the
        booster's video offer. True when a booster went off."""
        path = 'Canvas/BottomPanel/' + name
        f = self.g.fields(path, 'Button')
        stock = self.g.pref(name, 0)
        if stock > 0 and f.get('interactable') and self.g.active(path):
            before = stock
            self.g.tap(path)
            self.g.step(0.4)
            if self.g.pref(name, 0) < before:
                self.count('boosters')
                self.count('booster_' + name)
                self.g.step(3.5 if name == 'Shuffle' else 1.6)
                return True
        if self.p['ads']:
            offer = 'Canvas/BottomPanel/AdOffer' + ('', '#1', '#2')[BOOSTERS.index(name)]
            if self.reward_ready(offer) and self.watch_video(offer, 'booster'):
                self.count('boosters')
                self.count('booster_' + name)
                self.g.step(3.5 if name == 'Shuffle' else 1.6)
                return True
        return False

    def play_level(self):
        """From the level's start to its end panel or to the cafe; returns 'won' or 'left'."""
        g = self.g
        retries = 0
        self.level_start = self.wallet()
        # The booster tutorial freezes the tiles and points at the Shuffle a moment after the first stage
        # starts; a player waits for it. (A tile taken before that, then the Shuffle, leaves every tile
        # frozen: the level can be neither played nor left.)
        tutorial = not g.pref('TutorBoosterComplete')
        pointer_seen = False
        waited = 0
        idle_taps = 0
        for _ in range(3000):
            scene = g.scene()
            if scene == 3:
                return 'left'
            if scene != 2:
                if not self.close_interstitial():
                    g.step(0.5)
                continue
            controllers = g.find('MahjongController')
            playing = bool(controllers and controllers[0]['fields'].get('gameActive'))
            if playing:
                if tutorial and self.booster_tutorial():
                    pointer_seen = True
                    continue
                if tutorial and not pointer_seen and waited < 40:
                    waited += 1
                    g.step(0.1)
                    continue
                choice = self.greedy('Field')
                if choice is None:
                    # Tiles left only in the tray, none on the field: nothing to tap.
                    idle_taps += 1
                    if idle_taps > 60:
                        raise Stuck('no tile to take and the stage does not end (day %d)' % self.day)
                    g.step(0.3)
                    continue
                path, completes, occupied = choice
                if occupied >= 6 and not completes and self.p['boosters']:
                    if any(self.booster(b) for b in ('Eraser', 'Shuffle', 'Boomerang')):
                        continue
                f = controllers[0]['fields']
                g.tap(path)
                g.step(0.25)
                after = g.find('MahjongController')
                a = after[0]['fields'] if after else {}
                if (a.get('onField'), a.get('inTray'), a.get('cleared')) == \
                        (f.get('onField'), f.get('inTray'), f.get('cleared')) and a.get('gameActive'):
                    idle_taps += 1
                    if idle_taps > 40:
                        raise Stuck('the tiles take no taps (day %d, %d on the field, %d in the tray)' % (
                            self.day, a.get('onField', -1), a.get('inTray', -1)))
                else:
                    idle_taps = 0
                continue
            if self.close_interstitial():
                continue
            if g.active('Canvas/EndPanel'):
                return self.level_won()
            if g.active('Canvas/FailPanel'):
                outcome = self.level_lost(retries)
                if outcome == 'retry':
                    retries += 1
                    pointer_seen, waited = False, 0  # a new level: its tutorial starts again
                elif outcome == 'left':
                    return 'left'
                continue
            if tutorial and self.booster_tutorial():
                pointer_seen = True
                continue
            g.step(0.3)
        raise Stuck('the tile-match level did not end (day %d)' % self.day)

    def booster_tutorial(self):
        """The booster tutorial's pointer waits on a booster: tap it."""
        a = self.g.inspect('Canvas/Pointer')
        if not a or not a.get('activeInHierarchy'):
            return False
        ring = a['components'].get('Image', {}).get('color', [0, 0, 0, 0])
        if ring[3] <= 0.5:
            return False
        self.g.step(0.4)
        x, y = a['position'][:2]
        self.g.tap_screen(x, HEIGHT - y)
        self.g.step(2.5)
        return True

    def level_won(self):
        g = self.g
        self.count('stages_won')
        self.count('levels_won')
        button = 'Canvas/EndPanel/ToCafeButton'
        # The combo rewards are granted once the backpack has landed on the end panel.
        for _ in range(40):
            f = g.fields('Canvas/TopPanel/ComboMeter', 'BonusManager')
            if not f.get('bonusesGained') or f.get('gainedRes'):
                break
            g.step(0.25)
        for _ in range(40):
            g.step(0.5)
            for b in self.buttons():
                if b.endswith('RateUsPanel/Card/LaterButton') or b.endswith('LaterButton'):
                    g.tap(b)
                    g.step(1)
            if g.fields(button, 'Button').get('interactable') and not g.active('Canvas/RateUsPanel'):
                break
        self.to_cafe(button)
        return 'won'

    def level_lost(self, retries):
        g = self.g
        self.count('stages_lost')
        g.step(1.6)  # the panel's show sequence
        if self.p['ads'] and g.active('Canvas/FailPanel/Card/OutOfGems/FreeContinueButton'):
            g.tap('Canvas/FailPanel/Card/OutOfGems/FreeContinueButton')
            for _ in range(30):
                g.step(0.2)
                if self.ad_showing() == 'rewarded':
                    break
            if self.ad_showing() == 'rewarded':
                g.step(30)
                g.send('ads.finish', result='complete')
                g.step(2)
                self.count('videos')
                self.count('video_continue')
                self.count('continues')
                return 'continue'
        if self.p['gem_continue'] and g.pref('Gems', 0) >= 10:
            before = self.wallet()
            g.tap('Canvas/FailPanel/Card/PaidContinueButton')
            g.step(2)
            if not g.active('Canvas/FailPanel'):
                self.credit('continues', before)
                self.count('continues')
                self.count('gem_continues')
                return 'continue'
        if retries < self.p['retries']:
            self.count('retries')
            g.tap('Canvas/FailPanel/Card/RetryButton')
            g.step(1)
            return 'retry'
        self.count('levels_left')
        self.to_cafe('Canvas/FailPanel/Card/ToCafeButton')
        return 'left'

    def to_cafe(self, button):
        g = self.g
        # What the level paid: coins and gems of the wallet, and the winnings the next wallet collects.
        coins, gems = self.wallet()
        pending = (g.pref('BonusCoins', 0), g.pref('BonusGems', 0))
        start = getattr(self, 'level_start', (coins, gems))
        self.add('coins', 'tilematch', coins + pending[0] - start[0])
        # Gems paid for a continue are booked as such; the rest of the change is the level's rewards.
        self.add('gems', 'tilematch', gems + pending[1] - start[1] - self.sources.get(('gems', 'continues'), 0))
        expected = (coins + pending[0], gems + pending[1])
        # The cafe scene checks the daily reward against the device clock: it is the next morning now.
        g.send('clock.set', local=self.morning_of(self.day))
        g.tap(button)
        for _ in range(200):
            if g.scene() == 3:
                g.step(1.5)
                while self.close_interstitial():
                    g.step(0.5)
                # Anything else the cafe's wallet gives on arrival (the market tutorial's gift).
                self.credit('gifts', expected)
                return
            if not self.close_interstitial():
                self.g.step(0.5)
        raise Stuck('the cafe never opened after the level (day %d)' % self.day)

    def morning_of(self, day):
        return self.content.date_of(day) + 'T08:30:00'

    # -- the cafe -----------------------------------------------------------------------------------------
    def play_cafe(self):
        """The morning, the day and its accounts; ends on the way to the next level."""
        g = self.g
        self.market_tutorial(self.daily_reward())
        self.morning()
        g.tap(MORNING + '/StartFrame/StartButton')
        g.step(2)
        if g.active('Overlay/PurchaseDemo'):
            for _ in range(60):
                if g.fields('Overlay/PurchaseDemo/ToNextButton', 'Button').get('interactable'):
                    break
                g.step(0.5)
            g.step(1.2)
            g.tap('Overlay/PurchaseDemo/ToNextButton')
        g.step(3)
        self.serve_day()
        self.accounts()

    def market_tutorial(self, before):
        if self.g.pref('TutorMarketComplete'):
            return
        taps = 0
        owned = set(k for k in self.g.prefs() if k.endswith('_purchased'))
        for _ in range(80):
            if self.follow_hand():
                taps += 1
                if taps >= 3:
                    break
            else:
                self.g.step(0.3)
        self.g.step(3)
        # The tutorial gives coins and leads to a purchase: the price is spent, the rest a gift.
        spent = sum(self.content.price_of_key(k) for k in self.g.prefs()
                    if k.endswith('_purchased') and k not in owned)
        after = self.wallet()
        self.add('coins', 'items', -spent)
        self.add('coins', 'gifts', after[0] - before[0] + spent)
        self.notes.append('market tutorial: %d taps' % taps)

    def daily_reward(self):
        """Claims the day's login reward; the wallet right after the claim."""
        g = self.g
        wallet = self.wallet()
        if g.active('Overlay/DailyRewards/Panel'):
            before = self.wallet()
            boosters = [g.pref(b, 0) for b in BOOSTERS]
            g.tap('Overlay/DailyRewards/Panel/Card/ClaimButton')
            g.step(0.3)
            wallet = self.credit('daily', before)
            g.step(3.2)
            for b, had in zip(BOOSTERS, boosters):
                got = g.pref(b, 0) - had
                if got:
                    self.count('daily_' + b, got)
        return wallet

    def morning(self):
        g = self.g
        self.achievements()
        if self.p['ads']:
            self.casket()
            boost = MORNING + '/HeartsGainButton'
            if g.active(boost) and self.reward_ready(boost):
                self.watch_video(boost, 'affection')
        self.market()

    def achievements(self):
        g = self.g
        badge = MORNING + '/AchievementsButton/Badge'
        if not g.active(badge):
            return
        g.tap(MORNING + '/AchievementsButton')
        g.step(1.5)
        for holder in g.find('AchievementHolder'):
            claim = holder['path'] + '/ClaimButton'
            if g.active(claim) and g.fields(claim, 'Button').get('interactable'):
                before = self.wallet()
                g.tap(claim)
                g.step(0.5)
                self.credit('achievements', before)
                self.count('achievements')
        g.tap('Overlay/AchievementsPanel/CloseButton')
        g.step(1.5)

    def casket(self):
        g = self.g
        # The casket fills one of its three segments per video watched.
        if not g.active(MORNING + '/RewardCasket') or g.pref('rewardedCouter', 0) < 3:
            return
        before = self.wallet()
        boosters = [g.pref(b, 0) for b in BOOSTERS]
        g.tap(MORNING + '/RewardCasket/Chest')
        g.step(1.5)
        spin = [b for b in self.buttons() if b.endswith('CasketRoulette/SpinButton')]
        if not spin:
            return
        g.tap(spin[0])
        g.step(12)
        self.credit('wheels', before)
        for b, had in zip(BOOSTERS, boosters):
            got = g.pref(b, 0) - had
            if got:
                self.count('wheel_' + b, got)
        self.count('wheel_spins')
        for b in self.buttons():
            if 'CasketRoulette' in b and b.endswith('CloseButton'):
                g.tap(b)
                g.step(1)

    # The market: what is on sale, what the player wants, what is bought.
    def market_view(self):
        """Every row of the three tabs: item asset, state (locked, buy, use, owned), cost, currency."""
        g = self.g
        rows = []
        for tab in ('Ingredients', 'Decor', 'Cookware'):
            g.tap(MARKET + '/Tabs/' + tab)
            g.step(0.3)
            active = set(b['path'] for b in g.find('Button'))
            texts = {t['path']: t['fields'].get('text', '') for t in g.find('Text')}
            for h in g.find('MarketItemHolder'):
                f = h['fields']
                path = h['path']
                if path.endswith('/ItemHolder'):
                    continue  # the template row
                state = 'owned'
                if f.get('button') in active:
                    state = 'buy'
                elif f.get('buttonUse') in active:
                    state = 'use'
                elif texts.get(f.get('targetLevel', '')) is not None and \
                        g.active(f.get('buttonBlocker')):
                    state = 'locked'
                try:
                    cost = int(texts.get(f.get('cost'), '').strip() or -1)
                except ValueError:
                    cost = -1
                rows.append(dict(item=f.get('_marketItem'), tab=tab, state=state, cost=cost,
                                 currency='gems' if f.get('currencyType') else 'coins', button=f.get('button')))
        return rows

    def scroll_to(self, path, centre=1090, half=560):
        """Drags the market's list until `path` shows inside it, as a finger does."""
        g = self.g
        for _ in range(12):
            at = g.send('locate', path=path)
            if not at.get('ok'):
                return False
            y = at['screen'][1]
            if centre - half + 60 < y < centre + half - 60:
                return True
            d = max(-900, min(900, y - centre))
            g.send('press', screen=[540, centre + d / 2])
            g.step(0.05)
            g.send('release', screen=[540, centre - d / 2])
            g.step(0.6)
        return False

    def market(self):
        g = self.g
        if not g.active(MORNING + '/MarketButton'):
            return
        g.tap(MORNING + '/MarketButton')
        g.step(1.5)
        view = self.market_view()
        coins, gems = self.wallet()
        prefs = g.prefs()
        wanted = [r for r in view if r['state'] == 'buy' and self.content.useful(r['item'], prefs)]
        new = [r for r in wanted if not self.content.owned(r['item'], prefs)]
        afford = [r for r in wanted if r['cost'] <= (coins if r['currency'] == 'coins' else gems)]
        self.today_market = dict(
            coins=coins, gems=gems,
            wanted=len(wanted), new_wanted=len(new),
            wanted_coins=len([r for r in wanted if r['currency'] == 'coins']),
            new_affordable_coins=len([r for r in afford if r['currency'] == 'coins' and
                                      not self.content.owned(r['item'], prefs)]),
            affordable=len(afford),
            new_affordable=len([r for r in afford if not self.content.owned(r['item'], prefs)]),
            cheapest_wanted=min([r['cost'] for r in wanted if r['currency'] == 'coins'] or [0]),
            locked=len([r for r in view if r['state'] == 'locked']),
            next_lock=min([self.content.level_of(r['item']) for r in view if r['state'] == 'locked'] or [0]),
        )
        bought = []
        every = self.p['buy_every']
        if every and self.day % every == 0:
            for currency in ('coins', 'gems'):
                if currency == 'gems' and not self.p['gem_items']:
                    continue
                for _ in range(self.p['buys']):
                    held = coins if currency == 'coins' else gems
                    # Gems stay for a continue.
                    reserve = 10 if currency == 'gems' else 0
                    options = sorted((r for r in afford if r['currency'] == currency and r['item'] not in bought and
                                      r['cost'] <= held - reserve and
                                      self.content.beats_bought(r['item'], bought)),
                                     key=lambda r: (r['cost'], r['item']))
                    if not options:
                        break
                    pick = options[0]
                    g.tap(MARKET + '/Tabs/' + pick['tab'])
                    g.step(0.3)
                    before = self.wallet()
                    if self.scroll_to(pick['button']):
                        g.tap(pick['button'])
                        g.step(2.5)
                    after = self.wallet()
                    spent = (before[0] - after[0]) if currency == 'coins' else (before[1] - after[1])
                    bought.append(pick['item'])  # tried once a morning, bought or not
                    if spent > 0:
                        self.add(currency, 'items', -spent)
                        if currency == 'coins':
                            coins = after[0]
                        else:
                            gems = after[1]
        # Affordable and wanted, still on the shelf when the player leaves the market.
        self.today_market['bought'] = bought
        left = [r for r in afford if r['item'] not in bought and
                r['cost'] <= (coins if r['currency'] == 'coins' else gems)]
        self.today_market['affordable_left'] = len(left)
        self.today_market['affordable_left_items'] = [r['item'] for r in left]
        g.tap(MARKET + '/CloseButton')
        g.step(1.5)

    # Serving.
    def serve_day(self):
        g = self.g
        seen = set()
        skipped = set()
        for _ in range(1500):
            if g.active('Overlay/LevelFinishPanel'):
                return
            client = g.fields('Client', 'Client')
            orders = client.get('orders', [])
            if client.get('animating', True) or not orders:
                if not self.talk() and not self.close_interstitial():
                    g.step(0.5)
                continue
            visit = (client.get('_i'), client.get('clientName'), tuple(client.get('numb', [])[:1]))
            if visit not in seen:
                seen.add(visit)
                self.count('clients')
                if self.rng.random() >= self.p['serve']:
                    skipped.add(visit)
                    self.count('clients_skipped')
            if visit in skipped:
                if not self.p.get('late'):
                    g.step(1)
                    continue
                # A late player: comes to the order once the client has waited a while.
                mood = self.mood()
                if mood is not None and mood > self.p['late_mood']:
                    g.step(1)
                    continue
            if self.cook_and_serve(orders[0]):
                self.count('meals')
            else:
                g.step(0.5)
            continue
        raise Stuck('the cafe day did not end (day %d)' % self.day)

    def mood(self):
        return self.g.fields('Canvas/MoodPanel/Bar/Fill', 'Image').get('fillAmount')

    def wait_ready(self, station, component='MergeGenerator'):
        for _ in range(60):
            f = self.g.fields(station, component)
            if f.get('mealReady'):
                return True
            self.g.step(0.25)
        return False

    def board_meal(self, spaces):
        for space in spaces:
            if self.g.active(space + '/Meal'):
                return space + '/Meal'
        return None

    def top(self, meal, order):
        for i, wanted in enumerate(order.get('mealIngredients') or []):
            if wanted and i < len(TOPPINGS):
                self.g.tap(TOPPINGS[i])
                self.g.step(0.4)

    def serve(self, meal):
        before = len(self.g.fields('Client', 'Client').get('orders', []))
        self.g.tap(meal)
        self.g.step(self.p['think'] + 0.15)
        after = len(self.g.fields('Client', 'Client').get('orders', []))
        return after < before

    def cook_and_serve(self, order):
        g = self.g
        kind = order.get('mealType')
        if kind in DRINKS:
            station = DRINKS[kind]
            spaces = {'Coffee': ['CoffeeSpot#2', 'CoffeeSpot#1', 'CoffeeSpot'], 'Soda': ['SodaSpot'],
                      'Tea': ['TeaSpot']}[kind]
            meal = self.board_meal(spaces)
            if not meal:
                if not g.fields(station, 'MergeGenerator').get('mealReady'):
                    g.tap(station)
                    self.wait_ready(station)
                g.tap(station)
                g.step(0.4)
                meal = self.board_meal(spaces)
            return bool(meal) and self.serve(meal)
        self.clear_board(kind)
        if kind == 'Pizza':
            return self.pizza(order)
        station = FOODS.get(kind, 'Waffle Iron')
        if not g.active('Board/Meal'):
            g.tap(station)
            self.wait_ready(station)
            g.tap(station)
            g.step(0.4)
        if not g.active('Board/Meal'):
            return False
        self.top('Board/Meal', order)
        return self.serve('Board/Meal')

    def clear_board(self, kind):
        """A meal of another kind left on the board (from an order whose client left) goes to the bin."""
        meals = [m for m in self.g.find('MealManager') if m['path'].startswith('Board/')]
        for m in meals:
            if m['fields'].get('_type') != kind:
                self.g.tap(m['path'])
                self.g.step(0.6)

    def pizza(self, order):
        g = self.g
        if not g.find('PizzaDough') and not g.active('Board/Meal'):
            g.tap('Pizza Dough')
            g.step(1)
        for _ in range(3):
            dough = g.find('PizzaDough')
            if not dough:
                break
            g.tap(dough[0]['path'])
            g.step(0.4)
        meal = self.board_meal(['Board'])
        if not meal:
            return False
        self.top(meal, order)
        g.tap(meal)  # into the oven
        if not self.wait_ready('Pizza Oven', 'PizzaMergeGenerator'):
            return False
        g.tap('Pizza Oven')
        g.step(0.6)
        for m in g.find('MealManager'):
            if m['fields'].get('_type') == 'Pizza':
                return self.serve(m['path'])
        return False

    def talk(self):
        """Answers the dialog on screen (the first answer, which takes a quest), taps it on, or closes the
        townsfolk album; False when none of these is on screen."""
        g = self.g
        album = g.find('ClientsPanel')
        if album:
            f = album[0]['fields']
            if f.get('open') and not f.get('displaying'):
                if self.p['ads'] and not self.events.get('video_roulette'):
                    self.roulette()
                g.tap('Overlay/ClientsPanel/Panel/Card/Controls/CloseButton')
                g.step(1.2)
                return True
        found = g.find('DialogPlayer')
        if not found:
            return False
        player = found[0]['fields']
        if not player.get('clientName'):
            return False
        for answer in player.get('answerButtons', []):
            if isinstance(answer, str) and g.active(answer):
                g.tap(answer)
                g.step(0.6)
                return True
        if isinstance(player.get('switchButton'), str):
            g.tap(player['switchButton'])
        g.step(0.6)
        return True

    def roulette(self):
        g = self.g
        open_button = 'Overlay/ClientsPanel/Panel/Card/Controls/RouletteButton'
        if not g.active(open_button):
            return
        g.tap(open_button)
        g.step(1)
        spin = [b['path'] for b in g.find('RewardButton') if b['path'].endswith('SpinButton') and
                b['fields'].get('look') == 'ready' and 'Roulette' in b['path'] and 'Casket' not in b['path']]
        if spin and self.watch_video(spin[0], 'roulette'):
            g.step(6)
        for b in self.buttons():
            if 'Roulette' in b and 'Casket' not in b and (b.endswith('CloseButton') or b.endswith('BackButton')):
                g.tap(b)
                g.step(1)

    def accounts(self):
        g = self.g
        g.step(1)
        money = {}
        for k in ('Sales', 'Tips', 'Rent', 'Income'):
            try:
                money[k] = int(g.text(ACCOUNTS + '/%s/Value' % k).rstrip('$'))
            except ValueError:
                money[k] = 0
        self.accounts_today = money
        self.day_one_time = g.fields('CafeManagers', 'MergeGameManager').get('dayOneTime', 50)
        triple = ACCOUNTS + '/Buttons/TripleIncomeButton'
        if self.p['ads'] and g.active(triple) and self.reward_ready(triple):
            before = self.wallet()
            if self.watch_video(triple, 'triple'):
                self.credit('ads', before)
        g.tap(ACCOUNTS + '/Buttons/ContinueButton')
        for _ in range(120):
            if g.scene() == 2:
                return
            if not self.close_interstitial():
                g.step(0.5)
        raise Stuck('the level never came after the accounts (day %d)' % self.day)
