/*
 * Turns taps on a board tile into events and keeps its look and tap state in step. Init places the
 * tile closed and subscribes it to the end of the stage and to freezes; Open and Close then switch
 * colour and taps together. Whether a tap gets through depends on two flags, wantsTaps_ and
 * frozen_, which SetBoxEnabled and FreezeTutor combine on the tap area. OnTap sends an erased tile
 * and an ordinary one to different events.
 */
#include "tilematch/Tile.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TapArea.h"
#include "shell/AudioManager.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/MahjongController.h"

void Tile::Awake() {
    TakeParts();
    if (box) box->onPress.AddForLifeOf(this, &Tile::OnTap);
}

// Fills just the parts still unset, so Awake, Init and FadeIn can each call it, in whatever order
// they run.
void Tile::TakeParts() {
    if (!box) box = GetComponent<TapArea>();
    if (!body_) body_ = GetComponent<SpriteRenderer>();
    if (!sprite) {
        if (Transform* face = transform.Find("Face")) sprite = face->gameObject.GetComponent<SpriteRenderer>();
    }
    if (!shadow_) {
        if (Transform* s = transform.Find("Shadow")) shadow_ = s->gameObject.GetComponent<SpriteRenderer>();
    }
}

void Tile::Init(int sort, Vector2Int vectorPos) {
    TakeParts();
    layer = sort;
    SetDrawingOrder(sort);
    Vector2 size = body_ ? body_->drawSize() : Vector2{1, 1};
    const int k = hiddenTile ? layer : 1;
    // Added to the present position, so the tile has to be placed before Init, and placed again
    // before a repeated one.
    transform.localPosition += Vector3{size.x * offsetMod.x * static_cast<float>(k),
                                       size.y * offsetMod.y * static_cast<float>(layer), 0};
    vector = vectorPos;
    Close();
    // A tile taken back by the Boomerang is initialised again; it still listens only once.
    onGameEnded_ = MahjongController::OnGameEnded.Add(this, &Tile::Deactivate);
    onFreeze_ = OnFreeze.Add(this, &Tile::FreezeTutor);
}

void Tile::SetValue(int newValue, const Sprite* image) {
    value = newValue;
    if (sprite) sprite->sprite = image;
}

void Tile::Open() {
    SetColor(Color::white());
    SetBoxEnabled(true);
}

void Tile::Close() {
    SetColor(kClosedColor);
    SetBoxEnabled(false);
}

void Tile::AddedToRow() {
    SetBoxEnabled(false);
    SetDrawingOrder(kTrayOrder);
}

void Tile::RemovedFromRow() {
    SetBoxEnabled(true);
    SetDrawingOrder(layer);
}

void Tile::SavePosition() {
    // A nearly zero vector means nothing is saved yet. Once a real position is held, later calls
    // leave it alone.
    if (gridPosition.x * gridPosition.x + gridPosition.y * gridPosition.y + gridPosition.z * gridPosition.z < 1e-10f)
        gridPosition = transform.localPosition;
}

void Tile::Deselect() { SetColor(Color::white()); }

void Tile::Selected() {
    // A tween stopped midway would leave an odd scale, so the scale is reset before listeners take
    // the tile.
    Tweening::Stop(transform);
    transform.localScale = Vector3::one();
    OnTileSelected.Invoke(vector.x, vector.y);
}

void Tile::ErasedSelected() { OnErasedTileSelected.Invoke(this); }

// Reads the tap area itself, so a frozen tile counts as not opened even when it wants taps.
bool Tile::IsOpened() const { return box && box->enabled(); }

void Tile::Deactivate(bool state) {
    onGameEnded_.Disconnect();
    onFreeze_.Disconnect();
    frozen_ = false;  // no freeze outlives the stage: a continue opens the tiles again
    SetBoxEnabled(false);
}

// A freeze holds taps back without forgetting whether the tile takes them: a tile in the tray or
// under another stays closed when the freeze ends.
void Tile::FreezeTutor(bool state) {
    // The argument is the opposite of a freeze: false holds the taps back and true releases them.
    frozen_ = !state;
    if (box) box->SetEnabled(wantsTaps_ && !frozen_);
}

void Tile::FadeIn(float seconds) {
    TakeParts();
    for (SpriteRenderer* sr : {body_.get(), sprite.get(), shadow_.get()}) {
        if (!sr) continue;
        // Each part returns to its own alpha, so a shadow at 0.4 fades to 0.4. Called during a
        // fade, it would take the partial alpha as its target.
        const float to = sr->color.a;
        sr->color.a = 0;
        Tween::Alpha(*sr, to, seconds);
    }
}

void Tile::Destroy() { GameObject::Destroy(&gameObject); }

void Tile::OnTap() {
    // Tested first, so a tap during a pause makes no sound and selects nothing.
    if (DeckContainer::paused) return;
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("TileTap");
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
    if (erased) {
        ErasedSelected();
    } else {
        Selected();
    }
}

void Tile::SetDrawingOrder(int order) {
    if (body_) body_->sortingOrder = order;
    if (sprite) sprite->sortingOrder = order;
    // One below its own tile: on layer 3 the body and face draw at 3 and the shadow at 2.
    if (shadow_) shadow_->sortingOrder = order - 1;
}

int Tile::DrawingOrder() const {
    if (body_) return body_->sortingOrder;
    return sprite ? sprite->sortingOrder : 0;
}

void Tile::SetColor(Color color) {
    // Alpha stays as it is: a clearing tile fades while its colour may still change.
    if (body_) body_->color = Color(color.r, color.g, color.b, body_->color.a);
    if (sprite) sprite->color = Color(color.r, color.g, color.b, sprite->color.a);
}

void Tile::SetBoxEnabled(bool on) {
    // The wish is stored even while frozen, so that FreezeTutor can restore it when the freeze
    // ends.
    wantsTaps_ = on;
    if (box) box->SetEnabled(on && !frozen_);
}

namespace {
nlohmann::json RefPath(const Component* c) {
    return c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr);
}
}  // namespace

void Tile::Inspect(nlohmann::json& out) const {
    out["sprite"] = sprite && sprite->sprite ? nlohmann::json(sprite->sprite->name) : nlohmann::json(nullptr);
    out["box"] = RefPath(box.get());
    out["value"] = value;
    out["layer"] = layer;
    out["hiddenTile"] = RefPath(hiddenTile.get());
    out["vector"] = {vector.x, vector.y};
    out["offsetMod"] = {offsetMod.x, offsetMod.y};
    out["gridPosition"] = {gridPosition.x, gridPosition.y, gridPosition.z};
    out["erased"] = erased;
    out["opened"] = IsOpened();
    out["color"] = sprite ? nlohmann::json{sprite->color.r, sprite->color.g, sprite->color.b, sprite->color.a}
                          : nlohmann::json(nullptr);
}
