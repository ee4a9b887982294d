#include "platform/FolderPublish.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/Platform.h"
#include "platform/SafeSave.h"

namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The staging folders: hidden, and named so that a later publication knows its own.
constexpr std::string_view kStagingPrefix = ".tenavex-all-";
constexpr int kStaleStagingSeconds = 3600;

// Flushes a folder's entries to the disk, where the file system can.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] const int ignored = ::fsync(fd);
        ::close(fd);
    }
}

// Renames a folder onto a name that must not exist; false with errno set otherwise.
bool RenameFolderIntoPlace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // A file system without the no-replace rename: rename onto a name checked free.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// A new hidden folder beside a folder to be made, removed with all it holds unless it was
// renamed into place.
class StagingFolder {
  public:
    explicit StagingFolder(const std::string& parent) {
        std::string name = Join(parent, std::string(kStagingPrefix) + "XXXXXX");
        if (::mkdtemp(name.data()) != nullptr) {
            // It becomes the folder: the mode a folder made by the user gets, not the
            // owner-only one of a temporary folder.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(name.c_str(), 0777 & ~mask);
            path_ = std::move(name);
        } else {
            error_ = errno;
        }
    }
    ~StagingFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(fs::path(path_), ignored);
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::string& Path() const { return path_; }
    int Error() const { return error_; }
    void Release() { path_.clear(); }

  private:
    std::string path_;
    int error_ = 0;
};

// The name of a folder without the slashes that may end it ("handouts/" is "handouts").
std::string WithoutTrailingSlashes(std::string name) {
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    return name;
}

std::string ParentOf(const std::string& folder) {
    const auto slash = folder.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
}

// Removes the staging folders of this program older than an hour in folder: those of a batch
// that was killed outright. Only the user's own are touched, and a link is never followed.
void RemoveStaleStaging(const std::string& folder) {
    std::error_code error;
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator entry(fs::path(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string path = entry->path().native();
        if (!entry->path().filename().native().starts_with(kStagingPrefix)) {
            continue;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == ::geteuid() && info.st_mtime < now - kStaleStagingSeconds) {
            std::error_code ignored;
            fs::remove_all(fs::path(path), ignored);
        }
    }
}

PublishedFolder::PublishedFolder(std::string folder, bool exists) : folder_(std::move(folder)) {
    if (!exists) {
        staging_ = std::make_unique<StagingFolder>(ParentOf(folder_));
    }
}

PublishedFolder::~PublishedFolder() {
    if (published_ || staging_) {
        return;  // the staging goes with all it holds
    }
    // The staged files go first, then the subfolders this publication made in the folder,
    // deepest first, when they are empty.
    staged_.clear();
    for (auto made = subfolders_.rbegin(); made != subfolders_.rend(); ++made) {
        ::rmdir(made->c_str());
    }
}

void PublishedFolder::MakeSubfolder(const std::string& base, const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) {
        return;
    }
    std::string made = base;
    std::size_t from = 0;
    while (from < slash) {
        const auto next = name.find('/', from);
        made = Join(made, name.substr(from, next - from));
        from = next + 1;
        if (::mkdir(made.c_str(), 0777) == 0) {
            subfolders_.push_back(made);
        } else if (errno != EEXIST) {
            throw PlatformError("Cannot write " + Join(folder_, name) + ": " +
                                std::strerror(errno));
        }
    }
}

std::string PublishedFolder::StagingError() const {
    return staging_ && staging_->Path().empty() ? std::strerror(staging_->Error()) : std::string();
}

void PublishedFolder::Add(const std::string& name, std::string_view bytes) {
    names_.push_back(name);
    if (staging_) {
        const std::string path = Join(staging_->Path(), name);
        MakeSubfolder(staging_->Path(), name);
        try {
            SafeSave file(path);
            file.DeferFlush();
            file.WriteAll(bytes);
            file.Commit();
        } catch (const PlatformError& failure) {
            // Named as the file in the folder, not in its hidden staging.
            std::string text = failure.what();
            if (text.starts_with("Cannot write " + path)) {
                text.replace(13, path.size(), Join(folder_, name));
            }
            throw PlatformError(text);
        }
    } else {
        StageBesideTarget(name, bytes);
    }
}

void PublishedFolder::Publish(const std::string& shown) {
    if (staging_) {
        // Every file durable at once, then the folders that hold them, before the folder
        // appears.
        FlushFileSystemOf(staging_->Path(), shown);
        for (const std::string& subfolder : subfolders_) {
            FlushFolder(subfolder);
        }
        FlushFolder(staging_->Path());
        if (RenameFolderIntoPlace(staging_->Path(), folder_)) {
            staging_->Release();
            published_ = true;
            FlushFolder(ParentOf(folder_));
            return;
        }
        struct stat info {};
        if ((errno != EEXIST && errno != ENOTEMPTY) || ::stat(folder_.c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode)) {
            throw PlatformError("Cannot make the folder " + shown + ": " +
                                std::strerror(errno == 0 ? EEXIST : errno));
        }
        // Another batch made the folder meanwhile: the files go into it as into any
        // existing folder.
        for (const std::string& name : names_) {
            std::ifstream in(fs::path(Join(staging_->Path(), name)), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            if (!in.eof() && !in) {
                throw PlatformError("Cannot write " + Join(folder_, name) +
                                    ": its staged file cannot be read");
            }
            StageBesideTarget(name, bytes);
        }
    }
    if (!staged_.empty()) {
        FlushFileSystemOf(folder_, shown);
    }
    for (const auto& file : staged_) {
        file->Commit();
    }
    published_ = true;
    // The folders' new entries, once.
    std::vector<std::string> folders{folder_};
    for (const std::string& name : names_) {
        const std::string subfolder = ParentOf(Join(folder_, name));
        if (std::find(folders.begin(), folders.end(), subfolder) == folders.end()) {
            folders.push_back(subfolder);
        }
    }
    for (const std::string& each : folders) {
        FlushFolder(each);
    }
}

void PublishedFolder::StageBesideTarget(const std::string& name, std::string_view bytes) {
    const std::string path = Join(folder_, name);
    MakeSubfolder(folder_, name);
    auto file = std::make_unique<SafeSave>(path);
    file->DeferFlush();
    if (file->InPlace()) {
        throw PlatformError("Cannot write " + path + ": it is not a regular file");
    }
    file->WriteAll(bytes);
    file->Stage();
    staged_.push_back(std::move(file));
}
