/*
 * Translates SDL keycodes into the Windows virtual-key numbers the key handlers test, using only
 * the keycode passed in, with no state and no modifier input. Runs of consecutive codes are mapped
 * by arithmetic first; the remaining keys go through a switch, and a key in neither gives 0.
 */
#include "platform/widgets/keys.h"

#include <SDL_keycode.h>

namespace platform {

int VirtualKeyFromSdl(int sdlKeycode) {
    // SDL letter keycodes are the lowercase ASCII values, while virtual keys use the uppercase
    // ones: SDLK_c is 99, so 65 + (99 - 97) gives 67, 'C'.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return kVkA + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return kVk0 + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return kVkF1 + (sdlKeycode - SDLK_F1);
    // SDL orders the keypad digits 1 to 9 and then 0, so this range starts at 1 and SDLK_KP_0
    // needs its own case below. SDLK_KP_5 gives 96 + 1 + 4 = 101. Num Lock is not consulted.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) return kVkNumpad0 + 1 + (sdlKeycode - SDLK_KP_1);
    switch (sdlKeycode) {
        case SDLK_BACKSPACE:
            return kVkBack;
        case SDLK_TAB:
            return kVkTab;
        case SDLK_CLEAR:
            return kVkClear;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        // Keypad Enter shares the main key's code, so a handler cannot tell them apart; keypad
        // digits, in contrast, differ from the top row.
        case SDLK_KP_ENTER:
            return kVkReturn;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kVkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kVkControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return kVkMenu;
        case SDLK_PAUSE:
            return kVkPause;
        case SDLK_CAPSLOCK:
            return kVkCapital;
        case SDLK_ESCAPE:
            return kVkEscape;
        case SDLK_SPACE:
            return kVkSpace;
        case SDLK_PAGEUP:
            return kVkPrior;
        case SDLK_PAGEDOWN:
            return kVkNext;
        case SDLK_END:
            return kVkEnd;
        case SDLK_HOME:
            return kVkHome;
        case SDLK_LEFT:
            return kVkLeft;
        case SDLK_UP:
            return kVkUp;
        case SDLK_RIGHT:
            return kVkRight;
        case SDLK_DOWN:
            return kVkDown;
        case SDLK_PRINTSCREEN:
            return kVkSnapshot;
        case SDLK_INSERT:
            return kVkInsert;
        case SDLK_DELETE:
            return kVkDelete;
        // Unlike Shift, Control and Alt, the two GUI keys keep separate codes.
        case SDLK_LGUI:
            return kVkLWin;
        case SDLK_RGUI:
            return kVkRWin;
        case SDLK_APPLICATION:
            return kVkApps;
        case SDLK_KP_0:
            return kVkNumpad0;
        case SDLK_KP_MULTIPLY:
            return kVkMultiply;
        case SDLK_KP_PLUS:
            return kVkAdd;
        case SDLK_KP_MINUS:
            return kVkSubtract;
        case SDLK_KP_PERIOD:
            return kVkDecimal;
        case SDLK_KP_DIVIDE:
            return kVkDivide;
        case SDLK_NUMLOCKCLEAR:
            return kVkNumLock;
        case SDLK_SCROLLLOCK:
            return kVkScroll;
        // Punctuation is matched by the character in the keycode, which follows the keyboard
        // layout.
        case SDLK_SEMICOLON:
            return kVkOem1;
        case SDLK_EQUALS:
            return kVkOemPlus;
        case SDLK_COMMA:
            return kVkOemComma;
        case SDLK_MINUS:
            return kVkOemMinus;
        case SDLK_PERIOD:
            return kVkOemPeriod;
        case SDLK_SLASH:
            return kVkOem2;
        case SDLK_BACKQUOTE:
            return kVkOem3;
        case SDLK_LEFTBRACKET:
            return kVkOem4;
        case SDLK_BACKSLASH:
            return kVkOem5;
        case SDLK_RIGHTBRACKET:
            return kVkOem6;
        case SDLK_QUOTE:
            return kVkOem7;
        default:
            // F13 and above also end here, as the function-key range stops at F12.
            return 0;
    }
}

}  // namespace platform
