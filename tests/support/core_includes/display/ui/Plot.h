// The window library may include any Qt header.
#pragma once

#include <QPainter>
