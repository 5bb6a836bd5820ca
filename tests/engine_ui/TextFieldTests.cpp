/*
 * Checks a text entry box by feeding it taps, text and keys through Input and reading back its
 * text, focus and change reports. A tap on the box focuses it and raises Input::wantsText; a tap
 * elsewhere, Return or deactivation ends the entry. A test must therefore tap the box before
 * typing, as text pushed without focus is dropped.
 */
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Text.h"

namespace {
class TextFieldTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* box = MakeImage(canvas->transform, "Box", kCentre, {600, 200});
        field = box->gameObject.AddComponent<TextField>();
        field->textComponent = GameObject::Create("Text", &box->transform)->AddComponent<Text>();
        field->placeholder = GameObject::Create("Hint", &box->transform)->AddComponent<Text>();
        field->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
        Step();
    }
    void Type(const std::string& text) {
        Input::PushText(text);
        Step();
    }
    void Key(const std::string& name) {
        Input::PushKey(name);
        Input::PushKeyUp(name);
        Step();
    }
    TextField* field = nullptr;
    std::vector<std::string> changes;
};
}  // namespace

TEST_F(TextFieldTest, TakesTypedTextOnlyWhileFocused) {
    Type("ignored");
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(field->placeholder->gameObject.activeSelf());

    Tap(kCentre);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::wantsText);
    // Focus alone hides the hint, since the field is still empty here.
    EXPECT_FALSE(field->placeholder->gameObject.activeSelf());
    Type("Tea ");
    Type("cups");
    EXPECT_EQ(field->text, "Tea cups");
    // One report for each typed piece, carrying the whole text so far; "ignored" left none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Tea ", "Tea cups"}));

    // A tap elsewhere ends the entry; what was typed stays, the caret goes.
    Tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::wantsText);
    Type("more");
    EXPECT_EQ(field->text, "Tea cups");
    EXPECT_EQ(field->textComponent->text, "Tea cups");
}

TEST_F(TextFieldTest, BackspaceTakesOffWholeCharactersAndTheLimitCountsCharacters) {
    field->characterLimit = 4;
    Tap(kCentre);
    Type("caf\xc3\xa9!!");  // "café!!": six characters, seven bytes
    EXPECT_EQ(field->text, "caf\xc3\xa9");
    // Removes both bytes of the last character, or half of it would stay behind as broken UTF-8.
    Key("Backspace");
    EXPECT_EQ(field->text, "caf");
    Key("Backspace");
    Key("Backspace");
    Key("Backspace");
    // The field is already empty, so this extra stroke must change nothing.
    Key("Backspace");
    EXPECT_EQ(field->text, "");
}

TEST_F(TextFieldTest, ControlCharactersAreDroppedAndReturnEndsTheEntry) {
    Tap(kCentre);
    // The newline inside typed text does not end the entry: the letters after it still arrive.
    Type("line\none\ttwo\x7f");
    EXPECT_EQ(field->text, "lineonetwo");
    Key("Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::wantsText);
}

TEST_F(TextFieldTest, ADisabledFieldLetsTheKeyboardGo) {
    Tap(kCentre);
    ASSERT_TRUE(Input::wantsText);
    // No frame runs before the checks, so focus must be given up at once.
    field->gameObject.SetActive(false);
    EXPECT_FALSE(Input::wantsText);
    EXPECT_FALSE(field->isFocused());
}
