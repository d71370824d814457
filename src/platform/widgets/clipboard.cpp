/*
 * Keeps a copy in a process-local string on each set, then goes through SDL, converting between
 * UTF-16 and UTF-8, if video is up.
 */
#include "platform/widgets/clipboard.h"

#include <SDL.h>

#include "platform/utf.h"

namespace platform {

namespace {

std::u16string& localClipboard() {
    static std::u16string text;
    return text;
}

}  // namespace

void SetClipboardText(std::u16string_view text) {
    localClipboard() = std::u16string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetClipboardText(Utf16ToUtf8(text).c_str());
}

std::u16string GetClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return localClipboard();
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return localClipboard();
    std::u16string text = Utf8ToUtf16(utf8);
    // SDL's string is the caller's to free, once it has been converted.
    SDL_free(utf8);
    return text;
}

}  // namespace platform
