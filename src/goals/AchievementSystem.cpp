/*
 * Runs all achievements from one object that survives scene changes. Start loads each saved state
 * and subscribes the unreached ones to their game events; those events go through Count or the
 * purchase handler, and a goal being met updates the announce flag and raises OnReached. Each
 * scene hands its panel and grid to SetTransforms, and FillGrid then creates or reuses the cards
 * there. cardPrefab must be set before new cards can be made.
 */
#include "goals/AchievementSystem.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "cafe/MealManager.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiInspect.h"
#include "goals/Achievement.h"
#include "goals/AchievementHolder.h"
#include "shell/DayEvents.h"
#include "shell/Wallet.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"

// An instance already being destroyed does not count, so a new one is made in its place. Assets
// that fail to load are left out, and the order of the content list becomes the panel order.
AchievementSystem* AchievementSystem::Ensure() {
    if (Instance && !Instance->IsDestroying()) return Instance.get();
    auto* system = GameObject::Create("AchievementSystem")->AddComponent<AchievementSystem>();
    for (const std::string& name : Content::List("Achievements/"))
        if (Achievement* a = Content::Load<Achievement>("Achievements/", name)) system->achievements.push_back(a);
    return system;
}

void AchievementSystem::Awake() {
    // A second copy, such as one placed in a later scene, removes itself and leaves the first in
    // charge.
    if (Instance && Instance.get() != this) {
        GameObject::Destroy(&gameObject);
        return;
    }
    Instance = this;
    // Applied to the root object, so that the whole hierarchy above this component is kept with
    // it.
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
}

void AchievementSystem::Start() {
    if (started_) return;
    started_ = true;
    for (Achievement* a : achievements) {
        // Initialize may itself meet the goal: with 700 coins and a goal of 500 the achievement is
        // reached at once. It is then not subscribed and raises no OnReached, but still sets the
        // flag for the badge.
        a->Initialize();
        if (!a->isReached) Subscribe(a);
        else if (!a->isClaimed) shouldAnnounce = true;
    }
    if (GameObject* grid = itemsParent.get()) ShowItems(grid);
}

// ChangeProgress returns nothing, so the mark is compared before and after. Reached therefore runs
// once, although the subscription stays in place afterwards.
void AchievementSystem::Count(Achievement* a, int value) {
    const bool was = a->isReached;
    a->ChangeProgress(value);
    if (!was && a->isReached) Reached(a);
}

void AchievementSystem::Reached(Achievement* a) {
    // The flag and badge are brought up to date before OnReached listeners run.
    CheckShouldAnnounce();
    OnReached.Invoke(a);
}

int AchievementSystem::AnnounceCount() const {
    int n = 0;
    for (const Achievement* a : achievements)
        if (a->ShouldBeAnnounced()) ++n;
    return n;
}

// Call once per achievement: a second call would count every event twice. Each handler lives as
// long as this component and holds the achievement's pointer.
void AchievementSystem::Subscribe(Achievement* a) {
    switch (a->achievementType) {
        case AchievementType::CoinsGain:
            Wallet::OnCoinsChanged.AddForLifeOf(this, [this, a](int v) { Count(a, v); });
            break;
        case AchievementType::GemsGain:
            Wallet::OnGemsChanged.AddForLifeOf(this, [this, a](int v) { Count(a, v); });
            break;
        case AchievementType::DaysPass: DayEvents::ClosingTime.AddForLifeOf(this, [this, a] { Count(a, 1); }); break;
        case AchievementType::MealsServed:
            MealManager::OnMealServed.AddForLifeOf(this, [this, a] { Count(a, 1); });
            break;
        case AchievementType::ItemPurchased:
            MarketManager::OnPurchase.AddForLifeOf(this, [this, a](MarketItem* item) {
                if (!item) return;
                const bool was = a->isReached;
                a->ChangeProgress(*item);
                if (!was && a->isReached) Reached(a);
            });
            break;
        case AchievementType::AffectionRaised: break;
    }
}

void AchievementSystem::CheckShouldAnnounce() {
    shouldAnnounce = false;
    for (const Achievement* a : achievements)
        if (a->ShouldBeAnnounced()) shouldAnnounce = true;
    // Raised even when the flag has not changed, because the button also redraws its number: going
    // from one waiting reward to two leaves the flag true.
    OnShouldAnnounceChange.Invoke(shouldAnnounce);
}

void AchievementSystem::SetTransforms(GameObject* panelObject, GameObject* grid, GameObject* cardTemplate) {
    panel = panelObject;
    // The stored cards belong to the previous grid, so a new grid starts with an empty list.
    if (itemsParent != grid) cards_.clear();
    itemsParent = grid;
    if (cardTemplate) cardTemplate->SetActive(false);
    // Before Start the achievements are not loaded yet; Start fills the grid itself once they are.
    if (started_ && grid) ShowItems(grid);
}

void AchievementSystem::ShowItems(GameObject* parent) {
    if (parent) StartRoutine(FillGrid(parent));
}

// Existing cards are refilled without waiting, and missing ones are added one per fixed step,
// which spreads the cost of building them. Several fills may overlap, so state is checked again
// after each wait.
Routine AchievementSystem::FillGrid(Ref<GameObject> grid) {
    const size_t count = achievements.size();
    for (size_t i = 0; i < count; ++i) {
        if (!grid) co_return;
        if (i >= cards_.size()) {
            co_await Wait::FixedStep();
            // During the wait the scene may have gone or SetTransforms may have set another grid.
            // Carrying on would put this grid's card into the other grid's list.
            if (!grid || itemsParent != grid) co_return;
            // Another fill may have added it meanwhile.
            if (i >= cards_.size()) {
                if (!cardPrefab) co_return;
                cards_.push_back(cardPrefab(grid->transform));
            }
        }
        AchievementHolder* card = cards_[i].get();
        // The card was destroyed elsewhere; its slot stays so that the later indexes still match
        // the achievements.
        if (!card) continue;
        card->gameObject.SetActive(true);
        card->SetItemParams(achievements[i]);
    }
    if (!grid) co_return;
    // Hides cards beyond the last achievement: with 10 cards and 8 achievements, indexes 8 and 9.
    for (size_t i = count; i < cards_.size(); ++i)
        if (AchievementHolder* card = cards_[i].get()) card->gameObject.SetActive(false);
}

void AchievementSystem::ActivateAchievementsPanel() {
    // Refilled on every opening, so the cards show the progress made since the last one.
    if (GameObject* grid = itemsParent.get()) ShowItems(grid);
    if (GameObject* p = panel.get()) {
        p->SetActive(true);
        Vector3 to = p->transform.localPosition;
        to.x = 0;
        // Stops a closing slide that is still running, which would otherwise pull the panel the
        // other way.
        Tween::Kill(p->transform);
        Tween::LocalMove(p->transform, to, 1);
    }
    AnalyticsManager::SendCustomEvent("[window] achievements_opened", "", true);
}

// The panel only slides aside and stays active.
void AchievementSystem::DeactivateAchievementsPanel() {
    if (GameObject* p = panel.get()) {
        Vector3 to = p->transform.localPosition;
        to.x = -1000;
        Tween::Kill(p->transform);
        Tween::LocalMove(p->transform, to, 1);
    }
    // Claims made while the panel was open are taken off the badge here.
    CheckShouldAnnounce();
}

void AchievementSystem::Inspect(nlohmann::json& out) const {
    out["shouldAnnounce"] = shouldAnnounce;
    out["announceCount"] = AnnounceCount();
    out["panel"] = UiInspect::PathOf(panel.get());
    nlohmann::json list = nlohmann::json::array();
    for (const Achievement* a : achievements)
        list.push_back({{"achievementName", a->achievementName},
                        {"achievementType", AchievementTypeName(a->achievementType)},
                        {"goal", a->goal},
                        {"progress", a->progress},
                        {"reward", a->reward},
                        {"currencyType", a->currencyType},
                        {"isReached", a->isReached},
                        {"isClaimed", a->isClaimed}});
    out["achievements"] = list;
}
