// Frames per second of a headless scene: 1,000 objects, 300 endless tweens, 300 routines that
// keep waiting. One thread, fixed 60 Hz frame step; prints plain figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

// Counts heap allocations, to show the steady frame allocates nothing in the tween pass.
static long long allocations = 0;
// Replaces the global operator new for the whole program, so allocations made inside the engine
// count too; direct malloc calls don't. A request for 0 bytes becomes 1, because malloc(0) may
// return null and that would be taken for failure.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes must use free, as the memory came from malloc. The sized form is the one the
// compiler may call when it knows the object's size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kObjects = 1000;
constexpr int kTweens = 300;
constexpr int kRoutines = 300;
constexpr int kFrames = 20000;
constexpr float kFrame = 1.f / 60.f;

class Waiter : public Component {
    TC_COMPONENT(Waiter)
public:
    int wakes = 0;
    // Never finishes by itself: it sleeps, counts a wake and sleeps again, so the number of
    // waiting routines stays constant through the run.
    Routine Loop(float seconds) {
        for (;;) {
            co_await Wait::Seconds(seconds);
            ++wakes;
        }
    }
};

class Idle : public Component {
    TC_COMPONENT(Idle)
protected:
    // Does nothing on purpose, so what is measured is the engine's cost of calling it.
    void Update() override {}
};

// Each root is followed by its nine children, so root r sits at index r * 10. Children 0, 3 and 6
// get a sprite, which makes 300 sprite renderers, and all 900 children get an Idle.
std::vector<GameObject*> BuildScene() {
    std::vector<GameObject*> objects;
    objects.reserve(kObjects);
    // Shallow trees, as UI panels and cafe counters are: 100 roots of 9 children each.
    for (int r = 0; r < kObjects / 10; ++r) {
        GameObject* root = GameObject::Create("root");
        root->transform.localPosition = {static_cast<float>(r % 10), static_cast<float>(r / 10), 0};
        objects.push_back(root);
        for (int c = 0; c < 9; ++c) {
            GameObject* child = GameObject::Create("child", &root->transform);
            child->AddComponent<Idle>();
            if (c % 3 == 0) child->AddComponent<SpriteRenderer>();
            objects.push_back(child);
        }
    }
    return objects;
}

void StartTweens(const std::vector<GameObject*>& objects) {
    for (int i = 0; i < kTweens; ++i) {
        // Index i * 3 + 1 runs from 1 to 898, so no object gets two tweens. Some hit roots: i = 3
        // gives object 10, whose movement carries its nine children along.
        GameObject* g = objects[static_cast<size_t>(i * 3 + 1) % objects.size()];
        // Durations spread from 0.5 to 0.99 s, so the tweens don't all turn round on the same
        // frame.
        float d = 0.5f + 0.01f * static_cast<float>(i % 50);
        Tween t;
        switch (i % 5) {
            case 0: t = Tween::Move(g->transform, {1, 2, 0}, d); break;
            case 1: t = Tween::LocalMove(g->transform, {0, -1, 0}, d); break;
            case 2: t = Tween::Scale(g->transform, {1.2f, 1.2f, 1}, d); break;
            case 3: t = Tween::Rotate(g->transform, {0, 0, 90}, d, RotateMode::FullBeyond360); break;
            case 4:
                if (auto* s = g->GetComponent<SpriteRenderer>()) t = Tween::Alpha(*s, 0, d);
                else t = Tween::Jump(g->transform, {0.5f, 0, 0}, 0.7f, 1, d, Space::Local);
                break;
        }
        // -1 repeats without end, back and forth, so the tween load doesn't fade during the
        // measurement.
        t.SetLoops(-1, LoopType::Yoyo);
    }
}

void StartRoutines(const std::vector<GameObject*>& objects) {
    for (int i = 0; i < kRoutines; ++i) {
        // The offset 2 instead of 1 keeps routines off the objects that carry tweens, and each
        // object gets at most one Waiter.
        auto* w = objects[static_cast<size_t>(i * 3 + 2) % objects.size()]->AddComponent<Waiter>();
        // Waits run from 0.25 to 0.64 s, which spreads the wakes over many frames.
        w->StartRoutine(w->Loop(0.25f + 0.01f * static_cast<float>(i % 40)));
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main() {
    Tweens::Install();
    std::vector<GameObject*> objects;
    {
        // The scope covers only the building of the scene and ends before tweens and routines are
        // started.
        Engine::BuildScope scope;
        objects = BuildScene();
    }
    StartTweens(objects);
    StartRoutines(objects);
    // One simulated second is longer than the longest wait of 0.64 s, so first-time costs fall
    // before the counting begins.
    for (int i = 0; i < 60; ++i) Engine::Frame(kFrame);  // starts, first wakes

    long long before = allocations;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) Engine::Frame(kFrame);
    double whole = Seconds(t0);
    long long frameAllocations = allocations - before;

    // The tween pass alone, for the share it takes of a frame.
    before = allocations;
    auto t1 = std::chrono::steady_clock::now();
    // Continues with the same tweens from where the full frames left them, over the same number of
    // frames, so the two averages can be compared.
    for (int i = 0; i < kFrames; ++i) Tweens::Update(kFrame, kFrame);
    double tweensOnly = Seconds(t1);
    long long tweenAllocations = allocations - before;

    std::printf("objects %d, tweens %d (running %d), routines %d, frames %d\n", kObjects, kTweens,
                Tweens::ActiveCount(), kRoutines, kFrames);
    // `whole` is in seconds: 0.5 s for the 20,000 frames would print 40,000 frames per second and
    // 25 microseconds per frame.
    std::printf("frames per second: %.0f\n", kFrames / whole);
    std::printf("microseconds per frame: %.2f\n", whole / kFrames * 1e6);
    std::printf("tween pass microseconds per frame: %.2f\n", tweensOnly / kFrames * 1e6);
    std::printf("heap allocations per frame: %.2f (tween pass %.2f)\n", double(frameAllocations) / kFrames,
                double(tweenAllocations) / kFrames);
    // The tweens act on the objects' transforms, so they are cleared before the engine is reset.
    Tweens::Clear();
    Engine::Reset();
    return 0;
}
