/*
 * Plays the hexagon board: it deals hexes to linked cells, lets a dragged chain of matching ones
 * be destroyed and moves others into the gaps. LoadLevelElements must come before BeginLevel,
 * which fills the lists that the per-frame UpdateRules walks. DragOver grows mChain and
 * ReleaseChain resolves it; mResolving then keeps the mouse out until layer 1 has settled, while a
 * running mBonusTimeLeft holds the refill back. Cells are owned by mLayers and only borrowed by
 * mLists and mDrawn, and the chain stores names that are looked up again at each use.
 */
#include "minigame/hex_board.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "minigame/hex_bonus.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
// Re-rolls of a board on which no chain is possible, before it is left as it is.
constexpr int kMaxReshuffles = 64;
// Steps of the search for a possible chain; a search that runs out counts as finding one.
constexpr int kChainSearchBudget = 200000;
// Pulses of a wind or swirl gem a level may ask for; one frame can pass all their thresholds.
constexpr int32_t kMaxPulses = 1000;

const char* const kNoTemplates = "Внимание! Не определены темплейты гексогонов!";

HexTemplate readKind(XmlNode element) {
    HexTemplate kind;
    ReadAttributeString(element, "name", kind.name);
    ReadAttributeString(element, "target_progress_element", kind.target_progress_element);
    ReadAttributeInt(element, "progress_base", kind.progress_base);
    ReadAttributeInt(element, "progress_bonus", kind.progress_bonus);
    ReadAttributeInt(element, "target_progress", kind.target_progress);
    ReadAttributeFloat(element, "time_base", kind.time_base);
    ReadAttributeFloat(element, "time_bonus", kind.time_bonus);
    return kind;
}

HexBonusDef readBonus(XmlNode element) {
    HexBonusDef bonus;
    ReadAttributeString(element, "name", bonus.name);
    ReadAttributeString(element, "type", bonus.type);
    ReadAttributeString(element, "effect_anim", bonus.effect_anim);
    ReadAttributeString(element, "effect_id", bonus.effect_id);
    ReadAttributeFloat(element, "chance", bonus.chance);
    ReadAttributeFloat(element, "pulse_count", bonus.pulse_count);
    // The limit is applied here, once, so the pulse count a node gets with its bonus definition is
    // already bounded.
    if (int32_t pulses = SaturateToInt32(bonus.pulse_count); pulses > kMaxPulses) {
        LogMessage("Warning! Bonus <%s> asks for %d pulses, %d are kept.", bonus.name.c_str(), int(pulses),
                   int(kMaxPulses));
        bonus.pulse_count = float(kMaxPulses);
    }
    // Angles come in degrees and are kept in radians, so 90 and 180 become about 1.571 and 3.142.
    // A segment that lacks either angle is skipped.
    for (XmlNode child : element.children("segment")) {
        float first = 0.0f, second = 0.0f;
        if (ReadAttributeFloat(child, "first_angle", first) &&
            ReadAttributeFloat(child, "second_angle", second))
            bonus.segments.push_back({first / 180.0f * kPi, second / 180.0f * kPi});
    }
    return bonus;
}

// The angle of the scan from a bonus node to another, as the petards have always measured it.
float scanAngle(int32_t dx, int32_t up) {
    // The straight directions are answered first, which also keeps d above zero for the division
    // below. Two nodes at the same position give three quarters of a turn.
    if (dx == 0) return up > 0 ? kHalfPi : kThreeHalfPi;
    if (up == 0) return dx > 0 ? 0.0f : kPi;
    float d = std::sqrt(float(dx) * float(dx) + float(up) * float(up));
    float s = std::asin(float(up) / d);
    float a = dx > 0 ? s : up > 0 ? s + kHalfPi : s - kHalfPi;
    // Brings the result into the range from 0 up to, but not including, a full turn, which the
    // segment test in ScanSegments compares against. For dx = 1, up = -1 the arcsine is -0.785 and
    // the result 5.498.
    return a < 0.0f ? a + kTwoPi : a;
}

}  // namespace

HexBoard::HexBoard() = default;

HexBoard::~HexBoard() {
    ClearLevel();
}

// The attributes are read before the child elements because AddNodes copies the moving and working
// times into each cell as it is created. Child elements with other names are ignored.
void HexBoard::LoadLevelElements(XmlNode level) {
    ReadAttributeString(level, "setting", mSettings.setting);
    ReadAttributeInt(level, "line_size", mSettings.line_size);
    ReadAttributeFloat(level, "moving_time", mSettings.moving_time);
    ReadAttributeFloat(level, "moving_delay", mSettings.moving_delay);
    ReadAttributeFloat(level, "bonus_work_time", mSettings.bonus_work_time);
    ReadAttributeFloat(level, "work_time", mSettings.work_time);
    ReadAttributeInt(level, "low_prioriry", mSettings.low_prioriry);
    ReadAttributeInt(level, "hi_prioriry", mSettings.hi_prioriry);
    ReadAttributeFloat(level, "bonus_chance", mSettings.bonus_chance);
    for (XmlNode element : level.children()) {
        const char* name = element.name();
        if (std::strcmp(name, "available_hex") == 0)
            AddKind(readKind(element));
        else if (std::strcmp(name, "available_bonus") == 0)
            AddBonus(readBonus(element));
        else if (std::strcmp(name, "nodes") == 0)
            AddNodes(element);
    }
}

// Builds one cell as three nodes loaded from the same element, one per layer, all stored under the
// same name. Until the last loop the local array owns them, so an early return frees all three.
bool HexBoard::AddNodes(XmlNode element) {
    std::unique_ptr<QCHexagonNode> nodes[3];
    bool loaded = true;
    for (auto& node : nodes) {
        node = std::make_unique<QCHexagonNode>(&mRunner);
        // Load stands on the left of the && so that it still runs for the remaining nodes after
        // one has failed.
        loaded = node->Load(element) && loaded;
    }
    if (!loaded) return false;
    const std::string& name = nodes[0]->GetName();
    if (mLayers[0].count(name)) {
        LogMessage("Warning! Hexnode <%s> alredy present.", name.c_str());
        return false;
    }
    // The partners are plain pointers. They stay valid when the unique_ptrs move into the maps
    // below, since the nodes themselves do not move, and neither does the name that the reference
    // above points to.
    nodes[0]->SetPartners(nodes[1].get(), nodes[2].get());
    nodes[0]->SetTimes(mSettings.moving_time, mSettings.moving_delay, mSettings.work_time);
    for (int layer = 0; layer < 3; ++layer) mLayers[layer][name] = std::move(nodes[layer]);
    return true;
}

// For a repeated name emplace keeps the first template, but the name list still grows. With A, A
// and B listed, A fills two of the three places AssignRandomHex draws from.
void HexBoard::AddKind(const HexTemplate& kind) {
    mKinds.emplace(kind.name, kind);
    mKindNames.push_back(kind.name);
}

// Besides being the list random bonuses are drawn from, mBonusNames sets the order in which
// ResolveChain fires the bonuses of a chain.
void HexBoard::AddBonus(const HexBonusDef& bonus) {
    mBonuses.emplace(bonus.name, bonus);
    mBonusNames.push_back(bonus.name);
}

// The lists of borrowed node pointers are emptied before the layers that own the nodes, so no list
// is left pointing at a deleted node.
void HexBoard::ClearLevel() {
    mDrawn.clear();
    for (auto& list : mLists) list.clear();
    mKinds.clear();
    mKindNames.clear();
    mBonuses.clear();
    mBonusNames.clear();
    mChain.clear();
    mRefillPriorities.clear();
    mChainBlocked = mResolving = mCheckChains = false;
    for (auto& layer : mLayers) layer.clear();
}

FrameAnimation* HexBoard::GetHexAnimation() {
    return mAnimations.GetAnimation("hexogon_color");
}

// Starts play on the loaded cells. The lists are emptied first, so a second call does not enter a
// cell twice, and they take the name order of the maps.
void HexBoard::BeginLevel() {
    mBonusTimeLeft = 0.0f;
    for (auto& list : mLists) list.clear();
    for (auto& [name, node] : mLayers[0]) {
        node->SetLayer1(true);
        node->Attach(this);
        // With keep set, the first hexes appear without the generate action.
        AssignRandomHex(*node, true);
        mLists[0].push_back(node.get());
    }
    // Cycles go first because the next two calls read the directions that remain: a dropped
    // direction must neither add a refill priority nor make a cell look fed.
    dropDirectionCycles();
    collectRefillPriorities();
    logUnfedCells();
    for (int layer = 1; layer < 3; ++layer) {
        for (auto& [name, node] : mLayers[layer]) {
            node->Attach(this);
            mLists[layer].push_back(node.get());
            node->SetVisible(false);
        }
    }
    // Comes last, since the search needs attached cells that already hold their hexes.
    EnsurePossibleChain();
}

void HexBoard::collectRefillPriorities() {
    // The set sorts the priorities and removes repeats: 3, 1, 3 and 9 with a range of 1 to 5 leave
    // 1 and 3. UpdateRules can then skip values no direction has, however wide the range is.
    std::set<int32_t> priorities;
    for (const QCHexagonNode* node : mLists[0])
        for (const HexDirection& direction : node->GetDirections())
            if (direction.priority >= mSettings.low_prioriry && direction.priority <= mSettings.hi_prioriry)
                priorities.insert(direction.priority);
    mRefillPriorities.assign(priorities.begin(), priorities.end());
}

// A depth-first walk with its own stack instead of recursion. For A to B, B to C and C to A,
// starting at A, it is the direction from C to A that is dropped.
void HexBoard::dropDirectionCycles() {
    // A walk along the directions the refill uses, from the cells in name order; a direction to a
    // cell on the walk's own path closes a circle.
    enum { kNew, kOnPath, kDone };
    std::map<const QCHexagonNode*, int> marks;
    struct Step {
        QCHexagonNode* node;
        size_t next;
    };
    for (QCHexagonNode* root : mLists[0]) {
        if (marks[root] != kNew) continue;
        marks[root] = kOnPath;
        std::vector<Step> path{{root, 0}};
        while (!path.empty()) {
            QCHexagonNode* node = path.back().node;
            size_t index = path.back().next;
            const std::vector<HexDirection>& directions = node->GetDirections();
            if (index >= directions.size()) {
                marks[node] = kDone;
                path.pop_back();
                continue;
            }
            const HexDirection& direction = directions[index];
            QCHexagonNode* next = FindNode(direction.neighbor);
            // Directions to missing cells or outside the priority range are passed over, as the
            // refill does not use them; a circle that needs one of them is left alone.
            if (!next || direction.priority < mSettings.low_prioriry ||
                direction.priority > mSettings.hi_prioriry) {
                ++path.back().next;
                continue;
            }
            // A cell not seen before gets a zero mark from the map, which equals kNew. A direction
            // from a cell to itself finds kOnPath and is dropped too.
            int& mark = marks[next];
            if (mark == kOnPath) {
                LogMessage("Error! Direction cycle: direction of hexnode <%s> to <%s> is dropped.",
                           node->GetName().c_str(), next->GetName().c_str());
                // The index is not advanced here, because the direction after the dropped one now
                // stands in its place.
                node->DropDirection(index, *next);
                continue;
            }
            // Must happen before the push below, after which path.back() is the new cell and no
            // longer this one.
            ++path.back().next;
            if (mark == kNew) {
                mark = kOnPath;
                path.push_back({next, 0});
            }
        }
    }
}

void HexBoard::logUnfedCells() const {
    // Hexes reach a cell from a generator along directions of the priorities the refill walks.
    std::set<std::string> fed;
    // A flood fill from the generators. A cell enters the open list only when it is new to fed, so
    // the walk ends even if cells feed each other.
    std::vector<const QCHexagonNode*> open;
    for (const QCHexagonNode* node : mLists[0])
        if (node->IsGenerator() && fed.insert(node->GetName()).second) open.push_back(node);
    while (!open.empty()) {
        const QCHexagonNode* node = open.back();
        open.pop_back();
        for (const HexDirection& direction : node->GetDirections()) {
            if (direction.priority < mSettings.low_prioriry || direction.priority > mSettings.hi_prioriry)
                continue;
            const QCHexagonNode* next = FindNode(direction.neighbor);
            if (next && fed.insert(next->GetName()).second) open.push_back(next);
        }
    }
    for (const QCHexagonNode* node : mLists[0])
        if (!fed.count(node->GetName()))
            LogMessage("Warning! Hexnode <%s> can never be refilled.", node->GetName().c_str());
}

// One frame in a fixed order: effects, then either the bonus clock or the refill, then the nodes,
// and last the checks that depend on the nodes' new states.
HexStep HexBoard::UpdateRules(float dt) {
    mRunner.Update(dt);
    bool running = false;
    float progress = 0.0f;
    if (mBonusTimeLeft > 0.0f) {
        mBonusTimeLeft -= dt;
        running = true;
        float work = mSettings.bonus_work_time;
        // The frame in which the clock runs out still counts as running and reports full progress.
        // With a work time of 2, 0.5 left and a dt of 0.6, the quotient is 1.05 and is cut to 1,
        // so the bonuses get a last step at 1.
        progress = work > 0.0f ? std::clamp((work - mBonusTimeLeft) / work, 0.0f, 1.0f) : 1.0f;
    } else {
        // Each priority is tried on the whole board before the next higher number, so lower
        // numbers get the first claim on a source. A source emptied on the way can itself be
        // filled later in the same frame.
        for (int32_t p : mRefillPriorities)
            for (QCHexagonNode* node : mLists[0])
                if (node->GetState() == QCHexagonNode::kEmpty) RefillNode(*node, p);
    }
    HexStep step;
    step.settled = true;
    // Update is called before the && looks at settled, so a cell that is not settled does not stop
    // the others from being updated.
    for (QCHexagonNode* node : mLists[0]) step.settled = node->Update(dt, running, progress) && step.settled;
    for (int layer = 1; layer < 3; ++layer)
        for (QCHexagonNode* node : mLists[layer]) node->Update(dt, running, progress);
    // resolved is reported for a single frame, because the flag is cleared with it. The chain
    // check is only requested here: hexes may still be moving when the board counts as settled,
    // and the request waits below until every cell is idle.
    if (step.settled && mResolving) {
        mResolving = false;
        step.resolved = true;
        mCheckChains = true;
    }
    // Never under a chain the player holds.
    if (mCheckChains && mChain.empty() &&
        std::all_of(mLists[0].begin(), mLists[0].end(),
                    [](const QCHexagonNode* node) { return node->GetState() == QCHexagonNode::kIdle; })) {
        mCheckChains = false;
        EnsurePossibleChain();
    }
    return step;
}

// A null node leaves the chain as it is, so the mouse may cross the gaps between cells without
// breaking it.
void HexBoard::DragOver(QCHexagonNode* node) {
    if (node && !mChainBlocked && !mResolving) ExtendChain(*node);
}

// The chain must be resolved before CancelChain empties it. The block is lifted last because
// CancelChain sets it, and without that no new chain could start.
void HexBoard::ReleaseChain() {
    if (mResolving) return;
    ResolveChain();
    CancelChain();
    mChainBlocked = false;
}

QCHexagonNode* HexBoard::FindNode(const std::string& name) const {
    auto it = mLayers[0].find(name);
    return it == mLayers[0].end() ? nullptr : it->second.get();
}

void HexBoard::ExtendChain(QCHexagonNode& node) {
    if (mChain.empty()) {
        mChain.push_back(node.GetName());
        node.SetInChainMark(true);
        return;
    }
    QCHexagonNode* last = FindNode(mChain.back());
    // The mouse rests on the same cell for many frames, so meeting the last cell again changes
    // nothing.
    if (!last || last == &node) return;
    if (AreLinked(*last, node) && CanJoinChain(node) && !IsInChain(node)) {
        mChain.push_back(node.GetName());
        node.SetInChainMark(true);
        return;
    }
    // A wrong step loses the whole chain, and so does going back: with A and B chained, returning
    // to A fails as A is already in it. The block set by CancelChain then lasts until the button
    // is released.
    CancelChain();
}

void HexBoard::CancelChain() {
    for (const std::string& name : mChain)
        if (QCHexagonNode* node = FindNode(name)) node->SetInChainMark(false);
    mChainBlocked = true;
    mChain.clear();
}

// The link must be listed on both sides; a one-way link does not let a chain pass.
bool HexBoard::AreLinked(const QCHexagonNode& a, const QCHexagonNode& b) const {
    return QCHexagonNode::HasLink(a, b) && QCHexagonNode::HasLink(b, a);
}

bool HexBoard::IsInChain(const QCHexagonNode& node) const {
    return std::find(mChain.begin(), mChain.end(), node.GetName()) != mChain.end();
}

// Bonuses fit any kind, and the first plain hex of the chain decides what the others must be. Red,
// bonus, red is accepted and red, bonus, blue is not, while a chain of bonuses alone still takes
// any kind.
bool HexBoard::CanJoinChain(const QCHexagonNode& node) const {
    std::string kind;
    for (const std::string& name : mChain) {
        if (name == node.GetName()) return false;
        const QCHexagonNode* entry = FindNode(name);
        if (!entry || entry->IsBonus()) continue;
        if (kind.empty())
            kind = entry->GetHexName();
        else if (entry->GetHexName() != kind)
            return false;
    }
    if (node.IsBonus() || kind.empty()) return true;
    return node.GetHexName() == kind;
}

// Gives the kind of the first plain hex, or an empty name when the chain holds only bonuses.
std::string HexBoard::chainKind() const {
    for (const std::string& name : mChain)
        if (const QCHexagonNode* entry = FindNode(name); entry && !entry->IsBonus())
            return entry->GetHexName();
    return {};
}

// The pointer leads into the map and stays valid until ClearLevel, even if more kinds are added.
const HexTemplate* HexBoard::FindKind(const std::string& name) const {
    auto it = mKinds.find(name);
    return it == mKinds.end() ? nullptr : &it->second;
}

// Pays out the chain and fires its cells. A chain shorter than line_size returns before mResolving
// is set, so ReleaseChain just drops it and the player can drag again at once.
void HexBoard::ResolveChain() {
    int32_t lineSize = mSettings.line_size;
    if (int64_t(mChain.size()) < lineSize) return;
    mResolving = true;
    auto kindIt = mKinds.find(chainKind());
    if (kindIt != mKinds.end()) {
        HexTemplate& kind = kindIt->second;
        // A kind with a target element stops earning once its target is reached, and this covers
        // the time reward below as well as the progress.
        if (kind.progress < kind.target_progress || kind.target_progress_element.empty()) {
            int64_t n = int64_t(mChain.size());
            // Each hex earns the base and each one beyond line_size also the bonus. Five hexes
            // with a line of 3, base 10 and bonus 5 add 50 + 10 = 60. The sum is made in 64 bits
            // and cut to the target, so large level values cannot overflow it.
            int64_t progress = int64_t(kind.progress) + int64_t(kind.progress_base) * n +
                               int64_t(kind.progress_bonus) * std::max<int64_t>(0, n - lineSize);
            kind.progress = int32_t(
                std::clamp<int64_t>(std::min<int64_t>(progress, kind.target_progress), INT32_MIN, INT32_MAX));
            OnKindProgress(kind);
            float reward = kind.time_base * float(n);
            if (n != lineSize) reward += float(n - lineSize) * kind.time_bonus;
            // The reward is paid by turning the elapsed time back, not below zero. Five hexes with
            // a line of 3, time_base 1 and time_bonus 0.5 give 5 + 1 = 6.
            mElapsed = std::max(0.0f, mElapsed - reward);
        }
    }
    // Plain hexes fire first and bonuses are set aside, so that they can go off in the order of
    // the level's bonus list and not in the order they were dragged.
    std::vector<std::string> rest;
    for (const std::string& name : mChain) {
        QCHexagonNode* node = FindNode(name);
        if (!node) continue;
        if (node->IsBonus()) {
            rest.push_back(name);
            continue;
        }
        node->SetHitByBonus(false);
        if (node->GetState() == QCHexagonNode::kIdle) node->Fire();
    }
    bool fired = false;
    for (const std::string& bonus : mBonusNames) {
        for (auto it = rest.begin(); it != rest.end();) {
            QCHexagonNode* node = FindNode(*it);
            if (!node || !node->IsBonus() || node->GetHexName() != bonus) {
                ++it;
                continue;
            }
            fired = true;
            node->SetHitByBonus(false);
            // A bonus that is no longer idle is not fired a second time, but it is still taken off
            // the list.
            if (node->GetState() != QCHexagonNode::kIdle || node->Fire())
                it = rest.erase(it);
            else
                ++it;
        }
    }
    // Starts the clock that UpdateRules counts down; no cell is refilled until it has run out.
    if (fired) mBonusTimeLeft = mSettings.bonus_work_time;
}

void HexBoard::AssignRandomHex(QCHexagonNode& node, bool keep) {
    float chance = mSettings.bonus_chance;
    // The draw ends at 0.999, so a chance of 1 always gives a bonus, and a chance of 0 skips the
    // draw altogether.
    bool bonus = chance != 0.0f && RandomFloat(0.0f, 0.999f) < chance;
    const std::vector<std::string>& names = bonus ? mBonusNames : mKindNames;
    // Also reached when a bonus was drawn but the level lists none; the node then keeps the hex it
    // had.
    if (names.empty()) {
        LogMessage("%s", kNoTemplates);
        return;
    }
    const std::string& name = names[size_t(RandomInt(0, int32_t(names.size()) - 1))];
    node.SetHex(name);
    node.SetBonus(bonus);
    if (bonus) {
        auto it = mBonuses.find(name);
        node.SetBonusDef(it == mBonuses.end() ? HexBonusDef{} : it->second);
    }
    if (!keep) node.RunAction("hexogon_generate", false);
}

// Pulls a hex into an empty cell from the first source that has a direction here with this
// priority. The source becomes empty in turn, so the gap wanders back against the directions.
void HexBoard::RefillNode(QCHexagonNode& node, int32_t priority) {
    for (const std::string& name : node.GetSources()) {
        QCHexagonNode* source = FindNode(name);
        if (!source || !source->HasDirectionTo(node.GetName(), priority)) continue;
        // A busy source makes the cell wait for this priority; the other sources are not tried in
        // its place.
        if (source->GetState() != QCHexagonNode::kIdle) return;
        source->SetState(QCHexagonNode::kEmpty);
        node.SetSource(source->GetHexName(), source->GetPosition());
        node.SetBonus(source->IsBonus());
        // Sets the bonus definition along with the name, so a bonus that moves still works in its
        // new cell.
        SetNodeHex(node.GetName(), source->GetHexName());
        node.SetState(QCHexagonNode::kMoving);
        return;
    }
}

void HexBoard::FireNodes(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        QCHexagonNode* node = FindNode(name);
        if (!node) continue;
        // Marks the cell as hit by a bonus, where ResolveChain clears the same mark for cells the
        // player chained. It is set even on a cell that is not idle and so does not fire.
        node->SetHitByBonus(true);
        if (node->GetState() == QCHexagonNode::kIdle) node->Fire();
    }
}

std::vector<std::string> HexBoard::ScanSegments(const QCHexagonNode& bonus) const {
    std::vector<std::string> names;
    IntPoint b = bonus.GetPosition();
    for (const HexSegment& segment : bonus.GetBonusDef().segments) {
        LogMessage("Start diagonal scaning: a1 = %f(%f), a2 = %f(%f)", segment.first,
                   segment.first / kPi * 180.0f, segment.second, segment.second / kPi * 180.0f);
        for (const QCHexagonNode* node : mLists[0]) {
            if (node == &bonus) continue;
            IntPoint e = node->GetPosition();
            // Screen y grows downwards, so it is negated to let angles grow counter-clockwise.
            int32_t dx = e.x - b.x, up = -(e.y - b.y);
            float a = scanAngle(dx, up);
            LogMessage("Object: %s, normal x: %f, normal y: %f", node->GetName().c_str(), float(dx),
                       float(up));
            LogMessage("              ->angle %f(%f)", a, a / kPi * 180.0f);
            // The first angle belongs to the segment and the second does not, so a cell on the
            // border of two adjoining segments is taken once. A sector across angle 0 needs two
            // segments, such as 315 to 360 and 0 to 45 degrees.
            if (segment.first <= a && a < segment.second) names.push_back(node->GetName());
        }
    }
    return FilterTargets(names);
}

// Leaves out cells of the chain, which ResolveChain fires itself while mChain is still filled, and
// cells already being destroyed. Names without a cell pass through, and FireNodes skips them.
std::vector<std::string> HexBoard::FilterTargets(const std::vector<std::string>& names) const {
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        if (std::find(mChain.begin(), mChain.end(), name) != mChain.end()) continue;
        const QCHexagonNode* node = FindNode(name);
        if (node && node->GetState() == QCHexagonNode::kDestroying) continue;
        kept.push_back(name);
    }
    return kept;
}

std::string HexBoard::GetBonusType(const std::string& bonus) const {
    auto it = mBonuses.find(bonus);
    return it == mBonuses.end() ? std::string() : it->second.type;
}

std::string HexBoard::GetBonusEffectAnim(const std::string& bonus) const {
    auto it = mBonuses.find(bonus);
    return it == mBonuses.end() ? std::string() : it->second.effect_anim;
}

std::string HexBoard::GetBonusEffectId(const std::string& bonus) const {
    auto it = mBonuses.find(bonus);
    return it == mBonuses.end() ? std::string() : it->second.effect_id;
}

std::string HexBoard::GetNodeHex(const std::string& name) const {
    const QCHexagonNode* node = FindNode(name);
    return node ? node->GetHexName() : std::string();
}

// Whether the hex is a bonus follows from its name alone. A plain hex leaves the old bonus
// definition in the node, so the bonus flag has to be checked before that is used.
void HexBoard::SetNodeHex(const std::string& name, const std::string& hex) {
    QCHexagonNode* node = FindNode(name);
    if (!node) return;
    auto it = mBonuses.find(hex);
    node->SetBonus(it != mBonuses.end());
    if (it != mBonuses.end()) node->SetBonusDef(it->second);
    node->SetHex(hex);
}

// Used both by the swirl pulse and by EnsurePossibleChain. Cells being destroyed keep their hex.
void HexBoard::RerollAllHexes() {
    for (QCHexagonNode* node : mLists[0])
        if (node->GetState() != QCHexagonNode::kDestroying) AssignRandomHex(*node, true);
}

std::string HexBoard::PickRegenerateBonus() const {
    if (mBonusNames.empty()) return {};
    LogMessage("Message: regenerate bonus");
    // Drawn again while the draw is "unknown"; when every bonus is, the first draw stands.
    bool anyKnown = std::any_of(mBonusNames.begin(), mBonusNames.end(),
                                [&](const std::string& name) { return GetBonusType(name) != "unknown"; });
    int32_t last = int32_t(mBonusNames.size()) - 1;
    std::string picked = mBonusNames[size_t(RandomInt(0, last))];
    while (anyKnown && GetBonusType(picked) == "unknown") picked = mBonusNames[size_t(RandomInt(0, last))];
    LogMessage("...regenerated: %s", picked.c_str());
    return picked;
}

void HexBoard::StartBonus(QCHexagonNode& node) {
    if (const HexBonusKind* kind = FindHexBonusKind(node.GetBonusDef().type)) kind->start(*this, node);
}

void HexBoard::StepBonus(QCHexagonNode& node, float progress) {
    const HexBonusKind* kind = FindHexBonusKind(node.GetBonusDef().type);
    // Kinds that do all their work at the start have a null step.
    if (kind && kind->step) kind->step(*this, node, progress);
}

// Shows the effect on the cell's layer-3 node. The animation and action are found by the hex name,
// so the node must still hold its bonus hex when this is called.
void HexBoard::ShowBonusEffect(QCHexagonNode& node) {
    QCHexagonNode* effect = node.GetLayer3();
    if (!effect) return;
    effect->SetVisible(true);
    effect->PlayHexAnim(GetBonusEffectAnim(node.GetHexName()), false);
    effect->RunAction(GetBonusEffectId(node.GetHexName()), false);
}

// Tries each way on from node and steps back when it leads nowhere. depth is the number of cells
// in path, and kind stays empty until a plain hex has been met.
bool HexBoard::searchChain(const QCHexagonNode& node, int depth, const std::string& kind, bool anyKind,
                           std::vector<const QCHexagonNode*>& path, int& budget) const {
    if (depth >= mSettings.line_size) return true;
    // The budget is passed by reference and shared by all starting cells, which bounds the whole
    // search and not just one branch.
    if (--budget <= 0) return true;
    for (const std::string& name : node.GetLinks()) {
        const QCHexagonNode* next = FindNode(name);
        if (!next || next->GetState() != QCHexagonNode::kIdle || !AreLinked(node, *next)) continue;
        if (std::find(path.begin(), path.end(), next) != path.end()) continue;
        if (!anyKind && !next->IsBonus() && !kind.empty() && next->GetHexName() != kind) continue;
        path.push_back(next);
        bool found =
            searchChain(*next, depth + 1, next->IsBonus() ? kind : next->GetHexName(), anyKind, path, budget);
        path.pop_back();
        if (found) return true;
    }
    return false;
}

bool HexBoard::HasPossibleChain(bool anyKind) const {
    // Lines of one or none need no links: zero or less is always possible, and one needs only that
    // the board has a cell.
    if (mSettings.line_size <= 1) return mSettings.line_size <= 0 || !mLists[0].empty();
    int budget = kChainSearchBudget;
    std::vector<const QCHexagonNode*> path;
    for (const QCHexagonNode* node : mLists[0]) {
        if (node->GetState() != QCHexagonNode::kIdle) continue;
        path.assign(1, node);
        std::string kind = node->IsBonus() ? std::string() : node->GetHexName();
        if (searchChain(*node, 1, kind, anyKind, path, budget)) return true;
    }
    return false;
}

void HexBoard::EnsurePossibleChain() {
    // Hexes of one kind everywhere could not make a chain either: nothing to re-roll for.
    if ((mKindNames.empty() && mBonusNames.empty()) || !HasPossibleChain(true)) return;
    for (int i = 0; i < kMaxReshuffles; ++i) {
        // Checked before each re-roll, so a board that already has a chain is left untouched; the
        // result of the last re-roll is checked after the loop.
        if (HasPossibleChain()) return;
        RerollAllHexes();
    }
    if (!HasPossibleChain()) LogMessage("Warning! No chain can be made on the hexagon board.");
}
