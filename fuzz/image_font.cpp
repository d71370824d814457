// An image-font description from any bytes, made into a font on a small atlas, then measured,
// wrapped and drawn off-screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    platform::ImageFontDescription description;
    std::string error;
    if (!platform::ParseImageFontDescription(data, size, description, error)) return 0;

    // Each glyph's code in the text, so that every one is measured and drawn.
    std::u16string text = u"A b\n";
    for (const auto& [code, glyph] : description.glyphs) {
        if (text.size() > 256) break;
        text.push_back(code);
    }
    for (float scale : {1.0f, 0.5f}) {
        std::unique_ptr<platform::Font> font =
            platform::CreateImageFont(description, std::make_unique<platform::Image>(64, 64), scale);
        if (!font) continue;
        font->StringWidth(text);
        font->CharWidth(u'A');
        platform::Image target(48, 32);
        platform::Graphics g(&target);
        g.DrawString(*font, text, 1, font->GetAscent());
        platform::GetWordWrappedHeight(*font, 30, text, -1);
        platform::WriteWordWrapped(g, *font, {0, 0, 30, 30}, text, 2, 0);
    }
    return 0;
}
