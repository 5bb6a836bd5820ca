/*
 * Opens and closes the map by fading its canvas group, and decides whether the button leading to
 * it is visible. The first panel to wake becomes Instance and registers as the map view. SetPanel
 * switches the group's object on before fading in, but off only after fading out.
 */
#include "goals/MapPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInspect.h"
#include "goals/MapController.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"

void MapPanel::Awake() {
    if (!Instance) {
        Instance = this;
        MapView::Register(*this, *this);
    }
    if (Button* open = buttonOpen.get()) {
        // Visible once the map has been opened, whatever the day, or from day openFromDay on.
        const bool shown = PrefStore::GetInt(PrefKeys::MapUnlocked, 0) > 0 ||
                           PrefStore::GetInt(PrefKeys::Day, 0) >= openFromDay;
        open->gameObject.SetActive(shown);
    }
    if (CanvasGroup* group = canvasGroup.get()) group->gameObject.SetActive(false);
}

void MapPanel::OnDestroy() {
    // A second panel being destroyed must not clear the first one's Instance.
    if (Instance.get() == this) Instance = nullptr;
    MapView::Unregister(*this);
}

void MapPanel::SetPanel(bool state) {
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    // Stops a running fade, so a close under way cannot switch off a panel just reopened.
    Tween::Kill(*group);
    if (state) {
        // Saved for Awake, which shows the button by it in later runs.
        PrefStore::SetInt(PrefKeys::MapUnlocked, 1);
        group->gameObject.SetActive(true);
        Tweening::TweenAlphaTo(*group, 1, fadeDuration, true);
        if (MapController* map = mapController.get()) map->OpenMap();
        // Opened once, the map keeps its button.
        if (Button* open = buttonOpen.get()) open->gameObject.SetActive(true);
        return;
    }
    GameObject* panel = &group->gameObject;
    Tweening::TweenAlphaToAction(*group, 0, fadeDuration, true, [panel] { panel->SetActive(false); });
}

void MapPanel::SetCloseButton(bool state) {
    if (Button* close = buttonClose.get()) close->gameObject.SetActive(state);
}

void MapPanel::Inspect(nlohmann::json& out) const {
    out["Instance"] = Instance.get() == this;
    out["canvasGroup"] = UiInspect::PathOf(canvasGroup.get());
    out["buttonOpen"] = UiInspect::PathOf(buttonOpen.get());
    out["buttonClose"] = UiInspect::PathOf(buttonClose.get());
    out["mapController"] = UiInspect::PathOf(mapController.get());
}
