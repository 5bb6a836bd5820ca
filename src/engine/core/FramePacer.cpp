#include "engine/core/FramePacer.h"

#include <algorithm>

void FramePacer::FrameRan(bool drawn, double pixelIntervalMs) {
    if (!drawn) {
        ++repeated_;
        return;
    }
    repeated_ = 0;
    intervals_[next_] = pixelIntervalMs;
    next_ = (next_ + 1) % kHistory;
}

void FramePacer::Input() {
    repeated_ = 0;
    std::fill(intervals_, intervals_ + kHistory, 0.0);
}

double FramePacer::IntervalMs() const {
    if (repeated_ >= kRestAfterFrames) return restingMs_;
    double shortest = *std::min_element(intervals_, intervals_ + kHistory);
    // A margin, as a drawing may speed up between two looks at it.
    return std::clamp(shortest * 0.75, frameMs_, std::max(frameMs_, creepingMs_));
}
