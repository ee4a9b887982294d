// A measuring aid for the start-up benchmark (bench/startup.sh), linked only into the build
// tree's tenavex-startup-probe (the program as installed has no probe), and idle there unless
// the environment variable TENAVEX_STARTUP_PROBE is set. Its value is the moment
// the program was launched, in seconds since the epoch with a fraction (bash's
// $EPOCHREALTIME). Once the warning dialog has been painted and put on the screen, the probe
// prints one line
//     tenavex-startup: shown_ms=<launch to warning> rss_kib=<resident> peak_kib=<peak> help=<file>
// (the help document the program would open, or "none") on standard output, agrees to the warning
// and closes the main screen, so that the program ends the ordinary way with exit code 0.
#pragma once

#include <string>

// The line the probe prints, for a launch time and this process as it is now.
std::string StartupProbeLine(double launchSeconds);
