// One cell of the hexagon board. The three nodes of a cell stand at one place: layer 1 holds and
// shows a hex and takes part in chains, refills and bonuses; layer 2 shows the destroy effect, layer
// 3 the bonus effect. A node is an effect item and draws a frame of "hexogon_color".
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "graphics/effect_item.h"
#include "graphics/frame_animation.h"
#include "minigame/hex_types.h"
#include "platform/draw/graphics.h"

class EffectRunner;
class HexBoard;

struct HexDirection {
    std::string neighbor;
    int32_t priority = 1000;
    std::string drop_effect;  // stored; no rule reads it
};

class QCHexagonNode : public QEffectItem {
  public:
    enum State { kEmpty = 0, kIdle = 1, kDestroying = 2, kMoving = 3, kGenerating = 4 };

    explicit QCHexagonNode(EffectRunner* runner);
    ~QCHexagonNode() override;

    void SetAlpha(float alpha) override { mAlpha = alpha; }
    void SetScale(float scale) override { mScale = scale; }
    void SetVisible(bool visible) override { mHexVisible = visible; }
    void SetScalePoint(IntPoint point) override { mScalePoint = point; }
    void SetOffset(IntPoint offset) override { mOffset = offset; }
    std::vector<QEffectItem*> GetEffectChildren() override { return {}; }

    // False without name, pos_x or pos_y.
    bool Load(XmlNode element);
    // Makes the links of a layer-1 node symmetric and enters it in its neighbours' sources; names of
    // no layer-1 node, and the node's own name, are logged and dropped.
    void Attach(HexBoard* board);
    void SetHex(const std::string& hex);
    void PlayHexAnim(const std::string& name, bool loop);
    void SetState(int state);
    // True when the hex was removed; a bonus of type "unknown" turns into another bonus instead.
    bool Fire();
    // True when settled.
    bool Update(float dt, bool bonusRunning, float bonusProgress);
    // The board draws a node whose hex is visible and whose animation plays or is paused.
    bool IsDrawable() const;
    void Draw(platform::Graphics& g, IntPoint position);
    static bool HasLink(const QCHexagonNode& a, const QCHexagonNode& b);

    // The "wind" pulse: the hexes of the linked nodes rotate by a random non-zero step.
    void ResortArround();
    // The pulse schedule of "wind" and "swirlgem": the first pulse at the start, pulse k once the
    // bonus progress reaches k / pulse_count.
    void StartPulses(void (*pulse)(HexBoard&, QCHexagonNode&));
    void StepPulses(float progress, void (*pulse)(HexBoard&, QCHexagonNode&));

    const std::string& GetName() const { return mName; }
    IntPoint GetPosition() const { return mPos; }
    IntPoint GetDrawPosition() const { return mDrawPos; }
    IntPoint GetOffset() const { return mOffset; }
    int GetState() const { return mState; }
    const std::string& GetHexName() const { return mHexName; }
    bool IsHexVisible() const { return mHexVisible; }
    bool IsBonus() const { return mBonus; }
    void SetBonus(bool bonus) { mBonus = bonus; }
    const HexBonusDef& GetBonusDef() const { return mBonusDef; }
    void SetBonusDef(const HexBonusDef& def) { mBonusDef = def; }
    bool IsInChainMark() const { return mInChain; }
    void SetInChainMark(bool on) { mInChain = on; }
    bool IsHitByBonus() const { return mHitByBonus; }
    void SetHitByBonus(bool on) { mHitByBonus = on; }
    bool IsGenerator() const { return mGenerator; }
    bool IsLayer1() const { return mLayer1; }
    void SetLayer1(bool on) { mLayer1 = on; }
    const std::set<std::string>& GetLinks() const { return mLinks; }
    void AddLink(const std::string& name) { mLinks.insert(name); }
    const std::set<std::string>& GetSources() const { return mSources; }
    void AddSource(const std::string& name) { mSources.insert(name); }
    void RemoveSource(const std::string& name) { mSources.erase(name); }
    const std::vector<HexDirection>& GetDirections() const { return mDirections; }
    // Drops a direction; the neighbour forgets this node as a source unless another direction names it.
    void DropDirection(size_t index, QCHexagonNode& neighbor);
    // Whether a direction of this node names the node with that priority.
    bool HasDirectionTo(const std::string& name, int32_t priority) const;
    void SetSource(const std::string& hex, IntPoint position) {
        mSourceHex = hex;
        mSourcePos = position;
    }
    void SetTimes(float movingTime, float movingDelay, float workTime) {
        mMovingTime = movingTime;
        mMovingDelay = movingDelay;
        mWorkTime = workTime;
    }
    void SetPartners(QCHexagonNode* layer2, QCHexagonNode* layer3) {
        mLayer2 = layer2;
        mLayer3 = layer3;
    }
    QCHexagonNode* GetLayer2() const { return mLayer2; }
    QCHexagonNode* GetLayer3() const { return mLayer3; }
    FrameAnimation& GetAnimation() { return mAnimation; }
    const std::string& GetCurrentAnim() const { return mCurrentAnim; }
    float GetTimer() const { return mTimer; }
    int GetPulseCount() const { return mPulseCount; }

  private:
    int mState = kEmpty;
    FrameAnimation mAnimation;
    std::string mName;
    IntPoint mPos, mDrawPos, mScalePoint;
    std::vector<HexDirection> mDirections;
    std::set<std::string> mLinks, mSources;
    IntPoint mOffset;
    bool mHexVisible = true;
    float mScale = 1.0f, mAlpha = 1.0f;
    platform::Color mColor{255, 255, 255, 255};
    HexBoard* mBoard = nullptr;
    bool mInChain = false;
    std::string mHexName;
    float mMovingTime = 0.0f, mMovingDelay = 0.0f, mWorkTime = 0.0f;
    float mTimer = 0.0f;
    bool mGenerator = false, mBonus = false, mHitByBonus = false;
    std::string mSourceHex;
    IntPoint mSourcePos;
    std::string mCurrentAnim;
    EffectRunner* mRunner;
    QCHexagonNode* mLayer2 = nullptr;
    QCHexagonNode* mLayer3 = nullptr;
    bool mLayer1 = false;
    HexBonusDef mBonusDef;
    float mNextPulse = kNoPulse;
    int mPulseCount = 0;

    static constexpr float kNoPulse = 100500.0f;
};
