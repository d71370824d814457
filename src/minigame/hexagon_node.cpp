/*
 * Keeps the hex, state and timer of one layer of a cell and draws its current frame. Load() reads
 * the layout, Attach() checks its names against the board, and from there SetState() begins each
 * phase and Update() ends it when its time is up. An empty generator passes through generating to
 * idle, a moved hex goes from moving to idle, and a fired one from destroying to empty.
 * Destruction hands the picture to the layer-2 partner and may start a bonus, whose pulses are
 * spread over the progress passed to Update(). Several calls lead back into the board, which may
 * change this node in the middle of a method.
 */
#include "minigame/hexagon_node.h"

#include <algorithm>

#include "graphics/effect_runner.h"
#include "minigame/hex_board.h"

QCHexagonNode::QCHexagonNode(EffectRunner* runner) : mRunner(runner) {}

QCHexagonNode::~QCHexagonNode() = default;

bool QCHexagonNode::Load(XmlNode element) {
    LoadEffect(element, mRunner);
    bool hasName = ReadAttributeString(element, "name", mName);
    // A missing attribute does not end the load; the rest is still read, and only the result tells
    // the caller that the node is incomplete.
    bool hasX = ReadAttributeCoordinate(element, "pos_x", mPos.x);
    bool hasY = ReadAttributeCoordinate(element, "pos_y", mPos.y);
    ReadAttributeBool(element, "ganarator", mGenerator);
    mDrawPos = mPos;
    // One element may carry a neighbor, a link or both. Repeated links collapse in the set, while
    // repeated directions are all kept.
    for (XmlNode child : element.children("directions")) {
        HexDirection direction;
        if (ReadAttributeString(child, "neighbor", direction.neighbor)) {
            ReadAttributeString(child, "drop_effect", direction.drop_effect);
            ReadAttributeInt(child, "priority", direction.priority);
            mDirections.push_back(direction);
        }
        std::string link;
        if (ReadAttributeString(child, "link", link)) mLinks.insert(link);
    }
    return hasName && hasX && hasY;
}

void QCHexagonNode::Attach(HexBoard* board) {
    // The partners of a cell carry its links too; the layer-1 node alone makes them.
    if (board && mLayer1) {
        // All the cells must be on the board before the first one is attached, since a link to a
        // cell that cannot be found yet is erased for good.
        for (auto it = mLinks.begin(); it != mLinks.end();) {
            QCHexagonNode* other = *it == mName ? nullptr : board->FindNode(*it);
            if (other) {
                other->AddLink(mName);
                ++it;
                continue;
            }
            LogMessage("Error! Invalid link name <%s> in hexnode <%s>", it->c_str(), mName.c_str());
            it = mLinks.erase(it);
        }
        std::erase_if(mDirections, [&](const HexDirection& direction) {
            QCHexagonNode* other =
                direction.neighbor == mName ? nullptr : board->FindNode(direction.neighbor);
            if (other) {
                // Sources are the reverse of directions: the neighbour learns which cells point at
                // it.
                other->AddSource(mName);
                return false;
            }
            LogMessage("Error! Invalid link name <%s> in hexnode <%s>", direction.neighbor.c_str(),
                       mName.c_str());
            return true;
        });
    }
    mBoard = board;
    if (mLayer2) mLayer2->SetVisible(false);
    if (mLayer3) mLayer3->SetVisible(false);
    if (board) {
        // The frame set is shared before the images are loaded, so that the load below works on
        // the board's set.
        if (FrameAnimation* shared = board->GetHexAnimation()) mAnimation.ShareSet(*shared);
    }
    mAnimation.LoadAllImages();
}

// The index must be that of a direction naming this neighbour. With two directions to it of
// different priority, dropping the first keeps the source entry and dropping the second removes
// it.
void QCHexagonNode::DropDirection(size_t index, QCHexagonNode& neighbor) {
    mDirections.erase(mDirections.begin() + std::ptrdiff_t(index));
    if (std::none_of(mDirections.begin(), mDirections.end(),
                     [&](const HexDirection& direction) { return direction.neighbor == neighbor.GetName(); }))
        neighbor.RemoveSource(mName);
}

bool QCHexagonNode::HasDirectionTo(const std::string& name, int32_t priority) const {
    for (const HexDirection& direction : mDirections)
        if (direction.neighbor == name && direction.priority == priority) return true;
    return false;
}

// This ends in kIdle, at the home position and visible, so a caller that wants the hex to move in
// or be generated has to set that state afterwards.
void QCHexagonNode::SetHex(const std::string& hex) {
    mHexName = hex;
    PlayHexAnim(hex, true);
    SetState(kIdle);
}

void QCHexagonNode::PlayHexAnim(const std::string& name, bool loop) {
    // The animation is looked up under the board's setting followed by the name, while
    // mCurrentAnim keeps the bare name.
    std::string key = (mBoard ? mBoard->Settings().setting : std::string()) + name;
    mCurrentAnim = name;
    // Without the state the node shows no frame rather than the one before.
    if (!mAnimation.Play(key, loop, false)) mAnimation.Stop();
}

bool QCHexagonNode::IsDrawable() const {
    int status = mAnimation.GetStatus();
    return mHexVisible && (status == FrameAnimation::kPlaying || status == FrameAnimation::kPaused);
}

// The three timed states restart the timer, whereas kIdle and kEmpty leave it as it is. Setting a
// timed state again therefore starts its phase anew.
void QCHexagonNode::SetState(int state) {
    switch (state) {
        case kDestroying:
            mTimer = 0.0f;
            mHexVisible = false;
            // Layer 1 is hidden from here on; its partner shows the same hex and plays the destroy
            // action in its place.
            if (mLayer2) {
                mLayer2->PlayHexAnim(mHexName, true);
                mLayer2->RunAction("hexogon_destroy", true);
            }
            if (mRunner) mRunner->Update(0.0f);
            // Stored before the bonus starts, so that a bonus that re-rolls the board leaves its own cell.
            mState = kDestroying;
            // A hex removed by another bonus does not start its own, which keeps bonuses from
            // setting each other off.
            if (mBonus && !mHitByBonus && mBoard) mBoard->StartBonus(*this);
            break;
        case kMoving:
            mTimer = 0.0f;
            mHexVisible = true;
            // The move starts from the stored source, so SetSource() has to be called before this
            // state is set.
            mDrawPos = mSourcePos;
            break;
        case kGenerating:
            mTimer = 0.0f;
            mHexVisible = false;
            break;
        case kEmpty:
            mHexVisible = false;
            break;
        case kIdle:
            mHexVisible = true;
            mDrawPos = mPos;
            break;
        default:
            break;
    }
    // For kDestroying this writes the state a second time, so the node ends up destroying even if
    // the bonus gave it another state meanwhile.
    mState = state;
}

bool QCHexagonNode::Fire() {
    // The cell stays occupied here and only gets a new bonus hex, so the caller must not count it
    // as removed.
    if (mBonus && mBonusDef.type == "unknown") {
        if (mBoard) mBoard->SetNodeHex(mName, mBoard->PickRegenerateBonus());
        return false;
    }
    SetState(kDestroying);
    return true;
}

bool QCHexagonNode::Update(float dt, bool bonusRunning, float bonusProgress) {
    bool finished = false;
    mAnimation.Update(dt, finished);
    // A node with a layer-3 partner keeps its hex when an animation ends; one without is an effect
    // layer and disappears.
    if (finished && !mLayer3) {
        mAnimation.Stop();
        SetVisible(false);
    }
    mTimer += dt;
    // Moving and generating hexes already count as settled; only empty and destroying cells report
    // false.
    switch (mState) {
        case kEmpty:
            if (mLayer1 && mGenerator && mBoard) {
                mBoard->AssignRandomHex(*this, false);
                // Set after the hex is assigned, so that the cell stays hidden until the
                // generating time has passed.
                SetState(kGenerating);
            }
            return false;
        case kIdle:
            return true;
        case kDestroying:
            // The bonus steps before the timer is checked, so it still gets its progress in the
            // update that empties the cell.
            if (bonusRunning && mBonus && !mHitByBonus && mBoard) mBoard->StepBonus(*this, bonusProgress);
            if (mTimer >= mWorkTime) SetState(kEmpty);
            return false;
        case kMoving: {
            if (mTimer >= mMovingTime) {
                SetState(kIdle);
                // The timer is cut back to the full time so that the position computed below is
                // exactly the target. From 100 to 160 in 0.4 s, a timer of 0.1 gives 115; an uncut
                // 0.45 would overshoot 160.
                mTimer = mMovingTime;
            }
            // A hex that takes no time is home at once.
            auto way = [&](int32_t from, int32_t to) {
                float part = mMovingTime > 0.0f ? float(to - from) * mTimer / mMovingTime : float(to - from);
                return from + SaturateToInt32(part);
            };
            mDrawPos = {way(mSourcePos.x, mPos.x), way(mSourcePos.y, mPos.y)};
            return true;
        }
        case kGenerating:
            if (mTimer >= mMovingTime) {
                SetState(kIdle);
                mTimer = mMovingTime;
            }
            return true;
        default:
            return true;
    }
}

void QCHexagonNode::Draw(platform::Graphics& g, IntPoint position) {
    const AnimFrame* frame = mAnimation.GetCurrentFrame();
    if (!frame || !frame->image) return;
    platform::Color savedColor = g.GetColor();
    bool savedColorize = g.GetColorizeImages();
    platform::DrawMode savedMode = g.GetDrawMode();
    platform::Color color = mColor;
    // The clamp keeps the product within a byte: an mAlpha of 0.5 on 255 gives 127, and values
    // above 1 count as 1.
    color.a = uint8_t(float(mColor.a) * std::clamp(mAlpha, 0.0f, 1.0f));
    g.SetColor(color);
    g.SetColorizeImages(true);

    // Scaling keeps mScalePoint in place: with the point at 20 and a scale of 0.5 the picture
    // shifts by 10, and 10 + 20 * 0.5 is 20 again.
    platform::Rect target{SaturateToInt32(float(position.x) + float(frame->x_original) +
                                          float(mScalePoint.x) * (1.0f - mScale)),
                          SaturateToInt32(float(position.y) + float(frame->y_original) +
                                          float(mScalePoint.y) * (1.0f - mScale)),
                          SaturateToInt32(float(frame->w) * mScale),
                          SaturateToInt32(float(frame->h) * mScale)};
    platform::Rect source{frame->x, frame->y, frame->w, frame->h};

    if (HasParticles() && !IsOverParticled()) DrawParticles(g, target.x, target.y);
    g.DrawImage(frame->image, target, source);
    // A hex in the chain is drawn a second time additively at low alpha, which brightens it
    // without a picture of its own.
    if (mInChain) {
        g.SetDrawMode(platform::DrawMode::Additive);
        g.SetColor({255, 255, 255, 50});
        g.DrawImage(frame->image, target, source);
    }
    g.SetDrawMode(savedMode);
    g.SetColorizeImages(savedColorize);
    g.SetColor(savedColor);
    if (mLayer1 && mBoard) {
        IntPoint mouse = mBoard->GetMousePosition();
        // Only the rectangle is tested here, so neighbouring cells that overlap can both be
        // entered; the image and both rectangles go along with the node.
        if (target.Contains(mouse.x, mouse.y)) mBoard->AddDrawnNode({this, frame->image, target, source});
    }
    if (HasParticles() && IsOverParticled()) DrawParticles(g, target.x, target.y);
}

bool QCHexagonNode::HasLink(const QCHexagonNode& a, const QCHexagonNode& b) {
    // Looks at one side only, which is enough because Attach() makes the links symmetric.
    return b.mLinks.count(a.mName) != 0;
}

void QCHexagonNode::ResortArround() {
    if (!mBoard) return;
    std::vector<std::string> names =
        mBoard->FilterTargets(std::vector<std::string>(mLinks.begin(), mLinks.end()));
    // With fewer than two cells there is nothing to swap, and the range 1..n - 1 below would be
    // empty.
    if (names.size() < 2) return;
    std::vector<std::string> hexes;
    for (const std::string& name : names) hexes.push_back(mBoard->GetNodeHex(name));
    if (hexes.size() != names.size()) {
        LogMessage("Error: in func <QCHexagonNode::ResortArround> (1)");
        return;
    }
    size_t n = names.size();
    size_t k = size_t(RandomInt(1, int32_t(n) - 1));
    // The hexes were all read before the first write, so none is lost. With n = 4 and k = 1, cell
    // 0 takes hex 1 and cell 3 takes hex 0; as k is never 0 or n, no cell gets its own entry back.
    for (size_t i = 0; i < n; ++i) mBoard->SetNodeHex(names[i], hexes[(i + k) % n]);
}

void QCHexagonNode::StartPulses(void (*pulse)(HexBoard&, QCHexagonNode&)) {
    int n = SaturateToInt32(mBonusDef.pulse_count);
    // Cleared before the early return, so that a bonus without pulses does not run on with the
    // schedule of an earlier one.
    mNextPulse = kNoPulse;
    mPulseCount = 0;
    if (n <= 0 || !mBoard) return;
    pulse(*mBoard, *this);
    mPulseCount = 1;
    mNextPulse = n > 1 ? 1.0f / float(n) : kNoPulse;
}

void QCHexagonNode::StepPulses(float progress, void (*pulse)(HexBoard&, QCHexagonNode&)) {
    int n = SaturateToInt32(mBonusDef.pulse_count);
    // A loop, because one long step can make several pulses due: with n = 4 and one pulse done, a
    // progress of 0.6 fires those of 0.25 and 0.5 and leaves 0.75 as the next. A count of 0 means
    // that StartPulses() started nothing.
    while (mBoard && mPulseCount > 0 && mPulseCount < n && progress >= mNextPulse) {
        pulse(*mBoard, *this);
        ++mPulseCount;
        mNextPulse = mPulseCount < n ? float(mPulseCount) / float(n) : kNoPulse;
    }
}
