// Allowed in the core: Qt Core headers in each form, the standard library, core headers.
#pragma once

#include <qstringlist.h>
#include <QString>
#include <QtCore/QObject>
#include <vector>

#include "model/Other.h"
