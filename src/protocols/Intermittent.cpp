#include "protocols/Intermittent.h"

// Placeholders until the runs are written.
void RunTwoDoses() {}
void RunMultipleDoses() {}
