// The display mode the game asks for when it goes full screen, worked out from the desktop mode and
// the application's screen size.
#pragma once

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct DisplayModeChoice {
    bool change = false;  // false: the desktop mode stays as it is
    DisplayMode mode;     // the mode to set when change is true, else the desktop mode
};

// A desktop of another size than the application's, or of a depth other than 16 or 32 bits, gets a
// new mode: the desktop's size when it is at least 1.5 times as wide as high, else the application's;
// 16 bits unless the desktop already has 16 or 32.
DisplayModeChoice ChooseFullScreenMode(const DisplayMode& desktop, int appWidth, int appHeight);

}  // namespace platform
