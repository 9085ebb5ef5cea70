#pragma once
// One game per save folder.
//
// - Acquire(dir) takes an advisory lock (flock) on dir/quorvelle.lock, created when missing,
//   without waiting. The system drops the lock when the process ends, however it ends, so a
//   crash never leaves a stale lock; the file itself stays and means nothing on its own.
// - Held: this process owns the folder until the SaveFolderLock is destroyed.
//   Busy: another process holds it (the caller plays without saving).
//   Unavailable: no lock could be had (no lock file in a missing or read-only folder, or a
//   file system without locks); the caller goes on as if it held it.
// - The lock file is opened without following a symbolic link and never truncated or
//   written.
#include <filesystem>
#include <string>

namespace platform {

class SaveFolderLock {
public:
    enum class State { Held, Busy, Unavailable };
    static constexpr const char* kFileName = "quorvelle.lock";

    static SaveFolderLock Acquire(const std::filesystem::path& dir);

    SaveFolderLock(SaveFolderLock&& o) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&&) = delete;
    ~SaveFolderLock();

    State state() const { return state_; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

private:
    SaveFolderLock() = default;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
    std::filesystem::path path_;
};

} // namespace platform
