#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"

class Client;

// Calls the day's first visitor when the day opens.
class ClientManager : public Component {
    TC_COMPONENT(ClientManager)
public:
    Ref<Client> clientTemplate;
    void DayStarted();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Connection onStartDay_;
};
