// The townsfolk album as the cafe builds it: card hearts, the end-of-day progress display and its
// hurry, rebuilding after a pack, and the pack file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "scenes/TownsfolkUiBuilder.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"
#include "townsfolk/ClientHolder.h"
#include "townsfolk/ClientPacksData.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/ClientsPanel.h"

namespace {
// Builds the album over a small content folder of its own. A test writes its records with
// Roster(), calls Build(), changes points or packs through the components, and steps frames with
// Run() before it looks at the cards.
class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Sprites already loaded by an earlier test are kept, so the shipped content is read for
        // them only when none are there.
        if (!Sprites::loaded()) Sprites::Load(TILECAFE_SOURCE_CONTENT);
        std::filesystem::copy(std::string(TILECAFE_SOURCE_CONTENT) + "/sprites", content / "sprites");
        std::filesystem::create_directories(content / "Clients");
        std::filesystem::create_directories(content / "InAppShopItems");
        Files::SetContentPath(content.path);
        Files::SetPersistentPath(data.path);
        // Each test has its own content folder, so nothing cached from another one may answer for
        // it.
        Content::ClearCache();
        PrefStore::DeleteAll();
        Tweens::Install();
    }

    // Writes the roster that a first launch is seeded from, so it must come before Build().
    // Records already saved in the data folder would be read in its place.
    void Roster(const nlohmann::json& records) {
        std::ofstream(content / "Clients/ClientDataWaffle.json") << nlohmann::json{{"records", records}}.dump();
    }
    void Build() {
        {
            // The inner block closes the build scope before any frame is stepped. The records and
            // packs are created ahead of the album that shows them.
            Engine::BuildScope scope;
            records = GameObject::Create("Records")->AddComponent<ClientsAffection>();
            packs = GameObject::Create("Packs")->AddComponent<ClientPacksData>();
            GameObject* canvas = GameObject::Create("Overlay");
            canvas->AddComponent<Canvas>();
            canvas->transform.size = {1080, 1920};
            album = TownsfolkUiBuilder::Album(canvas->transform);
        }
        Run(2);
    }
    // The frame count is cut to a whole number: 0.5 seconds is 30 frames, and less than a sixtieth
    // of a second is none.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Engine::Frame(1.f / 60);
    }
    // Empty entries and inactive cards are passed over, and the answer is null when no visible
    // card has the name.
    ClientHolder* CardOf(const std::string& name) {
        for (auto& h : album->clientHolders)
            if (h && h->GetName() == name && h->gameObject.activeSelf()) return h.get();
        return nullptr;
    }

    TempFolder content, data;
    ClientsAffection* records = nullptr;
    ClientPacksData* packs = nullptr;
    ClientsPanel* album = nullptr;
    // Declared after the folders, so it is destroyed before them and the engine is reset while
    // they still exist.
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
};

TEST_F(AlbumTest, HeartsShowThePointsAndWhetherTheirSceneWasPlayed) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 0}},
            {{"spriteName", "ClientAtlas_1"}, {"Affection", 100}, {"actualDialogNumber", 0}},
            {{"spriteName", "ClientAtlas_2"}, {"Affection", 100}, {"actualDialogNumber", 1}},
            {{"spriteName", "ClientAtlas_3"}, {"Affection", 250}, {"actualDialogNumber", 2}}});
    Build();
    struct Row {
        const char* name;
        float rowAlpha;
        float portraitAlpha;
        float fills[3];
        float alphas[3];
    };
    // A heart stands for 100 points, so 250 fills two and half of the third. A full heart whose
    // scene is still to be played is dimmed to 0.7: records 1 and 2 both have 100 points and
    // differ only in the dialog number. A townsperson without points has the row of hearts hidden
    // and the portrait faint.
    const Row rows[] = {
        {"ClientAtlas_0", 0, 0.2f, {0, 0, 0}, {1, 1, 1}},
        {"ClientAtlas_1", 1, 1, {1, 0, 0}, {0.7f, 1, 1}},
        {"ClientAtlas_2", 1, 1, {1, 0, 0}, {1, 1, 1}},
        {"ClientAtlas_3", 1, 1, {1, 1, 0.5f}, {1, 1, 0.4f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClientHolder* card = CardOf(row.name);
        ASSERT_NE(card, nullptr);
        EXPECT_FLOAT_EQ(card->canvasGroup->alpha, row.rowAlpha);
        EXPECT_FLOAT_EQ(card->image->color.a, row.portraitAlpha);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(card->hearts[k].image->fillAmount, row.fills[k]) << k;
            EXPECT_FLOAT_EQ(card->hearts[k].image->color.a, row.alphas[k]) << k;
        }
    }
    // The current heart is counted from zero, so 250 points stand in heart 2, the third. The
    // portrait of someone not yet met is also black.
    EXPECT_EQ(CardOf("ClientAtlas_3")->currentHeart, 2);
    EXPECT_EQ(CardOf("ClientAtlas_0")->image->color.r, 0);
}

TEST_F(AlbumTest, RecordsWithoutASpriteGetNoCardAndLeaveNoGap) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}},
            {{"spriteName", "Stranger"}, {"Affection", 40}},
            {{"spriteName", "ClientAtlas_1"}, {"Affection", 20}}});
    Build();
    // Three records give two cards, because "Stranger" has no sprite.
    ASSERT_EQ(album->clientHolders.size(), 2u);
    for (auto& h : album->clientHolders) EXPECT_TRUE(h);
    records->AddClientAffection("ClientAtlas_1", 30, false);
    ASSERT_TRUE(album->ShowProgress());
    Run(12);
    EXPECT_FALSE(album->IsDisplaying());
    // The buffer goes by card, not by record: 10 for the first and 20 + 30 = 50 for the second.
    // The 40 points of the record between them must not slip in.
    EXPECT_EQ(album->affectionBuffer, (std::vector<int>{10, 50}));
}

// Everyone who gained fills at the same time, and the display runs once per scene.
TEST_F(AlbumTest, EveryGainFillsTogetherOncePerScene) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}},
            {{"spriteName", "ClientAtlas_1"}, {"Affection", 120}},
            {{"spriteName", "ClientAtlas_2"}, {"Affection", 50}}});
    Build();
    records->AddClientAffection("ClientAtlas_0", 60, false);
    records->AddClientAffection("ClientAtlas_1", 90, false);
    ASSERT_TRUE(album->ShowProgress());
    // The display is already running, and a second call must be refused rather than start it over.
    EXPECT_FALSE(album->ShowProgress());
    ClientHolder* first = CardOf("ClientAtlas_0");
    ClientHolder* second = CardOf("ClientAtlas_1");
    ClientHolder* still = CardOf("ClientAtlas_2");
    ASSERT_TRUE(first && second && still);
    // Half way through the filling both have moved, neither is done.
    Run(1.9f);
    // The first card goes from 10 to 70 points, so its first heart moves from 0.1 to 0.7. The
    // second goes from 120 to 210: its second heart fills from 0.2 to 1 and the last 10 points go
    // to the third. The bounds below lie just inside these ends, so a card that has not started or
    // has already finished fails.
    const float a = first->hearts[0].image->fillAmount, b = second->hearts[1].image->fillAmount;
    EXPECT_GT(a, 0.11f);
    EXPECT_LT(a, 0.69f);
    EXPECT_GT(b, 0.21f);
    EXPECT_LT(b, 1.f);
    // No points were gained here, so the heart stays at 50 of 100 throughout.
    EXPECT_FLOAT_EQ(still->hearts[0].image->fillAmount, 0.5f);
    Run(3);
    EXPECT_FALSE(album->IsDisplaying());
    EXPECT_FLOAT_EQ(first->hearts[0].image->fillAmount, 0.7f);
    EXPECT_FLOAT_EQ(second->hearts[2].image->fillAmount, 0.1f);
    // After the display the buffer holds the new totals, 10 + 60, 120 + 90 and the unchanged 50.
    EXPECT_EQ(album->affectionBuffer, (std::vector<int>{70, 210, 50}));
    EXPECT_FALSE(album->panelBlocker->gameObject.activeSelf());
}

// One tap on the display, whenever it comes, ends it with every card at its final hearts.
TEST_F(AlbumTest, OneTapEndsTheDisplay) {
    // One tap comes just after the start and one well into the display.
    for (float tapAt : {0.1f, 1.5f}) {
        SCOPED_TRACE(tapAt);
        // Records saved in the first round would be loaded in place of the roster written next,
        // and the points would start from the wrong numbers.
        std::filesystem::remove_all(data / "Resources");
        Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}},
                {{"spriteName", "ClientAtlas_1"}, {"Affection", 150}}});
        Build();
        records->AddClientAffection("ClientAtlas_0", 100, false);
        records->AddClientAffection("ClientAtlas_1", 80, false);
        ASSERT_TRUE(album->ShowProgress());
        Run(tapAt);
        // Invoking the click directly skips the input system, so this checks that a real tap could
        // have reached the blocker.
        ASSERT_TRUE(album->panelBlocker->gameObject.activeSelf() && album->panelBlocker->interactable);
        album->panelBlocker->onClick.Invoke();
        Run(0.5f);
        EXPECT_FALSE(album->IsDisplaying());
        // 10 + 100 = 110 leaves a tenth in the second heart, and 150 + 80 = 230 leaves 0.3 in the
        // third: the final state, not the one at the moment of the tap.
        EXPECT_FLOAT_EQ(CardOf("ClientAtlas_0")->hearts[1].image->fillAmount, 0.1f);
        EXPECT_FLOAT_EQ(CardOf("ClientAtlas_1")->hearts[2].image->fillAmount, 0.3f);
        // The second round builds a whole new scene within the same test, so the engine is reset
        // and the tweens installed again, as SetUp does between tests.
        Engine::Reset();
        Tweens::Install();
    }
}

// The evening's display is for a new heart: points that stay inside a heart do not call for it.
TEST_F(AlbumTest, OnlyANewHeartCallsForTheDisplay) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}},
            {{"spriteName", "ClientAtlas_1"}, {"Affection", 120}},
            {{"spriteName", "ClientAtlas_2"}, {"Affection", 0}},
            {{"spriteName", "ClientAtlas_3"}, {"Affection", 180}}});
    Build();
    // None of these three reaches a new hundred: 10 becomes 70, 120 becomes 190 and 0 becomes 1.
    // The later gain takes 180 to 210, past 200, and that alone turns the answer.
    records->AddClientAffection("ClientAtlas_0", 60, false);
    records->AddClientAffection("ClientAtlas_1", 70, false);
    records->AddClientAffection("ClientAtlas_2", 1, false);  // met today
    EXPECT_FALSE(album->HeartGained());
    records->AddClientAffection("ClientAtlas_3", 30, false);
    EXPECT_TRUE(album->HeartGained());
}

TEST_F(AlbumTest, APackIsAddedOnceAndTheAlbumRebuildsWithoutDuplicates) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}}});
    std::ofstream(content / "InAppShopItems/FriendsPack.json")
        << R"({"characterImages":["ClientAtlas_5","ClientAtlas_6"]})";
    Build();
    ASSERT_EQ(album->clientHolders.size(), 1u);
    packs->SavePurchasedPack("FriendsPack");
    // The repeat must change nothing: one record and the pack's two make 3, and the pack is listed
    // once.
    packs->SavePurchasedPack("FriendsPack");
    EXPECT_EQ(records->GetClientCount(), 3);
    EXPECT_EQ(packs->packs.clientPacks, std::vector<std::string>{"FriendsPack"});
    Run(3);
    int shown = 0;
    for (auto& h : album->clientHolders) shown += h && h->gameObject.activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    // Counting the children as well as the visible cards shows that cards from before the rebuild
    // are gone, not merely hidden.
    EXPECT_EQ(album->itemsParent->transform.childCount(), 3);
    auto text = Files::ReadAll(packs->FilePath());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"clientPacks":["FriendsPack"]})");
}

TEST_F(AlbumTest, ADamagedPackFileIsKeptAsideAndRebuilt) {
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 10}}});
    std::ofstream(content / "InAppShopItems/FriendsPack.json") << R"({"characterImages":["ClientAtlas_5"]})";
    // An output stream does not create folders, so the one for the pack file has to be there
    // before the rows write to it.
    std::filesystem::create_directories(data / "Resources/Clients");
    struct Row {
        const char* text;
        std::vector<std::string> kept;
    };
    // The first text is cut off and the second is valid JSON of the wrong shape; both leave an
    // empty list. The third can be read, so it is filtered instead: the path goes, the repeated
    // name is taken once, and one pack is left.
    const Row rows[] = {
        {"{\"clientPacks\": [\"Fri", {}},
        {"[1,2,3]", {}},
        // A name outside the shipped packs is dropped, never used to find a file.
        {R"({"clientPacks":["../../secret","FriendsPack","FriendsPack"]})", {"FriendsPack"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::ofstream(data / "Resources/Clients/Potato") << row.text;
        // A copy kept by the row before would satisfy the check below, so it is removed first.
        std::filesystem::remove(data / "Resources/Clients/Potato.bad");
        ClientPacksData* p = nullptr;
        {
            Engine::BuildScope scope;
            p = GameObject::Create("Packs")->AddComponent<ClientPacksData>();
        }
        EXPECT_EQ(p->packs.clientPacks, row.kept);
        // Only the unreadable texts are set aside, and an empty list is written in their place.
        if (row.kept.empty()) {
            EXPECT_TRUE(Files::Exists(data / "Resources/Clients/Potato.bad"));
            EXPECT_EQ(*Files::ReadAll(data / "Resources/Clients/Potato"), R"({"clientPacks":[]})");
        }
        // The object is destroyed and a frame stepped, so that it does not stand beside the one
        // the next row creates.
        GameObject::Destroy(&p->gameObject);
        Engine::Frame(0.01f);
    }
}
}  // namespace

namespace {
// Counts the reports held under exactly this name; the outbox is shared by the whole process.
int Reports(const std::string& name) {
    int n = 0;
    for (auto& r : AnalyticsOutbox::Instance().Reports())
        if (r.name == name) ++n;
    return n;
}
}  // namespace

// The dialog's "clientPanClose" and the close button both close the album; only a close of an open
// album reports what the player saw there.
TEST_F(AlbumTest, OnlyAnOpenAlbumReportsItsCloseOnce) {
    AnalyticsOutbox::Instance().Open(data.path);
    // Reports left from before would spoil the counts, so they are dropped once the outbox is
    // open.
    AnalyticsOutbox::Instance().ForgetReports();
    Roster({{{"spriteName", "ClientAtlas_0"}, {"Affection", 120}}});
    Build();
    const std::string closed = "[townsfolk] after_level_result";
    album->DeactivateAchievementsPanel();
    Run(1.2f);
    EXPECT_EQ(Reports(closed), 0) << "a closed album reported a close";
    album->ActivateAchievementsPanel();
    Run(1.2f);
    album->DeactivateAchievementsPanel();
    // The second close comes before any frame has run, so the album must count as closed from the
    // first call on, not from the end of its closing movement.
    album->DeactivateAchievementsPanel();
    Run(1.2f);
    EXPECT_EQ(Reports(closed), 1);
    // Closed while the data folder it was opened on still exists.
    AnalyticsOutbox::Instance().Close();
}
