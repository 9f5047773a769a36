/*
 * Creates a window's renderer together with a description of it. OpenGL drawn by the processor is
 * avoided in two stages: before anything is loaded, where that can already be told, and otherwise
 * after creation, by the name the live context reports. Either way SDL's software renderer takes
 * its place. A driver named in SDL's render hint skips both checks.
 */
#include "platform/sdl/renderer_choice.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/sdl/opengl_in_software.hpp"

namespace keluma {

namespace {

// GL_RENDERER of the current OpenGL context; empty without one.
std::string gl_renderer_name() {
    constexpr unsigned GL_RENDERER = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so nothing here links against OpenGL. A missing function and a
    // missing name both end as an empty string.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(GL_RENDERER) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

std::string renderer_name(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr ? info.name : "";
}

std::string describe(SDL_Renderer* renderer, const std::string& gl_name) {
    std::string description = renderer_name(renderer);
    if (!gl_name.empty()) {
        description += " (" + gl_name + ")";
    }
    return description;
}

// The position in SDL's list depends on how SDL was built, so it is searched by name. -1 leaves
// the choice to SDL, guided by the flags.
int software_driver_index() {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 &&
            info.name == std::string_view("software")) {
            return index;
        }
    }
    return -1;
}

// SDL's software renderer, taken instead of OpenGL for `why`.
ChosenRenderer software_renderer(SDL_Window* window, const std::string& why) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, software_driver_index(), SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        return {};
    }
    return {renderer, describe(renderer, "") + ", not OpenGL " + why};
}

}  // namespace

// Looks for a part of the name in any case: "LLVMpipe (256 bits)" matches "llvmpipe". An empty
// name matches nothing.
bool is_software_rasterizer(std::string_view gl_renderer) {
    std::string lower;
    std::transform(gl_renderer.begin(), gl_renderer.end(), std::back_inserter(lower),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view RASTERIZERS[] = {"llvmpipe", "softpipe", "swrast"};
    return std::any_of(std::begin(RASTERIZERS), std::end(RASTERIZERS), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

ChosenRenderer choose_renderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chosen_by_user = asked != nullptr && *asked != '\0';
    // Known beforehand: OpenGL is never loaded.
    if (!chosen_by_user && opengl_known_in_software(window)) {
        return software_renderer(window, "on the processor (no direct rendering here)");
    }
    // Vertical sync is a wish: where no renderer comes with it, one without it will do.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer == nullptr) {
        return {};
    }
    // The OpenGL renderers ("opengl", "opengles2") leave their context current.
    const std::string gl_name =
        renderer_name(renderer).starts_with("opengl") ? gl_renderer_name() : "";
    if (chosen_by_user || !is_software_rasterizer(gl_name)) {
        return {renderer, describe(renderer, gl_name)};
    }
    // A window takes one renderer at a time, so this one goes first. gl_name is a copy and
    // outlives the context.
    SDL_DestroyRenderer(renderer);
    return software_renderer(window, "on " + gl_name);
}

}  // namespace keluma
