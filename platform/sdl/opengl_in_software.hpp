#pragma once

#include <SDL.h>

namespace keluma {

// Whether OpenGL in `window` is known to be rasterized on the processor
// before any of it is loaded: with LIBGL_ALWAYS_SOFTWARE set, or in an X
// session whose server offers no direct rendering (neither DRI3 nor DRI2)
// and no GLX of NVIDIA's, where Mesa draws with llvmpipe or softpipe
// (Xvfb, VNC and remote desktops, virtual machines without a graphics
// card). False where it cannot be told so (another video driver).
bool opengl_known_in_software(SDL_Window* window);

}  // namespace keluma
