// Reading a Windows INI file the way the Custom parameter file is defined: section and key
// names match without regard to case, blanks around keys and values are ignored, lines
// outside a section are ignored, lines end in CR LF, LF or CR. A UTF-8 byte-order mark before
// the first line is skipped; UTF-16 text (a byte-order mark FF FE or FE FF, or any NUL byte)
// is not read. Nothing else is interpreted: a semicolon, a quote or a backslash is part of
// the value.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A Custom parameter file is a few hundred bytes; a larger file than this is not read.
inline constexpr std::size_t kMaxIniFileSize = 64 * 1024;

class IniFile {
  public:
    // Reads the whole file; false when it cannot be opened or read, or is larger than
    // kMaxIniFileSize (then nothing of it is read).
    bool Load(const std::string& fileName);
    // Reads from text already in memory; false, with nothing read, for UTF-16 text.
    bool Parse(std::string_view text);

    // True when the text held the section, even with no keys.
    bool HasSection(const std::string& section) const;

    // The value of key in section, as written (trimmed); nullopt when either is missing. Of
    // two equal keys the first counts.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  private:
    std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
};
