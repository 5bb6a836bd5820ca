#include "tilematch/ParticleCopy.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

ParticleSystem* PlayParticleCopy(const ParticleSystem& from, const char* name, Transform* parent, Vector3 position) {
    GameObject* fx = GameObject::Create(name, parent);
    fx->transform.SetPosition(position);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->sprite = from.sprite;
    ps->loop = false;
    ps->duration = from.duration;
    ps->burstCount = from.burstCount;
    ps->lifetime = from.lifetime;
    ps->lifetimeJitter = from.lifetimeJitter;
    ps->startSpeed = from.startSpeed;
    ps->speedJitter = from.speedJitter;
    ps->direction = from.direction;
    ps->spread = from.spread;
    ps->gravity = from.gravity;
    ps->size = from.size;
    ps->startScale = from.startScale;
    ps->endScale = from.endScale;
    ps->startColor = from.startColor;
    ps->endColor = from.endColor;
    ps->spinSpeed = from.spinSpeed;
    ps->sortingLayerName = from.sortingLayerName;
    ps->sortingOrder = from.sortingOrder;
    ps->Play();
    GameObject::Destroy(fx, from.lifetime * (1 + from.lifetimeJitter) + 0.2f);
    return ps;
}
