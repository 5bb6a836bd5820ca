#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Rng.h"

struct Sprite;

// A burst or continuous emitter of one sprite, simulated in game time in the emitter's local
// space (particles follow the emitter). Under a Canvas it draws in the UI, in canvas pixels;
// elsewhere in the world, in world units, sorted like a sprite renderer.
class ParticleSystem : public Component {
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

    const Sprite* sprite = nullptr;  // none: flat squares
    bool playOnAwake = false;
    bool loop = false;        // keeps emitting until Stop()
    float duration = 1;       // seconds of emission when not looping
    float emissionRate = 0;   // particles per second while emitting
    int burstCount = 10;      // emitted at once by Play()
    float lifetime = 1;       // seconds
    float lifetimeJitter = 0; // +- share of the lifetime
    float startSpeed = 2;     // local units per second
    float speedJitter = 0;    // +- share of the speed
    float direction = 90;     // degrees, 0 right, 90 up
    float spread = 360;       // width of the cone around the direction, degrees
    Vector2 gravity{0, 0};    // local units per second squared
    float size = 0;           // particle width in local units; 0: the sprite's own size
    float startScale = 1;
    float endScale = 0;
    Color startColor = Color::white();
    float spinSpeed = 0;      // +- degrees per second, picked per particle
    Color endColor = Color(1, 1, 1, 0);
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    int maxParticles = 200;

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
