#include "cafe/ClientManager.h"

#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/MergeGameManager.h"
#include "engine/core/GameObject.h"

void ClientManager::Start() { MergeGameManager::StartDay.Add(this, &ClientManager::DayStarted); }

void ClientManager::DayStarted() {
    if (clientTemplate) clientTemplate->InitClient(0);
    MergeGameManager::StartDay.Remove(this, &ClientManager::DayStarted);
}

void ClientManager::Inspect(nlohmann::json& out) const {
    out["clientTemplate"] = clientTemplate ? nlohmann::json(clientTemplate->gameObject.Path())
                                           : nlohmann::json(nullptr);
}
