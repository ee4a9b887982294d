#include "platform/SafeSave.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

#include "platform/Platform.h"

namespace {

constexpr int kMostLinks = 40;       // as the system follows them
constexpr int kMostNameTries = 100;  // names already taken before giving up
constexpr int kReaderWaitMs = 1000;  // how long a device or FIFO may take no byte

std::string Reason(int error) {
    return std::strerror(error);
}

// The file a name stands for, its symbolic links followed to the end, also to a file that
// does not exist yet. Fills info and exists; false with errno set when a link cannot be read
// or the chain does not end.
bool FollowLinks(std::string& path, struct stat& info, bool& exists) {
    for (int depth = 0; depth < kMostLinks; ++depth) {
        if (::lstat(path.c_str(), &info) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return true;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<size_t>(length) == target.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        target.resize(static_cast<size_t>(length));
        const auto slash = path.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) {
            target.insert(0, path, 0, slash + 1);  // relative to the link's own folder
        }
        path = std::move(target);
    }
    errno = ELOOP;
    return false;
}

// ".tenavex-XXXXXX.tmp" with six random letters and digits.
std::string TemporaryName() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string name = ".tenavex-XXXXXX.tmp";
    for (size_t i = 9; i < 15; ++i) {
        name[i] = kLetters[pick(random)];
    }
    return name;
}

// Gives the new file the owner, group and permission bits of the one it replaces, as far as
// the saver may: set-user and set-group bits go only with the owner and group they belong to.
void KeepOwnerAndPermissions(int file, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (::fchown(file, old.st_uid, old.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISUID);
        if (::fchown(file, static_cast<uid_t>(-1), old.st_gid) != 0) {
            mode &= ~static_cast<mode_t>(S_ISGID);
        }
    }
    // Should this fail too, the new file keeps the owner-only bits it was created with.
    [[maybe_unused]] const int ignored = ::fchmod(file, mode);
}

// Whether a sticky folder (such as /tmp) keeps the saver from replacing the file: only the
// file's owner, the folder's owner or the superuser may rename over it there.
bool OwnedByAnotherInSharedFolder(int folder, const struct stat& file) {
    struct stat info {};
    if (::fstat(folder, &info) != 0 || (info.st_mode & S_ISVTX) == 0) {
        return false;
    }
    const uid_t saver = ::geteuid();
    return saver != 0 && file.st_uid != saver && info.st_uid != saver;
}

// Flushes a folder's entries to the disk. Some file systems cannot flush a folder; the file
// is in place by then, so that is no failure of the save.
void FlushFolder(int folder) {
    [[maybe_unused]] const int ignored = ::fsync(folder);
}

}  // namespace

SafeSave::SafeSave(const std::string& name) : name_(name) {
    if (name.empty()) {
        Fail(Reason(ENOENT));
    }
    std::string path = name;
    struct stat old {};
    bool exists = false;
    if (!FollowLinks(path, old, exists)) {
        Fail(Reason(errno));
    }
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail("Existing file " + name + " is not writable");
    }
    if (exists && S_ISDIR(old.st_mode)) {
        Fail("Filename refers to a directory");
    }
    if (exists && !S_ISREG(old.st_mode)) {
        inPlace_ = true;
        // A device or FIFO is written in place: renaming over it would replace the node
        // itself. It is opened without waiting, so a FIFO that nobody reads is refused.
        file_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file_ < 0) {
            Fail(Reason(errno));
        }
        return;
    }

    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    final_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (final_.empty()) {
        Fail(Reason(EISDIR));
    }
    // Opened for reading, so that it can be flushed after the rename; a folder that may be
    // written into but not listed is still saved into, without that flush.
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES) {
        folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folder_ < 0) {
        Fail(Reason(errno));
    }
    if (exists && OwnedByAnotherInSharedFolder(folder_, old)) {
        // The rename would be refused at the end, after the file was written.
        Fail("Existing file " + name + " belongs to another user in a shared folder");
    }
    // Until it has the old file's owner and bits, a replacement is the saver's alone.
    const mode_t mode = exists ? 0600 : 0666;
    for (int tries = 0; file_ < 0 && tries < kMostNameTries; ++tries) {
        std::string temporary = TemporaryName();
        file_ = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file_ >= 0) {
            temporary_ = std::move(temporary);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (file_ < 0) {
        Fail(Reason(errno));
    }
    if (exists) {
        KeepOwnerAndPermissions(file_, old);
    }
}

SafeSave::~SafeSave() {
    Discard();
}

void SafeSave::Discard() {
    if (file_ >= 0) {
        ::close(std::exchange(file_, -1));
    }
    if (!temporary_.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    if (folder_ >= 0) {
        ::close(std::exchange(folder_, -1));
    }
}

void SafeSave::Fail(std::string reason) {
    reason_ = std::move(reason);
    Discard();
    throw PlatformError(FailureText());
}

// A device or FIFO that takes no byte at the moment gets a short while to take some.
bool SafeSave::WaitUntilWritable() {
    pollfd ready{file_, POLLOUT, 0};
    int count;
    do {
        count = ::poll(&ready, 1, kReaderWaitMs);
    } while (count < 0 && errno == EINTR);
    if (count > 0 && (ready.revents & POLLOUT) != 0) {
        return true;
    }
    errno = EAGAIN;
    return false;
}

long long SafeSave::Write(std::string_view bytes) {
    asked_ += static_cast<long long>(bytes.size());
    if (writeError_ != 0 || file_ < 0) {
        return 0;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(file_, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EINTR || (errno == EAGAIN && WaitUntilWritable()))) {
            continue;  // interrupted, or the target takes more bytes once it is writable
        } else {
            // A file that takes no byte without saying why has no room left.
            writeError_ = count < 0 ? errno : ENOSPC;
            break;
        }
    }
    written_ += static_cast<long long>(done);
    return static_cast<long long>(done);
}

void SafeSave::Stage() {
    if (staged_) {
        return;
    }
    if (writeError_ != 0) {
        Discard();
        throw PlatformError(FailureText());
    }
    if (file_ < 0) {
        Fail(Reason(EBADF));
    }
    if (!temporary_.empty() && !deferFlush_ && ::fsync(file_) != 0) {
        Fail(Reason(errno));
    }
    if (::close(std::exchange(file_, -1)) != 0) {
        Fail(Reason(errno));
    }
    staged_ = true;
}

void SafeSave::Commit() {
    Stage();
    if (!temporary_.empty()) {
        if (::renameat(folder_, temporary_.c_str(), folder_, final_.c_str()) != 0) {
            Fail(Reason(errno));
        }
        temporary_.clear();
        if (!deferFlush_) {
            FlushFolder(folder_);
        }
    }
    Discard();
}

std::string SafeSave::FailureText() const {
    if (writeError_ != 0) {
        return "Cannot write " + name_ + ": " + std::to_string(written_) + " of " +
               std::to_string(asked_) + " bytes written (" + Reason(writeError_) + ").";
    }
    return "Cannot write " + name_ + ": " + reason_;
}

void SafeSave::WriteAll(std::string_view bytes) {
    if (Write(bytes) != static_cast<long long>(bytes.size())) {
        throw PlatformError(FailureText());  // the old file stays as it was
    }
}

void FlushFileSystemOf(const std::string& folder, const std::string& shown) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw PlatformError("Cannot write " + shown + ": " + Reason(error));
    }
    ::close(fd);
}

void FlushFolderEntries(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        FlushFolder(fd);
        ::close(fd);
    }
}

void SaveFileSafely(const std::string& name, std::string_view bytes) {
    SafeSave file(name);
    file.WriteAll(bytes);
    file.Commit();
}
