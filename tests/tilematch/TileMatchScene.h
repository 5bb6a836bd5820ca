#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "support/EngineReset.h"
#include "support/SceneHelpers.h"
#include "support/TempFolder.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/FieldController.h"
#include "tilematch/FieldLoader.h"
#include "tilematch/MahjongController.h"
#include "tilematch/MahjongGameManager.h"
#include "tilematch/Tile.h"

// A headless stage: the field (controller, builder, loader) and a seven-slot tray, no art. Layout
// files go to a fresh content folder.
class TileMatchScene : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetContentPath(content.path);
        PrefStore::DeleteAll();
        Random::InitState(7);
        Tweens::Install();
        Log::SetQuiet(true);
        Log::ClearHistory();
    }

    void BuildStage(int faces = 12) {
        GameObject* f = GameObject::Create("Field");
        controller = f->AddComponent<MahjongController>();
        loader = f->AddComponent<FieldLoader>();
        builder = f->AddComponent<FieldController>();
        builder->tileSprites.assign(static_cast<size_t>(faces + 1), nullptr);
        builder->framesPerTile = 1;
        GameObject* t = GameObject::Create("Tray");
        t->transform.localPosition = {0, -4, 0};
        DeckContainer::Parts tray;
        for (int s = 0; s < 7; ++s) {
            GameObject* slot = GameObject::Create("Slot", &t->transform);
            slot->transform.localPosition = {(s - 3) * 0.7f, 0, 0};
            tray.slots.push_back(slot);
        }
        deck = t->AddComponent<DeckContainer>();
        deck->Bind(tray);
        controller->deckContainer = deck;
        field = f;
    }

    // The stage the controller and tray tests play on: built, its grid of nine columns initialised,
    // and every game's end noted in `ended`; tiles are laid per test.
    void BuildPlayStage() {
        BuildStage();
        controller->InitField(9);
        onGameEnded = MahjongController::OnGameEnded.Add([this](bool won) { ended.push_back(won); });
    }
    Connection onGameEnded;
    // The level manager's parts as bare objects (but the test's own fail panel, if it gives one), for
    // a test about other pieces of the level.
    MahjongGameManager::Parts BareManagerParts(GameObject* failPanel = nullptr) {
        MahjongGameManager::Parts parts;
        parts.topPanel = GameObject::Create("TopPanel");
        parts.bottomPanel = GameObject::Create("BottomPanel");
        parts.fieldController = builder;
        parts.failPanel = failPanel ? failPanel : GameObject::Create("FailPanel");
        parts.endPanel = GameObject::Create("EndPanel");
        parts.endPanel->SetActive(false);
        GameObject* backpack = GameObject::Create("Backpack");
        parts.realBackPack = backpack;
        parts.backpackSlots = GameObject::Create("Slots", &backpack->transform);
        parts.backpackShine = GameObject::Create("Shine", &backpack->transform);
        parts.stageMarkers.push_back(GameObject::Create("Marker"));
        return parts;
    }
    // Stages built on this one are taken down while their own parts still live.
    void TearDown() override { reset.Run(); }

    // A tile on cell (i, j) of an already initialised grid.
    Tile* AddTile(int i, int j, int value, int sourceLayer = 1) {
        GameObject* g = builder->tileTemplate.Instantiate(field->transform);
        Tile* tile = g->GetComponent<Tile>();
        tile->SetValue(value, nullptr);
        controller->AddTile(tile, i, j, sourceLayer);
        return tile;
    }

    // Free tiles with these faces, one per cell along rows 0, 2, 4 and 6 of an initialised grid;
    // then play starts.
    std::vector<Tile*> Lay(const std::vector<int>& faces) {
        std::vector<Tile*> out;
        for (size_t k = 0; k < faces.size(); ++k)
            out.push_back(AddTile(static_cast<int>(k / 5) * 2, static_cast<int>(k % 5) * 2, faces[k]));
        controller->StartGame();
        return out;
    }
    // Long enough for every tray move and check to end.
    void Settle() { Step(1.5f); }

    void WriteLayouts(const std::string& normal, const std::string& easy) {
        ASSERT_TRUE(Files::WriteAll(content / "MahjongField.json", normal));
        ASSERT_TRUE(Files::WriteAll(content / "EasyMahjongField.json", easy));
    }

    static void Step(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) Engine::Frame(1 / 60.f);
    }
    // Steps until `done` holds (at most `limit` seconds); true when it did.
    template <class Pred>
    static bool StepUntil(Pred done, float limit = 30) {
        return SceneHelpers::StepUntil(done, limit, 1 / 60.f);
    }

    // Calls the tile's handler directly, past any hit test on the screen.
    static void Tap(Tile* tile) { tile->OnTap(); }

    std::vector<int> TrayValues() const { return deck->SlotValues(); }

    TempFolder content;
    GameObject* field = nullptr;
    MahjongController* controller = nullptr;
    FieldController* builder = nullptr;
    FieldLoader* loader = nullptr;
    DeckContainer* deck = nullptr;
    std::vector<bool> ended;
    EngineReset reset{[] {
        PrefStore::DeleteAll();
        Log::SetQuiet(false);
    }};
};
