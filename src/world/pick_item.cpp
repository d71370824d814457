/*
 * Builds the clickable objects of a level from XML, answers whether a point hits them, and shows
 * their queued clicks as checkmarks. Load registers the object in gPickItemsByName and keeps the
 * names of its partners and of the objects in front; BindLevel turns those names into pointers, so
 * the objects named have to be loaded first. SetHover then spreads along the partners, and HitTest
 * asks along the picks.
 */
#include "world/pick_item.h"

#include <algorithm>
#include <sstream>

#include "world/pick_manager.h"

// Plain pointers, not owned: an object adds itself in Load and leaves in DestroyParts.
std::map<std::string, QCPickItem*> gPickItemsByName;

namespace {

const char* const kCheckmark = "checkmark";
const char* const kCheckmarkNumber = "checkmark_number";
const char* const kIdle = "idle";

// How deep the current hit test is among objects in front of objects (main thread only).
int sPickDepth = 0;

// Text attributes cut to the fixed lengths the game read them with.
std::string attributeCut(XmlNode node, const char* name, size_t size) {
    std::string text;
    ReadAttributeString(node, name, text);
    // Keeps size - 1 characters: with 128, a longer name ends after 127.
    if (text.size() >= size) text.resize(size - 1);
    return text;
}

// 0 for a part without idle frames, as -1 would put the upper bound of std::clamp below its lower
// one.
int32_t lastFrame(QCItemPart* part) {
    return std::max(0, part->GetAnimFrameCount(kIdle) - 1);
}

}  // namespace

// Flips for each edge that crosses the point's row to its right. For the square (0,0) (10,0)
// (10,10) (0,10) and the point (5,5), the left edge gives 50 < 0, no flip, and the right edge 50 >
// 0 with dy = -10, one flip: inside. An empty polygon never enters the loop and gives false.
bool PointInPolygon(const std::vector<IntPoint>& polygon, IntPoint point) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const IntPoint& a = polygon[i];
        const IntPoint& b = polygon[j];
        // Leaves out horizontal edges, so dy is not zero below.
        if ((a.y > point.y) == (b.y > point.y)) continue;
        // point.x < a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y), multiplied out; in double, as
        // the products of two coordinate differences can pass 64 bits.
        double dy = double(b.y) - a.y;
        double lhs = (double(point.x) - a.x) * dy;
        double rhs = (double(b.x) - a.x) * (double(point.y) - a.y);
        // Multiplying by a negative dy turns the comparison round.
        if (dy > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
    }
    return inside;
}

void QCPickItem::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeFloat(node, "dnd_y_offset", mDndYOffset);
    loadCheckmarks(kCheckmark, mCheckmarks);
    loadCheckmarks(kCheckmarkNumber, mCheckmarkNumbers);
    // A later object of the same name stays out of the map, so neither the polygon pick nor a
    // "picks" link finds it.
    gPickItemsByName.try_emplace(GetName(), this);
    ReadAttributeInt(node, "median", mMedian);
    for (XmlNode child : node.children("select_block")) {
        std::string name = attributeCut(child, "pair_item", 128);
        if (!name.empty()) mPartnerNames.push_back(name);
    }
    for (XmlNode child : node.children("picks")) {
        std::string name = attributeCut(child, "pick", 260);
        if (!name.empty()) mPickNames.push_back(name);
    }
    for (XmlNode child : node.children("point")) {
        PickPoint point;
        point.owner = attributeCut(child, "owner", 128);
        point.direction = attributeCut(child, "direction", 128);
        ReadAttributeCoordinate(child, "offs_x", point.offset.x);
        ReadAttributeCoordinate(child, "offs_y", point.offset.y);
        ReadAttributeBool(child, "dynamic", point.dynamic);
        mDynamicPoints = mDynamicPoints || point.dynamic;
        mPoints.push_back(point);
    }
    loadPolygon(node);
    // With a polygon the attribute is not read, and the flag stays as SetAlphaPick left it.
    if (mPolygon.empty()) ReadAttributeBool(node, "alpha_pick", mAlphaPick);
}

void QCPickItem::loadCheckmarks(const char* name, std::vector<QCItemPart*>& parts) {
    for (int i = 0;; ++i) {
        // The first missing index ends the list, so vector index and part index agree and mark i
        // pairs with number i.
        QCItemPart* part = FindPart(name, i);
        if (!part) return;
        part->SetVisible(false);
        part->PlayAnim(kIdle, true, false);
        parts.push_back(part);
    }
}

void QCPickItem::loadPolygon(XmlNode node) {
    std::istringstream numbers(attributeCut(node, "rgn", 2048));
    IntPoint vertex;
    // Stops at the first text that is not a number; an odd number at the end adds no vertex.
    while (numbers >> vertex.x >> vertex.y)
        mPolygon.push_back({ClampCoordinate(vertex.x), ClampCoordinate(vertex.y)});
}

void QCPickItem::BindLevel(XmlNode placement) {
    QCItem::BindLevel(placement);
    // Unknown names are skipped. The lists are appended to, so a second bind needs UnbindLevel
    // before it.
    for (const std::string& name : mPartnerNames)
        if (QCItem* partner = FindItem(name)) mPartners.push_back(partner);
    for (const std::string& name : mPickNames) {
        auto found = gPickItemsByName.find(name);
        if (found != gPickItemsByName.end()) mPicks.push_back(found->second);
    }
}

void QCPickItem::UnbindLevel() {
    QCItem::UnbindLevel();
    mPartnerNames.clear();
    mPartners.clear();
    mPickNames.clear();
    mPicks.clear();
}

void QCPickItem::DestroyParts() {
    auto entry = gPickItemsByName.find(GetName());
    // A second object of the same name must not remove the first one's entry.
    if (entry != gPickItemsByName.end() && entry->second == this) gPickItemsByName.erase(entry);
    mCheckmarks.clear();
    mCheckmarkNumbers.clear();
    QCItem::DestroyParts();
}

void QCPickItem::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    if (mAlphaPick)
        for (const auto& part : GetParts()) part->SetPixelPick(true);
    HideCheckmarks();
}

void QCPickItem::SetVisible(bool visible) {
    QCItem::SetVisible(visible);
    if (!visible) return;
    ResetClicks();
    HideCheckmarks();
}

void QCPickItem::SetHover(IntPoint mouse, bool on) {
    // Ends the round trip when two partners list each other.
    if (mInHoverChange) return;
    mInHoverChange = true;
    QCItem::SetHover(mouse, on);
    for (QCItem* partner : mPartners)
        if (partner != this) partner->SetHover(mouse, on);
    if (on) mAboveMedian = mouse.y <= mMedian;
    mInHoverChange = false;
}

bool QCPickItem::HitTest(IntPoint point) {
    if (!IsInLevel() || mPolygon.empty() || !PointInPolygon(mPolygon, point) || !mPickable) return false;
    // In a loop of two objects under the point, depth 16 answers true, 15 false, 14 true, and so
    // on up to true at depth 0.
    if (sPickDepth >= kMaxPickDepth) {
        if (!mLoggedDeepPicks)
            LogError("object <%s>: the objects in front of it go deeper than %d; the rest are not asked",
                     GetName().c_str(), kMaxPickDepth);
        mLoggedDeepPicks = true;
        return true;
    }
    ++sPickDepth;
    bool blocked = false;
    for (QCPickItem* front : mPicks) {
        if (!front->IsInLevel() || !front->IsVisible()) continue;
        // A front object that is itself covered answers false and does not block.
        blocked = front->HitTest(point);
        if (blocked) break;
    }
    --sPickDepth;
    return !blocked;
}

void QCPickItem::ShowNextCheckmark() {
    for (size_t i = 0; i < mCheckmarks.size(); ++i) {
        QCItemPart* mark = mCheckmarks[i];
        // Takes the lowest hidden mark, so one freed by HideFirstCheckmark is used again first.
        if (mark->IsVisible()) continue;
        mark->Show(true);
        mark->PlayAnim(kIdle, true, false);
        mark->SetStopFrame(lastFrame(mark));
        if (i < mCheckmarkNumbers.size()) {
            QCItemPart* number = mCheckmarkNumbers[i];
            number->Show(true);
            number->PlayAnim(kIdle, true, false);
            number->SetStopFrame(lastFrame(number));
            number->GetAnimation().SetFrame(lastFrame(number));
        }
        return;
    }
    LogMessage("Warning: object <%s> is over clicked... oh... slowly, please!", GetName().c_str());
}

void QCPickItem::HideFirstCheckmark() {
    for (size_t i = 0; i < mCheckmarks.size(); ++i) {
        if (!mCheckmarks[i]->IsVisible()) continue;
        mCheckmarks[i]->Show(false);
        if (i < mCheckmarkNumbers.size()) mCheckmarkNumbers[i]->Show(false);
        return;
    }
}

void QCPickItem::HideCheckmarks() {
    for (QCItemPart* mark : mCheckmarks) mark->SetVisible(false);
    for (QCItemPart* number : mCheckmarkNumbers) number->SetVisible(false);
}

void QCPickItem::SetNextCheckmarkNumber(int n) {
    // Call ResetCheckmarkNumbers before numbering anew. With mark 0 hidden and marks 1 and 2
    // shown, the first call then sets number 1 and the second number 2.
    if (mNumberCursor < 0) return;
    // Numbers go to the shown checkmarks only, so a queue that lost its first entry counts from 0.
    auto hidden = [&](size_t i) { return i < mCheckmarks.size() && !mCheckmarks[i]->IsVisible(); };
    while (size_t(mNumberCursor) < mCheckmarkNumbers.size() && hidden(size_t(mNumberCursor))) ++mNumberCursor;
    if (size_t(mNumberCursor) >= mCheckmarkNumbers.size()) return;
    QCItemPart* number = mCheckmarkNumbers[size_t(mNumberCursor)];
    // n is a frame index: with 10 frames, 12 shows frame 9.
    number->GetAnimation().SetFrame(std::clamp(n, 0, lastFrame(number)));
    ++mNumberCursor;
}

bool QCPickItem::FindPoint(const std::string& walker, PickPoint& point) const {
    for (const PickPoint& candidate : mPoints) {
        if (candidate.owner != walker) continue;
        point = candidate;
        return true;
    }
    return false;
}

void QCPickItem::UpdateDynamicPoints() {
    // Dynamic points go out under the object's name, not their owner's.
    if (!mDynamicPoints) return;
    QIPickBoard* board = GetPickBoard();
    if (!board) return;
    for (const PickPoint& point : mPoints)
        if (point.dynamic) board->SetWalkerPoint(GetName(), LocalToScreen(point.offset));
}
