// Draws the demo art of our own: cursors, the window icon, widget textures and an image font (atlas
// and XML description) from a DejaVu face. Usage: artgen <staging folder> <ttf file>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Makes the missing folders, then writes the image. The surface stays the caller's to destroy,
// whatever the result.
bool Save(cairo_surface_t* surface, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Gives paint a transparent image of w by h pixels and saves what it drew. The context and surface
// belong to this function, so paint must not keep or destroy the context.
bool Draw(const std::filesystem::path& path, int w, int h, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    bool ok = Save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

// Adds the outline to the path without painting it, so the caller chooses fill and stroke. The
// corners run clockwise from the top right, and cairo joins one arc to the next with the straight
// sides. The radius should be at most half the shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path, the first arc would be joined by a line to wherever the path last
    // ended.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The pointer: tip at (1, 1).
void Arrow(cairo_t* cr, double r, double g, double b) {
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 24);
    cairo_line_to(cr, 7, 18);
    cairo_line_to(cr, 11, 27);
    cairo_line_to(cr, 15, 25);
    cairo_line_to(cr, 11, 17);
    cairo_line_to(cr, 19, 17);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    // Keeps the path so that the same shape can be outlined; the outline goes on top of the fill.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.05, 0.0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Builds a closed path of ten points, outer and inner by turns, and leaves painting to the caller.
// It needs an empty path, where the first cairo_line_to acts as a move.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps by 36 degrees. With centre 16, 17 and outer radius 15, the
        // first point is 16, 2.
        double a = -M_PI / 2 + i * M_PI / 5;
        double rad = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
    }
    cairo_close_path(cr);
}

// Draws the glyphs into one atlas and writes the matching XML from the same measurements, so the
// two must be changed together.
bool DrawFont(const std::filesystem::path& stage, const char* ttf) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, ttf, 0, &face)) {
        std::fprintf(stderr, "artgen: cannot open %s\n", ttf);
        return false;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    const int atlasW = 256, atlasH = 256;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlasW, atlasH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Ascent and descent are rounded up one by one, so the line height is a whole number of pixels
    // with room for both.
    int ascent = int(std::ceil(fe.ascent));
    int height = ascent + int(std::ceil(fe.descent));

    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += "<imagefont atlas=\"demo_font.png\" height=\"" + std::to_string(height) + "\" ascent=\"" +
           std::to_string(ascent) + "\" line_spacing=\"" + std::to_string(int(std::ceil(fe.height))) +
           "\">\n";
    int penX = 1, penY = 1, rowH = 0;
    // Runs over printable ASCII, from the space at 32 to the tilde at 126.
    for (int code = 32; code < 127; ++code) {
        char text[2] = {char(code), 0};
        cairo_text_extents_t te;
        cairo_text_extents(cr, text, &te);
        int advance = int(std::lround(te.x_advance));
        // A glyph without ink, such as the space, keeps these zeros: it takes no room in the atlas
        // and carries just its advance.
        int ox = 0, oy = 0, w = 0, h = 0;
        if (te.width > 0 && te.height > 0) {
            // The box is the ink rounded outwards plus one pixel on each side for soft edges. A
            // bearing of 1.3 and width of 8.2 give ox = 1 - 1 = 0 and w = 10 - 0 + 1 = 11.
            // Vertically the bearing is negative above the baseline, so -14.2 gives oy = -15 - 1 =
            // -16.
            ox = int(std::floor(te.x_bearing)) - 1;
            oy = int(std::floor(te.y_bearing)) - 1;
            w = int(std::ceil(te.x_bearing + te.width)) - ox + 1;
            h = int(std::ceil(te.y_bearing + te.height)) - oy + 1;
            // Starts a new row below the tallest glyph of the current one, with a pixel between
            // them.
            if (penX + w > atlasW) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            // Cairo draws from the baseline origin, not from the box corner. Subtracting the
            // offsets puts the corner at the pen: with penY 1 and oy -16 the baseline lies at 17.
            cairo_move_to(cr, penX - ox, penY - oy);
            cairo_show_text(cr, text);
        }
        xml += "  <glyph char=\"" + std::to_string(code) + "\" x=\"" + std::to_string(w ? penX : 0) +
               "\" y=\"" + std::to_string(w ? penY : 0) + "\" w=\"" + std::to_string(w) + "\" h=\"" +
               std::to_string(h) + "\" offset_x=\"" + std::to_string(ox) + "\" offset_y=\"" +
               std::to_string(oy) + "\" advance=\"" + std::to_string(advance) + "\"/>\n";
        if (w) {
            penX += w + 1;
            rowH = std::max(rowH, h);
        }
    }
    xml += "</imagefont>\n";
    cairo_destroy(cr);
    bool ok = Save(surface, stage / "fonts/demo_font.png");
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::ofstream out(stage / "fonts/demo_font.xml", std::ios::binary);
    out << xml;
    return ok && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen <staging folder> <ttf file>\n");
        return 2;
    }
    std::filesystem::path stage = argv[1];
    bool ok = true;
    // The &= evaluates its right side even after a failure, so one run tries each picture and
    // reports each one that cannot be written.
    ok &= Draw(stage / "img/cursor/normal.png", 32, 32, [](cairo_t* cr) { Arrow(cr, 1.0, 0.85, 0.3); });
    ok &= Draw(stage / "img/cursor/active.png", 32, 32, [](cairo_t* cr) {
        Arrow(cr, 0.4, 0.9, 0.4);
        // Arrow ends in a stroke, which clears the path, so this badge starts on its own.
        cairo_arc(cr, 22, 22, 6, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.2, 0.6, 0.2);
        cairo_fill(cr);
    });
    ok &= Draw(stage / "img/cursor/grab.png", 32, 32, [](cairo_t* cr) {
        cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.95, 0.75, 0.55);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.35, 0.2, 0.1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Three short strokes at x = 10, 16 and 22, collected in one path and drawn with the
        // colour and width still set from the outline.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 10 + i * 6, 9);
            cairo_line_to(cr, 10 + i * 6, 16);
        }
        cairo_stroke(cr);
    });
    // Particle textures: a soft round puff and a four-pointed glint, both white (systems tint them).
    ok &= Draw(stage / "gfx/ps/soft_dot.png", 32, 32, [](cairo_t* cr) {
        // The glow fades from the centre to nothing at radius 16, where the circle touches the
        // image's edges, so the square border does not show. The middle stop lies at radius 0.45 *
        // 16 = 7.2.
        cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    });
    ok &= Draw(stage / "gfx/ps/glint.png", 24, 24, [](cairo_t* cr) {
        cairo_move_to(cr, 12, 0);
        // Each curve runs from one tip to the next with its control points near the centre, which
        // pulls the sides inwards and leaves four thin points.
        cairo_curve_to(cr, 13, 10, 14, 11, 24, 12);
        cairo_curve_to(cr, 14, 13, 13, 14, 12, 24);
        cairo_curve_to(cr, 11, 14, 10, 13, 0, 12);
        cairo_curve_to(cr, 10, 11, 11, 10, 12, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
    ok &= Draw(stage / "img/icon.png", 64, 64, [](cairo_t* cr) {
        RoundedRect(cr, 2, 2, 60, 60, 12);
        cairo_set_source_rgb(cr, 0.55, 0.25, 0.1);
        cairo_fill(cr);
        // With y pointing down, the angles 0 to pi trace the lower half of the circle, from 50, 36
        // round to 14, 36. The two lines then add straight walls up to the rim at y = 30.
        cairo_arc(cr, 32, 36, 18, 0, M_PI);  // a cup
        cairo_line_to(cr, 14, 30);
        cairo_line_to(cr, 50, 30);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.95, 0.85);
        cairo_fill(cr);
        cairo_set_line_width(cr, 4);
        cairo_arc(cr, 52, 38, 6, -M_PI / 2, M_PI / 2);
        cairo_stroke(cr);
    });
    ok &= Draw(stage / "img/ui/panel.png", 256, 128, [](cairo_t* cr) {
        // The four pixel inset leaves room for the border, which is four wide and reaches two
        // pixels beyond the path.
        RoundedRect(cr, 4, 4, 248, 120, 16);
        cairo_set_source_rgba(cr, 0.2, 0.12, 0.08, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.9, 0.7, 0.3);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    // Three button states side by side: normal, over, pressed.
    ok &= Draw(stage / "img/ui/button.png", 360, 40, [](cairo_t* cr) {
        // One row of red, green and blue for each state, in the order the states stand in the
        // strip.
        const double shades[3][3] = {{0.3, 0.5, 0.8}, {0.4, 0.65, 0.95}, {0.2, 0.35, 0.6}};
        for (int i = 0; i < 3; ++i) {
            // Each state has a cell 120 wide with a two pixel margin, so the second button runs
            // from 122 to 238.
            RoundedRect(cr, i * 120 + 2, 2, 116, 36, 10);
            cairo_set_source_rgb(cr, shades[i][0], shades[i][1], shades[i][2]);
            cairo_fill(cr);
        }
    });
    ok &= Draw(stage / "img/ui/star_gold.png", 32, 32, [](cairo_t* cr) {
        Star(cr, 16, 17, 15, 6);
        cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
        cairo_fill(cr);
    });
    ok &= Draw(stage / "img/ui/star_grey.png", 32, 32, [](cairo_t* cr) {
        // The same shape as the gold star, so exchanging the two images changes the colour and not
        // the outline.
        Star(cr, 16, 17, 15, 6);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_fill(cr);
    });
    ok &= DrawFont(stage, argv[2]);
    return ok ? 0 : 1;
}
