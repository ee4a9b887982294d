// Reading a Windows INI file the way the Custom parameter file is defined: section and key
// names match without regard to case, blanks around keys and values are ignored, lines
// outside a section are ignored, lines end in CR LF or LF. Nothing else is interpreted: a
// semicolon, a quote or a backslash is part of the value.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

// A Custom parameter file is a few hundred bytes; a larger file than this is not read.
inline constexpr std::size_t kMaxIniFileSize = 64 * 1024;

class IniFile {
  public:
    // Reads the whole file; false when it cannot be opened or read, or is larger than
    // kMaxIniFileSize (then nothing of it is read).
    bool Load(const std::string& fileName);
    // Reads from text already in memory (for tests and the fuzzer).
    void Parse(const std::string& text);

    // The value of key in section, as written (trimmed); nullopt when either is missing. Of
    // two equal keys the first counts.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  private:
    std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
};
