/*
 * Breaks UTF-16 text into lines that fit a width and draws them through whichever Font is passed
 * in. GetWordWrappedHeight and WriteWordWrapped share WrapLines and TextHeight, so the same font,
 * width, text and spacing give the same height from both. The lines are views into the caller's
 * text, so that text must stay alive until the call is done.
 */
#include "platform/draw/font.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {

void Graphics::DrawString(Font& font, std::u16string_view text, int x, int y) {
    font.DrawString(*this, x, y, text);
}

namespace {

constexpr int64_t kFarCoord = 1 << 28;  // positions past this are far outside any target

int ClampToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One paragraph in one pass: each word is measured once with the spaces before it, and once more
// when it starts a line. The first word of a line always stays on it.
void WrapParagraph(const Font& font, int width, std::u16string_view text,
                   std::vector<std::u16string_view>& lines) {
    // The line so far is [lineStart, lineEnd) and lineWidth is the sum of its measured pieces; pos
    // is where the search for the next space starts.
    size_t lineStart = 0, lineEnd = 0, pos = 0;
    int64_t lineWidth = 0;
    while (pos < text.size()) {
        size_t space = text.find(u' ', pos);
        size_t wordEnd = space == std::u16string_view::npos ? text.size() : space;
        int64_t added = font.StringWidth(text.substr(lineEnd, wordEnd - lineEnd));
        // With a width of 100, a line of 70 and a next piece of 40 make 110, so the line ends
        // before that piece.
        if (lineEnd > lineStart && lineWidth + added > width) {
            lines.push_back(text.substr(lineStart, lineEnd - lineStart));
            lineStart = lineEnd;
            while (lineStart < text.size() && text[lineStart] == u' ') ++lineStart;
            // Going back to the word's start measures it again without the spaces that were
            // dropped at the break.
            lineEnd = pos = lineStart;
            lineWidth = 0;
            continue;
        }
        lineWidth += added;
        lineEnd = wordEnd;
        pos = wordEnd + 1;
    }
    if (lineStart < text.size()) lines.push_back(text.substr(lineStart, lineEnd - lineStart));
}

std::vector<std::u16string_view> WrapLines(const Font& font, int width, std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    if (text.empty()) return lines;
    size_t paragraph = 0;
    // The <= lets a text that ends in a line feed give a last empty line: "a\n" makes two lines.
    while (paragraph <= text.size()) {
        size_t end = text.find(u'\n', paragraph);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view rest = text.substr(paragraph, end - paragraph);
        if (!rest.empty() && rest.back() == u'\r') rest.remove_suffix(1);
        if (rest.empty()) lines.push_back(rest);
        WrapParagraph(font, width, rest, lines);
        paragraph = end + 1;
    }
    return lines;
}

int TextHeight(const Font& font, size_t lineCount, int spacing) {
    if (lineCount == 0) return 0;
    // Three lines with a spacing of 20 and a font height of 16 give 2 * 20 + 16 = 56.
    return ClampToInt(int64_t(lineCount - 1) * spacing + font.GetHeight());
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
    int64_t baseline = int64_t(rect.y) + font.GetAscent();
    for (std::u16string_view line : lines) {
        // Stops the drawing only; the returned height still counts the lines left out.
        if (std::abs(baseline) > kFarCoord) break;
        int64_t x = rect.x;
        if (justification == 0) x += (rect.w - font.StringWidth(line)) / 2;
        if (justification > 0) x += rect.w - font.StringWidth(line);
        if (!line.empty()) font.DrawString(g, int(std::clamp(x, -kFarCoord, kFarCoord)), int(baseline), line);
        baseline += spacing;
    }
    return TextHeight(font, lines.size(), spacing);
}

}  // namespace platform
