// Six includes the core may not have.
#include "model/Core.h"

#include <qpainter.h>
#include <QImage>
#include <QtWidgets/QWidget>

#include "app/Screen1.h"
#include "display/ui/Plot.h"
#include "model/ui/Editor.h"
