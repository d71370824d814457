// The drawing order of a level's item parts in its oblique top-down view: static parts ordered once
// per load by their base lines on a screen-sized raster, z-children right after their parents,
// moving parts slotted in by their own base line at each rebuild, zover parts last. The board owns
// one for its whole life and installs it (GetZOrderManager).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/helpers.h"
#include "engine/services.h"

class QCItemPart;

class ZOrderManager {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    ZOrderManager();
    ~ZOrderManager();
    ZOrderManager(const ZOrderManager&) = delete;
    ZOrderManager& operator=(const ZOrderManager&) = delete;

    // Raster zeroed, every list emptied; when a level unloads.
    void Clear();
    void RegisterPart(QCItemPart* part, bool moving);
    void RegisterOverPart(QCItemPart* part) { mOver.push_back(part); }
    // The z-children (from the hint file of the object document, else the z-parent declarations)
    // and the static order.
    void Sort(const std::string& documentPath);
    void PostSort() {}
    // Draws attached right after (over) or right before (under) part in the next draw list only.
    void AttachOver(QCItemPart* part, QCItemPart* attached);
    void AttachUnder(QCItemPart* part, QCItemPart* attached);
    // Rebuilt when empty or asked to; else the previous list.
    const std::vector<QCItemPart*>& GetDrawList(bool rebuild);

    // "z\" + the document path without backslashes and points + ".xml".
    static std::string HintFilePath(const std::string& documentPath);

    const std::vector<QCItemPart*>& GetStaticOrder() const { return mStatic; }
    // The part whose base line lies nearest above the cell, or null.
    QCItemPart* GetCellOwner(int x, int y) const;
    int GetCellDepth(int x, int y) const;

  private:
    // depth 0: free. owner: index into mRasterised + 1.
    struct Cell {
        int32_t depth;
        int32_t owner;
    };
    using Pairs = std::vector<std::pair<QCItemPart*, QCItemPart*>>;

    Cell& cell(int x, int y) { return mRaster[size_t(x) * kHeight + size_t(y)]; }
    const Cell& cell(int x, int y) const { return mRaster[size_t(x) * kHeight + size_t(y)]; }
    QCItemPart* ownerOf(const Cell& c) const {
        return c.owner > 0 ? mRasterised[size_t(c.owner - 1)] : nullptr;
    }
    void rasterise(QCItemPart* part, int32_t index);
    bool readHintFile(const std::string& documentPath);
    void resolvePending();
    std::vector<QCItemPart*>& childrenOf(QCItemPart* part);
    const std::vector<QCItemPart*>* findChildren(QCItemPart* part) const;
    Pairs findRelations() const;
    void orderFromRoots(const Pairs& relations);
    QCItemPart* findMovingOwner(const QCItemPart* part) const;
    void buildDrawList();
    void insertWithAttachments(std::vector<QCItemPart*>::iterator at, QCItemPart* part);

    std::unique_ptr<Cell[]> mRaster;
    std::vector<QCItemPart*> mRasterised;
    Pairs mPending;  // (z-parent, part)
    // Parent → parts drawn right after it, in the order the parents were first given children.
    std::vector<std::pair<QCItemPart*, std::vector<QCItemPart*>>> mZChildren;
    std::unordered_map<QCItemPart*, size_t> mZChildrenIndex;
    std::vector<QCItemPart*> mStatic;
    std::vector<QCItemPart*> mMoving;
    std::vector<QCItemPart*> mOver;
    Pairs mAttachOver, mAttachUnder;
    std::vector<QCItemPart*> mDrawList;
};

inline ZOrderManager* GetZOrderManager() {
    return ServiceSlot<ZOrderManager>::Get();
}
