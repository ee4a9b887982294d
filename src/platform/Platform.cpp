/*
 * Holds the one installed platform in the shared program state; platform() aborts when none is
 * installed, whereas InstalledPlatform hands back the null.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

#include "protocols/ProgramState.h"

namespace {
Platform*& current = programState.platform;
}

Platform& platform() {
    if (current == nullptr) {
        std::fputs("tenavex: no platform installed\n", stderr);
        std::abort();
    }
    return *current;
}

Platform* InstalledPlatform() {
    return current;
}

void SetPlatform(Platform* instance) {
    current = instance;
}
