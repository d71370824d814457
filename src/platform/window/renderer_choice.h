// Which SDL renderer draws the window: the accelerated one SDL picks, unless it is OpenGL rasterised
// on the CPU, where SDL's software renderer draws the same picture for a fraction of the cost.
#pragma once

#include <string_view>

namespace platform {

// What BUSTLEWORK_RENDERER asks for: "software" or "accelerated" forces that one; anything else
// (or nothing) lets the game choose.
enum class RendererRequest { Automatic, Software, Accelerated };
enum class RendererChoice { Accelerated, Software };

// An unknown value is logged and taken as automatic.
RendererRequest ParseRendererRequest(const char* value);

// The renderer to keep, given the name of the renderer SDL made ("opengl", "opengles2", "software"...)
// and, for an OpenGL one, the GL_RENDERER string of its context ("" when it could not be read).
RendererChoice ChooseRenderer(RendererRequest request, std::string_view rendererName,
                              std::string_view glRenderer);

}  // namespace platform
