"""The shipped content the player reads like a player reads the screen: what a market item does and which
item a slot holds, and the quests' rewards (for the report's sources)."""
import datetime
import json
import os

# The slots' items before anything is bought (the cafe dressing's defaults).
SLOT_DEFAULTS = {'Cups': 'BaseCup', 'Plate': 'BasePlate', 'RamenBowl': 'BaseBowl', 'TeaCups': 'BaseTeaCup'}


class Content:
    def __init__(self, folder, start_date):
        self.folder = folder
        self.start = datetime.date.fromisoformat(start_date)
        self.items = {}
        items_dir = os.path.join(folder, 'MarketItems')
        for name in os.listdir(items_dir):
            if name.endswith('.json'):
                with open(os.path.join(items_dir, name)) as f:
                    self.items[name[:-5]] = json.load(f)
        self.quests = {}
        quests_dir = os.path.join(folder, 'Quests')
        for name in os.listdir(quests_dir):
            if name.endswith('.json'):
                with open(os.path.join(quests_dir, name)) as f:
                    q = json.load(f)
                self.quests[q.get('questName', name[:-5])] = q

    def date_of(self, day):
        """The calendar date of cafe day `day`: a player who plays one day a day."""
        return (self.start + datetime.timedelta(days=day - 1)).isoformat()

    def price_of_key(self, key):
        """The first price of the item whose "_purchased" key this is."""
        for item in self.items.values():
            if item.get('itemName', '') + '_purchased' == key:
                return (item.get('costList') or [0])[0]
        return 0

    def level_of(self, asset):
        return self.items.get(asset, {}).get('levelRequired', 1)

    def owned(self, asset, prefs):
        item = self.items.get(asset, {})
        return bool(item.get('isPurchased')) or (item.get('itemName', asset) + '_purchased') in prefs

    def useful(self, asset, prefs):
        """Whether buying the item changes the cafe for the better: a new ingredient or station, a
        cookware upgrade, or decor whose bonus beats the one in its slot."""
        item = self.items.get(asset)
        if not item:
            return False
        kind = item.get('type')
        if kind in ('Ingredients', 'Cookware'):
            return True
        slot = item.get('subType')
        current = prefs.get(slot) or SLOT_DEFAULTS.get(slot)
        if current == asset:
            return False
        mine = item.get('bonusMultiplier', 0)
        theirs = self.items.get(current, {}).get('bonusMultiplier', 0) if current else 0
        if item.get('bonusType') == 'WaffleCookTime':
            # Tenths of a second: less is faster; an empty slot keeps the station's own 3 s.
            return mine > 0 and mine < (theirs if theirs > 0 else 30)
        return mine > theirs

    def beats_bought(self, asset, bought):
        """False when an item bought this morning already fills the slot at least as well."""
        item = self.items.get(asset, {})
        if item.get('type') != 'Decor':
            return True
        for other in bought:
            o = self.items.get(other, {})
            if o.get('type') == 'Decor' and o.get('subType') == item.get('subType'):
                mine, theirs = item.get('bonusMultiplier', 0), o.get('bonusMultiplier', 0)
                if item.get('bonusType') == 'WaffleCookTime':
                    return mine < theirs
                return mine > theirs
        return True

    def quest_reward(self, quest_name):
        """(currency, amount) of a quest paid in coins or gems, else None."""
        q = self.quests.get(quest_name)
        if not q:
            return None
        kind = q.get('questRewardType')
        if kind in ('Coins', 'Gems'):
            try:
                return kind.lower(), int(q.get('rewardStringParam', '0'))
            except ValueError:
                return None
        return None
