// A window header named from beside it.
#include "ui/Plot.h"
