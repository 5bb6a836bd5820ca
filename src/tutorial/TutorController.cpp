/*
 * Runs the market tutorial from its start conditions to its end event. Start builds a target list
 * in which every fixed target is followed by an empty slot, then a routine polls until the
 * pointing may begin. StartTutor prepares the market, pays the gift and sends the pointer walking.
 * The press on the market button fills the first empty slot with the market's first item, and the
 * press on the third entry ends the tutorial. The pointer walks a list of its own, so each later
 * change here has to be assigned to it as well.
 */
#include "tutorial/TutorController.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "tutorial/TutorItem.h"
#include "tutorial/TutorPointer.h"

void TutorController::Start() {
    // Only the key's presence counts, not its value. With dayToActivate at 2, a saved day of 3
    // writes the key and switches the component off for good.
    if (PrefStore::HasKey(tutorName) || PrefStore::GetInt(PrefKeys::Day, 0) > dayToActivate) {
        PrefStore::SetInt(tutorName, 1);
        SetEnabled(false);
        return;
    }
    targetItems.clear();
    for (auto& target : targetTransforms) {
        if (GameObject* g = target.get()) {
            // A text names its button: the marker goes on the button.
            GameObject* host = g->GetComponent<Text>() && g->transform.parent() ? &g->transform.parent()->gameObject
                                                                                : g;
            TutorItem* item = host->GetComponent<TutorItem>();
            targetItems.push_back(item ? item : host->AddComponent<TutorItem>());
        }
        // Two fixed targets give button, empty, button, empty, which is why the handlers use
        // entries 0 and 2. AfterMarketOpened fills entry 1.
        targetItems.push_back(nullptr);
    }
    // The pointing waits for the morning screen: the gift and the purchase come before the day's
    // takings are counted, so neither shows in the evening's accounts.
    StartRoutine(WaitAndStart());
}

void TutorController::OnDestroy() {
    if (Button* b = ButtonOf(0)) b->onClick.RemoveListener(this);
    if (Button* b = ButtonOf(2)) b->onClick.RemoveListener(this);
}

Routine TutorController::WaitAndStart() {
    while (readyToStart && !readyToStart()) co_await Wait::Seconds(pollTime);
    StartTutor();
}

MarketManager* TutorController::Market() const {
    if (market) return market.get();
    return GetComponent<MarketManager>();
}

// Null for an entry out of range or still empty, so callers test the result. A marker on a child
// of a button finds that button through its parents.
Button* TutorController::ButtonOf(size_t entry) const {
    if (entry >= targetItems.size() || !targetItems[entry]) return nullptr;
    GameObject& g = targetItems[entry]->gameObject;
    if (auto* b = g.GetComponent<Button>()) return b;
    return g.GetComponentInParent<Button>();
}

void TutorController::SetScrollLocked(bool locked) {
    if (rect) rect->SetEnabled(!locked);
}

// Acts once per component, however often it is called.
void TutorController::StartTutor() {
    if (started_) return;
    started_ = true;
    AnalyticsManager::SendTutorProgress("Market", "started");
    if (MarketManager* m = Market()) {
        // The item goes first in the tab that holds it, and the market opens on that tab.
        for (size_t t = 0; t < m->marketItemTypes.size(); ++t) {
            // The first tab holding the item wins. If none does, the market keeps its order and
            // current tab.
            bool holds = false;
            for (MarketItem* item : m->marketItemTypes[t].marketItems)
                if (item && item->itemName == firstItem) holds = true;
            if (!holds) continue;
            m->SetAsFirstButton(firstItem, static_cast<int>(t));
            m->currentTab = static_cast<int>(t);
            break;
        }
    }
    // Once, even when the player leaves before the purchase and the tutorial runs again.
    if (!PrefStore::HasKey(PrefKeys::TutorMarketGift)) {
        // The key is written before the coins are added, so a repeated run finds it and pays
        // nothing.
        PrefStore::SetInt(PrefKeys::TutorMarketGift, 1);
        // Without a live wallet the saved balance is raised directly: 10 coins become 75.
        if (Wallet::Instance) Wallet::Instance->ChangeCoin(gift, true);
        else PrefStore::SetInt(PrefKeys::Coins, PrefStore::GetInt(PrefKeys::Coins, 0) + gift);
    }
    Button* marketButton = ButtonOf(0);
    if (marketButton) marketButton->gameObject.SetActive(true);
    if (tutorPointer) {
        tutorPointer->SetTargets(targetItems);
        tutorPointer->StartPoint();
    }
    if (marketButton) marketButton->onClick.AddListener(this, &TutorController::SetFirstButtonAsTarget);
    SetScrollLocked(true);
}

void TutorController::SetFirstButtonAsTarget() { StartRoutine(AfterMarketOpened()); }

Routine TutorController::AfterMarketOpened() {
    // Lets the other listeners of the same press run before the market is asked for its first
    // button.
    co_await Wait::FixedStep();
    MarketManager* m = Market();
    Button* first = m ? m->GetFirstButton() : nullptr;
    if (first && targetItems.size() > 1) {
        TutorItem* item = first->GetComponent<TutorItem>();
        targetItems[1] = item ? item : first->gameObject.AddComponent<TutorItem>();
        // Walk reads entry 1 after the market button's press has been handled; an entry still
        // empty then would stop it.
        if (tutorPointer) tutorPointer->targetItems = targetItems;
    } else {
        Log::Error("TutorController: the market shows no first item to point at");
    }
    // Opening the market again must not run this routine a second time.
    if (Button* b = ButtonOf(0)) b->onClick.RemoveListener(this);
    if (Button* b = ButtonOf(2)) b->onClick.AddListener(this, &TutorController::SetFirstButtonAsTarget_);
    AnalyticsManager::SendTutorProgress("Market", "completed");
    // From here a later Start skips the tutorial, although this walk goes on until the second
    // press.
    PrefStore::SetInt(tutorName, 1);
}

void TutorController::SetFirstButtonAsTarget_() { StartRoutine(AfterSecondPress()); }

Routine TutorController::AfterSecondPress() {
    SetScrollLocked(false);
    co_await Wait::FixedStep();
    if (Button* b = ButtonOf(2)) b->onClick.RemoveListener(this);
    // The walk ends with that press: nothing of the market is left to point at once it has closed.
    if (targetItems.size() > 3) targetItems.resize(3);
    // Drops the empty fourth entry from the pointer's list too; Walk would otherwise log it as a
    // lost target.
    if (tutorPointer) tutorPointer->targetItems = targetItems;
    if (tutorPointer) GameObject::Destroy(&tutorPointer->gameObject, pointerLife);
    AnalyticsManager::SendTutorProgress("Market", "completed");
    // Set before the event so that its listeners already see IsRunning() return false.
    ended_ = true;
    OnTutorEnd.Invoke();
}

void TutorController::Inspect(nlohmann::json& out) const {
    using UiInspect::PathOf;
    out["rect"] = PathOf(rect.get());
    out["tutorName"] = tutorName;
    out["dayToActivate"] = dayToActivate;
    out["tutorPointer"] = PathOf(tutorPointer.get());
    nlohmann::json fixed = nlohmann::json::array();
    for (auto& t : targetTransforms) fixed.push_back(PathOf(t.get()));
    out["targetTransforms"] = fixed;
    nlohmann::json items = nlohmann::json::array();
    // Empty slots are written as null so the positions in the output match the entries.
    for (auto& t : targetItems) items.push_back(t ? nlohmann::json(t->gameObject.Path()) : nlohmann::json(nullptr));
    out["targetItems"] = items;
    out["running"] = IsRunning();
}
