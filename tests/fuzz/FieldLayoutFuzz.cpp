// Layout files: any text must parse into valid layouts or errors, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tilematch/FieldRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    FieldVariant variant = FieldRules::Parse(text, "fuzz", errors);
    // What was accepted must survive a write and a second read unchanged in count.
    std::vector<std::string> again;
    FieldVariant reread = FieldRules::Parse(FieldRules::ToJson(variant), "fuzz", again);
    if (reread.fields.size() != variant.fields.size()) __builtin_trap();
    return 0;
}
