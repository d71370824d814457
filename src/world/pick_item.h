// The level object the player clicks and drags: found under the mouse by its pick polygon or by the
// opaque pixels of its parts, queued by clicks shown as numbered checkmarks, approached by walkers
// from its points, lit with its partners, and blocked by the objects that lie in front of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "world/item.h"

// What the pick manager asks of an object the player clicks or drags.
class QIPickObject {
  public:
    virtual ~QIPickObject() = default;
    // A press on the object; false refuses it.
    virtual bool Click() = 0;
    // How many objects a press picks up.
    virtual int GetGrabCount() = 0;
    // Whether a press starts a drag.
    virtual bool IsDraggable() = 0;
    // The index-th object to pick up, or null.
    virtual QCItem* GetDNDItem(int index) = 0;
    // Vertical offset of a held object from the mouse.
    virtual float GetDndYOffset() = 0;
    // Once, before the objects are picked up.
    virtual void OnBeforeGrab() = 0;
};

// One "point" child: where the walker named owner stands to reach the object, and which way it faces.
// A static point is a position in the walker's graph; a dynamic one an offset from the object.
struct PickPoint {
    std::string owner, direction;
    IntPoint offset;
    bool dynamic = false;
};

class QCPickItem;

// Every pickable object of the loaded level by name (the first of a name).
extern std::map<std::string, QCPickItem*> gPickItemsByName;

// Even-odd crossing test; the products are taken in double, so no coordinate overflows them.
bool PointInPolygon(const std::vector<IntPoint>& polygon, IntPoint point);

class QCPickItem : public QCItem, public QIPickObject {
  public:
    // How deep "picks" in front of "picks" are followed; a loop of them stops here.
    static constexpr int kMaxPickDepth = 16;

    void SetVisible(bool visible) override;
    void SetActive(bool on) override;
    // Also on the partners; each object takes one hover change once.
    void SetHover(IntPoint mouse, bool on) override;
    void BindLevel(XmlNode placement) override;
    void UnbindLevel() override;
    void Load(XmlNode node) override;
    void DestroyParts() override;
    std::string GetCursorName() const override { return "active"; }

    // QIPickObject
    bool Click() override {
        ++mClickCount;
        return true;
    }
    int GetGrabCount() override { return 0; }
    bool IsDraggable() override { return false; }
    QCItem* GetDNDItem(int index) override { return nullptr; }
    float GetDndYOffset() override { return mDndYOffset; }
    void OnBeforeGrab() override {}

    // 0 tells a walker that the object cannot be approached now.
    virtual int GetPointCount() const { return int(mPoints.size()); }
    virtual void ResetClicks() { mClickCount = 0; }
    // In the level, with a polygon holding the point, pickable, and no visible object in front hit.
    virtual bool HitTest(IntPoint point);
    virtual bool CanPick(bool hit) { return hit && IsInLevel() && IsVisible(); }

    // The click queue's markers.
    void ShowNextCheckmark();
    void HideFirstCheckmark();
    void HideCheckmarks();
    void SetNextCheckmarkNumber(int n);
    void ResetCheckmarkNumbers() { mNumberCursor = 0; }

    // The first point of that walker; false when it has none.
    bool FindPoint(const std::string& walker, PickPoint& point) const;
    // Moves the walkers' point named after the object to where its dynamic points are now.
    void UpdateDynamicPoints();

    int GetClickCount() const { return mClickCount; }
    bool IsPickable() const { return mPickable; }
    void SetPickable(bool on) { mPickable = on; }
    bool IsAlphaPick() const { return mAlphaPick; }
    // Before the template is read, which may still change it.
    void SetAlphaPick(bool on) { mAlphaPick = on; }
    int GetMedian() const { return mMedian; }
    bool IsAboveMedian() const { return mAboveMedian; }
    const std::vector<IntPoint>& GetPolygon() const { return mPolygon; }
    const std::vector<PickPoint>& GetPoints() const { return mPoints; }
    bool HasDynamicPoints() const { return mDynamicPoints; }
    const std::vector<QCItemPart*>& GetCheckmarks() const { return mCheckmarks; }
    const std::vector<QCItemPart*>& GetCheckmarkNumbers() const { return mCheckmarkNumbers; }
    const std::vector<QCItem*>& GetPartners() const { return mPartners; }
    const std::vector<QCPickItem*>& GetPicks() const { return mPicks; }

  private:
    void loadCheckmarks(const char* name, std::vector<QCItemPart*>& parts);
    void loadPolygon(XmlNode node);

    std::vector<QCItemPart*> mCheckmarks, mCheckmarkNumbers;
    std::vector<std::string> mPartnerNames;
    std::vector<QCItem*> mPartners;
    std::vector<std::string> mPickNames;
    std::vector<QCPickItem*> mPicks;
    int32_t mMedian = 0;
    bool mAboveMedian = false;
    bool mPickable = true;
    float mDndYOffset = 0.0f;
    bool mAlphaPick = false;
    int mClickCount = 0;
    int mNumberCursor = 0;
    std::vector<PickPoint> mPoints;
    bool mDynamicPoints = false;
    std::vector<IntPoint> mPolygon;  // screen coordinates; does not move with the object
    bool mInHoverChange = false;
    bool mLoggedDeepPicks = false;
};
