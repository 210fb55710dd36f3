// File conversion: every line of a text file goes through the conversion
// request on the form, and the output box's text is appended to an output
// file beside the input.
//
// Lines: CR LF ends a line and stays in it (the engine turns it back into
// CR LF). A lone LF ends a line too: it is handed over as CR LF and its
// CR LF comes back as LF, so files with Linux line ends keep them. A lone CR
// is an ordinary byte. The line count agrees with the lines converted
// whenever every CR is followed by LF.
//
// A line longer than the line buffer of the form (9,999 bytes before its
// line end) is reported once per file and converted in pieces cut at spaces,
// which gives what the whole line would give: the request treats every space
// as the end of a word alone, and the piece's trailing space stands for the
// space it was cut at.
//
// Encodings: the engine works in code page 949. A file that is valid UTF-8
// (with or without a byte-order mark) is read and written as UTF-8, any
// other as code page 949, unless the encoding is forced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/bytes.h"
#include "platform/worker_pool.h"
#include "tablestore/file_cache.h"
#include "platform/codec.h"
#include "workspace/ids.h"
#include "workspace/mode_controls.h"
#include "workspace/output_file.h"
#include "workspace/view.h"

namespace zuvin {

namespace {

constexpr std::size_t kLineLimit = 9999;

// The progress line's text around its two numbers, in the engine's code
// page and as shown: split once, the numbers written as %d would write them
// (it is set for every line of a file).
struct ProgressFormat {
  std::string head, middle, tail;
  explicit ProgressFormat(const std::string& format) {
    const std::size_t first = format.find("%d");
    const std::size_t second = format.find("%d", first + 2);
    head = format.substr(0, first);
    middle = format.substr(first + 2, second - first - 2);
    tail = format.substr(second + 2);
  }
  void Write(int total, int done, std::string* into) const {
    // Put together in place, then handed over at once.
    char text[256];
    char* at = text;
    char* const end = text + sizeof text;
    auto put = [&](const std::string& part) {
      if (part.size() > static_cast<std::size_t>(end - at)) return;
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    };
    auto number = [&](int v) {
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

constexpr const char* kProgressFormat = "진행 : %d 라인중  %d 라인 완료";

const ProgressFormat& ProgressCp949() {
  static const ProgressFormat f(Cp949(kProgressFormat));
  return f;
}

const ProgressFormat& ProgressUtf8() {
  static const ProgressFormat f(kProgressFormat);
  return f;
}

// Reads the whole stream and tells whether it is valid UTF-8, and whether
// it begins with a byte-order mark. Leaves the stream at its start.
void DetectUtf8(std::FILE* f, bool* valid, bool* bom) {
  unsigned char head[3] = {0, 0, 0};
  std::size_t got = std::fread(head, 1, 3, f);
  *bom = got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
  std::rewind(f);
  *valid = true;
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
      *valid = false;
      break;
    }
    carry = chunk.size() - cut;
    std::memmove(buf + kHead - carry, chunk.data() + cut, carry);
  }
  if (carry) *valid = false;
  std::clearerr(f);
  std::rewind(f);
}

// Opens an input file for reading; null unless it is a regular file. A
// directory would read as an empty file, and a pipe can be read only once
// (the count would use it up) and would block the open until a writer came;
// it is opened without waiting, then checked.
std::FILE* OpenInput(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

// Length of the code page 949 character at s[i].
std::size_t CharLength(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  return (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
}

struct Piece {
  std::string_view text;
  bool cut_in_word;  // cut at no space: the word goes on in the next piece
};

// Cuts a line's text into pieces of at most kLineLimit bytes: at the last
// space that keeps the piece within the limit (the space itself is left
// out), or, in a word longer than the limit, at a character boundary.
void CutLine(std::string_view body, std::vector<Piece>* out) {
  std::vector<Piece>& pieces = *out;
  pieces.clear();
  std::size_t start = 0;
  while (body.size() - start > kLineLimit) {
    std::size_t space = body.rfind(' ', start + kLineLimit);
    if (space != std::string_view::npos && space >= start) {
      pieces.push_back({body.substr(start, space - start), false});
      start = space + 1;
      continue;
    }
    std::size_t end = start;
    while (end < body.size()) {
      std::size_t n = CharLength(body, end);
      if (end + n - start > kLineLimit) break;
      end += n;
    }
    pieces.push_back({body.substr(start, end - start), true});
    start = end;
  }
  pieces.push_back({body.substr(start), false});
}

std::vector<Piece> CutLine(std::string_view body) {
  std::vector<Piece> pieces;
  CutLine(body, &pieces);
  return pieces;
}

}  // namespace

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
  m_nLineTotal = CountFileLines(*input);
  ConvertFile(*input, output);
}

int CZuvinView::CountFileLines(const std::string& path) {
  std::FILE* f = OpenInput(path);
  if (!f) {
    Say(path);
    return -1;
  }
  SetWaitCursor(true);
  // Every CR counts, as does every LF that ends a line on its own: every CR
  // and every LF, less the LFs that follow a CR. Read in blocks; a read
  // error ends the count like the end of the file.
  std::size_t count = 1;
  bool after_cr = false;  // the last byte of the block before was CR
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    const std::string_view block(buf, n);
    const std::size_t cr = CountByte(block, '\r');
    count += cr + CountByte(block, '\n');
    if (after_cr && buf[0] == '\n') --count;
    // The LFs after a CR within the block: only a block with a CR has any.
    if (cr > 0)
      for (const char* p = buf + 1; (p = static_cast<const char*>(std::memchr(p, '\n', buf + n - p))); ++p)
        if (p[-1] == '\r') --count;
    after_cr = buf[n - 1] == '\r';
  }
  std::fclose(f);
  SetWaitCursor(false);
  return static_cast<int>(count);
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
  // Both forms are written from the format: no conversion per line.
  ProgressCp949().Write(m_nLineTotal, lines_done_, &m_strProgress);
  ProgressUtf8().Write(m_nLineTotal, lines_done_, &status_utf8_);
  c_.staticProgress.SetText(status_utf8_);
  shown_progress_ = m_strProgress;
  RefreshStatus();
}

bool CZuvinView::ConvertFile(const std::string& input, const std::string& output) {
  const std::optional<ConversionMode> mode = SelectConvertMethod();
  if (!mode) return false;

  std::FILE* in = OpenInput(input);
  if (!in) {
    Say(input);
    return false;
  }
  bool utf8 = file_encoding_ == FileEncoding::kUtf8, bom = false;
  {
    bool valid = false;
    DetectUtf8(in, &valid, &bom);
    if (file_encoding_ == FileEncoding::kDetect) utf8 = valid;
    bom = bom && utf8;
  }
  OutputFile out;
  if (!out.Create(output)) {
    std::fclose(in);
    Say(output);
    return false;
  }

  SetWaitCursor(true);
  // The work table is written once, for the last word, not for every word.
  engine_.BeginWorkTableBatch();
  lines_done_ = 0;
  bool write_ok = true, long_reported = false;
  if (bom) {
    for (int k = 0; k < 3; ++k) std::getc(in);
    write_ok = out.Write("\xEF\xBB\xBF");
  }

  enum class End { kNone, kCrLf, kLf };
  // Kept from line to line, so that their buffers are made once.
  std::string text, piece, shown, result, written;
  std::vector<Piece> pieces;
  auto finish_line = [&](std::string_view raw, End end) {
    std::string_view body = raw.substr(0, raw.size() - (end == End::kCrLf ? 2 : end == End::kLf ? 1 : 0));
    // A line of ASCII and syllables alone reads back as the very same
    // UTF-8: the input box shows it as it stands.
    bool plain = false;
    if (utf8)
      plain = ToEngineText(body, static_cast<std::size_t>(lines_done_) + 1, &text);
    else
      text.assign(body);
    if (text.size() > kLineLimit && !long_reported) {
      Say("한 라인이 용량을 초과 했습니다. 10000바이트 이내.");
      long_reported = true;
    }
    CutLine(text, &pieces);
    for (std::size_t k = 0; k < pieces.size() && write_ok; ++k) {
      bool last = k + 1 == pieces.size();
      piece.assign(pieces[k].text);
      if (last && end != End::kNone) piece += "\r\n";
      if (plain && pieces.size() == 1) {
        shown.assign(body);
        if (end != End::kNone) shown += "\r\n";
      } else {
        shown.clear();
        AppendCp949AsUtf8(piece, &shown);
      }
      c_.editInput.SetText(shown);
      if (k == 0) {
        ShowProgress();
        ++lines_done_;
      }
      RunRequest(*mode, piece);
      result.assign(OutputBoxText());
      if (pieces[k].cut_in_word && !request_result_.from_presearch && !result.empty() && result.back() == ' ')
        result.pop_back();  // the word goes on in the next piece
      if (last && end == End::kLf) {
        std::size_t crlf = result.rfind("\r\n");
        if (crlf != std::string::npos) result.replace(crlf, 2, "\n");
      }
      if (utf8 && !IsAscii(result)) {
        written.clear();
        AppendCp949AsUtf8(result, &written);
        write_ok = out.Write(written);
      } else {
        write_ok = out.Write(result);
      }
    }
  };

  if (file_jobs_ > 1) {
    OutputFileWriter writer = [&](const std::string& cp949) {
      return out.Write(utf8 ? Cp949ToUtf8(cp949) : cp949);
    };
    ConvertLinesInParallel(in, utf8, *mode, writer, &write_ok);
  }

  // The file is read in blocks and cut at each LF; a read error ends the
  // last line like the end of the file. The edits of the data directory are
  // taken in once a block, as with several threads, not for every line.
  std::string raw;
  if (file_jobs_ <= 1) {
    char buf[1 << 16];
    const bool refresh_per_request = engine_.refresh_per_request();
    engine_.set_refresh_per_request(false);
    while (write_ok) {
      FileCache::Global().Refresh();
      const std::size_t n = std::fread(buf, 1, sizeof buf, in);
      if (n == 0) {
        finish_line(raw, End::kNone);
        break;
      }
      const char* p = buf;
      const char* const end = buf + n;
      while (write_ok && p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) {
          raw.append(p, end);
          break;
        }
        raw.append(p, nl + 1);
        p = nl + 1;
        finish_line(raw, raw.size() >= 2 && raw[raw.size() - 2] == '\r' ? End::kCrLf : End::kLf);
        raw.clear();
      }
    }
    engine_.set_refresh_per_request(refresh_per_request);
  }
  std::fclose(in);
  if (std::optional<std::string> message = engine_.EndWorkTableBatch()) Say(Cp949ToUtf8(*message));

  if (!write_ok || !out.Commit()) {
    std::string why = out.error();
    out.Discard();
    m_strProgress.clear();
    RefreshStatus();
    SetWaitCursor(false);
    Say(output + ": " + why);
    return false;
  }

  ShowProgress();
  Say("작업이 완료되었습니다.", MessageSink::Kind::kDone);
  m_strProgress.clear();
  RefreshStatus();
  SetWaitCursor(false);
  c_.shell.Open(input);
  c_.shell.Open(output);
  return true;
}

namespace {

// One engine of a file conversion with several threads, on a thread of
// its own for the whole file.
class LineWorker {
 public:
  LineWorker(const std::string& data_dir, ConversionMode mode) : engine_(data_dir), mode_(mode) {
    engine_.BeginWorkTableBatch();
    engine_.set_refresh_per_request(false);  // the form refreshes once a block
  }
  Result Convert(std::string_view text) { return engine_.Convert({mode_, text}); }
  std::optional<std::string> Finish() { return engine_.EndWorkTableBatch(); }

 private:
  ConversionEngine engine_;
  ConversionMode mode_;
};

}  // namespace

void CZuvinView::ConvertLinesInParallel(std::FILE* in, bool utf8, ConversionMode mode, OutputFileWriter& write,
                                        bool* write_ok) {
  enum class End { kNone, kCrLf, kLf };
  struct Line {
    std::string raw;                // as read, line end removed
    std::size_t number = 0;         // its line number
    std::string said;               // the problem found encoding it, if any
    std::vector<Piece> pieces;
    std::string text;               // code page 949, line end removed
    End end = End::kNone;
    std::vector<Result> results;  // one per piece
    std::vector<std::string> shown_input;      // each piece as the input box shows it
    std::vector<std::string> shown_output;     // each result as the output box shows it
  };
  constexpr std::size_t kBlock = 4096, kRun = 64;
  std::vector<std::unique_ptr<LineWorker>> workers;
  for (int k = 0; k < file_jobs_; ++k) workers.push_back(std::make_unique<LineWorker>(data_dir(), mode));
  // One thread per worker for the whole file, so each keeps its caches.
  WorkerPool pool(workers.size());
  std::size_t last_worker = 0;
  bool long_reported = false, at_end = false;
  std::string raw;
  std::vector<Line> block;
  while (*write_ok && !at_end) {
    // Read a block of lines, as the one-thread loop reads them.
    block.clear();
    while (block.size() < kBlock) {
      int ch = getc_unlocked(in);
      End end = End::kNone;
      if (ch == EOF) {
        at_end = true;
      } else {
        raw += static_cast<char>(ch);
        if (ch != '\n') continue;
        end = raw.size() >= 2 && raw[raw.size() - 2] == '\r' ? End::kCrLf : End::kLf;
      }
      Line line;
      line.end = end;
      raw.resize(raw.size() - (end == End::kCrLf ? 2 : end == End::kLf ? 1 : 0));
      line.raw = std::move(raw);
      line.number = static_cast<std::size_t>(lines_done_) + block.size() + 1;
      block.push_back(std::move(line));
      raw.clear();
      if (at_end) break;
    }

    // Convert: runs of lines taken in turn by whichever worker is free.
    FileCache::Global().Refresh();
    const std::size_t runs = (block.size() + kRun - 1) / kRun;
    const std::size_t jobs = std::min(workers.size(), runs);
    std::vector<std::size_t> worker_of(runs);
    std::atomic<std::size_t> next{0};
    pool.Run(jobs, [&](std::size_t j) {
      for (std::size_t run; (run = next.fetch_add(1)) < runs;) {
        worker_of[run] = j;
        for (std::size_t i = run * kRun; i < std::min(block.size(), (run + 1) * kRun); ++i) {
          Line& l = block[i];
          l.text = utf8 ? EncodeForEngine(l.raw, l.number, &l.said) : l.raw;
          l.pieces = CutLine(l.text);  // views into l.text, which stays put now
          for (std::size_t k = 0; k < l.pieces.size(); ++k) {
            std::string piece(l.pieces[k].text);
            if (k + 1 == l.pieces.size() && l.end != End::kNone) piece += "\r\n";
            l.results.push_back(workers[j]->Convert(piece));
            // What the boxes show, made here rather than on the thread that
            // writes.
            l.shown_input.push_back(Cp949ToUtf8(piece));
            l.shown_output.push_back(Cp949ToUtf8(l.results.back().output));
          }
        }
      }
    });
    if (runs) last_worker = worker_of[runs - 1];

    // Show and write, line by line, what the one-thread loop shows and writes.
    for (Line& l : block) {
      if (!l.said.empty()) Say(l.said);
      if (l.text.size() > kLineLimit && !long_reported) {
        Say("한 라인이 용량을 초과 했습니다. 10000바이트 이내.");
        long_reported = true;
      }
      for (std::size_t k = 0; k < l.pieces.size() && *write_ok; ++k) {
        bool last = k + 1 == l.pieces.size();
        c_.editInput.SetText(l.shown_input[k]);
        if (k == 0) {
          ShowProgress();
          ++lines_done_;
        }
        const Result& r = l.results[k];
        for (const std::string& m : r.messages) Say(Cp949ToUtf8(m));
        m_strNotice = r.notice;
        SetOutputTextShown(r.output, std::move(l.shown_output[k]));
        RefreshStatus();
        std::string result = r.output;
        if (l.pieces[k].cut_in_word && !r.from_presearch && !result.empty() && result.back() == ' ')
          result.pop_back();  // the word goes on in the next piece
        if (last && l.end == End::kLf) {
          std::size_t crlf = result.rfind("\r\n");
          if (crlf != std::string::npos) result.replace(crlf, 2, "\n");
        }
        *write_ok = write(result);
      }
    }
  }
  // The work table holds the last word converted: its worker ends last.
  auto finish = [&](LineWorker& worker) {
    if (std::optional<std::string> message = worker.Finish()) Say(Cp949ToUtf8(*message));
  };
  for (std::size_t j = 0; j < workers.size(); ++j)
    if (j != last_worker) finish(*workers[j]);
  finish(*workers[last_worker]);
}

}  // namespace zuvin
