#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Animation;
class Button;
class GameObject;
class MergeGenerator;
class TapArea;
class Tile;
class TutorItem;

// The tutorial's pointing hand. It walks its targets in order: glides to each, waits until the player
// has done what the target asks (pressed the button, put the tile into the tray, made the meal at
// the station) and moves on. While it waits for a target, an input blocker covers the rest of the
// screen; the blocker comes down whenever the walk ends or is stopped, so it can never lock the
// screen for good.
class TutorPointer : public Component {
    TC_COMPONENT(TutorPointer)
public:
    std::vector<Ref<TutorItem>> targetItems;
    Ref<GameObject> hand;
    Ref<GameObject> buttonBlocker;
    Ref<MergeGenerator> ingToAdd;
    float alpha = 1;
    Ref<Animation> tweenAnimation;

    static constexpr float glideTime = 0.5f;
    static constexpr float pollTime = 0.1f;
    static constexpr float fadeTime = 0.3f;
    // How long the tile-match tutorial's field takes to be built before its tiles can be pointed at.
    static constexpr float fieldBuildTime = 2.9f;

    void SetTargets(std::vector<Ref<TutorItem>> items) { targetItems = std::move(items); }
    void StartPoint();
    // Points at the last three tiles spawned under `field`, once the field is built.
    void StartPointMahjongPoints(Transform& field);
    // Ends the walk where it is: hand faded, blocker down, station taps given back.
    void StopPoint();
    bool IsWalking() const { return static_cast<bool>(walk_); }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine Walk(bool waitForField, Ref<GameObject> field);
    Routine ButtonTarget(Ref<Button> target, bool& failed);
    Routine TileTarget(Ref<Tile> target, bool& destroyed);
    Routine StationTarget(Ref<MergeGenerator> station, bool& failed);
    Routine Glide(Vector3 to);
    void Fade(bool in);
    void SetBlocker(bool on);
    void RestartTap();
    void SwitchTapOff(MergeGenerator& station);
    void GiveTapsBack();
    void Finish();
    // The target's centre in the hand's own space.
    Vector3 CentreOf(GameObject& target) const;

    RoutineId walk_;
    bool pressed_ = false;
    bool ingTapped_ = false;
    Connection onIngClicked_;
    // Tap areas switched off while the hand points elsewhere, with the state they had.
    std::vector<std::pair<Ref<TapArea>, bool>> switchedTaps_;
};
