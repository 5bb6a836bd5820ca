/*
 * Flies one big heart and several small ones along curves to a target button whenever a served
 * client leaves, until the last-client event disconnects both handlers. Start builds the small
 * hearts once, and each flow reuses them after resetting their place and scale. Arrivals enlarge
 * the button's heart through Grow while ButtonShrink runs alongside and wears it back down. The
 * animating flag keeps that loop alive during a flow, and shrinking_ keeps a second loop from
 * starting.
 */
#include "cafe/HeartFlowEffect.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/CurvedFlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "shell/Tweening.h"

namespace {
float SquaredLength(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
}  // namespace

void HeartFlowEffect::Bind(const Parts& parts) {
    // No heart can fly without these.
    assert(parts.heart && parts.heartPrefab && parts.particles && parts.targetButton && parts.buttonHeart);
    heart = parts.heart;
    heartPrefab = parts.heartPrefab;
    particles = parts.particles;
    targetButton = parts.targetButton;
    buttonHeart = parts.buttonHeart;
}

void HeartFlowEffect::Start() {
    if (heart) heartStart = heart->transform.localPosition;
    onServedClientLeft_ = Client::ServedClientLeaved.Add(this, &HeartFlowEffect::Flow);
    onLastClientLeft_ = Client::LastClientLeaved.Add(this, &HeartFlowEffect::EndManaging);
    // The small hearts go under the big heart's own parent, so the local position heartStart means
    // the same place for all of them.
    if (!heart || !heart->transform.parent() || !heartPrefab) return;
    for (int i = 0; i < smallHeartCount; ++i) {
        GameObject* copy = heartPrefab(*heart->transform.parent());
        copy->transform.localScale = {0, 0, 1};
        copy->transform.localPosition = heartStart;
        copy->SetActive(true);
        hearts.push_back(copy);
    }
}

void HeartFlowEffect::Flow() { StartRoutine(FlowRoutine()); }

void HeartFlowEffect::EndManaging() {
    onServedClientLeft_.Disconnect();
    onLastClientLeft_.Disconnect();
}

// Growth adds up: a full flow adds 0.1 + 8 * 0.06 = 0.58 to each axis, less what ButtonShrink
// takes off meanwhile.
void HeartFlowEffect::Grow(float amount) {
    if (buttonHeart)
        buttonHeart->transform.localScale = buttonHeart->transform.localScale + Vector3(amount, amount, amount);
}

Routine HeartFlowEffect::FlowRoutine() {
    animating = true;
    if (heart) heart->SetActive(true);
    if (particles) particles->Play();
    Vector3 from = transform.position();
    Vector3 to = targetButton ? targetButton->transform.position() : from;
    for (GameObject* g : hearts) {
        if (!g) continue;
        Transform* h = &g->transform;
        g->SetActive(true);
        h->localScale = {0, 0, 1};
        h->localPosition = heartStart;
        Tweening::Scale(*h, {0.5f, 0.5f, 1}, flowDuration / 2);
    }
    if (heart) {
        heart->transform.localPosition = heartStart;
        heart->transform.localScale = {0, 0, 1};
        Tweening::Scale(heart->transform, {1.2f, 1.2f, 1}, flowDuration / 2);
        FlyCurved(heart->transform, from, to, flowDuration).OnComplete([this] { Grow(0.1f); });
    }
    for (GameObject* g : hearts) {
        if (!g) continue;
        Transform* h = &g->transform;
        // With the default 0.71 this gives about -0.19 to 1.61 seconds, which spreads out the
        // arrivals. A result of zero or less can't be flown, so that heart is put at the target
        // and counted at once.
        float duration = flowDuration + Random::Range(-0.9f, 0.9f);
        // The callback runs when the flight ends, by which time the heart may be gone; a Ref can
        // be tested then, a raw pointer could not.
        Ref<GameObject> small(&h->gameObject);
        auto arrive = [this, small] {
            Grow(0.06f);
            if (small) small->SetActive(false);
        };
        if (duration <= 0) {
            h->SetPosition(to);
            arrive();
        } else {
            FlyCurved(*h, from, to, duration).OnComplete(arrive);
        }
    }
    co_await Wait::Seconds(flowDuration / 2);
    // Growing for the first half of the flight and shrinking for the second makes the big heart
    // vanish as it lands.
    if (heart) Tweening::Scale(heart->transform, {0, 0, 1}, flowDuration / 2);
    // A shrink loop from an earlier flow may still be running; two at once would shrink the button
    // twice as fast.
    if (!shrinking_) StartRoutine(ButtonShrink());
    co_await Wait::Seconds(flowDuration / 2);
    // The big heart has landed by now; the extra wait keeps animating true for small hearts still
    // in the air, up to 1.42 seconds from the start by default.
    co_await Wait::Seconds(flowDuration);
    animating = false;
}

Routine HeartFlowEffect::ButtonShrink() {
    shrinking_ = true;
    while (buttonHeart &&
           (animating || SquaredLength(buttonHeart->transform.localScale) > SquaredLength(Vector3::one()))) {
        co_await Wait::FixedStep();
        if (!buttonHeart) break;
        // At normal size the loop only idles until the flow ends. Above it, scale falls by 0.2 per
        // second of fixed time, so a swell of 0.58 takes about 2.9 seconds.
        if (SquaredLength(buttonHeart->transform.localScale) > SquaredLength(Vector3::one())) {
            float step = Time::fixedDeltaTime / 5;
            buttonHeart->transform.localScale = buttonHeart->transform.localScale - Vector3(step, step, step);
        }
    }
    shrinking_ = false;
}

void HeartFlowEffect::Inspect(nlohmann::json& out) const {
    out["heart"] = heart ? nlohmann::json(heart->Path()) : nlohmann::json(nullptr);
    out["particles"] = particles ? nlohmann::json(particles->gameObject.Path()) : nlohmann::json(nullptr);
    out["flowDuration"] = flowDuration;
    out["targetButton"] = targetButton ? nlohmann::json(targetButton->Path()) : nlohmann::json(nullptr);
    out["buttonHeart"] = buttonHeart ? nlohmann::json(buttonHeart->Path()) : nlohmann::json(nullptr);
    nlohmann::json list = nlohmann::json::array();
    for (GameObject* h : hearts) list.push_back(h ? nlohmann::json(h->Path()) : nlohmann::json(nullptr));
    out["hearts"] = list;
    out["heartStart"] = {heartStart.x, heartStart.y, heartStart.z};
    out["animating"] = animating;
}
