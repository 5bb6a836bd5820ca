// The settings file in the data folder: any bytes load as settings or are refused with defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string made = FuzzFolder("tilecafe-fuzz-settings");
        Files::SetPersistentPath(made);
        return made;
    }();
    if (!Files::WriteAll(folder + "/settings.json", std::string(reinterpret_cast<const char*>(data), size))) return 0;
    Settings::Load();
    (void)Settings::GetString("analytics_api_key");
    (void)Settings::GetInt("analytics_outbox_cap", 5);
    (void)Settings::GetFloat("volume", 1);
    (void)Settings::GetBool("web_automation");
    return 0;
}
