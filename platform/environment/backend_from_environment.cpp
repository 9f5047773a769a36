#include "platform/environment/backend_from_environment.hpp"

#include <utility>

#include "platform/headless/headless_environment.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

std::unique_ptr<Backend> backend_from_environment() {
    if (std::optional<HeadlessOptions> options = headless_options_from_environment()) {
        return make_headless_backend(std::move(*options));
    }
    return make_sdl_backend();
}

}  // namespace keluma
