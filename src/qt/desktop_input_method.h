// The input method of the desktop session, over D-Bus: fcitx5 where it runs,
// else IBus where it runs, else none (nothing to switch).
#pragma once

#include <memory>

#include "platform/input_method.h"

namespace zuvin::qt {

// The backend for the running input method framework, or a NullInputMethod.
std::unique_ptr<InputMethod> MakeDesktopInputMethod();

}  // namespace zuvin::qt
