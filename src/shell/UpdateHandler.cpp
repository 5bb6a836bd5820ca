/*
 * Keeps a panel hidden until Clear shows it, starts a short scale pulse and wipes the saved keys.
 */
#include "shell/UpdateHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/Tweening.h"

void UpdateHandler::Awake() {
    Instance = this;
    gameObject.SetActive(false);
    for (auto& child : transform.children()) {
        if (auto* group = child->GetComponent<CanvasGroup>()) {
            group->interactable = true;
            group->alpha = 1;
            break;
        }
    }
}

void UpdateHandler::Clear() {
    gameObject.SetActive(true);
    if (transform.childCount() > 1) {
        Transform& pulse = *transform.GetChild(1);
        // The starting scale is kept so that the second tween, run as the first one's action, can
        // return to it. Both ignore the time scale, so the pulse also plays while the game is
        // paused.
        Vector3 rest = pulse.localScale;
        Tweening::ScaleAction(pulse, {1.002f, 1.002f, 1.002f}, 0.5f, true,
                              [&pulse, rest] { Tweening::Scale(pulse, rest, 0.5f, true); });
    }
    PrefStore::DeleteAll();
}

void UpdateHandler::Hide() { gameObject.SetActive(false); }

void UpdateHandler::Inspect(nlohmann::json& out) const { out["visible"] = gameObject.activeSelf(); }
