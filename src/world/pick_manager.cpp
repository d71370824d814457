/*
 * Finds the object under the mouse and turns it into hover, click and drag. Each Draw ends in a
 * pick pass that sets mPicked and mPickedAt; Update, or a press at that same spot, then moves the
 * hover there through updateHover. A press without a matching pass waits in mGrabPending for
 * Update. Held objects fill mHeld from the front and take mouse offsets just while they are drawn.
 * A HUD icon is kept apart from them, and the board decides on its drop.
 */
#include "world/pick_manager.h"

#include "engine/textures/cursor_manager.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"
#include "platform/draw/image.h"
#include "world/item.h"
#include "world/pick_item.h"

namespace {

const char* const kNormalCursor = "normal";
const char* const kGrabCursor = "grab";

// Null for no part, or for an owner that is not a QCItem.
QCItem* ownerOf(const QCItemPart* part) {
    return part ? dynamic_cast<QCItem*>(part->GetOwner()) : nullptr;
}

}  // namespace

bool IsDrawnPixelOpaque(const platform::Image* image, const platform::Rect& target,
                        const platform::Rect& source, bool mirrored, IntPoint at) {
    if (!image || image->IsEmpty() || !image->GetPixels()) return false;
    // In 64 bits, so the scaling products below do not overflow. With target x 100 and width 200,
    // source x 0 and width 100, a point at x 150 gives dx 50, scaled to 25, and mirrored to 74.
    int64_t dx = int64_t(at.x) - target.x, dy = int64_t(at.y) - target.y;
    // Has to come before the scaling: division rounds towards zero, so -1 * 100 / 200 would become
    // 0 and count as inside.
    if (dx < 0 || dy < 0) return false;
    if (target.w > 0 && target.w != source.w) dx = dx * source.w / target.w;
    if (target.h > 0 && target.h != source.h) dy = dy * source.h / target.h;
    if (dx >= source.w || dy >= source.h) return false;
    if (mirrored) dx = source.w - 1 - dx;
    // A top byte other than zero counts, however faint the pixel.
    return (image->GetPixel(int(source.x + dx), int(source.y + dy)) >> 24) != 0;
}

PickManager::PickManager() = default;

PickManager::~PickManager() = default;

void PickManager::OnMouseDown(int x, int y) {
    // The hover lags the mouse by a frame: a press is only taken on it once a pick pass has looked
    // where the mouse is. A press that comes with a move waits for the next draw's pick.
    mPressMouse = mMouse;
    mDragCancelled = false;
    // mPickedAt is empty until the first pass and after Reset, so such a press waits.
    bool pickedHere = mPickedAt && *mPickedAt == mMouse;
    if (pickedHere) updateHover();
    mClicked = pickedHere ? mHovered : nullptr;
    if (pickedHere && IntPoint(x, y) == mMouse)
        grab(mHovered, true);
    else
        mGrabPending = true;
}

void PickManager::OnMouseUp(int x, int y) {
    // A press whose grab has not run yet still clicks, but picks nothing up.
    if (mGrabPending) mDragCancelled = true;
    if (!anyHeld()) return;
    setCursor(kNormalCursor);
    QCItem* first = mHeld[0];
    // The drop comes before ReleaseAll, while the objects are still in their slots; just the first
    // one is offered.
    if (mHovered && mHovered->CanAcceptDrop(first, true)) mHovered->AcceptDrop(first, true);
    ReleaseAll(false);
}

void PickManager::Update() {
    if (anyHeld()) {
        for (QCItem* held : mHeld) {
            if (!held) break;
            auto* capture = dynamic_cast<QICaptureObject*>(held);
            // One object letting go releases them all.
            if (capture && !capture->IsHolding()) {
                ReleaseAll(false);
                break;
            }
        }
    }
    updateHover();
    if (!mGrabPending) return;
    // For a press at (200,300): if the last pass looked there, the hovered object is taken; if it
    // looked elsewhere and the mouse is still there, the grab stays pending; if the mouse has
    // moved on, the polygons are asked at (200,300), since the drawn images of a pass are not
    // kept.
    QCItem* target = nullptr;
    if (mPickedAt && *mPickedAt == mPressMouse)
        target = mHovered;
    else if (mMouse == mPressMouse)
        return;  // no pick pass where the press was yet
    else
        target = pickByPolygon(mPressMouse);  // moved on before a draw: what is there by its outline
    mGrabPending = false;
    mClicked = target;
    grab(target, !mDragCancelled);
    mDragCancelled = false;
}

void PickManager::updateHover() {
    if (mHovered != mPicked) {
        if (mHovered) mHovered->SetHover(mMouse, false);
        // While something is held, the grab cursor stays.
        if (!anyHeld()) setCursor(kNormalCursor);
    }
    mHovered = mPicked;
    if (!mHovered) return;
    // Repeated on each call even for the same object, which keeps its above-median state in step
    // with the mouse.
    mHovered->SetHover(mMouse, true);
    if (!anyHeld()) setCursor(mHovered->GetCursorName());
}

void PickManager::grab(QCItem* target, bool drag) {
    auto* pick = dynamic_cast<QIPickObject*>(target);
    if (!pick) return;
    if (!pick->IsDraggable()) {
        if (pick->Click()) return;
        // A refused click also takes the hover away. mPicked stays, so the next updateHover lights
        // the object again if it is still picked.
        if (mClicked == target) mClicked = nullptr;
        if (target != mHovered) return;
        mHovered->SetHover(mMouse, false);
        mHovered = nullptr;
        return;
    }
    if (!pick->Click() || !drag) return;
    int count = pick->GetGrabCount();
    if (count > 0) pick->OnBeforeGrab();
    // Objects still held from a press whose release was lost are not taken a second time.
    for (int i = 0; i < count; ++i) {
        QCItem* object = pick->GetDNDItem(i);
        if (!object || IsHeldObject(object)) continue;
        setCursor(kGrabCursor);
        // Before hold, which saves the offset as OnGrab leaves it.
        object->OnGrab();
        hold(object);
    }
}

void PickManager::hold(QCItem* object) {
    if (ItemHelperManager* helper = GetItemHelperManager()) helper->Suspend();
    for (int slot = 0; slot < kMaxHeld; ++slot) {
        if (mHeld[slot]) continue;
        mHeld[slot] = object;
        mGrabOffsets[slot] = object->GetOffset();
        return;
    }
}

void PickManager::ReleaseAll(bool flag) {
    QCItem* picked = mPicked;
    // Clearing the pick makes updateHover switch the hover off before the objects are released.
    // The pick is put back at the end, when the slots are empty and the cursor may change again.
    mPicked = nullptr;
    updateHover();
    bool held = anyHeld();
    if (held)
        if (ItemHelperManager* helper = GetItemHelperManager()) helper->Resume();
    for (int slot = 0; slot < kMaxHeld; ++slot) {
        QCItem* object = mHeld[slot];
        if (!object) continue;
        // The offset goes back first, so OnRelease finds the object at its old place.
        object->SetOffset(mGrabOffsets[slot]);
        if (auto* capture = dynamic_cast<QICaptureObject*>(object)) capture->OnRelease(flag);
        mHeld[slot] = nullptr;
    }
    mPicked = picked;
    updateHover();
}

void PickManager::Reset() {
    bool held = anyHeld();
    if (mHovered) mHovered->SetHover(mMouse, false);
    mPicked = mHovered = mClicked = nullptr;
    // Makes the next press wait for a new pick pass.
    mPickedAt.reset();
    mGrabPending = mDragCancelled = false;
    mDrawnImages.clear();
    if (QIIcon* icon = mIcon) {
        // Cleared before the call, so the icon is no longer pending when it is told.
        mIcon = nullptr;
        icon->OnDropReleased();
    }
    if (!held) return;
    if (ItemHelperManager* helper = GetItemHelperManager()) helper->Resume();
    for (int slot = 0; slot < kMaxHeld; ++slot) {
        if (mHeld[slot]) mHeld[slot]->SetOffset(mGrabOffsets[slot]);
        mHeld[slot] = nullptr;
    }
    setCursor(kNormalCursor);
}

int PickManager::GetHeldCount() const {
    int count = 0;
    while (count < kMaxHeld && mHeld[count]) ++count;
    return count;
}

bool PickManager::IsHeldObject(const QCItem* object) const {
    if (!object) return false;
    for (QCItem* held : mHeld)
        if (held == object) return true;
    return false;
}

void PickManager::AttachHeldToMouse() {
    int count = GetHeldCount();
    if (count == 0) return;
    // Start and step by held count: one object sits at 0, two at -50 and 50, three at -60, 0 and
    // 60. Offsets count from the screen centre: with the mouse at (612,384), two objects get x 50
    // and 150.
    static constexpr int kStart[kMaxHeld] = {0, -50, -60};
    static constexpr int kStep[kMaxHeld] = {0, 100, 60};
    int start = kStart[count - 1], step = kStep[count - 1];
    for (int k = 0; k < count; ++k) {
        QCItem* object = mHeld[k];
        // Kept apart from mGrabOffsets, as an object's offset may have changed since the grab.
        mDrawOffsets[k] = object->GetOffset();
        auto* pick = dynamic_cast<QIPickObject*>(object);
        int dy = pick ? int(pick->GetDndYOffset()) : 0;
        object->SetOffset({mMouse.x - kAppWidth / 2 + start + k * step, mMouse.y + dy - kAppHeight / 2});
    }
}

void PickManager::RestoreHeldOffsets() {
    int count = GetHeldCount();
    for (int k = 0; k < count; ++k) mHeld[k]->SetOffset(mDrawOffsets[k]);
}

void PickManager::Draw(platform::Graphics& g, const std::vector<QCItemPart*>& drawList) {
    std::vector<QCItemPart*> held;
    for (QCItemPart* part : drawList) {
        QCItem* owner = ownerOf(part);
        if (!owner || !owner->IsVisible() || !part->IsVisible()) continue;
        if (IsHeldObject(owner))
            held.push_back(part);
        else
            part->Draw(g);
    }
    if (!held.empty()) {
        AttachHeldToMouse();
        for (QCItemPart* part : held) part->Draw(g);
        RestoreHeldOffsets();
    }
    // Last, because the parts record their images while they draw.
    PickAtMouse();
}

void PickManager::AddDrawnImage(QCItemPart* part, platform::Image* image, const platform::Rect& target,
                                const platform::Rect& source, bool mirrored) {
    mDrawnImages.push_back({part, image, target, source, mirrored});
}

void PickManager::PickAtMouse() {
    mPickedAt = mMouse;
    mPicked = pickByPolygon(mMouse);
    if (!mPicked) mPicked = pickByPixels();
    mDrawnImages.clear();
}

QCItem* PickManager::pickByPolygon(IntPoint at) const {
    // The map's order decides between overlapping objects, not the drawing order: "bar" wins over
    // "door".
    for (const auto& [name, item] : gPickItemsByName)
        if (item->CanPick(item->HitTest(at))) return item;
    return nullptr;
}

QCItem* PickManager::pickByPixels() const {
    for (auto drawn = mDrawnImages.rbegin(); drawn != mDrawnImages.rend(); ++drawn) {
        QCItem* owner = ownerOf(drawn->part);
        // The first held object is drawn late and at the mouse, so it could hide the one it is to
        // be dropped on.
        if (!owner || owner == mHeld[0]) continue;
        if (IsDrawnPixelOpaque(drawn->image, drawn->target, drawn->source, drawn->mirrored, mMouse))
            return owner;
    }
    return nullptr;
}

bool PickManager::TakeIcon(QIIcon* icon) {
    if (mIcon || !icon) return false;
    mIcon = icon;
    return true;
}

void PickManager::DropIcon() {
    QIIcon* icon = mIcon;
    if (!icon) return;
    mIcon = nullptr;
    icon->OnDropReleased();
    QIPickBoard* board = GetPickBoard();
    // Without a board the icon is rejected; mPicked may be null here.
    if (board && board->OnDock(mPicked, icon))
        icon->OnDropAccepted();
    else
        icon->OnDropRejected();
}

void PickManager::setCursor(const std::string& mode) {
    mCursorMode = mode;
    if (CursorManager* cursors = GetCursorManager()) cursors->SetCursor(mode);
}
