// The game's own mouse pointer in named modes ("normal", "active", "grab"), drawn in the overlay;
// the system pointer is hidden while it shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "engine/textures/texture_manager.h"

namespace platform {
class Graphics;
class WidgetManager;
}  // namespace platform

class CursorManager {
  public:
    CursorManager() = default;
    ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // The "cursors" children of the cfg\ui.xml root: mode, image (a texture id), hot_spot_x, hot_spot_y.
    void Load(XmlNode root);
    // The system pointer returns when the system_cursor switch is set or the mode is not registered.
    // May run on the loading thread; the system pointer follows on the main thread at the next Draw.
    void SetCursor(const std::string& mode);
    void Enable() { mEnabled = true; }
    void Disable() { mEnabled = false; }
    bool IsEnabled() const { return mEnabled; }
    // The mouse position comes from the widget manager.
    void SetWidgetManager(platform::WidgetManager* widgets) { mWidgets = widgets; }
    // Main thread, from the overlay; shows or hides the system pointer as the mode wants.
    void Draw(platform::Graphics& g);
    void DrawAt(platform::Graphics& g, int mouseX, int mouseY);

    // The current mode, empty while the system pointer shows.
    const std::string& GetCurrentMode() const { return mCurrentMode; }
    bool IsSystemPointerShown() const { return mSystemPointer.load(std::memory_order_acquire); }
    bool HasMode(const std::string& mode) const { return mCursors.count(mode) != 0; }

  private:
    struct Cursor {
        TextureRef image;
        int32_t hotSpotX = 0;
        int32_t hotSpotY = 0;
    };

    void UseSystemPointer();
    void ApplySystemPointer();

    std::map<std::string, Cursor> mCursors;
    Cursor* mCurrent = nullptr;
    std::string mCurrentMode;
    bool mEnabled = true;
    std::atomic<bool> mSystemPointer{true};
    int mAppliedPointer = -1;  // what the system was last told: -1 nothing yet, 0 hidden, 1 shown
    platform::WidgetManager* mWidgets = nullptr;
};

inline CursorManager* GetCursorManager() {
    return ServiceSlot<CursorManager>::Get();
}
