#pragma once

// The sensible ranges of the saved whole numbers the shell owns. A save outside them (damaged, or
// edited by hand) reads clamped, so no reader meets a level the need curve cannot take, a day count
// that overflows when days are added to it, or a scene index past the play scenes.
class SavedNumberRanges {
public:
    // Called once at start-up, before the first scene.
    static void Install();
};
