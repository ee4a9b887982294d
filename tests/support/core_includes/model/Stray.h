// No core source, so not checked itself: the core may not include it.
#pragma once

#include <QWidget>
