/*
 * Shows or hides SDL's mouse pointer, doing nothing until SDL video is started.
 */
#include "platform/window/system_cursor.h"

#include <SDL.h>

namespace platform {

void ShowSystemCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
