/*
 * Sends the tutorial hand to buttons, stations and tiles and checks what it waits for, when it
 * moves on and that the screen blocker is down once a walk ends. A test builds a PointerRig, hands
 * over its targets, starts the walk and then plays the player by invoking clicks, moving tiles or
 * destroying objects between frames. The run times matter, because they decide whether the hand is
 * gliding, settling or waiting when the player acts. For tiles the pointer gets the field and
 * picks the targets itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cafe/MergeGenerator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TapArea.h"
#include "support/EngineReset.h"
#include "support/SceneHelpers.h"
#include "tilematch/Tile.h"
#include "tutorial/TutorItem.h"
#include "tutorial/TutorPointer.h"

namespace {

constexpr float kFrame = 1 / 30.f;

// A pointer with its hand and a full-screen blocker, as a scene sets it up.
struct PointerRig {
    TutorPointer* pointer = nullptr;
    GameObject* blocker = nullptr;

    PointerRig() {
        GameObject* g = GameObject::Create("TutorPointer");
        g->AddComponent<SpriteRenderer>();
        GameObject* hand = GameObject::Create("Hand", &g->transform);
        hand->AddComponent<SpriteRenderer>();
        blocker = GameObject::Create("Blocker");
        // Starts hidden, so a test that finds it active knows that a walk raised it.
        blocker->SetActive(false);
        pointer = g->AddComponent<TutorPointer>();
        pointer->hand = hand;
        pointer->buttonBlocker = blocker;
        Engine::Frame(kFrame);
    }
    // The result tells whether `done` came true within the time limit, so callers assert on it and
    // a stuck walk fails the test instead of hanging it.
    bool RunUntil(const std::function<bool()>& done, float seconds = 5) {
        return SceneHelpers::StepUntil(done, seconds, kFrame);
    }
    void Run(float seconds) {
        // A condition that never holds uses up the whole time.
        RunUntil([] { return false; }, seconds);
    }
};

TutorItem* ButtonTarget(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    // The button goes on before the TutorItem, which takes its kind from what else is on the
    // object.
    g->AddComponent<Button>();
    return g->AddComponent<TutorItem>();
}

struct Station {
    MergeGenerator* generator;
    TapArea* tap;
};

Station MakeStation(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    TapArea* tap = g->AddComponent<TapArea>();
    MergeGenerator* gen = g->AddComponent<MergeGenerator>();
    GameObject* space = GameObject::Create(name + "Space");
    gen->workSpace.push_back(space);
    return {gen, tap};
}

}  // namespace

TEST(TutorItem, KeepsTheFirstThingItCanPointAt) {
    EngineReset reset;
    GameObject* g = GameObject::Create("Mixed");
    g->AddComponent<Button>();
    g->AddComponent<MergeGenerator>();
    auto* item = g->AddComponent<TutorItem>();
    // With a button and a station on one object the item settles on the button. An object with
    // neither gives Kind::None rather than an error.
    EXPECT_EQ(item->kind(), TutorItem::Kind::Button);
    EXPECT_EQ(GameObject::Create("Bare")->AddComponent<TutorItem>()->kind(), TutorItem::Kind::None);
}

TEST(TutorPointer, ButtonWalkWaitsForEachPressAndLiftsTheBlockerAtTheEnd) {
    EngineReset reset;
    PointerRig rig;
    TutorItem* first = ButtonTarget("Market");
    TutorItem* second = ButtonTarget("Buy");
    rig.pointer->SetTargets({first, second});
    rig.pointer->StartPoint();
    EXPECT_TRUE(rig.blocker->activeSelf());

    // While the hand waits on a button the blocker is down so the button can be pressed; it stays
    // waiting however long the player takes.
    rig.Run(3);
    // The hand needs about one second to glide and settle, so after three it has been waiting for
    // some two seconds with no press.
    EXPECT_TRUE(rig.pointer->IsWalking());
    EXPECT_FALSE(rig.blocker->activeSelf());
    first->GetComponent<Button>()->onClick.Invoke();
    // Short on purpose: 0.2 s is less than the 0.5 s glide, so the hand is still on its way to the
    // second button.
    rig.Run(0.2f);
    EXPECT_TRUE(rig.blocker->activeSelf()) << "covers the screen while the hand moves on";
    rig.Run(3);
    EXPECT_TRUE(rig.pointer->IsWalking());
    second->GetComponent<Button>()->onClick.Invoke();
    // The walk ends in a later frame, not inside the click, so the test steps until it does.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); }));
    EXPECT_FALSE(rig.blocker->activeSelf());
    EXPECT_FALSE(rig.pointer->hand->activeSelf());
    // The pointer hears a press through its own listener on the button. ButtonTarget adds none, so
    // the count must be back at zero.
    EXPECT_EQ(first->GetComponent<Button>()->onClick.Count(), 0) << "its listener is taken off";
}

TEST(TutorPointer, EveryWayAWalkEndsTakesTheBlockerDown) {
    // `next` is the target after the one being waited on; `atNext` cases act on it and then let the
    // player press the current one, so the walk meets what they did.
    struct Case {
        const char* name;
        bool atNext;
        std::function<void(PointerRig&, TutorItem* next)> act;
    };
    const Case cases[] = {
        {"an empty entry is reached", true, [](PointerRig& rig, TutorItem*) { rig.pointer->targetItems[1] = nullptr; }},
        {"the next target is destroyed", true, [](PointerRig&, TutorItem* n) { GameObject::Destroy(&n->gameObject); }},
        {"the button waited on goes", false,
         [](PointerRig& rig, TutorItem*) { GameObject::Destroy(&rig.pointer->targetItems[0]->gameObject); }},
        {"the walk is stopped", false, [](PointerRig& rig, TutorItem*) { rig.pointer->StopPoint(); }},
        {"the pointer is switched off", false,
         [](PointerRig& rig, TutorItem*) { rig.pointer->gameObject.SetActive(false); }},
        {"the pointer is destroyed", false,
         [](PointerRig& rig, TutorItem*) { GameObject::Destroy(&rig.pointer->gameObject); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Inside the loop, so each case gets its own reset and builds its scene anew.
        EngineReset reset;
        PointerRig rig;
        // The last case destroys the pointer, and a raw pointer could not show that. The Ref tests
        // false afterwards, which guards the IsWalking check below.
        Ref<TutorPointer> pointer = rig.pointer;
        TutorItem* first = ButtonTarget("First");
        TutorItem* next = ButtonTarget("Next");
        rig.pointer->SetTargets({first, next});
        rig.pointer->StartPoint();
        // Well past the one second of gliding and settling, so the hand is now waiting on the
        // first button with the blocker down.
        rig.Run(2.5f);
        if (c.atNext) {
            c.act(rig, next);
            first->GetComponent<Button>()->onClick.Invoke();
        } else {
            // The blocker is already down while the hand waits, so without raising it here the
            // check below would pass even if ending the walk did nothing to it.
            rig.blocker->SetActive(true);  // as while the hand moves between targets
            c.act(rig, next);
        }
        rig.Run(3);
        EXPECT_FALSE(rig.blocker->activeSelf());
        if (pointer) {
            EXPECT_FALSE(pointer->IsWalking());
        }
    }
}

TEST(TutorPointer, TileTargetsLeaveTheFieldUncoveredAndEndWhenATileGoes) {
    EngineReset reset;
    PointerRig rig;
    GameObject* field = GameObject::Create("Field");
    // Five tiles with the last three as targets gives Tile2, Tile3 and Tile4, hence the name
    // checked below.
    for (int i = 0; i < 5; ++i) GameObject::Create("Tile" + std::to_string(i), &field->transform)->AddComponent<Tile>();
    rig.pointer->StartPointMahjongPoints(field->transform);
    // The pointer first gives the field its build time; the other 2.5 s cover the glide and the
    // settling on the first tile.
    rig.Run(TutorPointer::fieldBuildTime + 2.5f);
    ASSERT_EQ(rig.pointer->targetItems.size(), 3u) << "the last three tiles spawned";
    EXPECT_EQ(rig.pointer->targetItems[0]->gameObject.name, "Tile2");
    EXPECT_FALSE(rig.blocker->activeSelf()) << "the tile must be tappable";

    // Into the tray: the tile becomes the field's first child and the hand moves to the next one.
    rig.pointer->targetItems[0]->transform.SetAsFirstSibling();
    rig.Run(1.5f);
    EXPECT_TRUE(rig.pointer->IsWalking());
    // The hand has had 1.5 s to reach this second tile, so the tile vanishes while it is being
    // waited on. The walk must end although a third target is left.
    GameObject::Destroy(&rig.pointer->targetItems[1]->gameObject);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); }));
    EXPECT_FALSE(rig.blocker->activeSelf());
}

TEST(TutorPointer, StoppingOnASubStationGivesTheMainStationItsTapsBack) {
    EngineReset reset;
    PointerRig rig;
    Station main = MakeStation("Coffee");
    Station sub = MakeStation("CoffeeCup");
    main.generator->subGenerator = sub.generator;
    rig.Run(0.1f);
    // Switched on explicitly so that there is an enabled state for the walk to take away and give
    // back.
    main.tap->SetEnabled(true);
    TutorItem* item = main.generator->gameObject.AddComponent<TutorItem>();
    rig.pointer->SetTargets({item});
    rig.pointer->StartPoint();
    rig.Run(1.5f);
    ASSERT_EQ(item->kind(), TutorItem::Kind::Station);
    ASSERT_TRUE(rig.pointer->IsWalking());
    EXPECT_FALSE(main.tap->enabled()) << "only the sub-station answers while the hand points at it";
    EXPECT_TRUE(sub.tap->enabled());
    EXPECT_FALSE(rig.blocker->activeSelf());
    rig.pointer->StopPoint();
    // No frame runs between StopPoint and these checks, so the taps must be restored inside the
    // call itself and not by a later update.
    EXPECT_TRUE(main.tap->enabled());
    EXPECT_FALSE(rig.blocker->activeSelf());
}

TEST(TutorPointer, ATileInTheTrayCountsEvenWhenAnotherTileFollowedItIn) {
    EngineReset reset;
    PointerRig rig;
    GameObject* field = GameObject::Create("Field");
    // Six tiles make Tile3 to Tile5 the targets and leave Tile0 to Tile2 free to follow them into
    // the tray.
    for (int i = 0; i < 6; ++i) {
        GameObject* tile = GameObject::Create("Tile" + std::to_string(i), &field->transform);
        tile->AddComponent<SpriteRenderer>();
        tile->AddComponent<Tile>();
    }
    rig.pointer->StartPointMahjongPoints(field->transform);
    rig.Run(TutorPointer::fieldBuildTime + 2.5f);
    ASSERT_EQ(rig.pointer->targetItems.size(), 3u);
    // A quick player: each pointed tile goes into the tray and another tile right after it, so the
    // pointed one is never the field's first child when the hand looks.
    for (int k = 0; k < 3; ++k) {
        // In the first round Tile3 is marked as in the row and moved to the front, then Tile0
        // moves ahead of it, which leaves Tile3 second. Its place among the children no longer
        // shows that it was taken, so the walk has to go by the mark that AddedToRow leaves.
        rig.pointer->targetItems[static_cast<size_t>(k)]->GetComponent<Tile>()->AddedToRow();
        rig.pointer->targetItems[static_cast<size_t>(k)]->transform.SetAsFirstSibling();
        field->transform.Find("Tile" + std::to_string(k))->SetAsFirstSibling();
        rig.Run(1.5f);
    }
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); })) << "the hand waits on a tile in the tray";
    EXPECT_FALSE(rig.blocker->activeSelf());
}

TEST(TutorPointer, AButtonThatHidesItselfWhenPressedCountsAsPressed) {
    EngineReset reset;
    PointerRig rig;
    TutorItem* buy = ButtonTarget("Buy");
    TutorItem* close = ButtonTarget("Close");
    // Like a bought item's buy button: its own press takes it off the screen.
    Button* buyButton = buy->GetComponent<Button>();
    // Added before the walk starts, so it sits on the button ahead of the pointer's listener. The
    // button may already be inactive when the pointer learns of the press, and that must not be
    // taken for a button hidden without one.
    buyButton->onClick.AddListener([buyButton] { buyButton->gameObject.SetActive(false); });
    rig.pointer->SetTargets({buy, close});
    rig.pointer->StartPoint();
    rig.Run(3);
    buyButton->onClick.Invoke();
    rig.Run(3);
    EXPECT_TRUE(rig.pointer->IsWalking()) << "the walk goes on to the next target";
    close->GetComponent<Button>()->onClick.Invoke();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); }));
    EXPECT_FALSE(rig.blocker->activeSelf());
}

TEST(TutorPointer, ATargetThatGoesWhileTheHandMovesToItEndsTheWalk) {
    // The hand glides to a target (0.5 s) and settles on it (0.5 s) before it looks at what the target
    // is; a tile can be cleared or erased, a button or station taken away, in that second.
    struct Case {
        const char* name;
        // A function rather than a ready object, because the target has to be created after the
        // case's own EngineReset.
        std::function<TutorItem*()> make;
        // Seconds from the start of the walk: 0.25 falls in the middle of the glide, and 0.75 is
        // 0.25 s into the settling.
        float goesAfter;
    };
    auto tile = [] {
        GameObject* g = GameObject::Create("Tile");
        g->AddComponent<SpriteRenderer>();
        g->AddComponent<Tile>();
        return g->AddComponent<TutorItem>();
    };
    auto button = [] { return ButtonTarget("Buy"); };
    auto station = [] { return MakeStation("Coffee").generator->gameObject.AddComponent<TutorItem>(); };
    const Case cases[] = {
        {"a tile, while the hand glides", tile, 0.25f},       {"a tile, while the hand settles", tile, 0.75f},
        {"a button, while the hand glides", button, 0.25f},   {"a button, while the hand settles", button, 0.75f},
        {"a station, while the hand glides", station, 0.25f}, {"a station, while the hand settles", station, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineReset reset;
        PointerRig rig;
        TutorItem* target = c.make();
        TutorItem* after = ButtonTarget("Close");
        rig.Run(0.1f);
        rig.pointer->SetTargets({target, after});
        rig.pointer->StartPoint();
        rig.Run(c.goesAfter);
        // Shows that the walk was still running, so its end below comes from the destroyed target.
        ASSERT_TRUE(rig.pointer->IsWalking());
        GameObject::Destroy(&target->gameObject);
        // The button after it still exists, yet the walk must stop here and not skip ahead to it.
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); }, 3));
        // The hand fades out after the walk has ended, so its alpha is only checked once the fade
        // time and a little spare have passed.
        rig.Run(TutorPointer::fadeTime + 0.1f);
        EXPECT_FALSE(rig.blocker->activeSelf()) << "the screen takes taps again";
        EXPECT_FLOAT_EQ(rig.pointer->hand->GetComponent<SpriteRenderer>()->color.a, 0) << "the hand points at nothing";
    }
}

// The market closed before its item is bought: the hand waits, says nothing is wrong, and points at
// the item again when the market opens; the walk goes on with the purchase.
TEST(TutorPointer, AButtonHiddenWhileWaitedOnIsPointedAtAgainWhenItShows) {
    EngineReset reset;
    PointerRig rig;
    TutorItem* buy = ButtonTarget("Buy");
    TutorItem* close = ButtonTarget("Close");
    rig.pointer->SetTargets({buy, close});
    rig.pointer->StartPoint();
    rig.Run(2.5f);
    // Drops earlier messages, so only what is logged from the hiding onwards is counted.
    Log::ClearHistory();
    // Hidden, not destroyed: a destroyed target ends the walk, while a hidden one that was not
    // pressed keeps it waiting.
    buy->gameObject.SetActive(false);
    rig.Run(3);
    EXPECT_TRUE(rig.pointer->IsWalking()) << "the walk ended when the market closed";
    EXPECT_EQ(Log::CountContaining("TutorPointer"), 0) << "a player's way through logged as an error";
    buy->gameObject.SetActive(true);
    // Two seconds leave room for the hand to glide back and settle before the press.
    rig.Run(2);
    buy->GetComponent<Button>()->onClick.Invoke();
    rig.Run(3);
    ASSERT_TRUE(rig.pointer->IsWalking()) << "the walk ended with the purchase";
    close->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(rig.RunUntil([&] { return !rig.pointer->IsWalking(); }, 3));
}
