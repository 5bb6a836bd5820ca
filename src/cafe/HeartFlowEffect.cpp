/*
 * Sends one big heart and a group of small ones flying from this object to a target button
 * whenever a served client leaves. Start notes the resting position, subscribes to the client
 * events and builds the small hearts once, so that later flows reuse them. FlowRoutine runs the
 * flight and its arrivals enlarge the button's heart through Grow, while ButtonShrink runs beside
 * it and eases that heart back toward scale one. The animating flag links the two routines.
 */
#include "cafe/HeartFlowEffect.h"

#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/CurvedFlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "shell/Tweening.h"

namespace {
// Comparing squares gives the same order as comparing lengths and needs no square root; scale one
// gives 3.
float SquaredLength(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
}  // namespace

void HeartFlowEffect::Start() {
    if (heart) heartStart = heart->localPosition;
    Client::ServedClientLeaved.Add(this, &HeartFlowEffect::Flow);
    Client::LastClientLeaved.Add(this, &HeartFlowEffect::EndManaging);
    if (targetButton && targetButton->childCount() > 0) buttonHeart = targetButton->GetChild(0);
    // Without these, hearts stays empty and the loops in FlowRoutine simply do nothing.
    if (!heart || !heart->parent() || !heartPrefab) return;
    for (int i = 0; i < smallHeartCount; ++i) {
        GameObject* copy = heartPrefab(*heart->parent());
        copy->transform.localScale = {0, 0, 1};
        copy->transform.localPosition = heartStart;
        copy->SetActive(true);
        hearts.push_back(&copy->transform);
    }
}

void HeartFlowEffect::Flow() { StartRoutine(FlowRoutine()); }

// Only the subscriptions end here; a flow already running plays on to its end.
void HeartFlowEffect::EndManaging() {
    Client::ServedClientLeaved.Remove(this, &HeartFlowEffect::Flow);
    Client::LastClientLeaved.Remove(this, &HeartFlowEffect::EndManaging);
}

void HeartFlowEffect::Grow(float amount) {
    if (buttonHeart) buttonHeart->localScale = buttonHeart->localScale + Vector3(amount, amount, amount);
}

Routine HeartFlowEffect::FlowRoutine() {
    animating = true;
    if (heart) heart->gameObject.SetActive(true);
    if (particles) particles->Play();
    Vector3 from = transform.position();
    // With no target button the flight ends where it began.
    Vector3 to = targetButton ? targetButton->position() : from;
    for (Transform* h : hearts) {
        h->gameObject.SetActive(true);
        h->localScale = {0, 0, 1};
        h->localPosition = heartStart;
        Tweening::Scale(*h, {0.5f, 0.5f, 1}, flowDuration / 2);
    }
    if (heart) {
        heart->localPosition = heartStart;
        heart->localScale = {0, 0, 1};
        Tweening::Scale(*heart, {1.2f, 1.2f, 1}, flowDuration / 2);
        FlyCurved(*heart, from, to, flowDuration).OnComplete([this] { Grow(0.1f); });
    }
    for (Transform* h : hearts) {
        // At the default 0.71 this ranges from -0.19 to 1.61 seconds, so zero and negative
        // durations do come up.
        float duration = flowDuration + Random::Range(-0.9f, 0.9f);
        Ref<GameObject> small(&h->gameObject);
        auto arrive = [this, small] {
            Grow(0.06f);
            if (small) small->SetActive(false);
        };
        // A heart with no flight time is put on the target at once and still counts as an arrival,
        // so the button's heart gets its 0.06.
        if (duration <= 0) {
            h->SetPosition(to);
            arrive();
        } else {
            FlyCurved(*h, from, to, duration).OnComplete(arrive);
        }
    }
    co_await Wait::Seconds(flowDuration / 2);
    if (heart) Tweening::Scale(*heart, {0, 0, 1}, flowDuration / 2);
    // One shrink routine at a time, or the button's heart would lose several steps in each fixed
    // step.
    if (!shrinking_) StartRoutine(ButtonShrink());
    co_await Wait::Seconds(flowDuration / 2);
    // The extra wait holds animating true for slower small hearts, about 1.42 seconds in all by
    // default.
    co_await Wait::Seconds(flowDuration);
    animating = false;
}

Routine HeartFlowEffect::ButtonShrink() {
    shrinking_ = true;
    // While animating is set the loop waits even at scale one, because arrivals may still enlarge
    // the heart.
    while (buttonHeart && (animating || SquaredLength(buttonHeart->localScale) > SquaredLength(Vector3::one()))) {
        co_await Wait::FixedStep();
        if (SquaredLength(buttonHeart->localScale) > SquaredLength(Vector3::one())) {
            // This takes 0.2 off each axis per second: a full flow adds 0.1 + 8 * 0.06 = 0.58,
            // gone in about 2.9 seconds.
            float step = Time::fixedDeltaTime / 5;
            buttonHeart->localScale = buttonHeart->localScale - Vector3(step, step, step);
        }
    }
    shrinking_ = false;
}

void HeartFlowEffect::Inspect(nlohmann::json& out) const {
    out["heart"] = heart ? nlohmann::json(heart->gameObject.Path()) : nlohmann::json(nullptr);
    out["particles"] = particles ? nlohmann::json(particles->gameObject.Path()) : nlohmann::json(nullptr);
    out["flowDuration"] = flowDuration;
    out["targetButton"] = targetButton ? nlohmann::json(targetButton->gameObject.Path()) : nlohmann::json(nullptr);
    out["buttonHeart"] = buttonHeart ? nlohmann::json(buttonHeart->gameObject.Path()) : nlohmann::json(nullptr);
    nlohmann::json list = nlohmann::json::array();
    for (auto* h : hearts) list.push_back(h->gameObject.Path());
    out["hearts"] = list;
    out["heartStart"] = {heartStart.x, heartStart.y, heartStart.z};
    out["animating"] = animating;
}
