/*
 * Numbers the progression states and the ad actions and types, and declares a ToString for each;
 * Undefined is zero, so a value-initialised variable reads as undefined.
 */
#pragma once

// Enumerations of the progression analytics service, with the service's own numbers.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AdAction {
    Undefined = 0,
    Clicked = 1,
    Show = 2,
    FailedShow = 3,
    RewardReceived = 4,
    Request = 5,
    Loaded = 6,
    Closed = 7
};
enum class AdType {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6
};

const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);
