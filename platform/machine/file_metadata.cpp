#include "platform/machine/file_metadata.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace keluma {

namespace {

// Reads what `call` fills into a buffer of the size it asks for, or
// nothing when it fails. `call(nullptr, 0)` tells the size; a size that
// grows meanwhile is asked for again.
template <typename Call>
std::optional<std::string> sized_read(Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

// The names of the file's extended attributes; none where the file system
// keeps none, nothing where they cannot be listed.
std::optional<std::vector<std::string>> attribute_names(int file) {
    const std::optional<std::string> list = sized_read(
        [file](char* names, std::size_t size) { return ::flistxattr(file, names, size); });
    if (!list) {
        return errno == ENOTSUP || errno == ENOSYS ? std::optional(std::vector<std::string>{})
                                                   : std::nullopt;
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list->size();) {
        const std::size_t end = list->find('\0', start);
        names.push_back(list->substr(start, end - start));
        start = end == std::string::npos ? list->size() : end + 1;
    }
    return names;
}

std::optional<std::string> attribute(int file, const std::string& name) {
    return sized_read([file, &name](char* value, std::size_t size) {
        return ::fgetxattr(file, name.c_str(), value, size);
    });
}

// Gives `made` the extended attributes of `old`, and takes from it those
// that `old` lacks (an access list taken over from the folder, say).
bool give_attributes_of(int old, int made) {
    const std::optional<std::vector<std::string>> wanted = attribute_names(old);
    const std::optional<std::vector<std::string>> present = attribute_names(made);
    if (!wanted || !present) {
        return false;
    }
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
            ::fremovexattr(made, name.c_str()) != 0) {
            return false;
        }
    }
    for (const std::string& name : *wanted) {
        const std::optional<std::string> value = attribute(old, name);
        if (!value) {
            return false;
        }
        if (attribute(made, name) != value &&
            ::fsetxattr(made, name.c_str(), value->data(), value->size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool give_metadata_of(int old, const struct stat& old_status, int made) {
    struct stat status {};
    if (::fstat(made, &status) != 0) {
        return false;
    }
    const bool owned_alike =
        status.st_uid == old_status.st_uid && status.st_gid == old_status.st_gid;
    // The owner first, as a change of owner may clear the mode's set-id
    // bits; the mode last, which sets an access list's mask as the old
    // file's mode does.
    return (owned_alike || ::fchown(made, old_status.st_uid, old_status.st_gid) == 0) &&
           give_attributes_of(old, made) && ::fchmod(made, old_status.st_mode & 07777) == 0;
}

}  // namespace keluma
