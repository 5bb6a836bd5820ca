/*
 * Builds the views that ads need out of UiKit pieces and wires them to the components that run
 * them. Install stores the house-ad and banner builders in HouseAdService as function pointers, so
 * those two are reached from there, while the reward button, announcer and rate panel are built on
 * canvases the caller passes in. The nodes are made first, then the component is given pointers to
 * them, and the panels that must wait for their moment are switched off once they are wired.
 * Button listeners capture the raw panel pointer and call straight into that component.
 */
#include "scenes/AdsUiBuilder.h"

#include <string>

#include "ads/AdManager.h"
#include "ads/AdRewardAnnouncer.h"
#include "ads/AdsAutomation.h"
#include "ads/HouseAdPanel.h"
#include "ads/HouseAdService.h"
#include "ads/RateUsPanel.h"
#include "ads/RewardButton.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/ui/UiKit.h"

using namespace UiKit;
using namespace Palette;

// Every tween of an ad runs on real time: game time is stopped under it.
namespace {
// The target is taken from the position at the time of the call, so place the node first.
// Different delays let several nodes share one movement without rising together.
void Bob(Transform& t, float dy, float seconds, float delay = 0) {
    Vector3 to = t.localPosition;
    to.y += dy;
    Tween::LocalMove(t, to, seconds).SetIgnoreTimeScale().SetDelay(delay).Breathe();
}

// `scale` is the final scale itself, not a factor on the present one, so this suits nodes that
// rest at 1.
void Pulse(Transform& t, float scale, float seconds) {
    Tween::Scale(t, {scale, scale, 1}, seconds).SetIgnoreTimeScale().Breathe();
}

// The creative: what the ad shows inside its card, with a call to action.
const char* BuildCreative(Transform& card, HouseAdPanel::Creative creative) {
    // Each case fills the card and returns the title for its ribbon. NextCafe shares its branch
    // with default, so a value without a case still gets a picture and a title that is not null.
    switch (creative) {
        case HouseAdPanel::Creative::PremiumShop: {
            Picture(UiNode("Glow", card, {0, 170}, {640, 640}), "Glow");
            Image* chest = Picture(UiNode("Gems", card, {0, 190}, {300, 300}), "Gem");
            Pulse(chest->transform, 1.08f, 0.9f);
            const Vector2 spots[] = {{-250, 320}, {250, 300}, {-220, 20}, {230, 40}};
            for (int i = 0; i < 4; ++i) {
                // Even places take gems and odd ones coins. The delays come to 0, 0.25, 0.5 and
                // 0.75 s, so the four bob one after another.
                Image* coin = Picture(UiNode("Coin", card, spots[i], {110, 110}), i % 2 ? "Coin" : "Gem");
                Bob(coin->transform, 26, 1.1f, 0.25f * i);
            }
            Image* stack = Picture(UiNode("Bags", card, {0, -40}, {220, 220}), "AdShoppingBags");
            Bob(stack->transform, 12, 1.4f);
            Label(UiNode("Pitch", card, {0, -230}, {760, 150}), "Sparkling gems and coins for a cosier cafe", 52,
                  kCocoa);
            return "Gem Treasure";
        }
        case HouseAdPanel::Creative::Townsperson: {
            Picture(UiNode("Glow", card, {0, 150}, {620, 620}), "Glow");
            Image* face = Picture(UiNode("Townsperson", card, {-90, 120}, {380, 380}), "ClientAtlas_3");
            Bob(face->transform, 20, 1.2f);
            // The words are a child of the bubble, so the pulse below scales them together with
            // it.
            GameObject* bubble = UiNode("Bubble", card, {200, 330}, {380, 240});
            Picture(bubble, "SpeechBubble", kCream);
            Label(UiNode("Words", bubble->transform, {0, 14}, {320, 170}), "Save me a waffle!", 46, kCocoa);
            Pulse(bubble->transform, 1.05f, 0.8f);
            for (int i = 0; i < 3; ++i) {
                // The hearts step down to the right: (150, 60), (230, 10) and (310, -40), each
                // starting 0.35 s after the one before.
                Image* heart = Picture(UiNode("Heart", card, {150.f + 80 * i, 60.f - 50 * i}, {90, 90}), "Heart");
                Bob(heart->transform, 60, 1.3f, 0.35f * i);
            }
            Label(UiNode("Pitch", card, {0, -230}, {760, 150}), "The townsfolk are waiting for their favourite cafe",
                  50, kCocoa);
            return "Meet the townsfolk";
        }
        case HouseAdPanel::Creative::NextCafe:
        default: {
            // The frame leaves 30 px around the picture: (720 - 660) / 2 and (520 - 460) / 2. At
            // the top of its 1.04 pulse the picture is about 686 x 478, so it still stays within
            // the frame.
            GameObject* frame = UiNode("Window", card, {0, 150}, {720, 520});
            Picture(frame, "Panel", kCaramel);
            Image* cafe = Picture(UiNode("Cafe", frame->transform, {0, 0}, {660, 460}), "CafeInterior");
            Pulse(cafe->transform, 1.04f, 1.6f);
            for (int i = 0; i < 4; ++i) {
                // The sparkles zigzag across the window: x runs -260, -90, 80, 250 while y
                // alternates between 180 and 90.
                const Vector2 at{-260.f + 170 * i, 180.f - 90 * (i % 2)};
                Image* sparkle = Picture(UiNode("Sparkle", frame->transform, at, {90, 90}), "Sparkle");
                // Restart jumps from 180 degrees back to 0, so the spin looks unbroken only with a
                // picture that looks the same after half a turn.
                Tween::Rotate(sparkle->transform, {0, 0, 180}, 1.6f)
                    .SetIgnoreTimeScale()
                    .SetLoops(-1, LoopType::Restart);
                Pulse(sparkle->transform, 1.3f, 0.7f + 0.1f * i);
            }
            Image* lock = Picture(UiNode("Lock", card, {270, -70}, {130, 130}), "Lock");
            Bob(lock->transform, 14, 0.9f);
            Label(UiNode("Pitch", card, {0, -230}, {760, 150}), "Serve the town and open a brand-new cafe", 52, kCocoa);
            return "A new cafe awaits";
        }
    }
}

// Builds one ad on a canvas of its own and returns its panel. Only the rewarded format gets an end
// card and a leave warning; for the others `endCard` and `warning` are not set here.
HouseAdPanel* BuildHouseAd(Orbly::AdType format, HouseAdPanel::Creative creative) {
    const bool rewarded = format == Orbly::AdType::RewardedVideo;
    Transform& canvas = MakeCanvas("HouseAd", 3000);  // above the scene curtain
    // The ad must outlive a scene change that happens under it, so its root is kept across loads.
    SceneManager::DontDestroyOnLoad(&canvas.gameObject);
    auto* panel = canvas.gameObject.AddComponent<HouseAdPanel>();

    // Nothing under the ad takes a tap.
    Picture(UiNode("Backdrop", canvas, {0, 0}, {1080, 1920}), "WhitePixel", kNight, Taps::Catch)->color = kNight;

    GameObject* card = Card("Card", canvas, {0, 30}, {900, 1180});
    // The ribbon is made with an empty text because the title is known only after BuildCreative
    // has filled the card, and the card has to exist before that.
    Text* title = Outline(Ribbon(card->transform, {0, 580}, ""), kCoralDeep);
    title->text = BuildCreative(card->transform, creative);
    const char* action = creative == HouseAdPanel::Creative::PremiumShop   ? "Open the shop"
                         : creative == HouseAdPanel::Creative::Townsperson ? "Say hello"
                                                                           : "Keep cooking";
    Button* cta = PillButton("ActionButton", card->transform, {0, -430}, {520, 150}, Pill::Orange, action, 56);
    cta->onClick.AddListener([panel] { panel->TapCreative(); }, panel, panel);
    Tween::Scale(cta->transform, {1.06f, 1.06f, 1}, 0.6f).SetIgnoreTimeScale().Breathe();

    GameObject* badge = UiNode("AdBadge", canvas, {-420, 850}, {150, 76});
    Picture(badge, "HudPill", kCocoa);
    Label(UiNode("Label", badge->transform, {0, 2}, {110, 56}), "Ad", 42, kCream);
    GameObject* counter = UiNode("Countdown", canvas, {0, 850}, {520, 84});
    Picture(counter, "HudPill", kCocoa);
    // The text starts empty and the bar below starts at 0; the panel gets both so that it can show
    // the progress of the ad.
    panel->countdownText = Label(UiNode("Label", counter->transform, {0, 2}, {470, 60}), "", 40, kCream, Font::Body);

    panel->progressFill = ProgressBar("Progress", canvas, {0, 770}, {900, 30}, kLeafDark, 0);

    Button* close = CloseButton(canvas, {440, 850});
    close->onClick.AddListener([panel] { panel->TapClose(); }, panel, panel);
    panel->closeControl = &close->gameObject;

    Label(UiNode("Sponsor", canvas, {0, -860}, {800, 60}), "A Tile Café house ad", 36, kCream, Font::Body);

    if (rewarded) {
        // The end card has the size and place of the ad's card, so it covers exactly that. Its top
        // edge is at 30 + 590 = 620, which leaves the counter and the close button at y 850 clear.
        GameObject* end = UiNode("EndCard", canvas, {0, 30}, {900, 1180});
        Picture(end, "WhitePixel", kNight, Taps::Catch)->color = kNight.WithAlpha(0.6f);
        GameObject* plate = Card("Plate", end->transform, {0, 40}, {760, 620});
        Image* star = Picture(UiNode("Star", plate->transform, {0, 130}, {260, 260}), "Star");
        Pulse(star->transform, 1.12f, 0.5f);
        Outline(Label(UiNode("Title", plate->transform, {0, -60}, {640, 100}), "Reward earned!", 68, kCocoa),
                Color::white());
        Button* collect = PillButton("CollectButton", plate->transform, {0, -210}, {440, 140}, Pill::Green, "Collect",
                                     56);
        // Collect takes the same TapClose path as the cross, so a change to that method affects
        // both buttons.
        collect->onClick.AddListener([panel] { panel->TapClose(); }, panel, panel);
        end->SetActive(false);
        panel->endCard = end;

        // Unlike the end card, the warning spans the full 1080 x 1920 and catches taps, so the
        // question has to be answered with one of its two buttons.
        GameObject* warn = UiNode("Warning", canvas, {0, 0}, {1080, 1920});
        Picture(warn, "WhitePixel", kNight, Taps::Catch)->color = kNight.WithAlpha(0.6f);
        GameObject* box = Card("Box", warn->transform, {0, 20}, {860, 640});
        Picture(UiNode("Icon", box->transform, {0, 200}, {150, 150}), "StarEmpty");
        Label(UiNode("Message", box->transform, {0, 30}, {740, 160}), HouseAdPanel::noRewardText, 50, kCocoa);
        Button* keep = PillButton("KeepWatchingButton", box->transform, {0, -130}, {560, 140}, Pill::Green,
                                  "Keep watching", 52);
        keep->onClick.AddListener([panel] { panel->KeepWatching(); }, panel, panel);
        Button* leave = PillButton("CloseAnywayButton", box->transform, {0, -270}, {400, 110}, Pill::Grey, "Close", 44);
        leave->onClick.AddListener([panel] { panel->CloseWithoutReward(); }, panel, panel);
        warn->SetActive(false);
        panel->warning = warn;
    }
    // The ad slides up into view.
    card->transform.localScale = {0.9f, 0.9f, 1};
    // It grows from the 0.9 set just above; OutBack goes slightly past full size before it
    // settles.
    Tween::Scale(card->transform, {1, 1, 1}, 0.35f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
    return panel;
}

// Returns the canvas root rather than the strip, so the caller holds the whole banner. Unlike the
// house ad, it is not kept across scene loads here.
GameObject* BuildBanner(BannerPosition position, Color background) {
    Transform& root = MakeCanvas("HouseBanner", 900);
    // The strip is 120 high, so a centre at 900 puts its outer edge at 960, flush with the end of
    // the 1920-high canvas.
    const float y = position == BannerPosition::Top ? 900.f : -900.f;
    GameObject* strip = UiNode("Strip", root, {0, y}, {1080, 120});
    Picture(strip, "WhitePixel", background)->color = background;
    Image* gem = Picture(UiNode("Gem", strip->transform, {-440, 0}, {90, 90}), "Gem");
    Pulse(gem->transform, 1.1f, 0.8f);
    Label(UiNode("Text", strip->transform, {40, 0}, {820, 80}), "Gems for your cafe in the shop", 40, kCocoa);
    return &root.gameObject;
}
}  // namespace

// The three looks lie on top of each other at full size, each under its own CanvasGroup, so
// changing the look is only a matter of alpha. The root keeps the tap target and the Button
// whichever look is showing.
RewardButton* AdsUiBuilder::RewardButtonView(const char* name, Transform& parent, Vector2 at, Vector2 size,
                                             RewardedVideoAdType adType, const RewardButtonTexts& texts, int fontSize) {
    GameObject* root = UiNode(name, parent, at, size);
    Picture(root, "ButtonOrange", kCoralDeep, Taps::Catch);
    root->AddComponent<CanvasGroup>();
    root->AddComponent<Button>();
    const float iconSize = size.y * 0.62f;
    // Places the icon 34 px in from the left end. For a 410 x 150 button the icon is 93 wide and
    // centred at -124.5, and the label below is 227 wide and centred at 56.5, which leaves 21 px
    // between them.
    const float iconX = -size.x / 2 + iconSize / 2 + 34;
    struct Look {
        const char* name;
        const char* plate;  // covers the orange pill, or nothing for the ready look
        const char* icon;
        const std::string* text;
        Color ink;
        Color lip;
    };
    // Received, the pill turns into a cream plate: done, not another button.
    const Look looks[] = {{"Ready", nullptr, "AdVideo", &texts.ready, Color::white(), kOrangeDark},
                          {"Waiting", "ButtonGrey", "AdHourglass", &texts.waiting, Color::white(), kGreyDark},
                          {"Gained", "Panel", "Check", &texts.gained, kLeafDark, Color::white()}};
    // The order is fixed: 0 ready, 1 waiting, 2 gained. The code below picks groups and icons by
    // these numbers, so a reordered table needs them changed too.
    CanvasGroup* groups[3] = {};
    Image* icons[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Look& l = looks[i];
        GameObject* look = UiNode(l.name, root->transform, {0, 0}, size);
        if (l.plate) Picture(look, l.plate);
        Image* icon = Picture(UiNode("Icon", look->transform, {iconX, 8}, {iconSize, iconSize}), l.icon);
        icons[i] = icon;
        // Starting at -12 lets the tween to 12 below swing evenly about the upright.
        if (i == 1) icon->transform.localEulerAngles.z = -12;
        GameObject* labelObject = UiNode("Label", look->transform, {iconSize / 2 + 10, 8},
                                         {size.x - iconSize - 90, size.y - 40});
        Outline(Label(labelObject, *l.text, fontSize, l.ink), l.lip, 4)->wrap = false;
        groups[i] = look->AddComponent<CanvasGroup>();
        // The button starts in its waiting look. The looks let taps through, so the root picture
        // below them receives the tap.
        groups[i]->alpha = i == 1 ? 1.f : 0.f;
        groups[i]->blocksRaycasts = false;
    }
    // The hourglass tips over now and then while the button waits.
    Tween::Rotate(icons[1]->transform, {0, 0, 12}, 0.9f).SetIgnoreTimeScale().Breathe();
    Tween::Scale(icons[0]->transform, {1.1f, 1.1f, 1}, 0.7f).SetIgnoreTimeScale().Breathe();
    auto* button = root->AddComponent<RewardButton>();
    button->readyGroup = groups[0];
    button->loadGroup = groups[1];
    button->gainedGroup = groups[2];
    button->adType = adType;
    return button;
}

AdRewardAnnouncer* AdsUiBuilder::Announcer(Transform& canvas) {
    // The ribbon rests above the screen and comes down to its anchor near the top.
    GameObject* anchor = UiNode("Announcements", canvas, {0, 730}, {1080, 200});
    // At rest the ribbon's centre is 730 + 700 = 1430 above the middle and its lower edge is at
    // 1355, well past the screen's top at 960. Coming down to local zero brings it to the anchor.
    GameObject* ribbon = UiNode("AdRewardAnnouncer", anchor->transform, {0, 700}, {820, 150});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Text* text = Outline(Label(UiNode("Text", ribbon->transform, {40, 10}, {640, 90}), "", 48, Color::white()),
                         kCoralDeep, 4);
    Image* coin = Picture(UiNode("Coin", ribbon->transform, {-330, 10}, {96, 96}), "Coin");
    Tween::Rotate(coin->transform, {0, 0, 14}, 0.5f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo);
    auto* announcer = ribbon->AddComponent<AdRewardAnnouncer>();
    announcer->Bind({text});
    return announcer;
}

RateUsPanel* AdsUiBuilder::RatePanel(Transform& canvas) {
    // It shows alone: the scene asks once the player leaves the end panel.
    Modal rate = MakeModal("RateUsPanel", canvas, {0, 200}, {860, 880}, "Enjoying Tile Caf\xC3\xA9?", 0.65f);
    GameObject* root = rate.root;
    GameObject* card = rate.card;
    Outline(rate.title, kCoralDeep);
    Image* heart = Picture(UiNode("Heart", card->transform, {0, 230}, {170, 170}), "Heart");
    Tween::Scale(heart->transform, {1.1f, 1.1f, 1}, 0.6f).SetIgnoreTimeScale().Breathe();
    Label(UiNode("Message", card->transform, {0, 60}, {720, 130}), "A few stars from you help our little cafe grow", 46,
          kCocoa);
    // The component sits on the modal's root, the same object that is switched off below, and gets
    // the card separately.
    auto* panel = root->AddComponent<RateUsPanel>();
    panel->card = card;
    GameObject* row = UiNode("Stars", card->transform, {0, -90}, {700, 130});
    for (int i = 0; i < 5; ++i) {
        // Five stars 140 apart, from -280 to 280. Each is 120 wide, so the outer edges at 340 fit
        // within the row's half width of 350.
        GameObject* star = UiNode("Star", row->transform, {-280.f + 140 * i, 0}, {120, 120});
        panel->starImages.emplace_back(Picture(star, "Star", kCaramel, Taps::Catch));
        // `i` is captured by value, so each star keeps its own number; tapping the third one calls
        // SetStars(3). The images are stored in the same order, so index 0 is the first star.
        star->AddComponent<Button>()->onClick.AddListener([panel, i] { panel->SetStars(i + 1); }, panel, panel);
    }
    Button* later = PillButton("LaterButton", card->transform, {-190, -250}, {320, 130}, Pill::Grey, "Later", 52);
    later->onClick.AddListener([panel] { panel->OnClickLater(); }, panel, panel);
    Button* rateButton = PillButton("RateButton", card->transform, {190, -250}, {320, 130}, Pill::Green, "Rate", 56);
    rateButton->onClick.AddListener([panel] { panel->OnClickRateUs(); }, panel, panel);
    // A quiet way out for good, below the two answers.
    GameObject* never = UiNode("NoThanksButton", card->transform, {0, -375}, {360, 80});
    // Text alone gives a thin target, so a fully transparent rectangle takes the taps for the
    // whole 360 x 80 area.
    FlatRect(never, Color(0, 0, 0, 0), Taps::Catch);
    Label(UiNode("Label", never->transform, {0, 0}, {360, 70}), "No thanks", 40, kCaramel, Font::Body);
    never->AddComponent<Button>()->onClick.AddListener([panel] { panel->OnClickNoThanks(); }, panel, panel);
    root->SetActive(false);
    return panel;
}

// The builders are stored before the ad manager is ensured, so the views are already in place when
// this call creates it.
void AdsUiBuilder::Install() {
    AdsAutomation::Register();
    HouseAdService::panelBuilder = &BuildHouseAd;
    HouseAdService::bannerBuilder = &BuildBanner;
    AdManager::Ensure();
}
