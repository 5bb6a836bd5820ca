/*
 * Plays tutorial scripts through a real dialog and checks the order of the phrases, the actions
 * tied to them and how the end is announced. The fixture builds the scene and counts the day-end
 * and tutorial-end events; a test then fills in its phrases with Script, steps frames and moves on
 * with NextPhrase or ShowCharacterFromHidden. An action runs when its phrase is left, not when it
 * appears, so `ran` stays one step behind phraseId.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cafe/Client.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/EngineReset.h"
#include "support/TutorCharacter.h"
#include "tutorial/Tutorial.h"

namespace {

// The character with its bubble and a script; `ran` records which phrases' actions ran.
class TutorialScript : public ::testing::Test {
protected:
    void SetUp() override {
        PrefStore::DeleteAll();
        Engine::BuildScope scope;
        dialog = AddTutorCharacter();
        text = dialog->textBox.get();
        continueButton = GameObject::Create("ContinueButton")->AddComponent<Button>();
        tutorial = GameObject::Create("Tutorial")->AddComponent<Tutorial>();
        tutorial->dialog = dialog;
        tutorial->accountsContinue = continueButton;
        // The events are static and the lambdas hold `this`, so the connections are kept as
        // members and go when the fixture goes.
        onDayEnd = Client::LastClientLeaved.Add([this] { ++dayEnds; });
        onTutorEnd = Tutorial::OnTutorEnd.Add([this] { ++tutorEnds; });
    }
    void Script(const std::vector<std::string>& texts) {
        dialog->SetPhrases(texts);
        // Has to follow SetPhrases, which fills the list. `i` is captured by value so that each
        // action records its own index.
        for (size_t i = 0; i < dialog->phrases.size(); ++i)
            dialog->phrases[i].tutorFunctions.push_back([this, i] { ran.push_back(static_cast<int>(i)); });
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) Engine::Frame(1 / 30.f);
    }

    Dialog* dialog = nullptr;
    Text* text = nullptr;
    Button* continueButton = nullptr;
    Tutorial* tutorial = nullptr;
    std::vector<int> ran;
    int dayEnds = 0;
    int tutorEnds = 0;
    Connection onDayEnd, onTutorEnd;
    // Declared last, so it is destroyed first, while the connections and counters above still
    // exist.
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
};

}  // namespace

TEST_F(TutorialScript, OpensWithTheFirstPhraseAndNextWhileTypingOnlyCompletesIt) {
    Script({"Welcome, dear! This little cafe is yours now.", "Second"});
    // Long enough for the character to start talking but too short to finish this phrase, as the
    // assert on `typing` confirms.
    Run(2.2f);
    EXPECT_EQ(PrefStore::GetInt("TutorMahjongLevel", -1), 0);
    ASSERT_TRUE(dialog->typing);
    tutorial->NextPhrase(false);
    EXPECT_EQ(tutorial->phraseId, 0) << "a tap while typing finishes the phrase, it does not skip it";
    Run(0.2f);
    EXPECT_EQ(text->text, "Welcome, dear! This little cafe is yours now.");
    // Completing the text does not leave the phrase, so its action has not run yet.
    EXPECT_TRUE(ran.empty());
    Run(1);
    tutorial->NextPhrase(false);
    EXPECT_EQ(tutorial->phraseId, 1);
    EXPECT_EQ(ran, std::vector<int>{0});
}

TEST_F(TutorialScript, AStopWordRunsThePhraseBeforeItAndIsNeverShown) {
    Script({"Serve her the coffee.", "GdeGDD", "Well done!"});
    // Gives the phrase time to finish typing; otherwise NextPhrase would only complete it.
    Run(4);
    tutorial->NextPhrase(false);
    EXPECT_EQ(ran, std::vector<int>{0});
    EXPECT_TRUE(tutorial->IsPaused());
    Run(2);
    EXPECT_EQ(text->text.find("GdeGDD"), std::string::npos);
    // The game resumes it (a client served) even while the character is still appearing.
    tutorial->ShowCharacterFromHidden(true);
    // The script was paused on the stop word at index 1. Resuming leaves that entry too, so its
    // action runs and `ran` becomes 0, 1.
    EXPECT_EQ(tutorial->phraseId, 2);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    Run(2);
    EXPECT_EQ(text->text, "Well done!");
}

TEST_F(TutorialScript, PastTheLastPhraseTheDayEndsOnceAndLaterCallsDoNothing) {
    Script({"Only phrase"});
    Run(4);
    tutorial->NextPhrase(false);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(dayEnds, 1);
    EXPECT_EQ(ran, std::vector<int>{0});
    // Each way of moving the script on is tried after the end, with frames in between.
    tutorial->NextPhrase(true);
    tutorial->ShowCharacterFromHidden(true);
    Run(1);
    tutorial->NextPhrase(false);
    EXPECT_EQ(dayEnds, 1) << "a finished script must not end the day again";
    EXPECT_EQ(ran, std::vector<int>{0});
}

TEST_F(TutorialScript, TutorEndBeforeTheAccountsWaitsForTheirContinue) {
    Script({"Off you go!"});
    tutorial->TutorEnd();
    EXPECT_FALSE(PrefStore::HasKey("TutorComplete")) << "the accounts are still to come";
    EXPECT_EQ(tutorEnds, 0);
    // The accounts' continue writes the key itself.
    continueButton->onClick.AddListener([] { PrefStore::SetInt("TutorComplete", 1); });
    continueButton->onClick.Invoke();
    EXPECT_EQ(tutorEnds, 1);
    // TutorComplete is now set, which on a fresh tutorial ends it at once, as the next test shows.
    // This one has already announced its end and must stay quiet.
    tutorial->TutorEnd();
    EXPECT_EQ(tutorEnds, 1);
}

TEST_F(TutorialScript, TutorEndAfterTheAccountsEndsAtOnce) {
    PrefStore::SetInt("TutorComplete", 1);
    tutorial->TutorEnd();
    EXPECT_EQ(tutorEnds, 1);
}
