#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shell/Palette.h"
#include "tilematch/Vector2Int.h"

class SpriteRenderer;
class TapArea;
struct Sprite;

// One tile of the field: a face, a cell, a layer, and a tap area that is on only while the tile
// may be taken. It announces taps; what a tap does is decided by the controller.
class Tile : public Component {
    TC_COMPONENT(Tile)
public:
    static constexpr Color kClosedColor = Palette::kShade;
    static constexpr int kTrayOrder = 11;
    static constexpr int kErasedTopOrder = 12;

    Ref<SpriteRenderer> sprite;  // the face; its colour (and the body's) shows the state
    Ref<TapArea> box;
    int value = -1;
    int layer = 0;
    Ref<Tile> hiddenTile;
    Vector2Int vector;
    Vector2 offsetMod;
    Vector3 gridPosition;
    bool erased = false;

    static inline Event<int, int> OnTileSelected;
    static inline Event<Tile*> OnErasedTileSelected;
    static inline Event<bool> OnFreeze;

    void Init(int sort, Vector2Int vectorPos);
    void SetValue(int value, const Sprite* image);
    void Open();
    void Close();
    void AddedToRow();
    void RemovedFromRow();
    void SavePosition();
    void Deselect();
    void Selected();
    void ErasedSelected();
    bool IsOpened() const;
    Tile* GetHiddenTile() const { return hiddenTile.get(); }
    void HideTile(Tile* tile) { hiddenTile = tile; }
    SpriteRenderer* GetSprite() const { return sprite.get(); }
    void Deactivate(bool state);
    void FreezeTutor(bool state);
    // Its pictures from transparent to opaque, as it drops into the field.
    void FadeIn(float seconds);
    void Destroy();

    // Drawing order of the whole tile (body and face; the shadow one step below).
    void SetDrawingOrder(int order);
    int DrawingOrder() const;
    void SetColor(Color color);
    void SetBoxEnabled(bool on);
    // The tap itself, as the tap area reports it.
    void OnTap();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    void TakeParts();
    Ref<SpriteRenderer> body_;
    Ref<SpriteRenderer> shadow_;
    Connection onGameEnded_, onFreeze_;  // from Init to the stage's end
    bool wantsTaps_ = false;             // open by the cover rule and the tray
    bool frozen_ = false;                // held back by the booster tutorial
    static inline const ResetOnEngineReset resets_{OnTileSelected, OnErasedTileSelected, OnFreeze};
};
