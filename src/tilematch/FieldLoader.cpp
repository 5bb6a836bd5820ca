/*
 * Loads stage layouts from the content folder, reading the file anew on each call. Both pickers go
 * through ReadFile, whose fallback keeps the list non-empty, so their indexes stay in range. The
 * authoring pair moves fieldPublic to and from the easy file without that fallback.
 */
#include "tilematch/FieldLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "tilematch/FieldRules.h"

FieldVariant FieldLoader::ReadFile(const std::string& fileName) {
    const std::string path = Files::ContentPath() + fileName;
    FieldVariant variant;
    if (auto text = Files::ReadAll(path)) {
        std::vector<std::string> errors;
        variant = FieldRules::Parse(*text, fileName, errors);
        for (auto& e : errors) Log::Error("Field layouts " + e);
    } else {
        Log::Error("Field layouts " + fileName + ": the file cannot be read");
    }
    if (variant.fields.empty()) {
        Log::Error("Field layouts " + fileName + ": no usable layout, playing the built-in one");
        variant.fields.push_back(FieldRules::BuiltInField());
    }
    return variant;
}

Fields FieldLoader::LoadField() {
    FieldVariant variant = ReadFile(kFieldFile);
    const int count = static_cast<int>(variant.fields.size());
    // With only four usable layouts, debug mode takes index 3.
    const int index = debug ? std::min(kDebugField, count - 1) : Random::Range(0, count);
    return variant.fields[static_cast<size_t>(index)];
}

Fields FieldLoader::LoadEasyField(int id) {
    FieldVariant variant = ReadFile(kEasyFieldFile);
    const int count = static_cast<int>(variant.fields.size());
    // Indexes count usable layouts, since broken ones are already left out: with layout 1 broken,
    // id 1 gives the file's layout 2. std::clamp needs count - 1 to be at least 0, which ReadFile
    // ensures.
    const int index = debug ? std::min(kDebugEasyField, count - 1) : std::clamp(id, 0, count - 1);
    return variant.fields[static_cast<size_t>(index)];
}

// Writes without validating; a layout that breaks the rules is left out at the next read.
void FieldLoader::SaveField() {
    if (!Files::WriteAll(Files::ContentPath() + kEasyFieldFile, FieldRules::ToJson(fieldPublic)))
        Log::Error("Field layouts: the easy file could not be written");
}

// An unreadable file leaves fieldPublic as it was. A readable one replaces it with the usable
// layouts alone, so a later SaveField writes the file without the others.
void FieldLoader::LoadFieldInspector() {
    auto text = Files::ReadAll(Files::ContentPath() + kEasyFieldFile);
    if (!text) {
        Log::Error("Field layouts: the easy file cannot be read");
        return;
    }
    std::vector<std::string> errors;
    fieldPublic = FieldRules::Parse(*text, kEasyFieldFile, errors);
    for (auto& e : errors) Log::Error("Field layouts " + e);
}

void FieldLoader::Inspect(nlohmann::json& out) const {
    out["debug"] = debug;
    out["fieldPublic"] = nlohmann::json::parse(FieldRules::ToJson(fieldPublic));
    out["textAsset"] = textAsset;
    out["testField"] = testField;
}
