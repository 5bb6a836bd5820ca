/*
 * Sends a car past the window at random intervals between the day's start and its finish. Start
 * subscribes to both events; DayStarted launches the Traffic loop and DayFinished stops it.
 * Traffic picks a lane, dresses its car and starts that lane's tween, which is kept in driving_ so
 * that the next run can end it.
 */
#include "cafe/CarsController.h"

#include <nlohmann/json.hpp>

#include "cafe/MergeGameManager.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"

void CarsController::Start() {
    onStartDay_ = MergeGameManager::StartDay.Once(this, &CarsController::DayStarted);
    onFinishDay_ = MergeGameManager::FinishDay.Once(this, &CarsController::DayFinished);
    // One slot for each car, so `cars` must be filled before Start and not grow later.
    driving_.resize(cars.size());
}

void CarsController::DayStarted() { loop_ = StartRoutine(Traffic()); }

void CarsController::DayFinished() { StopRoutine(loop_); }

Routine CarsController::Traffic() {
    for (;;) {
        co_await Wait::Seconds(Random::Range(10, 21));
        int lane = Random::Range(0, 2);
        // An empty lane goes back to the wait, so that turn sends no car.
        if (lane >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(lane)]) continue;
        SpriteRenderer& car = *cars[static_cast<size_t>(lane)];
        if (SpriteManager* sm = SpriteManager::Instance) car.sprite = sm->GetCarSprite(Random::Range(0, 5));
        car.gameObject.SetActive(true);
        auto& running = driving_[static_cast<size_t>(lane)];
        running.Kill();
        if (lane < static_cast<int>(tweens.size()) && tweens[static_cast<size_t>(lane)])
            running = tweens[static_cast<size_t>(lane)](car).KeepMotion(2);
        carsSent += 1;
    }
}

void CarsController::Inspect(nlohmann::json& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cars) list.push_back(c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr));
    out["cars"] = list;
    out["tweens"] = tweens.size();
    out["carsSent"] = carsSent;
}
