/*
 * Builds keyframe tracks through chained calls and poses objects from them. The calls that add a
 * track give it the path last set by On and sort its keys by time, because sampling finds its
 * place by binary search. Sample clamps the time, resolves the object of each track and hands it
 * to SampleTrack, which writes the result to the transform or to a component. Sampling changes
 * nothing in the clip, so times may come in any order.
 */
#include "engine/tween/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {
template <class T>
void SortByTime(std::vector<Keyframe<T>>& keys) {
    // Stable, so keys that share a time stay in the order given. In the middle of a track such a
    // pair makes a jump: with A and B both at 0.5, the value runs up to A and is B from 0.5 on.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}
}  // namespace

// A negative length becomes 0, which length() takes as "end at the last key".
AnimationClip::AnimationClip(std::string name, float length) : name_(std::move(name)), length_(std::max(0.f, length)) {}

// The reference points into tracks_, so use it before the next Add, which may move the tracks. The
// path is copied, so a later On leaves this track on its child.
AnimationClip::Track& AnimationClip::Add(Property property, Interpolation interpolation) {
    Track& t = tracks_.emplace_back();
    t.property = property;
    t.path = path_;
    t.interpolation = interpolation;
    return t;
}

AnimationClip& AnimationClip::Position(std::vector<Keyframe<Vector3>> keys, Interpolation interpolation) {
    Track& t = Add(Property::Position, interpolation);
    t.keys = std::move(keys);
    SortByTime(t.keys);
    return *this;
}

AnimationClip& AnimationClip::Scale(std::vector<Keyframe<Vector3>> keys, Interpolation interpolation) {
    Track& t = Add(Property::Scale, interpolation);
    t.keys = std::move(keys);
    SortByTime(t.keys);
    return *this;
}

AnimationClip& AnimationClip::RotationZ(std::vector<Keyframe<float>> keys, Interpolation interpolation) {
    Track& t = Add(Property::RotationZ, interpolation);
    for (auto& k : keys) t.keys.push_back({k.time, {k.value, 0, 0}});
    SortByTime(t.keys);
    return *this;
}

AnimationClip& AnimationClip::Alpha(std::vector<Keyframe<float>> keys, Interpolation interpolation) {
    Track& t = Add(Property::Alpha, interpolation);
    for (auto& k : keys) t.keys.push_back({k.time, {k.value, 0, 0}});
    SortByTime(t.keys);
    return *this;
}

AnimationClip& AnimationClip::Sprites(std::vector<Keyframe<const Sprite*>> keys) {
    // Linear only fills the argument: SampleTrack looks sprites up itself and never blends them.
    Track& t = Add(Property::Sprite, Interpolation::Linear);
    t.sprites = std::move(keys);
    SortByTime(t.sprites);
    return *this;
}

AnimationClip& AnimationClip::Active(std::vector<Keyframe<bool>> keys) {
    Track& t = Add(Property::Active, Interpolation::Linear);
    for (auto& k : keys) t.keys.push_back({k.time, {k.value ? 1.f : 0.f, 0, 0}});
    SortByTime(t.keys);
    return *this;
}

AnimationClip& AnimationClip::On(std::string childPath) {
    path_ = std::move(childPath);
    return *this;
}

AnimationClip& AnimationClip::Wrap(WrapMode mode) {
    wrap_ = mode;
    return *this;
}

// A set length wins even when keys lie beyond it: with a length of 0.5 and a last key at 0.8,
// Sample stops partway to that key. Otherwise the latest last key counts, which needs the tracks
// sorted; a clip without keys lasts 0.
float AnimationClip::length() const {
    if (length_ > 0) return length_;
    float last = 0;
    for (auto& t : tracks_) {
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
        if (!t.sprites.empty()) last = std::max(last, t.sprites.back().time);
    }
    return last;
}

// Outside the keys the nearest end value holds, and a track without keys gives the zero vector.
Vector3 AnimationClip::Evaluate(const Track& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The end checks above leave a time strictly between the first and last key, so the search
    // yields neither begin nor end, and both next and next - 1 can be read.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.time; });
    auto prev = next - 1;
    bool stepped = track.property == Property::Active;
    // An active flag keeps the earlier key until the next one is reached. Blending 0 at 0 s into 1
    // at 1 s would instead switch the object on just after 0.5 s, where SampleTrack has its
    // threshold.
    if (stepped) return prev->value;
    float span = next->time - prev->time;
    float u = span > 0 ? (time - prev->time) / span : 1;
    // Flattens the slope at both keys: a share of 0.25 becomes 0.15625, while 0.5 stays 0.5.
    if (track.interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
    return Vector3::Lerp(prev->value, next->value, u);
}

void AnimationClip::SampleTrack(int index, GameObject& object, float time) const {
    const Track& track = tracks_[static_cast<size_t>(index)];
    Transform& tr = object.transform;
    // Reduced motion: a clip's moves, sizes and turns hold still, a looping one at its first pose
    // (an idle bob or wobble), any other at its last (a pop-in lands at once); fades still play.
    const float still = wrap_ == WrapMode::Once ? length() : 0.f;
    // Sprite and active tracks, like alpha, read `time` rather than this, so they run on under
    // reduced motion. PingPong counts as looping and holds the pose at 0.
    const float poseTime = MotionPolicy::reduced ? still : time;
    switch (track.property) {
        case Property::Position: tr.localPosition = Evaluate(track, poseTime); break;
        case Property::Scale: tr.localScale = Evaluate(track, poseTime); break;
        case Property::RotationZ: tr.localEulerAngles.z = Evaluate(track, poseTime).x; break;
        case Property::Alpha: {
            float a = Evaluate(track, time).x;
            if (auto* group = object.GetComponent<CanvasGroup>()) group->alpha = a;
            else if (auto* graphic = object.GetComponent<Graphic>()) graphic->color.a = a;
            else if (auto* sprite = object.GetComponent<SpriteRenderer>()) sprite->color.a = a;
            break;
        }
        case Property::Sprite: {
            if (track.sprites.empty()) break;
            auto next = std::upper_bound(track.sprites.begin(), track.sprites.end(), time,
                                         [](float t, const auto& k) { return t < k.time; });
            // Before the first key the first sprite already shows. With keys at 0, 0.1 and 0.2, a
            // time of 0.15 finds the key at 0.2 and steps back to the one at 0.1.
            const Sprite* s = next == track.sprites.begin() ? track.sprites.front().value : (next - 1)->value;
            if (auto* image = object.GetComponent<Image>()) image->sprite = s;
            else if (auto* renderer = object.GetComponent<SpriteRenderer>()) renderer->sprite = s;
            break;
        }
        case Property::Active: {
            bool on = Evaluate(track, time).x > 0.5f;
            // Sampling repeats while a clip plays, so SetActive is called only when the state
            // really changes.
            if (object.activeSelf() != on) object.SetActive(on);
            break;
        }
    }
}

void AnimationClip::Sample(GameObject& root, float time) const {
    time = Mathf::Clamp(time, 0.f, length());
    for (int i = 0; i < trackCount(); ++i) {
        const std::string& path = trackPath(i);
        GameObject* object = &root;
        if (!path.empty()) {
            Transform* child = root.transform.Find(path);
            object = child ? &child->gameObject : nullptr;
        }
        // A child that is not found skips its own tracks only; the others still take their pose.
        if (object) SampleTrack(i, *object, time);
    }
}
