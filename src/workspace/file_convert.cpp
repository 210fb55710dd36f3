// File conversion: every line of a text file goes through the conversion
// request on the form, and what it gives is appended to an output file
// beside the input: the line's conversion as the filter writes it.
//
// Lines: CR LF ends a line, and so does a lone LF; the line's text is
// converted and its line end put back as it came, so files with either kind
// of line ends keep them. A lone CR is an ordinary byte. The line count
// agrees with the lines converted whenever every CR is followed by LF.
//
// A line longer than the line buffer of the form (9,999 bytes before its
// line end, as code page 949 would hold it) is reported once per file and
// converted in pieces cut at spaces,
// which gives what the whole line would give: the request treats every space
// as the end of a word alone, and the space after a piece's last word stands
// for the space it was cut at.
//
// Encodings: the engine works in UTF-8. A file that is valid UTF-8 (with or
// without a byte-order mark) is read and written as UTF-8, one that is
// valid code page 949 as code page 949 (read into UTF-8 for the engine, its
// output written back), unless the encoding is forced; a damaged one in the
// encoding it has fewer bad bytes in, which is told. The bytes that are no
// character of the file's encoding keep their places (see EngineText); in
// UTF-8 they are reported with their lines and columns. A file that begins with the
// byte-order mark of UTF-16 or UTF-32 (either byte order) is read as its
// mark says, unless an encoding is forced, and written in the same form
// with the same mark, so that the program that made it can read the
// output; its code units that are no character (a lone surrogate, a value
// beyond Unicode, the bytes of a unit cut short at its end) keep their
// places and are reported as bytes that are no UTF-8 are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "messages/problem.h"
#include "messages/texts.h"
#include "pipeline/columns.h"
#include "pipeline/line_pipeline.h"
#include "pipeline/output_file.h"
#include "platform/bytes.h"
#include "platform/codec.h"
#include "tablestore/file_cache.h"
#include "workspace/file_job.h"
#include "workspace/ids.h"
#include "workspace/mode_controls.h"
#include "workspace/view.h"

namespace zuvin {

namespace {

// A line some of which could not be converted at all: it is written as it
// stands.
bool LeftUnconverted(const ConvertedLine& line) {
  return std::any_of(line.pieces.begin(), line.pieces.begin() + static_cast<std::ptrdiff_t>(line.piece_count),
                     [](const ConvertedLine::Piece& p) { return p.result.unconverted; });
}

// The progress line's text around its two numbers: split once, the numbers
// written as %d would write them (it is set for every line of a file).
struct ProgressFormat {
  std::string head, middle, tail;
  explicit ProgressFormat(const std::string& format) {
    const std::size_t first = format.find("%d");
    const std::size_t second = format.find("%d", first + 2);
    head = format.substr(0, first);
    middle = format.substr(first + 2, second - first - 2);
    tail = format.substr(second + 2);
  }
  void Write(std::int64_t total, std::int64_t done, std::string* into) const {
    // Put together in place, then handed over at once.
    char text[256];
    char* at = text;
    char* const end = text + sizeof text;
    auto put = [&](const std::string& part) {
      if (part.size() > static_cast<std::size_t>(end - at)) return;
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    };
    auto number = [&](std::int64_t v) {
      auto r = std::to_chars(at, end, v);
      if (r.ec == std::errc()) at = r.ptr;
    };
    put(head);
    number(total);
    put(middle);
    number(done);
    put(tail);
    into->assign(text, at);
  }
};

const ProgressFormat& Progress() {
  static const ProgressFormat f(texts::kProgressFormat);
  return f;
}

// Reads the whole stream and tells whether it is valid UTF-8. Leaves the
// stream at its start.
bool IsUtf8Stream(std::FILE* f) {
  bool valid = true;
  // Each block is read in after the unfinished sequence that ended the one
  // before (at most three bytes), which is moved to just before it.
  constexpr std::size_t kHead = 3;
  char buf[kHead + (1 << 16)];
  std::size_t carry = 0;
  std::size_t n;
  while ((n = std::fread(buf + kHead, 1, sizeof buf - kHead, f)) > 0) {
    const std::string_view chunk(buf + kHead - carry, carry + n);
    // Keep an unfinished sequence at the end for the next chunk.
    std::size_t cut = chunk.size();
    for (std::size_t back = 1; back <= 3 && back <= chunk.size(); ++back) {
      unsigned char c = static_cast<unsigned char>(chunk[chunk.size() - back]);
      if ((c & 0xC0) == 0x80) continue;
      std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (need > back) cut = chunk.size() - back;
      break;
    }
    if (!IsValidUtf8(chunk.substr(0, cut))) {
      valid = false;
      break;
    }
    carry = chunk.size() - cut;
    std::memmove(buf + kHead - carry, chunk.data() + cut, carry);
  }
  if (carry) valid = false;
  std::clearerr(f);
  std::rewind(f);
  return valid;
}

// The bad bytes of a stream in one encoding, counted block by block (a
// character cut by a block's end is counted with the next block).
class BadBytes {
 public:
  using Counter = std::size_t (*)(std::string_view text, bool last, std::size_t* used);
  explicit BadBytes(Counter count) : count_(count) {}
  void Add(std::string_view block, bool last) {
    pending_.append(block);
    std::size_t used = 0;
    bad_ += count_(pending_, last, &used);
    pending_.erase(0, used);
  }
  std::size_t bad() const { return bad_; }

 private:
  Counter count_;
  std::string pending_;
  std::size_t bad_ = 0;
};

std::string BadByteCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " bad byte" : " bad bytes"); }

// How a file is read: as UTF-8 (or as UTF-16 or UTF-32, through UTF-8) or
// as code page 949, and whether it begins with a byte-order mark (kept for
// these alone).
struct FileReading {
  bool utf8 = false, bom = false;
  WideForm wide = WideForm::kNone;
  // When the encoding was taken from a text valid in neither: what was
  // taken, and why (UTF-8).
  std::string message;
};

// The form of UTF-16 or UTF-32 whose byte-order mark the stream `f` begins
// with, when the encoding is detected. Leaves the stream at its start.
WideForm WideFormOf(std::FILE* f, FileEncoding encoding) {
  if (encoding != FileEncoding::kDetect) return WideForm::kNone;
  char head[4];
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::clearerr(f);
  std::rewind(f);
  return WideFormOfMark({head, got});
}

// The reading of the stream `f` (named `name` in the message), by the
// encoding asked for. Detected, a byte-order mark of UTF-16 or UTF-32 says
// the form; valid UTF-8 (with or without a byte-order mark) is UTF-8;
// otherwise valid code page 949 is code page 949; otherwise the text is
// damaged, and the encoding in which fewer of its bytes are bad is taken,
// UTF-8 on a tie. Leaves the stream at its start.
FileReading ReadingOf(std::FILE* f, FileEncoding encoding, const std::string& name) {
  FileReading r;
  r.wide = WideFormOf(f, encoding);
  if (r.wide != WideForm::kNone) {
    r.utf8 = r.bom = true;
    return r;
  }
  unsigned char head[3] = {0, 0, 0};
  const std::size_t got = std::fread(head, 1, 3, f);
  const bool bom = got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
  std::clearerr(f);
  std::rewind(f);
  if (encoding != FileEncoding::kDetect) {
    r.utf8 = encoding == FileEncoding::kUtf8;
  } else if (IsUtf8Stream(f)) {
    r.utf8 = true;
  } else {
    // Damaged, or code page 949: both readings counted in one more pass.
    BadBytes utf8(CountBadUtf8), cp949(CountBadCp949);
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      utf8.Add({buf, n}, false);
      cp949.Add({buf, n}, false);
    }
    utf8.Add({}, true);
    cp949.Add({}, true);
    std::clearerr(f);
    std::rewind(f);
    if (cp949.bad() > 0) {
      r.utf8 = utf8.bad() <= cp949.bad();
      r.message = ShownPath(name) + ": not valid UTF-8 (" + BadByteCount(utf8.bad()) + ")";
      if (r.utf8)
        r.message += "; read as UTF-8";
      else
        r.message += " nor code page 949 (" + BadByteCount(cp949.bad()) + "); read as code page 949";
    }
  }
  r.bom = bom && r.utf8;
  return r;
}

// Opens an input file for reading, at its start; null unless it is a
// regular file, and then *why says what is wrong. A directory would read as
// an empty file, and a pipe can be read only once (the count would use it
// up) and would block the open until a writer came; it is opened without
// waiting, then checked. A file open already is read through a copy of its
// descriptor.
std::FILE* OpenInput(const FileRef& input, std::string* why) {
  const int fd = input.fd < 0 ? ::open(input.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                              : fcntl(input.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    *why = WhyFromErrno(errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || lseek(fd, 0, SEEK_SET) != 0) {
    *why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
    ::close(fd);
    return nullptr;
  }
  if (input.fd < 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

// The lines of a stream read from its start to its end: of the text it
// holds, for UTF-16 and UTF-32 (read by the encoding asked for, as
// ReadingOf reads it).
std::size_t CountLines(std::FILE* f, FileEncoding encoding) {
  // Every CR counts, as does every LF that ends a line on its own: every CR
  // and every LF, less the LFs that follow a CR. Read in blocks; a read
  // error ends the count like the end of the file.
  std::size_t count = 1;
  bool after_cr = false;  // the last byte of the block before was CR
  auto count_block = [&](std::string_view block) {
    if (block.empty()) return;
    const std::size_t cr = CountByte(block, '\r');
    count += cr + CountByte(block, '\n');
    if (after_cr && block[0] == '\n') --count;
    // The LFs after a CR within the block: only a block with a CR has any.
    const char* const end = block.data() + block.size();
    if (cr > 0)
      for (const char* p = block.data() + 1; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        if (p[-1] == '\r') --count;
    after_cr = block.back() == '\r';
  };
  const WideForm wide = WideFormOf(f, encoding);
  WideDecoder decoder(wide);
  std::string text;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (wide == WideForm::kNone) {
      count_block({buf, n});
      continue;
    }
    text.clear();
    decoder.Decode({buf, n}, false, &text);
    count_block(text);
  }
  if (wide != WideForm::kNone) {
    text.clear();
    decoder.Decode({}, true, &text);
    count_block(text);
  }
  return count;
}

// The identity of a regular file given by path or descriptor.
std::optional<std::pair<dev_t, ino_t>> RegularFileIdentity(const FileRef& f) {
  struct stat st {};
  if ((f.fd < 0 ? ::stat(f.name.c_str(), &st) : fstat(f.fd, &st)) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::pair(st.st_dev, st.st_ino);
}

// What the line pipeline reads of an input file, from where it stands: its
// bytes, or the UTF-8 of its UTF-16 or UTF-32 (see WideDecoder). A read
// error ends it like the end of the file.
class InputText {
 public:
  InputText(std::FILE* f, WideForm wide) : f_(f), wide_(wide), decoder_(wide) {}
  std::size_t Read(char* into, std::size_t room) {
    if (wide_ == WideForm::kNone) return std::fread(into, 1, room, f_);
    while (at_ == text_.size() && !ended_) {
      raw_.resize(1 << 16);
      raw_.resize(std::fread(raw_.data(), 1, raw_.size(), f_));
      ended_ = raw_.empty();
      text_.clear();
      at_ = 0;
      decoder_.Decode(raw_, ended_, &text_);
    }
    const std::size_t n = std::min(room, text_.size() - at_);
    std::memcpy(into, text_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::FILE* f_;
  WideForm wide_;
  WideDecoder decoder_;
  std::string raw_, text_;
  std::size_t at_ = 0;  // what of text_ has been read
  bool ended_ = false;
};

// Skips the input's byte-order mark, and writes it first into a text
// output, which then gets the text in the input's form (JSON is UTF-8,
// without a mark). False on a write error.
bool BeginText(std::FILE* in, const FileReading& reading, bool text, OutputFile& out) {
  if (!reading.bom) return true;
  const std::string_view mark = reading.wide == WideForm::kNone ? "\xEF\xBB\xBF" : ByteOrderMark(reading.wide);
  for (std::size_t k = 0; k < mark.size(); ++k) std::getc(in);
  if (!text) return true;
  const bool ok = out.Write(mark);  // as it stands
  out.WriteAs(reading.wide);
  return ok;
}

}  // namespace

bool IsSameFile(const FileRef& a, const FileRef& b) {
  const auto one = RegularFileIdentity(a);
  return one && one == RegularFileIdentity(b);
}

std::string SameFileText(const FileRef& output, const FileRef& input) {
  return "the output " + ShownPath(output.name) + " and the input " + ShownPath(input.name) + " are the same file";
}

std::string CZuvinView::OutputPathFor(const std::string& input) {
  std::size_t slash = input.rfind('/');
  std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = input.rfind('.');
  if (dot == std::string::npos || dot < name_at) return input + "_zuv.";
  return input.substr(0, dot) + "_zuv." + input.substr(dot + 1);
}

void CZuvinView::OnFileConvert() {
  std::optional<std::string> input = c_.fileChooser.ChooseFile();
  if (!input) return;
  std::string output = OutputPathFor(*input);
  if (poster_) {
    if (const std::optional<ColumnSpec> columns = ChooseColumns(*input)) StartFileJob(*input, output, *columns);
    return;
  }
  m_nLineTotal = CountFileLines(*input);
  ConvertFile(*input, output);
}

std::int64_t CZuvinView::CountFileLines(const FileRef& input) {
  std::string why;
  std::FILE* f = OpenInput(input, &why);
  if (!f) {
    Say(ShownPath(input.name) + ": cannot be read (" + why + ")", MessageSink::Kind::kProblem, input.name);
    return -1;
  }
  SetWaitCursor(true);
  const std::size_t count = CountLines(f, file_encoding_);
  std::fclose(f);
  SetWaitCursor(false);
  return static_cast<std::int64_t>(count);
}

std::optional<ConversionMode> CZuvinView::SelectConvertMethod() {
  CConvertMethodDlg dlg;
  dlg.m_nSelMode = ModeOnForm();
  if (c_.methodDialog.DoModal(dlg) != ids::kOk) return std::nullopt;
  ShowModeOnForm(dlg.m_nSelMode);
  return dlg.m_nSelMode;
}

void CZuvinView::ShowProgress() {
  // A progress line that nobody can see is not written for every line; the
  // count goes on all the same, and the notice line is refreshed.
  if (!c_.staticProgress.Shown()) {
    RefreshStatus();
    return;
  }
  Progress().Write(m_nLineTotal, lines_done_, &m_strProgress);
  c_.staticProgress.SetText(m_strProgress);
  shown_progress_ = m_strProgress;
  RefreshStatus();
}

std::optional<ConversionMode> CZuvinView::ModeToConvertFileIn() {
  const std::optional<ConversionMode> mode = SelectConvertMethod();
  if (!mode) return std::nullopt;
  told_faults_.clear();
  // Nothing is written when nothing could be converted.
  const std::vector<Problem> problems = engine_.Check(*mode);
  ShowProblems(problems);
  for (const Problem& p : problems)
    if (SeverityOf(p) == Severity::kFatal) return std::nullopt;
  return mode;
}

bool CZuvinView::ConvertFile(const FileRef& input, const FileRef& output) {
  // Its own output would replace the text it is made from.
  if (IsSameFile(output, input)) {
    Say(SameFileText(output, input) + "; nothing is written", MessageSink::Kind::kProblem, output.name);
    return false;
  }
  const std::optional<ConversionMode> mode = ModeToConvertFileIn();
  if (!mode) return false;

  std::string why;
  std::FILE* in = OpenInput(input, &why);
  if (!in) {
    // A file the count could not read was told already.
    if (m_nLineTotal != -1)
      Say(ShownPath(input.name) + ": cannot be read (" + why + ")", MessageSink::Kind::kProblem, input.name);
    return false;
  }
  file_input_ = ShownPath(input.name);
  const FileReading reading = ReadingOf(in, file_encoding_, input.name);
  if (!reading.message.empty()) Say(reading.message);
  OutputFile out;
  if (!(output.fd < 0 ? out.Create(output.name) : out.Open(output.fd))) {
    std::fclose(in);
    Say(ShownPath(output.name) + ": cannot be written (" + out.error() + ")", MessageSink::Kind::kProblem, output.name);
    return false;
  }

  SetWaitCursor(true);
  lines_done_ = 0;
  lines_left_ = 0;
  // A JSON text has no byte-order mark.
  bool write_ok = BeginText(in, reading, file_format_ == OutputFormat::kText, out);
  if (write_ok) write_ok = ConvertLines(in, *mode, reading.utf8, reading.wide, out);
  std::fclose(in);

  // Not a line converted: nothing is written, as when nothing can be.
  if (write_ok && lines_left_ > 0 && lines_left_ >= static_cast<std::size_t>(lines_done_)) {
    out.Discard();
    m_strProgress.clear();
    RefreshStatus();
    SetWaitCursor(false);
    Say(input.name + ": none of its " + std::to_string(lines_left_) + " lines could be converted" +
            (output.fd < 0 ? "; " + output.name + " is not written" : ""),
        MessageSink::Kind::kFailure, output.name);
    return false;
  }
  if (!write_ok || !out.Commit()) {
    const std::string error = out.error();
    out.Discard();
    m_strProgress.clear();
    RefreshStatus();
    SetWaitCursor(false);
    Say(ShownPath(output.name) + ": cannot be written (" + error + ")" +
            (output.fd < 0 ? "; an earlier file of that name is kept" : ""),
        MessageSink::Kind::kProblem, output.name + ": " + error);
    return false;
  }

  ShowProgress();
  if (lines_left_ > 0)
    Say(output.name + ": " + std::to_string(lines_left_) + " of its " + std::to_string(lines_done_) +
            " lines could not be converted; they are written as they stand",
        MessageSink::Kind::kProblem, output.name);
  else
    Say(texts::kDone, MessageSink::Kind::kDone);
  m_strProgress.clear();
  RefreshStatus();
  SetWaitCursor(false);
  if (input.fd < 0) c_.shell.Open(input.name);
  if (output.fd < 0) c_.shell.Open(output.name);
  return true;
}

bool CZuvinView::ConvertLines(std::FILE* in, ConversionMode mode, bool utf8, WideForm wide, OutputFile& out) {
  LinePolicy policy{utf8, true, true};
  policy.columns = columns_;
  policy.format = file_format_;
  policy.hanja = hanja_;
  policy.wide = wide;
  std::vector<std::unique_ptr<LineConverter>> converters;
  converters.reserve(static_cast<std::size_t>(file_jobs_));
  for (int k = 0; k < file_jobs_; ++k)
    converters.push_back(std::make_unique<LineConverter>(
        data_dir(), ConversionOptions{.mode = mode, .names = names_, .address = address_, .syllables = syllables_},
        policy));
  bool write_ok = true, long_reported = false;
  no_column_told_ = false;
  // The tables read whole stay in use for every line, whatever an editor
  // does to them meanwhile.
  const FileCache::Hold hold;
  converting_lines_ = true;
  LineStream stream;
  InputText input(in, wide);
  stream.read = [&input](char* into, std::size_t room) { return input.Read(into, room); };
  stream.refresh = [] { FileCache::Global().Refresh(); };
  stream.go_on = [&] { return write_ok; };
  stream.empty_last_line = policy.empty_last_line;
  LinePipeline pipeline(converters);
  stream.Run(pipeline, [&](std::span<ConvertedLine> lines, std::string_view text) {
    for (ConvertedLine& line : lines)
      if (write_ok) write_ok = ShowLine(line, text, out, &long_reported);
  });
  ShowProblems(pipeline.Finish());
  converting_lines_ = false;
  return write_ok;
}

bool CZuvinView::ShowLine(ConvertedLine& line, std::string_view output, OutputFile& out, bool* long_reported) {
  if (!line.left_out.empty()) Say(file_input_ + ": " + line.left_out);
  // Nothing of such a line is lost: a notice, once in a file.
  if (line.too_long && !*long_reported) {
    Say(file_input_ + ": line " + std::to_string(line.number) + " is longer than " + std::to_string(kLineLimit) +
            " bytes; it is converted in pieces cut at spaces, as a whole",
        MessageSink::Kind::kNotice, texts::kLineTooLong);
    *long_reported = true;
  }
  if (line.lacks_column && !no_column_told_) {
    Say(file_input_ + ": " + NoColumnNotice(line.number, line.fields, columns_.column), MessageSink::Kind::kNotice);
    no_column_told_ = true;
  }
  if (line.piece_count == 0) {
    ShowProgress();
    lines_done_ += static_cast<std::int64_t>(line.lines);
  }
  if (LeftUnconverted(line)) lines_left_ += line.lines;
  for (std::size_t k = 0; k < line.piece_count; ++k) {
    ConvertedLine::Piece& piece = line.pieces[k];
    c_.editInput.SetText(piece.shown_input);
    if (k == 0) {
      ShowProgress();
      lines_done_ += static_cast<std::int64_t>(line.lines);
    }
    // A line's own problems say where they are.
    const std::string where =
        piece.result.problems.empty() ? std::string() : file_input_ + ": line " + std::to_string(line.number) + ": ";
    ShowResult(piece.result, std::move(piece.shown_output), where);
  }
  return out.Write(output.substr(line.output_begin, line.output_end - line.output_begin));
}

// ---- In the background --------------------------------------------------------

std::string FileJob::notice() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notice_;
}

FileJob::FileJob(FileJobRequest request, std::function<void()> changed)
    : request_(std::move(request)), changed_(std::move(changed)), thread_([this] { Run(); }) {}

FileJob::~FileJob() {
  Cancel();
  thread_.join();
}

std::vector<FileJobNote> FileJob::TakeNotes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(notes_, {});
}

void FileJob::Note(FileJobNote note) {
  std::lock_guard<std::mutex> lock(mutex_);
  notes_.push_back(std::move(note));
}

void FileJob::Changed() {
  if (!told_.exchange(true)) changed_();
}

void FileJob::Run() {
  state_.store(Convert());
  Changed();
}

FileJob::State FileJob::Convert() {
  const std::string name = ShownPath(request_.input);
  const std::string output = ShownPath(request_.output);
  auto say = [this](std::string text, std::string detail = {}, MessageSink::Kind kind = MessageSink::Kind::kProblem) {
    FileJobNote note;
    note.text = std::move(text);
    note.detail = std::move(detail);
    note.kind = kind;
    Note(std::move(note));
  };
  std::string why;
  std::FILE* in = OpenInput(FileRef{request_.input}, &why);
  if (!in) {
    say(name + ": cannot be read (" + why + ")", request_.input);
    return State::kFailed;
  }
  total_.store(static_cast<long>(CountLines(in, request_.encoding)));
  std::clearerr(in);
  std::rewind(in);
  Changed();
  const FileReading reading = ReadingOf(in, request_.encoding, request_.input);
  if (!reading.message.empty()) say(reading.message);
  OutputFile out;
  if (!out.Create(request_.output)) {
    std::fclose(in);
    say(output + ": cannot be written (" + out.error() + ")", request_.output);
    return State::kFailed;
  }
  bool write_ok = BeginText(in, reading, true, out);

  // Through the form's requests, as the form's own file conversion makes
  // them, so that the output is the same.
  LinePolicy policy{reading.utf8, true, true};
  policy.columns = request_.columns;
  policy.hanja = request_.hanja;
  policy.wide = reading.wide;
  std::vector<std::unique_ptr<LineConverter>> converters;
  const int jobs = std::max(1, request_.jobs);
  for (int k = 0; k < jobs; ++k)
    converters.push_back(std::make_unique<LineConverter>(request_.data_dir, request_.conversion, policy));
  // The progress is told in steps of a hundredth of the file.
  const long total = total_.load();
  const long step = std::max(1L, total / 100);
  bool long_reported = false, no_column_told = false;
  // The tables read whole stay in use for every line (see ConvertLines).
  const FileCache::Hold hold;
  LineStream stream;
  InputText input(in, reading.wide);
  stream.read = [&input](char* into, std::size_t room) { return input.Read(into, room); };
  stream.refresh = [] { FileCache::Global().Refresh(); };
  stream.go_on = [&] { return write_ok && !cancel_.load(); };
  stream.empty_last_line = policy.empty_last_line;
  {
    LinePipeline pipeline(converters);
    stream.Run(pipeline, [&](std::span<ConvertedLine> lines, std::string_view text) {
      if (!write_ok || cancel_.load()) return;
      const long before = done_.load();
      long lines_now = 0;
      for (ConvertedLine& line : lines) {
        if (!line.left_out.empty()) say(name + ": " + line.left_out);
        if (line.too_long && !long_reported) {
          say(name + ": line " + std::to_string(line.number) + " is longer than " + std::to_string(kLineLimit) +
                  " bytes; it is converted in pieces cut at spaces, as a whole",
              texts::kLineTooLong, MessageSink::Kind::kNotice);
          long_reported = true;
        }
        if (line.lacks_column && !no_column_told) {
          say(name + ": " + NoColumnNotice(line.number, line.fields, request_.columns.column), {},
              MessageSink::Kind::kNotice);
          no_column_told = true;
        }
        lines_now += static_cast<long>(line.lines);
        if (LeftUnconverted(line)) left_.fetch_add(static_cast<long>(line.lines));
        for (std::size_t k = 0; k < line.piece_count; ++k) {
          const std::string& line_notice = line.pieces[k].result.notice;
          if (!line_notice.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (notice_.empty()) notice_ = line_notice;
          }
          std::vector<Problem>& problems = line.pieces[k].result.problems;
          if (problems.empty()) continue;
          FileJobNote note;
          note.where = name + ": line " + std::to_string(line.number) + ": ";
          note.problems = std::move(problems);
          Note(std::move(note));
        }
      }
      write_ok = out.Write(text);
      const long after = before + lines_now;
      done_.store(after);
      if (after / step != before / step) Changed();
    });
    FileJobNote finish;
    finish.problems = pipeline.Finish();
    if (!finish.problems.empty()) Note(std::move(finish));
  }
  std::fclose(in);
  if (cancel_.load()) {
    out.Discard();
    return State::kCancelled;
  }
  // Not a line converted: nothing is written.
  if (write_ok && left_.load() > 0 && left_.load() >= done_.load()) {
    out.Discard();
    say(name + ": none of its " + std::to_string(left_.load()) + " lines could be converted; " + request_.output +
            " is not written",
        request_.output);
    return State::kFailed;
  }
  if (!write_ok || !out.Commit()) {
    const std::string error = out.error();
    out.Discard();
    say(output + ": cannot be written (" + error + "); an earlier file of that name is kept",
        request_.output + ": " + error);
    return State::kFailed;
  }
  return State::kDone;
}

CZuvinView::~CZuvinView() = default;

void CZuvinView::SetBackgroundFileConversion(Poster& poster, ProgressPanel& panel) {
  poster_ = &poster;
  panel_ = &panel;
  panel_->SetCancelHandler([this] { CancelFileJob(); });
}

std::optional<ColumnSpec> CZuvinView::ChooseColumns(const std::string& input) {
  const std::optional<char> delimiter = DelimiterForPath(input);
  if (!delimiter || !column_dialog_) return ColumnSpec{};
  const std::vector<std::string> fields = FirstRecordFields(input, *delimiter);
  // Preset: the first column with Hangul in its first record; with none
  // there, the record is taken for the columns' names, and whole lines are
  // preset.
  auto hangul = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b >= 0xEA && b <= 0xED;  // the lead bytes of the syllables' UTF-8
    });
  };
  ColumnDialogRunner::Choice preset;
  for (std::size_t k = 0; k < fields.size() && preset.column == 0; ++k)
    if (hangul(fields[k])) preset.column = k + 1;
  preset.header = !fields.empty() && preset.column == 0;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < fields.size(); ++k) names.push_back(std::to_string(k + 1) + ": " + fields[k]);
  const std::optional<ColumnDialogRunner::Choice> choice = column_dialog_->Choose(input, names, preset);
  if (!choice) return std::nullopt;
  ColumnSpec columns;
  columns.column = choice->column;
  columns.delimiter = *delimiter;
  columns.header = choice->header && choice->column > 0;
  columns.add = choice->add && choice->column > 0;
  return columns;
}

bool CZuvinView::StartFileJob(const std::string& input, const std::string& output, const ColumnSpec& columns) {
  if (job_) {
    Say("A file conversion is running already; cancel it or wait for its end", MessageSink::Kind::kNotice);
    return false;
  }
  if (IsSameFile(FileRef{output}, FileRef{input})) {
    Say(SameFileText(FileRef{output}, FileRef{input}) + "; nothing is written", MessageSink::Kind::kProblem, output);
    return false;
  }
  const std::optional<ConversionMode> mode = ModeToConvertFileIn();
  if (!mode) return false;
  // The edits of the data directory made so far count for every line.
  FileCache::Global().RefreshNow();
  file_input_ = ShownPath(input);
  lines_done_ = 0;
  m_nLineTotal = -1;
  panel_->Begin();
  job_ = std::make_unique<FileJob>(
      FileJobRequest{.input = input,
                     .output = output,
                     .data_dir = data_dir(),
                     .conversion = {.mode = *mode, .names = names_, .address = address_, .syllables = syllables_},
                     .encoding = file_encoding_,
                     .jobs = file_jobs_,
                     .columns = columns,
                     .hanja = hanja_},
      [this] { poster_->Post([this] { OnFileJobChanged(); }); });
  return true;
}

void CZuvinView::CancelFileJob() {
  if (job_) job_->Cancel();
}

void CZuvinView::OnFileJobChanged() {
  // A handler posted before the job ended may come after it.
  if (!job_) return;
  job_->Acknowledge();
  const bool finished = job_->finished();
  m_nLineTotal = job_->lines_total();
  lines_done_ = job_->lines_done();
  panel_->Update(lines_done_, m_nLineTotal);
  if (finished) EndFileJob();
}

void CZuvinView::EndFileJob() {
  // The job is over: its thread is joined before anything is shown.
  const FileJob::State state = job_->state();
  const std::string output = job_->request().output;
  const long left = job_->lines_left();
  std::vector<FileJobNote> notes = job_->TakeNotes();
  // The notice line shows the rules' notice of the file, as it shows a
  // typed text's.
  m_strNotice = job_->notice();
  job_.reset();
  RefreshStatus();
  panel_->End();
  std::vector<MessageSink::Message> messages;
  for (FileJobNote& note : notes) {
    if (note.problems.empty())
      messages.push_back({std::move(note.text), note.kind, std::move(note.detail)});
    else
      DescribeProblems(note.problems, note.where, &messages);
  }
  if (state == FileJob::State::kDone && left > 0)
    messages.push_back({output + ": " + std::to_string(left) + " of its " + std::to_string(lines_done_) +
                            " lines could not be converted; they are written as they stand",
                        MessageSink::Kind::kProblem, output});
  if (!messages.empty()) c_.messages.ShowMessages(messages);
  if (state != FileJob::State::kDone || left > 0) return;
  if (c_.messages.ShowFileDone(texts::kDone, output, lines_done_)) c_.shell.Open(output);
}

}  // namespace zuvin
