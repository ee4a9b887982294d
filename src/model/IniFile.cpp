/*
 * Reads an INI file whole into memory and answers lookups by section and key without regard to
 * ASCII case. Load opens, checks and reads the file, then hands the text to Parse, which fills
 * sections_. Every refusal goes through Fail, which empties sections_ and keeps the reason for
 * FailureText, so lookups after a failure find nothing.
 */
#include "model/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The result is a view into the caller's text and must not outlive it; Parse copies what it keeps.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Changes A to Z only, whatever the locale; the bytes of UTF-8 letters stay as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

// Returns false so that a caller can record the reason and leave in one statement.
bool IniFile::Fail(IniFailure failure, int systemError) {
    sections_.clear();
    failure_ = failure;
    systemError_ = systemError;
    return false;
}

bool IniFile::Load(const std::string& fileName) {
    sections_.clear();
    fileType_ = 0;
    // Opened without waiting (a FIFO without a writer would block the open) and never as a
    // controlling terminal; what it is, is then asked of the open file itself.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Fail(
            error == ENOENT || error == ENOTDIR ? IniFailure::NotFound : IniFailure::Unreadable,
            error);
    }
    // Closes the descriptor on every way out below. An errno passed to Fail is read before this
    // destructor runs, so close cannot disturb it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Fail(IniFailure::Unreadable, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        fileType_ = static_cast<unsigned>(info.st_mode & S_IFMT);
        return Fail(IniFailure::NotRegularFile);
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxIniFileSize) {
        return Fail(IniFailure::TooLarge);
    }
    // One byte more than allowed tells a file that has grown since its size was taken.
    std::string text(kMaxIniFileSize + 1, '\0');
    std::size_t got = 0;
    // A read may deliver less than asked for, so the loop goes on until end of file or a full
    // buffer; a read interrupted by a signal is simply repeated.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(IniFailure::Unreadable, errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxIniFileSize) {
        return Fail(IniFailure::TooLarge);
    }
    text.resize(got);
    return Parse(text);
}

std::string IniFile::FailureText() const {
    switch (failure_) {
        case IniFailure::None:
            return "";
        case IniFailure::NotFound:
            return "there is no such file";
        case IniFailure::NotRegularFile:
            switch (fileType_) {
                case S_IFDIR:
                    return "it is a folder, not a file";
                case S_IFIFO:
                    return "it is a FIFO (a named pipe), not a file";
                case S_IFCHR:
                case S_IFBLK:
                    return "it is a device, not a file";
                case S_IFSOCK:
                    return "it is a socket, not a file";
                default:
                    return "it is not a regular file";
            }
        case IniFailure::TooLarge:
            return "the file is too large (over " + std::to_string(kMaxIniFileSize / 1024) +
                   " KiB)";
        case IniFailure::Unreadable:
            return std::string("the file cannot be read (") + std::strerror(systemError_) + ")";
        case IniFailure::Utf16:
            return "it is UTF-16 text; save it as plain text (ANSI or UTF-8)";
        case IniFailure::NotText:
            return "it holds a NUL byte: it is not plain text";
    }
    return "";
}

bool IniFile::Parse(std::string_view text) {
    sections_.clear();
    failure_ = IniFailure::None;
    systemError_ = 0;
    // Tested before the NUL check: plain English text in UTF-16 has a zero in every other byte and
    // would be reported as NotText.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return Fail(IniFailure::Utf16);
    }
    if (text.find('\0') != std::string_view::npos) {
        return Fail(IniFailure::NotText);
    }
    // Left in place, the UTF-8 mark would hide a [ at the start of the first line and that section
    // would be lost.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::map<std::string, std::string>* section = nullptr;
    while (!text.empty()) {
        // CR and LF each end a line; the empty line between the two of CR LF is ignored.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = Trim(text.substr(0, end));
        // The last line may have no line end: for "a=1" end is 3, and end + 1 would overshoot the
        // 3 characters left.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                // After a header without its ] the keys that follow are dropped rather than added
                // to the section before it.
                section = nullptr;
                continue;
            }
            // For "[ Constants ]" close is 12, the 11 characters between the brackets are taken,
            // and the name becomes "constants". A repeated header continues the section it names.
            section = &sections_[Lower(Trim(line.substr(1, close - 1)))];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (section == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const std::string key = Lower(Trim(line.substr(0, equals)));
        if (!key.empty()) {
            // Only the first = splits, so "a = b=c" stores "b=c" under "a". emplace leaves an
            // existing key alone: of duplicates in a section the first counts.
            section->emplace(key, std::string(Trim(line.substr(equals + 1))));
        }
    }
    return true;
}

bool IniFile::HasSection(const std::string& section) const {
    return sections_.contains(Lower(section));
}

// Names are stored in lower case, so both arguments are lowered to match. An empty optional means
// a missing section or key; a key without a value gives an empty string.
std::optional<std::string> IniFile::Read(const std::string& section, const std::string& key) const {
    const auto s = sections_.find(Lower(section));
    if (s == sections_.end()) {
        return std::nullopt;
    }
    const auto k = s->second.find(Lower(key));
    if (k == s->second.end()) {
        return std::nullopt;
    }
    return k->second;
}
