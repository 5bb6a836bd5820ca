#pragma once
#include <string>

#include "engine/core/Component.h"
#include "tilematch/FieldLayout.h"

// Reads the two layout files of the content folder and picks the layout of a stage.
class FieldLoader : public Component {
    TC_COMPONENT(FieldLoader)
public:
    static constexpr const char* kFieldFile = "/MahjongField.json";
    static constexpr const char* kEasyFieldFile = "/EasyMahjongField.json";
    static constexpr int kDebugField = 5;
    static constexpr int kDebugEasyField = 3;

    bool debug = false;
    FieldVariant fieldPublic;  // edited by the authoring tools
    std::string textAsset;
    std::string testField;

    // A uniformly random layout of the normal file (layout 5 in debug mode).
    Fields LoadField();
    // Layout `id` of the easy file, the last one beyond its end (layout 3 in debug mode).
    Fields LoadEasyField(int id);
    // Authoring: writes fieldPublic to the easy file in one line, and reads it back.
    void SaveField();
    void LoadFieldInspector();

    // The valid layouts of a content file (logged and skipped when broken). Never empty: a file
    // without a usable layout yields the built-in one.
    static FieldVariant ReadFile(const std::string& fileName);

    void Inspect(nlohmann::json& out) const override;
};
