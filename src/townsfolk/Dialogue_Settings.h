#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "townsfolk/DialogScene.h"

// A parsed dialog script: a townsperson's (or a special visitor's) scenes in play order.
class Dialogue_Settings {
public:
    std::vector<DialogScene> scenes;

    static constexpr const char* folder = "Clients/TextAssets/";

    // Loads the text asset "Clients/TextAssets/" + fileName and parses it. A missing asset, an
    // unsafe name or a document that does not parse is logged with the script's name.
    [[nodiscard]] static std::optional<Dialogue_Settings> Load_text(const std::string& fileName);
    // Parses an already loaded text asset; `origin` names it in the log.
    [[nodiscard]] static std::optional<Dialogue_Settings> Load_name(std::string_view textAsset,
                                                                    std::string_view origin = "script");
    // The parse without logging: on failure `error` says why.
    [[nodiscard]] static std::optional<Dialogue_Settings> Parse(std::string_view xml, std::string* error = nullptr);

    const DialogScene* Scene(int index) const {
        return index >= 0 && index < static_cast<int>(scenes.size()) ? &scenes[static_cast<size_t>(index)] : nullptr;
    }
};

// XML Schema value syntax: integers in decimal with an optional sign, booleans as true/false/1/0,
// surrounding white space allowed. Nothing on a malformed value.
std::optional<int> ParseXmlInt(std::string_view text);
std::optional<bool> ParseXmlBool(std::string_view text);
