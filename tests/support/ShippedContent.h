#pragma once
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"

// Where a test of the real scenes starts: quiet logs with an empty history, the tweens' frame pass
// installed, saves going to `dataFolder` with an empty store in memory, and the shipped content at
// `contentFolder` read afresh, its sprite catalogue loaded (once a run).
inline void UseShippedContent(const std::string& dataFolder, const std::string& contentFolder) {
    Log::SetQuiet(true);
    Log::ClearHistory();
    Tweens::Install();
    Files::SetPersistentPath(dataFolder);
    Files::SetContentPath(contentFolder);
    Content::ClearCache();
    if (!Sprites::loaded()) Sprites::Load(contentFolder);
    PrefStore::Close();
    PrefStore::DeleteAll();
}
