/*
 * Builds the townsfolk album and the morning's reward button from UI nodes, then gives the
 * finished pieces to the components that run them. Album makes the whole tree first and hands it
 * over in one Bind call at the end. MakeCard serves twice: the album receives it as a function to
 * fill the grid with, and Album calls it directly for the enlarged copy, so both kinds of card
 * share one layout. The reward button needs an album that already exists, because its reward is
 * set on that album.
 */
#include "scenes/TownsfolkUiBuilder.h"

#include <nlohmann/json.hpp>

#include "ads/AdRewardAnnouncer.h"
#include "ads/RewardButton.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/ScrollRectEnsureVisible.h"
#include "townsfolk/ClientHolder.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/ClientsPanel.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Shared by MakeCard and the grid's cellSize, so a card and its cell stay the same size.
constexpr Vector2 kCardSize{176, 228};
// The factor of a watched affection booster video on today's serves.
constexpr float kAffectionBoost = 2;

// One helper for two kinds of effect: with `loop` it emits hearts steadily at 10 a second, without
// it the rate is 0 and sparkles come just from `burst`. Looping callers therefore pass a burst of
// 0.
ParticleSystem* Sparkles(Transform& parent, const char* name, int burst, float size, bool loop) {
    ParticleSettings s = SparkleSettings(loop ? "Heart" : "Sparkle", burst, 160, size, 0.7f);
    s.loop = loop;
    s.emissionRate = loop ? 10.f : 0.f;
    s.speedJitter = 0.5f;
    return Particles(name, &parent, s, {}, "UI", 40);
}

// One album card: the framed portrait, the hearts row, the talk marker.
ClientHolder* MakeCard(Transform& grid) {
    // Offsets inside a card run from its centre, so y spans -114 to 114. The hearts row, 56 high
    // at -86, ends exactly on the lower edge.
    GameObject* g = UiNode("ClientHolder", grid, {0, 0}, kCardSize);
    g->AddComponent<CanvasGroup>();
    auto* holder = g->AddComponent<ClientHolder>();
    ClientHolder::Parts parts;
    GameObject* frame = UiNode("Frame", g->transform, {0, 20}, {160, 170});
    Picture(frame, "Panel", kCream);
    parts.frame = frame;
    Image* portrait = Picture(UiNode("Portrait", frame->transform, {0, 0}, {130, 130}), "ClientAtlas_0");
    portrait->preserveAspect = true;
    GameObject* row = UiNode("Hearts", g->transform, {0, -86}, {170, 56});
    // This group covers the hearts row alone and is the one the holder receives. The group on the
    // card's root is separate; Album uses it to hide the enlarged copy.
    parts.canvasGroup = row->AddComponent<CanvasGroup>();
    parts.heartParent = row;
    for (int k = 0; k < 3; ++k) {
        // Slots sit at x = -54, 0 and 54; being 50 wide, they leave gaps of 4 and take 158 of the
        // row's 170.
        GameObject* slot = UiNode("Heart", row->transform, {-54.f + 54.f * static_cast<float>(k), 0}, {50, 50});
        Picture(slot, "HeartEmpty", kSand);
        Image* fill = FillPicture(UiNode("Fill", slot->transform, {0, 0}, {50, 50}), "Heart", kBerry,
                                  Image::FillMethod::Vertical, 0);
        // The beat swells to 1.3 at 0.15 s and is back at 1 by 0.5 s, so the loop joins without a
        // jump. Unlike the Pulse clip in Album it has no playOnStart; the holder gets the
        // Animation along with the heart.
        auto* beat = fill->gameObject.AddComponent<Animation>();
        beat->AddClip(AnimationClip("Heartbeat", 0.5f)
                          .Scale({{0, {1, 1, 1}}, {0.15f, {1.3f, 1.3f, 1}}, {0.5f, {1, 1, 1}}})
                          .Loop());
        ClientHolder::Heart heart;
        heart.image = fill;
        heart.heartbeat = beat;
        heart.particles = Sparkles(slot->transform, "Particles", 0, 22, true);
        heart.burst = Sparkles(slot->transform, "Burst", 14, 26, false);
        parts.hearts.push_back(heart);
    }
    // Hangs 5 units over the card's top right corner: 62 + 31 = 93 against a half width of 88, and
    // 88 + 31 = 119 against 114.
    GameObject* marker = UiNode("TalkMarker", g->transform, {62, 88}, {62, 62});
    Picture(marker, "DialogQuestMarker", kCoral);
    marker->SetActive(false);
    parts.image = portrait;
    parts.eventPanel = marker;
    holder->Bind(parts);
    return holder;
}

// Debug operations: affection for a townsperson (so the album's progress display has something to
// show), and the display itself.
void RegisterCalls() {
    // Building the album again must not register the calls twice. One registration is enough
    // because the handlers capture nothing and look up the records and the panel when they are
    // called.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Automation::RegisterCall("ClientsAffection.AddClientAffection", [](const nlohmann::json& args) -> CommandResult {
        ClientsAffection* records = ClientsAffection::Instance;
        if (!records) return CommandResult::Fail("no townsfolk records");
        // Checked before the typed get calls below, which throw on a JSON value of the wrong type.
        // Elements after the second are ignored.
        if (!args.is_array() || args.size() < 2 || !args[0].is_string() || !args[1].is_number_integer())
            return CommandResult::Fail("expected [name, points]");
        records->AddClientAffection(args[0].get<std::string>(), args[1].get<int>(), false);
        // Answers with the affection read back after the change, not with the points passed in.
        return CommandResult::Ok({{"result", records->GetClientAffection(args[0].get<std::string>())}});
    });
    Automation::RegisterCall("ClientsPanel.ShowProgressForce", [](const nlohmann::json&) -> CommandResult {
        // The path depends on names: the album's node must be called "ClientsPanel" and sit under
        // an object called "Overlay", or the call reports failure.
        GameObject* host = GameObject::Find("Overlay/ClientsPanel");
        ClientsPanel* album = host ? host->GetComponent<ClientsPanel>() : nullptr;
        if (!album) return CommandResult::Fail("no townsfolk album");
        album->ShowProgressForce();
        return CommandResult::Ok({{"result", true}});
    });
}
}  // namespace

ClientsPanel* TownsfolkUiBuilder::Album(Transform& canvas) {
    RegisterCalls();
    GameObject* host = UiNode("ClientsPanel", canvas, {0, 0}, {1080, 1920});
    auto* album = host->AddComponent<ClientsPanel>();
    GameObject* panel = UiNode("Panel", host->transform, {0, 0}, {1080, 1920});
    Dim(UiNode("Veil", panel->transform, {0, 0}, {1080, 1920}), 0.45f);
    GameObject* card = Card("Card", panel->transform, {0, -20}, {1010, 1560});
    Ribbon(card->transform, {0, 770}, "Townsfolk");

    // The grid over most of the card; the bottom row holds the wheel's button.
    GameObject* viewport = UiNode("Viewport", card->transform, {0, 45}, {960, 1260});
    viewport->AddComponent<Mask>();
    auto* scrollRect = viewport->AddComponent<ScrollRect>();
    GameObject* grid = UiNode("Grid", viewport->transform, {0, 0}, {960, 1260});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    // Five cards take 5 * 176 + 4 * 18 = 952 of the 960 units across, so a wider card or gap needs
    // a new column count. Down the viewport, five rows take 16 + 5 * 228 + 4 * 20 = 1236 of 1260,
    // and a sixth row runs past it.
    layout->cellSize = kCardSize;
    layout->cellSpacing = {18, 20};
    layout->constraintCount = 5;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->paddingTop = 16;
    layout->fitContent = true;
    scrollRect->content = &grid->transform;
    auto* ensure = viewport->AddComponent<ScrollRectEnsureVisible>();

    // The panel's own controls: hidden while the progress display plays.
    GameObject* controls = UiNode("Controls", card->transform, {0, 0}, {1010, 1560});
    Button* close = CloseButton(controls->transform, {1010 / 2.f - 40, 1560 / 2.f - 30});
    close->onClick.AddListener([album] { album->DeactivateAchievementsPanel(); }, nullptr, album);

    // The blocker over the album: taps on it hurry the display.
    GameObject* blocker = UiNode("Blocker", panel->transform, {0, 0}, {1080, 1920});
    Image* shade = Dim(blocker, 0.35f);
    // Written after Dim, so this alpha is the one that counts; changing just the 0.35 passed to
    // Dim would not alter the shade.
    shade->color = kInk.WithAlpha(0.35f);
    auto* blockerGroup = blocker->AddComponent<CanvasGroup>();
    Button* blockerButton = blocker->AddComponent<Button>();
    // A child of the blocker, so it fades and hides with it. Its top, at -815, stays just below
    // the card's lower edge at -800.
    GameObject* skip = UiNode("SkipTitle", blocker->transform, {0, -860}, {700, 90});
    Outline(Label(skip, "Tap to hurry", 52, Color::white()), kCocoa);
    auto* pulse = skip->AddComponent<Animation>();
    pulse->AddClip(
        AnimationClip("Pulse", 1.2f).Scale({{0, {1, 1, 1}}, {0.6f, {1.08f, 1.08f, 1}}, {1.2f, {1, 1, 1}}}).Loop());
    pulse->playOnStart = "Pulse";

    // The enlarged copy and its spotlight, over the blocker.
    GameObject* spot = UiNode("Spotlight", panel->transform, {0, 80}, {900, 900});
    auto* spotGroup = spot->AddComponent<CanvasGroup>();
    Picture(UiNode("Glow", spot->transform, {0, 0}, {900, 900}), "Glow");
    // Given the panel as parent instead of the grid, which keeps it out of the grid's layout and
    // the viewport's mask.
    ClientHolder* copy = MakeCard(panel->transform);
    copy->gameObject.name = "ClientDisplayed";
    copy->transform.localPosition = {0, 80, 0};
    copy->transform.localScale = {2.4f, 2.4f, 1};
    // Relies on MakeCard putting a CanvasGroup on the card's root; without it the next line would
    // dereference null. Alpha 0 keeps the copy unseen while it stays active.
    auto* copyGroup = copy->gameObject.GetComponent<CanvasGroup>();
    copyGroup->alpha = 0;
    // Small hearts rising from the copy's hearts row.
    ParticleSystem* copyHearts = Sparkles(copy->transform, "HeartParticles", 0, 14, true);
    // The same -86 as the hearts row in MakeCard, so move the two together. The copy's scale of
    // 2.4 applies to it as well.
    copyHearts->transform.localPosition = {0, -86, 0};
    // Parented to the panel, so the copy's alpha and scale do not reach it.
    ParticleSystem* newFace = Sparkles(panel->transform, "NewClientParticles", 30, 34, false);

    ClientsPanel::Parts parts;
    parts.panel = panel;
    parts.itemsParent = grid;
    // The grid is still empty at this point; the album gets the function itself and can make as
    // many cards as it needs.
    parts.cardTemplate = &MakeCard;
    parts.clientDisplayed = copy;
    parts.clientDisplayedGroup = copyGroup;
    parts.clientDisplayedPanel = spotGroup;
    parts.clientDisplayedParticles = copyHearts;
    parts.newClientParticles = newFace;
    parts.skipTitle = skip;
    parts.panelBlocker = blockerButton;
    parts.panelBlockerGroup = blockerGroup;
    parts.panelControls = controls;
    parts.scroll = ensure;
    album->Bind(parts);
    return album;
}

Button* TownsfolkUiBuilder::AffectionBoost(Transform& parent, Vector2 at, ClientsPanel& album) {
    // The wording of the labels, like the announcement below, says "double" outright, so it has to
    // change along with kAffectionBoost.
    RewardButton* boost = AdsUiBuilder::RewardButtonView("HeartsGainButton", parent, at, {480, 124},
                                                         RewardedVideoAdType::AffectionMult,
                                                         {"Double hearts", "Loading\xE2\x80\xA6", "Hearts doubled!"},
                                                         46);
    // Overhangs the pill's top right corner by 10 across and 12 up.
    Picture(UiNode("Heart", boost->transform, {220, 44}, {60, 60}), "Heart");
    // Offline the morning shows no grey "Loading" pill: the offer appears once a video is ready.
    boost->hideOnload = true;
    boost->adAction.AddListener(
        [&album] {
            // Sets the factor on the album passed in, held by reference, before the announcement
            // goes out.
            album.SetAffectionBooster(kAffectionBoost);
            AdRewardAnnouncer::OnAdReward.Invoke("Double hearts all day!");
        },
        &album, &album);
    return boost->gameObject.GetComponent<Button>();
}
