#include "tenavex/Version.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

// The version the program states (--version, the handout) is the one of the project() line,
// not a copy that can go stale.
TEST(Version, IsTheProjectVersion) {
    const std::string project = ProjectVersion();
    ASSERT_FALSE(project.empty()) << "no project() line with a version in the top CMakeLists.txt";
    EXPECT_EQ(std::string(kVersion), project);
}

}  // namespace
