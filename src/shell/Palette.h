#pragma once
#include "engine/core/Math.h"

// The colours of every screen. Art-kit sprites carry their own colours; these tint text, veils and
// flat shapes, and stand in for a sprite that is missing so that a screen still reads.
namespace Palette {
inline constexpr Color kCream(1.0f, 0.965f, 0.902f, 1);       // cards, the camera's background
inline constexpr Color kCocoa(0.42f, 0.267f, 0.157f, 1);      // body text, outlines on white text
inline constexpr Color kInk(0.29f, 0.18f, 0.118f, 1);         // dimming veils, fine print
inline constexpr Color kCaramel(0.788f, 0.541f, 0.306f, 1);   // subtitles, rules, missing art
inline constexpr Color kSand(0.85f, 0.75f, 0.62f, 1);         // empty progress tracks
inline constexpr Color kCoral(0.96f, 0.525f, 0.416f, 1);      // banners
inline constexpr Color kCoralDeep(0.878f, 0.4f, 0.298f, 1);   // ribbons, losses, "off"
inline constexpr Color kBerry(0.94f, 0.31f, 0.48f, 1);        // "new" badges
inline constexpr Color kMint(0.557f, 0.859f, 0.784f, 1);      // highlights, filled dials
inline constexpr Color kLeaf(0.37f, 0.75f, 0.31f, 1);         // green buttons
inline constexpr Color kLeafDark(0.227f, 0.541f, 0.208f, 1);  // the green button's lip, gains
inline constexpr Color kOrangeDark(0.72f, 0.42f, 0.12f, 1);   // the orange button's lip
inline constexpr Color kSkyDark(0.145f, 0.44f, 0.71f, 1);     // the blue button's lip
inline constexpr Color kGreyDark(0.45f, 0.42f, 0.4f, 1);      // the grey button's lip
inline constexpr Color kNight(0.16f, 0.1f, 0.14f, 0.93f);     // behind a full-screen ad
inline constexpr Color kGold(1, 0.83f, 0.3f, 1);              // stars, coins
inline constexpr Color kAmberDark(0.72f, 0.46f, 0.1f, 1);     // outlines on gold
inline constexpr Color kRed(0.851f, 0.271f, 0.227f, 1);       // a day's loss
inline constexpr Color kLinen(0.9f, 0.84f, 0.78f, 1);         // a tab behind the one shown
inline constexpr Color kPebble(0.88f, 0.84f, 0.8f, 1);        // a choice not taken
inline constexpr Color kStone(0.62f, 0.6f, 0.58f, 1);         // what is not reached yet
inline constexpr Color kShade(0.7f, 0.7f, 0.7f, 1);           // a tile under others

// A tripled income.
inline constexpr Color kSunGold(0.9843137f, 0.84313726f, 0.22745098f, 1);
// Outlines on an upgrade's second price line.
inline constexpr Color kMaroon(90.f / 255.f, 30.f / 255.f, 30.f / 255.f, 1);
// A waiting client's mood bar, from content to cross.
inline constexpr Color kMoodHigh(0.42f, 0.8f, 0.37f, 1);
inline constexpr Color kMoodMid(1, 0.76f, 0.24f, 1);
inline constexpr Color kMoodLow(0.95f, 0.38f, 0.29f, 1);
}  // namespace Palette
