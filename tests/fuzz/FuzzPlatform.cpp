/*
 * Reports the exit code on standard error, then aborts the process.
 */
#include "FuzzPlatform.h"

#include <cstdio>
#include <cstdlib>

void FuzzPlatform::Terminate(int exitCode) {
    std::fprintf(stderr, "the program would have ended with code %d\n", exitCode);
    std::abort();
}
