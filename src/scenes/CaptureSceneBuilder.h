#pragma once

// The capture scene (started with --capture): the cafe from a fixed save in the capture folder, with
// the scripted client, a line-up picker on the morning screen, and the tap player with its cursor.
class CaptureSceneBuilder {
public:
    static void Build();
};
