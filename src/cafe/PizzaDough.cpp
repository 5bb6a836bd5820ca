/*
 * Turns a ball of dough into a raw pizza base by taps. rollingStep counts down and also picks the
 * picture, and when it reaches zero Click creates the pizza in the dough's place and destroys the
 * dough. Init must run first, because taps are ignored until it sets tappable.
 */
#include "cafe/PizzaDough.h"

#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/MealManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TapArea.h"

namespace {
// A one-off puff of flour where the dough is, outliving the dough itself.
void PlayCopy(const ParticleSystem& source, Vector3 at) {
    GameObject* g = GameObject::Create("Flour");
    g->transform.SetPosition(at);
    auto* p = g->AddComponent<ParticleSystem>();
    p->SetSettings(source);
    p->loop = false;
    p->Play();
    // The wait covers the longest particle life plus a margin: a lifetime of 0.5 s with jitter 0.2
    // gives 0.7 s.
    GameObject::Destroy(g, source.lifetime * (1 + source.lifetimeJitter) + 0.1f);
}
}  // namespace

void PizzaDough::Awake() {
    if (!particles) particles = gameObject.GetComponentInChildren<ParticleSystem>(true);
}

void PizzaDough::Start() {
    if (auto* tap = GetComponent<TapArea>()) tap->onPress.AddForLifeOf(this, &PizzaDough::Click);
}

void PizzaDough::Show(int step) {
    // A step outside the list leaves the current picture in place.
    if (image && step >= 0 && step < static_cast<int>(rollingStepImages.size()))
        image->sprite = rollingStepImages[static_cast<size_t>(step)];
}

void PizzaDough::Init() {
    tappable = true;
    Show(rollingStep);
}

void PizzaDough::Click() {
    Client* client = Client::Instance;
    if (!tappable || Time::timeScale == 0 || (client && client->CheckAnimating())) return;
    // Starting from 2, the first tap shows picture 1 and stops below; the second shows picture 0
    // and goes on to make the pizza.
    rollingStep -= 1;
    Show(rollingStep);
    if (particles) PlayCopy(*particles, transform.position());
    if (rollingStep > 0 || !pizzaMeal) return;
    // Switched off at once so that a further tap cannot make a second pizza from the same dough.
    tappable = false;
    Transform* parent = transform.parent();
    GameObject* pizza = pizzaMeal(parent ? *parent : transform);
    pizza->transform.SetPosition(transform.position());
    if (auto* meal = pizza->GetComponent<MealManager>())
        meal->InitMeal(mealId, rollingStepImages.empty() ? nullptr : rollingStepImages[0]);
    // The dough leaves its parent before it is destroyed, because stations take the first child of
    // a work space as its meal and would find the dying dough instead of the pizza.
    transform.SetParent(nullptr, true);
    GameObject::Destroy(&gameObject);
}

void PizzaDough::Inspect(nlohmann::json& out) const {
    out["tappable"] = tappable;
    out["rollingStep"] = rollingStep;
    out["image"] = image && image->sprite ? nlohmann::json(image->sprite->name) : nlohmann::json(nullptr);
    nlohmann::json steps = nlohmann::json::array();
    for (const Sprite* s : rollingStepImages) steps.push_back(s ? nlohmann::json(s->name) : nlohmann::json(nullptr));
    out["rollingStepImages"] = steps;
    out["pizzaMeal"] = static_cast<bool>(pizzaMeal);
    out["mealId"] = MealManager::TypeName(mealId);
    out["particles"] = particles ? nlohmann::json(particles->gameObject.Path()) : nlohmann::json(nullptr);
}
