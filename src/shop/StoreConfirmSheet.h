#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shop/Store.h"

class Button;
class Text;

// The sandbox store's confirm sheet: the player buys (a test purchase, nothing is charged),
// cancels, or makes the payment fail. It answers once and then goes.
class StoreConfirmSheet : public Component {
    TC_COMPONENT(StoreConfirmSheet)
public:
    std::string productId;
    Ref<Text> titleText;
    Ref<Text> priceText;  // on the buy button: "Buy for $4.99"
    Ref<Button> buyButton;
    Ref<Button> cancelButton;
    Ref<Button> failButton;
    std::function<void(Store::Result)> choice;

    static std::string BuyText(const std::string& price) { return "Buy for " + price; }

    // Wires the buttons; called once the sheet is built.
    void Bind();
    void Answer(Store::Result result);
    // The sheet now on screen, if any.
    static StoreConfirmSheet* Showing();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool answered_ = false;
    bool going_ = false;
};
