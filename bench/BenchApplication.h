// The one application object that benchmarks of the windows need, whichever benchmark makes
// it first (Qt's offscreen platform unless told otherwise), and the one Display window they
// draw into. Both live until ReleaseBenchApplication, which the benchmark program's main
// calls after the last benchmark: the window goes first, then the application, both before
// the program's global state is torn down at exit.
#pragma once

#include "display/ui/DisplayWindow.h"

void EnsureBenchApplication();
TForm2& BenchDisplayWindow();
void ReleaseBenchApplication();
