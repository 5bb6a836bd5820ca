#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameObject;
class ParticleSystem;

// Coins on the client's table, then a handful of them flying along curves to the wallet.
class MoneyFlowEffect : public Component {
    TC_COMPONENT(MoneyFlowEffect)
public:
    // What the scene builder made of the effect.
    struct Parts {
        GameObject* coins = nullptr;  // on the table (a payment at the counter; none for a pack)
        std::vector<GameObject*> flyingCoins;
        ParticleSystem* particlesTable = nullptr;  // with the coins on the table
        ParticleSystem* particles = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<GameObject> coins;
    Ref<ParticleSystem> particlesTable;
    Ref<ParticleSystem> particles;
    float flowDuration = 0.71f;
    float flowDelay = 0;
    bool movePart = true;
    int currency = 0;
    // The counter the coins fly to; unset, child `currency` of the wallet.
    Ref<GameObject> target;
    Vector3 walletPosition;

    void SetCoinsState(bool state);
    void Flow();
    Routine FlowCoins();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Transform* Target() const;
    std::vector<Ref<GameObject>> flyingCoins_;
};
