#pragma once

class GameObject;
class MahjongGameManager;
class Transform;

// Build index 2: the tile-match level.
class TileMatchSceneBuilder {
public:
    static void Build();

    // What the first-time tutorial's tile-match half wires to.
    struct Parts {
        MahjongGameManager* manager = nullptr;
        GameObject* field = nullptr;
        Transform* canvas = nullptr;
    };
    // Everything of the level but the camera. The tutorial's level has no end panel of its own (the
    // script goes on when its last stage is cleared) and no invitation to rate the game.
    static Parts BuildContent(bool tutorial);
};
