// Allowed in the renderers: Qt Core and Qt Gui headers in each form, the standard library,
// render and core headers.
#pragma once

#include <qfont.h>
#include <QImage>
#include <QString>
#include <QtGui/QPainter>
#include <vector>

#include "model/Core.h"
