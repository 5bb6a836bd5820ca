/*
 * Works out the combined effect of the fade groups at and above an object. The three static
 * queries share one upward walk, ForGroupsAbove, and differ in what they accumulate; nothing is
 * cached, so a change to a group shows in the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiInspect.h"

namespace {
// Calls `visit` for every enabled group from `g` upwards, stopping after one that ignores its parents.
template <class F>
void ForGroupsAbove(const GameObject& g, F visit) {
    // Starts at the object itself, so its own group counts too.
    for (const Transform* t = &g.transform; t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject.components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            visit(*group);
            // Noted rather than acted on, so that other groups on the same object are still
            // visited before the walk ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& g) {
    float a = 1;
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    ForGroupsAbove(g, [&](const CanvasGroup& group) { a *= group.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& g) {
    bool on = true;
    ForGroupsAbove(g, [&](const CanvasGroup& group) { on = on && group.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& g) {
    bool on = true;
    ForGroupsAbove(g, [&](const CanvasGroup& group) { on = on && group.blocksRaycasts; });
    return on;
}

void CanvasGroup::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["alpha"] = alpha;
    out["interactable"] = interactable;
    out["blocksRaycasts"] = blocksRaycasts;
    out["ignoreParentGroups"] = ignoreParentGroups;
}
