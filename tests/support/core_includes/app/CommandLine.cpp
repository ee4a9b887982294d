// A core source in a window folder is checked like any other: two includes the core may not
// have, one of them a header that is no core source.
#include "app/CommandLine.h"

#include <QWidget>

#include "model/Stray.h"
