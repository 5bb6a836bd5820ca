#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/DateTime.h"
#include "engine/ui/ActionList.h"

class Text;

// A wall-clock countdown that survives restarts: its end moment is saved under timerKey the first
// time it runs.
class RealTimeTimer : public Component {
    TC_COMPONENT(RealTimeTimer)
public:
    std::string timerKey;
    int hours = 24;
    DateTime startStamp;  // the end moment
    Ref<Text> showedTimer;
    Event<> OnTimeOut;
    ActionList<> OnTimeOutEvents;

    bool InitStartStamp();
    void SetKey(const std::string& key);
    // "h : mm : ss" of a span of seconds up to a day, "Nd Hh" beyond.
    static std::string FormatSpan(int64_t seconds);
    bool timedOut() const { return timedOut_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Display();
    // False once the timer ran out.
    bool ShowTimeLeft();
    bool timedOut_ = false;
};
