// The program's icon, drawn in code (the same design as the installed SVG),
// so that no image plug-in is needed to show it.
#pragma once

#include <QIcon>

namespace zuvin::qt {
QIcon AppIcon();
}
