#pragma once
#include <string>

#include "engine/core/Component.h"

// A component that only runs timed sequences for the ad SDK (load retries, the house ads' loads),
// on an object of its own that survives scene changes.
class AdsHost : public Component {
    TC_COMPONENT(AdsHost)
public:
    static AdsHost* Create(const std::string& name);
};
