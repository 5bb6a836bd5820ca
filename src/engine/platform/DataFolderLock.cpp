#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Take(const std::string& folder) {
    Release();
#ifdef __EMSCRIPTEN__
    (void)folder;
    return Result::Held;
#else
    const std::string path = folder + "/.lock";
    // Opening an existing lock file changes nothing in it, so a second game leaves the folder as it was.
    // A link planted in its place is not followed: it goes, and a plain file takes its place.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Warning("data folder lock: cannot open " + path + ": " + std::strerror(errno) +
                     "; another game on this folder would not be noticed");
        return Result::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::InUse;
        Log::Warning("data folder lock: cannot lock " + path + ": " + std::strerror(error) +
                     "; another game on this folder would not be noticed");
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
#endif
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor lets go of the lock
    fd_ = -1;
}
