// File conversion on arbitrary file contents, through the form's own file
// conversion over headless controls. The first byte picks the mode and the
// encoding (detected, UTF-8, code page 949); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/headless_controls.h"
#include "platform/input_method.h"
#include "platform/shell_open.h"
#include "workspace/mode_controls.h"
#include "workspace/view.h"

using namespace zuvin;

namespace {

class CountingSink : public MessageSink {
 public:
  using MessageSink::ShowMessage;
  void ShowMessage(std::string_view, Kind kind, std::string_view) override {
    ++(kind == Kind::kDone ? done : problems);
  }
  void SetBusy(bool) override {}
  int done = 0, problems = 0;
};

class NoChooser : public FileChooser {
 public:
  std::optional<std::string> ChooseFile() override { return std::nullopt; }
};

struct Form {
  MemoryClipboard clipboard;
  HeadlessListBox list;
  HeadlessComboBox combo{DirectionItems()};
  HeadlessEditBox output{clipboard}, input{clipboard};
  HeadlessRadioSet radios;
  HeadlessStaticText progress, notice;
  CountingSink sink;
  NullInputMethod ime;
  NullOpener shell;
  NoChooser chooser;
  HeadlessMethodDialog dialog{nullptr};
  CZuvinView view{{list, combo, output, input, radios, progress, notice, sink, ime, shell, chooser, dialog}};
};

std::size_t Count(const std::string& s, char c) {
  std::size_t n = 0;
  for (char ch : s) n += ch == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Form* form = [] {
    auto* f = new Form;
    f->view.SetDataDirectory(fuzz::CopyOfShippedData());
    return f;
  }();
  static const std::string files = fuzz::EmptyTempDir();
  static const std::string in = files + "/in.txt", out = files + "/in_zuv.txt";
  if (size == 0) return 0;
  const auto mode = static_cast<ConversionMode>(1 + data[0] % 6);
  const FileEncoding encodings[] = {FileEncoding::kDetect, FileEncoding::kUtf8, FileEncoding::kCp949};
  const FileEncoding encoding = encodings[(data[0] / 6) % 3];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::WriteFile(in, text);

  form->view.SetFileEncoding(encoding);
  form->view.ShowModeOnForm(mode);
  form->sink.done = 0;
  if (!form->view.ConvertFile(in, out)) fuzz::Fail("file conversion failed");
  if (form->sink.done != 1) fuzz::Fail("no completion message");
  if (fuzz::ReadFile(in) != text) fuzz::Fail("input changed");
  // Every line of the file comes out as one line of the output.
  const std::string result = fuzz::ReadFile(out);
  if (encoding == FileEncoding::kCp949 && Count(result, '\n') != Count(text, '\n'))
    fuzz::Fail("line ends lost or added", result);
  return 0;
}
