// Seven includes the renderers may not have.
#include "display/render/Picture.h"

#include <QPrinter>
#include <QWidget>
#include <QtWidgets/QLabel>

#include "app/Screen1.h"
#include "display/ui/Plot.h"
#include "model/Stray.h"
#include "platform/qt/Look.h"
