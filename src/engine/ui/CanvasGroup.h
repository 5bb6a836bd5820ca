#pragma once
#include "engine/core/Component.h"

// A fade group: alpha, interactable and blocksRaycasts multiply down the tree.
class CanvasGroup : public Component {
    TC_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Products over this object and its ancestors' groups.
    static float AlphaAt(const GameObject& g);
    static bool InteractableAt(const GameObject& g);
    static bool BlocksRaycastsAt(const GameObject& g);
    void Inspect(nlohmann::json& out) const override;
};
