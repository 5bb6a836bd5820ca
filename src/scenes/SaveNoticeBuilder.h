#pragma once

class SaveNotice;

// The banner that tells the player their progress is not being saved; built once, it lives across
// scenes. Every scene builder makes sure it is there.
class SaveNoticeBuilder {
public:
    static SaveNotice* Ensure();
};
