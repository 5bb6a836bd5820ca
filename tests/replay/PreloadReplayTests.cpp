#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"

namespace {
constexpr int kFirst = 61, kSlow = 62;
constexpr int kLoadAt = 5;

// The game's own code starts a background load at a fixed frame (as a loading screen does); the
// preload's speed is the worker's, not the game's.
struct Session {
    std::atomic<int> preloadMillis{0};
    int arrivedAt = -1;
    Connection onLoaded;

    void Install() {
        Engine::ClearPhaseHooks();
        SceneManager::Register(kFirst, "First", [] {});
        SceneManager::Register(
            kSlow, "Slow", [] {},
            [this] { std::this_thread::sleep_for(std::chrono::milliseconds(preloadMillis.load())); });
        Engine::AddPhaseHook(Engine::Phase::LateUpdate, [] {
            if (Time::frameCount == kLoadAt) SceneManager::LoadSceneAsync(kSlow);
        });
        arrivedAt = -1;
        SceneManager::sceneLoaded.Clear();
        onLoaded = SceneManager::sceneLoaded.Add([this](int index) {
            if (index == kSlow) arrivedAt = Time::frameCount;
        });
        SceneManager::LoadSceneImmediate(kFirst);
    }
};

class PreloadReplay : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Files::SetPersistentPath(folder.path);
        PrefStore::Close();
    }
    void TearDown() override {
        ReplayRecorder::Stop();
        ReplayPlayer::End();
        SceneManager::sceneLoaded.Clear();
        Log::SetQuiet(false);
    }
    TempFolder folder;
    EngineReset reset{[] { Engine::ClearPhaseHooks(); }};
};
}  // namespace

// A replay whose worker is faster than the recorded one still gets its scene on the recorded frame:
// every frame after it would otherwise run a frame early.
TEST_F(PreloadReplay, TheSceneArrivesOnTheRecordedFrameHoweverFastTheWorker) {
    Session session;
    session.preloadMillis = 150;
    session.Install();
    ReplayRecorder::Options options;
    options.file = folder / "session.bin";
    options.ring = false;
    ASSERT_TRUE(ReplayRecorder::Start(options));
    for (int i = 0; i < 400 && session.arrivedAt < 0; ++i) {
        Engine::Frame(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 10; ++i) Engine::Frame(1 / 60.f);
    const int recorded = session.arrivedAt;
    ReplayRecorder::Stop();
    ASSERT_GT(recorded, kLoadAt + 3) << "the recorded worker should have taken some frames";

    // The same code with an instant worker, first on its own: the scene comes sooner.
    reset.Run();
    session.preloadMillis = 0;
    session.Install();
    for (int i = 0; i < 400 && session.arrivedAt < 0; ++i) {
        Engine::Frame(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(session.arrivedAt, kLoadAt);
    EXPECT_LT(session.arrivedAt, recorded);

    // Replayed, it waits for the recorded frame.
    reset.Run();
    session.Install();
    std::string why;
    ASSERT_TRUE(ReplayPlayer::Load(folder / "session.bin", why)) << why;
    ReplayPlayer::Begin();
    ASSERT_TRUE(ReplayPlayer::Run([](float dt) { Engine::Frame(dt); }, {}, {}));
    EXPECT_EQ(session.arrivedAt, recorded);

    // And a slower worker than the recorded one is waited for on that frame.
    ReplayPlayer::End();
    reset.Run();
    session.preloadMillis = 300;
    session.Install();
    ASSERT_TRUE(ReplayPlayer::Load(folder / "session.bin", why)) << why;
    ReplayPlayer::Begin();
    ASSERT_TRUE(ReplayPlayer::Run([](float dt) { Engine::Frame(dt); }, {}, {}));
    EXPECT_EQ(session.arrivedAt, recorded);
}
