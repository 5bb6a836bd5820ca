#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundDefinition.h"

// The sound definitions shipped in content/audio: effects.json (effects, pitch series, aliases) and
// music.json (looped tracks and the menu/cafe/tile-match groups). Definitions that fail to parse are
// logged and left out; the rest still load.
class SoundCatalog {
public:
    // Reads <contentDir>/audio/effects.json and music.json. False when either is missing or broken.
    [[nodiscard]] bool Load(const std::filesystem::path& contentDir);
    [[nodiscard]] bool LoadEffects(std::string_view jsonText);
    [[nodiscard]] bool LoadMusic(std::string_view jsonText);

    const SoundDefinition* FindEffect(std::string_view name) const;
    const SoundDefinition* FindMusic(std::string_view name) const;
    std::vector<std::string> EffectNames() const;  // aliases included
    std::vector<std::string> MusicNames() const;
    // Track names of a group in music.json ("menu", "cafe", "tileMatch"); empty when unknown.
    std::vector<std::string> MusicGroup(std::string_view group) const;

private:
    std::map<std::string, SoundDefinition, std::less<>> effects;
    std::map<std::string, std::string, std::less<>> aliases;
    std::map<std::string, SoundDefinition, std::less<>> music;
    std::map<std::string, std::vector<std::string>, std::less<>> groups;
};

// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; nullopt when it is not one.
std::optional<float> NoteFrequency(std::string_view name);
