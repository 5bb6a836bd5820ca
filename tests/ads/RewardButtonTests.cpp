/*
 * Takes a rewarded-ad button from Init to payout and checks what the player sees at each stage.
 * Make builds the button with its three canvas groups, StepSeconds and StepUntil move the scene
 * on, and House() decides how a shown video ends. The tests then compare look(), the group alphas,
 * adRunning() and the paid counter. AdManager::connectivityAnswer is static state that steers
 * readiness: false holds the button in Waiting, and reset() lets it turn Ready. The last test
 * covers the announcer that slides the reward text in and out.
 */
#include "AdsScene.h"
#include "ads/AdRewardAnnouncer.h"
#include "ads/RewardButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace {
struct RewardButtonTest : AdsScene {
    // A reward button with its three looks; the reward counts into `paid`.
    RewardButton* Make(bool hideOnload = false) {
        GameObject* g = GameObject::Create("Offer");
        g->AddComponent<CanvasGroup>();
        g->AddComponent<Button>();
        auto* b = g->AddComponent<RewardButton>();
        // Each test calls Init itself, after it has set the connectivity answer and any extra
        // group.
        b->autoinit = false;
        b->hideOnload = hideOnload;
        b->adType = RewardedVideoAdType::AddBoomerang;
        b->readyGroup = GameObject::Create("Ready", &g->transform)->AddComponent<CanvasGroup>();
        b->loadGroup = GameObject::Create("Waiting", &g->transform)->AddComponent<CanvasGroup>();
        b->gainedGroup = GameObject::Create("Gained", &g->transform)->AddComponent<CanvasGroup>();
        // The listener holds a pointer to the fixture and adds to one counter, so buttons made one
        // after another in a test share `paid`.
        b->adAction.AddListener([this] { ++paid; });
        return b;
    }
    // Goes through the same gate as a player's press: a button that is not interactable swallows
    // the tap without any failure, so tests that depend on the tap check its effect afterwards.
    static void Tap(RewardButton* b) {
        if (b->button->IsInteractable()) b->button->onClick.Invoke();
    }
    // Checks all three groups on every call, so a group left visible from the previous look fails
    // as surely as a missing one.
    static void ExpectLook(RewardButton* b, RewardButton::Look look) {
        EXPECT_EQ(b->look(), look);
        EXPECT_EQ(b->readyGroup->alpha, look == RewardButton::Look::Ready ? 1.f : 0.f);
        EXPECT_EQ(b->loadGroup->alpha, look == RewardButton::Look::Waiting ? 1.f : 0.f);
        EXPECT_EQ(b->gainedGroup->alpha, look == RewardButton::Look::Received ? 1.f : 0.f);
    }
    int paid = 0;
};
}  // namespace

TEST_F(RewardButtonTest, WaitsOfflineTurnsReadyWhenOnlineAndPaysOncePerInit) {
    ReadyManager();
    AdManager::connectivityAnswer = false;
    RewardButton* b = Make();
    b->Init();
    ExpectLook(b, RewardButton::Look::Waiting);
    EXPECT_FALSE(b->button->interactable);
    StepSeconds(3);
    ExpectLook(b, RewardButton::Look::Waiting);
    AdManager::connectivityAnswer.reset();
    // No second Init is called here: the waiting loop has to notice the changed answer by itself
    // within 1.1 s.
    StepSeconds(1.1f);
    ExpectLook(b, RewardButton::Look::Ready);
    EXPECT_TRUE(b->button->interactable);
    Tap(b);
    Tap(b);  // a double tap starts one attempt
    EXPECT_TRUE(b->adRunning());
    EXPECT_FALSE(b->button->interactable);
    ASSERT_TRUE(StepUntil([] { return House().panel() != nullptr; }));
    House().Finish(true);
    EXPECT_EQ(paid, 1);
    ExpectLook(b, RewardButton::Look::Received);
    // The reward removes the tap listener, so another press cannot pay until Init binds it again.
    EXPECT_EQ(b->button->onClick.Count(), 0) << "one reward per Init";
    EXPECT_EQ(Reports("ad_rewarded_start"), 1);
}

TEST_F(RewardButtonTest, EarlyCloseKeepsTheOfferAndAFailedShowGivesItBack) {
    ReadyManager();
    RewardButton* b = Make();
    b->Init();
    ExpectLook(b, RewardButton::Look::Ready);
    Tap(b);
    ASSERT_TRUE(StepUntil([] { return House().panel() != nullptr; }));
    House().Finish(false);
    EXPECT_EQ(paid, 0);
    ExpectLook(b, RewardButton::Look::Ready);
    EXPECT_TRUE(b->button->interactable) << "the tap stays bound after an early close";
    EXPECT_FALSE(b->adRunning());

    // The next video has to be loaded before the failure is arranged, so that the tap starts from
    // a Ready button.
    ASSERT_TRUE(StepUntil([] { return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); }));
    House().SetNext(HouseAdService::Next::Fail);
    Tap(b);
    ASSERT_TRUE(StepUntil([b] { return !b->adRunning(); }));
    // A failed show must leave the game running at normal speed, or play would stay frozen with no
    // ad on screen.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(paid, 0);
    // Back to waiting while the adapter loads the next video, then ready again.
    EXPECT_TRUE(StepUntil([b] { return b->look() == RewardButton::Look::Ready; }, 3));
    EXPECT_TRUE(b->button->interactable);
    Tap(b);
    ASSERT_TRUE(StepUntil([] { return House().panel() != nullptr; }));
    House().Finish(true);
    EXPECT_EQ(paid, 1);
}

TEST_F(RewardButtonTest, HideOnloadButtonShowsOnlyWhileAVideoIsReady) {
    ReadyManager();
    struct Case {
        bool readyAtInit;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.readyAtInit ? "ready at Init" : "ready later");
        AdManager::connectivityAnswer = c.readyAtInit;
        RewardButton* b = Make(true);
        b->buttonGroup = b->GetComponent<CanvasGroup>();
        b->buttonGroup->alpha = 0;  // as left by an earlier reward
        b->Init();
        if (!c.readyAtInit) {
            EXPECT_EQ(b->buttonGroup->alpha, 0.f);
            EXPECT_FALSE(b->buttonGroup->interactable);
            AdManager::connectivityAnswer.reset();
            StepSeconds(1.1f);
        }
        EXPECT_EQ(b->buttonGroup->alpha, 1.f) << "a ready video shows the button again";
        EXPECT_TRUE(b->buttonGroup->interactable);
        Tap(b);
        ASSERT_TRUE(StepUntil([] { return House().panel() != nullptr; }));
        House().Finish(true);
        EXPECT_EQ(b->buttonGroup->alpha, 0.f);
        // Waits for the next video so that the second case depends on its connectivity answer and
        // not on an ad still loading.
        ASSERT_TRUE(StepUntil([] { return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); }));
        GameObject::Destroy(&b->gameObject);
        Step();
    }
    // One reward from each of the two cases.
    EXPECT_EQ(paid, 2);
}

TEST_F(RewardButtonTest, RepeatedInitKeepsOneWaitingLoop) {
    ReadyManager();
    AdManager::connectivityAnswer = false;
    RewardButton* b = Make();
    for (int i = 0; i < 4; ++i) b->Init();
    EXPECT_EQ(RoutineScheduler::CountFor(b), 1);
    // Switched off, the loop ends; back on, the button waits again.
    b->gameObject.SetActive(false);
    EXPECT_EQ(RoutineScheduler::CountFor(b), 0);
    AdManager::connectivityAnswer.reset();
    b->gameObject.SetActive(true);
    // No step comes between SetActive and this check, so switching the object on must test
    // readiness at once.
    ExpectLook(b, RewardButton::Look::Ready);
}

TEST_F(RewardButtonTest, AnnouncerSlidesInWithTheTextOnRealTimeAndBack) {
    GameObject* g = GameObject::Create("Announcer");
    g->transform.localPosition = {0, 600, 0};
    Text* text = GameObject::Create("Text", &g->transform)->AddComponent<Text>();
    auto* announcer = g->AddComponent<AdRewardAnnouncer>();
    announcer->Bind({text});
    Step();
    Time::timeScale = 0;  // an ad may just have closed over a stopped game
    AdRewardAnnouncer::OnAdReward.Invoke("60 bonus coins gained!");
    EXPECT_EQ(text->text, "60 bonus coins gained!");
    StepSeconds(announcer->popUpDur + 0.1f);
    EXPECT_NEAR(g->transform.localPosition.y, 0, 1);
    // Time passed here is popUpDur + stayDur - 0.1, just before the way back starts. The last step
    // brings it to 2 * popUpDur + stayDur + 0.2, when the slide back to 600 is over.
    StepSeconds(announcer->stayDur - 0.2f);
    EXPECT_NEAR(g->transform.localPosition.y, 0, 1);
    StepSeconds(announcer->popUpDur + 0.3f);
    EXPECT_NEAR(g->transform.localPosition.y, 600, 1);
}
