/*
 * Small readers of raw text: an environment variable, a line without its outer blanks and a whole
 * script file. The first two return views that own nothing, so the text behind them has to outlive
 * the result.
 */
#include "platform/host/environment/settings_reading.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/machine/opening_failure.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

std::string_view environment_variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string read_input_script(const std::string& file) {
    // errno is read when this is called, so the call has to follow the failing one directly.
    const auto fail = [&file] { opening_failed(errno, file, file, READ_BEYOND_END); };
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                 &std::fclose);
    if (!stream) {
        fail();
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
        text.append(buffer, got);
    }
    // fread gives 0 both at the end and on an error; this tells them apart.
    if (std::ferror(stream.get())) {
        fail();
    }
    return text;
}

}  // namespace keluma
