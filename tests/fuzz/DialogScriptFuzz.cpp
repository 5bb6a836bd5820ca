// Dialog scripts: any document is either a script or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "townsfolk/Dialogue_Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = Dialogue_Settings::Parse(xml, &error);
    if (script) {
        // Walk every scene the way the player does, by index, including one past the end.
        for (int i = -1; i <= static_cast<int>(script->scenes.size()); ++i) (void)script->Scene(i);
    }
    (void)ParseXmlInt(xml);
    (void)ParseXmlBool(xml);
    return 0;
}
