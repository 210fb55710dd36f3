// File conversion on arbitrary file contents, through the file job that
// `zuvin --file` and the desktop run. The first byte picks the mode and the
// encoding (detected, UTF-8, code page 949); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pipeline/file_job.h"

using namespace zuvin;

namespace {

// Every job's messages are counted and dropped.
class CountingListener : public FileJobListener {
 public:
  void Tell(FileJobNote) override { ++told; }
  int told = 0;
};

std::size_t Count(const std::string& s, char c) {
  std::size_t n = 0;
  for (char ch : s) n += ch == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string tables = fuzz::CopyOfShippedData();
  static const std::string files = fuzz::EmptyTempDir();
  static const std::string in = files + "/in.txt", out = files + "/in_zuv.txt";
  if (size == 0) return 0;
  const auto mode = static_cast<ConversionMode>(1 + data[0] % 6);
  const FileEncoding encodings[] = {FileEncoding::kDetect, FileEncoding::kUtf8, FileEncoding::kCp949};
  const FileEncoding encoding = encodings[(data[0] / 6) % 3];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::WriteFile(in, text);

  FileJob job({.input = {in}, .output = {out}, .data_dir = tables, .conversion = {.mode = mode}, .encoding = encoding});
  CountingListener listener;
  if (!job.Open(listener)) fuzz::Fail("the input could not be read");
  if (job.Convert(listener) != FileJob::State::kDone) fuzz::Fail("file conversion failed");
  if (job.lines_left() != 0) fuzz::Fail("lines left unconverted");
  if (fuzz::ReadFile(in) != text) fuzz::Fail("input changed");
  // Every line of the file comes out as one line of the output.
  const std::string result = fuzz::ReadFile(out);
  if (encoding == FileEncoding::kCp949 && Count(result, '\n') != Count(text, '\n'))
    fuzz::Fail("line ends lost or added", result);
  return 0;
}
