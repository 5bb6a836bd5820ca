/*
 * Keeps the capture mode's saves apart from the player's and fills them with one fixed state.
 * EnterCaptureMode moves the persistent path to a folder of its own and must come first, since
 * Awake and WriteState leave the saves alone until then. WriteState may run ahead of Awake, and
 * writtenForThisLoad keeps Awake from doing it again.
 */
#include "capture/CreoItitializer.h"

#include "engine/core/Log.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"

namespace {
std::string captureFolder;  // set once the mode is entered
bool writtenForThisLoad = false;
const ResetOnEngineReset resets{captureFolder, writtenForThisLoad};
}  // namespace

std::string CreoItitializer::CaptureFolder(std::string_view dataFolder) {
    // Slashes at the end go first, so /data/cafe/ gives /data/cafe-capture, a neighbour and not a
    // folder inside.
    std::string folder(dataFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "-capture";
}

void CreoItitializer::EnterCaptureMode() {
    captureFolder = CaptureFolder(Files::PersistentPath());
    Files::SetPersistentPath(captureFolder);
}

// The path is compared as well, so pointing it elsewhere later ends the mode.
bool CreoItitializer::IsCaptureMode() { return !captureFolder.empty() && Files::PersistentPath() == captureFolder; }

void CreoItitializer::Awake() {
    if (!IsCaptureMode()) {
        // Never over a player's saves.
        Log::Warning("capture save state: not in capture mode; the saves are left alone");
        return;
    }
    // A scene builder that reads the state while it builds has written it already.
    if (!writtenForThisLoad) WriteState();
    writtenForThisLoad = false;
}

void CreoItitializer::WriteState() {
    if (!IsCaptureMode()) return;
    writtenForThisLoad = true;
    // Wipes the whole store, which is why the mode is checked first; leftovers of an earlier run
    // then stay out of the state.
    PrefStore::DeleteAll();
    PrefStore::SetString(PrefKeys::Cups, "CatsCup");
    PrefStore::SetInt(PrefKeys::Coins, 627);
    PrefStore::SetInt(PrefKeys::CoffeeSpots, 1);
    PrefStore::SetInt(PrefKeys::Day, 25);
    PrefStore::SetInt(PrefKeys::Exp, 52);
    PrefStore::SetInt(PrefKeys::Level, 7);
    PrefStore::SetInt(PrefKeys::Gems, 5);
    PrefStore::SetInt(PrefKeys::TutorComplete, 1);
    PrefStore::SetInt(PrefKeys::MahjongCompleted, 1);
    PrefStore::SetInt(PrefKeys::TutorBoosterComplete, 1);
    PrefStore::SetInt(PrefKeys::TutorMarketComplete, 1);
}
