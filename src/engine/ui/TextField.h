#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"
#include "engine/ui/ActionList.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

// A one-box text entry: a tap gives it the focus (and, on a phone, the on-screen keyboard), typed text
// goes to the end, Backspace takes the last character off, Return or a tap elsewhere ends the entry.
// The value shows in `textComponent` with a blinking caret while focused; `placeholder` shows while it
// is empty and not focused. Put it on an object with a graphic that takes taps.
class TextField : public Component, public IPointerHandler {
    TC_COMPONENT(TextField)
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    std::string text;
    int characterLimit = 280;  // characters (not bytes)
    bool interactable = true;
    ActionList<const std::string&> onValueChanged;

    bool isFocused() const { return focused_; }
    void Focus();
    void Blur();
    void SetTextWithoutNotify(std::string value);

    void OnPointerClick(PointerEventData&) override;
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnText(const std::string& typed);
    void OnKey(const std::string& key);
    void OnAnyPress();
    void Show();
    bool focused_ = false;
    bool caretShown_ = false;
    Connection onText_;  // while focused
    Connection onKey_;
    Connection onAnyPress_;
};
