// Which kinds of object may carry a lower-level drawing, a notecard or a
// link: one rule for all three. Whether lines and plain symbols may is the
// profile value "LowerLevelLines" of section "OVAppPrefs", read the first
// time a kind is asked about and kept for the rest of the run.
#pragma once

#include <cstdint>

bool CanHaveLowerLevel(int32_t kind);
bool CanHaveNotecard(int32_t kind);
bool CanHaveLink(int32_t kind);

// Makes the next question read the profile value again.
void ForgetLowerLevelLines();
