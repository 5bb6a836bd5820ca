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
constexpr float kStep = Time::fixedDeltaTime;
constexpr float kHurriedStep = 0.06f;

void SetGroup(CanvasGroup* g, float alpha, bool interactable) {
    if (!g) return;
    g->alpha = alpha;
    g->interactable = interactable;
    g->blocksRaycasts = interactable;
}
}  // namespace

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

int ClientsPanel::PointsOf(const std::string& name) const {
    ClientsAffection* records = clientsAffection.get();
    return records && records->IsClientExists(name) ? records->GetClientAffection(name) : 0;
}

bool ClientsPanel::TalksNext(const std::string& name) const {
    ClientsAffection* records = clientsAffection.get();
    return records && records->IsClientExists(name) && records->GetClientTalkable(name);
}

Routine ClientsPanel::ShowItems(float waitTime) {
    built_ = false;
    co_await Wait::EndOfFrame();
    co_await Wait::Realtime(waitTime);
    co_await Wait::EndOfFrame();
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
        if (!itemsParent || !sprite || !clientsAffection || !clientsAffection->IsClientExists(sprite->name)) continue;
        const size_t j = built.size();
        ClientHolder* card = nullptr;
        if (j < clientHolders.size() && clientHolders[j]) card = clientHolders[j].get();
        if (!card) card = cardTemplate(itemsParent->transform);
        const int points = PointsOf(sprite->name);
        card->gameObject.SetActive(true);
        card->SetItemParams(sprite, points);
        built.push_back(card);
        baseline.push_back(points);
        clients[sprite->name] = points;
    }
    for (size_t k = built.size(); k < clientHolders.size(); ++k)
        if (clientHolders[k]) clientHolders[k]->gameObject.SetActive(false);
    for (size_t k = built.size(); k < clientHolders.size(); ++k)
        if (clientHolders[k]) built.push_back(clientHolders[k]);
    clientHolders = std::move(built);
    affectionBuffer = std::move(baseline);
    built_ = true;
}

void ClientsPanel::RebuildItems() { StartRoutine(ShowItems(1)); }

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
    open_ = x == kOpenX;
    if (!panel) return;
    Vector3 to = panel->transform.localPosition;
    to.x = x;
    Tweening::LocalMove(panel->transform, to, 1, true);
}

void ClientsPanel::ActivateAchievementsPanel() {
    AnalyticsManager::SendClientPanelOpen();
    Slide(kOpenX);
    UpdateItems();
    OnOpened.Invoke();
}

void ClientsPanel::DeactivateAchievementsPanel() {
    // A dialog closes the album whether or not it opened it; only a real close is reported.
    const bool wasOpen = open_;
    Slide(kClosedX);
    OnClosed.Invoke();
    if (!wasOpen) return;
    AnalyticsManager::SendClientPanelClose(clients, roulerUsed);
    roulerUsed = false;
}

bool ClientsPanel::IsOpen() const { return panel && panel->transform.localPosition.x > kClosedX / 2; }

void ClientsPanel::SetAffectionBooster(float mod) { PrefStore::SetFloat(PrefKeys::AffectionAdBoost, mod); }

bool ClientsPanel::ShowProgress() {
    if (shown) return false;
    shown = true;
    ShowProgressForce();
    return true;
}

// A forced display (the roulette's win) leaves the day's own display to come: the day's end still
// shows what the day brought.
void ClientsPanel::ShowProgressForce() { StartRoutine(Progress()); }

void ClientsPanel::Skip() {
    if (!displaying_) return;
    skip = true;
    flowDur = kHurriedStep;
    if (skipTitle) skipTitle->SetActive(false);
}

Routine ClientsPanel::Progress() {
    // One display at a time: a second one waits for the first to end.
    while (displaying_) co_await Wait::Frame();
    displaying_ = true;
    // The album may still be building when the day ends at once.
    while (!built_) co_await Wait::Frame();
    if (panelBlocker) {
        panelBlocker->gameObject.SetActive(true);
        panelBlocker->interactable = false;
    }
    SetGroup(panelBlockerGroup, 0, false);
    if (skipTitle) skipTitle->SetActive(true);
    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i)
        if (affectionBuffer[i] == 0 && clientHolders[i]) clientHolders[i]->SetAffection(0);
    if (panelControls) panelControls->SetActive(false);
    Slide(kOpenX);
    co_await Wait::Realtime(1);
    if (panelBlockerGroup)
        Tweening::TweenAlphaTo(*panelBlockerGroup, 1, 0.5f, true).OnComplete([this] {
            if (panelBlocker) panelBlocker->interactable = true;
        });

    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i) {
        if (!clientHolders[i]) continue;
        const int baseline = affectionBuffer[i];
        const int gained = PointsOf(clientHolders[i]->GetName()) - baseline;
        if (gained < 1) continue;
        co_await ShowCard(i, baseline, gained);
    }

    skip = false;
    flowDur = flowDurOrig;
    if (panelBlockerGroup) Tweening::TweenAlphaTo(*panelBlockerGroup, 0, 0.5f, true);
    co_await Wait::Realtime(0.5f);
    if (panelControls) panelControls->SetActive(true);
    if (panelBlocker) panelBlocker->gameObject.SetActive(false);
    if (skipTitle) skipTitle->SetActive(false);
    if (clientsAffection) clientsAffection->SaveData();
    for (size_t i = 0; i < clientHolders.size() && i < affectionBuffer.size(); ++i)
        if (clientHolders[i]) affectionBuffer[i] = PointsOf(clientHolders[i]->GetName());
    displaying_ = false;
}

Routine ClientsPanel::ShowCard(size_t i, int baseline, int gained) {
    Ref<ClientHolder> card = clientHolders[i];
    Ref<ClientHolder> copy = clientDisplayed;
    if (!copy) {
        card->SetAffection(baseline + gained);
        co_return;
    }
    copy->SetEventPanel(false);
    if (scroll) scroll->CenterOnItem(card->transform, flowDur);
    co_await Wait::Realtime(flowDur);
    if (!card || !copy) co_return;

    // Looked up again after each wait: the card's frame may go meanwhile.
    auto anchor = [&card] { return card->frame ? &card->frame->transform : &card->transform; };
    if (clientDisplayedPanel) clientDisplayedPanel->gameObject.SetActive(true);
    SetGroup(clientDisplayedPanel, 0, false);
    copy->transform.localScale = {1, 1, 1};
    copy->transform.SetPosition(anchor()->position());
    if (CanvasGroup* g = card->gameObject.GetComponent<CanvasGroup>()) g->alpha = 0;
    SetGroup(clientDisplayedGroup, 1, false);
    copy->ClearHeart();
    copy->SetItemParams(card->GetSprite(), baseline);
    if (clientDisplayedPanel) Tweening::TweenAlphaTo(*clientDisplayedPanel, 1, flowDur, true);
    // A curved flight home through one waypoint pushed off the straight line at random.
    const Vector3 from = copy->transform.position();
    Vector3 mid = (from + displayedHome) / 3.f;
    const int dx = Random::Range(-10, 11);
    const int dy = Random::Range(-10, 11);
    if (dx != 0 || dy != 0) {
        const float len = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        mid = mid + Vector3{dx / len, dy / len, 0} * 0.9f;
    }
    Tween::Path(copy->transform, {mid, displayedHome}, flowDur, PathType::CatmullRom, PathMode::TopDown2D, 10)
        .SetIgnoreTimeScale();
    Tweening::Scale(copy->transform, displayedHomeScale, flowDur, true);
    co_await Wait::Realtime(flowDur);
    co_await Wait::Realtime(0.1f);
    if (!card || !copy) co_return;

    if (baseline == 0) {
        if (newClientParticles) {
            newClientParticles->transform.SetPosition(copy->frame ? copy->frame->transform.position()
                                                                  : copy->transform.position());
            newClientParticles->Emit(24);
        }
        copy->SetAffection(1);
        co_await Wait::Realtime(flowDur * 0.8f);
        if (!card || !copy) co_return;
    }
    copy->SetAffection(baseline);
    int heart = copy->currentHeart;
    copy->StartHeart(heart);
    if (clientDisplayedParticles) clientDisplayedParticles->Play();
    for (int e = 1; e <= gained; ++e) {
        copy->SetAffection(baseline + e);
        if (copy->currentHeart != heart) {
            copy->StopHeart(heart, true);
            heart = copy->currentHeart;
            copy->StartHeart(heart);
        }
        if (!skip) co_await Wait::Realtime(2 * kStep);
        if (!card || !copy) co_return;
    }
    const bool talks = TalksNext(card->GetName());
    copy->SetEventPanel(talks);
    card->SetEventPanel(talks);
    co_await Wait::Realtime(kStep);
    if (!card || !copy) co_return;
    if (clientDisplayedParticles) clientDisplayedParticles->Stop();
    if (baseline + gained > 299) {
        copy->SetEventPanel(talks);
        card->SetEventPanel(talks);
        copy->StopHeart(heart, true);
    }
    copy->StopHeart(heart, false);
    co_await Wait::Realtime(flowDur * 2.2f);
    if (!card || !copy) co_return;

    if (clientDisplayedPanel) {
        // Faded out it would still stand over the album, so it goes once the fade is over.
        Ref<CanvasGroup> spot = clientDisplayedPanel;
        Tweening::TweenAlphaTo(*spot, 0, flowDur, true).OnComplete([spot] {
            if (spot) spot->gameObject.SetActive(false);
        });
    }
    Tweening::Scale(copy->transform, {1, 1, 1}, flowDur, true);
    Tweening::Move(copy->transform, anchor()->position(), flowDur, true);
    co_await Wait::Realtime(flowDur);
    if (!card || !copy) co_return;

    if (CanvasGroup* g = card->gameObject.GetComponent<CanvasGroup>()) g->alpha = 1;
    SetGroup(clientDisplayedGroup, 0, false);
    card->SetAffection(baseline + gained);
    co_await Wait::Realtime(flowDur * 0.5f);
    if (!card) co_return;
    card->SetAffection(baseline + gained);
    card->SetEventPanel(TalksNext(card->GetName()));
}

void ClientsPanel::Inspect(nlohmann::json& out) const {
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
