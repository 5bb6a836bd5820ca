#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/tween/Tween.h"

class SpriteRenderer;

// Cars drive past the window now and then while the cafe is open.
class CarsController : public Component {
    TC_COMPONENT(CarsController)
public:
    std::vector<Ref<SpriteRenderer>> cars;
    // The drive of each lane, parallel to `cars`: starts the car from its lane's beginning.
    std::vector<std::function<Tween(SpriteRenderer& car)>> tweens;

    void DayStarted();
    void DayFinished();
    // Cars sent so far today (for the automation driver and tests).
    int carsSent = 0;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Traffic();
    std::vector<Tween> driving_;
    RoutineId loop_;
    Connection onStartDay_, onFinishDay_;
};
