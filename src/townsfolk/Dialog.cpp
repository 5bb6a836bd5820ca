/*
 * Feeds the tutorial character lines from a plain list, sizes its bubble, and switches the
 * character between its cafe size and a larger one.
 */
#include "townsfolk/Dialog.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr float kBigScale = 1.48f;
}  // namespace

void Dialog::SetPhrases(const std::vector<std::string>& texts) {
    phrases.clear();
    for (const auto& t : texts) phrases.push_back({t, {}});
}

// An id outside the list gives null. The pointer leads into phrases, so it must not be kept across
// a SetPhrases call.
const std::string* Dialog::TextFor(int id) const {
    if (id < 0 || id >= static_cast<int>(phrases.size())) return nullptr;
    return &phrases[static_cast<size_t>(id)].phrase;
}

Routine Dialog::ShowBubbleRoutine() {
    return BubblePop(bubble ? bubble->transform.localScale : bubbleScale, 0.5f, 0.5f, 0.5f);
}

Vector3 Dialog::BubbleSizeForShow() const { return bubble ? bubble->transform.localScale : bubbleScale; }

void Dialog::TransformToMahjong() {
    if (characterImage) characterImage->sortingLayerName = "UI";
    // bigForm_ stops repeated calls from multiplying again: scale 1 becomes 1.48 once, and
    // TransformToCafe divides it back.
    if (!bigForm_) transform.localScale = transform.localScale * kBigScale;
    bigForm_ = true;
}

void Dialog::TransformToCafe() {
    if (characterImage) characterImage->sortingLayerName = "Default";
    if (bigForm_) transform.localScale = transform.localScale * (1 / kBigScale);
    bigForm_ = false;
}

void Dialog::Inspect(nlohmann::json& out) const {
    InspectShared(out);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : phrases) list.push_back(p.phrase);
    out["phrases"] = list;
}
