#pragma once
#include <gtest/gtest.h>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tweens.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"

// A headless scene over an empty in-memory store, stepped one physics step per frame.
class ShellScene : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Tweens::Install();
        Files::SetPersistentPath(folder.path);
        AnalyticsOutbox::Instance().Open(folder.path);
        AnalyticsOutbox::Instance().ForgetReports();
        PrefStore::Close();
        PrefStore::DeleteAll();
    }
    // Scenes built on this one undo their own parts after the engine is reset.
    void TearDown() override { reset.Run(); }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame(Time::fixedDeltaTime);
    }
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Time::fixedDeltaTime + 0.5f)); }

    TempFolder folder;
    EngineReset reset{[] {
        PrefStore::DeleteAll();
        AnalyticsOutbox::Instance().Close();
    }};
};
