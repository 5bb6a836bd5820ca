#pragma once

// Registers the automation commands "ads" and "ads.finish" (the connectivity answer, the house
// ads' availability and how the next ad ends) and the ad manager's debug operations. Idempotent.
class AdsAutomation {
public:
    static void Register();
};
