/*
 * Shows money being paid: SetCoinsState lays the coins on the table, and Flow sends the flying
 * coins along curves to a counter, where a particle burst plays. The destination is the target if
 * one is set, otherwise the wallet's counter for the currency, and its last known place is held in
 * walletPosition. Bind has to supply the flying coins before Flow, which otherwise has nothing to
 * send.
 */
#include "cafe/MoneyFlowEffect.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "cafe/CurvedFlight.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "shell/AudioManager.h"
#include "shell/Wallet.h"

namespace {
// The wallet's counter of that currency, or null when the scene has no wallet.
Transform* WalletCounter(int currency) { return Wallet::Instance ? &Wallet::Instance->Counter(currency) : nullptr; }
}  // namespace

// Null when there is neither a target nor a wallet; callers then keep the walletPosition they had.
Transform* MoneyFlowEffect::Target() const { return target ? &target->transform : WalletCounter(currency); }

void MoneyFlowEffect::Bind(const Parts& parts) {
    // No flight can be shown without these; the coins on the table are the cafe's payment only.
    assert(!parts.flyingCoins.empty() && parts.particles);
    coins = parts.coins;
    flyingCoins_.assign(parts.flyingCoins.begin(), parts.flyingCoins.end());
    particlesTable = parts.particlesTable;
    particles = parts.particles;
}

void MoneyFlowEffect::Start() {
    if (Transform* counter = Target()) walletPosition = counter->position();
    // The burst is placed at the counter once, here; with movePart off it stays where the scene
    // put it.
    if (movePart && particles) particles->transform.SetPosition(walletPosition);
}

void MoneyFlowEffect::SetCoinsState(bool state) {
    if (coins) coins->SetActive(state);
    // Hiding the coins is silent; the sound and the particles belong to their appearance.
    if (!state) return;
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("Coins");
    if (particlesTable) particlesTable->Play();
}

void MoneyFlowEffect::Flow() { StartRoutine(FlowCoins()); }

Routine MoneyFlowEffect::FlowCoins() {
    if (flowDelay > 0) co_await Wait::Seconds(flowDelay);
    // The counter may have moved since the scene started (layouts settle on the first frames).
    if (Transform* counter = Target()) walletPosition = counter->position();
    Vector3 from = transform.position();
    for (size_t c = 0; c < flyingCoins_.size(); ++c) {
        if (!flyingCoins_[c]) continue;
        Transform& coin = flyingCoins_[c]->transform;
        coin.gameObject.SetActive(true);
        coin.localPosition = {0, 0, 0};
        // Each flight varies by up to a tenth either way, so with 0.71 s the coins take about 0.64
        // to 0.78 s and do not land all together.
        float duration = flowDuration + Random::Range(-0.1f * flowDuration, 0.1f * flowDuration);
        FlyCurved(coin, from, walletPosition, duration);
    }
    co_await Wait::Seconds(flowDuration);
    if (particles) particles->Play();
    // The coins are hidden rather than destroyed, so the next Flow can use them again.
    for (size_t c = 0; c < flyingCoins_.size(); ++c)
        if (flyingCoins_[c]) flyingCoins_[c]->SetActive(false);
}

void MoneyFlowEffect::Inspect(nlohmann::json& out) const {
    out["coins"] = coins ? nlohmann::json(coins->Path()) : nlohmann::json(nullptr);
    out["particlesTable"] = particlesTable ? nlohmann::json(particlesTable->gameObject.Path())
                                           : nlohmann::json(nullptr);
    out["particles"] = particles ? nlohmann::json(particles->gameObject.Path()) : nlohmann::json(nullptr);
    out["flowDuration"] = flowDuration;
    out["flowDelay"] = flowDelay;
    out["movePart"] = movePart;
    out["currency"] = currency;
    out["target"] = target ? nlohmann::json(target->Path()) : nlohmann::json(nullptr);
    out["walletPosition"] = {walletPosition.x, walletPosition.y, walletPosition.z};
}
