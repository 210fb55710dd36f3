// The narrow interface through which the engine reaches whatever shows it:
// the desktop form, the command-line tool, or a test. Every text crossing it
// is code page 949.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

class Host {
 public:
  virtual ~Host() = default;

  // A message box (exclamation icon, caption "Zuvin", OK) or its stand-in.
  virtual void ShowMessage(std::string_view text) = 0;
  // Exchange towards the controls: show the progress and notice lines anew.
  virtual void RefreshStatus() = 0;
  virtual void SetWaitCursor(bool on) = 0;

  // The form's controls that a conversion request reads and writes.
  virtual std::string InputText() = 0;
  // The input text into a string the caller keeps (its buffer reused).
  virtual void ReadInputText(std::string* into) { *into = InputText(); }
  virtual void SetOutputText(std::string_view text) = 0;
  virtual int CheckedModeRadio() = 0;    // 1020 to 1024
  virtual int DirectionSelection() = 0;  // 0 "한글->로마자", 1 "로마자->한글"
};

}  // namespace zuvin
