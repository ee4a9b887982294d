#include "support/ScratchConfig.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

// Set for the test programs started by a test: such a program takes the XDG_CONFIG_HOME it
// was given, its parent's scratch folder or one the test chose, and makes none of its own.
constexpr const char* kStartedByATest = "TENAVEX_TEST_CONFIG_HOME_GIVEN";

ScratchConfigHome::ScratchConfigHome() {
    if (std::getenv(kStartedByATest) != nullptr) {
        return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tenavex-config-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();  // without it a test could reach the user's preferences
    }
    Folder() = pattern;
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    ::setenv(kStartedByATest, "1", 1);
}

ScratchConfigHome::~ScratchConfigHome() {
    if (Folder().empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    Folder().clear();
}

void EmptyScratchConfigHome() {
    const std::filesystem::path& folder = Folder();
    if (folder.empty()) {
        return;
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::filesystem::path ScratchConfigFolder() {
    return Folder();
}
