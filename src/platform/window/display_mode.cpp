#include "platform/window/display_mode.h"

#include <cstdint>

namespace platform {

DisplayModeChoice ChooseFullScreenMode(const DisplayMode& desktop, int appWidth, int appHeight) {
    bool usualDepth = desktop.bitsPerPixel == 16 || desktop.bitsPerPixel == 32;
    bool sameSize = desktop.width == appWidth && desktop.height == appHeight;
    if (sameSize && usualDepth) return {false, desktop};

    // width / height >= 1.5, in integers so that no rounding decides and a zero height does no harm.
    bool wide = desktop.height > 0 && int64_t(desktop.width) * 2 >= int64_t(desktop.height) * 3;
    DisplayModeChoice choice;
    choice.change = true;
    choice.mode.width = wide ? desktop.width : appWidth;
    choice.mode.height = wide ? desktop.height : appHeight;
    choice.mode.bitsPerPixel = usualDepth ? desktop.bitsPerPixel : 16;
    return choice;
}

}  // namespace platform
