#include "platform/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public ProgramStateTest {};

TEST_F(SafeSaveTest, ReplacesTheFileOnlyWhenComplete) {
    const std::string name = WriteFile("RUN.TXT", "old");
    {
        SafeSave file(name);
        EXPECT_EQ(3, file.Write("new"));
        EXPECT_EQ("old", ReadFile(name));  // nothing replaced before the commit
        file.Commit();
    }
    EXPECT_EQ("new", ReadFile(name));
    {
        SafeSave abandoned(name);
        abandoned.Write("half");
    }
    EXPECT_EQ("new", ReadFile(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()));
}

// A staged file is whole on the disk but replaces nothing until it is committed, and goes
// when it never is.
TEST_F(SafeSaveTest, AStagedFileReplacesTheTargetOnlyAtTheCommit) {
    const std::string name = WriteFile("RUN.TXT", "old");
    {
        SafeSave file(name);
        file.Write("new");
        file.Stage();
        EXPECT_EQ("old", ReadFile(name));
        EXPECT_EQ(2, std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()));
        EXPECT_EQ(0, file.Write("more"));  // nothing is written once staged
        file.Commit();
    }
    EXPECT_EQ("new", ReadFile(name));
    {
        SafeSave abandoned(name);
        abandoned.Write("staged only");
        abandoned.Stage();
    }
    EXPECT_EQ("new", ReadFile(name));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()));
}

// A short write must show in the count; the file is then never put in place.
TEST_F(SafeSaveTest, ShortWriteIsCounted) {
    const std::string name = WriteFile("RUN.TXT", "old");
    long long written = 0;
    {
        FullDisk full(100);
        SafeSave file(name);
        written = file.Write(std::string(1000, 'x'));
    }
    EXPECT_EQ(100, written);
    EXPECT_EQ("old", ReadFile(name));
}

// A device is written in place: renaming a temporary file over it would replace the device
// node itself (and root may do that in /dev).
TEST_F(SafeSaveTest, DeviceIsWrittenInPlaceAndStaysADevice) {
    EXPECT_THROW(SaveFileSafely("/dev/full", std::string(5000, 'x')), PlatformError);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    SaveFileSafely("/dev/null", "anything");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SafeSaveTest, FailuresNameTheFile) {
    const std::string inFile = WriteFile("plain", "x") + "/RUN.TXT";
    for (const std::string& name : {inFile, std::string()}) {
        try {
            SafeSave file(name);
            FAIL() << "no failure for '" << name << "'";
        } catch (const PlatformError& failure) {
            EXPECT_EQ(0u, std::string(failure.what()).find("Cannot write " + name + ": "));
        }
    }
}

// A save cut short names the counts and the system's reason for the failure.
TEST_F(SafeSaveTest, ShortWriteReportGivesTheCountsAndTheReason) {
    const std::string name = WriteFile("RUN.TXT", "old");
    struct Case {
        std::string name;
        rlim_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {name, 100,
         "Cannot write " + name + ": 100 of 1000 bytes written (" + std::strerror(EFBIG) + ")."},
        {"/dev/full", RLIM_INFINITY,
         std::string("Cannot write /dev/full: 0 of 1000 bytes written (") + std::strerror(ENOSPC) +
             ")."},
    };
    for (const Case& c : cases) {
        try {
            FullDisk full(c.limit);
            SaveFileSafely(c.name, std::string(1000, 'x'));
            ADD_FAILURE() << "no failure for " << c.name;
        } catch (const PlatformError& failure) {
            EXPECT_EQ(c.expected, failure.what());
        }
    }
    EXPECT_EQ("old", ReadFile(name));
}

// ".tenavex-XXXXXX.tmp" with six letters or digits.
bool IsTemporaryName(const std::string& name) {
    const std::string prefix = ".tenavex-";
    const std::string suffix = ".tmp";
    return name.size() == 19 && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(15, suffix.size(), suffix) == 0 &&
           std::all_of(name.begin() + 9, name.begin() + 15,
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Names the folder lists beside the target while it is written.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names up to the longest a folder allows can be replaced, not only created.
TEST_F(SafeSaveTest, LongestNamesCanBeReplaced) {
    for (const size_t length : {248, 249, 250, 255}) {
        const std::string base(length, 'a');
        const std::string name = WriteFile(base, "old");
        try {
            SaveFileSafely(name, "new");
        } catch (const PlatformError& failure) {
            ADD_FAILURE() << length << " bytes: " << failure.what();
        }
        EXPECT_EQ("new", ReadFile(name)) << length;
        EXPECT_EQ(std::vector<std::string>{base}, Entries(TempDir())) << length;
        fs::remove(name);
    }
}

// The temporary file is hidden beside the target and names the program, whatever the target
// is called; it is gone when the save is committed or abandoned.
TEST_F(SafeSaveTest, TemporaryFileIsHiddenBesideTheTarget) {
    for (const size_t length : {1, 255}) {
        const std::string base(length, 'a');
        const std::string name = WriteFile(base, "old");
        for (const bool commit : {false, true}) {
            SafeSave file(name);
            file.Write("new");
            const std::vector<std::string> during = Entries(TempDir());
            ASSERT_EQ(2u, during.size()) << length;
            EXPECT_TRUE(IsTemporaryName(during[0])) << during[0];
            EXPECT_EQ(base, during[1]);
            if (commit) {
                file.Commit();
            }
        }
        EXPECT_EQ("new", ReadFile(name));
        EXPECT_EQ(std::vector<std::string>{base}, Entries(TempDir()));
        fs::remove(name);
    }
}

// The replacement keeps the target's permission bits, group and owner (where the saver may
// set them); a name hard-linked to the old file keeps the old contents. A new file gets the
// permissions of any new file.
TEST_F(SafeSaveTest, ReplacementKeepsPermissionsGroupAndOwner) {
    const std::string name = WriteFile("RUN.TXT", "old");
    const std::string other = (TempDir() / "OTHER.TXT").string();
    fs::create_hard_link(name, other);
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = 4321;
        group = 4322;
    } else {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i) {
            if (groups[i] != group) {
                group = groups[i];
                break;
            }
        }
    }
    ASSERT_EQ(0, ::chown(name.c_str(), owner, group));
    ASSERT_EQ(0, ::chmod(name.c_str(), 0640));
    SaveFileSafely(name, "new");
    struct stat after {};
    ASSERT_EQ(0, ::stat(name.c_str(), &after));
    EXPECT_EQ(0640u, after.st_mode & 07777);
    EXPECT_EQ(owner, after.st_uid);
    EXPECT_EQ(group, after.st_gid);
    EXPECT_EQ("new", ReadFile(name));
    EXPECT_EQ("old", ReadFile(other));
    EXPECT_EQ(1u, after.st_nlink);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string created = (TempDir() / "NEW.TXT").string();
    SaveFileSafely(created, "new");
    ASSERT_EQ(0, ::stat(created.c_str(), &after));
    EXPECT_EQ(0666u & ~mask, after.st_mode & 07777);
    EXPECT_EQ(::geteuid(), after.st_uid);
}

// A symlinked target is written through its link: the real file is replaced beside itself
// and the link stays; a link to a file not yet there creates it.
TEST_F(SafeSaveTest, SymlinkedTargetIsWrittenThroughItsLink) {
    const fs::path real = TempDir() / "real";
    fs::create_directory(real);
    WriteFile("real/RUN.TXT", "old");
    const fs::path link = TempDir() / "RUN.TXT";
    const fs::path dangling = TempDir() / "NEW.TXT";
    fs::create_symlink("real/RUN.TXT", link);
    fs::create_symlink(real / "NEW.TXT", dangling);
    {
        SafeSave file(link.string());
        EXPECT_EQ(2u, Entries(real).size());  // the temporary file beside the real one
        file.Write("new");
        file.Commit();
    }
    SaveFileSafely(dangling.string(), "created");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ("new", ReadFile(real / "RUN.TXT"));
    EXPECT_EQ("created", ReadFile(real / "NEW.TXT"));
    EXPECT_EQ((std::vector<std::string>{"NEW.TXT", "RUN.TXT"}), Entries(real));
}

// Drains a FIFO if a save is still stuck on it after a while, so that a save that blocks
// fails the test instead of hanging it.
class FifoRescue {
  public:
    explicit FifoRescue(std::string name) : name_(std::move(name)) {
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (done_cv_.wait_for(lock, std::chrono::seconds(4), [this] { return done_; })) {
                return;
            }
            lock.unlock();
            const int fd = ::open(name_.c_str(), O_RDONLY);
            char buffer[4096];
            while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        });
    }
    ~FifoRescue() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }

  private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// A save never blocks on a FIFO: one that nobody reads is refused at once, one whose reader
// stops reading fails after a short wait, and one that is read gets the whole text.
TEST_F(SafeSaveTest, FifoNeverBlocksTheSave) {
    const std::string fifo = (TempDir() / "PIPE").string();
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    {
        FifoRescue rescue(fifo);
        EXPECT_THROW(SaveFileSafely(fifo, "text"), PlatformError);
    }
    EXPECT_LT(seconds(), 1.0);

    // Held open for reading (and writing, so that the open does not wait) but never read.
    const int holder = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_LE(0, holder);
    SaveFileSafely(fifo, "text");
    char buffer[16] = {};
    EXPECT_EQ(4, ::read(holder, buffer, sizeof buffer));
    EXPECT_EQ("text", std::string(buffer));
    {
        FifoRescue rescue(fifo);
        try {
            SaveFileSafely(fifo, std::string(4 << 20, 'x'));
            ADD_FAILURE() << "no failure";
        } catch (const PlatformError& failure) {
            EXPECT_NE(std::string::npos,
                      std::string(failure.what())
                          .find(" of 4194304 bytes written (" + std::string(std::strerror(EAGAIN))))
                << failure.what();
        }
    }
    EXPECT_LT(seconds(), 4.0);
    ::close(holder);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
