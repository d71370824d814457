// TrueType faces through SDL2_ttf; rendered lines are kept as images until the cache fills.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/draw/font.h"
#include "platform/draw/image.h"
#include "platform/log.h"
#include "platform/utf.h"

namespace platform {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr size_t kMaxCachedLines = 256;

// FreeType's library is shared by every face; calls from the loading thread and the main thread take
// turns.
std::mutex& TtfMutex() {
    static std::mutex mutex;
    return mutex;
}

// Only the first call starts the library and logs a failure; later calls return the kept result,
// so a failed start is not tried again.
bool StartTtf() {
    static bool started = false;
    static std::once_flag once;
    std::call_once(once, [] {
        started = TTF_Init() == 0;
        if (!started) LogLine(std::string("SDL_ttf did not start: ") + TTF_GetError());
    });
    return started;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    // tolower is undefined for most negative values, and a byte above 127 can be negative in a
    // plain char, hence the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum class Family { Sans, Serif, Mono };

// The whole name must match, in upper or lower case: "Courier New" gives Mono, while "Courier New
// Bold" is not in the table and gives Sans.
Family FamilyOf(const std::string& face) {
    static const std::map<std::string, Family> kFaces = {
        {"times new roman", Family::Serif}, {"times", Family::Serif},        {"georgia", Family::Serif},
        {"garamond", Family::Serif},        {"book antiqua", Family::Serif}, {"serif", Family::Serif},
        {"dejavu serif", Family::Serif},    {"courier new", Family::Mono},   {"courier", Family::Mono},
        {"lucida console", Family::Mono},   {"consolas", Family::Mono},      {"monospace", Family::Mono},
        {"dejavu sans mono", Family::Mono},
    };
    auto it = kFaces.find(Lower(face));
    return it == kFaces.end() ? Family::Sans : it->second;
}

// Owns the face. The mutex covers the SDL_ttf calls and not mLines, so two threads must not call
// DrawString on one font at the same time.
class TrueTypeFont : public Font {
  public:
    // Runs with TtfMutex already held by CreateSystemFont, so it must not be locked again here:
    // std::mutex is not recursive. The style is set by then, so the metrics belong to the styled
    // face.
    explicit TrueTypeFont(TTF_Font* font) : mFont(font) {
        mHeight = TTF_FontHeight(font);
        mAscent = TTF_FontAscent(font);
        mLineSpacing = TTF_FontLineSkip(font);
    }
    ~TrueTypeFont() override {
        std::lock_guard lock(TtfMutex());
        TTF_CloseFont(mFont);
    }

    int GetHeight() const override { return mHeight; }
    int GetAscent() const override { return mAscent; }
    int GetLineSpacing() const override { return mLineSpacing; }

    int64_t StringWidth(std::u16string_view text) const override {
        if (text.empty()) return 0;
        std::string utf8 = Utf16ToUtf8(text);
        std::lock_guard lock(TtfMutex());
        int w = 0, h = 0;
        if (TTF_SizeUTF8(mFont, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // The advance of a single UTF-16 unit. Kerning between neighbours is not in it, so a sum of
    // these can differ from StringWidth.
    int CharWidth(char16_t ch) const override {
        std::lock_guard lock(TtfMutex());
        int minX, maxX, minY, maxY, advance = 0;
        if (TTF_GlyphMetrics32(mFont, ch, &minX, &maxX, &minY, &maxY, &advance) != 0) return 0;
        return advance;
    }

    void DrawString(Graphics& g, int x, int y, std::u16string_view text) override {
        Image* line = RenderedLine(text);
        if (!line) return;
        bool colorize = g.GetColorizeImages();
        g.SetColorizeImages(true);
        // y is the baseline and the image begins at the top of the line: with y 100 and an ascent
        // of 19 it is drawn from 81.
        g.DrawImage(line, x, y - mAscent);
        g.SetColorizeImages(colorize);
    }

  private:
    // White on transparent, tinted by the graphics' colour when drawn.
    Image* RenderedLine(std::u16string_view text) {
        // The returned image belongs to mLines and lives until the cache is next emptied, so use
        // it at once and do not keep the pointer.
        if (text.empty()) return nullptr;
        std::u16string key(text);
        auto it = mLines.find(key);
        if (it != mLines.end()) return it->second.get();
        // Emptied before rendering, so the line being asked for is not thrown out with the others:
        // the 257th distinct line starts a new cache.
        if (mLines.size() >= kMaxCachedLines) mLines.clear();
        std::unique_ptr<Image> image = Render(Utf16ToUtf8(text));
        Image* result = image.get();
        // A failed render is stored as null too, so that text is skipped without another try until
        // the cache is emptied.
        mLines.emplace(std::move(key), std::move(image));
        return result;
    }

    std::unique_ptr<Image> Render(const std::string& utf8) {
        SDL_Surface* surface = nullptr;
        {
            std::lock_guard lock(TtfMutex());
            surface = TTF_RenderUTF8_Blended(mFont, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        }
        if (!surface) return nullptr;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return nullptr;
        auto image = std::make_unique<Image>(argb->w, argb->h);
        if (!image->IsEmpty()) {
            SDL_LockSurface(argb);
            const auto* rows = static_cast<const uint8_t*>(argb->pixels);
            // Copied row by row because a surface row may carry padding: 5 pixels are 20 bytes,
            // but pitch can be more, while Image rows are packed.
            for (int row = 0; row < argb->h; ++row) {
                std::memcpy(image->GetPixels() + size_t(row) * size_t(argb->w),
                            rows + size_t(row) * size_t(argb->pitch), size_t(argb->w) * 4);
            }
            SDL_UnlockSurface(argb);
            image->MarkPixelsChanged();
        }
        SDL_FreeSurface(argb);
        return image;
    }

    TTF_Font* mFont;
    int mHeight = 0;
    int mAscent = 0;
    int mLineSpacing = 0;
    std::map<std::u16string, std::unique_ptr<Image>> mLines;
};

}  // namespace

// The serif files name their slant Italic and the other two families Oblique. In bold and italic,
// "Georgia" gives DejaVuSerif-BoldItalic.ttf and "Courier" DejaVuSansMono-BoldOblique.ttf. Whether
// the file exists is left to the caller.
std::string SystemFontFile(const std::string& face, bool bold, bool italic) {
    std::string name;
    switch (FamilyOf(face)) {
        case Family::Serif:
            name = "DejaVuSerif";
            if (bold || italic) name += std::string("-") + (bold ? "Bold" : "") + (italic ? "Italic" : "");
            break;
        case Family::Mono:
            name = "DejaVuSansMono";
            if (bold || italic) name += std::string("-") + (bold ? "Bold" : "") + (italic ? "Oblique" : "");
            break;
        case Family::Sans:
            name = "DejaVuSans";
            if (bold || italic) name += std::string("-") + (bold ? "Bold" : "") + (italic ? "Oblique" : "");
            break;
    }
    return std::string(kFontFolder) + name + ".ttf";
}

std::unique_ptr<Font> CreateSystemFont(const std::string& face, int size, bool bold, bool italic,
                                       bool underline) {
    if (!StartTtf()) return nullptr;
    size = std::clamp(size, 1, 512);
    // A missing styled file falls back to the plain face with the style drawn by SDL_ttf.
    std::string file = SystemFontFile(face, bold, italic);
    bool styled = std::filesystem::exists(file);
    if (!styled) file = SystemFontFile(face, false, false);
    std::lock_guard lock(TtfMutex());
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        LogLine("Could not open the font " + file + " for the face \"" + face + "\": " + TTF_GetError());
        return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    // Bold and italic are drawn by SDL_ttf only when the plain file stands in; adding them to a
    // bold file would thicken it twice. Underline has no file of its own and is always drawn.
    if (!styled && bold) style |= TTF_STYLE_BOLD;
    if (!styled && italic) style |= TTF_STYLE_ITALIC;
    if (underline) style |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(font, style);
    return std::make_unique<TrueTypeFont>(font);
}

}  // namespace platform
