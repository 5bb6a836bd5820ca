/*
 * Builds the interface for quests, achievements, daily rewards and the cafe map, and hands the
 * finished pieces to the components that run them. Each builder follows the same path: create the
 * objects, collect references in a parts structure or in the component's fields, bind them, and
 * leave panels and notices out of sight until their component shows them. The quest popup differs
 * in that it is made once and survives scene changes, while the rest hangs from transforms given
 * by the caller. Components usually sit on a host that stays active, with the part that is hidden
 * as its child.
 */
#include "scenes/GoalsUiBuilder.h"

#include <string>

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "goals/AchievementButton.h"
#include "goals/AchievementHolder.h"
#include "goals/AchievementSystem.h"
#include "goals/AchievementToast.h"
#include "goals/CafeMapLock.h"
#include "goals/DailyRewardContainer.h"
#include "goals/DailyRewardsPanel.h"
#include "goals/GoalsAutomation.h"
#include "goals/MapController.h"
#include "goals/MapPanel.h"
#include "goals/OpenCloseAchievement.h"
#include "goals/QuestHolder.h"
#include "goals/QuestSystem.h"
#include "scenes/ui/UiKit.h"
#include "shell/Bonus.h"

using namespace UiKit;
using namespace Palette;

namespace {
// The reward popup: a card that pops in over everything, holds its reward for a moment and fades.
void BuildPopup(QuestSystem& quests) {
    // A canvas of its own at the root, kept with the run-long quest system.
    GameObject* root = GameObject::Create("QuestRewardPopup");
    // The quest system is given references into this popup below, so the popup has to outlive the
    // scene it was made in.
    SceneManager::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 60;
    root->transform.size = {1080, 1920};
    Dim(UiNode("Veil", root->transform, {0, 0}, {1080, 1920}), 0.35f);

    GameObject* card = UiNode("Card", root->transform, {0, 80}, {760, 760});
    // Lets the clip's alpha track fade the card and its children as one.
    card->AddComponent<CanvasGroup>();
    Picture(UiNode("Glow", card->transform, {0, 150}, {720, 720}), "Glow");
    Card("Panel", card->transform, {0, -60}, {700, 560});
    // The ribbon gets a parent of its own, so the quest system holds the whole caption as a single
    // object.
    GameObject* header = UiNode("Caption", card->transform, {0, 210}, {620, 150});
    Ribbon(header->transform, {0, 0}, "Quest complete!", kCoral);
    Image* picture = Picture(UiNode("Picture", card->transform, {0, 10}, {230, 230}), "Star");
    picture->preserveAspect = true;
    Text* reward = Label(UiNode("Reward", card->transform, {0, -200}, {620, 140}), "", 54, kCocoa);

    auto* anim = card->AddComponent<Animation>();
    // The card grows from 0.3 to 1.08 at 0.3 seconds and settles at 1 by 0.45; it is opaque from
    // 0.2 to 2.2 and gone at 2.6. Tracks after On apply to the named child, so the turn of 40
    // degrees moves the glow and leaves the text upright. That child's name must stay "Glow".
    anim->AddClip(AnimationClip("Show", 2.6f)
                      .Scale({{0, {0.3f, 0.3f, 1}}, {0.3f, {1.08f, 1.08f, 1}}, {0.45f, {1, 1, 1}}, {2.6f, {1, 1, 1}}})
                      .Alpha({{0, 0}, {0.2f, 1}, {2.2f, 1}, {2.6f, 0}})
                      .On("Glow")
                      .RotationZ({{0, 0.f}, {2.6f, 40.f}}));
    quests.rewardPopup = root;
    quests.popupAnimation = anim;
    quests.popupImage = picture;
    quests.popupCompleteCaption = header;
    quests.popupText = reward;
    // Hidden last, once the references are handed over.
    root->SetActive(false);
}
}  // namespace

void GoalsUiBuilder::Install() {
    // Makes repeated calls harmless: automation and popup are set up once per run. An existing
    // quest system skips both, so the system must not be created before the first Install or it
    // would have no popup.
    if (QuestSystem::Instance) return;
    GoalsAutomation::Register();
    BuildPopup(*QuestSystem::Ensure());
}

QuestHolder* GoalsUiBuilder::QuestCard(Transform& canvas) {
    // The notice further down is placed relative to this point. Its offset of 540 - 105 = 435 and
    // 480 - 1180 = -700 puts it at canvas point (540, 1180), so moving the host means changing
    // those numbers too.
    GameObject* host = UiNode("QuestHolder", canvas, CanvasPoint(105, 480), {170, 200});
    auto* holder = host->AddComponent<QuestHolder>();

    GameObject* card = Card("Card", host->transform, {0, 0}, {170, 200});
    Button* tap = card->AddComponent<Button>();
    tap->onClick.AddListener([holder] { holder->ShowInfo(); }, nullptr, holder);
    Image* picture = Picture(UiNode("Picture", card->transform, {0, 24}, {110, 110}), "Star");
    picture->preserveAspect = true;
    Image* fill = ProgressBar("Bar", card->transform, {0, -62}, {140, 40}, kMint, 0);
    // The count hangs from the fill's parent, not from the fill, so it does not change with the
    // fill as progress grows.
    Text* count = Outline(Label(UiNode("Count", *fill->transform.parent(), {0, 2}, {130, 36}), "0/0", 28,
                                Color::white()),
                          kCocoa);
    GameObject* tick = UiNode("Complete", card->transform, {58, 74}, {64, 64});
    Picture(tick, "Check", kLeafDark);

    // The description tooltip beside the card, opened by a tap.
    GameObject* tip = UiNode("Tooltip", card->transform, {300, 0}, {400, 170});
    tip->AddComponent<CanvasGroup>();
    Picture(tip, "SpeechBubble", kCream);
    Text* description = Label(UiNode("Description", tip->transform, {0, 0}, {350, 130}), "", 34, kInk, Font::Body);
    auto* tipAnim = tip->AddComponent<Animation>();
    // Opening takes a quarter of a second, from nothing to full size and opacity.
    tipAnim->AddClip(
        AnimationClip("Show", 0.25f).Scale({{0, {0, 0, 1}}, {0.25f, {1, 1, 1}}}).Alpha({{0, 0}, {0.25f, 1}}));
    // Matches the clip's first key. The tooltip stays active but has no size, so it is unseen
    // until the clip plays.
    tip->transform.localScale = {0, 0, 1};

    // The day-start notice over the counter, below the day banner; it shrinks into the card.
    GameObject* notice = UiNode("Notice", host->transform, {540 - 105.f, 480 - 1180.f}, {860, 260});
    Picture(notice, "Panel", kCream);
    Ribbon(notice->transform, {0, 120}, "New task", kCoral);
    Text* noticeText = Label(UiNode("Text", notice->transform, {0, -20}, {780, 150}), "", 44, kCocoa);
    notice->SetActive(false);

    // The holder does the updating from here on; the empty texts and the "0/0" above are
    // placeholders until it writes to them.
    holder->card = card;
    holder->description = description;
    holder->progressText = count;
    holder->progressBar = fill;
    holder->picture = picture;
    holder->completeIcon = tick;
    holder->noticePanel = notice;
    holder->noticeText = noticeText;
    holder->tooltip = tipAnim;
    return holder;
}

namespace {
// Ten units narrower on each side than the 840-wide list that holds the cards.
constexpr Vector2 kAchievementCard{820, 210};

// One achievement card: picture, title, description, progress bar, the reward and its claim button.
AchievementHolder* AchievementCard(Transform& grid) {
    // Created at the origin because the list's layout group decides where each card stands.
    GameObject* g = UiNode("Achievement", grid, {0, 0}, kAchievementCard);
    Picture(g, "Panel", kCream);
    auto* card = g->AddComponent<AchievementHolder>();
    GameObject* frame = UiNode("Frame", g->transform, {-318, 0}, {150, 150});
    Picture(frame, "ButtonRound", kCaramel);
    card->picture = Picture(UiNode("Picture", frame->transform, {0, 4}, {100, 100}), "GoalTrophy");
    card->title = Label(UiNode("Title", g->transform, {-40, 58}, {380, 56}), "", 42, kCocoa);
    card->title->alignment = TextAnchor::MiddleLeft;
    card->description = Label(UiNode("Description", g->transform, {-40, 8}, {380, 44}), "", 32, kCaramel, Font::Body);
    card->description->alignment = TextAnchor::MiddleLeft;
    card->progressBar = ProgressBar("Bar", g->transform, {-40, -52}, {380, 44}, kMint, 0);
    card->progressText = Outline(Label(UiNode("Progress", g->transform, {-40, -50}, {340, 36}), "", 28, Color::white()),
                                 kCocoa, 2);

    GameObject* reward = UiNode("Reward", g->transform, {270, 50}, {220, 70});
    // Coin is index 0 and gem index 1. Both stand on the same spot, so showing the two together
    // would draw one over the other.
    card->currencyIcons.push_back(Picture(UiNode("Coin", reward->transform, {-60, 0}, {64, 64}), "Coin"));
    card->currencyIcons.push_back(Picture(UiNode("Gem", reward->transform, {-60, 0}, {64, 64}), "Gem"));
    card->rewardText = Label(UiNode("Amount", reward->transform, {30, 2}, {120, 56}), "", 44, kCocoa);
    card->rewardText->alignment = TextAnchor::MiddleLeft;
    // The tick, the remaining-progress text and the claim button share the position {270, -45}.
    // They are alternatives for one place, so a card should show one of them at a time.
    card->doneMark = UiNode("Done", g->transform, {270, -45}, {80, 80});
    Picture(card->doneMark.get(), "Check");
    card->toGo = Label(UiNode("ToGo", g->transform, {270, -45}, {220, 60}), "", 34, kCaramel, Font::Body, 22);
    card->claimButton = PillButton("ClaimButton", g->transform, {270, -45}, {220, 96}, Pill::Green, "Claim", 42);
    return card;
}

DailyRewardContainer* DailySlot(Transform& row, int day, Vector2 at) {
    // May be null when the day has no reward data. The slot is still built, with the gift picture
    // and an empty amount, so the calendar keeps its shape.
    const Bonus* bonus = Content::Load<Bonus>("DailyRewards/", "Day" + std::to_string(day));
    const std::string name = "Day" + std::to_string(day);
    GameObject* g = UiNode(name.c_str(), row, at, {200, 250});
    auto* slot = g->AddComponent<DailyRewardContainer>();
    GameObject* light = UiNode("Light", g->transform, {0, 0}, {290, 290});
    Picture(light, "Glow");
    // A full turn ends where it began, so restarting shows no jump, and linear easing keeps the
    // speed even across the seam. Ignoring the time scale keeps the light turning while game time
    // is stopped.
    Tween::Rotate(light->transform, {0, 0, 360}, 8)
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    Picture(g, "Panel", kCream);
    Outline(Label(UiNode("DayLabel", g->transform, {0, 90}, {170, 48}), "Day " + std::to_string(day), 36,
                  Color::white()),
            kCaramel, 3);
    Image* icon = Picture(UiNode("Icon", g->transform, {0, 6}, {110, 110}), "GoalGift");
    if (bonus && bonus->image) icon->sprite = bonus->image;
    // Coins and gems show the bare number and other rewards a multiplier: 50 coins read "50",
    // while two of an item read "x2".
    Label(UiNode("Amount", g->transform, {0, -82}, {170, 50}),
          bonus ? (bonus->bonusType == BonusType::CurrencyCoins || bonus->bonusType == BonusType::CurrencyGems
                       ? std::to_string(bonus->Amount())
                       : "x" + std::to_string(bonus->Amount()))
                : "",
          40, kCocoa);
    GameObject* claimed = UiNode("Claimed", g->transform, {0, 0}, {200, 250});
    // A cream veil at 60 percent over the whole slot, which leaves the reward faintly visible
    // under the tick.
    Picture(claimed, "WhitePixel", kCream)->color = kCream.WithAlpha(0.6f);
    Picture(UiNode("Tick", claimed->transform, {0, 6}, {120, 120}), "Check");
    slot->bgLight = light;
    slot->claimedIcon = claimed;
    slot->bonus = bonus;
    // Comes after the light, the tick and the bonus are assigned, so the state change finds them
    // in place.
    slot->SetState(DailyRewardContainer::State::Waiting);
    return slot;
}
}  // namespace

void GoalsUiBuilder::Achievements(Transform& overlay, Transform& buttonParent, Vector2 buttonAt) {
    LoadArt();
    AchievementSystem* system = AchievementSystem::Ensure();
    // The system receives the function itself, not a finished card, so it can make further cards
    // that match the template below.
    system->cardPrefab = AchievementCard;

    // Parked off screen: 900 wide and centred at -1000, it spans -1450 to -550, just past the left
    // edge at -540 of a canvas 1080 wide. A wider panel needs a start further left.
    GameObject* panel = Card("AchievementsPanel", overlay, {-1000, -40}, {900, 1560});
    Ribbon(panel->transform, {0, 770}, "Achievements");
    Label(UiNode("Hint", panel->transform, {0, 650}, {780, 56}), "Long-running goals pay coins and gems", 36, kCaramel,
          Font::Body);
    GameObject* grid = UiNode("Items", panel->transform, {0, -60}, {840, 1300});
    auto* column = grid->AddComponent<VerticalLayoutGroup>();
    // Each card takes 210 plus 14 of spacing. Five need 1106 of the list's 1300, while six would
    // need 1330.
    column->spacing = 14;
    column->childAlignment = TextAnchor::UpperCenter;
    // Made by the same function as the real cards and placed in the same list, then passed on by
    // reference under its own name.
    GameObject* cardTemplate = &AchievementCard(grid->transform)->gameObject;
    cardTemplate->name = "Template";
    auto* wiring = panel->AddComponent<OpenCloseAchievement>();
    OpenCloseAchievement::Parts parts;
    parts.itemsParent = grid;
    parts.cardTemplate = cardTemplate;
    parts.closeButton = CloseButton(panel->transform, {410, 750});

    Button* open = RoundButton("AchievementsButton", buttonParent, buttonAt, 150, "GoalTrophy");
    GameObject* badge = UiNode("Badge", open->transform, {52, 52}, {60, 60});
    Picture(badge, "Badge", kBerry);
    Text* count = Outline(Label(UiNode("Mark", badge->transform, {0, 2}, {48, 44}), "", 34, Color::white()), kBerry, 2);
    // Zero size keeps the badge unseen while it stays active, ready for its announcer to grow it.
    badge->transform.localScale = {0, 0, 1};
    auto* announcer = open->gameObject.AddComponent<AchievementButton>();
    announcer->announcer = badge;
    announcer->count = count;
    parts.openButton = open;
    // Binding waits for the open button, which is created after the panel and completes the parts.
    wiring->Bind(parts);

    // A goal reached while playing is told at once, near the top where it covers no button.
    GameObject* toastHost = UiNode("AchievementToast", overlay, {0, 0}, {10, 10});
    GameObject* note = UiNode("Note", toastHost->transform, {0, 560}, {780, 130});
    Picture(note, "HudPill", kCream);
    Picture(UiNode("Trophy", note->transform, {-320, 0}, {96, 96}), "GoalTrophy");
    Text* noteText = Label(UiNode("Text", note->transform, {50, 2}, {620, 110}), "", 40, kCocoa, Font::Title, 24);
    // The component sits on the host and the visible note is a child, so hiding the note leaves
    // the component active.
    auto* toast = toastHost->AddComponent<AchievementToast>();
    toast->card = note;
    toast->text = noteText;
}

DailyRewardsPanel* GoalsUiBuilder::DailyRewards(Transform& overlay) {
    LoadArt();
    GameObject* host = UiNode("DailyRewards", overlay, {0, 0}, {1080, 1920});
    // The component is on the host, not on the modal, so it stays active when the modal is hidden
    // at the end.
    auto* daily = host->AddComponent<DailyRewardsPanel>();
    Modal modal = MakeModal("Panel", host->transform, {0, 40}, {960, 1120}, "Daily rewards", 0.45f);
    DailyRewardsPanel::Parts parts;
    parts.panel = modal.root;
    parts.card = modal.card;
    parts.background = modal.root->GetComponent<Image>();
    Label(UiNode("Hint", modal.card->transform, {0, 410}, {820, 60}), "Come back every day for a bigger gift!", 38,
          kCaramel, Font::Body);
    GameObject* row = UiNode("Slots", modal.card->transform, {0, 30}, {900, 640});
    // Slots are added in day order, so day 1 is at index 0.
    for (int day = 1; day <= kDailyRewardDays; ++day) {
        const bool top = day <= 4;
        // Days 1 to 4 stand at x = -330, -110, 110 and 330 in the upper row; from day 5 the lower
        // row runs -220, 0, 220. Slots are 200 wide, so the step of 220 leaves a gap of 20.
        const float x = top ? -330.f + 220 * (day - 1) : -220.f + 220 * (day - 5);
        parts.bonuses.push_back(DailySlot(row->transform, day, {x, top ? 150.f : -150.f}));
    }
    Button* claim = PillButton("ClaimButton", modal.card->transform, {0, -420}, {440, 150}, Pill::Green, "Claim", 58);
    claim->onClick.AddListener(daily, &DailyRewardsPanel::ClaimReward);
    // Ignores the time scale, so the button keeps pulsing when game time is stopped.
    Tween::Scale(claim->transform, {1.05f, 1.05f, 1}, 0.8f).Breathe().SetIgnoreTimeScale();

    // A child of the modal's root beside the card, not inside it, so the card can be hidden while
    // the won reward is still on show.
    GameObject* anim = UiNode("RewardAnimation", modal.root->transform, {0, 60}, {800, 800});
    Picture(UiNode("Glow", anim->transform, {0, 60}, {700, 700}), "Glow");
    parts.animateWinnerHolder = Picture(UiNode("Picture", anim->transform, {0, 80}, {280, 280}), "GoalGift");
    parts.animateText = Outline(Label(UiNode("Text", anim->transform, {0, -160}, {800, 110}), "", 72, Color::white()),
                                kCoralDeep, 5);
    anim->SetActive(false);
    parts.animator = anim;
    daily->Bind(parts);
    // Hidden after binding; the host above it stays active.
    modal.root->SetActive(false);
    return daily;
}

namespace {
// Where the cafes stand on the map's road, first at the bottom (canvas points of the backdrop).
constexpr Vector2 kCafeSpots[] = {{540, 1580}, {280, 1290}, {760, 1010}, {320, 730}, {720, 450}};

// One cafe on the map: its marker (the look of its state), its picture and its name plate.
MapController::Parts::Cafe MapCafe(Transform& map, CafeMapLock& cafe, Vector2 at) {
    GameObject* g = UiNode(cafe.cafeName.c_str(), map, at, {220, 240});
    // The marker is the image that catches taps for the button added to its parent below. It
    // starts with the locked look and is returned so the map can change it.
    Image* marker = Picture(UiNode("Icon", g->transform, {0, 0}, {220, 240}), "MapPinLocked", kSand, Taps::Catch);
    GameObject* badge = UiNode("Picture", g->transform, {-84, 84}, {96, 96});
    Picture(badge, "ButtonRound", kCaramel);
    Image* picture = Picture(UiNode("Image", badge->transform, {0, 4}, {64, 64}), "");
    picture->sprite = cafe.image;
    picture->preserveAspect = true;
    // A cafe without a picture loses the whole badge, so no empty round frame is left on the map.
    if (!cafe.image) badge->SetActive(false);
    GameObject* plate = UiNode("Name", g->transform, {0, -146}, {300, 64});
    Picture(plate, "HudPill", kCocoa);
    Outline(Label(UiNode("Text", plate->transform, {0, 3}, {270, 48}), cafe.cafeName, 32, Color::white()), kCocoa, 3);
    // The cafe's data, button and marker travel together, so the map controller need not search
    // for them by name.
    return {&cafe, g->AddComponent<Button>(), marker};
}
}  // namespace

MapPanel* GoalsUiBuilder::CafeMap(Transform& overlay, Transform& buttonParent, Vector2 buttonAt) {
    LoadArt();
    GameObject* host = UiNode("CafeMap", overlay, {0, 0}, {1080, 1920});
    auto* panel = host->AddComponent<MapPanel>();

    GameObject* root = UiNode("MapPanel", host->transform, {0, 0}, {1080, 1920});
    auto* group = root->AddComponent<CanvasGroup>();
    // The map is built active but fully transparent; it is opened and closed through the panel's
    // SetPanel.
    group->alpha = 0;
    Picture(root, "MapBackdrop", kMint, Taps::Catch);
    auto* map = root->AddComponent<MapController>();
    // Order matters, since the sprites are told apart by position: locked, next, open. A missing
    // picture leaves an empty entry and does not shift the others.
    map->buttonSprites = {SpriteOrNull("MapPinLocked"), SpriteOrNull("MapPinNext"), SpriteOrNull("MapPinOpen")};
    MapController::Parts mapParts;

    GameObject* cafes = UiNode("Cafes", root->transform, {0, 0}, {1080, 1920});
    size_t index = 0;
    for (const std::string& name : Content::List("CafeMap/")) {
        CafeMapLock* cafe = Content::Load<CafeMapLock>("CafeMap/", name);
        // The index does not advance for a cafe that fails to load, so the next one takes its
        // place and the road has no gap.
        if (!cafe) continue;
        // The road has five places. A sixth cafe, at index 5, borrows the last one and is switched
        // off below, yet it stays in the controller's list.
        const Vector2 spot = index < std::size(kCafeSpots) ? kCafeSpots[index] : kCafeSpots[std::size(kCafeSpots) - 1];
        const MapController::Parts::Cafe placed = MapCafe(cafes->transform, *cafe, CanvasPoint(spot.x, spot.y));
        mapParts.cafes.push_back(placed);
        if (index >= std::size(kCafeSpots)) placed.button->gameObject.SetActive(false);  // past the road's end
        ++index;
    }

    Ribbon(root->transform, {0, 820}, "Cafe map");
    GameObject* hint = UiNode("Hint", root->transform, {0, 712}, {720, 70});
    Picture(hint, "HudPill", kCocoa);
    Outline(Label(UiNode("Text", hint->transform, {0, 3}, {660, 50}), "Your cafe chain grows along the road", 34,
                  Color::white(), Font::Body),
            kCocoa, 2);
    Button* close = CloseButton(root->transform, {460, 830});
    close->onClick.AddListener([panel] { panel->SetPanel(false); }, nullptr, panel);

    // The unlock menu of the next cafe: its picture, name and cost, and the unlock button.
    Modal unlock = MakeModal("UnlockPanel", root->transform, {0, 40}, {820, 980}, "Next cafe", 0.5f);
    GameObject* frame = UiNode("Frame", unlock.card->transform, {0, 250}, {240, 240});
    Picture(UiNode("Glow", frame->transform, {0, 0}, {360, 360}), "Glow");
    Picture(frame, "ButtonRound", kCaramel);
    Image* icon = Picture(UiNode("Icon", frame->transform, {0, 8}, {150, 150}), "MapCafeHome");
    icon->preserveAspect = true;
    Text* cafeName = Label(UiNode("CafeName", unlock.card->transform, {0, 70}, {720, 80}), "", 58, kCocoa);
    GameObject* costBox = UiNode("Cost", unlock.card->transform, {0, -110}, {640, 230});
    Picture(costBox, "Panel", kCream)->color = Color(0.96f, 0.9f, 0.8f, 1);
    Text* cost = Label(UiNode("Text", costBox->transform, {0, 0}, {580, 200}), "", 40, kCocoa, Font::Body);
    Text* notEnough = Label(UiNode("NotEnough", unlock.card->transform, {0, -250}, {640, 56}), "", 40, kCoralDeep);
    Button* unlockButton = PillButton("UnlockButton", unlock.card->transform, {0, -350}, {420, 150}, Pill::Green,
                                      "Unlock", 56);
    // The listener copies this pointer, because the local modal structure is gone by the time the
    // button is tapped.
    GameObject* unlockRoot = unlock.root;
    Button* unlockClose = CloseButton(unlock.card->transform, {370, 460});
    unlockClose->onClick.AddListener([unlockRoot] { unlockRoot->SetActive(false); }, nullptr, unlockRoot);
    // Starts closed. Its own close button hides this menu alone and leaves the map behind it open.
    unlockRoot->SetActive(false);

    // Where an affordable unlock leads for now.
    Modal soon = MakeModal("ComingSoonPanel", root->transform, {0, 40}, {820, 820}, "Coming soon!", 0.5f);
    Picture(UiNode("Glow", soon.card->transform, {0, 150}, {420, 420}), "Glow");
    Picture(UiNode("Picture", soon.card->transform, {0, 150}, {220, 220}), "MapComingSoon")->preserveAspect = true;
    Label(UiNode("Text", soon.card->transform, {0, -60}, {700, 150}),
          "This cafe is still being built.\nYour coins and gems stay with you!", 40, kCocoa, Font::Body);
    GameObject* soonRoot = soon.root;
    Button* ok = PillButton("OkButton", soon.card->transform, {0, -270}, {360, 140}, Pill::Orange, "OK", 56);
    ok->onClick.AddListener([soonRoot] { soonRoot->SetActive(false); }, nullptr, soonRoot);
    // OK closes just this message, so the player returns to whatever was open beneath it.
    soonRoot->SetActive(false);

    mapParts.unlockPanel = unlockRoot;
    mapParts.unlockButton = unlockButton;
    mapParts.notEnough = notEnough;
    mapParts.unlockCafeName = cafeName;
    mapParts.unlockCafeIcon = icon;
    mapParts.unlockText = cost;
    mapParts.comingSoonPanel = soonRoot;
    // Bound once the cafes and both menus exist, since the controller takes them in a single
    // structure.
    map->Bind(mapParts);

    // Lives under the caller's parent, not inside the map, so it is not faded by the map's canvas
    // group.
    Button* open = PillButton("MapButton", buttonParent, buttonAt, {380, 130}, Pill::Blue, "Cafe map", 48,
                              "MapButtonIcon");
    open->onClick.AddListener([panel] { panel->SetPanel(true); }, nullptr, panel);

    // The panel gets its references last, after the listeners were connected. Those run on a tap,
    // so they find the fields filled, but SetPanel should not be called earlier in this function.
    panel->canvasGroup = group;
    panel->buttonOpen = open;
    panel->buttonClose = close;
    panel->mapController = map;
    return panel;
}
