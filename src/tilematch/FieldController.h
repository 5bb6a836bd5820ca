#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "tilematch/FieldLayout.h"
#include "tilematch/FieldSimulator.h"
#include "tilematch/TileTemplate.h"

class FieldLoader;
class MahjongController;
class Tile;
struct Sprite;

// Builds a stage from a layout: tiles dropped in layer by layer, faces dealt in triples and
// scrambled more on later days; re-deals the faces outside the tray for the Shuffle.
class FieldController : public Component {
    TC_COMPONENT(FieldController)
public:
    TileTemplate tileTemplate;
    Fields field;
    std::vector<const Sprite*> tileSprites;  // entry 0 is never dealt
    int placedCounter = 0;
    int maxTileType = 0;
    int currentTileType = 1;
    int layersCount = 16;
    Vector2 tileSizeHalf;
    Ref<MahjongController> mahjongController;
    bool shuffleProcess = false;
    int tutorLevel = 0;
    // Scene-set: where the layouts come from (the component on this object when left empty).
    Ref<FieldLoader> fieldLoader;
    // Frames between two spawned tiles while the field drops in.
    int framesPerTile = 2;
    // Deals thrown away for the current stage (see FieldSimulator::PlanClearableDeal).
    int redeals = 0;

    // The deal of a stage: every tile's cell, source layer and face, in spawn order.
    std::vector<FieldSimulator::Dealt> PlanDeal(const Fields& layout, int day);

    void StartGame();
    void ReviveGame();
    void EndGame(bool state);
    void RespawnTiles();

    // Tiles built for the current stage, in spawn order.
    const std::vector<Ref<Tile>>& BuiltTiles() const { return built_; }
    bool Building() const { return building_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    void Subscribe();
    void MeasureTile();
    void CentreOn(const Fields& layout);
    Routine BuildSequence();
    Tile* SpawnTile(int i, int j, int sourceLayer);
    // Gives the face being dealt, counting to three before drawing the next one.
    void Deal(Tile& tile);
    int DrawNextFace(int previous);
    void PlaceBack(Tile& tile);
    Routine Redeal();

    std::vector<Ref<Tile>> built_;
    Vector3 restingPosition_;
    bool building_ = false;
    std::vector<Connection> gameConnections_;  // from a stage's start or continue to its end
};
