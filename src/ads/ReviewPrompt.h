#pragma once
#include "engine/core/ResetOnEngineReset.h"

// The platform's in-app review prompt: request the review information, then launch the flow.
// The desktop build has no store to rate in: the calls are logged and counted, and a phone build
// puts the store's prompt behind the same two calls.
class ReviewPrompt {
public:
    static void RequestReviewInfo();
    static void LaunchReviewFlow();

    static int requests() { return requests_; }
    static int launches() { return launches_; }

private:
    static inline int requests_ = 0;
    static inline int launches_ = 0;
    static inline const ResetOnEngineReset resets_{requests_, launches_};
};
