/*
 * Counts and logs the two review prompt calls; neither returns a result to its caller.
 */
#include "ads/ReviewPrompt.h"

#include "engine/core/Log.h"

void ReviewPrompt::RequestReviewInfo() {
    ++requests_;
    Log::Info("review prompt: review information requested");
}

void ReviewPrompt::LaunchReviewFlow() {
    ++launches_;
    Log::Info("review prompt: the platform's review flow launched");
}
