#include "scenes/PlaceholderScenes.h"

#include "engine/platform/PrefStore.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/ShellUi.h"
#include "shell/AudioManager.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"

using namespace ShellUi;

namespace {
GameObject* Build(const char* backdrop, const char* title, const char* text) {
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();
    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, backdrop, 0.3f);
    GameObject* card = Node("Placeholder", canvas, {0, 100}, {860, 560});
    Picture(card, "Panel", kCream);
    GameObject* ribbon = Node("Header", card->transform, {0, 270}, {600, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Title", ribbon->transform, {0, 6}, {560, 100}), title, "Comfortaa-Bold", 54, Color::white());
    Label(Node("Text", card->transform, {0, 90}, {760, 200}), text, "Quicksand-Bold", 44, kCocoa);
    Button* back = PillButton("BackButton", card->transform, {0, -200}, {480, 160}, "ButtonOrange", "Back to start",
                              kOrangeDark, 52);
    back->onClick.AddListener([] {
        if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(1);
    });
    return card;
}
}  // namespace

void PlaceholderScenes::BuildTileMatch() { Build("TileBackdrop", "Tile-match", "The tile-match scene is on its way."); }
void PlaceholderScenes::BuildCafe() { Build("CafeInterior", "Cafe", "The cafe scene is on its way."); }
// Until the guided first day exists, a new player can still start: the keys the tutorials leave
// behind are written (the booster and market tutorials too) and the first ordinary cafe day opens.
void PlaceholderScenes::BuildTutorial() {
    GameObject* card = Build("CafeInterior", "Welcome!", "Your little cafe is ready. The guided first day is still being written.");
    card->transform.size.y = 700;
    if (Transform* header = card->transform.Find("Header")) header->localPosition.y = 340;
    if (Transform* text = card->transform.Find("Text")) text->localPosition.y = 140;
    if (Transform* back = card->transform.Find("BackButton")) back->localPosition.y = -230;
    Button* start = PillButton("StartDayButton", card->transform, {0, -50}, {560, 160}, "ButtonGreen", "Start day 2",
                               kLeafDark, 52);
    start->onClick.AddListener([] {
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("TutorBoosterComplete", 1);
        PrefStore::SetInt("TutorMarketComplete", 1);
        PrefStore::SetInt("Day", 2);
        PrefStore::SetInt("MahjongCompleted", 1);
        if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(3);
    });
}
