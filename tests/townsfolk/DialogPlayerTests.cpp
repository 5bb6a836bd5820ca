/*
 * Plays short handwritten scripts through the dialog player and checks what is shown, which events
 * are raised and what the records hold afterwards. Most tests write a script, build the scene, add
 * a ready speaker and then tap through the nodes, while visitor tests invoke lastClientLeft
 * instead of naming a speaker. Preferences such as Day, DEMO and ActiveQuest must be set before
 * the call that depends on them. Tests over a table either rebuild the whole fixture for each row
 * or clear by hand the state the next row would see.
 */
#include "DialogFixture.h"
#include "analytics/AnalyticsOutbox.h"
#include "support/TutorCharacter.h"
#include "townsfolk/Dialog.h"
#include "townsfolk/MapView.h"

namespace {
// The text is inserted without escaping, so it must not contain markup characters. N("") still
// writes a text element, which is a different case from a node that has none.
std::string N(const std::string& text, const std::string& extra = "") {
    return "<node><text>" + text + "</text>" + extra + "</node>";
}
// Gives the node to go to when the current one is left, counted from 0 within the scene; -1 ends
// the dialog.
std::string To(int n) { return "<tonode>" + std::to_string(n) + "</tonode>"; }
const std::string kIntro = "<endintro>true</endintro>";
}  // namespace

// The first line appears without a tap, so three nodes take three taps: two to advance and one to
// leave the last.
TEST_F(DialogTest, NodesPlayInOrderAndTheSceneEndsAfterTheLast) {
    WriteScript("Ann", OneScene(N("one") + N("two") + N("three")));
    Build();
    AddTalker("Ann");
    CountEnds();
    Start("Ann");
    EXPECT_EQ(bubbleText->text, "one");
    Tap();
    EXPECT_EQ(bubbleText->text, "two");
    Tap();
    EXPECT_EQ(bubbleText->text, "three");
    EXPECT_EQ(ends, 0);
    Tap();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
}

struct JumpCase {
    const char* name;
    std::string nodes;
    std::vector<std::string> shown;  // texts after the start and after each tap, until the end
};

// In the backward row a goes on to b (1), b jumps to d (3), d jumps back to c (2) and c ends with
// -1, giving a, b, d, c. Zero cannot name the first node here, as it means the next one.
TEST_F(DialogTest, TonodeZeroMinusOneAndN) {
    const JumpCase cases[] = {
        {"minus one on the first node ends at the first tap", N("bye", To(-1)) + N("never"), {"bye"}},
        {"n jumps forward", N("a", To(2)) + N("skipped") + N("c"), {"a", "c"}},
        {"n jumps back but not to 0", N("a") + N("b", To(3)) + N("c", To(-1)) + N("d", To(2)), {"a", "b", "d", "c"}},
        {"zero is the next node", N("a", To(0)) + N("b", To(0)), {"a", "b"}},
        {"a jump past the end ends", N("a", To(9)) + N("b"), {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets new folders' contents, preferences and objects, so a dialog left over from
        // one row cannot answer for the next.
        TearDown();
        SetUp();
        answers.clear();
        ends = 0;
        WriteScript("Ann", OneScene(c.nodes));
        Build();
        AddTalker("Ann");
        CountEnds();
        Start("Ann");
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(bubbleText->text, c.shown[i]);
            // Checked before each tap, so a dialog that ends too early fails at the line where it
            // happens and not only in the final count.
            EXPECT_EQ(ends, 0);
            Tap();
        }
        EXPECT_EQ(ends, 1);
    }
}

// The tap must land in the middle of the typing. 120 characters are long enough that 2.1 seconds
// and ten frames after the start some of them are still to come.
TEST_F(DialogTest, ATapWhileTypingFinishesTheTextAndDoesNotAdvance) {
    std::string longLine(120, 'x');
    WriteScript("Ann", OneScene(N(longLine) + N("next")));
    Build();
    AddTalker("Ann");
    ASSERT_TRUE(player->TryStartDialog("Ann"));
    StepSeconds(2.1f);
    Step(10);
    ASSERT_TRUE(xml->typing);
    // Confirms the precondition: with the whole line already shown, the tap would advance and
    // prove nothing about hurrying.
    ASSERT_LT(bubbleText->text.size(), longLine.size());
    tapOn->onClick.Invoke();
    // Three frames are far too few to type the rest at normal speed, so a full line here can only
    // come from the tap.
    Step(3);
    EXPECT_EQ(bubbleText->text, longLine);
    Settle();
    EXPECT_EQ(bubbleText->text, longLine) << "the tap only hurried the text";
    Tap();
    EXPECT_EQ(bubbleText->text, "next");
}

// An empty text is a valid node that hides the bubble and not a fault. The dialog keeps playing,
// unlike with a node that has no text element at all.
TEST_F(DialogTest, AnEmptyTextClosesTheBubble) {
    WriteScript("Ann", OneScene(N("hello") + N("") + N("back")));
    Build();
    AddTalker("Ann");
    Start("Ann");
    EXPECT_TRUE(BubbleShown());
    Tap();
    EXPECT_FALSE(BubbleShown());
}

TEST_F(DialogTest, AnswersHideTheTapOnButtonUntilOneIsChosen) {
    // Nodes are 0 hi, 1 the question, 2 tea it is and 3 more. Tea leads to node 2, while Coffee
    // has no tonode and so falls back to node 0.
    const std::string ask = N("Tea or coffee?",
                              "<answers><answer tonode=\"2\"><ans_text>Tea</ans_text></answer>"
                              "<answer><ans_text>Coffee</ans_text><end>x</end><ToScene>3</ToScene></answer></answers>");
    WriteScript("Ann", OneScene(N("hi") + ask + N("tea it is") + N("more")));
    Build();
    AddTalker("Ann");
    Start("Ann");
    EXPECT_TRUE(TapOnShown());
    EXPECT_FALSE(AnswersShown());
    Tap();
    EXPECT_EQ(bubbleText->text, "Tea or coffee?");
    EXPECT_FALSE(TapOnShown());
    EXPECT_TRUE(AnswersShown());
    EXPECT_TRUE(answers[0]->gameObject.activeSelf());
    EXPECT_TRUE(answers[1]->gameObject.activeSelf());
    EXPECT_FALSE(answers[2]->gameObject.activeSelf()) << "buttons past the answer count are off";
    // Child 0 is the label and child 1 the marker, in the order the fixture creates them.
    EXPECT_EQ(answers[0]->transform.GetChild(0)->gameObject.GetComponent<Text>()->text, "Tea");
    EXPECT_FALSE(answers[0]->transform.GetChild(1)->gameObject.activeSelf()) << "no markers outside quest scenes";
    EXPECT_FALSE(description->gameObject.activeSelf());

    answers[1]->onClick.Invoke();  // no tonode, and end/ToScene change nothing: node 0 of this scene
    Settle();
    EXPECT_EQ(bubbleText->text, "hi");
    EXPECT_TRUE(TapOnShown());
    EXPECT_FALSE(AnswersShown());
    // Had ToScene been followed, this would be 3 and the line shown would not be hi.
    EXPECT_EQ(xml->clientDialogNumber, 0);
}

// The task attribute makes the whole scene a quest scene, which is what turns the answer markers
// on. Both answers go to node 2, so only taskaccept tells them apart.
TEST_F(DialogTest, QuestScenesShowMarkersAndTheDescriptionLine) {
    const std::string ask = N("Will you help?",
                              "<answers><answer tonode=\"2\" taskaccept=\"true\"><ans_text>Yes</ans_text>"
                              "</answer><answer tonode=\"2\"><ans_text>No</ans_text></answer></answers>");
    WriteScript("Ann", OneScene(N("hi") + ask + N("ok"), " task=\"true\""));
    Build();
    AddTalker("Ann");
    CountEnds();
    Start("Ann");
    EXPECT_TRUE(player->isQuest);
    Tap();
    EXPECT_TRUE(answers[0]->transform.GetChild(1)->gameObject.activeSelf());
    EXPECT_FALSE(description->gameObject.activeSelf()) << "no quest system yet, so no description to show";
    answers[0]->onClick.Invoke();
    Settle();
    // Leaves node 2, the last one. The chosen answer's effect is looked for only after this,
    // because accepting is held back until the dialog ends.
    Tap();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Log::CountContaining("accepted"), 1) << "the quest answer runs at the dialog end";
}

// Node 0 carries endintro, so leaving it pauses the dialog for the order. The second scene has the
// task flag only so that the record has a quest to announce once the first scene is over.
TEST_F(DialogTest, TheOpeningPartHandsOverToTheOrderAndTheRestPlaysAfterServing) {
    WriteScript("Ann", "<dialogue><scene><nodes>" + N("hello", kIntro) + N("after the order") + N("bye") +
                           "</nodes></scene><scene task=\"true\"><nodes>" + N("quest") + "</nodes></scene></dialogue>");
    Build();
    Records& ann = AddTalker("Ann");
    CountEnds();
    std::vector<bool> states;
    Connection onState = DialogPlayer::OnDialogState.Add([&](bool s) { states.push_back(s); });
    Start("Ann");
    Tap();
    // True says that lines remain for after the order. Compare the tests where nothing remains and
    // the value is false.
    EXPECT_EQ(introEnds, std::vector<bool>{true});
    EXPECT_TRUE(player->endIntro);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(ingame->alpha, 1.f) << "the cafe panel is back for the order";
    EXPECT_EQ(ends, 0);

    // Stands in for the client having been served; nothing else in the test resumes the dialog.
    player->ToDialogState();
    Settle();
    EXPECT_EQ(bubbleText->text, "after the order");
    EXPECT_TRUE(BubbleShown());
    Tap();
    EXPECT_EQ(bubbleText->text, "bye");
    Tap();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(introEnds.size(), 1u) << "only the first endintro counts";
    // The whole list is compared, so order and repeats count. The second true comes from resuming
    // after the order, and two false values follow it.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(ann.actualDialogNumber, 1);
    EXPECT_FALSE(ann.readyToTalk);
    EXPECT_TRUE(ann.readyToGiveQuest) << "the next scene's task flag";
    // Nothing had saved the records since SetUp removed the folder, so the file shows that ending
    // the dialog writes them.
    EXPECT_TRUE(Files::Exists(ClientsAffection::FilePath()));
}

// With no node after the one marked endintro there is nothing to resume, so the client orders and
// the dialog ends on the same tap.
TEST_F(DialogTest, EndintroOnTheLastNodeLetsTheClientOrderAndEnds) {
    WriteScript("Ann", OneScene(N("a") + N("b", kIntro)));
    Build();
    AddTalker("Ann");
    CountEnds();
    Start("Ann");
    Tap();
    // Node b is now on screen, yet nothing is reported: endintro takes effect when its node is
    // left, not when it is shown.
    EXPECT_TRUE(introEnds.empty());
    Tap();
    EXPECT_EQ(introEnds, std::vector<bool>{false});
    EXPECT_EQ(ends, 1);
}

TEST_F(DialogTest, ASceneWithoutEndintroStillLetsTheClientOrder) {
    WriteScript("Ann", OneScene(N("a") + N("b")));
    Build();
    AddTalker("Ann");
    // Starts at -1 so that an end that was never raised cannot be mistaken for one raised before
    // the order, which would give 0.
    int introBeforeEnd = -1;
    // This local connection hides the fixture's member of the same name. It notes how many intro
    // reports exist at the moment the dialog ends, and 1 proves that the order came first.
    Connection onEnd = DialogPlayer::OnDialogEnd.Add([&] { introBeforeEnd = static_cast<int>(introEnds.size()); });
    Start("Ann");
    Tap();
    Tap();
    EXPECT_EQ(introEnds, std::vector<bool>{false});
    EXPECT_EQ(introBeforeEnd, 1) << "the order comes before the end";
}

TEST_F(DialogTest, ADialogEndListenerHearsEveryDialogAndAOneShotOnlyTheNext) {
    // Each script is a single node that ends with -1, so one tap finishes a dialog.
    WriteScript("Ann", OneScene(N("a", To(-1))));
    WriteScript("Bob", OneScene(N("b", To(-1))));
    WriteScript("Cid", OneScene(N("c", To(-1))));
    Build();
    AddTalker("Ann");
    AddTalker("Bob");
    AddTalker("Cid");
    CountEnds();
    int nextEnds = 0, questEnds = 0, nextQuestEnds = 0;
    Connection next = DialogPlayer::OnDialogEnd.Once([&] { ++nextEnds; });
    // Only a dialog with this speaker also raises the quest event. Ann's dialog comes first and
    // must leave both quest counters at zero.
    PrefStore::SetString("ActiveQuest", "Bob");
    Connection quest = DialogPlayer::OnQuestFinishDialogEnd.Add([&] { ++questEnds; });
    Connection nextQuest = DialogPlayer::OnQuestFinishDialogEnd.Once([&] { ++nextQuestEnds; });
    Start("Ann");
    Tap();
    Start("Bob");
    Tap();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(nextEnds, 1);
    EXPECT_EQ(questEnds, 1);  // only the quest giver's dialog
    EXPECT_EQ(nextQuestEnds, 1);
    // With a new quest giver the lasting listener goes from 1 to 2, while the one-shot was used up
    // by Bob and stays at 1.
    PrefStore::SetString("ActiveQuest", "Cid");
    Start("Cid");
    Tap();
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(nextEnds, 1);
    EXPECT_EQ(questEnds, 2);
    EXPECT_EQ(nextQuestEnds, 1);
}

TEST_F(DialogTest, NoTownsfolkDialogUpToAndIncludingTheFirstSpecialEventsDay) {
    WriteScript("Ann", OneScene(N("a")));
    const struct {
        int day;
        bool starts;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {9, true}};
    // The entries are listed with day 2 before day 1. As day 2 still refuses, the limit is taken
    // from the first entry and not from the smallest day.
    Build({{2, "Visitor", "Visitor_Script", 0}, {1, "Visitor", "Visitor_Script", 1}});
    for (const auto& c : cases) {
        records->clientData.records.clear();
        AddTalker("Ann");
        PrefStore::SetInt("Day", c.day);
        EXPECT_EQ(player->TryStartDialog("Ann"), c.starts) << "day " << c.day;
        EXPECT_EQ(player->clientName, c.starts ? "Ann" : "") << "day " << c.day;
        // The scene is shared by all rows, so a dialog that did start is stopped and its speaker's
        // name cleared. Otherwise the next row would find Ann still there and its check for an
        // empty name would fail.
        player->StopAllRoutines();
        player->clientName.clear();
    }
}

TEST_F(DialogTest, OnlyTownsfolkReadyToTalkStart) {
    WriteScript("Ann", OneScene(N("a")));
    Build();
    // A townsperson who exists but is not ready and a name without a record are both turned down
    // by the return value, with no speaker set.
    AddTalker("Ann").readyToTalk = false;
    EXPECT_FALSE(player->TryStartDialog("Ann"));
    EXPECT_FALSE(player->TryStartDialog("Nobody"));
    EXPECT_EQ(player->clientName, "");
}

TEST_F(DialogTest, TheEveningVisitorPlaysOnTheDayAfterTheirDayInvokeAndSkipsTheRecords) {
    // Scene 0 is there only to be passed over: the visitor's last field is 1, so evening must be
    // the first line.
    WriteScript("Visitor_Script", "<dialogue><scene><nodes>" + N("zero") + "</nodes></scene><scene><nodes>" +
                                      N("evening", kIntro) + N("still here") + "</nodes></scene></dialogue>");
    Build({{2, "Visitor", "Visitor_Script", 1}});
    // A record under the visitor's script name, present so the test can show that playing the
    // script leaves it untouched.
    AddTalker("Visitor_Script");
    Step();
    CountEnds();
    PrefStore::SetInt("Day", 3);  // the day manager has already advanced the finished day 2
    lastClientLeft.Invoke();
    // The same lead-in as in Start, which cannot be used because the event and not TryStartDialog
    // begins this dialog.
    StepSeconds(2.7f);
    Settle();
    EXPECT_TRUE(player->specialEvent);
    EXPECT_EQ(bubbleText->text, "evening");
    // Node 0 of this scene has endintro, yet the tap goes straight on to the next line instead of
    // pausing.
    Tap();
    EXPECT_TRUE(introEnds.empty()) << "a visitor places no order, so there is nothing to wait for";
    EXPECT_EQ(bubbleText->text, "still here");
    Tap();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(records->Find("Visitor_Script")->actualDialogNumber, 0) << "no record bookkeeping for visitors";
    EXPECT_TRUE(lastClientLeft.Empty()) << "one try per cafe scene";
}

// The day is worked out differently for the two kinds of speaker. Ann talks during the cafe day,
// so Day 5 is reported as 5; the visitor comes after Day has moved to 3 and is reported as 2.
TEST_F(DialogTest, DialogStartReportsTheCafeDayTheDialogBelongsTo) {
    WriteScript("Ann", OneScene(N("hello")));
    WriteScript("Visitor_Script", OneScene(N("evening")));
    Build({{2, "Visitor", "Visitor_Script", 0}});
    AddTalker("Ann");
    // The outbox is one shared instance, so starts reported by earlier tests would otherwise be in
    // the list.
    AnalyticsOutbox::Instance().ForgetReports();
    Step();
    Start("Ann");  // in the middle of day 5
    Tap();
    PrefStore::SetInt("Day", 3);  // the evening of day 2: the day manager has already moved on
    lastClientLeft.Invoke();
    StepSeconds(2.7f);
    Settle();
    ASSERT_TRUE(player->specialEvent);

    std::vector<std::pair<std::string, std::string>> starts;
    // Only the start reports are kept, in the order they were made; other reports may lie between
    // them.
    for (const auto& r : AnalyticsOutbox::Instance().Reports())
        if (r.name == "Dialog_Start") starts.emplace_back(r.params["client"], r.params["day"]);
    const std::vector<std::pair<std::string, std::string>> expected = {{"Ann", "5"}, {"Visitor_Script", "2"}};
    EXPECT_EQ(starts, expected);
}

// Day 6 means that day 5 has just finished, and the only visitor belongs to day 2.
TEST_F(DialogTest, WithoutAVisitorForTheDayTheEndIsRaisedAtOnce) {
    Build({{2, "Visitor", "Visitor_Script", 0}});
    Step();
    CountEnds();
    int questEnds = 0;
    Connection onQuestEnd = DialogPlayer::OnQuestFinishDialogEnd.Add([&] { ++questEnds; });
    PrefStore::SetInt("Day", 6);
    lastClientLeft.Invoke();
    // No frame runs between the event and this check, so the end has to be raised inside the call
    // itself. Whatever waits for the dialog to end can then go on.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(questEnds, 0) << "nobody spoke, so nobody's quest is finished";
    EXPECT_FALSE(player->specialEvent);
}

// Day 3 would bring the visitor of day 2, so the DEMO preference is the only reason that nobody
// comes.
TEST_F(DialogTest, DemoSkipsTheEveningVisitor) {
    WriteScript("Visitor_Script", OneScene(N("evening")));
    Build({{2, "Visitor", "Visitor_Script", 0}});
    Step();
    CountEnds();
    PrefStore::SetInt("DEMO", 1);
    PrefStore::SetInt("Day", 3);
    lastClientLeft.Invoke();
    EXPECT_EQ(ends, 1);
    // Longer than the usual lead-in of 2.7 seconds, so a visitor who was merely delayed would be
    // noticed.
    StepSeconds(3);
    EXPECT_FALSE(player->specialEvent);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(DialogTest, FaultyScriptsEndTheVisitAsIfTheSceneHadEnded) {
    // The taps field tells when the fault is met: 0 for one that stops the dialog before its first
    // line, 1 for one reached on leaving node 0. The logged text is a fragment of the expected
    // message, and in the first rows it includes the quote that closes the script's name.
    const struct {
        const char* name;
        const char* script;  // nullptr: no file at all
        int scene;
        int taps;
        const char* logged;
    } cases[] = {
        {"missing", nullptr, 0, 0, "Broken\" is missing"},
        {"unparseable", "<dialogue><scene>", 0, 0, "Broken\" does not parse"},
        {"scene past the end", "<dialogue><scene><nodes><node><text>a</text></node></nodes></scene></dialogue>", 3, 0,
         "Broken\" has no scene 3"},
        {"first node without text", "<dialogue><scene><nodes><node/></nodes></scene></dialogue>", 0, 0, "Broken"},
        {"later node without text",
         "<dialogue><scene><nodes><node><text>a</text></node><node/></nodes></scene></dialogue>", 0, 1,
         "node 1 has no text"},
        {"rest after the order without text",
         "<dialogue><scene><nodes><node><text>a</text><endintro>1</endintro></node><node/></nodes></scene></dialogue>",
         0, 1, "node 1 has no text"},
        {"jump before the start",
         "<dialogue><scene><nodes><node><text>a</text><tonode>-4</tonode></node></nodes></scene></dialogue>", 0, 1,
         "jumps to -4"},
        {"answer outside the scene",
         "<dialogue><scene><nodes><node><text>a</text></node><node><text>b</text><answers><answer "
         "tonode=\"7\"><ans_text>x"
         "</ans_text></answer></answers></node></nodes></scene></dialogue>",
         0, 1, "goes to node 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        answers.clear();
        introEnds.clear();
        ends = 0;
        if (c.script) WriteScript("Broken", c.script);
        Build();
        // The reference stays usable for the rest of the row because no other record is added
        // before the last check.
        Records& r = AddTalker("Broken", c.scene);
        CountEnds();
        // Starting succeeds even without a script file, since only the day and the record decide
        // it. The fault shows up later and ends the visit through the normal path.
        ASSERT_TRUE(player->TryStartDialog("Broken"));
        StepSeconds(2.7f);
        Settle();
        for (int i = 0; i < c.taps; ++i) Tap();
        // This row needs one more step: the tap brings up node 1 with its answer, and choosing it
        // asks for node 7 in a scene of two.
        if (std::string(c.name) == "answer outside the scene") {
            answers[0]->onClick.Invoke();
            Settle();
        }
        // False, because no lines are left for after the order. A visit that ended without this
        // report would leave the client with no order to serve.
        EXPECT_EQ(introEnds, std::vector<bool>{false}) << "the client still orders";
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_GE(Log::CountContaining(c.logged), 1);
        // For the row asking for scene 3 this is 4, although the script has only one scene.
        EXPECT_EQ(r.actualDialogNumber, c.scene + 1) << "the record moves on rather than waiting forever";
    }
}

TEST_F(DialogTest, ANameThatWouldLeaveTheScriptsFolderIsRefused) {
    std::filesystem::create_directories(content / "Clients");
    // Put one level above TextAssets, exactly where ../Secret would lead. The file is real and
    // well formed, so the line stays off the screen only because the name is refused.
    std::ofstream(content / "Clients/Secret.xml") << OneScene(N("you should not read me"));
    Build();
    AddTalker("../Secret");
    CountEnds();
    // The name has a record and is ready to talk, so the start itself succeeds; the refusal comes
    // when the script is to be read.
    ASSERT_TRUE(player->TryStartDialog("../Secret"));
    StepSeconds(2.7f);
    Settle();
    EXPECT_NE(bubbleText->text, "you should not read me");
    EXPECT_EQ(ends, 1);
    EXPECT_GE(Log::CountContaining("refused"), 1);
}

TEST_F(DialogTest, MovingToTheSamePlaceTwiceKeepsTheSpeakersSize) {
    // Each place is asked for twice in a row, and the second request must change nothing.
    WriteScript("Ann", OneScene(N("a") + N("b", "<switchpos>bigBottom</switchpos>") +
                                N("c", "<switchpos>bigBottom</switchpos>") + N("d", "<switchpos>normal</switchpos>") +
                                N("e", "<switchpos>normal</switchpos>")));
    Build();
    AddTalker("Ann");
    Start("Ann");
    struct Pose {
        float scale;
        float y;
    };
    // Expected after each of the four taps. If growing multiplied the current size, the second
    // bigBottom would give 1.25 × 1.25 = 1.5625 instead of 1.25.
    const Pose expected[] = {{1.25f, -3}, {1.25f, -3}, {1.f, 0}, {1.f, 0}};
    for (const Pose& e : expected) {
        Tap();
        // The move is animated and may last longer than the text, so extra time passes before the
        // pose is measured.
        StepSeconds(1.5f);
        // The speaker moves and grows; the spot the presenter sits on stays as it is.
        EXPECT_NEAR(xml->characterImage->transform.localScale.x, e.scale, 1e-4f);
        EXPECT_NEAR(xml->characterImage->transform.position().y, e.y, 1e-3f);
        EXPECT_NEAR(xml->SpeakerPlace().y, e.y, 1e-3f);
        EXPECT_NEAR(xml->transform.localScale.x, 1, 1e-4f);
        EXPECT_NEAR(xml->transform.position().y, 0, 1e-4f);
    }
    // The presenter is still a child of the normal place, and the sprite has its original layer
    // and order back.
    EXPECT_EQ(xml->transform.parent(), &xml->normalPosition->transform);
    EXPECT_EQ(xml->characterImage->sortingLayerName, "Default");
    EXPECT_EQ(xml->characterImage->sortingOrder, 5);
}

// A script that ends with the speaker big at the bottom does not leave the next dialog there.
TEST_F(DialogTest, TheNextDialogStartsWithTheSpeakerAtTheClientSpot) {
    WriteScript("Ann", OneScene(N("a") + N("b", "<switchpos>bigBottom</switchpos>")));
    WriteScript("Bob", OneScene(N("hello")));
    Build();
    AddTalker("Ann");
    AddTalker("Bob");
    Start("Ann");
    Tap();
    StepSeconds(1.5f);
    // Makes sure the speaker really is at the bottom, as the later check for 0 would otherwise
    // pass without any reset.
    ASSERT_NEAR(xml->characterImage->transform.position().y, -3, 1e-3f);
    Tap();
    // Lets the ended dialog finish its closing animations before the next one starts.
    StepSeconds(2);
    Start("Bob");
    EXPECT_NEAR(xml->characterImage->transform.position().y, 0, 1e-3f);
    EXPECT_NEAR(xml->characterImage->transform.localScale.x, 1, 1e-4f);
    EXPECT_FALSE(xml->bigForm());
    EXPECT_EQ(xml->characterImage->sortingLayerName, "Default");
}

// The tutorial uses Dialog directly, without player or scripts. Its phrases are a list, and Type
// takes an index into it.
TEST_F(DialogTest, TheTutorialCharacterTypesPlainPhrasesAndANewOneTakesOverAtOnce) {
    Dialog* tutor = nullptr;
    {
        Engine::BuildScope scope;
        tutor = AddTutorCharacter();
    }
    GameObject* character = &tutor->gameObject;
    Text* text = tutor->textBox.get();
    tutor->SetPhrases({std::string(200, 'a'), "second"});
    tutor->Type(0);
    // Five frames are too few for 200 characters, so the first phrase is still running when the
    // second is asked for.
    Step(5);
    ASSERT_TRUE(tutor->typing);
    tutor->Type(1);
    Step(30);
    EXPECT_EQ(text->text, "second") << "the tutorial does not wait for the earlier phrase";
    EXPECT_FALSE(tutor->typing);
    // Called twice on purpose: the scale is set and not multiplied, so it stays 1.48 and does not
    // become about 2.19.
    tutor->TransformToMahjong();
    tutor->TransformToMahjong();
    EXPECT_NEAR(character->transform.localScale.x, 1.48f, 1e-4f);
    EXPECT_EQ(tutor->characterImage->sortingLayerName, "UI");
    tutor->TransformToCafe();
    EXPECT_NEAR(character->transform.localScale.x, 1.f, 1e-4f);
}

TEST_F(DialogTest, TypingNeverSplitsACharacter) {
    // Holds characters of two, three and four bytes, so typing byte by byte would leave a broken
    // character on screen in some frames.
    const std::string line = "Caf\u00e9 au lait \u2615 and cr\u00e8me br\u00fbl\u00e9e \U0001F9C7!";
    WriteScript("Ann", OneScene(N(line)));
    Build();
    AddTalker("Ann");
    ASSERT_TRUE(player->TryStartDialog("Ann"));
    auto validUtf8 = [](const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            // The first byte gives the length. For é (C3 A9), C3 shifted right by five is 6, so
            // two bytes are expected. A byte that cannot begin a character gives 0 and fails.
            size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            // The second condition catches a character whose last bytes have not been typed yet.
            if (n == 0 || i + n > s.size()) return false;
            for (size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
            i += n;
        }
        return true;
    };
    int partial = 0;
    // Looks at every frame, since a split character could be visible for just one. The limit of
    // 400 frames covers the lead-in as well as the typing.
    for (int i = 0; i < 400 && bubbleText->text != line; ++i) {
        Step();
        EXPECT_TRUE(validUtf8(bubbleText->text)) << bubbleText->text;
        // Counts the frames that show part of the line. Without it the test would also pass if the
        // whole text appeared at once.
        if (!bubbleText->text.empty() && bubbleText->text != line) ++partial;
    }
    EXPECT_EQ(bubbleText->text, line);
    EXPECT_GT(partial, 10) << "it was typed, not shown at once";
}

TEST_F(DialogTest, AQuestSceneAfterTheThreeHeartScenesWaitsForTheNextVisit) {
    // Scenes: three heart scenes, the quest scene, the scene after it.
    std::string script = "<dialogue>";
    for (const char* scene : {"<scene>", "<scene>", "<scene>", "<scene task=\"true\">", "<scene>"})
        script += std::string(scene) + "<nodes>" + N("line") + "</nodes></scene>";
    WriteScript("Ann", script + "</dialogue>");
    Build();
    struct Row {
        int scene;       // the scene played
        bool waits;      // ready to talk again right after it
        bool questNext;  // the next scene hands out a quest
    };
    // After scene 2 the next one is 3, the quest scene, so Ann is ready again at once and has a
    // quest to give. Scenes 1 and 3 are followed by ordinary scenes, and she must become ready
    // anew.
    const Row rows[] = {{1, false, false}, {2, true, true}, {3, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        Records& ann = AddTalker("Ann", row.scene, 300);
        Start("Ann");
        Tap();
        EXPECT_EQ(ann.actualDialogNumber, row.scene + 1);
        EXPECT_EQ(ann.readyToTalk, row.waits);
        EXPECT_EQ(ann.readyToGiveQuest, row.questNext);
        // The reference ann is no longer valid after this. Clearing keeps a single Ann in the
        // list, so the next row's lookup by name finds the new record.
        records->clientData.records.clear();
        StepSeconds(1);
    }
    // Kept in the saved file, so the quest scene comes after a restart too.
    AddTalker("Ann", 2, 300);
    Start("Ann");
    Tap();
    // Replaces the records in memory with the saved ones, so the checks below depend on what was
    // written when the dialog ended.
    records->LoadData();
    ASSERT_TRUE(records->Find("Ann"));
    EXPECT_TRUE(records->GetClientTalkable("Ann"));
}

namespace {
// The map as the dialog player sees it, recording what it is told.
class RecordingMap : public Component, public MapView {
    TC_COMPONENT(RecordingMap)
public:
    // Both setters write to one list, so a test can compare the order of calls across the two.
    std::vector<std::string> calls;
    void SetPanel(bool state) override { calls.push_back(state ? "panel on" : "panel off"); }
    void SetCloseButton(bool state) override { calls.push_back(state ? "close on" : "close off"); }
};
}  // namespace

TEST_F(DialogTest, MapNodesOpenTheMapWithoutItsCloseButtonAndCloseIt) {
    // A node's special applies when the dialog moves on to that node.
    WriteScript("Ann", OneScene(N("hello") + N("look", "<special>mapPanOpen</special>") + N("there") +
                                N("back", "<special>mapPanClose</special>") + N("bye")));
    Build();
    auto* map = GameObject::Create("Map")->AddComponent<RecordingMap>();
    // One object is both the component and the map view, so it is passed for both parameters.
    MapView::Register(*map, *map);
    AddTalker("Ann");
    Start("Ann");
    // The first node has no special, so starting the dialog must leave the map alone.
    EXPECT_TRUE(map->calls.empty());
    Tap();
    EXPECT_EQ(bubbleText->text, "look");
    // One special makes two calls. The panel comes first and the close button goes off after it,
    // so the player cannot shut the map while the dialog needs it.
    EXPECT_EQ(map->calls, (std::vector<std::string>{"panel on", "close off"}));
    Tap();
    // The node in between has no special, so the map stays open without being told again.
    EXPECT_EQ(map->calls.size(), 2u);
    Tap();
    EXPECT_EQ(bubbleText->text, "back");
    EXPECT_EQ(map->calls, (std::vector<std::string>{"panel on", "close off", "panel off", "close on"}));
    // Pairs with Register above, so that no later test's dialog talks to this map.
    MapView::Unregister(*map);
}
