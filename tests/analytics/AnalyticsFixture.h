/*
 * Gives each analytics test a clean and repeatable world. SetUp moves files, preferences and the
 * outbox to a temporary folder and fixes the clock, and TearDown closes and clears them. Tests act
 * through the code under test and then read the outbox back with Named, Count and Property.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticsIdentity.h"
#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "support/TempFolder.h"

// A fresh data folder with its own outbox, an empty store and a clock that stands still.
class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearHistory();
        Files::SetPersistentPath(folder.path);
        PrefStore::Close();
        PrefStore::DeleteAll();
        AnalyticsOutbox::Instance().Open(folder.path);
        // The outbox is one shared instance, so reports held from the previous test have to go.
        AnalyticsOutbox::Instance().ForgetReports();
        AnalyticsOutbox::Instance().SetRecording(true);
        Clock::SetSimulated(*DateTime::FromLocal(2026, 3, 10, 9, 0, 0));
    }
    void TearDown() override {
        // A test may have switched recording off, and the shared instance would carry that on.
        AnalyticsOutbox::Instance().SetRecording(true);
        AnalyticsOutbox::Instance().Close();
        Engine::Reset();
        PrefStore::DeleteAll();
    }

    static std::vector<AnalyticsReport> Named(const std::string& service, const std::string& kind,
                                              const std::string& name) {
        std::vector<AnalyticsReport> out;
        for (auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.service == service && r.kind == kind && r.name == name) out.push_back(r);
        return out;
    }
    static int Count(const std::string& service, const std::string& kind, const std::string& name) {
        return static_cast<int>(Named(service, kind, name).size());
    }
    // The last value given to a user property.
    static nlohmann::json Property(const std::string& name) {
        // Gives null when the property was never reported, so a comparison fails instead of
        // crashing.
        auto all = Named("product", "user_property", name);
        return all.empty() ? nlohmann::json() : all.back().params["value"];
    }

    // Destroyed after TearDown, so the outbox is closed before its folder goes.
    TempFolder folder;
};
