/*
 * Checks the commands that move simulated time: frames, step, timescale, until and the clock
 * commands. The fixture's driver runs 60 frames a second, so seconds and frame counts convert
 * directly, as in 30 frames for 0.5 s. A small coroutine component shows, changes and destroys an
 * object at known moments, which gives until something to wait for.
 */
#include "DriverFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {
// Shows its target after `delay` game seconds and sets its text; then goes away after as long again.
struct Reveal : Component {
    TC_COMPONENT(Reveal)
    GameObject* target = nullptr;
    float delay = 0.5f;
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        co_await Wait::Seconds(delay);
        target->SetActive(true);
        target->GetComponent<Text>()->text = "ready";
        co_await Wait::Seconds(delay);
        GameObject::Destroy(target);
    }
};

// The coroutine runs on Host, which stays active while its child Shown is hidden. Tests reach the
// child by the path Host/Shown.
void BuildReveal(float delay) {
    GameObject* host = GameObject::Create("Host");
    GameObject* shown = GameObject::Create("Shown", &host->transform);
    shown->AddComponent<Text>()->text = "wait";
    shown->SetActive(false);
    auto* r = host->AddComponent<Reveal>();
    // Both fields are filled in after AddComponent, so they must be set before Run reads delay for
    // its first wait.
    r->target = shown;
    r->delay = delay;
}
}  // namespace

TEST_F(DriverTest, FramesAndStepAdvanceSimulatedTime) {
    json a = Ok(json{{"cmd", "frames"}, {"n", 30}});
    EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-4);
    EXPECT_NEAR(a["realtime"].get<double>(), 0.5, 1e-4);
    json b = Ok(json{{"cmd", "step"}, {"seconds", 0.25}});
    // 30 frames so far plus 0.25 s at 60 a second, which is 15 more.
    EXPECT_EQ(b["frame"], 45);
    EXPECT_NEAR(b["realtime"].get<double>(), 0.75, 1e-4);

    // Game time follows the time scale; real time does not.
    Ok(json{{"cmd", "timescale"}, {"value", 0}});
    // At scale 0, 60 frames add a full second to real time, 0.75 to 1.75, and nothing to game
    // time.
    json c = Ok(json{{"cmd", "frames"}, {"n", 60}});
    EXPECT_NEAR(c["time"].get<double>(), 0.75, 1e-4);
    EXPECT_NEAR(c["realtime"].get<double>(), 1.75, 1e-4);
    // Without "value" the command only reports the current scale.
    EXPECT_EQ(Ok(json{{"cmd", "timescale"}})["value"], 0);
}

TEST_F(DriverTest, FramesHonourTheFrameRate) {
    // At 30 frames a second the same simulated second takes half as many frames.
    Automation slow(Automation::Options{30, {}});
    json a = json::parse(slow.HandleLine(R"({"cmd":"step","seconds":1})"));
    EXPECT_EQ(a["frame"], 30);
    EXPECT_NEAR(a["time"].get<double>(), 1.0, 1e-4);
}

TEST_F(DriverTest, UntilStepsJustUntilTheConditionHolds) {
    BuildReveal(0.5f);
    json active = Ok(json{{"cmd", "until"}, {"path", "Host/Shown"}, {"active", true}, {"timeout", 2}});
    // A wait ends on a whole frame, about 0.017 s long, so the tolerance allows for one frame here
    // and for two after the second wait.
    EXPECT_NEAR(active["time"].get<double>(), 0.5, 0.02);
    // The text was set in the same coroutine step that activated the object, so the condition
    // already holds and no frame runs.
    EXPECT_EQ(Ok(json{{"cmd", "until"}, {"path", "Host/Shown"}, {"text", "ready"}})["frames"], 0);
    json gone = Ok(json{{"cmd", "until"}, {"path", "Host/Shown"}, {"exists", false}, {"timeout", 2}});
    EXPECT_NEAR(gone["time"].get<double>(), 1.0, 0.04);
}

TEST_F(DriverTest, UntilTimesOutWithAnErrorAfterTheTimeout) {
    BuildReveal(5.f);
    json a = Send(json{{"cmd", "until"}, {"path", "Host/Shown"}, {"active", true}, {"timeout", 0.5}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("timeout"), std::string::npos);
    // The timeout of 0.5 s is exactly 30 frames, long before the reveal at 5 s.
    EXPECT_EQ(Time::frameCount, 30);
    // A missing object counts as inactive, not as an error.
    EXPECT_EQ(Ok(json{{"cmd", "until"}, {"path", "No/Such"}, {"active", false}})["frames"], 0);
}

TEST_F(DriverTest, UntilSceneWaitsForABackgroundLoad) {
    SceneManager::Register(3, "Three", [] { GameObject::Create("ThreeRoot"); });
    SceneManager::LoadSceneAsync(3);
    json a = Ok(json{{"cmd", "until"}, {"scene", 3}, {"timeout", 1}});
    // The load is still pending when until starts, so at least one frame has to run.
    EXPECT_GE(a["frames"].get<int>(), 1);
    EXPECT_EQ(Ok(json{{"cmd", "scene"}})["index"], 3);
}

TEST_F(DriverTest, ClockMovesWithSimulatedFramesAndOnCommand) {
    // A fixed starting moment makes the later readings exact: 2 s lead to 09:00:02, and 1 h 30 min
    // more to 10:30:02.
    Clock::SetSimulated(*Clock::ParseIso("2026-12-23T09:00:00"));
    Ok(json{{"cmd", "step"}, {"seconds", 2}});
    EXPECT_EQ(Clock::Format(Clock::Now()), "2026-12-23 09:00:02");
    EXPECT_EQ(Ok(json{{"cmd", "clock.advance"}, {"hours", 1}, {"minutes", 30}})["local"], "2026-12-23 10:30:02");
    EXPECT_EQ(Ok(json{{"cmd", "clock.set"}, {"local", "2027-01-01T00:00:00"}})["local"], "2027-01-01 00:00:00");
    EXPECT_EQ(Clock::Format(Clock::Now()), "2027-01-01 00:00:00");
}
