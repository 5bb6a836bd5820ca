#pragma once

// A hang is a crash too: a thread watches the frames, and a frame that has not finished within the
// limit gets a hang report (CrashReporter) with the stacks of every thread, once per stuck frame.
// Only a frame in progress counts, so a hidden window or a driver waiting for its next line is never
// a hang, and a process under a debugger is left alone. The game goes on if the frame ever ends.
// Not in the browser (no threads; the page has its own watchdog).
class Watchdog {
public:
    // Starts watching (again, with this limit). A limit of 0 or less turns it off.
    static void Start(double limitSeconds);
    static void Stop();
    // The engine's frame start and end (hooked by Start).
    static void FrameBegin();
    static void FrameEnd();
    // Hang reports written in this run.
    static int reports();
};
