/*
 * Builds a throwaway object that takes over a template's particle settings, plays once and is
 * scheduled for destruction.
 */
#include "tilematch/ParticleCopy.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

ParticleSystem* PlayParticleCopy(const ParticleSystem& from, const char* name, Transform* parent, Vector3 position) {
    GameObject* fx = GameObject::Create(name, parent);
    fx->transform.SetPosition(position);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->SetSettings(from);
    ps->loop = false;  // a copy is one burst, whatever the template does
    ps->Play();
    // Longest particle life plus a margin: lifetime 1 with jitter 0.5 gives 1.7 seconds.
    GameObject::Destroy(fx, from.lifetime * (1 + from.lifetimeJitter) + 0.2f);
    return ps;
}
