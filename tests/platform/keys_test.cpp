/*
 * Checks VirtualKeyFromSdl against a table that pairs SDL key codes with Windows virtual-key
 * numbers.
 */
#include "platform/widgets/keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Keys, SdlKeysMapToVirtualKeyCodes) {
    // Left and right modifiers share one code, as do Return and keypad Enter. Letters take their
    // upper-case value: SDLK_a is 97 and gives 65, while 97 is the result for keypad 1. Keys
    // without a mapping, and the invalid code -1, give 0.
    const struct {
        int sdl;
        int vk;
    } cases[] = {
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},     {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},  {SDLK_RCTRL, 17},    {SDLK_LALT, 18},     {SDLK_ESCAPE, 27},
        {SDLK_SPACE, 32},    {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34}, {SDLK_END, 35},      {SDLK_HOME, 36},
        {SDLK_LEFT, 37},     {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},     {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},   {SDLK_0, 48},      {SDLK_9, 57},        {SDLK_a, 65},        {SDLK_y, 89},
        {SDLK_z, 90},        {SDLK_KP_0, 96},   {SDLK_KP_1, 97},     {SDLK_KP_9, 105},    {SDLK_F1, 112},
        {SDLK_F10, 121},     {SDLK_F12, 123},   {SDLK_PAUSE, 19},    {SDLK_MINUS, 189},   {SDLK_PERIOD, 190},
        {SDLK_QUOTE, 222},   {SDLK_UNKNOWN, 0}, {SDLK_VOLUMEUP, 0},  {SDLK_F13, 0},       {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

}  // namespace
}  // namespace platform
