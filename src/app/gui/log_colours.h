// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>

#include "report/colours.h"

namespace tarvella::gui {

// A Windows colour value 0x00BBGGRR as a Qt colour.
QColor QColorOf(Colour colour);

// Whether text on this background needs light colours.
bool IsDark(const QColor& background);

// The line colours are chosen for a white list. On a dark background a line
// keeps its hue and saturation and is lightened until it stands out: black
// turns white, dark blue light blue, green light green. On a light
// background the colour is kept as it is.
QColor ReadableOn(const QColor& line, const QColor& background);

}  // namespace tarvella::gui
