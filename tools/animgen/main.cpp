// animgen: renders the demo's frame animations from SVG art. An animation source names an SVG file,
// the size of the canvas its frames are drawn on, and states of frames, each frame a list of the
// SVG's element ids drawn with an optional move, turn and stretch about the anchor; skins repeat
// every state with colours replaced and layers added. The frames are cropped, packed into one atlas
// per atlas number ("gfx/game/NAME0.png", ...) and described in the animation's XML twin. A frame's
// x_original and y_original place it in a 1024x768 picture with the anchor at origin_x, origin_y
// (the centre unless the source says otherwise), so that mirrored parts turn about the anchor.
//   animgen SOURCE.xml ART_FOLDER STAGE_FOLDER TWIN_FOLDER
//   animgen picture SOURCE.svg OUT.png       a whole drawing at its own size (screens, panels, buttons)
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "graphics/anm_file.h"

namespace fs = std::filesystem;

namespace {

// Owns one cairo ARGB32 image of w by h pixels, which cairo hands out fully transparent. The
// destructor gives up the reference, and copying is deleted because two owners would destroy the
// same image twice. That is why a Cut holds its Surface through a unique_ptr.
struct Surface {
    cairo_surface_t* surface = nullptr;
    explicit Surface(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
    ~Surface() { cairo_surface_destroy(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    // Reads one pixel as a native 32-bit word with alpha in its top eight bits, the form Crop
    // tests. The row offset is counted in bytes, because the stride may be wider than four times
    // the width, and x is then counted in words. There is no range check, so x and y must lie
    // inside the image, and pending cairo drawing must be flushed first.
    uint32_t Pixel(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
    }
};

// One colour variant. Its id is put in front of each state id, so skin "red_" turns state "walk"
// into "red_walk", and its atlas number picks the PNG that receives its frames.
struct Skin {
    std::string id;
    int atlas = 0;
    // Pairs of old and new text, applied in order to the raw SVG source. The old text must
    // therefore be spelled just as the SVG spells it.
    std::vector<std::pair<std::string, std::string>> recolor;
    std::vector<std::string> layers;  // drawn over every frame
};

// One drawing step of a state: the layers from bottom to top and the transform applied to them
// about the canvas anchor.
struct Frame {
    std::vector<std::string> layers;
    // The move is in canvas pixels and the turn in degrees. A negative sx means mirrored, which
    // RenderFrame handles by a separate route.
    double dx = 0, dy = 0, rotate = 0, sx = 1, sy = 1, alpha = 1;
    // Shown duration, passed on to the state record. It has no part in the picture, so frames that
    // differ in time alone share one cut.
    float time = 100;
};

// The size of the sheet a frame is drawn on and the anchor in that sheet's pixels. Each frame of
// the animation uses the same canvas, which keeps their cropped offsets comparable.
struct Canvas {
    int width = 128, height = 128;
    double anchorX = 64, anchorY = 120;
    // Where the anchor lies in the uncropped 1024x768 picture that x_original and y_original measure.
    int originX = 512, originY = 384;
};

struct Packed {
    int atlas, x, y, w, h, xOriginal, yOriginal;
};

// A rendered, cropped frame waiting for its place in an atlas.
struct Cut {
    // Holds just the cropped rectangle. The two original offsets keep what cropping would
    // otherwise lose: where that rectangle lay relative to the anchor.
    std::unique_ptr<Surface> image;
    int atlas, xOriginal, yOriginal;
    // The decimal number that state records use to refer to this picture.
    std::string id;
};

// Splits on any run of whitespace, so empty or blank text gives an empty list and a missing XML
// attribute simply means no words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// An empty search text would match at each position without end, so it returns the text as it is.
// After a replacement the search goes on behind the inserted text; otherwise replacing "a" by "aa"
// would keep finding its own result.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Releases the loaded SVG on each way out of a scope, early error returns included. The null test
// is needed because g_object_unref expects a real object.
struct Handle {
    RsvgHandle* handle = nullptr;
    ~Handle() {
        if (handle) g_object_unref(handle);
    }
};

// Draws the frame's layers, then the skin's, into out, which must be transparent and of canvas
// size. When a layer fails the loop still goes on, so error names the last layer that failed and
// out may be partly drawn; the caller must drop it on false.
bool RenderFrame(RsvgHandle* svg, const Canvas& canvas, const Frame& frame, const Skin& skin, Surface& out,
                 std::string& error) {
    // librsvg refuses a mirroring matrix: a mirrored frame is drawn plain, then flipped about the
    // anchor.
    bool mirrored = frame.sx < 0;
    // Scratch sheet for the mirrored route; an ordinary frame is drawn straight into out.
    Surface plain(out.Width(), out.Height());
    cairo_t* cr = cairo_create(mirrored ? plain.surface : out.surface);
    // Cairo applies the last call to a point first: the anchor goes to the origin, then the
    // stretch, the turn and the move follow. For a mirrored frame, dx and the angle are negated
    // because the flip below negates them again. With the anchor at 64 and dx 10, the anchor is
    // drawn at 54 and flips to 128 - 54 = 74, which is 64 + 10.
    cairo_translate(cr, canvas.anchorX + (mirrored ? -frame.dx : frame.dx), canvas.anchorY + frame.dy);
    cairo_rotate(cr, (mirrored ? -frame.rotate : frame.rotate) * M_PI / 180.0);
    cairo_scale(cr, std::fabs(frame.sx), frame.sy);
    cairo_translate(cr, -canvas.anchorX, -canvas.anchorY);
    // librsvg places a layer where it would lie if the whole document were drawn into this
    // viewport. Layers thus keep their positions relative to each other, and the anchor can be
    // given in canvas pixels.
    RsvgRectangle viewport{0, 0, double(canvas.width), double(canvas.height)};
    std::vector<std::string> layers = frame.layers;
    layers.insert(layers.end(), skin.layers.begin(), skin.layers.end());
    bool ok = true;
    // Each layer is drawn on a transparent sheet of its own, then laid on the frame with its alpha.
    for (const std::string& layer : layers) {
        Surface sheet(out.Width(), out.Height());
        cairo_t* layerCr = cairo_create(sheet.surface);
        cairo_matrix_t matrix;
        // The sheet has a context of its own, so the frame's transform has to be carried over for
        // the layer to land in its final place.
        cairo_get_matrix(cr, &matrix);
        cairo_set_matrix(layerCr, &matrix);
        GError* failure = nullptr;
        // librsvg looks elements up by a fragment, so the id needs the leading "#".
        std::string id = "#" + layer;
        if (!rsvg_handle_render_layer(svg, layerCr, id.c_str(), &viewport, &failure)) {
            error = "layer " + layer + ": " + (failure ? failure->message : "not found");
            if (failure) g_error_free(failure);
            ok = false;
        }
        cairo_destroy(layerCr);
        cairo_surface_mark_dirty(sheet.surface);
        cairo_save(cr);
        // The sheet already holds the transformed layer; painting it under the frame's matrix
        // would transform it a second time.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, sheet.surface, 0, 0);
        // The alpha works on each layer apart, not on the finished frame. Where two opaque layers
        // overlap at alpha 0.5, the result is 0.5 + 0.5 * 0.5 = 0.75 opaque.
        cairo_paint_with_alpha(cr, frame.alpha);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    if (mirrored) {
        cairo_surface_flush(plain.surface);
        cairo_t* flip = cairo_create(out.surface);
        // Maps x to 2 * anchorX - x, which leaves the anchor's own column in place.
        cairo_translate(flip, 2.0 * canvas.anchorX, 0);
        cairo_scale(flip, -1, 1);
        cairo_set_source_surface(flip, plain.surface, 0, 0);
        cairo_paint(flip);
        cairo_destroy(flip);
    }
    // Crop reads the pixel memory directly, so cairo must have finished writing to it.
    cairo_surface_flush(out.surface);
    return ok;
}

// The smallest rectangle holding every pixel that is not fully transparent; 1x1 for an empty frame.
void Crop(const Surface& image, int& x0, int& y0, int& x1, int& y1) {
    // The bounds start inside out, so the first visible pixel sets all four. They are inclusive,
    // and x1 staying at -1 marks a frame with nothing visible.
    x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) >> 24) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Equal inclusive bounds mean one pixel, which gives an empty frame a valid, transparent image
    // to pack.
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;
}

// Returns the exit status 1 so that callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "animgen: %s\n", message.c_str());
    return 1;
}

// The folder made when missing; a path without a folder (a bare file name) needs none.
bool MakeFolder(const fs::path& folder) {
    if (folder.empty()) return true;
    // With an error_code the call reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error) return true;
    Fail("cannot make the folder " + folder.string() + ": " + error.message());
    return false;
}

}  // namespace

// A whole SVG drawn at its intrinsic size.
int RenderPicture(const fs::path& svgPath, const fs::path& png) {
    Handle svg;
    GError* failure = nullptr;
    svg.handle = rsvg_handle_new_from_file(svgPath.c_str(), &failure);
    if (!svg.handle) {
        std::string message = failure ? failure->message : "unknown error";
        if (failure) g_error_free(failure);
        return Fail(svgPath.string() + " does not load: " + message);
    }
    gdouble width = 0, height = 0;
    // A drawing without a usable pixel size cannot give the image its dimensions, so it is refused
    // before the surface is made.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg.handle, &width, &height) || width < 1 || height < 1)
        return Fail(svgPath.string() + " has no size in pixels");
    // The image is rounded up while the viewport keeps the exact size: a width of 100.5 gives 101
    // pixels, and the art is neither cut off nor stretched.
    Surface out(int(std::ceil(width)), int(std::ceil(height)));
    cairo_t* cr = cairo_create(out.surface);
    RsvgRectangle viewport{0, 0, width, height};
    bool ok = rsvg_handle_render_document(svg.handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    if (!ok) {
        std::string message = failure ? failure->message : "unknown error";
        if (failure) g_error_free(failure);
        return Fail(svgPath.string() + " does not draw: " + message);
    }
    if (!MakeFolder(png.parent_path())) return 1;
    if (cairo_surface_write_to_png(out.surface, png.c_str()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot write " + png.string());
    return 0;
}

int main(int argc, char** argv) {
    // The picture form has one argument fewer than the animation form, so it must be recognised
    // before the count is checked.
    if (argc == 4 && std::string(argv[1]) == "picture") return RenderPicture(argv[2], argv[3]);
    if (argc != 5) return Fail("usage: animgen SOURCE.xml ART_FOLDER STAGE_FOLDER TWIN_FOLDER");
    fs::path sourcePath = argv[1], artFolder = argv[2], stage = argv[3], twins = argv[4];
    pugi::xml_document source;
    if (!source.load_file(sourcePath.c_str())) return Fail(sourcePath.string() + " does not parse");
    pugi::xml_node animation = source.child("animation");
    std::string name = animation.attribute("name").as_string();
    if (name.empty()) return Fail(sourcePath.string() + " names no animation");

    Canvas canvas;
    canvas.width = animation.attribute("canvas_w").as_int(canvas.width);
    canvas.height = animation.attribute("canvas_h").as_int(canvas.height);
    // The anchor defaults to the middle of the bottom edge and follows the canvas just read, so
    // the size must be read first. A 200x100 canvas without anchor attributes gets the anchor 100,
    // 100.
    canvas.anchorX = animation.attribute("anchor_x").as_double(canvas.width / 2.0);
    canvas.anchorY = animation.attribute("anchor_y").as_double(canvas.height);
    canvas.originX = animation.attribute("origin_x").as_int(canvas.originX);
    canvas.originY = animation.attribute("origin_y").as_int(canvas.originY);

    std::ifstream svgFile(artFolder / animation.attribute("svg").as_string(), std::ios::binary);
    std::string svgText((std::istreambuf_iterator<char>(svgFile)), std::istreambuf_iterator<char>());
    // An unopened stream also yields no text, so this one test covers both a missing and an empty
    // file.
    if (svgText.empty()) return Fail("the SVG of " + name + " is missing");

    std::vector<Skin> skins;
    for (pugi::xml_node node : animation.children("skin")) {
        Skin skin;
        skin.id = node.attribute("id").as_string();
        skin.atlas = node.attribute("atlas").as_int(0);
        for (pugi::xml_node recolor : node.children("recolor"))
            skin.recolor.emplace_back(recolor.attribute("from").as_string(),
                                      recolor.attribute("to").as_string());
        skin.layers = Words(node.attribute("layers").as_string());
        skins.push_back(skin);
    }
    // A source without skins still needs one pass through the skin loop. The default skin has an
    // empty id, so the state ids stay as written.
    if (skins.empty()) skins.emplace_back();

    // States, each a list of frames; "like" starts from an earlier state, "swap" exchanges layers in
    // it ("from:to ..."), "mirror" flips it about the anchor.
    std::vector<std::pair<std::string, std::vector<Frame>>> states;
    for (pugi::xml_node stateNode : animation.children("state")) {
        std::vector<Frame> frames;
        // The null default tells a missing attribute from a present one. The lookup uses ids
        // without a skin prefix and sees just the states read so far, so a base state must stand
        // above the states that build on it.
        if (const char* like = stateNode.attribute("like").as_string(nullptr)) {
            auto found =
                std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.first == like; });
            if (found == states.end()) return Fail(name + ": no earlier state " + like);
            // A copy, so the swap and mirror below leave the earlier state untouched.
            frames = found->second;
        }
        // Runs before the state's own frames are read, so swap and mirror change the inherited
        // frames alone. A layer must equal the whole name before the colon to be replaced.
        for (const std::string& pair : Words(stateNode.attribute("swap").as_string())) {
            size_t colon = pair.find(':');
            if (colon == std::string::npos) return Fail(name + ": swap needs from:to, not " + pair);
            for (Frame& frame : frames)
                for (std::string& layer : frame.layers)
                    if (layer == pair.substr(0, colon)) layer = pair.substr(colon + 1);
        }
        // Negating the sign rather than setting it lets a mirror of a mirrored state face the
        // first way again.
        if (stateNode.attribute("mirror").as_bool(false))
            for (Frame& frame : frames) frame.sx = -frame.sx;
        for (pugi::xml_node frameNode : stateNode.children("frame")) {
            Frame frame;
            frame.layers = Words(frameNode.attribute("layers").as_string());
            frame.dx = frameNode.attribute("dx").as_double(0);
            frame.dy = frameNode.attribute("dy").as_double(0);
            frame.rotate = frameNode.attribute("rotate").as_double(0);
            // The common scale multiplies both axes: scale 2 with sx -0.5 gives sx -1 and sy 2,
            // which is mirrored and twice as tall.
            double scale = frameNode.attribute("scale").as_double(1);
            frame.sx = scale * frameNode.attribute("sx").as_double(1);
            frame.sy = scale * frameNode.attribute("sy").as_double(1);
            frame.alpha = frameNode.attribute("alpha").as_double(1);
            frame.time = frameNode.attribute("time").as_float(100);
            frames.push_back(frame);
        }
        states.emplace_back(stateNode.attribute("id").as_string(), frames);
    }

    AnmFile file;
    file.name = name;
    std::vector<Cut> cuts;
    std::map<std::string, std::string> frameIds;  // what a frame draws -> its id, so a frame is cut once
    for (const Skin& skin : skins) {
        // Each skin starts from the unchanged source, so one skin's colours do not leak into the
        // next.
        std::string text = svgText;
        for (const auto& [from, to] : skin.recolor) text = ReplaceAll(text, from, to);
        Handle svg;
        GError* failure = nullptr;
        svg.handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &failure);
        if (!svg.handle) {
            std::string message = failure ? failure->message : "unknown error";
            if (failure) g_error_free(failure);
            return Fail("the SVG of " + name + " does not load: " + message);
        }
        for (const auto& [stateId, frames] : states) {
            AnmStateRecord state;
            state.id = skin.id + stateId;
            for (const Frame& frame : frames) {
                // The key holds what decides the picture: skin id, layers and transform. The time
                // is left out, so the same pose held for 100 and for 300 is drawn once and listed
                // twice.
                std::ostringstream what;
                what << skin.id << '|';
                for (const std::string& layer : frame.layers) what << layer << ' ';
                what << '|' << frame.dx << ',' << frame.dy << ',' << frame.rotate << ',' << frame.sx << ','
                     << frame.sy << ',' << frame.alpha;
                // Inserts an empty id when the key is new, which the next test takes as "not cut
                // yet".
                std::string& id = frameIds[what.str()];
                if (id.empty()) {
                    // The map has already grown by the new entry, hence the minus one: the first
                    // picture gets "0".
                    id = std::to_string(frameIds.size() - 1);
                    Surface full(canvas.width, canvas.height);
                    std::string error;
                    if (!RenderFrame(svg.handle, canvas, frame, skin, full, error))
                        return Fail(name + ": " + error);
                    int x0, y0, x1, y1;
                    Crop(full, x0, y0, x1, y1);
                    // The crop bounds are inclusive, so 10 to 19 is a width of 10.
                    auto cut = std::make_unique<Surface>(x1 - x0 + 1, y1 - y0 + 1);
                    cairo_t* cr = cairo_create(cut->surface);
                    // The negative offset brings the crop's top left corner to 0, 0 of the small
                    // image.
                    cairo_set_source_surface(cr, full.surface, -x0, -y0);
                    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                    cairo_paint(cr);
                    cairo_destroy(cr);
                    // The offset is the origin plus the crop corner's distance from the anchor.
                    // With origin 512, 384, anchor 64, 120 and a crop starting at 40, 20, it is
                    // 512 + 40 - 64 = 488 and 384 + 20 - 120 = 284.
                    cuts.push_back({std::move(cut), skin.atlas,
                                    canvas.originX + x0 - int(std::lround(canvas.anchorX)),
                                    canvas.originY + y0 - int(std::lround(canvas.anchorY)), id});
                }
                state.frames.push_back({id, frame.time});
            }
            file.states.push_back(state);
        }
    }

    // Shelves of 1024 pixels, one atlas per atlas number, tallest frames first.
    constexpr int kAtlasWidth = 1024;
    std::map<int, std::vector<Cut*>> byAtlas;
    // The pointers stay valid because cuts has reached its final size; adding to it later could
    // move its elements.
    for (Cut& cut : cuts) byAtlas[cut.atlas].push_back(&cut);
    for (auto& [atlas, list] : byAtlas) {
        // With the tallest first, a shelf's height is set by its first frame and little is wasted
        // above the others. The stable sort keeps frames of equal height in cutting order, so the
        // layout does not depend on the sort's internals.
        std::stable_sort(list.begin(), list.end(),
                         [](const Cut* a, const Cut* b) { return a->image->Height() > b->image->Height(); });
        int x = 0, y = 0, shelf = 0;
        std::vector<std::pair<Cut*, std::pair<int, int>>> placed;
        for (Cut* cut : list) {
            int w = cut->image->Width(), h = cut->image->Height();
            if (w > kAtlasWidth) return Fail(name + ": a frame is wider than an atlas");
            // Opens a new shelf when the frame would pass the right edge, one row below the last.
            // At x = 1000 a frame 24 wide still fits, while one 25 wide moves down.
            if (x + w > kAtlasWidth) x = 0, y += shelf + 1, shelf = 0;
            placed.push_back({cut, {x, y}});
            file.frames.push_back({cut->id, atlas, x, y, w, h, cut->xOriginal, cut->yOriginal});
            // Leaves one transparent column between neighbours.
            x += w + 1;
            shelf = std::max(shelf, h);
        }
        // The height is known once the last shelf is closed, so placing and painting are two
        // separate passes.
        Surface sheet(kAtlasWidth, std::max(1, y + shelf));
        cairo_t* cr = cairo_create(sheet.surface);
        for (auto& [cut, at] : placed) {
            // Outside its own rectangle the source is transparent, so painting the whole sheet
            // leaves the frames already there as they are.
            cairo_set_source_surface(cr, cut->image->surface, at.first, at.second);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        fs::path png = stage / "gfx" / "game" / (name + std::to_string(atlas) + ".png");
        if (!MakeFolder(png.parent_path())) return 1;
        if (cairo_surface_write_to_png(sheet.surface, png.c_str()) != CAIRO_STATUS_SUCCESS)
            return Fail("cannot write " + png.string());
    }
    // Packing appended the frames by atlas and height; this restores id order. The ids are
    // compared as numbers, since as text "10" would come before "2".
    std::sort(file.frames.begin(), file.frames.end(), [](const AnmFrameRecord& a, const AnmFrameRecord& b) {
        return std::stoi(a.id) < std::stoi(b.id);
    });

    if (!MakeFolder(twins)) return 1;
    std::ofstream twin(twins / (name + ".xml"), std::ios::binary | std::ios::trunc);
    twin << WriteAnmXml(file);
    // The flush pushes the buffered text out, so a failed open and a failed write both show here.
    if (!twin.flush()) return Fail("cannot write the twin of " + name);
    return 0;
}
