/*
 * Turns waypoints into a path that can be walked at even speed. The constructor samples each
 * segment and stores the running length at each sample. PointAt looks up a share of the total
 * length in that table and hands the matching segment and parameter to SegmentPoint.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

// A straight segment's chord is its exact length, so one sample is enough.
TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type), resolution_(type == PathType::Linear ? 1 : std::max(1, resolution)) {
    if (points_.size() < 2) return;
    int samples = segmentCount() * resolution_;
    lengths_.reserve(static_cast<size_t>(samples) + 1);
    lengths_.push_back(0);
    Vector3 previous = points_.front();
    for (int k = 1; k <= samples; ++k) {
        // With resolution 10, k = 10 is segment 0 at u = 1 and k = 11 is segment 1 at u = 0.1, so
        // each waypoint is itself a sample.
        Vector3 p = SegmentPoint((k - 1) / resolution_, static_cast<float>((k - 1) % resolution_ + 1) / resolution_);
        lengths_.push_back(lengths_.back() + Vector3::Distance(previous, p));
        previous = p;
    }
}

Vector3 TweenPath::SegmentPoint(int segment, float u) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_.front();
    segment = Mathf::Clamp(segment, 0, segmentCount() - 1);
    const Vector3& p1 = points_[static_cast<size_t>(segment)];
    const Vector3& p2 = points_[static_cast<size_t>(segment) + 1];
    if (type_ == PathType::Linear) return Vector3::Lerp(p1, p2, u);
    // The ends are mirrored so that the curve leaves the first point and reaches the last one
    // heading along its end segments.
    Vector3 p0 = segment > 0 ? points_[static_cast<size_t>(segment) - 1] : p1 * 2 - p2;
    Vector3 p3 = segment + 2 < static_cast<int>(points_.size()) ? points_[static_cast<size_t>(segment) + 2]
                                                                : p2 * 2 - p1;
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vector3 TweenPath::PointAt(float share) const {
    if (lengths_.size() < 2 || length() <= 0)
        return points_.empty() ? Vector3{} : (share >= 1 ? points_.back() : points_.front());
    if (share <= 0) return points_.front();
    if (share >= 1) return points_.back();
    float wanted = share * length();
    // For points at x = 0, 3 and 4 on a line, lengths_ is {0, 3, 4}; share 0.875 wants 3.5, which
    // gives k = 2, within 0.5, sample 1.5, and so segment 1 at u = 0.5.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), wanted);
    size_t k = static_cast<size_t>(it - lengths_.begin());  // sample after the wanted length
    k = std::clamp<size_t>(k, 1, lengths_.size() - 1);
    float span = lengths_[k] - lengths_[k - 1];
    float within = span > 0 ? (wanted - lengths_[k - 1]) / span : 0;
    float sample = static_cast<float>(k - 1) + within;
    int segment = std::min(static_cast<int>(sample) / resolution_, segmentCount() - 1);
    float u = (sample - static_cast<float>(segment * resolution_)) / resolution_;
    return SegmentPoint(segment, u);
}
