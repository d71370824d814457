/*
 * Checks how the renderer is picked from the user's request, SDL's renderer name and the OpenGL
 * renderer string. ParseRendererRequest turns the setting's text into a request, and
 * ChooseRenderer weighs it against the two names. An automatic request turns down OpenGL that runs
 * on the CPU; an explicit one overrides that test.
 */
#include "platform/window/renderer_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"

namespace platform {
namespace {

constexpr RendererChoice kGpu = RendererChoice::Accelerated, kSoftware = RendererChoice::Software;

TEST(RendererChoice, OpenGlOnACpuRasteriserGivesWayToTheSoftwareRenderer) {
    const struct {
        const char* renderer;
        // The OpenGL renderer string, empty where there is none or it could not be read.
        const char* gl;
        RendererChoice choice;
    } cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        {"opengles2", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        {"opengl", "softpipe", kSoftware},
        {"opengl", "Software Rasterizer", kSoftware},  // swrast
        {"opengl", "Mesa swrast", kSoftware},
        {"opengl", "zink (llvmpipe (LLVM 15.0.6, 256 bits))", kSoftware},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kGpu},
        {"opengl", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", kGpu},
        {"opengles2", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", kGpu},
        {"opengl", "virgl", kGpu},
        {"opengl", "", kGpu},  // the string could not be read: SDL's pick stands
        {"software", "", kSoftware},
        {"direct3d11", "", kGpu},
        {"metal", "", kGpu},
    };
    // The rasteriser's name may stand anywhere in the string, as in "zink (llvmpipe ...)". Looking
    // for "LLVM" alone would be wrong: the AMD string carries it too and is a real GPU.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseRenderer(RendererRequest::Automatic, c.renderer, c.gl), c.choice)
            << c.renderer << " on \"" << c.gl << "\"";
}

TEST(RendererChoice, TheUserCanForceEither) {
    const struct {
        // The text of the setting; upper and lower case are treated alike.
        const char* value;
        RendererRequest request;
        const char* renderer;
        const char* gl;
        RendererChoice choice;
    } cases[] = {
        {"software", RendererRequest::Software, "opengl", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", kSoftware},
        {"Software", RendererRequest::Software, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        {"accelerated", RendererRequest::Accelerated, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kGpu},
        {"ACCELERATED", RendererRequest::Accelerated, "opengl", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2",
         kGpu},
        // Without an accelerated renderer there is only the software one.
        {"accelerated", RendererRequest::Accelerated, "software", "", kSoftware},
        {"auto", RendererRequest::Automatic, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        {"", RendererRequest::Automatic, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
    };
    // The parsed request is passed on, so each row covers the way from the text to the final
    // choice.
    for (const auto& c : cases) {
        RendererRequest request = ParseRendererRequest(c.value);
        EXPECT_EQ(request, c.request) << c.value;
        EXPECT_EQ(ChooseRenderer(request, c.renderer, c.gl), c.choice) << c.value << " on \"" << c.gl << "\"";
    }
    // Null, as getenv gives for an unset variable, means the same as an empty text.
    EXPECT_EQ(ParseRendererRequest(nullptr), RendererRequest::Automatic);
}

TEST(RendererChoice, AnUnknownRequestIsLoggedAndLeavesTheChoiceToTheGame) {
    LogCapture log;
    EXPECT_EQ(ParseRendererRequest("vulkan"), RendererRequest::Automatic);
    // The log line has to repeat the rejected value, so that a user can see the mistake.
    EXPECT_TRUE(log.Contains("BUSTLEWORK_RENDERER=vulkan")) << log.Text();
}

}  // namespace
}  // namespace platform
