/*
 * Checks how settings from a JSON file and from environment variables combine, what the log may
 * show of them, and what is left when the file cannot be used. Each test has its own temporary
 * folder as the persistent path, writes settings.json there, calls Load and then reads single
 * keys. Variables set after Load still take effect on the next read, so overrides need no second
 * Load. Settings and environment outlive a test, so teardown takes its variables back.
 */
#include "support/TempFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Files::SetPersistentPath(temp.path); }
    void TearDown() override {
        // The variables go first, so that Load runs without the test's overrides.
        for (const char* name : set) unsetenv(name);
        Settings::Load();
    }
    void SetEnv(const char* name, const char* value) {
        setenv(name, value, 1);
        // Only the pointer is kept for TearDown, so pass literals or text that outlives the test
        // body.
        set.push_back(name);
    }
    // A failed ASSERT here returns from this helper only; the test that called it carries on.
    void WriteSettings(const std::string& json) { ASSERT_TRUE(Files::WriteAll(temp / "settings.json", json)); }

    TempFolder temp;
    std::vector<const char*> set;
};

TEST_F(SettingsTest, FileValuesWithEnvironmentOverrides) {
    WriteSettings(R"({"collectorUrl": "http://127.0.0.1:9/collect", "batchSize": 20, "uploads": true,
                      "retrySeconds": "7", "ratio": 0.5, "analytics": {"apiKey": "file-key", "level": 2}})");
    ASSERT_TRUE(Settings::Load());
    EXPECT_EQ(Settings::GetString("collectorUrl"), "http://127.0.0.1:9/collect");
    EXPECT_EQ(Settings::GetInt("batchSize", 1), 20);
    // Text that holds a number can be read as one: "7" gives 7.
    EXPECT_EQ(Settings::GetInt("retrySeconds", 1), 7);
    EXPECT_TRUE(Settings::GetBool("uploads", false));
    EXPECT_EQ(Settings::GetFloat("ratio", 1), 0.5f);
    EXPECT_EQ(Settings::GetString("analytics.apiKey"), "file-key");
    EXPECT_EQ(Settings::GetInt("analytics.level"), 2);
    EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(Settings::Has("analytics.nothing"));

    // A variable's name is the key in capitals behind a prefix, with dots and dashes turned into
    // underscores.
    SetEnv("TILECAFE_BATCHSIZE", "50");
    SetEnv("TILECAFE_UPLOADS", "Off");
    SetEnv("TILECAFE_ANALYTICS_APIKEY", "env-key");
    SetEnv("TILECAFE_RETRYSECONDS", "soon");  // not a number: the file's value stays
    SetEnv("TILECAFE_ONLYINENV", "yes");
    EXPECT_EQ(Settings::GetInt("batchSize", 1), 50);
    EXPECT_FALSE(Settings::GetBool("uploads", true));
    EXPECT_EQ(Settings::GetString("analytics.apiKey"), "env-key");
    EXPECT_EQ(Settings::GetInt("retrySeconds", 1), 7);
    EXPECT_TRUE(Settings::GetBool("onlyInEnv"));
    EXPECT_EQ(Settings::EnvironmentName("analytics.api-key"), "TILECAFE_ANALYTICS_API_KEY");
}

TEST_F(SettingsTest, SecretValuesNeverReachTheLog) {
    const char* kSecret = "sk-live-0123456789";
    WriteSettings(std::string(R"({"analyticsKey": ")") + kSecret + R"(", "authToken": [")" + kSecret + R"("]})");
    SetEnv("TILECAFE_CLIENTSECRET", kSecret);
    // Cleared before Load, so the counts below cover lines from loading as well as from reading.
    Log::ClearHistory();
    ASSERT_TRUE(Settings::Load());
    // Reads of the wrong type are logged; the values must not be.
    EXPECT_EQ(Settings::GetInt("analyticsKey", -1), -1);
    EXPECT_FALSE(Settings::GetBool("clientSecret", false));
    EXPECT_EQ(Settings::GetString("authToken", "none"), "none");
    // One line at least for each mismatch above: text read as a number, text read as a flag, a
    // list read as text.
    EXPECT_GE(Log::CountContaining("Settings:"), 3);
    EXPECT_EQ(Log::CountContaining(kSecret), 0);

    for (const char* name : {"apiKey", "ANALYTICS_KEY", "authToken", "clientSecret", "keystore"})
        EXPECT_TRUE(Settings::IsSecret(name)) << name;
    for (const char* name : {"collectorUrl", "batchSize", "uploads"}) EXPECT_FALSE(Settings::IsSecret(name)) << name;
}

TEST_F(SettingsTest, AMissingOrMalformedFileLeavesDefaults) {
    // The last two are valid JSON, but their top level is not an object, so they fail as well.
    for (const char* text : {"", "{not json", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(text);
        WriteSettings(text);
        // Each text must add exactly one error, so the lines of the round before are dropped.
        Log::ClearHistory();
        EXPECT_FALSE(Settings::Load());
        EXPECT_EQ(Log::CountContaining("[error] Settings:"), 1);
        EXPECT_EQ(Settings::GetInt("batchSize", 9), 9);
    }
    ASSERT_TRUE(Files::Delete(temp / "settings.json"));
    EXPECT_FALSE(Settings::Load());
    EXPECT_EQ(Settings::GetString("collectorUrl", "none"), "none");
}
}  // namespace
