/*
 * Stores named values as UTF-16 text and puts them into texts. The setters turn numbers and times
 * into text at once, so expansion only looks up and appends. Look-ups insert missing names, which
 * is why even reading changes the map.
 */
#include "engine/text/text_variables.h"

#include <cstdio>
#include <type_traits>

namespace {

std::u16string Ascii(const char* text) {
    std::u16string out;
    for (; *text; ++text) out.push_back(char16_t(static_cast<unsigned char>(*text)));
    return out;
}
}  // namespace

void TextVariables::SetText(const std::string& name, const std::u16string& text) {
    mValues[name] = text;
}

void TextVariables::SetInt(const std::string& name, int32_t value) {
    mValues[name] = Ascii(std::to_string(value).c_str());
}

// NaN counts as 0, and the clamp to 2e9 keeps the value within int32_t. Minutes are not wrapped
// into hours: 4000.5 gives s = 4000 and "66:40".
void TextVariables::SetTime(const std::string& name, float seconds) {
    // Cut toward zero, clamped so that the division below stays defined.
    double whole = seconds != seconds ? 0.0 : double(seconds);
    if (whole > 2e9) whole = 2e9;
    if (whole < -2e9) whole = -2e9;
    int32_t s = int32_t(whole);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02i:%02i", int(s / 60), int(s % 60));
    mValues[name] = Ascii(buffer);
}

const std::u16string& TextVariables::GetText(const std::string& name) {
    return mValues[name];
}

std::u16string TextVariables::ExpandText(std::string_view text) {
    return Expand(text);
}
std::u16string TextVariables::ExpandText(std::u16string_view text) {
    return Expand(text);
}

// Each percent sign toggles between copying and collecting a name: with x set to 5, "a%x%b" gives
// "a5b". Inserted values are not scanned again.
template <typename Char>
std::u16string TextVariables::Expand(std::basic_string_view<Char> text) {
    std::u16string result;
    std::string name;
    bool inside = false;
    for (Char c : text) {
        if (c == Char('%')) {
            if (inside) result += GetText(name);
            name.clear();
            inside = !inside;
        } else if (inside) {
            name.push_back(char(uint8_t(c & 0xFF)));
        } else {
            // Going through the unsigned type keeps a char byte such as 0xE9 at 0x00E9 instead of
            // sign-extending it.
            result.push_back(char16_t(std::make_unsigned_t<Char>(c)));
        }
    }
    return result;
}
