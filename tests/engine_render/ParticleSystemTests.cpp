/*
 * Runs particle systems frame by frame and checks how many particles live, how they move and fade,
 * and that they reach the picture. Play starts a system, Engine::Frame moves it on, and the frame
 * counts are chosen against lifetime and duration.
 */
#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace {
class Particles : public RenderTest {};
}  // namespace

TEST_F(Particles, BurstFallsFadesAndEnds) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    ps->lifetime = 0.5f;
    ps->duration = 0.2f;
    ps->startSpeed = 1;
    ps->direction = 90;
    ps->spread = 0;
    ps->gravity = {0, -10};
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
    // This is past the duration of 0.2 s but inside the lifetime of 0.5 s, so no particle may be
    // gone yet. Speed is then about 1 - 10 x 0.25 = -1.5, and half the life leaves half the alpha.
    for (int i = 0; i < 15; ++i) Engine::Frame(1 / 60.f);  // 0.25 s
    ASSERT_EQ(ps->particleCount(), 12);
    // Thrown up at 1 unit/s against a pull of 10: falling by now.
    EXPECT_LT(ps->particles()[0].velocity.y, 0);
    EXPECT_NEAR(ps->ColorOf(ps->particles()[0]).a, 0.5f, 0.05f);
    // 35 frames in all make 0.58 s, more than the lifetime.
    for (int i = 0; i < 20; ++i) Engine::Frame(1 / 60.f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, ContinuousEmissionFollowsTheRateUntilStopped) {
    auto* ps = GameObject::Create("Steam")->AddComponent<ParticleSystem>();
    ps->burstCount = 0;
    ps->loop = true;
    ps->emissionRate = 30;
    // Longer than the whole test, so no particle dies of age and the counts show emission alone.
    ps->lifetime = 10;
    ps->Play();
    for (int i = 0; i < 60; ++i) Engine::Frame(1 / 60.f);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // A plain Stop ends emission but leaves living particles; Stop(true) removes them too.
    ps->Stop();
    for (int i = 0; i < 60; ++i) Engine::Frame(1 / 60.f);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    // Game time stands still at time scale 0, and so do the particles.
    ps->Play();
    // Makes sure there is a first particle to watch.
    ps->Emit(5);
    Time::timeScale = 0;
    Vector2 before = ps->particles()[0].position;
    for (int i = 0; i < 30; ++i) Engine::Frame(1 / 60.f);
    EXPECT_EQ(ps->particles()[0].position, before);
}

TEST_F(Particles, DrawsInTheWorld) {
    auto* ps = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
    ps->burstCount = 1;
    ps->startSpeed = 0;
    ps->size = 1;
    ps->startColor = Color::Hex("#FF0000");
    ps->endColor = Color::Hex("#FF0000");
    // With equal colours and no change of scale, the particle's age cannot affect the samples.
    ps->endScale = 1;
    ps->Play();
    Render();
    EXPECT_TRUE(Near(At(540, 960), {255, 0, 0, 255}));
    // One unit is 192 pixels, so the particle reaches 96 from its centre and 150 lies outside.
    EXPECT_TRUE(Near(At(540 + 150, 960), Background()));
}
