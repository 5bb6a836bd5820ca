#pragma once

// How a looping tween starts its next cycle.
enum class LoopType { Restart, Yoyo };

// Rotation modes of Tween::Rotate, numbered as the game's rotateMod passes them.
enum class RotateMode {
    Shortest = 0,       // to the target angles the short way round
    FullBeyond360 = 1,  // through every degree between the start and the target (350 -> 10 turns back 340)
    WorldAxisAdd = 2,   // adds the angles about the world axes
    LocalAxisAdd = 3,   // adds the angles about the object's own axes
};

enum class PathType { Linear, CatmullRom };
// TopDown2D keeps the path in the x-y plane: z stays where the object started.
enum class PathMode { Full3D, TopDown2D };

// Whether a position tween works in world or in parent (local) coordinates.
enum class Space { World, Local };
