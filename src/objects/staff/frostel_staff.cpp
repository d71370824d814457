/*
 * Drives a performer through a cycle of states: ready, step forward, performing, step back,
 * resting and ready again. A click starts it, the ends of the locator part's animations carry it
 * through the time on stage, and a countdown in the frame update ends the rest. The music has a
 * countdown of its own, so a piece can outlast the performance. Performers find each other through
 * one shared list, which is how a running show, or a piece still playing, keeps the others from
 * being ready.
 */
#include "objects/staff/frostel_staff.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "game/achievement_state.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_table.h"
#include "objects/machines/machine_rules.h"
#include "objects/staff/show_rules.h"
#include "world/object_type_registry.h"

std::vector<QCFrostelStaff*> gPerformers;

namespace {

const char* const kSignPart = "staff_sign";

// The rows below are indexed by show kind, so their order must match the ShowKind values.
struct ShowKindRow {
    const char* objectName;
    const char* stream;
    float musicTime;
    int achievement;
    int countKind;
};

// By show kind.
constexpr ShowKindRow kShowKinds[] = {
    {"staff_group_guitar", "band", 15.0f, AchievementState::kBandShow, 4},
    {"staff_singer", "gazingo", 20.0f, AchievementState::kGazingoShow, 5},
    {"staff_strip_dancer", "cherry", 20.0f, AchievementState::kCherryShow, 6},
};

std::string attribute(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    return text;
}

}  // namespace

void RegisterPerformer(QCItem* object, bool destroying) {
    KeepInList(gPerformers, object, destroying);
}

void QCFrostelStaff::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeFloat(node, "work_time", mWorkTime);
    ReadAttributeFloat(node, "relax_time", mRelaxTime);
    ReadAttributeFloat(node, "advanced_relax_time", mAdvancedRelaxTime);
    ReadAttributeFloat(node, "advanced_work_time", mAdvancedWorkTime);
    ReadAttributeString(node, "upgrade_stage_1", mWorkUpgradeFlag);
    ReadAttributeString(node, "upgrade_stage_2", mRestUpgradeFlag);
    ReadAttributeString(node, "anim_locator", mAnimLocatorName);
    ReadAttributeString(node, "worker_signal", mShowType);
    ReadChildNames(node, "anim_parts", "part", mAnimPartNames);
    for (XmlNode skin : node.children("nominal_skin")) {
        std::string flag = attribute(skin, "flag"), newSkin = attribute(skin, "new_skin");
        // An entry lacking either value is passed over; the first complete one gives the look that
        // counts as bought.
        if (flag.empty() || newSkin.empty()) continue;
        mBoughtSkin = newSkin;
        break;
    }
    mShowKind = kBand;
    for (int32_t kind = 0; kind < int32_t(std::size(kShowKinds)); ++kind)
        if (GetName() == kShowKinds[kind].objectName) mShowKind = kind;
}

void QCFrostelStaff::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) {
        // Play is over: the show's piece stops with it.
        if (mMusicTimer > 0.0f) endMusic();
        return;
    }
    // Set directly, not through EnterState, so the sign does not play "sign_out" when play begins.
    mState = kReady;
    // Rebuilt at each activation; names without a part are left out, so the loops over this list
    // need no null check.
    mAnimParts.clear();
    for (const std::string& name : mAnimPartNames) {
        QCItemPart* part = FindPart(name, 0);
        if (!part) continue;
        mAnimParts.push_back(part);
        part->Show(false);
    }
    mSign = FindPart(kSignPart);
}

bool QCFrostelStaff::IsGivingShow() const {
    // The music term matters once the performer rests: a band with a work time of 5 can be off
    // stage while its 15-second piece still plays, and the other performers stay blocked until it
    // ends.
    return mState == kGoFront || mState == kGoBack || mState == kPerforming || mMusicTimer > 0.0f;
}

bool IsPerformerShowRunning() {
    return std::any_of(gPerformers.begin(), gPerformers.end(), [](const QCFrostelStaff* performer) {
        return performer->GetState() == QCFrostelStaff::kPerforming;
    });
}

bool QCFrostelStaff::IsReady() const {
    if (mBoughtSkin.empty() || GetSkin() != mBoughtSkin || mState != kReady) return false;
    return std::none_of(gPerformers.begin(), gPerformers.end(), [this](const QCFrostelStaff* other) {
        return other != this && other->IsGivingShow();
    });
}

bool QCFrostelStaff::Click() {
    if (!IsReady()) return false;
    EnterState(kGoFront);
    return true;
}

void QCFrostelStaff::PlayOnAnimParts(const std::string& anim) {
    for (QCItemPart* part : mAnimParts) {
        part->SetOrient(GetOrient(), false);
        part->PlayAnim(anim, false, false);
    }
}

void QCFrostelStaff::ShowAnimParts(bool visible) {
    for (QCItemPart* part : mAnimParts) part->Show(visible);
}

// Does the entry work of the new state; mState changes last, so whatever is called from here still
// sees the old state.
void QCFrostelStaff::EnterState(int32_t state) {
    QCFlagInterface* flags = MachineFlags();
    switch (state) {
        case kGoFront:
            ShowAnimParts(true);
            PlayOnAnimParts("go_front");
            break;
        case kGoBack:
            // The seats at every table leave the show as the performer steps back; the music is
            // left to run out on its own countdown.
            gAchievementState->SetPerformanceRunning(false);
            for (QCClientTable* table : gClientTables)
                for (QCClientSit* seat : table->GetSeats()) seat->EndShow();
            PlayOnAnimParts("go_back");
            break;
        case kReady:
            if (mSign) mSign->PlayAnim("sign_out", false, false);
            break;
        case kPerforming: {
            const ShowKindRow& row = kShowKinds[size_t(mShowKind)];
            mMusicTimer = row.musicTime;
            GetShowGame()->PlayMusic(row.stream);
            gAchievementState->Unlock(row.achievement);
            gAchievementState->CountPerformance(row.countKind);
            gAchievementState->SetPerformanceRunning(true);
            for (QCClientTable* table : gClientTables) table->StartShow(mShowType);
            mLastWorkNumber = 0;
            mTimer = IsUpgradeSet(flags, mWorkUpgradeFlag) ? mAdvancedWorkTime : mWorkTime;
            break;
        }
        case kResting:
            if (mSign) {
                mSign->SetOrient(GetOrient(), false);
                mSign->PlayAnim("sign_in", false, false);
            }
            mTimer = IsUpgradeSet(flags, mRestUpgradeFlag) ? mAdvancedRelaxTime : mRelaxTime;
            ShowAnimParts(false);
            break;
        default:
            break;
    }
    mState = state;
}

// Draws again until the number differs from the last one, so no work animation plays twice in a
// row within a show: after a 2, another 2 is thrown away.
void QCFrostelStaff::playNextWork() {
    int32_t n = RandomInt(1, 3);
    while (n == mLastWorkNumber) n = RandomInt(1, 3);
    mLastWorkNumber = n;
    PlayOnAnimParts("work0" + std::to_string(n));
}

void QCFrostelStaff::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // Several parts can play the same animation; only the locator part's end counts, or each part
    // would advance the state in turn.
    if (!part || part->GetName() != mAnimLocatorName) return;
    switch (mState) {
        case kGoBack:
            EnterState(kResting);
            break;
        case kGoFront:
            EnterState(kPerforming);
            [[fallthrough]];
        case kPerforming:
            // The time is checked only between work animations, so none is cut short: with a work
            // time of 10 and animations of 4 seconds, the ends at 4 and 8 play on and the one at
            // 12 steps back.
            if (mTimer < 0.0f)
                EnterState(kGoBack);
            else
                playNextWork();
            break;
        default:
            break;
    }
}

void QCFrostelStaff::endMusic() {
    mMusicTimer = 0.0f;
    GetShowGame()->PlayLevelMusic();
}

// The countdowns run on the game clock while the performer rests hidden behind its sign, as they
// must for it to come back and for the level's music to return.
void QCFrostelStaff::Update() {
    QCPickItem::Update();
    float seconds = gFrameTime;
    if (mMusicTimer > 0.0f) {
        mMusicTimer -= seconds;
        if (mMusicTimer <= 0.0f) {
            endMusic();
            PlayGameSound("applause");
        }
    }
    // In the other states mTimer stands still. While performing it only counts down; its running
    // out is acted on in OnAnimEnd.
    if (mState != kPerforming && mState != kResting) return;
    mTimer -= seconds;
    if (mState == kResting && mTimer <= 0.0f) EnterState(kReady);
}
