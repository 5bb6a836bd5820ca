/*
 * Assembles, on top of the base tile-match stage, the object tree that the booster controller and
 * the combo meter work on, so tests can use both without a loaded scene. SetUp stores the tutorial
 * preferences and then calls Build, which creates the objects and hands them over: the boosters in
 * one Parts struct, the meter through public fields. Tests then act through Press, which asks the
 * controller directly, or Click, which goes through the button.
 */
#pragma once
#include "TileMatchScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Text.h"
#include "shell/Bonus.h"
#include "tilematch/BonusManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/MahjongFail.h"

// A headless stage with the boosters and the combo meter wired as the scene does, and a field of
// free tiles laid out by hand (one tile per cell along rows 0, 2, 4 and 6).
class BoosterScene : public TileMatchScene {
protected:
    void SetUp() override {
        TileMatchScene::SetUp();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("TutorBoosterComplete", 1);
        Build();
    }

    void Build() {
        Engine::BuildScope scope;
        BuildStage();
        controller->InitField(9);
        // The builder hears the Shuffle only once it builds a stage; these stages are laid by hand.
        BoosterController::OnShuffleRequested.AddForLifeOf(builder, &FieldController::RespawnTiles);
        builder->maxTileType = static_cast<int>(builder->tileSprites.size());
        GameObject* bar = GameObject::Create("BottomPanel");
        // The position in this list becomes the index in parts.boosters: 0 Boomerang, 1 Shuffle, 2
        // Eraser.
        const char* names[] = {"Boomerang", "Shuffle", "Eraser"};
        GameObject* b = GameObject::Create("Boosters");
        boostersCtl = b->AddComponent<BoosterController>();
        BoosterController::Parts parts;
        for (int k = 0; k < 3; ++k) {
            GameObject* button = GameObject::Create(names[k], &bar->transform);
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            GameObject* stock = GameObject::Create("Stock", &button->transform);
            Text* amount = GameObject::Create("Amount", &stock->transform)->AddComponent<Text>();
            GameObject* block = GameObject::Create("BlockPanel", &button->transform);
            Image* blocker = block->AddComponent<Image>();
            block->SetActive(false);
            // The offer hangs from the bar and not from its booster button, so switching the
            // button off does not hide the offer with it.
            GameObject* offer = GameObject::Create("AdOffer", &bar->transform);
            offer->AddComponent<Button>();
            offer->SetActive(false);
            // Filled by position, so the order must match the struct's members. Button, block and
            // offer are all GameObject pointers: swapping two of them would still compile.
            parts.boosters[static_cast<size_t>(k)] = {button, block, blocker, offer, amount};
        }
        parts.vignette = GameObject::Create("Vignette")->AddComponent<SpriteRenderer>();
        boostersCtl->Bind(parts);
        controller->boosterController = boostersCtl;

        GameObject* meter = GameObject::Create("ComboMeter");
        GameObject::Create("Track", &meter->transform)->AddComponent<Slider>();
        GameObject* icon = GameObject::Create("NextReward", &meter->transform);
        icon->AddComponent<Image>();
        meterIcon = icon;
        // The list holds addresses of the fixture's own rewards array, so these pointers are good
        // only as long as the fixture lives.
        for (auto& r : rewards) meterRewards.push_back(&r);
        bonus = meter->AddComponent<BonusManager>();
        bonus->rewardImageTransform = icon;
        bonus->rewardBackpack = GameObject::Create("BackPack");
        bonus->bonuses = meterRewards;
        controller->bonusManager = bonus;
    }

    Booster& B(int id) { return boostersCtl->boosters[static_cast<size_t>(id)]; }
    // Skips the button, so a button that is not interactable does not stop this call; the result
    // is the controller's own answer.
    bool Press(int id) { return boostersCtl->ActivateBonus(id); }
    // A press on the button itself, as a player's tap lands.
    void Click(int id) {
        if (B(id)._button->IsInteractable()) B(id)._button->onClick.Invoke();
    }

    // Three rewards: 10 coins, 2 gems, one of each booster.
    static Bonus MakeBonus(const char* name, BonusType type, float value) {
        Bonus b;
        b.bonusName = name;
        b.bonusType = type;
        b.bonusValue = value;
        return b;
    }
    Bonus rewards[3] = {MakeBonus("Coins10", BonusType::CurrencyCoins, 10),
                        MakeBonus("Gems2", BonusType::CurrencyGems, 2),
                        MakeBonus("BoosterEach1", BonusType::BoosterEach, 1)};
    std::vector<const Bonus*> meterRewards;
    BoosterController* boostersCtl = nullptr;
    BonusManager* bonus = nullptr;
    GameObject* meterIcon = nullptr;
};
