// The board's mouse logic for the level: finds the level object under the mouse, moves the hover
// and the cursor with it, turns a press into a click and, for draggable objects, into a drag of up
// to three held objects that follow the mouse and are dropped on the object under it; and it keeps
// the one order icon dragged from the HUD until it is dropped.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "engine/services.h"
#include "platform/draw/graphics.h"

namespace platform {
class Image;
}  // namespace platform

class QCItem;

// Whether a picture drawn from source into target (mirrored as drawn) has a visible pixel at the
// point, read from its source rectangle: what the mouse really touches.
bool IsDrawnPixelOpaque(const platform::Image* image, const platform::Rect& target,
                        const platform::Rect& source, bool mirrored, IntPoint at);
class QCItemPart;

// A held object that may let go by itself (a client that stops waiting).
class QICaptureObject {
  public:
    virtual ~QICaptureObject() = default;
    // Still wants to be held.
    virtual bool IsHolding() = 0;
    virtual void OnRelease(bool flag) = 0;
};

// An order icon dragged from the HUD onto the level.
class QIIcon {
  public:
    virtual ~QIIcon() = default;
    // Back to its place.
    virtual void OnDropReleased() = 0;
    virtual void OnDropAccepted() = 0;
    virtual void OnDropRejected() = 0;
    virtual float GetStamina() = 0;
};

// What the pick manager and pickable objects ask of the board that plays them; the game board
// implements it and installs it (ServiceInstall<QIPickBoard>).
class QIPickBoard {
  public:
    virtual ~QIPickBoard() = default;
    // Whether the order icon dropped on the object (or on nothing) was taken.
    virtual bool OnDock(QCItem* object, QIIcon* icon) { return false; }
    // Moves the walkers' point of that name.
    virtual void SetWalkerPoint(const std::string& name, IntPoint point) {}
};
inline QIPickBoard* GetPickBoard() {
    return ServiceSlot<QIPickBoard>::Get();
}

class PickManager {
  public:
    static constexpr int kMaxHeld = 3;
    // The logical screen the held layout centres on.
    static constexpr int kAppWidth = 1024, kAppHeight = 768;

    // One image a pixel-picking part drew under the mouse in this draw.
    struct DrawnImage {
        QCItemPart* part = nullptr;
        platform::Image* image = nullptr;
        platform::Rect target, source;
        bool mirrored = false;
    };

    PickManager();
    ~PickManager();
    PickManager(const PickManager&) = delete;
    PickManager& operator=(const PickManager&) = delete;

    // Mouse events of the board while it plays (presses of the left button only).
    void OnMouseMove(int x, int y) { mMouse = {x, y}; }
    void OnMouseDrag(int x, int y) { mMouse = {x, y}; }
    // Grabs at once when the mouse has not moved since the last move and the last pick pass looked
    // there, else in the first Update after such a pick. The object under the mouse is clicked
    // unless it is not draggable and refuses the click.
    void OnMouseDown(int x, int y);
    // Drops the held objects on the hovered object when it accepts them. A pending grab still
    // clicks in the next Update but picks nothing up.
    void OnMouseUp(int x, int y);

    // Once per play frame, before the objects update: capture check, hover, cursor, pending grab.
    void Update();

    // The board's draw: the parts in drawing order, the held objects last at the mouse, then the pick
    // pass. The same steps one by one: IsHeldObject, AttachHeldToMouse, RestoreHeldOffsets,
    // PickAtMouse.
    void Draw(platform::Graphics& g, const std::vector<QCItemPart*>& drawList);
    // Recorded by parts with the pixel pick flag whose drawn target holds the mouse.
    void AddDrawnImage(QCItemPart* part, platform::Image* image, const platform::Rect& target,
                       const platform::Rect& source, bool mirrored);
    // Polygons first (in name order), then the pixels of the images drawn last first.
    void PickAtMouse();
    void AttachHeldToMouse();
    void RestoreHeldOffsets();
    bool IsHeldObject(const QCItem* object) const;

    // Drops every held object back to where it was taken.
    void ReleaseAll(bool flag);
    // Before the level's objects go: forgets picked, hovered, clicked and held objects (held ones
    // back at their grab offsets, no release calls) and sends a pending icon back to its place.
    void Reset();

    // Filled slots counted from the first up to the first empty one.
    int GetHeldCount() const;
    QCItem* GetHeld(int slot) const { return slot >= 0 && slot < kMaxHeld ? mHeld[slot] : nullptr; }
    QCItem* GetClicked() const { return mClicked; }
    void ClearClicked() { mClicked = nullptr; }
    QCItem* GetPicked() const { return mPicked; }
    QCItem* GetHovered() const { return mHovered; }
    IntPoint GetMousePos() const { return mMouse; }
    bool IsGrabPending() const { return mGrabPending; }
    // The cursor mode last asked for.
    const std::string& GetCursorMode() const { return mCursorMode; }
    const std::vector<DrawnImage>& GetDrawnImages() const { return mDrawnImages; }

    // The order icon dragged from the HUD.
    bool CanTakeIcon() const { return mIcon == nullptr; }
    bool TakeIcon(QIIcon* icon);
    // Sends the icon back and lets the board's OnDock decide with the picked object.
    void DropIcon();
    QIIcon* GetPendingIcon() const { return mIcon; }
    // An icon that goes away while it is held.
    void ForgetIcon(const QIIcon* icon) {
        if (mIcon == icon) mIcon = nullptr;
    }

  private:
    // Steps 2 and 3 of Update: the hover follows the picked object, and the cursor with it.
    void updateHover();
    // The click on the pressed object; a draggable one that accepts it is picked up when drag is on.
    void grab(QCItem* target, bool drag);
    void hold(QCItem* object);
    bool anyHeld() const { return GetHeldCount() > 0; }
    QCItem* pickByPolygon(IntPoint at) const;
    QCItem* pickByPixels() const;
    void setCursor(const std::string& mode);

    QCItem* mPicked = nullptr;
    QCItem* mHovered = nullptr;
    QCItem* mClicked = nullptr;
    IntPoint mMouse;
    std::optional<IntPoint> mPickedAt;  // where the last pick pass looked
    IntPoint mPressMouse;               // the mouse at the last press
    std::array<IntPoint, kMaxHeld> mGrabOffsets{};
    std::array<IntPoint, kMaxHeld> mDrawOffsets{};
    std::vector<DrawnImage> mDrawnImages;
    QIIcon* mIcon = nullptr;
    bool mGrabPending = false;
    bool mDragCancelled = false;  // released before the pending grab ran
    std::string mCursorMode;
    std::array<QCItem*, kMaxHeld> mHeld{};
    ServiceInstall<PickManager> mInstall{this};
};

inline PickManager* GetPickManager() {
    return ServiceSlot<PickManager>::Get();
}
