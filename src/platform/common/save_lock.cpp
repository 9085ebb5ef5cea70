/*
 * Takes the folder's lock through a file descriptor whose lifetime is the lock's lifetime.
 */
#include "platform/common/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

SaveFolderLock SaveFolderLock::Acquire(const std::filesystem::path& dir) {
    SaveFolderLock l;
    l.path_ = dir / kFileName;
    l.fd_ = open(l.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (l.fd_ < 0) {
        l.error_ = "cannot make " + l.path_.string() + ": " + std::strerror(errno);
        return l;
    }
    int rc;
    do {
        rc = flock(l.fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        l.state_ = State::Held;
        return l;
    }
    // close may change errno, so the flock result is saved first; it decides between Busy and
    // Unavailable.
    const int err = errno;
    close(l.fd_);
    l.fd_ = -1;
    if (err == EWOULDBLOCK) {
        l.state_ = State::Busy;
    } else {
        l.error_ = "cannot lock " + l.path_.string() + ": " + std::strerror(err);
    }
    return l;
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& o) noexcept
    : fd_(o.fd_), state_(o.state_), error_(std::move(o.error_)), path_(std::move(o.path_)) {
    // The moved-from object must forget the descriptor, or its destructor would close it and drop
    // the lock the new object holds.
    o.fd_ = -1;
}

SaveFolderLock::~SaveFolderLock() {
    if (fd_ >= 0) close(fd_);
}

} // namespace platform
