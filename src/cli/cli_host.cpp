#include "cli/cli_host.h"

#include "engine/mode.h"
#include "platform/codec.h"

namespace zuvin {

void CliHost::ShowMessage(std::string_view text) {
  Say(Cp949ToUtf8(text));
  message_shown_ = true;
}

void CliHost::Say(const std::string& utf8) {
  std::string line = "zuvin: " + utf8 + "\n";
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
}

void CliHost::SetMode(int mode) {
  ModeControls c = ControlsForMode(mode);
  radio_ = c.radio;
  direction_ = c.direction;
}

}  // namespace zuvin
