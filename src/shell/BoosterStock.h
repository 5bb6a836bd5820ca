#pragma once
#include "engine/platform/PrefStore.h"

// A booster stock as saved under its key. A new player holds two of each; the first read writes
// that 2 back, so that a grant made before the level is ever shown adds to 2, not to nothing.
inline int ReadBoosterStock(const char* key) {
    if (!PrefStore::HasKey(key)) PrefStore::SetInt(key, 2);
    return PrefStore::GetInt(key, 2);
}
