/*
 * Stores the parts shared by the wheels and reports their state as JSON; the turning itself is not
 * done here. BindWheel has to run before a wheel is shown or spun.
 */
#include "goals/PrizeWheel.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"

void PrizeWheel::BindWheel(const Parts& parts) {
    assert(parts.rotatingPoint && parts.upDownPointer && parts.portraitParent && !parts.portraits.empty());
    assert(parts.buttonBack);
    rotatingPoint = parts.rotatingPoint;
    upDownPointer = parts.upDownPointer;
    portraitParent = parts.portraitParent;
    // Replaces the whole list, so a second bind does not append. The order is kept, since an index
    // in it is a slot number.
    portraits.assign(parts.portraits.begin(), parts.portraits.end());
    buttonBack = parts.buttonBack;
}

void PrizeWheel::Inspect(nlohmann::json& out) const {
    out["rotatingPoint"] = UiInspect::PathOf(rotatingPoint.get());
    out["upDownPointer"] = UiInspect::PathOf(upDownPointer.get());
    out["portraitParent"] = UiInspect::PathOf(portraitParent.get());
    nlohmann::json faces = nlohmann::json::array();
    // A slot without a picture or sprite is written as null rather than skipped, so positions in
    // the array still match the slot numbers.
    for (const auto& p : portraits) faces.push_back(p && p->sprite ? nlohmann::json(p->sprite->name) : nullptr);
    out["portraits"] = faces;
    nlohmann::json curve = nlohmann::json::array();
    for (const auto& k : animationCurve) curve.push_back({k.time, k.value});
    out["animationCurve"] = curve;
    out["speedMod"] = speedMod;
    out["spinNum"] = spinNum;
    out["winner"] = winner;
    out["buttonBack"] = UiInspect::PathOf(buttonBack.get());
    out["spinning"] = spinning_;
    out["angle"] = rotatingPoint ? rotatingPoint->transform.localEulerAngles.z : 0.f;
}
