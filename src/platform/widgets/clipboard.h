// The system clipboard, for the text the player copies out of an edit box. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Through SDL's clipboard while the video system runs; before that (or when SDL refuses), a
// clipboard of this process, so that copying never fails.
void SetClipboardText(std::u16string_view text);
std::u16string GetClipboardText();

}  // namespace platform
