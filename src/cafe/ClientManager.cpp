/*
 * Waits for a start-of-day event, then asks the client spot for its first visitor with image id 0;
 * with no client bound, the event passes without effect.
 */
#include "cafe/ClientManager.h"

#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/MergeGameManager.h"
#include "engine/core/GameObject.h"

void ClientManager::Start() { onStartDay_ = MergeGameManager::StartDay.Once(this, &ClientManager::DayStarted); }

void ClientManager::DayStarted() {
    if (clientTemplate) clientTemplate->InitClient(0);
}

void ClientManager::Inspect(nlohmann::json& out) const {
    out["clientTemplate"] = clientTemplate ? nlohmann::json(clientTemplate->gameObject.Path())
                                           : nlohmann::json(nullptr);
}
