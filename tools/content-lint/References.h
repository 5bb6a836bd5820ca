#pragma once
#include "Findings.h"

// Checks every name one piece of content gives for another, over Files::ContentPath(): sprites and
// sprite sets, sounds, market items and their kinds, premium packs, offers, bonuses, quests,
// achievements, daily rewards, casket prizes, townsfolk and the evening visitors of their days.
// An unknown name is an error.
void CheckReferences(Findings& out);
