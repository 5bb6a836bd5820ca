// Tile-match figures: building a 150-tile stage and a bot playing it out headless, the cover rule
// after one tap, and one full hint search on a 150-tile field.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Rng.h"
#include "engine/tween/Tweens.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/FieldController.h"
#include "tilematch/FieldRules.h"
#include "tilematch/FieldSimulator.h"
#include "tilematch/HintSearch.h"
#include "tilematch/MahjongController.h"
#include "tilematch/Tile.h"

namespace {
using Clock = std::chrono::steady_clock;
// Returns fractional milliseconds, so microsecond figures survive the division by a run count; a
// must be the earlier time or the result is negative.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// 150 tiles: a full 8 x 9 grid of alternating stacks of two and of one, plus stacked peaks.
Fields BigField() {
    Fields f;
    // Every cell exists and holds zero before the loops index it, so the grid size is fixed here
    // and the loop bounds below must match it.
    f.rows.assign(8, Rows{std::vector<double>(9, 0.0)});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 9; ++j) {
            const double v = ((i + j) % 2 == 0) ? 3 : 1;
            f.rows[static_cast<size_t>(i)].items[static_cast<size_t>(j)] = v;
        }
    // 36 * 3 + 36 * 1 = 144; six more on two peaks.
    f.rows[3].items[4] += 3;
    // The peaks fall on cells of both kinds: (3, 4) has an odd sum and goes from 1 to 4, (4, 4)
    // has an even sum and goes from 3 to 6.
    f.rows[4].items[4] += 3;
    return f;
}

// Plain pointers to one stage's objects. Stage frees nothing itself; the blocks in main end a
// stage with Engine::Reset, and its pointers must not be used after that.
struct Stage {
    GameObject* field = nullptr;
    MahjongController* controller = nullptr;
    FieldController* builder = nullptr;
    DeckContainer* deck = nullptr;
};

// Wires the field and the tray together but places no tiles. The caller still has to run InitField
// and then add tiles, and must set builder->field first if it reads the layout from there.
Stage MakeStage() {
    Stage s;
    s.field = GameObject::Create("Field");
    s.controller = s.field->AddComponent<MahjongController>();
    s.builder = s.field->AddComponent<FieldController>();
    // No pictures are loaded in this bench, so the entries are null; thirteen of them cover
    // indices 0 to 12.
    s.builder->tileSprites.assign(13, nullptr);
    s.builder->framesPerTile = 0;
    GameObject* tray = GameObject::Create("Tray");
    for (int k = 0; k < 7; ++k) GameObject::Create("Slot", &tray->transform);
    s.deck = tray->AddComponent<DeckContainer>();
    s.deck->moveDuration = 0.05f;
    s.controller->deckContainer = s.deck;
    return s;
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1 / 60.f);
}
}  // namespace

int main() {
    Log::SetQuiet(true);
    Tweens::Install();
    // Seeded once, outside the run loop: the whole bench repeats the same shuffles, while the five
    // runs each continue the sequence and get their own deal.
    Random::InitState(11);
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("TutorBoosterComplete", 1);
    const Fields big = BigField();
    std::printf("layout: %d tiles\n", FieldRules::TileCount(big));

    // Build and bot play-out through the real components, frame by frame.
    const int runs = 5;
    double buildMs = 0, playMs = 0;
    int cleared = 0, frames = 0, tiles = 0;
    for (int r = 0; r < runs; ++r) {
        Stage s = MakeStage();
        s.builder->field = big;
        // The build time runs from here to the end of StartGame, so it includes the face shuffle
        // but not MakeStage.
        auto t0 = Clock::now();
        s.controller->InitField(9);
        // Faces in triples, shuffled: a deal of the kind the builder makes after a long scramble.
        std::vector<int> faces;
        // k / 3 gives three neighbours the same face, and % 12 wraps the faces to 1 to 12. With
        // 150 tiles there are 50 triples: faces 1 and 2 get five each, the other ten get four.
        for (int k = 0; k < FieldRules::TileCount(big); ++k) faces.push_back(1 + (k / 3) % 12);
        // Shuffles from the back, swapping the last unsettled slot with a drawn one. The draw must
        // stay below k, because on the first step k equals faces.size().
        for (size_t k = faces.size(); k > 1; --k)
            std::swap(faces[k - 1], faces[static_cast<size_t>(Random::Range(0, static_cast<int>(k)))]);
        tiles = 0;
        // Build as StartGame does, without reading a layout file.
        for (int p = 1; p <= 16; ++p) {
            std::vector<FieldRules::CellPick> picks;
            FieldRules::CollectPass(s.builder->field, p, picks);
            for (auto& pick : picks) {
                GameObject* g = s.builder->tileTemplate.Instantiate(s.field->transform);
                Tile* t = g->GetComponent<Tile>();
                s.controller->AddTile(t, pick.row, pick.column, pick.sourceLayer);
                // The index runs on across the passes, so the passes together may not yield more
                // picks than faces has entries.
                t->SetValue(faces[static_cast<size_t>(tiles++)], nullptr);
            }
        }
        s.controller->StartGame();
        auto t1 = Clock::now();
        int f = 0;
        std::map<int, int> inTray;
        // The frame cap ends a play-out that neither wins nor loses, so a stuck bot cannot hang
        // the bench.
        while (MahjongController::gameActive && f < 20000) {
            std::vector<Tile*> open;
            for (auto& c : s.field->transform.children())
                if (Tile* t = c->GetComponent<Tile>(); t && t->IsOpened()) open.push_back(t);
            inTray.clear();
            // Entries of zero or less are skipped; the faces dealt above start at 1.
            for (auto& p : s.deck->tilePositions)
                if (p.x > 0) ++inTray[p.x];
            std::map<int, int> freeSame;
            for (Tile* t : open) ++freeSame[t->value];
            Tile* best = nullptr;
            int bestScore = -1;
            for (Tile* t : open) {
                // A face already in the tray outweighs free copies, whose share is capped at 30.
                // One in the tray with two free scores 120, none in the tray with five free scores
                // 30. Ties keep the earlier child.
                const int score = inTray[t->value] * 100 + std::min(freeSame[t->value], 3) * 10;
                if (score > bestScore) bestScore = score, best = t;
            }
            // With no open tile nothing is tapped, but the frames below still run so that pending
            // moves can finish.
            if (best) best->OnTap();
            // Four frames are about 0.067 s, longer than the 0.05 s moveDuration set in MakeStage.
            Frames(4);
            f += 4;
        }
        auto t2 = Clock::now();
        cleared += s.field->transform.childCount() == 0;
        frames += f;
        buildMs += Ms(t0, t1);
        playMs += Ms(t1, t2);
        Tweens::Clear();
        Engine::Reset();
        Tweens::Install();
        // The flag is static and outlives the stage, so it is cleared by hand before the next run.
        MahjongController::gameActive = false;
    }
    std::printf("build 150-tile stage (objects, grid, cover rule): %.2f ms\n", buildMs / runs);
    std::printf("bot play-out headless: %.1f ms for %d frames (%.1f us a frame), %d of %d cleared\n", playMs / runs,
                frames / runs, 1000.0 * playMs / frames, cleared, runs);

    // The cover rule after one tap on a fresh 150-tile field.
    {
        Stage s = MakeStage();
        s.controller->InitField(9);
        std::vector<FieldRules::CellPick> picks = FieldRules::AllPicks(big);
        for (auto& pick : picks) {
            Tile* t = s.builder->tileTemplate.Instantiate(s.field->transform)->GetComponent<Tile>();
            s.controller->AddTile(t, pick.row, pick.column, pick.sourceLayer);
            t->SetValue(1, nullptr);
        }
        // Left out of the timing; the timed calls then repeat the rule on a field that does not
        // change between them.
        s.controller->ApplyCoverRule();
        const int reps = 20000;
        auto t0 = Clock::now();
        for (int k = 0; k < reps; ++k) s.controller->ApplyCoverRule();
        auto t1 = Clock::now();
        std::printf("cover rule over the grid (150 tiles): %.2f us\n", 1000.0 * Ms(t0, t1) / reps);

        // One full hint search: snapshot of the field's children and every pass, no waits.
        int found = 0;
        auto t2 = Clock::now();
        for (int k = 0; k < 2000; ++k) {
            // Rebuilt on each repetition, so the cost of the snapshot is part of the printed
            // figure.
            std::vector<HintSearch::Child> view;
            view.reserve(static_cast<size_t>(s.field->transform.childCount()));
            for (auto& c : s.field->transform.children()) {
                Tile* t = c->GetComponent<Tile>();
                view.push_back({t && t->IsOpened(), t ? t->value + (k % 2) * 0 : -1});
            }
            // Faces all different on the free tiles: the search runs every pass and gives up.
            int face = 100;
            // Numbering restarts at 100 for each snapshot, clear of the 1 that covered tiles keep,
            // so no open tile shares its face with another child.
            for (auto& v : view)
                if (v.open) v.value = face++;
            found += static_cast<int>(HintSearch::Find(view).size());
        }
        auto t3 = Clock::now();
        std::printf("full hint search, 150 children, every pass (gives up): %.2f us (%d found)\n",
                    1000.0 * Ms(t2, t3) / 2000, found);
        Engine::Reset();
    }

    // The plain-data simulator the layout checker uses.
    {
        // A separate generator with its own seed: these deals do not depend on how many numbers
        // the play-outs drew.
        Rng rng(3);
        auto t0 = Clock::now();
        int wins = 0;
        for (int d = 0; d < 200; ++d) {
            FieldSimulator sim = FieldSimulator::Deal(big, 12, 15, rng);
            wins += sim.PlayGreedy();
        }
        auto t1 = Clock::now();
        std::printf("simulator: deal + greedy play of the 150-tile field: %.1f us (greedy clears %d of 200)\n",
                    1000.0 * Ms(t0, t1) / 200, wins);
    }

    // The builder's deal check (greedy, then the search, dealt again up to 12 times) on the shipped
    // layouts and on the 150-tile field, before a stage's tiles drop in.
    {
        std::vector<std::string> errors;
        const std::optional<std::string> text = Files::ReadAll(Files::ContentPath() + "/MahjongField.json");
        // If the layout file cannot be read, the list starts empty and only the 150-tile field is
        // measured.
        FieldVariant shipped = text ? FieldRules::Parse(*text, "MahjongField.json", errors) : FieldVariant{};
        shipped.fields.push_back(big);
        Rng rng(9);
        const auto range = [&rng](int lo, int hi) { return rng.Range(lo, hi); };
        // The step of size - 1 visits just the first and last fields: with five, k is 0, then 4,
        // then 8 ends the loop.
        for (size_t k = 0; k < shipped.fields.size(); k += shipped.fields.size() - 1) {
            double worst = 0;
            int redeals = 0, total = 0;
            auto t0 = Clock::now();
            for (int d = 0; d < 50; ++d) {
                auto a = Clock::now();
                FieldSimulator::PlanClearableDeal(shipped.fields[k], 12, 20, range, redeals);
                // Timed per deal as well as in total, since an average over 50 would hide one slow
                // stage.
                worst = std::max(worst, Ms(a, Clock::now()));
                total += redeals;
            }
            auto t1 = Clock::now();
            std::printf("deal check, %s (day 20): %.2f ms a stage, worst %.2f ms, %d deals thrown away in 50\n",
                        k + 1 == shipped.fields.size() ? "150-tile field" : "first shipped layout", Ms(t0, t1) / 50,
                        worst, total);
            // With a single field the step is zero and k would stay at 0 forever.
            if (shipped.fields.size() < 2) break;
        }
    }
    return 0;
}
