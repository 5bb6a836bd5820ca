/*
 * Edits one line of UTF-8 text while the field has focus. A click gives it focus, which connects
 * it to Input's text, key and press events; Blur disconnects them again. Edits change `text`, then
 * Show redraws it with the caret, and onValueChanged is raised last.
 */
#include "engine/ui/TextField.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiInspect.h"

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx; in C3 A9 only A9 matches, so
// the pair counts as one character.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

size_t Characters(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += Continuation(c) ? 0 : 1;
    return n;
}

// Typed text without control characters (a pasted newline or tab), whole characters only.
std::string Printable(const std::string& typed) {
    std::string out;
    // Compared as unsigned, since bytes of multi-byte characters would be negative in a signed
    // char and get dropped.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}
}  // namespace

void TextField::Start() { Show(); }

void TextField::Focus() {
    if (focused_ || !interactable) return;
    focused_ = true;
    Input::wantsText = true;
    onText_ = Input::onText.Add(this, &TextField::OnText);
    onKey_ = Input::onKey.Add(this, &TextField::OnKey);
    onAnyPress_ = Input::onAnyPress.Add(this, &TextField::OnAnyPress);
    Show();
}

void TextField::Blur() {
    // wantsText is shared by all fields, so one without focus must not clear it when it is
    // disabled.
    if (!focused_) return;
    focused_ = false;
    Input::wantsText = false;
    onText_.Disconnect();
    onKey_.Disconnect();
    onAnyPress_.Disconnect();
    Show();
}

void TextField::SetTextWithoutNotify(std::string value) {
    text = std::move(value);
    Show();
}

void TextField::OnPointerClick(PointerEventData&) { Focus(); }

void TextField::OnText(const std::string& typed) {
    std::string added = Printable(typed);
    size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0;
    size_t have = Characters(text);
    size_t at = 0;
    // Adds whole characters only: with "abcd", a limit of 5 and "éf" typed, both bytes of é go in
    // and f is dropped.
    while (at < added.size() && have < room) {
        size_t end = at + 1;
        while (end < added.size() && Continuation(added[end])) ++end;
        text.append(added, at, end - at);
        at = end;
        ++have;
    }
    if (at == 0) return;
    Show();
    onValueChanged.Invoke(text);
}

void TextField::OnKey(const std::string& key) {
    if (key == "Return" || key == "Escape") {
        Blur();
        return;
    }
    if (key != "Backspace" || text.empty()) return;
    // Steps back to the character's first byte, so in 61 C3 A9 the last two bytes go together.
    size_t end = text.size() - 1;
    while (end > 0 && Continuation(text[end])) --end;
    text.erase(end);
    Show();
    onValueChanged.Invoke(text);
}

void TextField::OnAnyPress() {
    // A press on nothing leaves the target null, which also ends the focus.
    if (Input::lastPressTarget.get() != &gameObject) Blur();
}

void TextField::Update() {
    // Blinks twice a second of real time: the game is usually paused under a form.
    const bool caret = focused_ && static_cast<long>(Time::unscaledTime * 2) % 2 == 0;
    if (caret != caretShown_) Show();
}

void TextField::Show() {
    // Shown for half a second, then hidden for half: 0.3 s gives 0, which is even, and 0.6 s gives
    // 1. The caret is never part of `text`.
    caretShown_ = focused_ && static_cast<long>(Time::unscaledTime * 2) % 2 == 0;
    if (textComponent) textComponent->text = text + (caretShown_ ? "|" : "");
    if (placeholder) placeholder->gameObject.SetActive(text.empty() && !focused_);
}

void TextField::OnDisable() { Blur(); }
void TextField::OnDestroy() { Blur(); }

void TextField::Inspect(nlohmann::json& out) const {
    out["text"] = text;
    out["isFocused"] = focused_;
    out["characterLimit"] = characterLimit;
    out["interactable"] = interactable;
    out["textComponent"] = UiInspect::PathOf(textComponent.get());
    out["placeholder"] = UiInspect::PathOf(placeholder.get());
}
