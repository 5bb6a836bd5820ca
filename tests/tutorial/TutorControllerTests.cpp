/*
 * Runs the market tutorial's controller in a small scene and checks when it starts, when it pays
 * its gift and when it records that it is done. Tests talk to it through PrefStore: they store the
 * day and coins, build the rig, step frames and read the results back. Stored values outlive
 * LeaveTheScene, so a second rig built after it behaves as the player's next visit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "support/EngineReset.h"
#include "support/SceneHelpers.h"
#include "tutorial/TutorController.h"
#include "tutorial/TutorItem.h"
#include "tutorial/TutorPointer.h"

namespace {

constexpr float kFrame = 1 / 30.f;

// The market tutorial's controller with a pointer and its two fixed targets: the market button and
// the button pressed after the purchase. No market: its first item cannot be pointed at here.
struct MarketTutorialRig {
    // The rig only points at these objects and does not own them. After LeaveTheScene a test
    // builds a new rig instead of using the old one's pointers.
    TutorController* controller = nullptr;
    TutorPointer* pointer = nullptr;
    Button* marketButton = nullptr;
    Button* closeButton = nullptr;

    // With no `ready` given, readyToStart is an empty function, and the controller must take that
    // as nothing to wait for.
    explicit MarketTutorialRig(std::function<bool()> ready = {}) {
        Engine::BuildScope scope;
        GameObject* p = GameObject::Create("TutorPointer");
        p->AddComponent<SpriteRenderer>();
        GameObject* hand = GameObject::Create("Hand", &p->transform);
        hand->AddComponent<SpriteRenderer>();
        pointer = p->AddComponent<TutorPointer>();
        pointer->hand = hand;
        marketButton = GameObject::Create("MarketButton")->AddComponent<Button>();
        marketButton->gameObject.SetActive(false);  // hidden until the market tutorial
        closeButton = GameObject::Create("CloseButton")->AddComponent<Button>();
        controller = GameObject::Create("Market")->AddComponent<TutorController>();
        controller->tutorPointer = pointer;
        controller->targetTransforms = {&marketButton->gameObject, &closeButton->gameObject};
        controller->readyToStart = std::move(ready);
    }
    void Run(float seconds) {
        // The cast drops any part of a frame, so a run can be a frame shorter than asked, never
        // longer.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) Engine::Frame(kFrame);
    }
};

// The scene goes, as when the player quits or moves on.
void LeaveTheScene() { Engine::Reset(); }

int Coins() { return PrefStore::GetInt("Coins", 0); }

}  // namespace

TEST(TutorController, FromDayThreeTheKeyIsWrittenAtOnceAndNothingIsGiven) {
    // Declared before the rig, so it is destroyed after it.
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
    PrefStore::DeleteAll();
    PrefStore::SetInt("Day", 3);
    PrefStore::SetInt("Coins", 10);
    MarketTutorialRig rig;
    rig.Run(1);
    EXPECT_EQ(PrefStore::GetInt("TutorMarketComplete", 0), 1);
    EXPECT_FALSE(rig.controller->enabled());
    EXPECT_FALSE(rig.pointer->IsWalking());
    EXPECT_FALSE(rig.marketButton->gameObject.activeSelf());
    EXPECT_EQ(Coins(), 10);
}

TEST(TutorController, TheGiftIsGivenOnceEvenWhenThePlayerLeavesBeforeTheMarket) {
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
    PrefStore::DeleteAll();
    PrefStore::SetInt("Day", 2);
    PrefStore::SetInt("Coins", 10);
    {
        MarketTutorialRig rig;
        rig.Run(2);
        // The gift is paid when the walk starts, well before the completion key is written. The
        // controller therefore has to remember the payment apart from that key, or the second
        // visit below would pay again.
        EXPECT_EQ(Coins(), 10 + TutorController::gift);
        EXPECT_TRUE(rig.pointer->IsWalking());
        EXPECT_TRUE(rig.marketButton->gameObject.activeSelf()) << "the market button shows for the tutorial";
        EXPECT_FALSE(PrefStore::HasKey("TutorMarketComplete")) << "written once the market button is pressed";
    }
    // The scene goes before the market button was pressed; the next visit runs the tutorial again.
    LeaveTheScene();
    MarketTutorialRig again;
    again.Run(2);
    EXPECT_TRUE(again.pointer->IsWalking());
    EXPECT_EQ(Coins(), 10 + TutorController::gift) << "the gift is not given twice";
}

TEST(TutorController, WaitsUntilTheSceneIsReadyAndTheMarketButtonWritesTheKey) {
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
    PrefStore::DeleteAll();
    PrefStore::SetInt("Day", 2);
    bool ready = false;
    // The lambda reads `ready` by reference, so `ready` is declared first and outlives the rig.
    // Nothing announces the change to true; the controller has to keep asking.
    MarketTutorialRig rig([&ready] { return ready; });
    rig.Run(2);
    EXPECT_FALSE(rig.pointer->IsWalking()) << "a panel still covers the morning";
    EXPECT_EQ(Coins(), 0);
    ready = true;
    rig.Run(2);
    ASSERT_TRUE(rig.pointer->IsWalking());
    EXPECT_EQ(Coins(), TutorController::gift);
    rig.marketButton->onClick.Invoke();
    rig.Run(0.5f);
    // The close button has not been pressed yet, so the key depends on the market button alone and
    // not on the end of the walk.
    EXPECT_EQ(PrefStore::GetInt("TutorMarketComplete", 0), 1);
    // Leaving the scene now does not bring the tutorial back.
    LeaveTheScene();
    MarketTutorialRig later;
    later.Run(1);
    // Day is still 2 here, so it is the stored key that switches this controller off.
    EXPECT_FALSE(later.controller->enabled());
    EXPECT_FALSE(later.pointer->IsWalking());
    EXPECT_EQ(Coins(), TutorController::gift);
}
