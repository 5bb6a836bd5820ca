/*
 * Spawns particles through Emit(), called by Play() for the burst and by Update() for the steady
 * rate; Update() then moves, ages and removes them, while ColorOf() and ScaleOf() derive the look
 * from age over lifetime. Emission and playback are separate states: once emission ends, live
 * particles play out before playing_ drops. Emit() checks neither flag, so particles added to a
 * stopped system are still simulated.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/tween/MotionPolicy.h"

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Restarts the emission clock but keeps live particles, so repeated calls stack bursts up to
// maxParticles.
void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    emitTime_ = 0;
    emitCarry_ = 0;
    // Reduced motion: a burst is a few sparkles, not a spray.
    Emit(MotionPolicy::reduced ? std::min(burstCount, MotionPolicy::maxBurst) : burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        particles_.clear();
        playing_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float angle = (direction + rng_.Range(-spread / 2, spread / 2)) * Mathf::Deg2Rad;
        float speed = startSpeed * (1 + rng_.Range(-speedJitter, speedJitter));
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps the age / lifetime division defined even when the jitter takes the
        // lifetime to zero or below.
        p.lifetime = std::max(0.01f, lifetime * (1 + rng_.Range(-lifetimeJitter, lifetimeJitter)));
        p.spin = rng_.Range(-spinSpeed, spinSpeed);
        p.rotation = spinSpeed != 0 ? rng_.Range(0.f, 360.f) : 0;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime;
    if (emitting_) {
        emitTime_ += dt;
        if (emissionRate > 0) {
            // Carries the fraction between frames: 24 per second at dt 0.0625 gives 1.5, so one is
            // emitted and 0.5 kept, and the next frame emits two. Particles refused at the cap are
            // not owed later.
            emitCarry_ += emissionRate * dt;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (!loop && emitTime_ >= duration) emitting_ = false;
    }
    for (auto& p : particles_) {
        // Velocity changes before position, and particles emitted this frame also advance by the
        // full dt.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, Mathf::Clamp01(p.age / p.lifetime));
}

float ParticleSystem::ScaleOf(const Particle& p) const {
    return Mathf::LerpUnclamped(startScale, endScale, Mathf::Clamp01(p.age / p.lifetime));
}

void ParticleSystem::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
    out["isPlaying"] = playing_;
    out["isEmitting"] = emitting_;
    out["particleCount"] = particleCount();
    out["loop"] = loop;
    out["emissionRate"] = emissionRate;
    out["burstCount"] = burstCount;
    out["lifetime"] = lifetime;
    out["sortingLayerName"] = sortingLayerName;
    out["sortingOrder"] = sortingOrder;
}
