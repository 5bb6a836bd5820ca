/*
 * Holds the player's privacy answers and turns them into the recording switch. Load rebuilds the
 * state from a setting or the save, while the answering methods change it, save it and then call
 * Apply. Apply sets recording, starts the reports once they are both due and allowed, and tells
 * the listeners. Until there is an answer, analytics and personalised ads read as off and the
 * player counts as under age.
 */
#include "analytics/ConsentState.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsRuntime.h"
#include "engine/automation/Automation.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"

namespace {
struct State {
    bool loaded = false;
    // The answer came from the setting; Load does not write it to the save.
    bool bySetting = false;
    bool saved = false;  // the save holds an answer to the current notice
    ConsentState::Age age = ConsentState::Age::Unknown;
    bool analytics = false;
    bool ads = false;
    int noticeVersion = 1;
    std::string noticeTitle;
    std::string noticeText;
    // Set by StartReports, possibly before the player has agreed; reportsSent then limits the
    // start to one.
    bool reportsDue = false;
    bool reportsSent = false;
};

// Built at first use, so callers do not depend on the order in which statics are initialised.
State& S() {
    static State state;
    return state;
}

constexpr const char* kFallbackNotice =
    "Tile Café asks before it collects anything. With analytics allowed it sends anonymous play "
    "statistics; with personalised ads allowed the ads may follow your interests. Under 16 neither "
    "is ever switched on. Settings > Privacy changes your choice or deletes your data at any time.";

// The built-in values go in first and are replaced one by one, so a missing or mistyped field
// keeps its default: a notice without a title still shows "Privacy notice".
void ReadNotice(State& s) {
    s.noticeVersion = 1;
    s.noticeTitle = "Privacy notice";
    s.noticeText = kFallbackNotice;
    const nlohmann::json* json = Content::LoadJson(ConsentState::kNoticeAsset);
    if (!json || !json->is_object()) {
        Log::Warning("privacy: the privacy notice is missing from the content; using the built-in one");
        return;
    }
    if (auto v = json->find("version"); v != json->end() && v->is_number_integer() && v->get<int>() > 0)
        s.noticeVersion = v->get<int>();
    else Log::Warning("privacy: the privacy notice has no version; reading it as version 1");
    if (auto t = json->find("title"); t != json->end() && t->is_string()) s.noticeTitle = t->get<std::string>();
    if (auto t = json->find("text"); t != json->end() && t->is_string()) s.noticeText = t->get<std::string>();
}

// A saved 0/1; anything else (a tampered save) reads as not allowed.
bool SavedSwitch(const char* key) { return PrefStore::GetInt(key, 0) == 1; }

ConsentState::Age SavedAge() {
    const int v = PrefStore::GetInt(ConsentState::kAgeKey, 0);
    // Checked before the cast, so a missing or out-of-range number reads as no answer.
    if (v < 1 || v > 3) return ConsentState::Age::Unknown;
    return static_cast<ConsentState::Age>(v);
}

// Unknown is not under 16 here; underAge covers that case through NeedsAnswer.
bool IsUnder16(ConsentState::Age age) {
    return age == ConsentState::Age::Under13 || age == ConsentState::Age::From13To15;
}

void RegisterAutomation() {
    Automation::RegisterCommand("consent", [](const nlohmann::json&) -> CommandResult {
        const State& s = S();
        return CommandResult::Ok({{"asking", ConsentState::NeedsAnswer()},
                                  {"by_setting", s.bySetting},
                                  {"age", ConsentState::ToString(s.age)},
                                  {"analytics", ConsentState::analytics()},
                                  {"personalised_ads", ConsentState::personalisedAds()},
                                  {"under_age", ConsentState::underAge()},
                                  {"notice_version", s.noticeVersion}});
    });
}
}  // namespace

void ConsentState::Load(std::string_view unsetAnswer) {
    State& s = S();
    // Carried over the reset below: a reload must neither start the reports twice nor forget that
    // they are due.
    const bool sent = s.reportsSent;
    const bool due = s.reportsDue;
    s = State{};
    s.reportsSent = sent;
    s.reportsDue = due;
    s.loaded = true;
    RegisterAutomation();
    ReadNotice(s);

    std::string answer = Settings::GetString("consent", unsetAnswer);
    if (answer == "all" || answer == "necessary") {
        s.bySetting = true;
        // The setting answers as an adult, so the under-16 lock does not apply; "necessary" counts
        // as an answer with both switches off.
        s.age = Age::Adult;
        s.analytics = s.ads = answer == "all";
        Log::Info("privacy: answered ahead by the setting (" + answer + ")");
    } else {
        if (!answer.empty())
            Log::Warning("privacy: the setting \"consent\" is neither \"all\" nor \"necessary\"; ignored");
        const Age age = SavedAge();
        // An answer to an older notice lapses: with the notice at version 3, a saved 2 asks again
        // and a saved 3 stands.
        s.saved = age != Age::Unknown && PrefStore::GetInt(kVersionKey, 0) >= s.noticeVersion;
        if (s.saved) {
            s.age = age;
            // The age rule is applied on reading too, so a save that holds an age under 16 and a
            // switch at 1 still reads as off.
            s.analytics = !IsUnder16(age) && SavedSwitch(kAnalyticsKey);
            s.ads = !IsUnder16(age) && SavedSwitch(kAdsKey);
        }
    }
    Apply();
}

// Clears only the state in memory, including the marks for the reports; the save and the recording
// switch stay as they are.
void ConsentState::Forget() { S() = State{}; }

void ConsentState::EnsureLoaded() {
    if (!S().loaded) Load();
}

bool ConsentState::loaded() { return S().loaded; }
bool ConsentState::NeedsAnswer() { return !S().bySetting && !S().saved; }
bool ConsentState::answeredBySetting() { return S().bySetting; }
bool ConsentState::analytics() { return !NeedsAnswer() && S().analytics; }
bool ConsentState::personalisedAds() { return !NeedsAnswer() && S().ads; }
ConsentState::Age ConsentState::age() { return S().age; }
// Unlike locked, this is also true while no answer exists, so callers get the stricter treatment
// until then.
bool ConsentState::underAge() { return NeedsAnswer() || IsUnder16(S().age); }
bool ConsentState::locked() { return IsUnder16(S().age); }
int ConsentState::noticeVersion() { return S().noticeVersion; }
std::string ConsentState::noticeTitle() { return S().noticeTitle; }
std::string ConsentState::noticeText() { return S().noticeText; }

void ConsentState::Answer(Age age, bool analytics, bool personalisedAds) {
    State& s = S();
    // An answer without an age changes nothing and leaves the question open.
    if (age == Age::Unknown) return;
    s.age = age;
    s.analytics = !IsUnder16(age) && analytics;
    s.ads = !IsUnder16(age) && personalisedAds;
    s.saved = true;
    // The player's own answer replaces the setting for now; the next Load looks at the setting
    // first again.
    s.bySetting = false;
    Save();
    Apply();
}

bool ConsentState::SetAnalytics(bool on) {
    State& s = S();
    // False tells the caller that the switch did not move: there is no answer yet, or the age
    // locks it.
    if (NeedsAnswer() || locked()) return false;
    s.analytics = on;
    Save();
    Apply();
    return true;
}

bool ConsentState::SetPersonalisedAds(bool on) {
    State& s = S();
    if (NeedsAnswer() || locked()) return false;
    s.ads = on;
    Save();
    Apply();
    return true;
}

void ConsentState::StartReports() {
    // The mark stays when analytics is not allowed yet, so a later yes starts the reports through
    // Apply.
    S().reportsDue = true;
    Apply();
}

void ConsentState::Save() {
    const State& s = S();
    PrefStore::SetInt(kAgeKey, static_cast<int>(s.age));
    PrefStore::SetInt(kAnalyticsKey, s.analytics ? 1 : 0);
    PrefStore::SetInt(kAdsKey, s.ads ? 1 : 0);
    // Ties the answer to the notice it was given for; Load compares this number with the current
    // version.
    PrefStore::SetInt(kVersionKey, s.noticeVersion);
}

void ConsentState::Apply() {
    State& s = S();
    // Set before Initialize below, because reports made while recording is off are not kept.
    AnalyticsRuntime::SetRecording(analytics());
    // Registration and the day's first reports wait for the player's yes, however late in the run.
    if (analytics() && s.reportsDue && !s.reportsSent) {
        // Marked before the call, so an Apply reached from inside Initialize would not start it
        // again.
        s.reportsSent = true;
        AnalyticsManager::Initialize();
    }
    // Runs at every Apply, changed or not, so listeners should read the current state and not
    // assume a difference.
    OnChanged.Invoke();
}

const std::vector<std::string_view>& ConsentState::Keys() {
    static const std::vector<std::string_view> keys = {kAnalyticsKey, kAdsKey, kAgeKey, kVersionKey};
    return keys;
}

const char* ConsentState::ToString(Age age) {
    switch (age) {
        case Age::Under13: return "under_13";
        case Age::From13To15: return "13_15";
        case Age::Adult: return "16_or_over";
        default: return "unknown";
    }
}
