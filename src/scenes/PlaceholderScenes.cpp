/*
 * Builds a whole scene out of one card: managers, camera and canvas first, then the card with its
 * title, its text and a button back to scene 1. BuildTutorial takes that card, makes it taller and
 * adds a second button, which writes the progress keys and moves on to scene 3.
 */
#include "scenes/PlaceholderScenes.h"

#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "scenes/Scenes.h"
#include "scenes/ui/UiKit.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"

using namespace UiKit;
using namespace Palette;

namespace {
GameObject* Build(const char* backdrop, const char* title, const char* text) {
    EnsureRunManagers();
    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, backdrop, 0.3f);
    GameObject* card = Card("Placeholder", canvas, {0, 100}, {860, 560});
    Ribbon(card->transform, {0, 270}, title);
    Label(UiNode("Text", card->transform, {0, 90}, {760, 200}), text, 44, kCocoa, Font::Body);
    Button* back = PillButton("BackButton", card->transform, {0, -200}, {480, 160}, Pill::Orange, "Back to start", 52);
    back->onClick.AddListener([] {
        if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(1);
    });
    return card;
}
}  // namespace

// Until the guided first day exists, a new player can still start: the keys the tutorials leave
// behind are written (the booster and market tutorials too) and the first ordinary cafe day opens.
void PlaceholderScenes::BuildTutorial() {
    GameObject* card = Build("CafeInterior", "Welcome!",
                             "Your little cafe is ready. The guided first day is still being written.");
    // The extra height makes room for the start button between the text and the back button. The
    // header's 340 is 700 / 2 - 10, the same distance from the top edge as Build's 270 with a
    // height of 560.
    card->transform.size.y = 700;
    if (Transform* header = card->transform.Find("Header")) header->localPosition.y = 340;
    if (Transform* text = card->transform.Find("Text")) text->localPosition.y = 140;
    if (Transform* back = card->transform.Find("BackButton")) back->localPosition.y = -230;
    Button* start = PillButton("StartDayButton", card->transform, {0, -50}, {560, 160}, Pill::Green, "Start day 2", 52);
    start->onClick.AddListener([] {
        // The keys are written before the transition is asked for, so scene 3 starts with them in
        // the store. They are written even when there is no loader to move on with.
        PrefStore::SetInt(PrefKeys::TutorComplete, 1);
        PrefStore::SetInt(PrefKeys::TutorBoosterComplete, 1);
        PrefStore::SetInt(PrefKeys::TutorMarketComplete, 1);
        PrefStore::SetInt(PrefKeys::Day, 2);
        PrefStore::SetInt(PrefKeys::MahjongCompleted, 1);
        if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(3);
    });
}
