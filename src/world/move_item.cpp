/*
 * Drives a level object along its walker's graph from one queued pick object to the next. Load
 * ties the object to its person's speeds, so the person table has to be filled before the objects
 * load and must outlive them, because they keep pointers into it. Activation fetches the walker
 * and puts the object on its start point; QueueTarget then adds visits. An Update moves the walk
 * on by one step at most, and once the object is neither walking nor waiting on its timer, the
 * front target is settled or a walk to it begins.
 */
#include "world/move_item.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/engine.h"
#include "engine/flag_interface.h"
#include "engine/game_timer.h"
#include "platform/log.h"
#include "world/board_game.h"
#include "world/path_walker.h"
#include "world/pick_item.h"

std::map<std::string, PersParam> gPersParams;
std::map<std::string, QCMoveItem*> gMoveItemsByName;

namespace {

constexpr size_t kNameLimit = 127, kFlagLimit = 259;
// Pixels a second, for a speed the data gives as 0 or less: a walk at it would never arrive.
constexpr float kDefaultMoveSpeed = 180.0f;

std::string readText(XmlNode node, const char* name, size_t limit) {
    std::string text;
    ReadAttributeString(node, name, text);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// An installed service wins over the engine's own interface; null when there is neither. The
// constructor asks once and keeps the answer, so a later install does not reach objects already
// made.
QCFlagInterface* flagInterface() {
    if (QCFlagInterface* installed = ServiceSlot<QCFlagInterface>::Get()) return installed;
    return GetEngine() ? GetEngine()->GetFlagInterface() : nullptr;
}

void invalidateDrawList() {
    if (QCBoard_Game* board = GetGameBoard()) board->InvalidateDrawList();
}

}  // namespace

void LoadPersParams(XmlNode root) {
    gPersParams.clear();
    ForEachXmlNode(root, "perses/pers", [](XmlNode node) {
        PersParam pers;
        pers.name = readText(node, "name", kNameLimit);
        // A walk at a speed of 0 or less never arrives. A bad speed is told; a missing one (a
        // person listed for its idle timing only) is a detail line.
        auto tell = [&](bool given, const std::string& what, const std::string& used) {
            std::string line =
                "perses: " + what + " of " + pers.name + " is missing or not above 0; " + used + " is used";
            if (given)
                platform::LogLine(line);
            else
                platform::LogDetail(line);
        };
        bool given = ReadAttributeFloat(node, "move_speed", pers.move_speed);
        // Written as a negated comparison so that a NaN is replaced too.
        if (!given || !(pers.move_speed > 0.0f)) {
            tell(given, "move_speed", std::to_string(int(kDefaultMoveSpeed)));
            pers.move_speed = kDefaultMoveSpeed;
        }
        // Comes after move_speed has been repaired, since it falls back to it: with move_speed -5
        // and no advanced_move_speed, both end up as 180.
        given = ReadAttributeFloat(node, "advanced_move_speed", pers.advanced_move_speed);
        if (!given || !(pers.advanced_move_speed > 0.0f)) {
            tell(given, "advanced_move_speed", "move_speed");
            pers.advanced_move_speed = pers.move_speed;
        }
        gPersParams.emplace(pers.name, pers);
        return true;
    });
}

void ClearPersParams() {
    gPersParams.clear();
}

QCMoveItem::QCMoveItem() : mFlags(flagInterface()) {}

void QCMoveItem::Load(XmlNode node) {
    QCItem::Load(node);
    mStartPoint = readText(node, "start_point", kNameLimit);
    std::string upgrade = readText(node, "upgrade_stage_1", kFlagLimit);
    if (!upgrade.empty()) mUpgradeStage1 = upgrade;
    // The person is found by the object's own name, which therefore has to be set before Load.
    auto pers = gPersParams.find(GetName());
    mPers = pers == gPersParams.end() ? nullptr : &pers->second;
}

void QCMoveItem::BindLevel(XmlNode placement) {
    QCItem::BindLevel(placement);
    gMoveItemsByName[GetName()] = this;
}

void QCMoveItem::UnbindLevel() {
    QCItem::UnbindLevel();
    auto found = gMoveItemsByName.find(GetName());
    // With two objects of one name the later bound holds the entry, so unbinding the earlier must
    // not remove it.
    if (found != gMoveItemsByName.end() && found->second == this) gMoveItemsByName.erase(found);
}

void QCMoveItem::SetActive(bool on) {
    if (on) {
        QCBoard_Game* board = GetGameBoard();
        // Fetched before the jump, which looks the start point up in the walker's graph and does
        // nothing without a walker.
        mWalker = board ? board->GetWalker(GetName()) : nullptr;
        JumpToPoint(mStartPoint);
        mWalking = false;
        StartTimer(0.0f, 0);
        ClearTargets();
        SetOrient("b", false);
    } else {
        ClearTargets();
        StartTimer(0.0f, 0);
        mWalking = false;
        mWalker = nullptr;
    }
    QCItem::SetActive(on);
}

void QCMoveItem::MoveTo(IntPoint position) {
    SetPosition(position);
    // Each part's base line runs from 20 pixels left of the position to the position itself: at
    // (100, 300) it is (80, 300) to (100, 300).
    for (const auto& part : GetParts()) {
        part->SetOrderPoint(0, {position.x - 20, position.y});
        part->SetOrderPoint(1, position);
    }
}

// An unknown point, or no walker, leaves both the position and the current point as they were.
void QCMoveItem::JumpToPoint(const std::string& name) {
    IntPoint position;
    if (!mWalker || !mWalker->GetPointPosition(name, position)) return;
    mCurrentPoint = name;
    MoveTo(position);
}

// WalkTo hands the result to the walker once per walk, so a flag set on the way changes the speed
// from the next walk on.
float QCMoveItem::GetSpeed() const {
    if (!mPers) return 0.0f;
    bool advanced = mFlags && !mUpgradeStage1.empty() && mFlags->IsFlagSet(mUpgradeStage1);
    return advanced ? mPers->advanced_move_speed : mPers->move_speed;
}

void QCMoveItem::QueueTarget(QCPickItem* target, bool mark) {
    if (!target || target->GetPointCount() == 0) return;
    mTargets.push_back(target);
    if (!mark) return;
    target->ShowNextCheckmark();
    NumberTargets();
}

void QCMoveItem::NumberTargets() {
    // The resets need a loop of their own because a target may be queued twice. For the queue A,
    // B, A the numbers go out as 0 to A, 1 to B, 2 to A; resetting inside the second loop would
    // reset A again after it had been given 0.
    for (QCPickItem* target : mTargets) target->ResetCheckmarkNumbers();
    for (size_t k = 0; k < mTargets.size(); ++k) mTargets[k]->SetNextCheckmarkNumber(int(k));
}

void QCMoveItem::ClearTargets() {
    for (QCPickItem* target : mTargets) target->HideFirstCheckmark();
    mTargets.clear();
    NumberTargets();
}

// For a dynamic point the name is not enough: the point can move after the object reached it, so
// the positions must agree as well.
bool QCMoveItem::IsAtTarget(QCPickItem* target) const {
    if (!target || mCurrentPoint != target->GetName()) return false;
    PickPoint point;
    if (!target->FindPoint(GetName(), point) || !point.dynamic) return true;
    return GetPosition() == target->LocalToScreen(point.offset);
}

bool QCMoveItem::WalkTo(QCPickItem* target, float speed) {
    if (!target || !IsInLevel() || !mWalker || IsAtTarget(target)) return false;
    // The walker drops its own current point whenever one of its graphs is cleared, so it is told
    // the start before planning.
    mWalker->SetCurrentPoint(mCurrentPoint);
    if (!mWalker->PlanPath(target->GetName(), speed, GetPosition())) return false;
    // Set when the walk starts, not when it ends. IsAtTarget can therefore hold in mid-walk, and
    // settleNextTarget has to check IsBusy first.
    mCurrentPoint = target->GetName();
    mWalking = true;
    return true;
}

void QCMoveItem::FaceDirection(IntPoint move) {
    float x = float(move.x), u = float(-move.y);
    std::string code;
    // No movement keeps the present facing; without this return the next branch would choose "b".
    if (move.x == 0 && move.y == 0) return;
    if (move.x == 0) {
        code = u > 0 ? "t" : "b";
    } else if (move.y == 0) {
        code = x > 0 ? "r" : "l";
    } else {
        constexpr float kHalfPi = 1.5707964f, kThreeHalfPi = 4.712389f;
        float e = std::acos(std::fabs(x) / std::sqrt(x * x + u * u));
        // The angle runs clockwise from straight up, in radians. A move of (10, -10) gives e =
        // 0.785 and a = 0.785.
        float a = x > 0 ? (u > 0 ? kHalfPi - e : kHalfPi + e) : (u < 0 ? kThreeHalfPi - e : kThreeHalfPi + e);
        static const float bounds[] = {0.0f,       0.3926991f, 1.1780972f, 1.9634955f, 2.7488937f,
                                       3.5342917f, 4.31969f,   5.105088f,  5.8904862f};
        static const int sectors[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
        static const char* const codes[] = {"t", "r", "r", "r", "b", "l", "l", "l"};
        int sector = 0;
        // The bounds rise, so the last one below the angle decides. 0.785 lies past 0.393 but not
        // 1.178, which is sector 1, "r"; the four diagonal sectors all turn sideways. Past 5.89
        // the circle wraps to sector 0, "t".
        for (size_t i = 0; i < std::size(bounds); ++i)
            if (bounds[i] < a) sector = sectors[i];
        code = codes[sector];
    }
    if (code == mFacing) return;
    mFacing = code;
    SetOrient(code, true);
}

void QCMoveItem::Face(const std::string& code) {
    mFacing = code;
    SetOrient(code, true);
}

void QCMoveItem::Update() {
    QCItem::Update();
    if (!IsInLevel() || !IsVisible() || !mMovementEnabled) return;
    bool stepped = false;
    // An idle object first plans a walk in settleNextTarget, then comes round and takes its first
    // step in the same frame. After a step the loop ends, so gFrameTime is never spent twice.
    for (;;) {
        if (mWalking && !stepped && mWalker) {
            IntPoint position = GetPosition(), move;
            // False on arrival, which lets settleNextTarget handle the visit in this same frame
            // unless the timer runs.
            mWalking = mWalker->Advance(gFrameTime, position, move);
            FaceDirection(move);
            MoveTo(position);
            invalidateDrawList();
            stepped = true;
        }
        if (!settleNextTarget() || stepped) return;
    }
}

bool QCMoveItem::settleNextTarget() {
    if (mTargets.empty() || IsBusy()) return false;
    QCPickItem* target = mTargets.front();
    if (IsAtTarget(target)) {
        OnNotify(1);
        int result = 0;
        bool targetAgrees = target->Interact(this, true, result);
        // Both sides are asked even when the target has already refused; only if both agree do the
        // acting calls with false follow.
        bool walkerAgrees = Interact(target, true, result);
        if (targetAgrees && walkerAgrees) {
            target->Interact(this, false, result);
            Interact(target, false, result);
        }
        target->ResetClicks();
        target->HideFirstCheckmark();
        // The acting calls may have changed the queue.
        auto found = std::find(mTargets.begin(), mTargets.end(), target);
        // Removes one entry, also after a refusal. If the same target is queued again, that entry
        // stays and is settled on a later pass.
        if (found != mTargets.end()) mTargets.erase(found);
        NumberTargets();
    } else if (!WalkTo(target, GetSpeed())) {
        // A target that cannot be reached drops the whole queue, not just its own entry.
        ClearTargets();
    }
    invalidateDrawList();
    return true;
}
