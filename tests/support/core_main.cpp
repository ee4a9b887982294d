// The core's tests, with XDG_CONFIG_HOME in a scratch folder so that none reaches the user's
// preferences.
#include <gtest/gtest.h>

#include "support/ScratchConfig.h"

int main(int argc, char** argv) {
    const ScratchConfigHome configHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
