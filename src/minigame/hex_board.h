// The rules of the hexagon board: its cells in three layers, the hex kinds and bonus hexes of the
// level, the chain the player drags, the refill of emptied cells and the five bonus kinds. The
// hexagon screen drives it from its mouse handlers and its frame step.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "graphics/effect_runner.h"
#include "graphics/frame_animation.h"
#include "minigame/hex_types.h"
#include "minigame/hexagon_node.h"
#include "platform/draw/graphics.h"

// The level's numbers the rules use.
struct HexSettings {
    std::string setting;  // prefix of every hex animation state
    int32_t line_size = 0;
    float moving_time = 0.0f, moving_delay = 0.0f, bonus_work_time = 0.0f, work_time = 0.0f;
    int32_t low_prioriry = 0, hi_prioriry = 0;
    float bonus_chance = 0.0f;
};

// A layer-1 node drawn over the mouse this frame, for picking.
struct HexDrawnNode {
    QCHexagonNode* node = nullptr;
    platform::Image* image = nullptr;
    platform::Rect target, source;
};

// What one frame of the rules did.
struct HexStep {
    bool settled = false;   // no layer-1 node empty or destroying
    bool resolved = false;  // a resolve has just settled
};

class HexBoard {
  public:
    HexBoard();
    virtual ~HexBoard();
    HexBoard(const HexBoard&) = delete;
    HexBoard& operator=(const HexBoard&) = delete;

    // The "level" element's settings, kinds, bonuses and cells (attributes it lacks keep their value).
    void LoadLevelElements(XmlNode level);
    // One "nodes" element: three nodes; false (nothing kept) when one fails to load or the name is
    // already a cell.
    bool AddNodes(XmlNode element);
    void AddKind(const HexTemplate& kind);
    void AddBonus(const HexBonusDef& bonus);
    // Deletes every node, kind and bonus; the settings stay.
    void ClearLevel();
    // Attaches every node and gives every cell a random hex.
    void BeginLevel();

    // One frame: the effects, the bonus clock or else the refill pass, every node's update.
    HexStep UpdateRules(float dt);
    // The button is held over node (null: over none).
    void DragOver(QCHexagonNode* node);
    // The button was released: the chain resolves and ends.
    void ReleaseChain();

    QCHexagonNode* FindNode(const std::string& name) const;
    void ExtendChain(QCHexagonNode& node);
    void ResolveChain();
    void CancelChain();
    bool AreLinked(const QCHexagonNode& a, const QCHexagonNode& b) const;
    bool IsInChain(const QCHexagonNode& node) const;
    bool CanJoinChain(const QCHexagonNode& node) const;
    void AssignRandomHex(QCHexagonNode& node, bool keep);
    void RefillNode(QCHexagonNode& node, int32_t priority);
    void FireNodes(const std::vector<std::string>& names);
    std::vector<std::string> ScanSegments(const QCHexagonNode& bonus) const;
    std::vector<std::string> FilterTargets(const std::vector<std::string>& names) const;
    std::string GetBonusType(const std::string& bonus) const;
    std::string GetBonusEffectAnim(const std::string& bonus) const;
    std::string GetBonusEffectId(const std::string& bonus) const;
    std::string GetNodeHex(const std::string& node) const;
    void SetNodeHex(const std::string& node, const std::string& hex);
    void RerollAllHexes();
    std::string PickRegenerateBonus() const;

    // The start and step of the bonus kind of a node's bonus hex; nothing for a type with no kind.
    void StartBonus(QCHexagonNode& node);
    void StepBonus(QCHexagonNode& node, float progress);
    void ShowBonusEffect(QCHexagonNode& node);

    // Whether some chain of line_size idle cells can still be dragged; with anyKind, whether the
    // links allow one at all.
    bool HasPossibleChain(bool anyKind = false) const;
    // Re-rolls a board on which no chain is possible, a bounded number of times.
    void EnsurePossibleChain();

    HexSettings& Settings() { return mSettings; }
    const HexSettings& Settings() const { return mSettings; }
    float GetElapsed() const { return mElapsed; }
    void SetElapsed(float elapsed) { mElapsed = elapsed; }
    float GetBonusTimeLeft() const { return mBonusTimeLeft; }
    bool IsResolving() const { return mResolving; }
    bool IsChainBlocked() const { return mChainBlocked; }
    const std::vector<std::string>& GetChain() const { return mChain; }
    const HexTemplate* FindKind(const std::string& name) const;
    const std::vector<std::string>& GetKindNames() const { return mKindNames; }
    const std::vector<std::string>& GetBonusNames() const { return mBonusNames; }
    // Layer 1, 2 or 3, in name order (filled by BeginLevel).
    const std::vector<QCHexagonNode*>& GetNodes(int layer = 1) const { return mLists[layer - 1]; }
    EffectRunner& GetRunner() { return mRunner; }
    // The "hexogon_color" animation the nodes share.
    FrameAnimation* GetHexAnimation();

    // Picking: the mouse position, and the cells drawn over it this frame.
    IntPoint GetMousePosition() const { return mMouse; }
    void SetMousePosition(IntPoint mouse) { mMouse = mouse; }
    void AddDrawnNode(const HexDrawnNode& drawn) { mDrawn.push_back(drawn); }
    std::vector<HexDrawnNode>& DrawnNodes() { return mDrawn; }

  protected:
    // A kind's progress changed (the HUD shows it).
    virtual void OnKindProgress(const HexTemplate& kind) {}

  private:
    bool searchChain(const QCHexagonNode& node, int depth, const std::string& kind, bool anyKind,
                     std::vector<const QCHexagonNode*>& path, int& budget) const;
    std::string chainKind() const;
    // Hexes led back to the cell they left would wait on each other or go back and forth for ever.
    void dropDirectionCycles();
    // A cell no generator can feed stays empty once its hex is gone, and the board never settles.
    void logUnfedCells() const;
    // The priorities some direction of a cell has within the refill's range, in rising order.
    void collectRefillPriorities();

    HexSettings mSettings;
    EffectRunner mRunner;
    AnimationCache mAnimations;
    std::map<std::string, std::unique_ptr<QCHexagonNode>> mLayers[3];
    std::vector<QCHexagonNode*> mLists[3];
    std::map<std::string, HexTemplate> mKinds;
    std::vector<std::string> mKindNames;
    std::map<std::string, HexBonusDef> mBonuses;
    std::vector<std::string> mBonusNames;
    std::vector<std::string> mChain;
    // Only these priorities can refill; found when the level begins.
    std::vector<int32_t> mRefillPriorities;
    bool mChainBlocked = false, mResolving = false;
    bool mCheckChains = false;
    float mBonusTimeLeft = 0.0f, mElapsed = 0.0f;
    IntPoint mMouse;
    std::vector<HexDrawnNode> mDrawn;
};
