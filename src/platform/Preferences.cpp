/*
 * Turns the display choices into a short key=value text and back, and loads, saves and holds them.
 * LoadPreferences reads the file up to a limit and hands the bytes to ReadPreferencesText;
 * SavePreferences makes the folders and passes the output of PreferencesText to SaveFileSafely.
 * The choices in use live in programState.windowSide, and ChangePreferences writes them out only
 * after KeepPreferences has set the flag there.
 */
#include "platform/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "protocols/ProgramState.h"

namespace {

constexpr std::string_view kVersionLine = "tenavex-preferences=1";
// In bytes; a text of exactly this length is still read, one byte more gives the defaults.
constexpr std::size_t kLongestFile = 64 * 1024;

constexpr std::string_view kSafeColoursKey = "colour-blind-lines";
constexpr std::string_view kZoomKey = "zoom";
constexpr std::string_view kAxisKey = "concentration-axis";
constexpr std::string_view kStripKey = "doses-and-rates";

struct AxisWord {
    AxisChoice choice;
    std::string_view word;
};
// Used for writing and reading alike, so a word changed here is no longer recognised in files
// already saved.
constexpr std::array<AxisWord, 3> kAxisWords = {{
    {AxisChoice::AsPrinted, "as-printed"},
    {AxisChoice::Fitted, "fitted"},
    {AxisChoice::Logarithmic, "logarithmic"},
}};

std::string_view AxisText(AxisChoice choice) {
    for (const AxisWord& axis : kAxisWords) {
        if (axis.choice == choice) {
            return axis.word;
        }
    }
    // Reached only by a choice without a row in the table, which would be written as the first
    // word.
    return kAxisWords[0].word;
}

std::optional<bool> ReadBool(std::string_view value) {
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return std::nullopt;
}

// One of the zoom's own steps written as PreferencesText writes it: "100" to "300".
std::optional<Zoom> ReadZoom(std::string_view value) {
    // At most three digits keeps the number at 999 or below, so the sum cannot overflow.
    if (value.empty() || value.size() > 3) {
        return std::nullopt;
    }
    int percent = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        percent = percent * 10 + (digit - '0');
    }
    const Zoom zoom = Zoom::OfPercent(percent);
    // Writing the zoom back must give the same text, which refuses a percentage that OfPercent
    // changed as well as leading zeros: "050" is read as 50 and could only come back as "50".
    if (std::to_string(zoom.Percent()) != value) {
        return std::nullopt;
    }
    return zoom;
}

std::optional<AxisChoice> ReadAxis(std::string_view value) {
    for (const AxisWord& axis : kAxisWords) {
        if (axis.word == value) {
            return axis.choice;
        }
    }
    return std::nullopt;
}

// A choice's value as read: none yet, one, or damaged (given twice or not one of its values).
template <typename Value>
struct Reading {
    std::optional<Value> value;
    bool damaged = false;

    void Take(std::optional<Value> read) {
        // Looks at the value before this line replaces it, so a second line for the same key
        // counts as damage even when both agree. Damage stays: "zoom=abc" followed by "zoom=100"
        // still ends in the default.
        damaged = damaged || value.has_value() || !read.has_value();
        value = read;
    }
    Value Or(Value fallback) const { return damaged || !value ? fallback : *value; }
};

bool IsAbsoluteFolder(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes each missing folder of a path, the last included, with mode 0700.
void MakeFolders(const std::string& folder) {
    // Starts at 1 to step over the leading slash; "/home/a/.config" makes "/home", "/home/a" and
    // then "/home/a/.config", parents first because mkdir makes one level only.
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/') {
            continue;
        }
        const std::string part = folder.substr(0, end);
        // A part that exists already is the usual case and no failure.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            throw PlatformError("Cannot make the folder " + part + ": " + std::strerror(errno));
        }
    }
}

}  // namespace

std::optional<std::string> PreferencesPath(const char* xdgConfigHome, const char* home) {
    std::string folder;
    // A variable that is unset, empty or relative is passed over, so a relative XDG_CONFIG_HOME
    // falls through to HOME. Past this choice the folder begins with a slash, which is why back()
    // below always has a character to look at.
    if (IsAbsoluteFolder(xdgConfigHome)) {
        folder = xdgConfigHome;
    } else if (IsAbsoluteFolder(home)) {
        folder = std::string(home);
        if (folder.back() != '/') {
            folder += '/';
        }
        folder += ".config";
    } else {
        return std::nullopt;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder + "tenavex/tenavex.conf";
}

std::optional<std::string> PreferencesPath() {
    return PreferencesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string PreferencesText(const Preferences& preferences) {
    std::string text(kVersionLine);
    text += '\n';
    const auto line = [&text](std::string_view key, std::string_view value) {
        text.append(key).append("=").append(value).append("\n");
    };
    line(kSafeColoursKey, preferences.safeColours ? "true" : "false");
    line(kZoomKey, std::to_string(preferences.zoom.Percent()));
    line(kAxisKey, AxisText(preferences.axis));
    line(kStripKey, preferences.strip ? "true" : "false");
    return text;
}

Preferences ReadPreferencesText(std::string_view text) {
    const Preferences defaults;
    if (text.size() > kLongestFile) {
        return defaults;
    }
    std::size_t end = text.find('\n');
    // Without a newline, end is npos and the whole text is compared; a lone version line then
    // skips the loop and leaves each choice at its default.
    if (text.substr(0, end) != kVersionLine) {
        return defaults;
    }
    Reading<bool> safeColours;
    Reading<Zoom> zoom;
    Reading<AxisChoice> axis;
    Reading<bool> strip;
    while (end != std::string_view::npos) {
        // After a final newline, start equals the text's length; substr then gives an empty line,
        // which has no equals sign and is skipped, and the loop ends because end is npos.
        const std::size_t start = end + 1;
        end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        // Splits at the first equals sign, so a further one stays in the value: "zoom=1=2" offers
        // "1=2", which ReadZoom refuses.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;  // an empty line, or none of ours
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == kSafeColoursKey) {
            safeColours.Take(ReadBool(value));
        } else if (key == kZoomKey) {
            zoom.Take(ReadZoom(value));
        } else if (key == kAxisKey) {
            axis.Take(ReadAxis(value));
        } else if (key == kStripKey) {
            strip.Take(ReadBool(value));
        }
    }
    // Each choice falls back by itself; one damaged line does not cost the others.
    return {safeColours.Or(defaults.safeColours), zoom.Or(defaults.zoom), axis.Or(defaults.axis),
            strip.Or(defaults.strip)};
}

Preferences LoadPreferences() {
    const std::optional<std::string> path = PreferencesPath();
    if (!path) {
        return {};
    }
    // Non-blocking, so that a FIFO put in the file's place is refused rather than waited for.
    const int file = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        return {};
    }
    std::string text;
    struct stat status {};
    // Asked of the open descriptor rather than the path, so the check concerns the very file that
    // is read.
    bool whole = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    // Stops once the text is past the limit, at most one block beyond it (65536 + 4096 = 69632
    // bytes); ReadPreferencesText then refuses the length.
    while (whole && text.size() <= kLongestFile) {
        char block[4096];
        const ssize_t got = ::read(file, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Zero is the end of the file; a read error drops what was gathered, so a partial text
            // is never interpreted.
            whole = got == 0;
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(file);
    return whole ? ReadPreferencesText(text) : Preferences{};
}

void SavePreferences(const Preferences& preferences) {
    const std::optional<std::string> path = PreferencesPath();
    if (!path) {
        throw PlatformError(
            "Cannot keep the preferences: neither XDG_CONFIG_HOME nor HOME names "
            "a folder");
    }
    // The path always ends in "tenavex/tenavex.conf", so cutting at the last slash leaves the
    // program's own folder, which is made along with its parents.
    MakeFolders(path->substr(0, path->rfind('/')));
    SaveFileSafely(*path, PreferencesText(preferences));
}

const Preferences& ChosenPreferences() {
    return programState.windowSide.preferences;
}

// Takes the choices as they are and writes nothing; the file is touched only by a later change.
void KeepPreferences(const Preferences& preferences) {
    programState.windowSide.preferences = preferences;
    programState.windowSide.preferencesKept = true;
}

void ChangePreferences(const Preferences& preferences) {
    TWindowSide& w = programState.windowSide;
    // Choosing what is already chosen does not rewrite the file.
    if (preferences == w.preferences) {
        return;
    }
    // Stored before the save is tried, so the choice holds for this session whatever becomes of
    // the file.
    w.preferences = preferences;
    if (!w.preferencesKept) {
        return;
    }
    try {
        SavePreferences(preferences);
    } catch (const std::exception&) {
        // The choice is made all the same; a folder that cannot be written keeps none.
    }
}
