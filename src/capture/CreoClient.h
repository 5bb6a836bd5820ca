#pragma once
#include <vector>

#include "cafe/Client.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Button;
class Image;
struct Sprite;

// The capture mode's client spot: townsfolk come from an authored line-up in its order, order
// exactly their authored meals, and accept whatever is served while orders remain.
class CreoClient : public Client {
    TC_COMPONENT(CreoClient)
public:
    // An authored order: the meal type, its toppings by ingredient id, its price.
    struct Order {
        int mealId = 0;
        std::vector<bool> mealIngredients;
        int mealCost = 0;
    };
    struct ClientCreo {
        const Sprite* clientCreo = nullptr;
        std::vector<Order> selectedOrder;
    };
    using ClientsCreo = std::vector<ClientCreo>;

    static inline Ref<CreoClient> Instance;

    std::vector<ClientsCreo> clientsCreo;
    Ref<Button> selectClientsButton;
    int selectetLine = 0;
    std::vector<Ref<Image>> images;  // under the select button, in order

    static constexpr float firstClientWait = 5;
    static constexpr int expPerClient = 10;

    void ReSelect();
    void InitClient(int id) override;
    bool CheckMeal(int mealType, const std::vector<bool>& ingredients) override;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    Routine OrderChoice() override;
    Routine Leaving() override;
    void LastClientLeave() override;

private:
    Routine CreoArrival(bool first);
    void ShowLine();
    const ClientsCreo* Line() const;
    const ClientCreo* current_ = nullptr;
    int served_ = 0;
    static inline const ResetOnEngineReset resets_{Instance, LastClientLeaved, ServedClientLeaved, NewTips,
                                                   OnSpecificIngredient};
};
