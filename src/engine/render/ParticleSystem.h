#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Rng.h"
#include "engine/render/ParticleSettings.h"

// A burst or continuous emitter of one sprite, simulated in game time in the emitter's local
// space (particles follow the emitter). Under a Canvas it draws in the UI, in canvas pixels;
// elsewhere in the world, in world units, sorted like a sprite renderer.
class ParticleSystem : public Component, public ParticleSettings {
    TC_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;  // degrees
        float spin = 0;      // degrees per second
    };

    // Takes every setting of `from` (another system, or a template's settings).
    void SetSettings(const ParticleSettings& from) { static_cast<ParticleSettings&>(*this) = from; }

    void Play();
    // Stops emitting; with clear, removes the live particles as well.
    void Stop(bool clear = false);
    void Emit(int count);
    void Seed(uint64_t seed) { rng_.InitState(seed); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    int sortingLayer() const { return sortingLayerName == "UI" ? 1 : 0; }
    // Colour and scale of a particle at its age.
    Color ColorOf(const Particle& p) const;
    float ScaleOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void Inspect(nlohmann::json& out) const override;

private:
    std::vector<Particle> particles_;
    Rng rng_{0x5EEDu};
    bool playing_ = false;
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitCarry_ = 0;
};
