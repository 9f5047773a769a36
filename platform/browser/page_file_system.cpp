// The calls of the system that the page's file system lacks. The page
// keeps the game's files in memory, with no extended attributes, and a sync
// of them has nothing to do: the page's storage keeps them.
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

extern "C" {

ssize_t flistxattr(int, char*, size_t) {
    errno = ENOTSUP;
    return -1;
}

ssize_t fgetxattr(int, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
    errno = ENOTSUP;
    return -1;
}

int fremovexattr(int, const char*) {
    errno = ENOTSUP;
    return -1;
}

int syncfs(int) { return 0; }
}
