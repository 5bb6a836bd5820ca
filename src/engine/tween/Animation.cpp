/*
 * Plays named clips on a game object and its children. Play and Sample choose a clip, Bind looks
 * up one target per track, and Pose writes the values at the current time into those targets.
 * Update then advances the time each frame, applies the clip's wrap mode and poses again. The
 * index of the bound clip is kept apart from that of the last played one, which Restart uses.
 */
#include "engine/tween/Animation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

// A clip with a known name is replaced in place, so its index and address stay valid. If it is the
// bound one, its tracks may have changed and the targets are looked up again.
AnimationClip& Animation::AddClip(AnimationClip clip) {
    int i = IndexOf(clip.name());
    if (i >= 0) {
        *clips_[static_cast<size_t>(i)] = std::move(clip);
        if (i == current_) Bind(i);
        return *clips_[static_cast<size_t>(i)];
    }
    clips_.push_back(std::make_unique<AnimationClip>(std::move(clip)));
    return *clips_.back();
}

int Animation::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i]->name() == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    int i = IndexOf(name);
    return i >= 0 ? clips_[static_cast<size_t>(i)].get() : nullptr;
}

const AnimationClip* Animation::GetClip(int index) const {
    return index >= 0 && index < clipCount() ? clips_[static_cast<size_t>(index)].get() : nullptr;
}

float Animation::GetLength(const std::string& name) const {
    const AnimationClip* c = GetClip(name);
    return c ? c->length() : 0;
}

const std::string& Animation::currentClip() const {
    static const std::string none;
    return current_ >= 0 ? clips_[static_cast<size_t>(current_)]->name() : none;
}

void Animation::Bind(int clip) {
    current_ = clip;
    targets_.clear();
    const AnimationClip& c = *clips_[static_cast<size_t>(clip)];
    for (int i = 0; i < c.trackCount(); ++i) {
        const std::string& path = c.trackPath(i);
        if (path.empty()) {
            targets_.emplace_back(&gameObject);
        } else {
            Transform* child = transform.Find(path);
            if (!child) Log::Warning("animation " + c.name() + " of " + gameObject.name + ": no child " + path);
            // A missing child still takes a slot, because Pose matches targets to tracks by index.
            targets_.emplace_back(child ? &child->gameObject : nullptr);
        }
    }
}

void Animation::Pose() {
    if (current_ < 0) return;
    const AnimationClip& c = *clips_[static_cast<size_t>(current_)];
    // Only the sampled time is clamped; time_ keeps its value.
    float t = Mathf::Clamp(time_, 0.f, c.length());
    for (int i = 0; i < c.trackCount() && i < static_cast<int>(targets_.size()); ++i)
        if (GameObject* g = targets_[static_cast<size_t>(i)].get()) c.SampleTrack(i, *g, t);
}

void Animation::Play(const std::string& name, float speed) {
    int i = IndexOf(name);
    if (i < 0) {
        Log::Warning("animation of " + gameObject.name + " has no clip " + name);
        return;
    }
    Bind(i);
    last_ = i;
    // A speed of 0 counts as 1. A negative speed plays backwards, so it starts from the clip's
    // end.
    speed_ = startSpeed_ = speed == 0 ? 1 : speed;
    time_ = speed_ < 0 ? clips_[static_cast<size_t>(i)]->length() : 0;
    playing_ = true;
    paused_ = false;
    Pose();
}

// Falls back from the last played clip to playOnStart, then to the first clip. It reuses
// startSpeed_ because ping-pong flips the sign of speed_ on the way.
void Animation::Restart() {
    int i = last_ >= 0 ? last_ : IndexOf(playOnStart);
    if (i < 0 && !clips_.empty()) i = 0;
    if (i >= 0) Play(clips_[static_cast<size_t>(i)]->name(), last_ >= 0 ? startSpeed_ : 1);
}

void Animation::Stop() {
    playing_ = false;
    paused_ = false;
}

// playing_ stays set, so IsPlaying still answers true for a paused clip.
void Animation::Pause() { paused_ = true; }
void Animation::Resume() { paused_ = false; }

bool Animation::IsPlaying(const std::string& name) const { return playing_ && currentClip() == name; }

// Ends any playback without invoking onClipEnd. last_ is untouched, so Restart returns to the clip
// that was played before.
void Animation::Sample(const std::string& name, float time) {
    int i = IndexOf(name);
    if (i < 0) return;
    playing_ = false;
    Bind(i);
    time_ = time;
    Pose();
}

void Animation::Start() {
    // A clip already started by a Play call before this point is left running.
    if (!playOnStart.empty() && !playing_) Play(playOnStart);
}

void Animation::Update() {
    if (!playing_ || paused_ || current_ < 0) return;
    const AnimationClip& c = *clips_[static_cast<size_t>(current_)];
    float length = c.length();
    time_ += (ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime) * speed_;
    switch (c.wrap()) {
        case WrapMode::Once: {
            bool ended = speed_ > 0 ? time_ >= length : time_ <= 0;
            if (!ended) break;
            time_ = speed_ > 0 ? length : 0;
            Pose();
            // Cleared before the event, so a listener can call Play from it; the return then keeps
            // this method from touching the new playback.
            playing_ = false;
            onClipEnd.Invoke(c.name());
            return;
        }
        case WrapMode::Loop: time_ = length > 0 ? Mathf::Repeat(time_, length) : 0; break;
        case WrapMode::PingPong:
            // With a length of 0 the loop below would flip the time between 0.1 and -0.1 forever.
            if (length <= 0) {
                time_ = 0;
                break;
            }
            // Reflect off either end, as often as a long frame needs.
            while (time_ > length || time_ < 0) {
                // With length 1 and time 2.3 the first pass gives -0.3 and the second 0.3; two
                // flips leave the speed's sign as it was.
                time_ = time_ > length ? 2 * length - time_ : -time_;
                speed_ = -speed_;
            }
            break;
    }
    Pose();
}
