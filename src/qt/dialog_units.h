// Placing widgets by dialog units, scaled by the font of their window as
// the original platform scales its dialog templates.
#pragma once

#include <QFont>

#include "shell/shell.h"

class QWidget;

namespace zuvin::qt {

// The font of a form or dialog: a Korean sans-serif face at `pixel_size`.
QFont DialogFont(int pixel_size);
// The base units of a font.
shell::BaseUnits UnitsOf(const QFont& font);
// The form's font: the largest size up to 12 pixels whose dialog units
// still fit a `width` x `height` template into the frame's body.
QFont FormFont(int width_dlu, int height_dlu);

// Puts `w` at x, y with the size width x height, all in dialog units.
void Place(QWidget* w, const shell::BaseUnits& u, int x, int y, int width, int height);

}  // namespace zuvin::qt
