#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"

// The capture mode's fixed save state. The mode keeps a save folder of its own beside the player's
// (started with --capture), so the state it wipes and writes is never a player's progress.
class CreoItitializer : public Component {
    TC_COMPONENT(CreoItitializer)
public:
    // The capture folder that goes with a data folder: its path with "-capture" added.
    static std::string CaptureFolder(std::string_view dataFolder);
    // Moves the persistent data folder to the capture folder; call before the store opens.
    static void EnterCaptureMode();
    static bool IsCaptureMode();

    // Deletes every key of the store and writes the fixed state (only in capture mode). Done on
    // creation, unless the scene's builder did it before building.
    static void WriteState();

protected:
    void Awake() override;
};
