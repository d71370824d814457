/*
 * Runs the character: what it carries, which objects it agrees to visit, and how its body and
 * carried products are shown. Interact changes the held things, playBossAnim picks the body
 * animation from them, and Update calls UpdateHands on every pass so that the product parts follow
 * the body's animation and facing. mState records whether the character is idle, walking or
 * trashing, and lets replayState restore the fitting animation after a visit. Load must run first,
 * since it finds the parts by name; a part that is missing stays null and is skipped.
 */
#include "game/boss.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "game/config_tables.h"
#include "game/tutorial.h"
#include "graphics/z_order_manager.h"
#include "platform/log.h"
#include "world/board_game.h"
#include "world/pick_item.h"

namespace {

std::atomic<QCBoss*> gBoss{nullptr};
// Set while OnAnimEnd runs, so that an animation end raised from inside it returns at once instead
// of recursing. It is shared by all instances.
bool gInAnimEnd = false;

constexpr size_t kAnimNameLimit = 127;

// Objects whose own Interact moves the products; the character only agrees to the visit.
const std::array<const char*, 23> kWorkClasses = {"item_converter",
                                                  "item_converter_ex",
                                                  "item_holder",
                                                  "product_generator",
                                                  "simple_generator",
                                                  "client_sit",
                                                  "box",
                                                  "dolls_picker",
                                                  "simple_signal_picker",
                                                  "dolls_charger",
                                                  "animal_charger",
                                                  "toy_charger",
                                                  "toy_order",
                                                  "music_order",
                                                  "music_charger",
                                                  "self_charger",
                                                  "animal_self_factory",
                                                  "music_factory",
                                                  "fight",
                                                  "dock",
                                                  "transporter_item",
                                                  "item_assembly",
                                                  "pers_button"};

bool isWorkObject(const QCItem& other) {
    if (other.NameStartsWith("salad")) return true;
    for (const char* name : kWorkClasses)
        if (other.GetClassName() == name) return true;
    return false;
}

// updateHeldItems uses directionOf's index on correctors that LoadCorrector filled through this
// one, so both must number up, right, bottom and left as 0 to 3.
int directionIndex(const std::string& text) {
    static const char* const names[] = {"up", "right", "bottom", "left"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i]) return i;
    return -1;
}

// The state animation a carried product follows, from the body's animation; empty for any other.
std::string stateAnimOf(const std::string& bodyAnim) {
    for (const char* name : {"idle", "idle01", "idle_hard", "idle_lr", "idle_r"})
        if (bodyAnim == name) return "idle";
    for (const char* name : {"move", "move_hard", "move_lr", "move_r"})
        if (bodyAnim == name) return "move";
    return {};
}

// The corrector index and the part letter of a body orientation; false for any other code.
bool directionOf(const std::string& orient, int& index, std::string& letter) {
    struct Facing {
        const char* code;
        int index;
        const char* letter;
    };
    // Diagonals fold onto the side they lean to, as only four directions are told apart: "br"
    // gives index 1 and letter "r".
    static const Facing facings[] = {{"t", 0, "t"}, {"r", 1, "r"}, {"br", 1, "r"}, {"tr", 1, "r"},
                                     {"b", 2, "b"}, {"l", 3, "l"}, {"bl", 3, "l"}, {"tl", 3, "l"}};
    for (const Facing& facing : facings) {
        if (orient != facing.code) continue;
        index = facing.index;
        letter = facing.letter;
        return true;
    }
    return false;
}

void hidePart(QCItemPart* part) {
    if (part) part->Show(false);
}

void stopPart(QCItemPart* part) {
    if (part) part->StopAnim();
}

}  // namespace

QCBoss* GetBoss() {
    return gBoss.load(std::memory_order_acquire);
}

// Children with an unknown direction are skipped, and a later child for the same direction writes
// into the same entry.
void LoadCorrector(XmlNode node, const char* name, QCBoss::Corrector& corrector) {
    for (XmlNode child : node.children(name)) {
        std::string direction;
        ReadAttributeString(child, "direction", direction);
        int index = directionIndex(direction);
        if (index < 0) continue;
        QCBoss::CorrectorEntry& entry = corrector[size_t(index)];
        ReadAttributeCoordinate(child, "offs_x", entry.offsX);
        ReadAttributeCoordinate(child, "offs_y", entry.offsY);
        ReadAttributeBool(child, "over", entry.over);
    }
}

QCBoss::QCBoss() {
    gBoss.store(this, std::memory_order_release);
}

QCBoss::~QCBoss() {
    QCBoss* self = this;
    // Clears the pointer only if it still names this object, so destroying an old character after
    // a new one was made leaves the new one registered.
    gBoss.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void QCBoss::Load(XmlNode node) {
    QCMoveItem::Load(node);
    ReadAttributeFloat(node, "trash_time", mTrashTime);
    for (const auto& part : GetParts()) {
        const std::string& name = part->GetName();
        if (name == "boss")
            mMain = part.get();
        else if (name == "boss_right_product")
            mRightProduct = part.get();
        else if (name == "boss_left_product")
            mLeftProduct = part.get();
        else if (name == "boss_two_product")
            mTwoProduct = part.get();
        else if (name == "boss_tray_right")
            mTrayRight = part.get();
        else if (name == "boss_tray_left")
            mTrayLeft = part.get();
    }
    for (QCItemPart* part : {mRightProduct, mLeftProduct, mTwoProduct})
        if (part) part->LoadImages();
    LoadCorrector(node, "left_corrector", mLeftCorrector);
    LoadCorrector(node, "right_corrector", mRightCorrector);
    LoadCorrector(node, "center_corrector", mCenterCorrector);
    mIdle = FindPersIdle(GetName());
    PlayAnimAllParts("", true);
}

void QCBoss::UnbindLevel() {
    QCMoveItem::UnbindLevel();
    mHeldThings.clear();
}

void QCBoss::SetActive(bool on) {
    if (on) {
        SetVisible(true);
        mWalkingFlag = false;
        // Emptied before enterIdle, because playBossAnim chooses the idle animation by what is
        // held.
        mHeldThings.clear();
        enterIdle();
        mState = kIdle;
    }
    QCMoveItem::SetActive(on);
}

bool QCBoss::WalkTo(QCPickItem* target, float speed) {
    if (TutorialHolds("boss_lock_movement")) return false;
    return QCMoveItem::WalkTo(target, speed);
}

// Only "idle" and "move" get a suffix for the load. One ordinary product turns "move" into
// "move_r", one double-slot product into "move_hard", two things into "move_lr"; empty hands keep
// "move". stateAnimOf must know each name formed here, or the carried products stop following the
// body.
void QCBoss::playBossAnim(const std::string& name, bool loop, bool applyOrient) {
    std::string anim = name;
    if (name == "idle" || name == "move") {
        if (mHeldThings.size() == 1)
            anim += IsDoubleSlotProduct(*mHeldThings.begin()) ? "_hard" : "_r";
        else if (mHeldThings.size() >= 2)
            anim += "_lr";
    }
    if (anim.size() > kAnimNameLimit) anim.resize(kAnimNameLimit);
    PlayAnim(anim, loop, applyOrient);
}

void QCBoss::enterIdle() {
    if (GetOrient() != "b") Face("b");
    float low = mIdle ? mIdle->restartTimeMin : 0.0f, high = mIdle ? mIdle->restartTimeMax : 0.0f;
    mIdleCountdown = RandomFloat(low, high);
    playBossAnim("idle", true, true);
}

void QCBoss::startTrashLock() {
    if (mTrashTime == 0.0f) return;
    // Code 2 is the one OnNotify answers by enabling movement again. A zero time has returned
    // above, before the lock is set.
    StartTimer(mTrashTime, 2);
    EnableMovement(false);
}

void QCBoss::Update() {
    QCMoveItem::Update();
    if (!IsTimerRunning()) {
        bool walking = IsWalking();
        // Acts only on a change, so the move animation is started once per walk rather than on
        // every update. While a timer runs, the change is left pending.
        if (walking != mWalkingFlag) {
            mWalkingFlag = walking;
            if (walking) {
                playBossAnim("move", true, true);
                mState = kWalking;
            }
        }
    }
    UpdateHands();
    if (IsTimerRunning() || mState != kIdle) return;
    // Variants are for empty hands only, as their names carry no load suffix. A countdown at 0 or
    // below means that none is due until a new value is drawn.
    if (mIdleCountdown <= 0.0f || !mHeldThings.empty()) return;
    mIdleCountdown -= gFrameTime;
    if (mIdleCountdown > 0.0f || !mIdle || mIdle->idleAnimCount < 1) return;
    char name[16];
    std::snprintf(name, sizeof name, "idle%.2i", RandomInt(1, mIdle->idleAnimCount));
    PlayAnim(name, false, false);
}

void QCBoss::OnNotify(int code) {
    if (code == 1) {
        enterIdle();
        mState = kIdle;
    } else if (code == 2) {
        mWalkingFlag = false;
        enterIdle();
        EnableMovement(true);
        mState = kIdle;
    }
}

void QCBoss::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    if (gInAnimEnd) return;
    gInAnimEnd = true;
    QCMoveItem::OnAnimEnd(part, anim);
    if (mState == kIdle) {
        // Draws a new wait like enterIdle, but without turning the character to "b" or looping the
        // animation.
        float low = mIdle ? mIdle->restartTimeMin : 0.0f, high = mIdle ? mIdle->restartTimeMax : 0.0f;
        mIdleCountdown = RandomFloat(low, high);
        playBossAnim("idle", false, false);
    }
    gInAnimEnd = false;
}

// Puts back the animation that fits mState at the end of Interact; in the trashing state it also
// starts the lock again with the full time.
void QCBoss::replayState() {
    if (mState == kIdle) {
        enterIdle();
    } else if (mState == kWalking) {
        playBossAnim("move", true, true);
    } else if (mState == kTrashing) {
        playBossAnim("idle", true, true);
        startTrashLock();
    }
}

// With testOnly the return value tells whether the visit is agreed to, and an accepted test
// changes nothing. A real visit does its work, passes through replayState and returns false, as
// does a test that no branch accepts. result is not written here.
bool QCBoss::Interact(QCItem* other, bool testOnly, int& result) {
    if (!other) return false;
    const std::string& type = other->GetClassName();
    if (type == "client_place") {
        if (testOnly) return true;
    } else if (type == "trash_bin") {
        if (testOnly) return true;
        // Counts are taken down one by one and the last unit erases the thing: a count of 3 takes
        // two SetCount calls and one Erase. The first element is fetched anew each round, so an
        // erased iterator is not used again.
        while (!mHeldThings.empty()) {
            auto first = mHeldThings.begin();
            if (first->GetCount() > 1)
                first->SetCount(first->GetCount() - 1);
            else
                mHeldThings.Erase(first);
        }
        playBossAnim("idle", true, true);
        startTrashLock();
        // Set before replayState below, which would otherwise act on the state the visit began in.
        mState = kTrashing;
    } else if (type == "signal_picker") {
        auto* picker = dynamic_cast<QThingOwner*>(other);
        // A free hand is enough; without one, CanTake must accept the picker's thing beside those
        // already held.
        bool canTake = picker && (HeldThingList::HasFreeHand(mHeldThings) ||
                                  HeldThingList::CanTake(picker->GetThing(), mHeldThings));
        if (canTake && testOnly) return true;
        if (canTake) mHeldThings.Add(picker->GetThing());
    } else if (isWorkObject(*other)) {
        if (testOnly) return true;
    }
    replayState();
    return false;
}

void QCBoss::UpdateHands() {
    HeldThing right = mHeldThings.GetAt(0), left = mHeldThings.GetAt(1);
    if (right.IsEmpty() && left.IsEmpty()) {
        hidePart(mRightProduct);
        hidePart(mLeftProduct);
        hidePart(mTwoProduct);
        stopPart(mTrayRight);
        stopPart(mTrayLeft);
    } else if (IsDoubleSlotProduct(right)) {
        updateHeldItems(mTwoProduct, right, 2);
    } else {
        hidePart(mTwoProduct);
        const std::array<std::array<QCItemPart*, 2>, 2> hands = {
            {{mRightProduct, mTrayRight}, {mLeftProduct, mTrayLeft}}};
        // i is both the slot of the held thing and the kind passed on: 0 picks the right
        // corrector, 1 the left. Kind 2 is kept for the double-slot product.
        for (int i = 0; i < 2; ++i) {
            const HeldThing& thing = i == 0 ? right : left;
            if (thing.IsEmpty()) {
                hidePart(hands[i][0]);
                stopPart(hands[i][1]);
            } else {
                updateHeldItems(hands[i][0], thing, i);
            }
        }
    }
    if (QCBoard_Game* board = GetGameBoard()) board->InvalidateDrawList();
}

void QCBoss::updateHeldItems(QCItemPart* productPart, const HeldThing& thing, int kind) {
    std::string bodyAnim = mMain ? mMain->GetCurrentAnim() : std::string();
    std::string stateAnim = stateAnimOf(bodyAnim);
    // insert reports whether the name is new, so an unknown animation is logged once per character
    // although this runs on every update.
    if (stateAnim.empty() && mUnknownBodyAnims.insert(bodyAnim).second)
        platform::LogDetail(platform::Printable(
            "Error: undefined anim (QCBoss::UpdateHeldItems): \"" + GetName() + "\" plays \"" + bodyAnim +
            "\", not an idle or move animation; carried products keep theirs"));
    // Stays at its defaults, with an empty letter, when there is no body part or its orientation
    // is not in the table.
    CorrectorEntry entry;
    std::string letter;
    int index = 0;
    if (mMain && directionOf(mMain->GetOrient(), index, letter)) {
        const Corrector& corrector = kind == 0   ? mRightCorrector
                                     : kind == 1 ? mLeftCorrector
                                                 : mCenterCorrector;
        entry = corrector[size_t(index)];
    }
    std::string animName = thing.GetAnimName();
    if (IsDoubleSlotProduct(thing) && kind != 2)
        platform::LogDetail("Unknown error in QCBoss::UpdateHeldItems");
    if (!productPart) return;
    productPart->SetPartOffset({entry.offsX, entry.offsY});
    // Gathers the changes so that one PlayAnim call covers them; if nothing changed, the running
    // loop is left alone instead of being started on every update.
    bool replay = false;
    if (!productPart->IsShown()) {
        productPart->Show(true);
        replay = true;
    }
    if (productPart->GetSkin() != animName) {
        productPart->SetSkin(animName, false);
        replay = true;
    }
    if (productPart->GetOrient() != letter) {
        productPart->SetOrient(letter, false);
        replay = true;
    }
    if (productPart->GetCurrentAnim() != stateAnim) replay = true;
    // An unknown body animation leaves the product as it is.
    if (replay && !stateAnim.empty()) productPart->PlayAnim(stateAnim, true, false);
    ZOrderManager* zOrder = ServiceSlot<ZOrderManager>::Get();
    if (!zOrder || !mMain) return;
    // Repeated on each call, since the order depends on the facing: a product can be over the body
    // in one direction and under it in another.
    if (entry.over)
        zOrder->AttachOver(mMain, productPart);
    else
        zOrder->AttachUnder(mMain, productPart);
}
