// No test reads or writes the user's own preferences: each test program points
// XDG_CONFIG_HOME at a scratch folder of its own for its whole run, and every test starts with
// that folder empty again. A test program started by a test takes the XDG_CONFIG_HOME it is
// given instead.
#pragma once

#include <filesystem>
#include <string>

class ScratchConfigHome {
  public:
    // Makes the folder and points XDG_CONFIG_HOME at it; in a test program started by a test,
    // nothing.
    ScratchConfigHome();
    // Removes the folder with whatever the tests left in it.
    ~ScratchConfigHome();
    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;
};

// The scratch folder, empty again, and XDG_CONFIG_HOME pointing at it (a test may have pointed
// it elsewhere); nothing when no ScratchConfigHome lives.
void EmptyScratchConfigHome();
// The scratch folder; empty when no ScratchConfigHome lives.
std::filesystem::path ScratchConfigFolder();
