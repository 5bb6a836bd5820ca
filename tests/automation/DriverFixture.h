#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"

// A driver over a fresh data folder and an empty engine, stepping headless frames at 60 fps.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetPersistentPath(data.path);
        ASSERT_TRUE(PrefStore::Open());
        Input::Install();
        Tweens::Install();
    }

    nlohmann::json Send(const nlohmann::json& command) {
        return nlohmann::json::parse(driver.HandleLine(command.dump()));
    }
    nlohmann::json Send(const std::string& line) { return nlohmann::json::parse(driver.HandleLine(line)); }
    // The answer of a command that must succeed.
    nlohmann::json Ok(const nlohmann::json& command) {
        nlohmann::json a = Send(command);
        EXPECT_EQ(a.value("ok", false), true) << command.dump() << " -> " << a.dump();
        return a;
    }

    TempFolder data;
    Automation driver;
    EngineReset reset{[] { PrefStore::Close(); }};
};
