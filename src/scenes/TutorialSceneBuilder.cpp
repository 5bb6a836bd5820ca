#include "scenes/TutorialSceneBuilder.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cafe/Client.h"
#include "cafe/MergeGameManager.h"
#include "cafe/MergeGenerator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/AchievementSystem.h"
#include "scenes/CafeSceneBuilder.h"
#include "scenes/Scenes.h"
#include "scenes/TileMatchSceneBuilder.h"
#include "scenes/TutorUiBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/PrefKeys.h"
#include "tilematch/MahjongGameManager.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/Dialog.h"
#include "tutorial/TutorItem.h"
#include "tutorial/TutorPointer.h"
#include "tutorial/Tutorial.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Where the owner stands and where her bubble is, in art-kit pixels, per half.
constexpr float kCafeOwnerX = 170, kCafeOwnerY = 640;
constexpr float kMahjongOwnerX = 170, kMahjongOwnerY = 1728;
constexpr Vector2 kCafeBubble{600, 505};
constexpr Vector2 kMahjongBubble{620, 1715};
constexpr Vector2 kBubbleSize{780, 280};

// The roots made since `before` was taken, moved under a new root `name`: one half of the scene.
GameObject* GatherHalf(const char* name, const std::vector<GameObject*>& before) {
    GameObject* half = GameObject::Create(name);
    std::vector<GameObject*> made;
    for (auto& root : half->scene()->roots()) {
        GameObject* g = root.get();
        if (g == half) continue;
        bool old = false;
        for (GameObject* b : before) old = old || b == g;
        // Run-long singletons made on the way stay roots: they go on to live past this scene.
        if (g->GetComponent<ClientsAffection>() || g->GetComponent<AchievementSystem>()) continue;
        if (!old) made.push_back(g);
    }
    for (GameObject* g : made) {
        const bool canvas = g->GetComponent<Canvas>() != nullptr;
        g->transform.SetParent(&half->transform, true);
        // A canvas under another object keeps the rectangle it is given: the full reference screen.
        if (canvas) {
            g->transform.size = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
            g->transform.pivot = {0.5f, 0.5f};
            g->transform.localPosition = {Screen::width / 2.f, Screen::height / 2.f, 0};
        }
    }
    return half;
}

std::vector<GameObject*> Roots() {
    std::vector<GameObject*> list;
    if (Scene* scene = SceneManager::TargetScene())
        for (auto& root : scene->roots()) list.push_back(root.get());
    return list;
}

TutorItem* MarkerOn(GameObject* g) {
    if (!g) return nullptr;
    TutorItem* item = g->GetComponent<TutorItem>();
    return item ? item : g->AddComponent<TutorItem>();
}

MergeGenerator* StationNamed(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g ? g->GetComponent<MergeGenerator>() : nullptr;
}

struct Script {
    Dialog* dialog;
    std::string stop;
    // A phrase, and what moving on from it does.
    void Say(std::string text, std::vector<std::function<void()>> actions = {}) {
        dialog->phrases.push_back({std::move(text), std::move(actions)});
    }
    void Pause(std::vector<std::function<void()>> actions = {}) { Say(stop, std::move(actions)); }
    int Next() const { return static_cast<int>(dialog->phrases.size()); }
};
}  // namespace

void TutorialSceneBuilder::Build() {
    LoadArt();
    EnsureRunManagers();
    const int step = PrefStore::GetInt(PrefKeys::TutorStep, 0);

    MakeCamera();
    std::vector<GameObject*> before = Roots();
    // The tutorial's day has no morning: the owner opens it. The premium shop waits for the ordinary
    // days: its button and offers would stand over Rosa.
    CafeSceneBuilder::Options only;
    only.morningScreen = false;
    only.shopButton = false;
    only.offers = false;
    only.guestOnCue = true;
    CafeSceneBuilder::Parts cafe = CafeSceneBuilder::BuildContent(only);
    GameObject* cafeHalf = GatherHalf("CafeHalf", before);
    before = Roots();
    TileMatchSceneBuilder::Parts level = TileMatchSceneBuilder::BuildContent(true);
    GameObject* mahjongHalf = GatherHalf("MahjongHalf", before);

    Engine::BuildScope scope;
    MergeGameManager* day = cafe.day;
    Client* client = cafe.client;

    // Where the owner stands in each half.
    GameObject* cafeSpot = GameObject::Create("OwnerSpot", &cafeHalf->transform);
    cafeSpot->transform.localPosition = WorldPoint(kCafeOwnerX, kCafeOwnerY);
    GameObject* mahjongSpot = GameObject::Create("OwnerSpot", &mahjongHalf->transform);
    mahjongSpot->transform.localPosition = WorldPoint(kMahjongOwnerX, kMahjongOwnerY);

    // The owner: her picture in the world, her bubble and the "next" buttons on the tutorial's canvas.
    GameObject* owner = GameObject::Create("Owner");
    SpriteRenderer* picture = WorldSprite("Image", &owner->transform, "TutorOwner", {0, 0, 0}, 30);
    owner->transform.localScale = {0.8f, 0.8f, 1};
    Transform& canvas = MakeCanvas("TutorCanvas", 30);
    GameObject* anchor = UiNode("BubbleAnchor", canvas, CanvasPoint(kCafeBubble.x, kCafeBubble.y), {10, 10});
    GameObject* bubble = UiNode("Bubble", anchor->transform, {0, 0}, kBubbleSize);
    Picture(bubble, "SpeechBubble", kCream, Taps::Catch);
    GameObject* tag = UiNode("Name", bubble->transform, {-250, 138}, {220, 70});
    Picture(tag, "PanelHeader", kCoral);
    Outline(Label(UiNode("Label", tag->transform, {0, 4}, {190, 56}), "Rosa", 36, Color::white()), kCoralDeep, 3);
    Text* words = Label(UiNode("Text", bubble->transform, {10, 22}, {690, 190}), "", 40, kCocoa, Font::Body);
    words->bestFit = false;
    std::array<Ref<GameObject>, 2> nextButtons;
    for (int i = 0; i < 2; ++i) {
        Button* next = PillButton(i == 0 ? "NextButtonMahjong" : "NextButtonCafe", anchor->transform, {275, -150},
                                  {230, 100}, Pill::Green, "Next", 44);
        auto* group = next->gameObject.AddComponent<CanvasGroup>();
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
        nextButtons[static_cast<size_t>(i)] = &next->gameObject;
    }
    auto* dialog = owner->AddComponent<Dialog>();
    dialog->characterImage = picture;
    dialog->bubble = bubble;
    dialog->textBox = words;
    auto* idle = picture->gameObject.AddComponent<Animation>();
    idle->AddClip(AnimationClip("Idle", 2.6f)
                      .Scale({{0, {1, 1, 1}}, {1.3f, {1.03f, 0.97f, 1}}, {2.6f, {1, 1, 1}}}, Interpolation::Smooth)
                      .Loop());
    idle->playOnStart = "Idle";

    TutorPointer* pointer = TutorUiBuilder::Pointer(canvas);

    GameObject* host = GameObject::Create("Tutorial");
    auto* tutorial = host->AddComponent<Tutorial>();
    tutorial->dialog = dialog;
    tutorial->dialogSwitchButtons = nextButtons;
    tutorial->cafeParent = cafeHalf;
    tutorial->mahjongParent = mahjongHalf;
    tutorial->cafeBabkaPosition = cafeSpot;
    tutorial->mahjongBabkaPosition = mahjongSpot;
    tutorial->canvasCafe = &cafe.canvas->gameObject;
    tutorial->accountsContinue = day->levelFinishButton;
    for (auto& b : nextButtons)
        b->GetComponent<Button>()->onClick.AddListener([tutorial] { tutorial->NextPhrase(false); }, tutorial, tutorial);
    // A served guest resumes the script from its pause; her mood bar goes with her.
    Ref<GameObject> mood = client->moodPanel;
    Client::TutorialClientServed.AddForLifeOf(tutorial, [tutorial, mood] {
        if (mood) mood->SetActive(false);
        tutorial->ShowCharacterFromHidden(true);
    });

    // The day the owner opens. A tutorial resumed past its guest opens it on coming back to the
    // counter; its takings are then the whole wallet (a new player starts with none), and the
    // accounts' continue is wired to end the tutorial either way.
    Ref<MergeGameManager> dayRef = day;
    auto dayOpen = std::make_shared<bool>(false);
    auto openDay = [dayRef, dayOpen](bool resumed) {
        if (*dayOpen || !dayRef) return;
        *dayOpen = true;
        dayRef->LevelStart();
        if (resumed) dayRef->startDayMoney = 0;
    };
    // The day's clock runs while the player works at the counter: it stands while Rosa talks and
    // while the tile game is shown, and back at the counter for good it is closing time.
    Ref<Tutorial> talker = tutorial;
    Ref<GameObject> cafeShown = cafeHalf;
    day->clockHeld = [talker, cafeShown] {
        return !cafeShown || !cafeShown->activeInHierarchy() || !talker || !talker->IsPaused();
    };
    Ref<GameObject> anchorRef = anchor;
    tutorial->halfShown = [anchorRef, openDay, dayRef](bool toMahjong) {
        const Vector2 at = toMahjong ? kMahjongBubble : kCafeBubble;
        if (anchorRef) anchorRef->transform.localPosition = Vector3(CanvasPoint(at.x, at.y));
        PrefStore::SetInt(PrefKeys::TutorStep, toMahjong ? 1 : 2);
        if (!toMahjong) {
            openDay(true);
            if (dayRef) dayRef->ShowClosingTime();
        }
    };
    // The first guest: a townsperson with the tutorial's order.
    Ref<Client> guest = client;
    dialog->clientBehaviour = client;
    dialog->clientSetUp = [guest, openDay] {
        openDay(false);
        if (!guest) return;
        guest->gameObject.SetActive(true);
        if (guest->clientImage) {
            if (Sprites::Has("ClientAtlas_0")) guest->clientImage->sprite = Sprites::Get("ClientAtlas_0");
            guest->clientImage->gameObject.SetActive(true);
        }
        if (guest->moodPanel) guest->moodPanel->SetActive(true);
        guest->TutorialOrder();
    };

    // What the hand walks in the cafe: the coffee, then the waffle with its chocolate.
    MergeGenerator* coffee = StationNamed("CafeHalf/Coffee Machine");
    MergeGenerator* waffle = StationNamed("CafeHalf/Waffle Iron");
    pointer->ingToAdd = StationNamed("CafeHalf/Chocolate");
    std::vector<Ref<TutorItem>> meals = {MarkerOn(coffee ? &coffee->gameObject : nullptr),
                                         MarkerOn(waffle ? &waffle->gameObject : nullptr)};
    Ref<TutorPointer> hand = pointer;
    Ref<Tutorial> script = tutorial;
    Ref<GameObject> field = level.field;
    Ref<MahjongGameManager> mahjong = level.manager;
    Ref<Button> accountsContinue = day->levelFinishButton;

    Script s{dialog, tutorial->stopWord};
    // The cafe half.
    const int cafeStart = s.Next();
    s.Say("Hello, dear! I'm Rosa. I ran this little café for forty years.",
          {[script] { script->SetCafeCanvas(true); }});
    s.Say("Today I hand you the keys. Let me show you how a day goes.", {[dialog] { dialog->AppearAsClient(); }});
    s.Say("Here comes our first guest! What she'd like shows in her bubble.");
    s.Say("A coffee, and a waffle with chocolate on top. Stations make the food.");
    s.Say("Toppings sit along the counter: tap one to put it on the waffle.");
    s.Say("Follow my finger: make each one, then tap it to serve it.", {[hand, meals] {
              hand->SetTargets(meals);
              hand->StartPoint();
          }});
    s.Pause();
    s.Say("Wonderful! She paid for her meal, and left a tip as well.");
    s.Say("The bar under a guest is their mood. It drains while they wait.");
    s.Say("Serve them while the bar is still high and they tip you more.");
    s.Say("Between café days I play a little tile game. Come, I'll show you!",
          {[script] { script->GoToMahjongFunc(); }});
    // The level deals its first stage while she explains the tiles.
    auto openLevel = [script, mahjong] {
        if (!script || !mahjong) return;
        script->SubOnMahjhongEnd();
        mahjong->StartGame(false);
    };
    s.Pause({openLevel});
    // The tile-match half.
    const int mahjongStart = s.Next();
    s.Say("Tiles with nothing on top of them are free. Tap one and it goes down to the tray.");
    s.Say("Three alike in the tray clear away. Try these three!", {[hand, field] {
              if (!hand || !field) return;
              hand->SetTargets({});
              hand->StartPointMahjongPoints(field->transform);
          }});
    s.Pause();
    s.Say("Lovely! Clear every tile on the table to finish a round.");
    s.Say("Mind the tray: it holds seven tiles. If it fills up, the round is lost.");
    s.Say("So pick tiles that make triples. Two more rounds: off you go!");
    s.Pause();
    s.Say("You're a natural! One last round.");
    s.Pause();
    s.Say("All cleared! Back to the café now: the day is nearly over.", {[script] {
              script->UnSubOnMahjhongEnd();
              script->GoToCafeFunc();
          }});
    s.Pause();
    // Back in the cafe: the day's accounts.
    const int closingStart = s.Next();
    s.Say("At closing time we count up the day's takings.");
    s.Say("Sales and tips come in, the rent goes out, and what's left is yours.");
    s.Say("Tomorrow brings new guests and a new tile game. Off you go, dear!", {[hand, accountsContinue] {
              // The day is over ("Day" has moved on): a player who quits at the accounts comes back to
              // the next level, which without the key would wait for a script that is not there.
              PrefStore::SetInt(PrefKeys::TutorComplete, 1);
              if (!hand || !accountsContinue) return;
              hand->SetTargets({MarkerOn(&accountsContinue->gameObject)});
              hand->StartPoint();
          }});

    // Where a player who left comes back: the half they reached, at its first phrase.
    if (step == 1) {
        cafeHalf->SetActive(false);
        tutorial->phraseId = mahjongStart;
        tutorial->dialogSwitchButtonCurrent = 0;
        owner->transform.SetParent(&mahjongSpot->transform, false);
        owner->transform.localPosition = {};
        dialog->TransformToMahjong();
        anchor->transform.localPosition = Vector3(CanvasPoint(kMahjongBubble.x, kMahjongBubble.y));
        tutorial->onOpening = openLevel;
    } else {
        mahjongHalf->SetActive(false);
        owner->transform.SetParent(&cafeSpot->transform, false);
        owner->transform.localPosition = {};
        tutorial->phraseId = step == 2 ? closingStart : cafeStart;
        // Coming back to the closing: the counter shows and the day opens.
        if (step == 2) {
            Ref<Tutorial> t = tutorial;
            tutorial->onOpening = [t, openDay, dayRef] {
                if (t) t->SetCafeCanvas(true);
                openDay(true);
                if (dayRef) dayRef->ShowClosingTime();
            };
        }
    }
}
