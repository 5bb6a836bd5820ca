#include "engine/core/ResetOnEngineReset.h"

#include <utility>
#include <vector>

namespace {
// A function-local static: the helpers register while the program's statics are being made.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void ResetOnEngineReset::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetOnEngineReset::ResetAll() {
    for (auto& reset : Resets()) reset();
}
