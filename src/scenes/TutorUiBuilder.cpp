/*
 * Builds the tutorials' pointing hand with its tap blocker, and attaches the market tutorial to an
 * already built cafe. MarketTutorial makes its own canvas and hand, then gives a TutorController
 * its targets, a readiness test and a handler for the end. Those callbacks run long after the
 * build, so they hold Refs and test them before use.
 */
#include "scenes/TutorUiBuilder.h"

#include "cafe/MergeGameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/ui/UiKit.h"
#include "shop/MarketManager.h"
#include "tutorial/TutorController.h"
#include "tutorial/TutorPointer.h"

using namespace UiKit;
using namespace Palette;

TutorPointer* TutorUiBuilder::Pointer(Transform& canvas) {
    GameObject* blocker = UiNode("TutorBlocker", canvas, {0, 0}, {1080, 1920});
    // Fully transparent yet still a tap target: Taps::Catch makes it take input, and the colour
    // set here replaces the ink tint. It starts inactive, or it would swallow taps from the start.
    Picture(blocker, "WhitePixel", kInk, Taps::Catch)->color = Color(0, 0, 0, 0);
    blocker->SetActive(false);

    GameObject* pointer = UiNode("TutorPointer", canvas, {0, 0}, {170, 170});
    Image* ring = Picture(pointer, "Glow");
    ring->color.a = 0.9f;
    // The finger points down at the target from above, so targets at the screen's foot stay clear.
    GameObject* hand = UiNode("Hand", pointer->transform, {0, 0}, {10, 10});
    // The 120 holds just until the Tap clip plays, which moves the finger between 130 and 88.
    GameObject* finger = UiNode("Finger", hand->transform, {0, 120}, {150, 150});
    finger->transform.localEulerAngles.z = 180;
    Picture(finger, "PointerHand", Color::white());
    AnimationClip tap("Tap", 0.9f);
    // Measured from the finger's centre, its near edge dips from 130 - 75 = 55 above the target to
    // 88 - 67.5 = 20.5, the scale of 0.9 included.
    tap.Position({{0, {0, 130, 0}}, {0.45f, {0, 88, 0}}, {0.9f, {0, 130, 0}}}, Interpolation::Smooth)
        .Scale({{0, {1, 1, 1}}, {0.45f, {0.9f, 0.9f, 1}}, {0.9f, {1, 1, 1}}}, Interpolation::Smooth)
        .Loop();
    auto* anim = finger->AddComponent<Animation>();
    anim->AddClip(std::move(tap));
    anim->playOnStart = "Tap";
    auto* walker = pointer->AddComponent<TutorPointer>();
    // Takes the animated Finger node, not the "Hand" node that holds it.
    walker->hand = finger;
    walker->buttonBlocker = blocker;
    return walker;
}

void TutorUiBuilder::MarketTutorial(const CafeSceneBuilder::Parts& cafe) {
    // Without the market or its morning button there is nothing to point at, so no canvas or
    // controller is made.
    if (!cafe.market || !cafe.day || !cafe.day->morningMarketButton) return;
    Engine::BuildScope scope;
    // Over the market and the morning screen, under the curtain.
    Transform& canvas = MakeCanvas("TutorCanvas", 25);
    TutorPointer* pointer = Pointer(canvas);
    MarketManager* market = cafe.market;
    auto* tutor = market->gameObject.AddComponent<TutorController>();
    tutor->market = market;
    tutor->tutorPointer = pointer;
    // The scroll view is expected on the direct parent of the item list; another level between
    // them would leave `rect` without it.
    if (market->itemsParent && market->itemsParent->transform.parent())
        tutor->rect = market->itemsParent->transform.parent()->gameObject.GetComponent<ScrollRect>();
    Transform* close = market->panel ? market->panel->transform.Find("Card/CloseButton") : nullptr;
    // Order matters: the button that opens the market, then the one that closes it. A missing
    // close button leaves a null in the second place.
    tutor->targetTransforms = {&cafe.day->morningMarketButton->gameObject, close ? &close->gameObject : nullptr};
    // The morning screen is up and open for taps, and nothing (the daily calendar) covers it.
    Ref<Button> start = cafe.day->levelStartButton;
    Transform* daily = cafe.overlay ? cafe.overlay->Find("DailyRewards/Panel") : nullptr;
    Ref<GameObject> dailyPanel = daily ? &daily->gameObject : nullptr;
    // The counter's market button, hidden until the tutorial, shows once it is over.
    Ref<Button> counter = cafe.counterMarket;
    TutorController::OnTutorEnd.AddForLifeOf(tutor, [counter] {
        if (counter) counter->gameObject.SetActive(true);
    });
    // With the start button showing, an open daily panel gives false and a closed or absent one
    // gives true. A missing start button gives false.
    tutor->readyToStart = [start, dailyPanel] {
        if (!start || !start->gameObject.activeInHierarchy()) return false;
        return !dailyPanel || !dailyPanel->activeInHierarchy();
    };
}
