#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/tween/AnimationClip.h"

// Plays named keyframe clips on its object, one at a time, in game time (or real time with
// ignoreTimeScale). Play poses the clip's first frame at once; a clip that does not loop ends on
// its last pose (its first, when played backwards) and raises onClipEnd with its name.
class Animation : public Component {
    TC_COMPONENT(Animation)
public:
    // Adds a clip, replacing one of the same name.
    AnimationClip& AddClip(AnimationClip clip);
    const AnimationClip* GetClip(const std::string& name) const;
    const AnimationClip* GetClip(int index) const;  // in the order added
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // Plays from the start; a negative speed plays from the end backwards. Unknown names are logged.
    void Play(const std::string& name, float speed = 1);
    void PlayBackward(const std::string& name) { Play(name, -1); }
    // Plays the last clip played (else playOnStart, else the first) again from its start.
    void Restart();
    // Stops where the pose is.
    void Stop();
    // Holds the pose and the clip time until Resume.
    void Pause();
    void Resume();
    // True from Play until the clip ends or is stopped, paused or not.
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds a clip lasts (0 for an unknown name).
    float GetLength(const std::string& name) const;
    // Poses a clip at `time` without playing it.
    void Sample(const std::string& name, float time);
    const std::string& currentClip() const;
    float time() const { return time_; }

    bool ignoreTimeScale = false;
    // Played when the object first updates ("Idle" and the like).
    std::string playOnStart;
    Event<std::string> onClipEnd;

protected:
    void Start() override;
    void Update() override;

private:
    int IndexOf(const std::string& name) const;
    void Bind(int clip);
    void Pose();

    std::vector<std::unique_ptr<AnimationClip>> clips_;
    int current_ = -1;
    int last_ = -1;
    float time_ = 0;
    float speed_ = 1;
    float startSpeed_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<Ref<GameObject>> targets_;  // per track of the bound clip
};
