#include "platform/browser/browser_backend.hpp"
#include "platform/environment/backend_from_environment.hpp"

namespace keluma {

// In the browser there is one backend, the page.
std::unique_ptr<Backend> backend_from_environment() { return make_browser_backend(); }

}  // namespace keluma
