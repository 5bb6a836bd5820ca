#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class GameObject;
struct Sprite;

// How a clip behaves at its end.
enum class WrapMode { Once, Loop, PingPong };
// Between two keyframes: straight, or easing in and out of each key (flat at the keys).
enum class Interpolation { Linear, Smooth };

template <class T>
struct Keyframe {
    float time = 0;  // seconds from the clip's start
    T value{};
};

// A named keyframe clip ("In", "Out", "Idle"...), built in code by the scene builders:
//
//     AnimationClip("In", 0.5f).Position({{0, {0, -5, 0}}, {0.5f, {0, 0, 0}}}).Alpha({{0, 0}, {0.3f, 1}})
//
// Tracks animate the object that plays the clip, or the child named by the last On(path).
// Alpha goes to the object's fade group if it has one, else its image or text, else its sprite
// renderer. Sprite keys go to its image or sprite renderer. Sprite and active tracks step.
class AnimationClip {
public:
    // A length of 0 ends the clip at its last keyframe.
    explicit AnimationClip(std::string name, float length = 0);

    AnimationClip& Position(std::vector<Keyframe<Vector3>> keys, Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Scale(std::vector<Keyframe<Vector3>> keys, Interpolation interpolation = Interpolation::Linear);
    AnimationClip& RotationZ(std::vector<Keyframe<float>> keys, Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Alpha(std::vector<Keyframe<float>> keys, Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Sprites(std::vector<Keyframe<const Sprite*>> keys);
    AnimationClip& Active(std::vector<Keyframe<bool>> keys);
    // Later tracks animate the child at this path ("Shadow", "Body/Face"); "" is the object itself.
    AnimationClip& On(std::string childPath);
    AnimationClip& Loop(bool loop = true) { return Wrap(loop ? WrapMode::Loop : WrapMode::Once); }
    AnimationClip& Wrap(WrapMode mode);

    const std::string& name() const { return name_; }
    float length() const;
    WrapMode wrap() const { return wrap_; }
    // Puts `root` (and the animated children) in the pose at `time`, clamped to the clip.
    void Sample(GameObject& root, float time) const;
    // Child paths the tracks need, in track order ("" for the object itself).
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    const std::string& trackPath(int track) const { return tracks_[static_cast<size_t>(track)].path; }
    // Poses one track on an already resolved object.
    void SampleTrack(int track, GameObject& object, float time) const;

private:
    enum class Property { Position, Scale, RotationZ, Alpha, Sprite, Active };
    struct Track {
        Property property;
        std::string path;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Keyframe<Vector3>> keys;  // floats and flags in x
        std::vector<Keyframe<const Sprite*>> sprites;
    };
    Track& Add(Property property, Interpolation interpolation);
    static Vector3 Evaluate(const Track& track, float time);

    std::string name_;
    float length_ = 0;
    WrapMode wrap_ = WrapMode::Once;
    std::string path_;
    std::vector<Track> tracks_;
};
