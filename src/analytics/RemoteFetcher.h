#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/DateTime.h"

// Names the remote settings the game knows and stamps the time of the next reminder. There is no
// remote service: a value is the shipped default unless the settings override it ("remote_" + key).
class RemoteFetcher : public Component {
    TC_COMPONENT(RemoteFetcher)
public:
    std::string inter_t_key = "INTER_T";
    std::string notify_h_key = "NOTIFY_H";
    std::string notify_m_key = "NOTIFY_M";
    std::string timerKey = "NotificationTime";
    int hours = 24;
    DateTime startStamp;
    std::string title = "Tile Café";
    std::string message = "Your cafe is waiting for you!";

    void Fetch() {}
    void SetNotification(int h, int m);
    // The remote value of `key`: a settings override, else the shipped default, else empty.
    static std::string GetValue(const std::string& key);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override {}

private:
    Routine SetNotificationRoutine(int h, int m);
};
