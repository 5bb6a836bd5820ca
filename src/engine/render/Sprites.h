#pragma once
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

// The sprite catalogue: every content/sprites/*.json merged, name -> Sprite, plus ordered sets.
// Loading reads metadata only; pictures are rasterised by the renderer when first drawn.
class Sprites {
public:
    // Loads <contentDir>/sprites/*.json (file-name order; a later file overrides a name). Bad files
    // and bad entries are logged and skipped. Returns the number of sprites known afterwards.
    static int Load(const std::string& contentDir);
    // Adds the entries of one catalogue document; `contentDir` resolves "svg" paths.
    static int LoadDocument(const std::string& jsonText, const std::string& contentDir, const std::string& origin);
    // The sprite, or nullptr (logged once per name). Loads from Files::ContentPath() on first use.
    static const Sprite* Get(const std::string& name);
    static bool Has(const std::string& name);
    // The set's sprites in catalogue order (unknown members left out); an unknown set is empty.
    static const std::vector<const Sprite*>& GetSet(const std::string& name);
    static std::vector<std::string> Names();
    static bool loaded();
    // Forgets everything (tests). Renderers must not hold pictures of the old sprites.
    static void Clear();
};
