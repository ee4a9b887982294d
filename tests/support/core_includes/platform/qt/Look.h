// What every window shares: no renderer may include it.
#pragma once

#include <QFont>
