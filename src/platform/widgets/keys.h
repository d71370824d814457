// Windows virtual-key codes, the codes the game's key handlers test, and their mapping from SDL.
#pragma once

namespace platform {

constexpr int kVkBack = 8;
constexpr int kVkTab = 9;
constexpr int kVkClear = 12;
constexpr int kVkReturn = 13;
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkMenu = 18;  // Alt
constexpr int kVkPause = 19;
constexpr int kVkCapital = 20;
constexpr int kVkEscape = 27;
constexpr int kVkSpace = 32;
constexpr int kVkPrior = 33;  // Page Up
constexpr int kVkNext = 34;   // Page Down
constexpr int kVkEnd = 35;
constexpr int kVkHome = 36;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;
constexpr int kVkSnapshot = 44;
constexpr int kVkInsert = 45;
constexpr int kVkDelete = 46;
constexpr int kVk0 = 48;  // '0' to '9' are 48 to 57
constexpr int kVk9 = 57;
constexpr int kVkA = 65;  // 'A' to 'Z' are 65 to 90
constexpr int kVkZ = 90;
constexpr int kVkLWin = 91;
constexpr int kVkRWin = 92;
constexpr int kVkApps = 93;
constexpr int kVkNumpad0 = 96;  // to kVkNumpad9 = 105
constexpr int kVkNumpad9 = 105;
constexpr int kVkMultiply = 106;
constexpr int kVkAdd = 107;
constexpr int kVkSubtract = 109;
constexpr int kVkDecimal = 110;
constexpr int kVkDivide = 111;
constexpr int kVkF1 = 112;  // to kVkF12 = 123
constexpr int kVkF12 = 123;
constexpr int kVkNumLock = 144;
constexpr int kVkScroll = 145;
constexpr int kVkOem1 = 186;  // ;:
constexpr int kVkOemPlus = 187;
constexpr int kVkOemComma = 188;
constexpr int kVkOemMinus = 189;
constexpr int kVkOemPeriod = 190;
constexpr int kVkOem2 = 191;  // /?
constexpr int kVkOem3 = 192;  // `~
constexpr int kVkOem4 = 219;  // [{
constexpr int kVkOem5 = 220;  // backslash |
constexpr int kVkOem6 = 221;  // ]}
constexpr int kVkOem7 = 222;  // '"

// The virtual-key code of an SDL_Keycode; 0 for keys without one. Left and right modifier keys both
// give the plain modifier code.
int VirtualKeyFromSdl(int sdlKeycode);

}  // namespace platform
