// What level objects and the order queue tell the achievements of the running level: an achievement
// earned, a client lost, a group order completed, an endless stage reached, a product served. The
// achievement state implements it and installs itself; without one nothing is counted.
#pragma once

#include <string>

#include "engine/services.h"

class QIAchievements {
  public:
    virtual ~QIAchievements() = default;
    virtual void Unlock(int id) = 0;
    virtual void CountLostClient() = 0;
    virtual void CountGroupOrder() = 0;
    // An endless stage reached in the running level.
    virtual void CountStage() = 0;
    // A product served to a seated client of that type, at that show multiplier (1 without a show);
    // an implementation that counts no servings may leave it out.
    virtual void CountServedItem(const std::string& product, float multiplier,
                                 const std::string& clientType) {}
};

inline QIAchievements* GetAchievements() {
    return ServiceSlot<QIAchievements>::Get();
}

inline void UnlockAchievement(int id) {
    if (QIAchievements* achievements = GetAchievements()) achievements->Unlock(id);
}
