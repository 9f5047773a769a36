/*
 * Checks that is_software_rasterizer tells drawing on the processor from drawing on a graphics
 * card by the OpenGL renderer's name.
 */
#include "platform/sdl/renderer_choice.hpp"

#include <gtest/gtest.h>

namespace keluma {
namespace {

TEST(RendererChoice, KnowsMesasRasterizersOnTheProcessor) {
    struct Case {
        const char* gl_renderer;
        bool on_processor;
    };
    // The AMD name contains LLVM too, so that word alone must not count; LLVMPIPE shows that case
    // makes no difference.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_software_rasterizer(c.gl_renderer), c.on_processor) << c.gl_renderer;
    }
}

}  // namespace
}  // namespace keluma
