/*
 * Turns the setting's text into a request, then weighs that request against the names SDL and
 * OpenGL report to settle on one renderer. Text is compared in lower case, so "Software" and
 * "software" mean the same. Neither step keeps any state between calls.
 */
#include "platform/window/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/log.h"

namespace platform {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Mesa's CPU rasterisers, as their GL_RENDERER strings name them ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "softpipe", "Software Rasterizer" for swrast; zink over lavapipe names llvmpipe too).
bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower = Lower(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

RendererRequest ParseRendererRequest(const char* value) {
    if (!value || !*value) return RendererRequest::Automatic;
    std::string lower = Lower(value);
    if (lower == "software") return RendererRequest::Software;
    if (lower == "accelerated") return RendererRequest::Accelerated;
    if (lower != "auto")
        LogLine("BUSTLEWORK_RENDERER=" + Printable(value) +
                " is not \"software\", \"accelerated\" or \"auto\"; the game chooses");
    return RendererRequest::Automatic;
}

RendererChoice ChooseRenderer(RendererRequest request, std::string_view rendererName,
                              std::string_view glRenderer) {
    // The name is tested before the accelerated request: when SDL itself made its software
    // renderer, the answer is Software even if acceleration was asked for.
    if (request == RendererRequest::Software || Lower(rendererName) == "software")
        return RendererChoice::Software;
    if (request == RendererRequest::Accelerated) return RendererChoice::Accelerated;
    // The prefix covers both "opengl" and "opengles2"; under another name glRenderer has no say.
    bool openGl = Lower(rendererName).starts_with("opengl");
    return openGl && IsSoftwareRasteriser(glRenderer) ? RendererChoice::Software
                                                      : RendererChoice::Accelerated;
}

}  // namespace platform
