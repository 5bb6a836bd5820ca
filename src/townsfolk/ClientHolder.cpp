/*
 * Drives one album card from a plain affection number. The portrait sprite doubles as the card's
 * identity: its name is the key used to look up the townsperson's record, so the sprite has to be
 * set before affection is applied. Hearts are only ever filled by SetAffection and only emptied by
 * ClearHeart, so a card whose affection may have dropped needs ClearHeart first.
 */
#include "townsfolk/ClientHolder.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "shell/Tweening.h"
#include "townsfolk/ClientsAffection.h"

namespace {
constexpr int kHeartPoints = 100;
constexpr int kMaxPoints = 300;
}  // namespace

void ClientHolder::Bind(const Parts& parts) {
    // A card cannot show a townsperson or their hearts without these.
    assert(parts.image && parts.frame && parts.heartParent && parts.canvasGroup && !parts.hearts.empty());
    assert(parts.eventPanel);
    image = parts.image;
    frame = parts.frame;
    heartParent = parts.heartParent;
    canvasGroup = parts.canvasGroup;
    hearts = parts.hearts;
    eventPanel = parts.eventPanel;
}

void ClientHolder::SetItemParams(const Sprite* sprite, int affection) {
    if (image) image->sprite = sprite;
    SetAffection(affection);
}

void ClientHolder::UpdateParams(int affection) { SetAffection(affection); }

// For 250 points two hearts are full, the third is half filled and currentHeart becomes 2. Zero or
// less darkens the portrait to a faint silhouette and hides the hearts row without touching the
// individual hearts.
void ClientHolder::SetAffection(int affection) {
    if (affection <= 0) {
        if (image) image->color = Color(0, 0, 0, 0.2f);
        if (canvasGroup) canvasGroup->alpha = 0;
        return;
    }
    if (canvasGroup) canvasGroup->alpha = 1;
    if (image) image->color = Color::white();
    const Records* record = ClientsAffection::Instance ? ClientsAffection::Instance->Find(GetName()) : nullptr;
    const int played = record ? record->actualDialogNumber : 0;
    const int full = std::min(affection, kMaxPoints) / kHeartPoints;
    // A full heart is opaque once its dialog has been played and slightly faded before that. With
    // 300 points and one dialog played the alphas are 1, 0.7 and 0.7.
    for (int k = 0; k < full && k < static_cast<int>(hearts.size()); ++k) {
        if (Image* heart = hearts[static_cast<size_t>(k)].image) {
            heart->fillAmount = 1;
            heart->color.a = k < played ? 1.f : 0.7f;
        }
    }
    if (affection >= kMaxPoints) return;
    // An exact multiple such as 200 has no partial heart, so the next heart and currentHeart keep
    // their earlier values.
    if (affection % kHeartPoints > 0 && full < static_cast<int>(hearts.size())) {
        if (Image* heart = hearts[static_cast<size_t>(full)].image) {
            heart->color.a = 0.4f;
            heart->fillAmount = static_cast<float>(affection % kHeartPoints) / kHeartPoints;
        }
        currentHeart = full;
    }
}

// Resets the fill only; alphas and currentHeart stay as they were.
void ClientHolder::ClearHeart() {
    for (Heart& h : hearts)
        if (h.image) h.image->fillAmount = 0;
}

void ClientHolder::SetEventPanel(bool state) {
    if (!eventPanel) return;
    if (!state) {
        eventPanel->SetActive(false);
        return;
    }
    eventPanel->SetActive(true);
    // Starts from nothing so that the marker grows into view; z stays at 1 throughout.
    eventPanel->transform.localScale = {0, 0, 1};
    Tweening::Scale(eventPanel->transform, {1, 1, 1}, 0.3f, true);
}

std::string ClientHolder::GetName() const { return image && image->sprite ? image->sprite->name : std::string(); }

const Sprite* ClientHolder::GetSprite() const { return image ? image->sprite : nullptr; }

void ClientHolder::StartHeart(int index) {
    if (index < 0 || index >= static_cast<int>(hearts.size())) return;
    Heart& h = hearts[static_cast<size_t>(index)];
    if (h.heartbeat) h.heartbeat->Play("Heartbeat");
    if (h.particles) h.particles->Play();
}

void ClientHolder::StopHeart(int index, bool burst) {
    if (index < 0 || index >= static_cast<int>(hearts.size())) return;
    Heart& h = hearts[static_cast<size_t>(index)];
    if (h.heartbeat) {
        h.heartbeat->Stop();
        // The heart may be stopped in mid-beat, so its normal size is put back by hand.
        h.heartbeat->transform.localScale = {1, 1, 1};
    }
    if (h.particles) h.particles->Stop(true);
    if (burst && h.burst) h.burst->Emit(12);
}

void ClientHolder::Inspect(nlohmann::json& out) const {
    out["name"] = GetName();
    out["currentHeart"] = currentHeart;
    nlohmann::json fills = nlohmann::json::array();
    nlohmann::json alphas = nlohmann::json::array();
    for (const Heart& h : hearts) {
        fills.push_back(h.image ? h.image->fillAmount : 0.f);
        alphas.push_back(h.image ? h.image->color.a : 0.f);
    }
    out["heartFills"] = fills;
    out["heartAlphas"] = alphas;
    out["heartsAlpha"] = canvasGroup ? canvasGroup->alpha : 0.f;
    out["eventPanel"] = eventPanel && eventPanel->activeSelf();
}
