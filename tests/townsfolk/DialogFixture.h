/*
 * Builds a small dialog scene without a window and drives it frame by frame. SetUp points the
 * engine at two temporary folders and resets the preferences, then a test writes its scripts,
 * calls Build, adds speakers with AddTalker and plays through Start and Tap. Build must come
 * before AddTalker, Start and Tap, since it creates the objects they reach through the fixture's
 * pointers. What the player reports is gathered in introEnds and ends, which the tests compare
 * afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/DayEvents.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/DialogPlayer.h"
#include "townsfolk/DialogXml.h"

// A headless cafe corner with just the dialog parts: the speaker, the bubble, the tap-on button,
// three answer buttons, the cafe panel, the townsfolk records and scripts in a temporary content folder.
class DialogTest : public ::testing::Test {
protected:
    // A reference to the shared event itself, so invoking it here reaches whatever the player has
    // subscribed.
    static inline Event<>& lastClientLeft = DayEvents::LastClientLeft;

    void SetUp() override {
        // The shipped catalogue, before anything reads one from this folder (it has none): whichever
        // test loads it first sets it for the run.
        if (!Sprites::loaded()) Sprites::Load(TILECAFE_SOURCE_CONTENT);
        Files::SetContentPath(content.path);
        Files::SetPersistentPath(data.path);
        Content::ClearCache();
        // Wiping comes first, because the two values set next would otherwise be lost. Day 5 lies
        // past the default visitor's day 2, so townsfolk dialogs are allowed to start unless a
        // test sets another day.
        PrefStore::DeleteAll();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("Day", 5);
        Tweens::Install();
        Log::SetQuiet(true);
        Log::ClearHistory();
        // The temporary folders live as long as the fixture, so a test that runs SetUp once per
        // row would otherwise find the scripts and saved records of the row before. TextAssets is
        // created again because WriteScript only opens a file and makes no folders.
        std::filesystem::remove_all(content / "Clients");
        std::filesystem::remove_all(data / "Resources");
        std::filesystem::create_directories(content / "Clients/TextAssets");
    }
    // Tests over a table start each row afresh with TearDown and SetUp.
    void TearDown() override { reset.Run(); }

    // The name goes into the path unchanged and an existing script of that name is overwritten.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on.
    void WriteScript(const std::string& name, const std::string& xml) {
        std::ofstream(content / ("Clients/TextAssets/" + name + ".xml")) << xml;
    }
    // A script of one scene from the <node> elements given.
    static std::string OneScene(const std::string& nodes, const std::string& sceneAttributes = "") {
        return "<dialogue><scene" + sceneAttributes + "><nodes>" + nodes + "</nodes></scene></dialogue>";
    }

    // By default there is one evening visitor, for day 2, playing scene 0 of Visitor_Script. The
    // intro listener is tied to the player's lifetime, so a rebuilt player gets its own listener
    // and each report is pushed once.
    void Build(std::vector<SpecialEvents> specials = {{2, "Visitor", "Visitor_Script", 0}}) {
        BuildObjects(std::move(specials));
        records->LoadData();
        Step(2);
        player->OnDialogIntroEnd.AddForLifeOf(player, [this](bool rest) { introEnds.push_back(rest); });
    }
    void BuildObjects(std::vector<SpecialEvents> specials) {
        Engine::BuildScope scope;
        GameObject* recordsObject = GameObject::Create("Records");
        records = recordsObject->AddComponent<ClientsAffection>();

        GameObject* place = GameObject::Create("NormalPosition");
        GameObject* bigPlace = GameObject::Create("BottomBigPosition");
        // Three units below the normal place, which is the height of -3 that the position tests
        // expect for the big pose.
        bigPlace->transform.localPosition = {0, -3, 0};
        GameObject* speaker = GameObject::Create("Speaker", &place->transform);
        GameObject* image = GameObject::Create("Image", &speaker->transform);
        auto* sr = image->AddComponent<SpriteRenderer>();
        // A value other than zero, so a test can tell whether the speaker got its own order back
        // after moving.
        sr->sortingOrder = 5;

        GameObject* bubbleCanvas = GameObject::Create("BubbleCanvas");
        bubbleCanvas->AddComponent<Canvas>()->sortingOrder = 3;
        GameObject* bubble = GameObject::Create("Bubble", &bubbleCanvas->transform);
        bubbleText = GameObject::Create("Text", &bubble->transform)->AddComponent<Text>();

        xml = speaker->AddComponent<DialogXml>();
        xml->characterImage = sr;
        xml->bubble = bubble;
        xml->textBox = bubbleText;
        xml->normalPosition = place;
        xml->bottomBigPosition = bigPlace;

        GameObject* canvas = GameObject::Create("DialogCanvas");
        canvas->AddComponent<Canvas>();
        GameObject* tapObject = GameObject::Create("TapOn", &canvas->transform);
        tapObject->AddComponent<Image>();
        tapOn = tapObject->AddComponent<Button>();
        tapOnGroup = tapObject->AddComponent<CanvasGroup>();
        GameObject* panel = GameObject::Create("Answers", &canvas->transform);
        choise = panel->AddComponent<CanvasGroup>();
        description = GameObject::Create("Description", &panel->transform)->AddComponent<Text>();
        GameObject* cafePanel = GameObject::Create("CafePanel", &canvas->transform);
        ingame = cafePanel->AddComponent<CanvasGroup>();

        player = canvas->AddComponent<DialogPlayer>();
        DialogPlayer::Parts parts;
        for (int i = 0; i < 3; ++i) {
            GameObject* b = GameObject::Create("Answer", &panel->transform);
            b->AddComponent<Image>();
            Button* button = b->AddComponent<Button>();
            // The label is created before the marker, so it is child 0 and the marker child 1.
            // Tests fetch them by these indexes.
            Text* label = GameObject::Create("Label", &b->transform)->AddComponent<Text>();
            GameObject* marker = GameObject::Create("Marker", &b->transform);
            marker->AddComponent<Image>();
            // This list only grows here. A test that builds more than once must clear it first, or
            // answers[0] would still point to a button of the earlier build.
            answers.push_back(button);
            parts.answers.push_back({button, label, marker});
        }
        tapOn->onClick.AddListener([this] { player->NextPhrase(false); }, nullptr, player);
        parts.switchButton = tapOn;
        parts.choisePanel = choise;
        parts.questDescription = &description->gameObject;
        parts.questDescriptionText = description;
        parts.choisePanelTop = GameObject::Create("AnswersTop", &canvas->transform)->AddComponent<CanvasGroup>();
        parts.dialog = xml;
        parts.ingameCafePanel = ingame;
        player->Bind(parts);
        player->specialEvents = std::move(specials);
    }

    // Defaults make a townsperson who may speak at once. The returned reference points into the
    // record list, so it must not be used after the list is cleared, and adding another record may
    // move it.
    Records& AddTalker(const std::string& name, int scene = 0, int affection = 100) {
        Records r;
        r.spriteName = name;
        r.Affection = affection;
        r.readyToTalk = true;
        r.actualDialogNumber = scene;
        records->clientData.records.push_back(r);
        return records->clientData.records.back();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame(1 / 60.f);
    }
    // Adding a half rounds to the nearest frame instead of cutting off: 2.7 seconds is 162 frames
    // and 0.7 seconds is 42.
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // Runs frames until the presenter is neither typing nor animating (and the fades are done).
    void Settle() {
        // The limit of 600 frames is ten simulated seconds, so a presenter that never finishes
        // leads to a failed expectation and not to an endless loop.
        for (int i = 0; i < 600 && (xml->typing || xml->animating); ++i) Step();
        StepSeconds(0.7f);
    }
    // Waits out the lead-in before the first line, then until that line is fully typed. A failed
    // assertion returns from this function only; the calling test goes on.
    void Start(const std::string& name) {
        ASSERT_TRUE(player->TryStartDialog(name));
        StepSeconds(2.7f);
        Settle();
    }
    // Raises the click event directly, without a pointer, and waits until the next line stands.
    void Tap() {
        tapOn->onClick.Invoke();
        Settle();
    }
    void CountEnds() {
        // Keeping the connection in a member lets the listener outlive this call. Calling it again
        // for a new row replaces the connection.
        onEnd = DialogPlayer::OnDialogEnd.Add([this] { ++ends; });
    }
    bool BubbleShown() const { return xml->bubble->activeSelf(); }
    // Fades change alpha over several frames, so a group counts as shown only when it is nearly
    // opaque and also takes input.
    bool TapOnShown() const { return tapOnGroup->alpha > 0.99f && tapOnGroup->interactable; }
    bool AnswersShown() const { return choise->alpha > 0.99f && choise->interactable; }

    TempFolder content;
    TempFolder data;
    ClientsAffection* records = nullptr;
    DialogPlayer* player = nullptr;
    DialogXml* xml = nullptr;
    Text* bubbleText = nullptr;
    Text* description = nullptr;
    Button* tapOn = nullptr;
    CanvasGroup* tapOnGroup = nullptr;
    CanvasGroup* choise = nullptr;
    CanvasGroup* ingame = nullptr;
    std::vector<Button*> answers;
    // One entry per report, true when more lines follow after the order and false when none do.
    // Like ends and answers, it is not emptied by TearDown, so tests over a table clear it
    // themselves.
    std::vector<bool> introEnds;
    int ends = 0;
    Connection onEnd;
    // Run by TearDown. As the last member it is also the first destroyed, ahead of the connection
    // and the temporary folders.
    EngineReset reset{[] {
        PrefStore::DeleteAll();
        Log::SetQuiet(false);
    }};
};
