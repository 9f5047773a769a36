#pragma once

#include <filesystem>
#include <string>

namespace keluma {

// The name of a replacement that this process writes for `file`, beside
// it: ".NAME.USER.HOST.PROCESS.tmp", the user's number, this machine's name
// and the process's number. Each user and each machine on a shared folder
// has names of its own.
std::string replacement_name(const std::filesystem::path& file);

// Removes the replacements of `file` that this user's saves left when they
// were killed, and only those that are stale beyond doubt: made on this
// machine by a process that has ended (or by this process, whose saves run
// to their end or remove their file), or older than a save can last. The
// files of other users, and those of live games on other machines, stay.
// Where the folder cannot be listed, all stay.
void remove_stale_replacements(const std::filesystem::path& file);

}  // namespace keluma
