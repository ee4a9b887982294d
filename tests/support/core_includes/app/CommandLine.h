// A core header in a window folder: checked, and allowed what any core header is.
#pragma once

#include <QString>
#include <string>
