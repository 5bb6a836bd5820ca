// Prints the time a scene change spends tearing down a scene after its first frames ran: the cafe
// scene (every object and component of the day, its panels, shop, wheels and map), then plain scenes
// of growing size, to show how the teardown grows with the component count.
#include <ftw.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "scenes/CafeSceneBuilder.h"

namespace {
class Ticker : public Component {
    TC_COMPONENT(Ticker)
protected:
    void Update() override {}
};
class Still : public Component {
    TC_COMPONENT(Still)
};

// Panels of ten objects under a root, each with a component that updates and one that does not.
void BuildPlain(int components) {
    for (int made = 0; made < components;) {
        GameObject* root = GameObject::Create("panel");
        for (int c = 0; c < 10 && made < components; ++c) {
            GameObject* child = GameObject::Create("item", &root->transform);
            child->AddComponent<Ticker>();
            child->AddComponent<Still>();
            made += 2;
        }
    }
}

int CountTree(const GameObject& g) {
    int n = static_cast<int>(g.components().size());
    for (auto& c : g.transform.children()) n += CountTree(*c);
    return n;
}
// Every component in the loaded scenes, awoken or not (a hidden panel's never woke).
int CountComponents() {
    int n = 0;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) n += CountTree(*root);
    return n;
}

struct Figures {
    int components = 0;
    int awoken = 0;
    double mean = 0;
    double best = 1e30;
};

// Builds with `build`, runs three frames (every Start; the updating ones sit in the update list),
// then times the unload.
Figures Measure(int rounds, const std::function<void(int)>& build) {
    Figures f;
    for (int r = 0; r < rounds; ++r) {
        build(r);
        for (int frame = 0; frame < 3; ++frame) Engine::Frame(1 / 60.f);
        f.components = CountComponents();
        f.awoken = Engine::LiveComponentCount();
        const auto start = std::chrono::steady_clock::now();
        SceneManager::UnloadAll();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        f.mean += ms / rounds;
        f.best = std::min(f.best, ms);
        Tweens::Clear();
        Engine::Reset();
    }
    return f;
}
}  // namespace

int main() {
    Log::SetQuiet(true);
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    Files::SetPersistentPath(folder);
    Files::SetContentPath(TILECAFE_CONTENT_DIR);
    Sprites::Load(TILECAFE_CONTENT_DIR);
    Tweens::Install();

    constexpr int kRounds = 10;
    const Figures cafe = Measure(kRounds, [](int r) {
        PrefStore::DeleteAll();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("Day", 8);
        Random::InitState(100 + r);
        CafeSceneBuilder::Build();
    });
    std::printf("cafe scene unload (day 8): %d components (%d awoken), %.3f ms mean, %.3f ms best over %d rounds\n",
                cafe.components, cafe.awoken, cafe.mean, cafe.best, kRounds);
    for (int size : {2000, 8000, 32000}) {
        const Figures plain = Measure(3, [size](int) { BuildPlain(size); });
        std::printf("plain scene unload: %d components, %.3f ms mean, %.3f ms best over 3 rounds\n", plain.components,
                    plain.mean, plain.best);
    }
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
