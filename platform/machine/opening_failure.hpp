#pragma once

#include <filesystem>
#include <string_view>

namespace keluma {

// Whether `folder` is there to hold files: a folder that has been removed
// while the process was in it is not, though it can still be looked at.
bool folder_is_there(const std::filesystem::path& folder);

// Stops for the file at `path`, called `name`, that could not be opened or
// made (`error`, an errno value): a missing folder on the way (or one
// removed while the game is in it) is error 3, a socket or a named pipe
// that nobody reads error 5, any other failure as its errno says, with
// `fallback` where nothing is closer (100 for a read, 101 for a write).
[[noreturn]] void opening_failed(int error, const std::filesystem::path& path,
                                 std::string_view name, int fallback);

// Stops for the folder `folder` that could not be entered or made: a
// missing one is error 3, any other failure as its errno says.
[[noreturn]] void folder_failed(int error, const std::filesystem::path& folder, int fallback);

}  // namespace keluma
