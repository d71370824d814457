/*
 * Works out the order in which level parts are drawn, from the base line each part stands on.
 * Static parts paint the area below their line into a raster, and Sort reads from it which part
 * must precede which, then adds chained parts from a hint file or from their named parents. The
 * draw list starts as this static order; moving parts are slotted in by looking up their own line
 * in the raster, and the over parts come last. Registration must come before Sort, and Sort before
 * the list is asked for.
 */
#include "graphics/z_order_manager.h"

#include <algorithm>
#include <set>

#include "engine/files/xml.h"
#include "graphics/item_part.h"
#include "platform/log.h"

namespace {

bool insideRaster(IntPoint p) {
    return p.x >= 0 && p.x < ZOrderManager::kWidth && p.y >= 0 && p.y < ZOrderManager::kHeight;
}

// The base line from its left end; false for a vertical one, which covers no column.
bool baseLine(const QCItemPart* part, IntPoint& a, IntPoint& b, float& slope) {
    a = part->GetOrderPoint(0);
    b = part->GetOrderPoint(1);
    // Callers walk columns from a.x up to b.x, so the ends are put in left-to-right order
    // whichever way the part gives them.
    if (b.x < a.x) std::swap(a, b);
    if (a.x == b.x) return false;
    slope = float(b.y - a.y) / float(b.x - a.x);
    return true;
}

int32_t lineY(IntPoint a, int x, float slope) {
    // From (10,100) with slope 0.5, column 13 gives 101.5, cut to 101. The difference is taken in
    // 64 bits so that far-apart coordinates cannot overflow.
    return int32_t(float(a.y) + float(int64_t(x) - a.x) * slope);
}

std::string partLabel(const QCItemPart* part) {
    std::string owner = part->GetOwner() ? part->GetOwner()->GetOwnerName() : std::string();
    return "<" + owner + ":" + part->GetName() + ">";
}

}  // namespace

ZOrderManager::ZOrderManager() : mRaster(std::make_unique<Cell[]>(size_t(kWidth) * kHeight)) {}

ZOrderManager::~ZOrderManager() = default;

void ZOrderManager::Clear() {
    std::fill_n(mRaster.get(), size_t(kWidth) * kHeight, Cell{0, 0});
    mRasterised.clear();
    mPending.clear();
    mZChildren.clear();
    mZChildrenIndex.clear();
    mStatic.clear();
    mMoving.clear();
    mOver.clear();
    mAttachOver.clear();
    mAttachUnder.clear();
    mDrawList.clear();
}

// Drops backslashes and dots, so "levels\a.xml" gives "z\levelsaxml.xml". Paths that differ only
// in those characters share one hint file.
std::string ZOrderManager::HintFilePath(const std::string& documentPath) {
    std::string name;
    for (char c : documentPath)
        if (c != '\\' && c != '.') name += c;
    return "z\\" + name + ".xml";
}

QCItemPart* ZOrderManager::GetCellOwner(int x, int y) const {
    if (!insideRaster({x, y})) return nullptr;
    return ownerOf(cell(x, y));
}

// Zero means no base line at or above the cell, or a point outside the raster.
int ZOrderManager::GetCellDepth(int x, int y) const {
    return insideRaster({x, y}) ? cell(x, y).depth : 0;
}

void ZOrderManager::RegisterPart(QCItemPart* part, bool moving) {
    // Moving parts skip the raster and its bounds test; their place is looked up again at each
    // rebuild.
    if (moving) {
        mMoving.push_back(part);
        return;
    }
    // A static part with either end outside is not registered at all. rasterise and findRelations
    // rely on this, as they index cells on the line without a check.
    if (!insideRaster(part->GetOrderPoint(0)) || !insideRaster(part->GetOrderPoint(1))) return;
    if (QCItemPart* parent = part->GetZParent()) {
        // Chained parts take their place from the parent instead of their own line, and wait here
        // until Sort has seen them all.
        mPending.emplace_back(parent, part);
        return;
    }
    mRasterised.push_back(part);
    // The index counts from 1, because 0 marks an empty cell.
    rasterise(part, int32_t(mRasterised.size()));
}

// Each cell ends up with the nearest line at or above it, and depth counts from 1 on the line.
// With lines at 100 and 130, a new one at 120 takes 120 to 129 and stops at 130, where its depth
// 11 meets 1. On equal depth the part registered earlier keeps the cell.
void ZOrderManager::rasterise(QCItemPart* part, int32_t index) {
    IntPoint a, b;
    float slope = 0.0f;
    // A vertical line paints nothing but stays in mRasterised, so orderFromRoots counts it as a
    // root.
    if (!baseLine(part, a, b, slope)) return;
    for (int x = a.x; x < b.x; ++x) {
        int32_t y0 = lineY(a, x, slope);
        for (int32_t y = y0; y < kHeight; ++y) {
            Cell& c = cell(x, y);
            int32_t depth = y - y0 + 1;
            if (c.depth != 0 && depth >= c.depth) break;
            c = {depth, index};
        }
    }
}

void ZOrderManager::AttachOver(QCItemPart* part, QCItemPart* attached) {
    if (std::find(mAttachOver.begin(), mAttachOver.end(), std::pair{part, attached}) == mAttachOver.end())
        mAttachOver.emplace_back(part, attached);
}

void ZOrderManager::AttachUnder(QCItemPart* part, QCItemPart* attached) {
    if (std::find(mAttachUnder.begin(), mAttachUnder.end(), std::pair{part, attached}) == mAttachUnder.end())
        mAttachUnder.emplace_back(part, attached);
}

// The map stores positions, not pointers, because the vector moves its lists as it grows. The
// returned reference is likewise good only until the next new parent is added.
std::vector<QCItemPart*>& ZOrderManager::childrenOf(QCItemPart* part) {
    auto [it, added] = mZChildrenIndex.try_emplace(part, mZChildren.size());
    if (added) mZChildren.emplace_back(part, std::vector<QCItemPart*>());
    return mZChildren[it->second].second;
}

const std::vector<QCItemPart*>* ZOrderManager::findChildren(QCItemPart* part) const {
    auto it = mZChildrenIndex.find(part);
    return it == mZChildrenIndex.end() ? nullptr : &mZChildren[it->second].second;
}

// Chains are appended to mZChildren, so run Clear and register the parts again before sorting a
// second time.
void ZOrderManager::Sort(const std::string& documentPath) {
    mStatic.clear();
    mDrawList.clear();
    if (mRasterised.empty()) return;
    // A usable hint file replaces the parents named by the parts altogether; the pending pairs are
    // then dropped, not merged.
    if (readHintFile(documentPath))
        mPending.clear();
    else
        resolvePending();
    orderFromRoots(findRelations());
}

bool ZOrderManager::readHintFile(const std::string& documentPath) {
    XmlDocument document = OpenXmlDocument(HintFilePath(documentPath));
    if (!document) return false;
    XmlNode root = document->child("root");
    if (!root) return false;
    QIPartDirectory* directory = GetPartDirectory();
    auto find = [directory](XmlNode node) -> QCItemPart* {
        std::string item;
        int32_t index = -1;
        ReadAttributeString(node, "item", item);
        ReadAttributeInt(node, "part", index);
        return directory && index >= 0 ? directory->GetPartAt(item, index) : nullptr;
    };
    // A part chains once: a repeated entry would draw it again.
    std::unordered_set<QCItemPart*> chained;
    size_t repeated = 0;
    for (XmlNode parent : root.children("parent")) {
        QCItemPart* part = find(parent);
        bool valid = part != nullptr;
        for (XmlNode chain : parent.children("chain")) {
            if (!valid) break;
            QCItemPart* child = find(chain);
            valid = child != nullptr;
            if (!valid) break;
            if (chained.insert(child).second)
                childrenOf(part).push_back(child);
            else
                ++repeated;
        }
        if (!valid) {
            platform::LogLine("drawing order hints " + HintFilePath(documentPath) +
                              " name a part the level does not have; they are not used");
            // One unknown part rejects the whole file. The lists built so far must go, or
            // resolvePending would add its own chains to them.
            mZChildren.clear();
            mZChildrenIndex.clear();
            return false;
        }
    }
    if (repeated > 0)
        platform::LogLine("drawing order hints " + HintFilePath(documentPath) + " repeat " +
                          std::to_string(repeated) +
                          " chain entries; a part is drawn once, where it first chains");
    return true;
}

void ZOrderManager::resolvePending() {
    // Parents that are roots of their chains first, in declaration order.
    Pairs rest;
    for (const auto& [parent, part] : mPending) {
        if (parent->GetZParent())
            rest.emplace_back(parent, part);
        else
            childrenOf(parent).push_back(part);
    }
    // Then each pair whose parent already stands in a list joins the end of that list.
    std::unordered_map<QCItemPart*, size_t> listOf;
    for (size_t i = 0; i < mZChildren.size(); ++i)
        for (QCItemPart* child : mZChildren[i].second) listOf.try_emplace(child, i);
    // Each pass places the first pair that is ready and starts over, because a placement can make
    // earlier pairs ready. With A as root and the pairs (B,C), (A,B), B joins A's list first, then
    // C does, giving B, C. A pass that places nothing ends the loop.
    for (bool placed = true; placed && !rest.empty();) {
        placed = false;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            auto list = listOf.find(it->first);
            if (list == listOf.end()) continue;
            mZChildren[list->second].second.push_back(it->second);
            listOf.try_emplace(it->second, list->second);
            rest.erase(it);
            placed = true;
            break;
        }
    }
    mPending.clear();
    // What remains hangs on a parent that never reached a list, for instance two parts naming each
    // other. These parts are logged and left out of the static order.
    if (rest.empty()) return;
    platform::LogDetail("Error! Isolated parts (no zorder, no zparent):");
    for (const auto& pair : rest) platform::LogDetail("   --- part: " + partLabel(pair.second));
}

// Walks down each column from a part's line to the first cell of another part, which must be drawn
// later. Only neighbours in a column are paired; parts further down follow through the chain of
// pairs.
ZOrderManager::Pairs ZOrderManager::findRelations() const {
    Pairs relations;
    std::set<std::pair<QCItemPart*, QCItemPart*>> found;
    for (QCItemPart* part : mRasterised) {
        if (part->GetOrderPoint(0) == part->GetOrderPoint(1)) continue;
        IntPoint a, b;
        float slope = 0.0f;
        if (!baseLine(part, a, b, slope)) continue;
        for (int x = a.x; x < b.x; ++x) {
            int32_t y0 = lineY(a, x, slope);
            // Where two lines share a pixel, only the part that owns it speaks for this column.
            if (ownerOf(cell(x, y0)) != part) continue;
            for (int32_t y = y0 + 1; y < kHeight; ++y) {
                QCItemPart* below = ownerOf(cell(x, y));
                if (below == part) continue;
                // The set removes pairs met again in other columns, while the vector keeps the
                // order of discovery, so the result does not depend on pointer values.
                if (below && found.insert({part, below}).second) relations.emplace_back(part, below);
                break;
            }
        }
    }
    return relations;
}

void ZOrderManager::orderFromRoots(const Pairs& relations) {
    std::unordered_set<QCItemPart*> later;
    std::unordered_map<QCItemPart*, std::vector<QCItemPart*>> after, before;
    for (const auto& [first, second] : relations) {
        later.insert(second);
        after[first].push_back(second);
        before[second].push_back(first);
    }
    // Roots are the parts nothing has to precede. If every part has a predecessor, the relations
    // form a loop and the static order stays empty.
    for (QCItemPart* part : mRasterised)
        if (!later.count(part)) mStatic.push_back(part);
    if (mStatic.empty()) {
        platform::LogDetail("!!!Critical Error: Can't find root object, remake z-order");
        return;
    }
    std::unordered_set<QCItemPart*> placed(mStatic.begin(), mStatic.end());
    auto appendChildren = [&](QCItemPart* part) {
        if (const std::vector<QCItemPart*>* children = findChildren(part)) {
            mStatic.insert(mStatic.end(), children->begin(), children->end());
            placed.insert(children->begin(), children->end());
        }
    };
    // A copy, since mStatic grows during the walk. Only a single root gets its chained parts here;
    // with several, the roots' chains are left out.
    std::vector<QCItemPart*> roots = mStatic;
    if (roots.size() == 1)
        appendChildren(roots.front());
    else
        platform::LogDetail("Error! root-object must be once. Ignore [parent-z] to root for all objects!");

    // Depth first from each root: a part follows once all the parts before it are placed.
    std::vector<std::pair<QCItemPart*, size_t>> stack;
    for (QCItemPart* root : roots) {
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [part, next] = stack.back();
            auto successors = after.find(part);
            if (successors == after.end() || next >= successors->second.size()) {
                stack.pop_back();
                continue;
            }
            QCItemPart* candidate = successors->second[next++];
            if (placed.count(candidate)) continue;
            const std::vector<QCItemPart*>& needs = before[candidate];
            // A candidate skipped here is met again from its last predecessor. If A precedes C and
            // B, and B precedes C, C is passed over at A, B is placed, and C follows from B. Parts
            // in a loop never qualify and stay out.
            if (!std::all_of(needs.begin(), needs.end(), [&](QCItemPart* p) { return placed.count(p) != 0; }))
                continue;
            mStatic.push_back(candidate);
            placed.insert(candidate);
            appendChildren(candidate);
            // This may move the stack's storage, so part and next must not be used after it.
            stack.emplace_back(candidate, 0);
        }
    }
}

// Samples the raster along the part's line and takes the owner of the shallowest cell, the closest
// base line above it: depths 5, 2 and 9 choose the 2. An empty cell has depth 0 and beats them
// all, giving null. Equal depths go to the later column.
QCItemPart* ZOrderManager::findMovingOwner(const QCItemPart* part) const {
    IntPoint p0 = part->GetOrderPoint(0), p1 = part->GetOrderPoint(1);
    const Cell* best = insideRaster(p1) ? &cell(p1.x, p1.y) : nullptr;
    if (p1.x > p0.x) {
        float slope = float(int64_t(p1.y) - p0.y) / float(int64_t(p1.x) - p0.x);
        for (int x = std::max(p0.x, 0); x < p1.x && x < kWidth; ++x) {
            int32_t y = lineY(p0, x, slope);
            if (y < 0 || y >= kHeight) continue;
            const Cell& c = cell(x, y);
            if (!best || c.depth <= best->depth) best = &c;
        }
    }
    return best ? ownerOf(*best) : nullptr;
}

// Keeps the group together as under parts, the part, then over parts. Attachments of attachments
// are not followed. The insertion invalidates iterators into mDrawList, including the one passed
// in.
void ZOrderManager::insertWithAttachments(std::vector<QCItemPart*>::iterator at, QCItemPart* part) {
    std::vector<QCItemPart*> group;
    for (const auto& [anchor, attached] : mAttachUnder)
        if (anchor == part) group.push_back(attached);
    group.push_back(part);
    for (const auto& [anchor, attached] : mAttachOver)
        if (anchor == part) group.push_back(attached);
    mDrawList.insert(at, group.begin(), group.end());
}

void ZOrderManager::buildDrawList() {
    mDrawList = mStatic;
    std::vector<QCItemPart*> moving = mMoving;
    // Larger y goes first because each part is inserted right behind its owner, ahead of those
    // already there: 300 then 200 on one owner ends as owner, 200, 300.
    std::stable_sort(moving.begin(), moving.end(), [](const QCItemPart* a, const QCItemPart* b) {
        return a->GetOrderPoint(0).y > b->GetOrderPoint(0).y;
    });
    std::unordered_set<QCItemPart*> attached;
    for (const auto& pair : mAttachOver) attached.insert(pair.second);
    for (const auto& pair : mAttachUnder) attached.insert(pair.second);
    for (QCItemPart* part : moving) {
        // Attached parts come in only with their anchor; if the anchor is not inserted as a moving
        // part, they are not drawn.
        if (attached.count(part)) continue;
        QCItemPart* owner = findMovingOwner(part);
        if (!owner) {
            // Above every base line: last of all, with what it carries.
            insertWithAttachments(mDrawList.end(), part);
            continue;
        }
        auto at = std::find(mDrawList.begin(), mDrawList.end(), owner);
        // An owner that the static order left out gives no place, so the moving part is left out
        // too.
        if (at == mDrawList.end()) continue;
        // Steps past the owner and the parts after it that name a z parent, so a chain is not
        // split from what it hangs on.
        ++at;
        while (at != mDrawList.end() && !(*at)->GetZParentText().empty()) ++at;
        insertWithAttachments(at, part);
    }
    mDrawList.insert(mDrawList.end(), mOver.begin(), mOver.end());
    // Attachments serve a single build and have to be added again before the next one.
    mAttachOver.clear();
    mAttachUnder.clear();
}

const std::vector<QCItemPart*>& ZOrderManager::GetDrawList(bool rebuild) {
    // Sort and Clear empty the list, so the next call builds it even without rebuild. Otherwise
    // moving parts keep their places from the last build.
    if (rebuild || mDrawList.empty()) buildDrawList();
    return mDrawList;
}
