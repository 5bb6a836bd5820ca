/*
 * Builds one card per townsperson with a record, slides the album in and out, and plays the
 * display of points gained since the last one. ShowItems pairs clientHolders with affectionBuffer
 * index by index; the buffer holds the points each card last settled on. Progress fills cards from
 * that baseline up to the current points in ClientsAffection and then moves the baseline up, so
 * HeartGained and the next display measure new gains alone. Two flags order the coroutines: built_
 * holds Progress back until the cards exist, and displaying_ lets one display run at a time.
 */
#include "townsfolk/ClientsPanel.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/PrefKeys.h"
#include "shell/ScrollRectEnsureVisible.h"
#include "shell/Tweening.h"
#include "townsfolk/ClientHolder.h"
#include "townsfolk/ClientPacksData.h"
#include "townsfolk/ClientsAffection.h"

namespace {
constexpr float kOpenX = 0;
// Far enough left that no strip of the album shows.
constexpr float kClosedX = -1100;
// The display waits in slices of this length, so a tap to skip is noticed within about one slice
// and not after the whole wait.
constexpr float kStep = Time::fixedDeltaTime;
// Points in one heart. Integer division by it gives whole hearts: 199 points are one heart, 200
// are two.
constexpr int kHeartPoints = 100;
// The display: the album slides in, every gain fills at once, the result stays a moment.
constexpr float kSlideIn = 1;
constexpr float kFillTime = 1.6f;
constexpr float kHold = 0.8f;

void SetGroup(CanvasGroup* g, float alpha, bool interactable) {
    if (!g) return;
    g->alpha = alpha;
    g->interactable = interactable;
    g->blocksRaycasts = interactable;
}
}  // namespace

// Has to run before Start, which passes over parts that are still null: the blocker would get no
// tap listener and the panel no closed position.
void ClientsPanel::Bind(const Parts& parts) {
    // The album cannot list, show or hurry its townsfolk without these.
    assert(parts.panel && parts.itemsParent && parts.cardTemplate && parts.clientDisplayed);
    assert(parts.clientDisplayedGroup && parts.clientDisplayedPanel && parts.clientDisplayedParticles);
    assert(parts.newClientParticles && parts.skipTitle && parts.panelBlocker && parts.panelBlockerGroup);
    assert(parts.panelControls && parts.scroll);
    panel = parts.panel;
    itemsParent = parts.itemsParent;
    cardTemplate = parts.cardTemplate;
    clientDisplayed = parts.clientDisplayed;
    clientDisplayedGroup = parts.clientDisplayedGroup;
    clientDisplayedPanel = parts.clientDisplayedPanel;
    clientDisplayedParticles = parts.clientDisplayedParticles;
    newClientParticles = parts.newClientParticles;
    skipTitle = parts.skipTitle;
    panelBlocker = parts.panelBlocker;
    panelBlockerGroup = parts.panelBlockerGroup;
    panelControls = parts.panelControls;
    scroll = parts.scroll;
}

void ClientsPanel::Start() {
    clientsAffection = ClientsAffection::Instance;
    flowDurOrig = flowDur;
    // The boost lives in PrefStore and not in this object, so a value left by an earlier panel is
    // put back to 1 here.
    SetAffectionBooster(1);
    if (ClientPacksData* packs = ClientPacksData::Instance)
        packs->OnCharactersAdd.AddForLifeOf(this, &ClientsPanel::RebuildItems);
    if (clientDisplayed) {
        displayedHome = clientDisplayed->transform.position();
        displayedHomeScale = clientDisplayed->transform.localScale;
    }
    if (clientDisplayedPanel) clientDisplayedPanel->gameObject.SetActive(false);
    if (panelBlocker) {
        panelBlocker->onClick.AddListener([this] { Skip(); }, this, this);
        panelBlocker->gameObject.SetActive(false);
    }
    if (skipTitle) skipTitle->SetActive(false);
    if (panel) panel->transform.localPosition.x = kClosedX;
    StartRoutine(ShowItems(0.2f));
}

// A name without a record counts as 0 points, and so does a missing record store, so callers need
// no check of their own.
int ClientsPanel::PointsOf(const std::string& name) const {
    ClientsAffection* records = clientsAffection.get();
    return records && records->IsClientExists(name) ? records->GetClientAffection(name) : 0;
}

bool ClientsPanel::TalksNext(const std::string& name) const {
    ClientsAffection* records = clientsAffection.get();
    return records && records->IsClientExists(name) && records->GetClientTalkable(name);
}

// Works in atlas order and yields one fixed step per sprite to spread the work out. The old
// clientHolders and affectionBuffer stay in place until both are replaced together at the end, so
// other methods see a matching pair while this one waits.
Routine ClientsPanel::ShowItems(float waitTime) {
    built_ = false;
    co_await Wait::EndOfFrame();
    co_await Wait::Realtime(waitTime);
    co_await Wait::EndOfFrame();
    // Pack sprites are appended after the shared set, and one that is already listed, compared by
    // pointer, is not added again.
    spriteAtlas = Sprites::GetSet("Clients/ClientAtlas");
    if (ClientPacksData* packs = ClientPacksData::Instance)
        for (const Sprite* s : packs->GetPurchasedPacksSprites())
            if (std::find(spriteAtlas.begin(), spriteAtlas.end(), s) == spriteAtlas.end()) spriteAtlas.push_back(s);
    co_await Wait::EndOfFrame();
    clients.clear();
    if (!itemsParent || !cardTemplate) co_return;
    // Cards are indexed by the cards built, so a rebuild reuses them in order and hides what is left
    // over; the lists hold one entry per card.
    std::vector<Ref<ClientHolder>> built;
    std::vector<int> baseline;
    // A copy: a later call rebuilds the list while this one waits.
    const std::vector<const Sprite*> atlas = spriteAtlas;
    for (const Sprite* sprite : atlas) {
        co_await Wait::FixedStep();
        // Tested after each wait, because scene objects can be destroyed while the routine is
        // suspended. A null sprite or one without a record gets no card.
        if (!itemsParent || !sprite || !clientsAffection || !clientsAffection->IsClientExists(sprite->name)) continue;
        // Counts accepted cards, not sprites: if the second of three sprites has no record, the
        // third one takes card 1.
        const size_t j = built.size();
        ClientHolder* card = nullptr;
        if (j < clientHolders.size() && clientHolders[j]) card = clientHolders[j].get();
        if (!card) card = cardTemplate(itemsParent->transform);
        const int points = PointsOf(sprite->name);
        card->gameObject.SetActive(true);
        card->SetItemParams(sprite, points);
        built.push_back(card);
        // The points at build time become the card's baseline, so a display shows what is gained
        // after this moment.
        baseline.push_back(points);
        clients[sprite->name] = points;
    }
    for (size_t k = built.size(); k < clientHolders.size(); ++k)
        if (clientHolders[k]) clientHolders[k]->gameObject.SetActive(false);
    // Spare cards go to the back without a baseline entry: five old cards and three townsfolk
    // leave five holders but three buffer values. Loops over both lists therefore stop at the
    // shorter one, and a later rebuild can take the spares up again.
    for (size_t k = built.size(); k < clientHolders.size(); ++k)
        if (clientHolders[k]) built.push_back(clientHolders[k]);
    clientHolders = std::move(built);
    affectionBuffer = std::move(baseline);
    built_ = true;
}

void ClientsPanel::RebuildItems() { StartRoutine(ShowItems(1)); }

// Shows current points but leaves affectionBuffer alone, so opening the album by hand does not use
// up gains the display has yet to play.
void ClientsPanel::UpdateItems() {
    for (size_t i = 0; i < affectionBuffer.size() && i < clientHolders.size(); ++i) {
        ClientHolder* card = clientHolders[i].get();
        if (!card) continue;
        const std::string name = card->GetName();
        const int points = PointsOf(name);
        card->SetAffection(points);
        card->SetEventPanel(TalksNext(name));
        clients[name] = points;
    }
}

void ClientsPanel::Slide(float x) {
    // The exact float comparison holds because callers pass the constants themselves. open_
    // changes at once, while the panel needs a second to arrive.
    open_ = x == kOpenX;
    if (!panel) return;
    Vector3 to = panel->transform.localPosition;
    to.x = x;
    Tweening::LocalMove(panel->transform, to, 1, true);
}

void ClientsPanel::ActivateAchievementsPanel() {
    AnalyticsManager::SendClientPanelOpen();
    Slide(kOpenX);
    // Also refills clients, which the closing report sends.
    UpdateItems();
    OnOpened.Invoke();
}

void ClientsPanel::DeactivateAchievementsPanel() {
    // A dialog closes the album whether or not it opened it; only a real close is reported.
    const bool wasOpen = open_;
    // Slide clears open_, so the old value had to be read first.
    Slide(kClosedX);
    OnClosed.Invoke();
    if (!wasOpen) return;
    AnalyticsManager::SendClientPanelClose(clients, roulerUsed);
    roulerUsed = false;
}

// Judges by the real position, with the border halfway at -550: at -600 the album counts as
// closed, at -500 as open, so the answer flips in mid-slide.
bool ClientsPanel::IsOpen() const { return panel && panel->transform.localPosition.x > kClosedX / 2; }

void ClientsPanel::SetAffectionBooster(float mod) { PrefStore::SetFloat(PrefKeys::AffectionAdBoost, mod); }

// The first call starts the display and returns true; later calls return false for as long as
// shown stays set.
bool ClientsPanel::ShowProgress() {
    if (shown) return false;
    shown = true;
    ShowProgressForce();
    return true;
}

// A forced display (the roulette's win) leaves the day's own display to come: the day's end still
// shows what the day brought.
void ClientsPanel::ShowProgressForce() { StartRoutine(Progress()); }

// Raises a flag and no more; Progress sees it at its next check and jumps to the final values.
void ClientsPanel::Skip() {
    if (!displaying_) return;
    // One tap: every card takes its final hearts at once and the album is the player's again.
    skip = true;
    if (skipTitle) skipTitle->SetActive(false);
}

// Compares whole hearts, not points: going from 95 to 105 counts (0 to 1), going from 105 to 195
// does not (1 and 1).
bool ClientsPanel::HeartGained() const {
    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i)
        if (clientHolders[i] &&
            PointsOf(clientHolders[i]->GetName()) / kHeartPoints > affectionBuffer[i] / kHeartPoints)
            return true;
    return false;
}

// Slides the album in, fills all gaining cards over the same stretch of time, then saves. It calls
// Slide directly, so neither OnOpened nor the opening report fires, and it leaves the album open
// for the caller to close. A skip shortens the waits, but the closing steps still run.
Routine ClientsPanel::Progress() {
    // One display at a time: a second one waits for the first to end.
    while (displaying_) co_await Wait::Frame();
    // Nothing suspends between the loop's last check and this line, so of two waiting routines
    // just one gets through.
    displaying_ = true;
    // The album may still be building when the day ends at once.
    while (!built_) co_await Wait::Frame();
    // Cleared after the waits so that a skip raised during them does not carry over into this
    // display.
    skip = false;
    if (panelBlocker) {
        panelBlocker->gameObject.SetActive(true);
        panelBlocker->interactable = true;
    }
    SetGroup(panelBlockerGroup, 0, false);
    if (skipTitle) skipTitle->SetActive(true);

    // Every townsperson who gained, shown from where they stood; they fill together.
    struct Fill {
        Ref<ClientHolder> card;
        // from and to are points; heart is the one whose animation is running, or -1 before it
        // starts.
        int from = 0, to = 0, heart = -1;
    };
    std::vector<Fill> fills;
    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i) {
        ClientHolder* card = clientHolders[i].get();
        if (!card) continue;
        const int to = PointsOf(card->GetName());
        if (to - affectionBuffer[i] < 1) continue;
        // UpdateItems may already have put the new points on the card, so it is set back to where
        // the fill begins.
        card->SetAffection(affectionBuffer[i]);
        fills.push_back({card, affectionBuffer[i], to, -1});
    }
    if (panelControls) panelControls->SetActive(false);
    if (!fills.empty() && scroll) scroll->CenterOnItem(fills.front().card->transform, flowDur);
    Slide(kOpenX);
    if (panelBlockerGroup) Tweening::TweenAlphaTo(*panelBlockerGroup, 1, 0.5f, true);
    // kSlideIn equals the duration Slide gives its tween, so the hearts start once the album is in
    // place; change the two together.
    for (float waited = 0; waited < kSlideIn && !skip; waited += kStep) co_await Wait::Realtime(kStep);

    // A townsperson met today steps out of the dark first.
    for (Fill& f : fills) {
        if (!f.card) continue;
        if (f.from == 0 && newClientParticles && !skip) {
            Transform& at = f.card->frame ? f.card->frame->transform : f.card->transform;
            newClientParticles->transform.SetPosition(at.position());
            newClientParticles->Emit(24);
        }
        f.card->SetAffection(std::max(f.from, 1));
        // Read after SetAffection, since setting the points is what moves currentHeart.
        f.heart = f.card->currentHeart;
        f.card->StartHeart(f.heart);
    }
    // The fill follows the clock and does not count slices, so a slow frame makes it jump ahead
    // instead of running longer.
    const double start = Time::realtimeSinceStartup;
    for (float t = 0; t < kFillTime && !skip;) {
        co_await Wait::Realtime(kStep);
        t = static_cast<float>(Time::realtimeSinceStartup - start);
        const float share = std::min(1.f, t / kFillTime);
        for (Fill& f : fills) {
            if (!f.card) continue;
            // From 80 to 130 points, at 0.8 of the 1.6 seconds share is 0.5 and the card shows 80
            // + 25 = 105. Fractions are cut off.
            f.card->SetAffection(f.from + static_cast<int>(static_cast<float>(f.to - f.from) * share));
            if (f.card->currentHeart != f.heart) {
                // The old heart is stopped under its own number before f.heart is overwritten;
                // afterwards that number is lost.
                f.card->StopHeart(f.heart, true);
                f.heart = f.card->currentHeart;
                f.card->StartHeart(f.heart);
            }
        }
    }
    // Sets the exact totals however the loop ended. After a skip, this is what brings the cards to
    // their new points.
    for (Fill& f : fills) {
        if (!f.card) continue;
        f.card->SetAffection(f.to);
        // The second argument is true when a heart boundary was crossed: 80 to 130 gives true, 110
        // to 130 false.
        f.card->StopHeart(f.heart, f.to / kHeartPoints > f.from / kHeartPoints);
        f.card->SetEventPanel(TalksNext(f.card->GetName()));
    }
    if (skipTitle) skipTitle->SetActive(false);
    if (!skip) co_await Wait::Realtime(kHold);

    skip = false;
    if (panelBlockerGroup) Tweening::TweenAlphaTo(*panelBlockerGroup, 0, 0.3f, true);
    // As long as the fade, so the blocker is not switched off halfway through it.
    co_await Wait::Realtime(0.3f);
    if (panelControls) panelControls->SetActive(true);
    if (panelBlocker) panelBlocker->gameObject.SetActive(false);
    if (clientsAffection) clientsAffection->SaveData();
    // Cards that gained nothing are included, so one whose points fell is lowered too and its next
    // gain counts from there.
    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i)
        if (clientHolders[i]) affectionBuffer[i] = PointsOf(clientHolders[i]->GetName());
    // Cleared last, because a waiting display may then start and reads the baseline just written.
    displaying_ = false;
}

void ClientsPanel::Inspect(nlohmann::json& out) const {
    // A dead card is written as null and not dropped, so positions still line up with
    // affectionBuffer.
    nlohmann::json holders = nlohmann::json::array();
    for (const auto& h : clientHolders)
        holders.push_back(h ? nlohmann::json(h->gameObject.Path()) : nlohmann::json(nullptr));
    out["clientHolders"] = holders;
    out["affectionBuffer"] = affectionBuffer;
    out["clients"] = clients;
    out["flowDur"] = flowDur;
    out["flowDurOrig"] = flowDurOrig;
    out["skip"] = skip;
    out["shown"] = shown;
    out["roulerUsed"] = roulerUsed;
    out["displaying"] = displaying_;
    out["open"] = IsOpen();
    out["built"] = built_;
}
