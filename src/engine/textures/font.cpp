/*
 * Builds fonts from XML elements and finds them by name. Load passes each element to the maker
 * registered for its type, keeps the font in an owning list and maps its name to a plain pointer.
 * An image font that cannot be built is replaced by a system face of about the same height, so
 * texts can still be drawn.
 */
#include "engine/textures/font.h"

#include <algorithm>
#include <cstdint>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "platform/draw/image.h"

namespace {
constexpr int kStandInSize = 16;        // when the element gives no size for an image font
constexpr int kMaxStandInHeight = 512;  // the largest TrueType size
constexpr const char* kStandInFace = "DejaVu Sans";

// The atlas is named relative to the description's folder.
std::string SiblingPath(const std::string& file, const std::string& name) {
    // Both kinds of slash end the folder part; a description without a folder gives the atlas name
    // unchanged.
    size_t separator = file.find_last_of("\\/");
    return separator == std::string::npos ? name : file.substr(0, separator + 1) + name;
}
}  // namespace

// Also null while there is no font manager.
platform::Font* GetFont(const std::string& name) {
    BCFont* fonts = GetFontManager();
    return fonts ? fonts->Find(name) : nullptr;
}

BCFont::~BCFont() = default;

void BCFont::Load(XmlNode root) {
    if (!root) return;
    for (XmlNode node : root.children("font")) {
        std::string name, type;
        ReadAttributeString(node, "name", name);
        ReadAttributeString(node, "type", type);
        std::unique_ptr<platform::Font> font = GetFontTypes().Make(type, node);
        if (!font) continue;
        // The pointer is taken before the move and stays valid after it, as only the ownership
        // moves. Pointers handed out for a replaced name stay valid as well, since mFonts keeps
        // the old font.
        mByName[name] = font.get();
        mFonts.push_back(std::move(font));
    }
}

platform::Font* BCFont::Find(const std::string& name) const {
    auto it = mByName.find(name);
    return it == mByName.end() ? nullptr : it->second;
}

namespace {

std::unique_ptr<platform::Font> makeImageFont(const std::string& description, float scale, int standInSize) {
    // Written as a negated comparison so that NaN fails it too and falls back to 1.
    if (!(scale > 0.0f) || scale > 64.0f) scale = 1.0f;
    std::vector<uint8_t> bytes;
    platform::ImageFontDescription parsed;
    // Stands when the read fails, because the parser, which sets its own text, is then not called.
    std::string error = "the file is missing";
    if (ReadWholePakFile(description, bytes) &&
        platform::ParseImageFontDescription(bytes.data(), bytes.size(), parsed, error)) {
        std::string atlasPath = SiblingPath(description, parsed.atlas);
        std::unique_ptr<platform::Image> atlas = LoadPakImage(atlasPath);
        if (atlas) return platform::CreateImageFont(std::move(parsed), std::move(atlas), scale);
        error = "its atlas " + atlasPath + " does not load";
    }
    // In float until clamped: the size comes from data and may lie anywhere in the int range.
    float wanted = std::clamp(float(standInSize) * scale + 0.5f, 1.0f, float(kMaxStandInHeight));
    // Adding 0.5 before the cut rounds to the nearest pixel: size 15 at scale 1.5 gives 23.0, thus
    // 23.
    int height = int(wanted);
    LogError("The image font %s cannot be used (%s); a TrueType face %d pixels high stands in",
             description.c_str(), error.c_str(), height);
    // A face's line is taller than its point size: the size shrinks so that the line fits the height.
    std::unique_ptr<platform::Font> font =
        platform::CreateSystemFont(kStandInFace, height, false, false, false);
    if (font && font->GetHeight() > height) {
        // Scales by wanted over actual height: 24 wanted and 28 measured give 576 / 28 = 20. The
        // product stays small because height is at most 512, and max keeps the size at 1 or more.
        int fitted = std::max(1, height * height / font->GetHeight());
        font = platform::CreateSystemFont(kStandInFace, fitted, false, false, false);
    }
    return font;
}

std::unique_ptr<platform::Font> makeSystemFontType(XmlNode node) {
    std::string face;
    int32_t size = 12;
    bool bold = false, italic = false, underline = false;
    ReadAttributeString(node, "face", face);
    ReadAttributeInt(node, "size", size);
    ReadAttributeBool(node, "bold", bold);
    ReadAttributeBool(node, "italic", italic);
    ReadAttributeBool(node, "underline", underline);
    return platform::CreateSystemFont(face, size, bold, italic, underline);
}

std::unique_ptr<platform::Font> makeImageFontType(XmlNode node) {
    std::string face;
    float scale = 1.0f;
    int32_t size = kStandInSize;
    ReadAttributeString(node, "face", face);
    ReadAttributeFloat(node, "scale", scale);
    ReadAttributeInt(node, "size", size);
    return makeImageFont(face, scale, size);
}

}  // namespace

const FontTypeRegistry& GetFontTypes() {
    // Built on the first call and shared by later ones; the language makes this initialization
    // happen once even with several threads.
    static const FontTypeRegistry types("font type", {
                                                         {"System", makeSystemFontType},
                                                         {"Image", makeImageFontType},
                                                     });
    return types;
}
