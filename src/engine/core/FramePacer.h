#pragma once

// When a frame loop runs its next frame. A picture that stands still is looked at only every
// `restingMs` (timers and clocks keep their pace; whatever starts to move is drawn within that time).
// One whose only changes are drawings creeping a pixel at a time (a breathing button) gets a frame
// about as often as its fastest drawing moves a pixel, up to `creepingMs`: no drawing jumps further
// than it would at the full rate. Anything else, and any input, gets the full rate.
class FramePacer {
public:
    FramePacer(double frameMs, double restingMs, double creepingMs)
        : frameMs_(frameMs), restingMs_(restingMs), creepingMs_(creepingMs) {}

    // After each frame: whether it changed the picture, and if so the shortest time any drawing took
    // to move a pixel (0 for any other change; see FramePainter::pixelIntervalMs).
    void FrameRan(bool drawn, double pixelIntervalMs);
    // Input waits: the next frames run at the full rate.
    void Input();
    // Milliseconds from one frame's start to the next one's.
    double IntervalMs() const;

    static constexpr int kRestAfterFrames = 10;  // repeats in a row before the picture is at rest

private:
    static constexpr int kHistory = 4;  // drawn frames the creeping pace looks back on
    double frameMs_, restingMs_, creepingMs_;
    int repeated_ = 0;
    double intervals_[kHistory] = {0, 0, 0, 0};
    int next_ = 0;
};
