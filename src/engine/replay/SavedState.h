#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The game's saved state as replays see it: every PrefStore entry and the files the game saves in
// its folders of the data folder (the game names them at start-up), plus settings.json without its
// secrets when a replay starts from it.
class SavedState {
public:
    // Folders of the data folder whose files are saved progress ("Resources").
    static inline std::vector<std::string> folders;
    // PrefStore keys that name the install rather than hold progress (an id drawn from the device's
    // entropy, never from the seed): a replay neither carries them nor counts them in its hash.
    static inline std::vector<std::string> installKeys;

    // {"prefs": [{"k","t","v"}...], "files": {"relative/path": text or {"base64"}}}, settings.json included;
    // the install keys left out.
    static nlohmann::json Snapshot();
    // Writes a snapshot into the (empty) data folder: its files, and a PrefStore holding its entries
    // (opened and closed again). A path in the snapshot that would leave the folder is refused.
    [[nodiscard]] static bool Restore(const nlohmann::json& snapshot, std::string& why);

    // A hash of the whole saved state (sorted pref dump but the install keys, saved files) and the
    // active scene.
    static uint64_t Hash();
    // A hash of the live object tree: names, activity, transforms, components and texts. Where a
    // replay starts to drift, this moves first.
    static uint64_t TreeHash();
    static std::string Hex(uint64_t value);
};
