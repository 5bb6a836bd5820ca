/*
 * Adds a pot and noodles to the base station's cooking. GenerateProcess puts a fresh pot at
 * potPivot, lets it jump to potCookPivot, runs the base process and then fades the noodles in;
 * GenerateMealBase hides the noodles and sends the pot away. The two share tempPot, which holds
 * the current pot and is null once it has been sent off.
 */
#include "cafe/RamenMergeGenerator.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/Tweening.h"

Routine RamenMergeGenerator::GenerateProcess() {
    if (pot) {
        // A station at the scene root keeps its pot under itself.
        tempPot = pot(transform.parent() ? *transform.parent() : transform);
        if (potPivot) tempPot->transform.SetPosition(potPivot->transform.position());
        if (potCookPivot) Tweening::Jump(tempPot->transform, potCookPivot->transform.position(), 0.3f, 0.3f);
    }
    co_await MergeGenerator::GenerateProcess();
    co_await Wait::Frame();
    // Made clear before being switched on below, so the noodles do not flash up whole ahead of the
    // fade.
    if (noodles) noodles->color.a = 0;
    co_await Wait::Frame();
    if (noodles) {
        noodles->gameObject.SetActive(true);
        Tweening::TweenAlphaTo(*noodles, 1, 0.3f);
    }
}

void RamenMergeGenerator::GenerateMealBase() {
    MergeGenerator::GenerateMealBase();
    // With a meal ready, the pot and the noodles stay as they are.
    if (mealReady) return;
    if (noodles) noodles->gameObject.SetActive(false);
    if (GameObject* old = tempPot) {
        for (SpriteRenderer* sr : old->GetComponentsInChildren<SpriteRenderer>(true))
            Tweening::TweenAlphaTo(*sr, 0, 0.3f);
        Tweening::Move(old->transform, old->transform.position() + Vector3(0, 0.5f, 0), 0.3f);
        // The same 0.3 seconds as the fade and the lift, so the pot goes just as both end.
        GameObject::Destroy(old, 0.3f);
        tempPot = nullptr;
    }
}

void RamenMergeGenerator::Inspect(nlohmann::json& out) const {
    MergeGenerator::Inspect(out);
    out["noodles"] = noodles ? nlohmann::json(noodles->gameObject.Path()) : nlohmann::json(nullptr);
    out["pot"] = static_cast<bool>(pot);
    out["potPivot"] = potPivot ? nlohmann::json(potPivot->Path()) : nlohmann::json(nullptr);
    out["potCookPivot"] = potCookPivot ? nlohmann::json(potCookPivot->Path()) : nlohmann::json(nullptr);
    out["tempPot"] = tempPot ? nlohmann::json(tempPot->Path()) : nlohmann::json(nullptr);
}
