// The process's one achievement record, every flag and counter cleared for a test and put back as it
// was when the test ends.
#pragma once

#include "game/achievement_state.h"

class ScopedAchievements {
  public:
    ScopedAchievements() : mSaved(*gAchievementState) { Clear(); }
    ~ScopedAchievements() { *gAchievementState = mSaved; }
    ScopedAchievements(const ScopedAchievements&) = delete;
    ScopedAchievements& operator=(const ScopedAchievements&) = delete;

    // What a fresh start of the program has: no flag and no counter.
    static void Clear() { *gAchievementState = AchievementState(); }

  private:
    AchievementState mSaved;
};
