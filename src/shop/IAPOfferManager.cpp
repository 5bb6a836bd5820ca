/*
 * Chooses the offers that are due and shows them one at a time in a strip. Start fills
 * offersRotation and offersCG, two lists that must stay parallel because activeOffer indexes both.
 * With several offers Rotation slides them in turn between activePos and the empty slot.
 * OfferCutOff and PatchRotation change the lists while that routine waits, so it looks everything
 * up again after each pause.
 */
#include "shop/IAPOfferManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/PrefKeys.h"
#include "shop/IAPOffer.h"
#include "shop/InAppShopItem.h"

CanvasGroup* IAPOfferManager::GroupOf(IAPOffer& offer) {
    CanvasGroup* group = offer.gameObject.GetComponent<CanvasGroup>();
    return group ? group : offer.gameObject.AddComponent<CanvasGroup>();
}

void IAPOfferManager::SetShown(CanvasGroup* group, bool shown) {
    if (!group) return;
    // Offers in the rotation stay active and are hidden through their group, so their own routines
    // keep running while they wait their turn.
    group->alpha = shown ? 1.f : 0.f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void IAPOfferManager::Start() {
    // Read before anything moves, as this is the resting place every shown offer returns to.
    if (!offers.empty() && offers.front()) activePos = offers.front()->transform.localPosition;
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);
    const bool starterTaken = PrefStore::GetInt(std::string(kStarterPack) + PrefKeys::Suffix::purchased, 0) == 1;
    const bool starterRanOut = PrefStore::GetInt(PrefKeys::Starter_timeout, 0) == 1;
    for (size_t i = 0; i < offers.size(); ++i) {
        IAPOffer* offer = offers[i].get();
        if (!offer) continue;
        // An offer without an entry in dayToActivate is due from day 0.
        const int from = i < dayToActivate.size() ? dayToActivate[i] : 0;
        // This test also applies to the two starter markers below, so their values must not lie
        // above the current day.
        if (day < from || (offer->shopItem && offer->shopItem->isPurchased())) continue;
        if (from == kAfterStarter && !starterTaken) continue;
        // Needs the starter pack to have run out unbought; buying it rules this offer out even if
        // the timeout was recorded.
        if (from == kStarterRanOut && (starterTaken || !starterRanOut)) continue;
        offersRotation.emplace_back(offer);
        CanvasGroup* group = GroupOf(*offer);
        offersCG.emplace_back(group);
        offer->gameObject.SetActive(true);
        SetShown(group, false);
    }
    activeOffer = 0;
    if (offersRotation.empty()) {
        HideStrip();
        return;
    }
    IAPOffer& first = *offersRotation.front();
    if (offersRotation.size() == 1) {
        if (empty) first.transform.localPosition = activePos;
        SetShown(offersCG.front().get(), true);
        return;
    }
    SetShown(offersCG.front().get(), true);
    StartRoutine(Rotation());
}

IAPOffer* IAPOfferManager::Shown() const {
    if (offersRotation.empty()) return nullptr;
    // Clamped so that an index left over from a longer list still yields an offer.
    const size_t i = static_cast<size_t>(std::clamp(activeOffer, 0, static_cast<int>(offersRotation.size()) - 1));
    return offersRotation[i].get();
}

Routine IAPOfferManager::Rotation() {
    rotating = true;
    for (;;) {
        // Nothing left to rotate: the strip stays hidden and the rotation ends, it never walks an
        // empty list.
        if (!gameObject.activeInHierarchy() || offersRotation.empty()) break;
        IAPOffer* shown = Shown();
        // An offer bought in the meantime gets no showing time and moves on at once.
        if (shown && !(shown->shopItem && shown->shopItem->isPurchased())) co_await Wait::Realtime(kShowSeconds);
        // OfferCutOff may have emptied or shortened the list during the wait, so the earlier
        // pointer is not used again.
        if (offersRotation.empty()) break;
        shown = Shown();
        if (shown && empty) {
            Tween::LocalMove(shown->transform, empty->transform.localPosition, kMoveSeconds).SetIgnoreTimeScale();
            // The slide must finish before the group is hidden, or the offer would vanish halfway.
            co_await Wait::Realtime(kMoveSeconds);
        }
        if (offersRotation.empty()) break;
        if ((shown = Shown())) SetShown(offersCG[static_cast<size_t>(activeOffer)].get(), false);
        // Wraps round: with three offers, 2 is followed by 0. A single remaining offer follows
        // itself.
        activeOffer = (activeOffer + 1) % static_cast<int>(offersRotation.size());
        IAPOffer* next = Shown();
        if (!next) break;
        if (empty) next->transform.localPosition = empty->transform.localPosition;
        SetShown(offersCG[static_cast<size_t>(activeOffer)].get(), true);
        // This slide is not waited for; it runs within the next showing time.
        Tween::LocalMove(next->transform, activePos, kMoveSeconds).SetIgnoreTimeScale();
    }
    rotating = false;
}

void IAPOfferManager::OfferCutOff(IAPOffer* offer) {
    auto it = std::find(offersRotation.begin(), offersRotation.end(), Ref<IAPOffer>(offer));
    // An offer that never entered the rotation only needs hiding.
    if (it == offersRotation.end()) {
        if (offer) offer->gameObject.SetActive(false);
        return;
    }
    const int index = static_cast<int>(it - offersRotation.begin());
    offersRotation.erase(it);
    // Removed at the same index, which keeps each group beside its offer.
    offersCG.erase(offersCG.begin() + index);
    offer->gameObject.SetActive(false);
    if (offersRotation.empty()) {
        activeOffer = 0;
        HideStrip();
        return;
    }
    // Keeps pointing at the same offer when an earlier one goes: with A, B, C and C shown at 2,
    // removing A moves the index to 1, still C.
    if (index < activeOffer) --activeOffer;
    if (activeOffer >= static_cast<int>(offersRotation.size())) activeOffer = 0;
    // The shown offer went: the next one comes in at once.
    if (index == activeOffer || !rotating) {
        IAPOffer& next = *offersRotation[static_cast<size_t>(activeOffer)];
        next.transform.localPosition = activePos;
        SetShown(offersCG[static_cast<size_t>(activeOffer)].get(), true);
    }
}

void IAPOfferManager::PatchRotation(IAPOffer* offer) {
    if (!offer) return;
    // Adding an offer twice would give it two turns, so a repeat is ignored.
    if (std::find(offersRotation.begin(), offersRotation.end(), Ref<IAPOffer>(offer)) != offersRotation.end()) return;
    offersRotation.emplace_back(offer);
    CanvasGroup* group = GroupOf(*offer);
    offersCG.emplace_back(group);
    offer->gameObject.SetActive(true);
    // The strip may have been hidden when its last offer went, and it must be active before a
    // routine can start on it.
    if (!gameObject.activeSelf()) gameObject.SetActive(true);
    if (offersRotation.size() == 1) {
        activeOffer = 0;
        offer->transform.localPosition = activePos;
        SetShown(group, true);
    } else {
        SetShown(group, false);
        // A lone offer needs no rotation, so the second one starts it. The flag prevents two
        // routines from moving the same offers; HideStrip clears it, so a refilled strip can
        // rotate again.
        if (!rotating) StartRoutine(Rotation());
    }
}

void IAPOfferManager::ShowPanel() {
    // Each call flips the state, and closing plays the "Show" clip backward. The flag changes even
    // where no animation is set.
    panelShown = !panelShown;
    if (Animation* a = animation.get()) {
        if (panelShown) a->Play("Show");
        else a->PlayBackward("Show");
    }
}

void IAPOfferManager::HideStrip() {
    // Hiding ends the rotation's routine with the object.
    rotating = false;
    gameObject.SetActive(false);
}

void IAPOfferManager::Inspect(nlohmann::json& out) const {
    nlohmann::json rotation = nlohmann::json::array();
    for (const auto& o : offersRotation)
        if (o && o->shopItem) rotation.push_back(o->shopItem->itemName);
    out["offersRotation"] = rotation;
    out["activeOffer"] = activeOffer;
    const IAPOffer* shown = Shown();
    out["shown"] = shown && shown->shopItem ? nlohmann::json(shown->shopItem->itemName) : nlohmann::json(nullptr);
    out["rotating"] = rotating;
    out["panelShown"] = panelShown;
}
