/*
 * Takes a per-user single-instance lock: a lock file in the program folder is opened and a
 * non-blocking exclusive flock is held on it while the object lives, and the destructor's close
 * lets it go. A separate check only asks, taking nothing, whether some other open of a file holds
 * a record lock.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Root.h"

namespace platform {

namespace {

// Refuses names like "a/b" or ".." that, joined to the program folder, could reach outside it.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

InstanceLock::InstanceLock(std::string_view name) {
    if (!IsPlainName(name)) return;
    const std::string file = (ProgramFolder() / (std::string(name) + ".lock")).string();
    // O_NOFOLLOW fails the open when the lock file is a symbolic link; 0600 counts only when the
    // file is created.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    int locked;
    // Retried only when a signal interrupts the call; a lock held elsewhere fails at once.
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return;
    }
    // Set only once the lock is taken, so IsHeld is true only then.
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool IsFileLockedByOthers(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open of a FIFO from waiting; any failed open, a missing file too, means
    // not locked.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool locked = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // An open-file-description query sees a lock of either kind (the
        // browser takes a process lock), also one held in this process.
        struct flock query {};
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        // The zeroed start and length cover the whole file; l_type comes back F_UNLCK when nothing
        // would conflict.
        locked = ::fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

}  // namespace platform
