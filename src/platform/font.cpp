/*
 * Breaks text into lines that fit a width, then draws or measures them. Both word-wrap functions
 * get their lines from WrapLines, so a height measured beforehand equals the one the drawing call
 * returns for the same width and spacing. The lines are views into the caller's text, which must
 * outlive them.
 */
#include "platform/font.h"

#include <algorithm>
#include <vector>

namespace platform {

void Graphics::DrawString(Font& font, std::u16string_view text, int x, int y) {
    font.DrawString(*this, x, y, text);
}

namespace {

// An empty paragraph keeps its line: "a\n" gives "a" and an empty line, while empty text gives no
// lines at all.
std::vector<std::u16string_view> WrapLines(const Font& font, int width, std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    if (text.empty()) return lines;
    size_t paragraph = 0;
    while (paragraph <= text.size()) {
        size_t end = text.find(u'\n', paragraph);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view rest = text.substr(paragraph, end - paragraph);
        if (!rest.empty() && rest.back() == u'\r') rest.remove_suffix(1);
        if (rest.empty()) lines.push_back(rest);
        while (!rest.empty()) {
            // Take words while the line fits; the first word always goes on the line.
            size_t taken = 0;
            size_t pos = 0;
            while (pos < rest.size()) {
                size_t space = rest.find(u' ', pos);
                size_t wordEnd = space == std::u16string_view::npos ? rest.size() : space;
                // If each character adds 10 and the width is 50, "aa bb cc" gives "aa bb", which
                // measures exactly 50, and then "cc". A single word wider than the width is not
                // split.
                if (taken > 0 && font.StringWidth(rest.substr(0, wordEnd)) > width) break;
                taken = wordEnd;
                pos = wordEnd + 1;
            }
            lines.push_back(rest.substr(0, taken));
            // A leading space can leave taken at 0; the loop still ends, because the spaces at the
            // front are dropped next.
            rest.remove_prefix(std::min(rest.size(), taken));
            while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
        }
        paragraph = end + 1;
    }
    return lines;
}

int TextHeight(const Font& font, size_t lineCount, int spacing) {
    // lineCount is unsigned, so lineCount - 1 would wrap at zero. Three lines with spacing 20 and
    // font height 18 give 2 * 20 + 18 = 58.
    if (lineCount == 0) return 0;
    return int(lineCount - 1) * spacing + font.GetHeight();
}

}  // namespace

int GetWordWrappedHeight(const Font& font, int width, std::u16string_view text, int lineSpacing) {
    int spacing = lineSpacing < 0 ? font.GetLineSpacing() : lineSpacing;
    return TextHeight(font, WrapLines(font, width, text).size(), spacing);
}

int WriteWordWrapped(Graphics& g, Font& font, const Rect& rect, std::u16string_view text, int lineSpacing,
                     int justification) {
    int spacing = lineSpacing < 0 ? font.GetLineSpacing() : lineSpacing;
    std::vector<std::u16string_view> lines = WrapLines(font, rect.w, text);
    int baseline = rect.y + font.GetAscent();
    for (std::u16string_view line : lines) {
        int x = rect.x;
        // A negative justification stays at the left edge. In a width of 100, a line of 60 moves
        // by 20 when centred and by 40 when set to the right.
        if (justification == 0) x += (rect.w - font.StringWidth(line)) / 2;
        if (justification > 0) x += rect.w - font.StringWidth(line);
        if (!line.empty()) font.DrawString(g, x, baseline, line);
        baseline += spacing;
    }
    return TextHeight(font, lines.size(), spacing);
}

}  // namespace platform
