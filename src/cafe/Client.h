#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/Rng.h"
#include "engine/tween/Tween.h"
#include "shell/DayEvents.h"
#include "shell/Palette.h"

class DialogPlayer;
class GameObject;
class Image;
class MoneyFlowEffect;
class SpriteManager;
class SpriteRenderer;
class Text;

// The one client spot of the cafe: townsfolk come one after another, order one to three meals,
// wait while their mood drains, pay, tip when still content, and leave.
class Client : public Component {
    TC_COMPONENT(Client)
public:
    struct Order {
        int mealId = 0;
        int mealType = 0;
        // One flag per position, the same shape CheckMeal takes. The vector packs its bits, so an
        // element cannot be bound to a bool reference.
        std::vector<bool> mealIngredients;
        int mealCost = 0;
    };
    // An order icon as its prefab makes it: the meal's picture with one mark per ingredient, by id.
    struct OrderIconParts {
        GameObject* icon = nullptr;
        std::vector<Image*> ingredients;
    };
    // What the scene builder made of the spot.
    struct Parts {
        SpriteRenderer* clientImage = nullptr;
        GameObject* bubble = nullptr;
        GameObject* newClientPanel = nullptr;
        GameObject* orderObject = nullptr;  // the hidden template in the bubble's icon row
        std::function<OrderIconParts(Transform& row)> orderObjectPrefab;
        MoneyFlowEffect* moneyHolder = nullptr;
        GameObject* moodPanel = nullptr;
        Image* moodProgress = nullptr;
        Image* moodPicture = nullptr;
        Text* moodProcent = nullptr;
        std::vector<GameObject*> pivots;  // where served meals wait
    };
    void Bind(const Parts& parts);

    static inline Ref<Client> Instance;

    // The day's last client has left: the shell's day event, under the cafe's name for it.
    static inline Event<>& LastClientLeaved = DayEvents::LastClientLeft;
    // A client served while the first-time tutorial runs: the script goes on from its pause.
    static inline Event<> TutorialClientServed;
    static inline Event<> ServedClientLeaved;
    static inline Event<int> NewTips;
    static inline Event<> OnSpecificIngredient;

    Ref<SpriteManager> sm;
    Ref<DialogPlayer> dialogPlayer;
    Ref<SpriteRenderer> clientImage;
    Ref<GameObject> bubble;
    Vector3 bubbleScale{1, 1, 1};
    Ref<GameObject> newClientPanel;
    Ref<GameObject> orderObject;
    // Builds a fresh order icon under the row (the template's prefab).
    std::function<OrderIconParts(Transform& row)> orderObjectPrefab;
    Ref<MoneyFlowEffect> moneyHolder;
    Ref<GameObject> moodPanel;
    Ref<Image> moodProgress;
    Ref<Image> moodPicture;
    Ref<Text> moodProcent;
    Color progressColor[3] = {Palette::kMoodHigh, Palette::kMoodMid, Palette::kMoodLow};
    int orderCost = 0;
    int clientWaitTime = 60;
    float tipsValue = 0.2f;
    bool dayIsFinished = false;
    bool animating = false;
    int dialogsToday = 0;
    int skips = 1;
    std::vector<std::string> talkedToday;
    Rng part;
    std::vector<int> numb;
    int _i = 0;
    int _clientCount = 5;
    // Up to this day every day's visitors include one townsperson never met before.
    static constexpr int kNewcomerDays = 10;
    bool dialog = false;
    int specificIngredient = -1;
    std::vector<Ref<GameObject>> pivots;
    std::vector<Order> orders;
    std::vector<Ref<GameObject>> orderIcon;
    std::string oldOrders;
    std::string currOrders;
    int maxEqualsOrders = 0;

    // Virtual for the capture mode's scripted client.
    virtual void InitClient(int clientImageId);
    virtual bool CheckMeal(int mealType, const std::vector<bool>& ingredients);
    void CheckOrder();
    bool CheckAnimating() const { return animating; }
    // A meal offered that matches no order: the townsperson shakes their head (for refuseTime
    // seconds, after which the meal goes) with the deny sound.
    void RefuseMeal();
    static constexpr float refuseTime = 0.3f;
    void DayFinished();
    void TutorialOrder();
    void StartChoiseMeal(bool dialogState);
    // The townsperson now at the spot (their sprite name), or "".
    std::string CurrentClientName() const;
    float MoodFill() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Routine Arrival();
    Routine Departure();
    Routine NewClientBadge();
    virtual Routine OrderChoice();
    Routine WaitForAMeal();
    bool AnyAvailable(int from, int to) const;
    bool CanOrder(int mealId) const;
    bool CanOrderAnything() const;
    Routine Mood();
    Routine EndOfOrder();
    virtual Routine Leaving();
    // A served order's payment: the coins on the table, the departure once they show (when `depart`),
    // affection for `who` (none when empty), experience, tips and the wallet.
    // Callers pass a named string: GCC 12 frees a conditional's temporary argument to a routine twice.
    Routine Pay(std::string who, int exp, bool depart);
    void StartLeaving();
    void ShowBubble();
    virtual void LastClientLeave();
    void RemoveOrder(size_t k);
    void ClearIconRow();
    void ResetMood();
    GameObject* MakeIcon(int mealId);
    void AddIngredientToIcon(GameObject* icon, int ingId, Order& order);
    // Shows an ingredient's mark on an icon MakeIcon made.
    void ShowIngredientOnIcon(GameObject* icon, int ingId);
    bool Talkable(int id);
    // The first townsperson of the base roster never met yet, or -1.
    int Unmet() const;
    std::string NameOf(int id) const;
    // The sprite id of a townsperson by name (base roster, then pack townsfolk), or -1.
    int IdOf(const std::string& name) const;
    int currentId_ = -1;
    Tween refuseShake_;
    Tween refuseFlush_;
    Connection onFinishDay_;
    Connection onDialogIntroEnd_;  // a townsperson's talk, until the order is chosen
    Connection onDialogEnd_;       // the talk after the order, before leaving

private:
    struct MadeIcon {
        Ref<GameObject> icon;
        std::vector<Ref<Image>> ingredients;
    };
    std::vector<MadeIcon> madeIcons_;  // in the row, until it is cleared
    static inline const ResetOnEngineReset resets_{Instance, TutorialClientServed, ServedClientLeaved, NewTips,
                                                   OnSpecificIngredient};
};
