#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace keluma {

struct ChosenRenderer {
    SDL_Renderer* renderer = nullptr;  // nullptr: none could be made
    // SDL's name for it, and for OpenGL the rasterizer's own name.
    std::string description{};
};

// The cheapest renderer that draws in `window`: the one SDL picks first
// (with vertical sync where it is accelerated), unless that is OpenGL
// rasterized on the processor, which costs more than SDL's software
// renderer for the game's one texture. Where that is known before OpenGL
// is loaded, OpenGL is never tried; else it is tried and, found to run on
// the processor, given up (its driver stays loaded). SDL_RENDER_DRIVER
// decides alone when it is set.
ChosenRenderer choose_renderer(SDL_Window* window);

// Whether an OpenGL renderer string (GL_RENDERER) names a rasterizer that
// runs on the processor.
bool is_software_rasterizer(std::string_view gl_renderer);

}  // namespace keluma
