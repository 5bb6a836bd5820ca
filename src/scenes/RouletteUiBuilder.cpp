/*
 * Builds two prize wheels and the casket that leads to one of them. Both wheels come from
 * BuildWheel and spin on the same curve; one shows portraits and is paid for with a video, the
 * other shows gifts with amounts. Each builder lays out its nodes, fills a Parts struct and binds
 * it to the component that runs the show. The casket has to exist before the gift wheel, because
 * GiftWheel takes it and stores the finished wheel in it. Winner and prize are put on the overlay
 * beside the wheel panels, so they can outlast a fading wheel.
 */
#include "scenes/RouletteUiBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "ads/RewardButton.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "goals/CasketRoulette.h"
#include "goals/RewardCasket.h"
#include "goals/Roulette.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/Bonus.h"
#include "townsfolk/ClientsPanel.h"

using namespace UiKit;
using namespace Palette;

namespace {
constexpr float kWheel = 720;
constexpr float kSlotRadius = 230;
constexpr Vector2 kSlot{150, 150};
// Sets both the number of pips and the number named in the tooltip, so the two cannot drift apart.
// The row of pips is laid out for three, though.
constexpr int kCasketSegments = 3;

// Fast at first, easing into a slow crawl over the last slots: about five seconds a spin.
const WheelSpin::Curve kSpinCurve = {{0, 3.6f}, {0.55f, 2.4f}, {0.8f, 1.3f}, {0.93f, 0.65f}, {1, 0.4f}};

// The particle effect of both wheels, hearts for one and sparkles for the other; only name,
// sprite, count and size differ. The caller gets the system to set off at the right moment.
ParticleSystem* Burst(Transform& parent, const char* name, const char* sprite, int count, float size) {
    ParticleSettings settings = SparkleSettings(sprite, count, 420, size, 0.9f);
    settings.speedJitter = 0.5f;
    return Particles(name, &parent, settings, {}, "UI", 60);
}

// The wheel: the disc (`rotatingPoint`) with its eight slot holders in `Slots` (`portraitParent`), slot k
// k × 45° clockwise from the top and upright there, each with its picture (and amount). The pin rests on
// the rim at the top.
struct Wheel {
    // The disc carries the slots and turns with them. The pointer hangs on the base beside it, so
    // it stays still while the slots pass under it.
    GameObject* disc;
    GameObject* slots;
    GameObject* pointer;
    // Index k is slot k, in the order the slots are built. Amounts run parallel to the pictures,
    // or stay empty on a wheel without them.
    std::vector<Image*> pictures;
    std::vector<Text*> amounts;  // with amounts only
};

// Base, glow, hub and pointer stand still and only the disc is meant to turn, which is why the
// slots are its children. The order of building is the order of drawing: disc, slots, hub,
// pointer.
Wheel BuildWheel(Transform& parent, Vector2 at, bool amounts) {
    Wheel wheel{};
    GameObject* base = UiNode("WheelBase", parent, at, {kWheel, kWheel});
    Picture(UiNode("Glow", base->transform, {0, 0}, {kWheel + 180, kWheel + 180}), "Glow");
    GameObject* disc = UiNode("Wheel", base->transform, {0, 0}, {kWheel, kWheel});
    Picture(disc, "RouletteWheel", kCaramel);
    GameObject* slots = UiNode("Slots", disc->transform, {0, 0}, {kWheel, kWheel});
    for (int k = 0; k < WheelSpin::kSlots; ++k) {
        // Sine for x and cosine for y put slot 0 at the top and count clockwise. Slot 2 is at 90
        // degrees, so it lands at (230, 0), on the right.
        const float a = static_cast<float>(k) * WheelSpin::kSlotAngle * 3.14159265f / 180;
        GameObject* holder = UiNode("Slot", slots->transform, {kSlotRadius * std::sin(a), kSlotRadius * std::cos(a)},
                                    kSlot);
        // Turned against its place on the disc: slot 2 gets -90, so once the disc has turned by 90
        // to bring it to the top, its picture stands upright.
        holder->transform.localEulerAngles.z = -static_cast<float>(k) * WheelSpin::kSlotAngle;
        Picture(UiNode("Plate", holder->transform, {0, 0}, {128, 128}), "RouletteSlot", kCream);
        // With amounts, the frame moves up by 14 and the picture shrinks from 112 to 84, to make
        // room for the number at the bottom of the slot.
        GameObject* frame = UiNode("Frame", holder->transform, {0, amounts ? 14.f : 0.f}, {120, 120});
        Image* picture = Picture(UiNode("Picture", frame->transform, {0, 0},
                                        amounts ? Vector2{84, 84} : Vector2{112, 112}),
                                 "ClientAtlas_0");
        picture->preserveAspect = true;
        wheel.pictures.push_back(picture);
        if (amounts) {
            Text* amount = Label(UiNode("Amount", holder->transform, {0, -44}, {130, 48}), "", 38, Color::white());
            wheel.amounts.push_back(Outline(amount, kCocoa, 3));
        }
    }
    // The hub over the slots, so the slots' inner edges tuck under it.
    Picture(UiNode("Hub", base->transform, {0, 0}, {130, 130}), "Star");
    // The middle is 10 above the rim at 360, and with a height of 140 the pointer reaches from 440
    // down to 300, into the wheel.
    GameObject* pointer = UiNode("Pointer", base->transform, {0, kWheel / 2 + 10}, {110, 140});
    Picture(pointer, "RoulettePointer", kCoralDeep);
    wheel.disc = disc;
    wheel.slots = slots;
    wheel.pointer = pointer;
    return wheel;
}

// A slow pulse that draws the eye to something to tap. It ignores the time scale, so it goes on
// while the game's time is stopped.
void Breathe(Transform& t, float scale, float seconds) {
    Tween::Scale(t, {scale, scale, 1}, seconds).Breathe().SetIgnoreTimeScale();
}
}  // namespace

// The Roulette component sits on a host inside the panel, together with the wheel, the spin
// control and the cover. Card and close button belong to the panel itself. The panel is not hidden
// here; its state after building is up to the component.
Roulette* RouletteUiBuilder::AffectionRoulette(ClientsPanel& album, Transform& overlay) {
    LoadArt();
    GameObject* panel = UiNode("AffectionRoulette", overlay, {0, 0}, {1080, 1920});
    panel->AddComponent<CanvasGroup>();
    Dim(panel, 0.6f);
    GameObject* card = Card("Card", panel->transform, {0, -20}, {1010, 1560});
    Ribbon(card->transform, {0, 770}, "Lucky wheel");
    Label(UiNode("Hint", card->transform, {0, 640}, {860, 110}),
          "Spin and the winner jumps straight to their next heart!", 40, kCaramel, Font::Body);

    GameObject* host = UiNode("Roulette", panel->transform, {0, 0}, {1080, 1920});
    const Wheel wheel = BuildWheel(host->transform, {0, 90}, false);

    // The spin control: a video for a spin.
    GameObject* activator = UiNode("SpinControl", host->transform, {0, -500}, {560, 170});
    // The spin control and the cover each get a CanvasGroup, so the roulette can switch or fade
    // either as a whole.
    auto* activatorGroup = activator->AddComponent<CanvasGroup>();
    RewardButton* spin = AdsUiBuilder::RewardButtonView("SpinButton", activator->transform, {0, 0}, {540, 160},
                                                        RewardedVideoAdType::AffectionRoulette, {"Spin!"}, 60);
    // The button must not start itself: the roulette receives it through the parts and takes
    // charge of it.
    spin->autoinit = false;
    Breathe(spin->transform, 1.05f, 0.7f);

    // The cover when nobody can be offered: over the wheel, with what to do about it.
    GameObject* cover = UiNode("Cover", host->transform, {0, 90}, {kWheel + 40, kWheel + 40});
    auto* coverGroup = cover->AddComponent<CanvasGroup>();
    Picture(UiNode("Veil", cover->transform, {0, 0}, {kWheel - 40, kWheel - 40}), "RouletteSlot", kCream)->color =
        Color(1, 1, 1, 0.94f);
    Picture(UiNode("Lock", cover->transform, {0, 130}, {150, 150}), "Lock");
    Label(UiNode("Text", cover->transform, {0, -80}, {520, 230}),
          "Serve the townsfolk to meet them: the wheel needs someone who can still grow fonder", 40, kCocoa,
          Font::Body);
    // Placed from the cover's middle at y = 90, so it ends up at 90 - 590 = -500, the spot of the
    // spin control, and takes its place while the wheel is covered.
    GameObject* coverNote = UiNode("CoverNote", cover->transform, {0, -590}, {700, 80});
    Label(coverNote, "Come back after a day at the cafe", 40, kCaramel, Font::Body);

    Button* back = CloseButton(card->transform, {1010 / 2.f - 40, 1560 / 2.f - 30});

    // Over the panel, so it stays while the wheel fades: the winner's flight and the hearts it spills.
    GameObject* copy = UiNode("RouletteWinner", overlay, {0, 90}, {128, 128});
    Picture(copy, "RouletteSlot", kCream);
    Image* portrait = Picture(UiNode("Portrait", copy->transform, {0, 0}, {112, 112}), "ClientAtlas_0");
    portrait->preserveAspect = true;
    ParticleSystem* hearts = Burst(overlay, "HeartOverflow", "Heart", 26, 44);

    auto* roulette = host->AddComponent<Roulette>();
    roulette->animationCurve = kSpinCurve;
    Roulette::Parts parts;
    parts.rotatingPoint = wheel.disc;
    parts.upDownPointer = wheel.pointer;
    parts.portraitParent = wheel.slots;
    parts.portraits = wheel.pictures;
    parts.buttonBack = &back->gameObject;
    parts.rouletteActivator = activatorGroup;
    parts.rouletteBlockedPan = coverGroup;
    parts.clientsPanel = &album;
    parts.heartOverflow = hearts;
    parts.rewardButton = spin;
    parts.winnerCopy = copy;
    parts.winnerPortrait = portrait;
    roulette->Bind(parts);
    back->onClick.AddListener([roulette] { roulette->CloseRouletteButton(); }, nullptr, roulette);

    // The album's way in, beside its close button's row at the bottom of the album.
    if (GameObject* controls = album.panelControls.get()) {
        // Made only if the album has controls to hold it. Without them the wheel is still built
        // and returned, but has no button here that opens it.
        Button* open = PillButton("RouletteButton", controls->transform, {0, -672}, {520, 140}, Pill::Blue,
                                  "Lucky wheel", 54, "RouletteWheel");
        open->onClick.AddListener([roulette] { roulette->OpenRoulette(); }, nullptr, roulette);
    }
    return roulette;
}

// The chest, the marks that it can be opened, the row of pips and the tooltip, all on one host.
// The casket still needs its wheel afterwards, which GiftWheel supplies.
RewardCasket* RouletteUiBuilder::Casket(Transform& parent, Vector2 at) {
    LoadArt();
    GameObject* host = UiNode("RewardCasket", parent, at, {160, 190});
    auto* casket = host->AddComponent<RewardCasket>();
    RewardCasket::Parts parts;

    // Shines behind the chest once it can be opened; its badge sits over the chest (built after it).
    GameObject* ready = UiNode("Ready", host->transform, {0, 14}, {260, 260});
    GameObject* glow = UiNode("Glow", ready->transform, {0, 0}, {260, 260});
    Picture(glow, "Glow");
    // A full turn of 360 ends where it began, so the restart cannot be seen, and the linear ease
    // keeps the speed even from one turn to the next.
    Tween::Rotate(glow->transform, {0, 0, 360}, 6).SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear);
    Breathe(glow->transform, 1.12f, 0.8f);

    GameObject* art = UiNode("Chest", host->transform, {0, 18}, {150, 135});
    Picture(art, "RewardCasket", kCaramel, Taps::Catch);
    Button* chest = art->AddComponent<Button>();
    chest->onClick.AddListener([casket] { casket->ClickOnCasket(); }, nullptr, casket);
    GameObject* badge = UiNode("Badge", host->transform, {58, 72}, {60, 60});
    Picture(badge, "Badge", kBerry);
    Outline(Label(UiNode("Mark", badge->transform, {0, 2}, {40, 44}), "!", 38, Color::white()), kBerry, 2);
    Breathe(badge->transform, 1.15f, 0.5f);

    // One pip a watched video: an empty socket under the filled mark.
    GameObject* row = UiNode("Segments", host->transform, {0, -72}, {150, 44});
    Picture(row, "HudPill", kCocoa);
    for (int k = 0; k < kCasketSegments; ++k) {
        // The pips stand at x = -42, 0 and 42, centred only for three; with another number of
        // segments the first position has to change too.
        GameObject* pip = UiNode("Segment", row->transform, {-42.f + 42.f * static_cast<float>(k), 2}, {34, 34});
        Picture(UiNode("Socket", pip->transform, {0, 0}, {30, 30}), "RouletteSlot", kSand);
        GameObject* filled = UiNode("Filled", pip->transform, {0, 0}, {34, 34});
        Picture(filled, "Star");
        // Added from left to right, so entry k stands for video k + 1. The socket is always there;
        // the filled star over it is what marks a video as watched.
        parts.progressCounter.push_back({pip, filled});
    }

    // What the casket is for, beside it on a tap.
    // Up and to the right of the chest, the bubble's tail pointing down at it.
    GameObject* tip = UiNode("Tooltip", host->transform, {230, 200}, {420, 190});
    tip->AddComponent<CanvasGroup>();
    Picture(tip, "SpeechBubble", kCream);
    Label(UiNode("Text", tip->transform, {4, 16}, {360, 130}),
          "Watch " + std::to_string(kCasketSegments) + " videos to open the casket and spin for a gift!", 32, kInk,
          Font::Body);
    auto* tipAnim = tip->AddComponent<Animation>();
    // Grows and fades in within a quarter of a second, on a clock that ignores the time scale. z
    // stays at 1 throughout.
    tipAnim->AddClip(
        AnimationClip("Show", 0.25f).Scale({{0, {0, 0, 1}}, {0.25f, {1, 1, 1}}}).Alpha({{0, 0}, {0.25f, 1}}));
    tipAnim->ignoreTimeScale = true;
    // Matches the clip's first key, so the bubble is invisible until "Show" plays and does not
    // jump when it starts.
    tip->transform.localScale = {0, 0, 1};

    parts.description = tipAnim;
    parts.readyMark = ready;
    parts.readyBadge = badge;
    casket->Bind(parts);
    return casket;
}

// Here the component sits on the panel itself. The prize is a sibling on the overlay, built after
// the panel and so drawn over it, with confetti and veil as its children.
CasketRoulette* RouletteUiBuilder::GiftWheel(Transform& overlay, RewardCasket& casket) {
    LoadArt();
    GameObject* panel = UiNode("CasketRoulette", overlay, {0, 0}, {1080, 1920});
    panel->AddComponent<CanvasGroup>();
    Dim(panel, 0.6f);
    GameObject* card = Card("Card", panel->transform, {0, -20}, {1010, 1560});
    Ribbon(card->transform, {0, 770}, "Gift casket");
    Label(UiNode("Hint", card->transform, {0, 640}, {860, 110}), "Your casket is full: spin for a gift!", 42, kCaramel,
          Font::Body);
    const Wheel wheel = BuildWheel(panel->transform, {0, 90}, true);
    Button* spin = PillButton("SpinButton", panel->transform, {0, -500}, {480, 160}, Pill::Green, "Spin!", 64);
    Breathe(spin->transform, 1.05f, 0.7f);
    Button* back = CloseButton(card->transform, {1010 / 2.f - 40, 1560 / 2.f - 30});

    // The prize: its picture and text over the fading wheel.
    GameObject* prize = UiNode("PrizeAnimation", overlay, {0, 120}, {900, 900});
    prize->AddComponent<CanvasGroup>();
    // A veil of its own: the wheel's panel is gone by the time the prize shows.
    Dim(UiNode("Veil", prize->transform, {0, -120}, {1080, 1920}), 0.62f);
    Picture(UiNode("Glow", prize->transform, {0, 60}, {800, 800}), "Glow");
    Image* picture = Picture(UiNode("Picture", prize->transform, {0, 80}, {300, 300}), "Coin");
    picture->preserveAspect = true;
    Text* text = Outline(Label(UiNode("Text", prize->transform, {0, -170}, {900, 120}), "", 76, Color::white()),
                         kCoralDeep, 5);
    auto* anim = prize->AddComponent<Animation>();
    // The prize pops up past its size to 1.1 at 0.35 s, settles at 1 by 0.5 s, stays fully visible
    // until 2.7 s and is gone at 3.2 s. The glow turns by 60 degrees meanwhile; On finds it by
    // name, so that child has to stay "Glow".
    anim->AddClip(AnimationClip("Show", 3.2f)
                      .Scale({{0, {0.2f, 0.2f, 1}}, {0.35f, {1.1f, 1.1f, 1}}, {0.5f, {1, 1, 1}}, {3.2f, {1, 1, 1}}})
                      .Alpha({{0, 0}, {0.2f, 1}, {2.7f, 1}, {3.2f, 0}})
                      .On("Glow")
                      .RotationZ({{0, 0.f}, {3.2f, 60.f}}));
    ParticleSystem* confetti = Burst(prize->transform, "Particles", "Sparkle", 30, 40);

    auto* wheelOf = panel->AddComponent<CasketRoulette>();
    wheelOf->animationCurve = kSpinCurve;
    CasketRoulette::Parts parts;
    parts.rotatingPoint = wheel.disc;
    parts.upDownPointer = wheel.pointer;
    parts.portraitParent = wheel.slots;
    parts.portraits = wheel.pictures;
    parts.portraitTexts = wheel.amounts;
    parts.buttonBack = &back->gameObject;
    parts.buttonSpin = &spin->gameObject;
    parts.animator = prize;
    parts.animateWinnerHolder = picture;
    parts.animateText = text;
    parts.particles = confetti;
    parts.panel = panel;
    wheelOf->Bind(parts);
    // Prizes keep the order of the name list, but a name that does not load is skipped and the
    // later ones move up, so an index into bonuses need not match one into kCasketPrizes. The list
    // is filled after Bind, so Bind cannot count on it.
    for (const char* name : RouletteUiBuilder::kCasketPrizes)
        if (const Bonus* b = Content::Load<Bonus>("CasketPrizes/", name)) wheelOf->bonuses.push_back(b);
    spin->onClick.AddListener(wheelOf, &CasketRoulette::StartSpin);
    back->onClick.AddListener(wheelOf, &CasketRoulette::CloseRouletteButton);
    // The link from the chest to its wheel. Until this is set the casket has no wheel to open.
    casket.casketRoulette = wheelOf;
    return wheelOf;
}
