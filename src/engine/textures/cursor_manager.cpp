/*
 * Chooses between a drawn pointer image and the system pointer. SetCursor only records the choice,
 * in mCurrent and the atomic mSystemPointer; the next Draw passes it on to the system and then
 * draws the image. Load has to register the modes first, since an unknown mode selects the system
 * pointer.
 */
#include "engine/textures/cursor_manager.h"

#include "engine/settings/app_config.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/widget_manager.h"
#include "platform/window/system_cursor.h"

namespace {}

CursorManager::~CursorManager() {
    UseSystemPointer();
    // No Draw follows to carry the request out, so it is applied here.
    ApplySystemPointer();
    for (auto& [mode, cursor] : mCursors) cursor.image.Release();
}

void CursorManager::Load(XmlNode root) {
    TextureManager* textures = GetTextureManager();
    if (!root || !textures) return;
    ForEachXmlNode(root, "cursors", [&](XmlNode node) {
        std::string mode, image;
        if (!ReadAttributeString(node, "mode", mode) || !ReadAttributeString(node, "image", image))
            return true;
        TextureRef texture = textures->GetTexture(image);
        // The first entry of a mode stays. Map entries do not move when others are added, so
        // mCurrent may point at one.
        if (texture.IsEmpty() || mCursors.count(mode)) return true;
        Cursor& cursor = mCursors[mode];
        cursor.image = texture;
        cursor.image.Acquire();
        ReadAttributeInt(node, "hot_spot_x", cursor.hotSpotX);
        ReadAttributeInt(node, "hot_spot_y", cursor.hotSpotY);
        return true;
    });
}

void CursorManager::UseSystemPointer() {
    mCurrent = nullptr;
    mCurrentMode.clear();
    mSystemPointer.store(true, std::memory_order_release);
}

void CursorManager::ApplySystemPointer() {
    int wanted = mSystemPointer.load(std::memory_order_acquire) ? 1 : 0;
    // The system is told only of changes; the initial -1 matches neither state, so the first call
    // goes through.
    if (wanted == mAppliedPointer) return;
    mAppliedPointer = wanted;
    platform::ShowSystemCursor(wanted == 1);
}

void CursorManager::SetCursor(const std::string& mode) {
    AppConfig* config = GetAppConfig();
    auto it = mCursors.find(mode);
    if ((config && config->GetSystemCursor()) || it == mCursors.end()) {
        UseSystemPointer();
        return;
    }
    // A mode whose image is not there leaves the previous pointer in place.
    if (!it->second.image.GetImage()) return;
    mCurrent = &it->second;
    mCurrentMode = mode;
    mSystemPointer.store(false, std::memory_order_release);
}

void CursorManager::Draw(platform::Graphics& g) {
    if (!mWidgets) {
        ApplySystemPointer();
        return;
    }
    DrawAt(g, mWidgets->GetMouseX(), mWidgets->GetMouseY());
}

void CursorManager::DrawAt(platform::Graphics& g, int mouseX, int mouseY) {
    ApplySystemPointer();
    if (!mEnabled || !mCurrent) return;
    std::shared_ptr<platform::Image> image = mCurrent->image.GetImage();
    if (!image) return;
    // The hot spot lands on the mouse position: mouse (100, 80) with hot spot (4, 2) draws the
    // image from (96, 78).
    g.DrawImage(image.get(), mouseX - mCurrent->hotSpotX, mouseY - mCurrent->hotSpotY);
}
