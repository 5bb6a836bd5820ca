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
#include "scenes/ShellUi.h"

using namespace ShellUi;

// Every tween of an ad runs on real time: game time is stopped under it.
namespace {
constexpr Color kNight(0.16f, 0.1f, 0.14f, 0.93f);
constexpr Color kGreyLip(0.45f, 0.42f, 0.4f, 1);

void Bob(Transform& t, float dy, float seconds, float delay = 0) {
    Vector3 to = t.localPosition;
    to.y += dy;
    Tween::LocalMove(t, to, seconds).SetIgnoreTimeScale().SetDelay(delay).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}

void Pulse(Transform& t, float scale, float seconds) {
    Tween::Scale(t, {scale, scale, 1}, seconds).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}

Image* Art(const char* name, Transform& parent, const char* sprite, Vector2 at, Vector2 size) {
    Image* image = Picture(Node(name, parent, at, size), sprite);
    image->raycastTarget = false;
    return image;
}

Text* Caption(const char* name, Transform& parent, Vector2 at, Vector2 size, const std::string& text, int fontSize,
              Color color, const char* font = "Comfortaa-Bold") {
    Text* t = Label(Node(name, parent, at, size), text, font, fontSize, color);
    t->bestFit = true;
    return t;
}

// The creative: what the ad shows inside its card, with a call to action.
const char* BuildCreative(Transform& card, HouseAdPanel::Creative creative) {
    switch (creative) {
        case HouseAdPanel::Creative::PremiumShop: {
            Art("Glow", card, "Glow", {0, 170}, {640, 640});
            Image* chest = Art("Gems", card, "Gem", {0, 190}, {300, 300});
            Pulse(chest->transform, 1.08f, 0.9f);
            const Vector2 spots[] = {{-250, 320}, {250, 300}, {-220, 20}, {230, 40}};
            for (int i = 0; i < 4; ++i) {
                Image* coin = Art("Coin", card, i % 2 ? "Coin" : "Gem", spots[i], {110, 110});
                Bob(coin->transform, 26, 1.1f, 0.25f * i);
            }
            Image* stack = Art("Bags", card, "AdShoppingBags", {0, -40}, {220, 220});
            Bob(stack->transform, 12, 1.4f);
            Caption("Pitch", card, {0, -230}, {760, 150}, "Sparkling gems and coins for a cosier cafe", 52, kCocoa);
            return "Gem Treasure";
        }
        case HouseAdPanel::Creative::Townsperson: {
            Art("Glow", card, "Glow", {0, 150}, {620, 620});
            Image* face = Art("Townsperson", card, "ClientAtlas_3", {-90, 120}, {380, 380});
            Bob(face->transform, 20, 1.2f);
            GameObject* bubble = Node("Bubble", card, {200, 330}, {380, 240});
            Picture(bubble, "SpeechBubble", kCream)->raycastTarget = false;
            Caption("Words", bubble->transform, {0, 14}, {320, 170}, "Save me a waffle!", 46, kCocoa);
            Pulse(bubble->transform, 1.05f, 0.8f);
            for (int i = 0; i < 3; ++i) {
                Image* heart = Art("Heart", card, "Heart", {150.f + 80 * i, 60.f - 50 * i}, {90, 90});
                Bob(heart->transform, 60, 1.3f, 0.35f * i);
            }
            Caption("Pitch", card, {0, -230}, {760, 150}, "The townsfolk are waiting for their favourite cafe", 50,
                    kCocoa);
            return "Meet the townsfolk";
        }
        case HouseAdPanel::Creative::NextCafe:
        default: {
            GameObject* frame = Node("Window", card, {0, 150}, {720, 520});
            Picture(frame, "Panel", kCaramel)->raycastTarget = false;
            Image* cafe = Art("Cafe", frame->transform, "CafeInterior", {0, 0}, {660, 460});
            Pulse(cafe->transform, 1.04f, 1.6f);
            for (int i = 0; i < 4; ++i) {
                Image* sparkle = Art("Sparkle", frame->transform, "Sparkle", {-260.f + 170 * i, 180.f - 90 * (i % 2)},
                                     {90, 90});
                Tween::Rotate(sparkle->transform, {0, 0, 180}, 1.6f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Restart);
                Pulse(sparkle->transform, 1.3f, 0.7f + 0.1f * i);
            }
            Image* lock = Art("Lock", card, "Lock", {270, -70}, {130, 130});
            Bob(lock->transform, 14, 0.9f);
            Caption("Pitch", card, {0, -230}, {760, 150}, "Serve the town and open a brand-new cafe", 52, kCocoa);
            return "A new cafe awaits";
        }
    }
}

Button* Pill(const char* name, Transform& parent, Vector2 at, Vector2 size, const char* sprite, const char* text,
             Color lip, int fontSize = 56) {
    return PillButton(name, parent, at, size, sprite, text, lip, fontSize);
}

HouseAdPanel* BuildHouseAd(Orbly::AdType format, HouseAdPanel::Creative creative) {
    const bool rewarded = format == Orbly::AdType::RewardedVideo;
    GameObject* root = GameObject::Create("HouseAd");
    root->AddComponent<Canvas>()->sortingOrder = 3000;  // above the scene curtain
    root->transform.size = {1080, 1920};
    SceneManager::DontDestroyOnLoad(root);
    auto* panel = root->AddComponent<HouseAdPanel>();
    Transform& canvas = root->transform;

    Image* backdrop = Picture(Node("Backdrop", canvas, {0, 0}, {1080, 1920}), "WhitePixel", kNight);
    backdrop->color = kNight;
    backdrop->raycastTarget = true;  // nothing under the ad takes a tap

    GameObject* card = Node("Card", canvas, {0, 30}, {900, 1180});
    Picture(card, "Panel", kCream)->raycastTarget = false;
    GameObject* ribbon = Node("Ribbon", card->transform, {0, 575}, {680, 140});
    Picture(ribbon, "PanelHeader", kCoralDeep)->raycastTarget = false;
    Text* title = Caption("Title", ribbon->transform, {0, 8}, {600, 100}, "", 56, Color::white());
    title->outline = true;
    title->outlineColor = kCoralDeep;
    title->text = BuildCreative(card->transform, creative);
    Button* cta = Pill("ActionButton", card->transform, {0, -430}, {520, 150}, "ButtonOrange",
                       creative == HouseAdPanel::Creative::PremiumShop   ? "Open the shop"
                       : creative == HouseAdPanel::Creative::Townsperson ? "Say hello"
                                                                         : "Keep cooking",
                       kOrangeDark);
    cta->onClick.AddListener([panel] { panel->TapCreative(); }, panel, panel);
    Tween::Scale(cta->transform, {1.06f, 1.06f, 1}, 0.6f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);

    GameObject* badge = Node("AdBadge", canvas, {-420, 850}, {150, 76});
    Picture(badge, "HudPill", kCream)->raycastTarget = false;
    Caption("Label", badge->transform, {0, 2}, {110, 56}, "Ad", 42, kCream);
    GameObject* counter = Node("Countdown", canvas, {0, 850}, {520, 84});
    Picture(counter, "HudPill", kCream)->raycastTarget = false;
    panel->countdownText = Caption("Label", counter->transform, {0, 2}, {470, 60}, "", 40, kCream, "Quicksand-Bold");

    GameObject* bar = Node("Progress", canvas, {0, 770}, {900, 30});
    Picture(bar, "ProgressBg", Color(0.85f, 0.75f, 0.62f, 1))->raycastTarget = false;
    Image* fill = Picture(Node("Fill", bar->transform, {0, 0}, {900, 30}), "ProgressFill", kLeafDark);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    panel->progressFill = fill;

    GameObject* close = Node("CloseButton", canvas, {440, 850}, {120, 120});
    Picture(close, "CloseButton", kCoralDeep);
    close->AddComponent<Button>()->onClick.AddListener([panel] { panel->TapClose(); }, panel, panel);
    panel->closeControl = close;

    Caption("Sponsor", canvas, {0, -860}, {800, 60}, "A Tile Café house ad", 36, kCream, "Quicksand-Bold");

    if (rewarded) {
        GameObject* end = Node("EndCard", canvas, {0, 30}, {900, 1180});
        Image* veil = Picture(end, "WhitePixel", kCream);
        veil->color = Color(0.16f, 0.1f, 0.14f, 0.6f);
        veil->raycastTarget = true;
        GameObject* plate = Node("Plate", end->transform, {0, 40}, {760, 620});
        Picture(plate, "Panel", kCream)->raycastTarget = false;
        Image* star = Art("Star", plate->transform, "Star", {0, 130}, {260, 260});
        Pulse(star->transform, 1.12f, 0.5f);
        Text* done = Caption("Title", plate->transform, {0, -60}, {640, 100}, "Reward earned!", 68, kCocoa);
        done->outline = true;
        done->outlineColor = Color::white();
        Button* collect = Pill("CollectButton", plate->transform, {0, -210}, {440, 140}, "ButtonGreen", "Collect",
                               kLeafDark);
        collect->onClick.AddListener([panel] { panel->TapClose(); }, panel, panel);
        end->SetActive(false);
        panel->endCard = end;

        GameObject* warn = Node("Warning", canvas, {0, 0}, {1080, 1920});
        Image* dim = Picture(warn, "WhitePixel", kInk);
        dim->color = Color(0.1f, 0.06f, 0.08f, 0.6f);
        dim->raycastTarget = true;
        GameObject* box = Node("Box", warn->transform, {0, 20}, {860, 640});
        Picture(box, "Panel", kCream)->raycastTarget = false;
        Art("Icon", box->transform, "StarEmpty", {0, 200}, {150, 150});
        Caption("Message", box->transform, {0, 30}, {740, 160}, HouseAdPanel::noRewardText, 50, kCocoa);
        Button* keep = Pill("KeepWatchingButton", box->transform, {0, -130}, {560, 140}, "ButtonGreen", "Keep watching",
                            kLeafDark, 52);
        keep->onClick.AddListener([panel] { panel->KeepWatching(); }, panel, panel);
        Button* leave = Pill("CloseAnywayButton", box->transform, {0, -270}, {400, 110}, "ButtonGrey", "Close",
                             kGreyLip, 44);
        leave->onClick.AddListener([panel] { panel->CloseWithoutReward(); }, panel, panel);
        warn->SetActive(false);
        panel->warning = warn;
    }
    // The ad slides up into view.
    card->transform.localScale = {0.9f, 0.9f, 1};
    Tween::Scale(card->transform, {1, 1, 1}, 0.35f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
    return panel;
}

GameObject* BuildBanner(BannerPosition position, Color background) {
    GameObject* root = GameObject::Create("HouseBanner");
    root->AddComponent<Canvas>()->sortingOrder = 900;
    root->transform.size = {1080, 1920};
    const float y = position == BannerPosition::Top ? 900.f : -900.f;
    GameObject* strip = Node("Strip", root->transform, {0, y}, {1080, 120});
    Picture(strip, "WhitePixel", background)->color = background;
    Image* gem = Art("Gem", strip->transform, "Gem", {-440, 0}, {90, 90});
    Pulse(gem->transform, 1.1f, 0.8f);
    Caption("Text", strip->transform, {40, 0}, {820, 80}, "Gems for your cafe in the shop", 40, kCocoa);
    return root;
}
}  // namespace

RewardButton* AdsUiBuilder::RewardButtonView(const char* name, Transform& parent, Vector2 at, Vector2 size,
                                             RewardedVideoAdType adType, const RewardButtonTexts& texts, int fontSize) {
    GameObject* root = Node(name, parent, at, size);
    Picture(root, "ButtonOrange", kCoralDeep);
    root->AddComponent<CanvasGroup>();
    root->AddComponent<Button>();
    const float iconSize = size.y * 0.62f;
    const float iconX = -size.x / 2 + iconSize / 2 + 34;
    struct Look {
        const char* name;
        const char* plate;  // covers the orange pill, or nothing for the ready look
        const char* icon;
        const std::string* text;
        Color lip;
    };
    const Look looks[] = {{"Ready", nullptr, "AdVideo", &texts.ready, kOrangeDark},
                          {"Waiting", "ButtonGrey", "AdHourglass", &texts.waiting, kGreyLip},
                          {"Gained", "ButtonGreen", "Check", &texts.gained, kLeafDark}};
    CanvasGroup* groups[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Look& l = looks[i];
        GameObject* look = Node(l.name, root->transform, {0, 0}, size);
        if (l.plate) Picture(look, l.plate)->raycastTarget = false;
        Image* icon = Art("Icon", look->transform, l.icon, {iconX, 8}, {iconSize, iconSize});
        if (i == 1) icon->transform.localEulerAngles.z = -12;
        Text* label = Caption("Label", look->transform, {iconSize / 2 + 10, 8}, {size.x - iconSize - 90, size.y - 40},
                              *l.text, fontSize, Color::white());
        label->outline = true;
        label->outlineColor = l.lip;
        label->outlineWidth = 4;
        label->wrap = false;
        groups[i] = look->AddComponent<CanvasGroup>();
        groups[i]->alpha = i == 1 ? 1.f : 0.f;
        groups[i]->blocksRaycasts = false;
    }
    // The hourglass tips over now and then while the button waits.
    Transform& glass = *groups[1]->transform.GetChild(0);
    Tween::Rotate(glass, {0, 0, 12}, 0.9f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    Transform& video = *groups[0]->transform.GetChild(0);
    Tween::Scale(video, {1.1f, 1.1f, 1}, 0.7f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    auto* button = root->AddComponent<RewardButton>();
    button->readyGroup = groups[0];
    button->loadGroup = groups[1];
    button->gainedGroup = groups[2];
    button->adType = adType;
    return button;
}

AdRewardAnnouncer* AdsUiBuilder::Announcer(Transform& canvas) {
    // The ribbon rests above the screen and comes down to its anchor near the top.
    GameObject* anchor = Node("Announcements", canvas, {0, 730}, {1080, 200});
    GameObject* ribbon = Node("AdRewardAnnouncer", anchor->transform, {0, 700}, {820, 150});
    Picture(ribbon, "PanelHeader", kCoralDeep)->raycastTarget = false;
    Text* text = Caption("Text", ribbon->transform, {40, 10}, {640, 90}, "", 48, Color::white());
    text->outline = true;
    text->outlineColor = kCoralDeep;
    text->outlineWidth = 4;
    Image* coin = Art("Coin", ribbon->transform, "Coin", {-330, 10}, {96, 96});
    Tween::Rotate(coin->transform, {0, 0, 14}, 0.5f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo);
    return ribbon->AddComponent<AdRewardAnnouncer>();
}

RateUsPanel* AdsUiBuilder::RatePanel(Transform& canvas) {
    GameObject* root = Node("RateUsPanel", canvas, {0, 0}, {1080, 1920});
    Image* dim = Picture(root, "WhitePixel", kInk);
    dim->color = Color(0.29f, 0.18f, 0.118f, 0.6f);
    dim->raycastTarget = true;
    GameObject* card = Node("Card", root->transform, {0, 40}, {860, 880});
    Picture(card, "Panel", kCream)->raycastTarget = false;
    GameObject* ribbon = Node("Header", card->transform, {0, 420}, {660, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep)->raycastTarget = false;
    Text* title = Caption("Title", ribbon->transform, {0, 8}, {600, 90}, "Enjoying Tile Caf\xC3\xA9?", 52, Color::white());
    title->outline = true;
    title->outlineColor = kCoralDeep;
    Image* heart = Art("Heart", card->transform, "Heart", {0, 230}, {170, 170});
    Tween::Scale(heart->transform, {1.1f, 1.1f, 1}, 0.6f).SetIgnoreTimeScale().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    Caption("Message", card->transform, {0, 60}, {720, 130}, "A few stars from you help our little cafe grow", 46,
            kCocoa);
    auto* panel = root->AddComponent<RateUsPanel>();
    panel->card = card;
    GameObject* row = Node("Stars", card->transform, {0, -90}, {700, 130});
    for (int i = 0; i < 5; ++i) {
        GameObject* star = Node("Star", row->transform, {-280.f + 140 * i, 0}, {120, 120});
        panel->starImages.emplace_back(Picture(star, "Star", kCaramel));
        star->AddComponent<Button>()->onClick.AddListener([panel, i] { panel->SetStars(i + 1); }, panel, panel);
    }
    Button* later = PillButton("LaterButton", card->transform, {-190, -300}, {320, 130}, "ButtonGrey", "Later", kGreyLip, 52);
    later->onClick.AddListener([panel] { panel->OnClickLater(); }, panel, panel);
    Button* rate = PillButton("RateButton", card->transform, {190, -300}, {320, 130}, "ButtonGreen", "Rate", kLeafDark, 56);
    rate->onClick.AddListener([panel] { panel->OnClickRateUs(); }, panel, panel);
    root->SetActive(false);
    return panel;
}

void AdsUiBuilder::Install() {
    AdsAutomation::Register();
    HouseAdService::panelBuilder = &BuildHouseAd;
    HouseAdService::bannerBuilder = &BuildBanner;
    AdManager::Ensure();
}
