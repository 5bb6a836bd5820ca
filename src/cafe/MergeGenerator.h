#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

class Animation;
class CookingTimer;
class GameObject;
class TapArea;

// A cooking station. A main station makes a meal base onto a free work space; an ingredient station
// adds its one ingredient to the meal on its work space.
class MergeGenerator : public Component {
    TC_COMPONENT(MergeGenerator)
public:
    // What the scene builder made of a machine on the counter.
    struct Parts {
        GameObject* product = nullptr;  // the finished product it shows, the fake meal unless one is set
        CookingTimer* timer = nullptr;
    };
    void Bind(const Parts& parts);

    bool isMain = true;
    std::vector<Ref<GameObject>> workSpace;
    Ref<GameObject> placeLocker;
    std::function<GameObject*(Transform& parent)> mealTemplate;
    Ref<MergeGenerator> subGenerator;
    Ref<CookingTimer> timer;
    int mealId = 0;
    int ingId = 0;
    float generateTime = 2;
    bool inProgress = false;
    bool mealReady = false;
    bool automatic = false;
    bool duplicate = false;
    bool generateWithAnimation = false;
    bool subGen = false;
    int defaultUsableWorkSpaces = 1;
    int usableWorkSpaces = 1;
    bool isUnlocked = false;
    bool doActivate = true;
    bool tappable = true;
    bool isDefault = false;
    // The market item whose purchase brings this station, when it is not the station's own name (the
    // dough tub comes with the pizza oven).
    std::string ownedWith;
    Ref<GameObject> fakeMeal;
    Ref<Animation> animator;
    float cooldown = 0;
    Event<> OnClicked;
    // The station's authored working wobble: built when work starts, paused when it ends.
    std::function<Tween(Transform&)> workTween;

    virtual void DayStarted();
    virtual void OnTap();
    virtual void GenerateMealBase();
    virtual Routine GenerateProcess();
    virtual void DayFinished();

    void GenerateAnimationFinished();
    void StartWorkSubGen();
    void DisableActivation() { doActivate = false; }
    bool IsMealInProgress() const { return inProgress; }
    bool IsMealReady() const { return mealReady; }
    MergeGenerator* GetSubGen() const { return subGenerator; }
    GameObject* GetWorkspace() const { return workSpace.empty() ? nullptr : workSpace[0]; }
    bool IsPurchased(bool isMorning);
    // Owned and in the day: the lock cover goes and the station joins the day's events; marks it
    // as shown (name + "_unlocked") so that later scenes need no demonstration for it.
    void Unlock();
    void DialogSet(bool state);
    void StartWorking();
    void SetTouch(bool on);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnClipEnd(std::string clip);
    Routine Rest();
    Ref<TapArea> tap_;
    Tween working_;
    // The copy most recently put on the counter.
    Ref<GameObject> lastOutput_;
    Connection onStartDay_, onLastClientLeft_;  // from the unlock to the day's start and end
    Connection onDialogState_;                  // through the day
    Ref<GameObject> product_;
};
