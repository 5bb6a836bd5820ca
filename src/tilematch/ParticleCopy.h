#pragma once
#include "engine/core/Math.h"

class ParticleSystem;
class Transform;

// Plays a copy of a particle template at a world position under `parent` (the scene root when
// none) and destroys it once its particles are gone.
ParticleSystem* PlayParticleCopy(const ParticleSystem& from, const char* name, Transform* parent, Vector3 position);
