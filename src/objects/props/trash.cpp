#include "objects/props/trash.h"

#include <algorithm>

#include "engine/sound/sound_manager.h"
#include "game/achievement_state.h"
#include "game/config_tables.h"
#include "game/tutorial.h"
#include "objects/machines/machine_rules.h"
#include "world/held_thing.h"

namespace {

constexpr int kEventTrashWorked = 26;
constexpr size_t kWorldPrefixSize = 2;

// Shared by every bin: an animation started from inside another's start is not played.
bool gTrashAnimBusy = false;

// A toy's product name is the toy's name after the world prefix ("w1candy"); a name with nothing
// after the prefix is no toy.
bool isToy(const std::string& product) {
    if (product.size() <= kWorldPrefixSize) return false;
    std::string toy = product.substr(kWorldPrefixSize);
    return std::find(gToyProducts.begin(), gToyProducts.end(), toy) != gToyProducts.end();
}

}  // namespace

void QCTrash::playIdle() {
    if (gTrashAnimBusy) return;
    gTrashAnimBusy = true;
    PlayAnim("idle", true, false);
    gTrashAnimBusy = false;
}

void QCTrash::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (on) playIdle();
}

void QCTrash::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    playIdle();
}

bool QCTrash::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || hands->empty()) return false;
    if (testOnly) return true;
    for (const HeldThing& thing : *hands)
        if (isToy(thing.GetName())) gAchievementState->CountThrownToy();
    if (!gTrashAnimBusy) {
        gTrashAnimBusy = true;
        PlayAnim("active", false, false);
        PlayGameSound("throw");
        gTrashAnimBusy = false;
    }
    RaiseTutorialEvent(kEventTrashWorked);
    return false;
}
