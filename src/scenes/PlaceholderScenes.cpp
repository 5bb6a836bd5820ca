#include "scenes/PlaceholderScenes.h"

#include "scenes/ShellUi.h"
#include "shell/AudioManager.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"

using namespace ShellUi;

namespace {
void Build(const char* backdrop, const char* title, const char* text) {
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, backdrop, 0.3f);
    GameObject* card = Node("Placeholder", canvas, {0, 100}, {860, 560});
    Picture(card, "Panel", kCream);
    GameObject* ribbon = Node("Header", card->transform, {0, 270}, {600, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Title", ribbon->transform, {0, 6}, {560, 100}), title, "Comfortaa-Bold", 54, Color::white());
    Label(Node("Text", card->transform, {0, 40}, {760, 260}), text, "Quicksand-Bold", 44, kCocoa);
    Button* back = PillButton("BackButton", card->transform, {0, -200}, {480, 160}, "ButtonOrange", "Back to start",
                              kOrangeDark, 52);
    back->onClick.AddListener([] {
        if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(1);
    });
}
}  // namespace

void PlaceholderScenes::BuildTileMatch() { Build("TileBackdrop", "Tile-match", "The tile-match scene is on its way."); }
void PlaceholderScenes::BuildCafe() { Build("CafeInterior", "Cafe", "The cafe scene is on its way."); }
void PlaceholderScenes::BuildTutorial() { Build("CafeInterior", "Tutorial", "The first-day tutorial is on its way."); }
