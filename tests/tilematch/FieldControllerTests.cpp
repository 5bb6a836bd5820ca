/*
 * Runs the real builder on layouts given as JSON and checks which faces and layers come out, for
 * first deals and for the re-deal a Shuffle starts. Most tests write the layouts and preferences
 * first, then build the stage, start the game and step until gameActive is set, since the tiles
 * are not all there when StartGame returns. The last test plays no stage: it asks the builder for
 * plans and lets a FieldSimulator search them.
 */
#include <algorithm>
#include <map>

#include "TileMatchScene.h"
#include "tilematch/BoosterController.h"

namespace {

using FieldControllerTest = TileMatchScene;

// The zeros keep the tiles two columns and two rows apart, so none has a neighbour. The rows give
// 5 + 0 + 4 = 9 tiles, three triples.
constexpr const char* kNineFree =
    R"({"fields":[{"rows":[{"items":[1,0,1,0,1,0,1,0,1]},{"items":[0]},{"items":[1,0,1,0,1,0,1]}]}]})";
constexpr const char* kFifteenFree =
    R"({"fields":[{"rows":[{"items":[1,0,1,0,1,0,1,0,1]},{"items":[0]},{"items":[1,0,1,0,1,0,1,0,1]},{"items":[0]},
        {"items":[1,0,1,0,1,0,1,0,1]}]}]})";

// The booster tutorial is over, so stages take the normal file.
void Veteran(int day) {
    // These are stored before BuildStage and StartGame in the tests below. The day decides how the
    // faces are laid: the tests expect whole runs on day 0 and broken ones on day 30.
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("TutorBoosterComplete", 1);
    PrefStore::SetInt("Day", day);
}

// Faces in runs of three, each run a different face from the one before.
void ExpectTriples(const std::vector<int>& faces, int firstFace) {
    // A failed ASSERT leaves only this helper; the calling test goes on. An empty list passes, as
    // 0 is a multiple of three and the loop has nothing to do.
    ASSERT_EQ(faces.size() % 3, 0u);
    if (!faces.empty()) {
        EXPECT_EQ(faces[0], firstFace);
    }
    for (size_t k = 0; k < faces.size(); k += 3) {
        EXPECT_EQ(faces[k], faces[k + 1]) << k;
        EXPECT_EQ(faces[k], faces[k + 2]) << k;
        // The first run has nothing before it, and k - 1 would wrap around at 0. For k = 3 this
        // compares with faces[2], the end of the run before, so six equal faces in a row fail.
        if (k > 0) {
            EXPECT_NE(faces[k], faces[k - 1]) << k;
        }
        EXPECT_GE(faces[k], 1);
    }
}

TEST_F(FieldControllerTest, DayZeroDealsEachFaceAsThreeTilesInARow) {
    WriteLayouts(kNineFree, "{}");
    Veteran(0);
    BuildStage();
    builder->StartGame();
    ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; }));
    std::vector<int> faces;
    for (auto& t : builder->BuiltTiles()) faces.push_back(t->value);
    ASSERT_EQ(faces.size(), 9u);
    // The first face is passed as its own expectation, so only the runs are checked here, not
    // which face leads.
    ExpectTriples(faces, faces[0]);
}

TEST_F(FieldControllerTest, LaterDaysScrambleButKeepTriples) {
    WriteLayouts(kFifteenFree, "{}");
    Veteran(30);
    BuildStage();
    builder->StartGame();
    ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; }));
    std::map<int, int> counts;
    bool runsBroken = false;
    const auto& built = builder->BuiltTiles();
    for (size_t k = 0; k < built.size(); ++k) {
        ++counts[built[k]->value];
        // k - k % 3 is the start of the tile's group of three: tile 5 is compared with tile 3. One
        // mismatch is enough to show that the runs were scrambled.
        if (k % 3 != 0 && built[k]->value != built[k - k % 3]->value) runsBroken = true;
    }
    for (auto& [face, n] : counts) EXPECT_EQ(n % 3, 0) << face;
    EXPECT_TRUE(runsBroken);
}

TEST_F(FieldControllerTest, FractionTileLandsOnTopOfTheStack) {
    WriteLayouts(R"({"fields":[{"rows":[{"items":[2.5]}]}]})", "{}");
    Veteran(0);
    BuildStage();
    builder->StartGame();
    ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; }));
    std::vector<int> layers;
    for (auto& t : builder->BuiltTiles()) layers.push_back(t->layer);
    // The cell value 2.5 spawns in passes 1, 2 and 5, yet the last tile gets layer 3: it lands on
    // the next free layer of its stack, not on the number of its pass.
    EXPECT_EQ(layers, (std::vector<int>{1, 2, 3}));
    Tile* top = controller->TopTile(0, 0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->layer, 3);
    EXPECT_TRUE(top->IsOpened());
    ASSERT_TRUE(top->GetHiddenTile());
    EXPECT_FALSE(top->GetHiddenTile()->IsOpened());
}

TEST_F(FieldControllerTest, TutorialStagesTakeTheEasyLayoutsInOrder) {
    WriteLayouts(kNineFree, R"({"fields":[{"rows":[{"items":[1,1,1]}]},{"rows":[{"items":[2,2,2]}]}]})");
    // TutorBoosterComplete stays unset, which keeps the builder on the second file. The layouts
    // differ in size (9 against 3 and 6), so the tile count tells which one was taken.
    PrefStore::SetInt("TutorComplete", 1);
    BuildStage();
    for (int stage = 0; stage < 3; ++stage) {
        builder->StartGame();
        ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; }));
        // There are two easy layouts for three stages: the sizes are 3, 6 and 6, so the last
        // layout repeats while the stored level goes on to 3.
        EXPECT_EQ(builder->BuiltTiles().size(), stage == 0 ? 3u : 6u) << stage;
        EXPECT_EQ(PrefStore::GetInt("TutorMahjongLevel", 0), stage + 1);
        controller->EndGame(true);
    }
}

struct RedealCase {
    const char* name;
    std::vector<int> tray;   // faces tapped into the tray
    std::vector<int> first;  // faces the re-deal gives to children d, d + 1, ...
};

TEST_F(FieldControllerTest, RedealCompletesTheTrayThenDealsTriples) {
    // The re-deal first gives each tray face what it lacks to three. For 1 1 2 2 3 that is one 1,
    // one 2 and two 3s; the 10 tiles outside the tray then leave 6 for two whole triples.
    const RedealCase cases[] = {
        {"empty tray", {}, {}},
        {"two 4s and one 7", {4, 4, 7}, {4, 7, 7}},
        // Empty slots hold no face: nothing is dealt as face 0.
        {"five tiles, two slots free", {1, 1, 2, 2, 3}, {1, 2, 3, 3}},
    };
    WriteLayouts(kFifteenFree, "{}");
    for (const auto& c : cases) {
        Veteran(0);
        BuildStage();
        builder->StartGame();
        ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; })) << c.name;
        std::vector<Tile*> free;
        for (auto& t : builder->BuiltTiles()) free.push_back(t.get());
        for (size_t k = 0; k < c.tray.size(); ++k) {
            // The face is overwritten before the tap, so the tray holds exactly the case's faces
            // whatever was dealt.
            free[k]->value = c.tray[k];
            Tap(free[k]);
        }
        Step(1);
        const int d = static_cast<int>(c.tray.size());
        // No case has three equal faces, so nothing clears and all d tapped tiles must still be in
        // the tray.
        ASSERT_EQ(7 - deck->emptySpaces, d) << c.name;

        BoosterController::OnShuffleRequested.Invoke();
        ASSERT_TRUE(builder->shuffleProcess);
        ASSERT_TRUE(StepUntil([&] { return !builder->shuffleProcess; })) << c.name;

        std::vector<int> faces;
        // The tapped tiles were the first d built, so counting from child d skips the tray.
        for (int k = d; k < field->transform.childCount(); ++k)
            faces.push_back(field->transform.GetChild(k)->gameObject.GetComponent<Tile>()->value);
        ASSERT_GE(faces.size(), c.first.size());
        for (size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(faces[k], c.first[k]) << c.name << " child " << k;
        ExpectTriples(std::vector<int>(faces.begin() + static_cast<long>(c.first.size()), faces.end()), 12);
        for (int f : faces) EXPECT_NE(f, 0) << c.name;
        // The tray reads its faces back from its tiles.
        EXPECT_EQ(7 - deck->emptySpaces, d);

        Engine::Reset();
        Tweens::Install();
    }
}

TEST_F(FieldControllerTest, SecondShuffleDuringARedealIsDenied) {
    WriteLayouts(kNineFree, "{}");
    Veteran(0);
    BuildStage();
    builder->StartGame();
    ASSERT_TRUE(StepUntil([&] { return MahjongController::gameActive; }));
    int denied = 0;
    Connection onDenied = BoosterController::OnShuffleDenied.Add([&] { ++denied; });
    BoosterController::OnShuffleRequested.Invoke();
    // No step runs between the two requests, so the second one meets the first re-deal still under
    // way.
    BoosterController::OnShuffleRequested.Invoke();
    EXPECT_EQ(denied, 1);
    onDenied.Disconnect();
}

}  // namespace

namespace {

// One stack of fifteen tiles of five faces, scrambled hard: many deals bury a face so deep that
// the tray fills first. The builder deals those again.
TEST_F(FieldControllerTest, ADealNoSearchClearsIsDealtAgain) {
    BuildStage(5);
    builder->maxTileType = 6;
    Fields stack;
    // In a single stack only the top tile can be taken, so the deal alone decides whether the tray
    // fills before the stack is cleared.
    stack.rows = {Rows{{15}}};
    int redealt = 0, unclearable = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        Random::InitState(static_cast<uint64_t>(seed));
        const auto plan = builder->PlanDeal(stack, 400);
        redealt += builder->redeals;
        FieldSimulator sim = FieldSimulator::FromPlan(plan, 1);
        // SearchBest gives the fewest tiles left that it found, so anything but 0 counts as a deal
        // it could not clear.
        unclearable += sim.SearchBest(FieldSimulator::kDealSearchBudget) != 0;
    }
    // Without at least one re-deal among the 30 seeds, the check below would pass without having
    // tested the retry.
    EXPECT_GT(redealt, 0) << "some deals of this stack cannot be cleared";
    EXPECT_EQ(unclearable, 0);
}

}  // namespace
