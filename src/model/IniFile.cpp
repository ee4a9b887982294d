#include "model/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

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

bool IniFile::Load(const std::string& fileName) {
    sections_.clear();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error || size > kMaxIniFileSize) {
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        return false;
    }
    // One byte more than allowed tells a file that has grown since its size was taken.
    std::string text(kMaxIniFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxIniFileSize) {
        return false;
    }
    return Parse(text);
}

bool IniFile::Parse(std::string_view text) {
    sections_.clear();
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        text.find('\0') != std::string_view::npos) {
        return false;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::map<std::string, std::string>* section = nullptr;
    while (!text.empty()) {
        // CR and LF each end a line; the empty line between the two of CR LF is ignored.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                section = nullptr;
                continue;
            }
            section = &sections_[Lower(Trim(line.substr(1, close - 1)))];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (section == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const std::string key = Lower(Trim(line.substr(0, equals)));
        if (!key.empty()) {
            section->emplace(key, std::string(Trim(line.substr(equals + 1))));
        }
    }
    return true;
}

bool IniFile::HasSection(const std::string& section) const {
    return sections_.contains(Lower(section));
}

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
