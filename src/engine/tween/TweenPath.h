#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenOptions.h"

// A path through points, walked at even speed: straight segments or a Catmull-Rom curve that
// passes through every point. `resolution` is the number of samples per segment used to measure
// the curve's length.
class TweenPath {
public:
    TweenPath() = default;
    TweenPath(std::vector<Vector3> points, PathType type, int resolution);

    // The point at `share` (0..1) of the path's length.
    Vector3 PointAt(float share) const;
    // The point at parameter u (0..1) of segment `segment`, before even-speed mapping.
    Vector3 SegmentPoint(int segment, float u) const;
    float length() const { return lengths_.empty() ? 0 : lengths_.back(); }
    int segmentCount() const { return static_cast<int>(points_.size()) - 1; }
    const std::vector<Vector3>& points() const { return points_; }

private:
    std::vector<Vector3> points_;
    PathType type_ = PathType::Linear;
    int resolution_ = 1;
    // Cumulative length at each sample; sample k sits at segment k / resolution_.
    std::vector<float> lengths_;
};
