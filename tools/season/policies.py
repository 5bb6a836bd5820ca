"""Player policies: how a kind of player plays a day. Every figure here is a choice of the player, never a
rule of the game; the game's rules are what the real game does with these choices."""

POLICIES = {
    # Serves nearly every order, buys the cheapest useful items each morning while the coins last (and
    # gem items, keeping 10 gems for a continue), uses a booster when the tray
    # is about to fill, watches the rewarded videos the game offers (tripled takings, continues, booster
    # offers, the affection booster and wheel, the casket) and pays 10 gems for a continue when no video
    # is ready.
    'attentive': dict(serve=0.98, buy_every=1, buys=8, gem_items=True, boosters=True, ads=True, gem_continue=True,
                      retries=2, think=0.25),
    # Serves seven clients in ten at once and looks away from the other three for a while (their mood
    # falls to 80 %: less affection, a smaller chance of a tip), never watches a video, buys the cheapest
    # useful item every fourth morning, spends gems on a continue, tries a lost level once more.
    'casual': dict(serve=0.70, late=True, late_mood=0.8, buy_every=4, buys=1, gem_items=False, boosters=True, ads=False,
                   gem_continue=True, retries=1, think=0.5),
    # The casual player taken literally: three clients in ten are never served and wait out their
    # patience at the counter (about a minute, longer than the whole day).
    'absent': dict(serve=0.70, late=False, buy_every=4, buys=1, gem_items=False, boosters=True, ads=False,
                   gem_continue=True, retries=1, think=0.5),
    # Plays like the attentive player at the counter but never spends: no market, no gem continues, no
    # videos; takes every free reward.
    'thrifty': dict(serve=0.98, buy_every=0, buys=0, gem_items=False, boosters=True, ads=False, gem_continue=False,
                    retries=2, think=0.25),
}

ORDER = ['attentive', 'casual', 'thrifty']  # the default set; 'absent' on request
