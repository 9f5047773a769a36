#include "platform/browser/browser_backend.hpp"
#include "platform/host/environment/backend_from_environment.hpp"
#include "platform/host/environment/settings_reading.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

// In the browser there is one backend, the page's, and no command line.
// The page sets KELUMA_INPUT (a script's file) and KELUMA_PACE (real, the
// default, or none) from its address.
ProgramRun program_run_from_command_line(int /*argc*/, const char* const* /*argv*/,
                                         std::ostream& /*out*/, std::ostream& /*errors*/) {
    BrowserOptions options;
    if (const std::string input(environment_variable("KELUMA_INPUT")); !input.empty()) {
        options.script = read_input_script(input);
        options.script_name = input;
    }
    const std::string_view pace = environment_variable("KELUMA_PACE");
    if (pace == "none") {
        options.paced = false;
    } else if (!pace.empty() && pace != "real") {
        throw ProgramEnd{BAD_SETTING_EXIT,
                         "KELUMA_PACE=" + std::string(pace) + ": unknown pace (real or none)"};
    }
    return {make_browser_backend(std::move(options))};
}

}  // namespace keluma
