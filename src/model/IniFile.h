// Reading a Windows INI file the way the Custom parameter file is defined: section and key
// names match without regard to case, blanks around keys and values are ignored, lines
// outside a section are ignored, lines end in CR LF, LF or CR. A UTF-8 byte-order mark before
// the first line is skipped; UTF-16 text (a byte-order mark FF FE or FE FF, or any NUL byte)
// is not read. Nothing else is interpreted: a semicolon, a quote or a backslash is part of
// the value.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/ModelState.h"

// A model variable named by its place in the model state; *variable is the variable itself.
struct ModelVariable {
    double TModelState::*member;

    double& operator*() const { return modelState.*member; }
};

// A key of the Custom parameter file: its name, the text a missing key reads as (it always
// converts) and the model variable it holds.
struct CustomIniKey {
    const char* name;
    const char* defaultText;
    ModelVariable variable;
};

inline constexpr CustomIniKey kIniV1{"v1", "2.80", {&TModelState::v1}};
inline constexpr CustomIniKey kIniV2{"v2", "5.41", {&TModelState::v2}};
inline constexpr CustomIniKey kIniV3{"v3", "0.00", {&TModelState::v3}};
inline constexpr CustomIniKey kIniDose{"dose", "42.0", {&TModelState::dose}};
inline constexpr CustomIniKey kIniK10{"k10", "0.1336666", {&TModelState::k10}};
inline constexpr CustomIniKey kIniK12{"k12", "0.1796666", {&TModelState::k12}};
inline constexpr CustomIniKey kIniK21{"k21", "0.093", {&TModelState::k21}};
inline constexpr CustomIniKey kIniK20{"k20", "0.00", {&TModelState::k20}};
inline constexpr CustomIniKey kIniK1e{"k1e", "0.00", {&TModelState::k1e}};
inline constexpr CustomIniKey kIniKe0{"ke0", "0.00", {&TModelState::ke0}};

// The ten keys in the order the loader reads them.
inline constexpr std::array<CustomIniKey, 10> kIniReadOrder{
    kIniV3, kIniKe0, kIniK1e, kIniK20, kIniK21, kIniK12, kIniK10, kIniDose, kIniV2, kIniV1};

// A Custom parameter file is a few hundred bytes; a larger file than this is not read.
inline constexpr std::size_t kMaxIniFileSize = 64 * 1024;

// Why Load or Parse read nothing.
enum class IniFailure {
    None,            // the text was read
    NotFound,        // there is no file of that name
    NotRegularFile,  // a folder, a FIFO, a device or a socket: not opened for reading
    TooLarge,        // larger than kMaxIniFileSize
    Unreadable,      // it cannot be opened or read; SystemError() tells why
    Utf16,           // UTF-16 text: a byte-order mark FF FE or FE FF
    NotText,         // a NUL byte (UTF-16 without a byte-order mark, or not text at all)
};

class IniFile {
  public:
    // Reads the whole file; false when it cannot be opened or read, is not a regular file
    // (it is then not read at all, so a FIFO without a writer does not block), or is larger
    // than kMaxIniFileSize (then nothing of it is read). Failure() tells which.
    bool Load(const std::string& fileName);
    // Reads from text already in memory; false, with nothing read, for UTF-16 text.
    bool Parse(std::string_view text);

    // Why the last Load or Parse read nothing; IniFailure::None after one that succeeded.
    IniFailure Failure() const { return failure_; }
    // The errno of an Unreadable file, else 0.
    int SystemError() const { return systemError_; }
    // The reason in a few words that follow "Error reading NAME: ", e.g. "the file is too
    // large (over 64 KiB)" or "the file cannot be read (Permission denied)"; empty after a
    // read that succeeded.
    std::string FailureText() const;

    // True when the text held the section, even with no keys.
    bool HasSection(const std::string& section) const;

    // The value of key in section, as written (trimmed); nullopt when either is missing. Of
    // two equal keys the first counts.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  private:
    bool Fail(IniFailure failure, int systemError = 0);

    std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
    IniFailure failure_ = IniFailure::None;
    int systemError_ = 0;
    unsigned fileType_ = 0;  // the st_mode type bits of a file that is not a regular one
};
