#pragma once
#include <string>

#include "engine/core/Math.h"

struct Sprite;

// What a particle system emits and how its particles move and look: a value, so a template's
// settings are copied whole onto a one-off copy of it.
struct ParticleSettings {
    const Sprite* sprite = nullptr;  // none: flat squares
    bool playOnAwake = false;
    bool loop = false;         // keeps emitting until Stop()
    float duration = 1;        // seconds of emission when not looping
    float emissionRate = 0;    // particles per second while emitting
    int burstCount = 10;       // emitted at once by Play()
    float lifetime = 1;        // seconds
    float lifetimeJitter = 0;  // +- share of the lifetime
    float startSpeed = 2;      // local units per second
    float speedJitter = 0;     // +- share of the speed
    float direction = 90;      // degrees, 0 right, 90 up
    float spread = 360;        // width of the cone around the direction, degrees
    Vector2 gravity{0, 0};     // local units per second squared
    float size = 0;            // particle width in local units; 0: the sprite's own size
    float startScale = 1;
    float endScale = 0;
    Color startColor = Color::white();
    float spinSpeed = 0;  // +- degrees per second, picked per particle
    Color endColor = Color(1, 1, 1, 0);
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    int maxParticles = 200;
};
