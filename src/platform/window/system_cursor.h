// The system's own mouse pointer: hidden while the game draws its own, shown otherwise.
#pragma once

namespace platform {

void ShowSystemCursor(bool show);

}  // namespace platform
