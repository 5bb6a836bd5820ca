// Automation command lines as they come over the network channel: every line gets one answer object
// (possibly an error), never a crash. Time is bounded so a line cannot hold the fuzzer for long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "engine/automation/Automation.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Automation* driver = [] {
        Files::SetPersistentPath(FuzzFolder("tilecafe-fuzz-automation"));
        if (!PrefStore::Open()) std::abort();
        Input::Install();
        Tweens::Install();
        return new Automation();
    }();
    std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos) return 0;
    // Frame counts beyond a few seconds are a slow input, not a fault.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_object()) {
        std::string name = parsed.value("cmd", parsed.value("command", nlohmann::json())).is_string()
                               ? parsed.value("cmd", parsed.value("command", std::string()))
                               : std::string();
        if (name == "frames" || name == "step" || name == "until" || name == "tap") {
            const double most = name == "frames" ? 120 : 2;
            for (auto& item : parsed.items())
                if (item.value().is_number() && item.value().get<double>() > most) return 0;
        }
    }
    std::string answer = driver->HandleLine(line, Automation::Channel::Network);
    if (!answer.empty() && nlohmann::json::parse(answer, nullptr, false).is_discarded()) __builtin_trap();
    return 0;
}
