// The one line pipeline of the filter, `zuvin --file` and the desktop's file
// conversion: a stream of text cut into lines, each line converted by a
// conversion request of its own, the results handed on in input order.
//
//   source -> LineStream (blocks in, whole lines out; the edits of the data
//   directory taken in between blocks) -> LinePipeline (runs of lines, on
//   the caller's thread or on worker threads, each with its own engine) ->
//   the caller's sink, on the caller's thread, line by line in input order
//
// Either way a line's output is its text's conversion with its line end put
// back as it came; the front end's LinePolicy tells how much is kept of the
// requests: the filter keeps only what a line told, a file conversion runs
// each line through the form's request, in pieces that fit the form's line
// buffer, and keeps every piece for the form to show.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "platform/codec.h"
#include "workspace/columns.h"
#include "workspace/hanja_reading.h"

namespace zuvin {

// The longest line (code page 949 bytes, line end not counted) that the
// form's line buffer holds; a file conversion cuts longer ones.
inline constexpr std::size_t kLineLimit = 9999;

enum class LineEnd { kNone, kCrLf, kLf };

// What a conversion writes for each line: its conversion, as the line came
// (the text), or one JSON object a line for programs (JSON Lines, always
// UTF-8): {"input": the text, "output": its conversion, "mode": the command
// line's name of the mode, "notice": the rules' notice in the command
// line's English (texts::ForCommandLine), "" for none}.
enum class OutputFormat { kText, kJsonl };

// Appends a text (UTF-8) as a JSON string, in its quotes: the quote, the
// backslash and the control characters escaped, a byte that is no UTF-8
// written as U+FFFD.
void AppendJsonString(std::string_view utf8, std::string& into);

struct LinePolicy {
  // The input and the output are UTF-8 (else code page 949, handed over and
  // written as they stand).
  bool utf8 = true;
  // Through the form: lines longer than kLineLimit are converted in pieces
  // cut at spaces (which give what the whole line gives), and every piece's
  // request is kept, with the input and output boxes' texts. Otherwise a
  // line is one request, kept only when it told something.
  bool through_form = false;
  // A last line without a line end is converted even when it is empty (a
  // file of n line ends has n + 1 lines).
  bool empty_last_line = false;
  // One column of a delimited file converted (see ColumnSpec): the unit is
  // then a record, which may span lines inside quotes.
  ColumnSpec columns;
  OutputFormat format = OutputFormat::kText;
  // Hanja read as Hangul before the text is converted (see HanjaReader),
  // or kept as they stand.
  HanjaReading hanja = HanjaReading::kKeep;
};

// What one line gave.
struct ConvertedLine {
  struct Piece {
    std::string input;  // code page 949, as handed to the engine (through the form)
    bool cut_in_word = false;
    Result result;
    // Where what goes to the output (in its encoding) lies in the output of
    // the run of lines: [output_begin, output_end).
    std::size_t output_begin = 0, output_end = 0;
    std::string shown_input, shown_output;  // UTF-8, as the form's boxes show them (through the form)
  };
  std::size_t number = 0;  // its line number, from 1
  std::size_t lines = 1;   // the lines it spans (a record with line breaks inside quotes: more)
  LineEnd end = LineEnd::kNone;
  // What reading the line's text found, as one message (UTF-8): bytes that
  // are no UTF-8 (kept as they stand), characters left out (see
  // KeptCharacters); empty when there is nothing to tell.
  std::string left_out;
  bool too_long = false;  // longer than kLineLimit (through the form)
  // A record with fewer fields than the column asked for: written as it
  // is (told once, as NoColumnNotice says).
  bool lacks_column = false;
  std::size_t fields = 0;  // the fields of such a record
  // The line's output in the output of its run: [output_begin, output_end).
  std::size_t output_begin = 0, output_end = 0;
  // Through the form, every piece of the line. Otherwise the line is one
  // piece, kept only when its request told something (messages or a
  // notice): most lines are their output alone. Only the first
  // `piece_count` are this line's.
  std::vector<Piece> pieces;
  std::size_t piece_count = 0;
};

// Calls line(body, end, number) for each line of `text` (numbered from
// `first_line`), its line end (LF or CR LF) taken off; the text after the
// last LF is a line too when `last`, even an empty one. Gives the number of
// the next line.
template <class LineFn>
std::size_t ForEachLine(std::string_view text, std::size_t first_line, bool last, LineFn&& line) {
  std::size_t from = 0, number = first_line;
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string_view::npos; from = nl + 1) {
    std::string_view body = text.substr(from, nl - from);
    const bool crlf = !body.empty() && body.back() == '\r';
    if (crlf) body.remove_suffix(1);
    line(body, crlf ? LineEnd::kCrLf : LineEnd::kLf, number++);
  }
  if (last) line(text.substr(from), LineEnd::kNone, number++);
  return number;
}

// The message for what reading a UTF-8 text with a map of kept characters
// found (bytes that are no UTF-8, characters left out), naming the first few
// with their places.
std::string DescribeEncodeProblems(const std::vector<EncodeProblem>& problems);

// One engine and the policy it converts lines by; used by one thread at a
// time. Its engine converts as one work-table batch until Finish.
class LineConverter {
 public:
  LineConverter(const std::string& data_dir, ConversionMode mode, const LinePolicy& policy,
                const NameOptions& names = {}, const AddressOptions& address = {},
                SyllableMarks syllables = SyllableMarks::kNone);
  // Converts one line (its line end taken off) into `line`, whose room is
  // reused, appending what goes to the output to `output`.
  void Convert(std::string_view body, LineEnd end, std::size_t number, ConvertedLine& line, std::string& output);
  // Through the form every line is handed on; otherwise only the lines
  // that told something, the others being their output alone.
  bool hands_on_every_line() const { return policy_.through_form; }
  // The delimiter of the records the lines are cut into (at line ends
  // outside quotes); 0 when a line is the unit.
  char record_delimiter() const { return policy_.columns.active() ? policy_.columns.delimiter : '\0'; }
  // What stands in the way of converting before the first line (see
  // ConversionEngine::Check).
  std::vector<Problem> Check() { return engine_.Check(mode_); }
  // Ends the batch: the work table gets this engine's last word. Gives the
  // notice when it could not be written and no line told it.
  std::optional<Problem> Finish() { return engine_.EndWorkTableBatch(); }
  // The request of the lines that follow (a converter kept for calls of
  // any mode: the library's).
  void SetRequest(ConversionMode mode, const NameOptions& names, const AddressOptions& address = {},
                  SyllableMarks syllables = SyllableMarks::kNone) {
    mode_ = mode;
    names_ = names;
    address_ = address;
    syllables_ = syllables;
  }
  // Whether the lines that follow have their Hanja read.
  void SetHanjaReading(HanjaReading hanja) { policy_.hanja = hanja; }
  ConversionEngine& engine() { return engine_; }

 private:
  // The text (in the input's encoding) with its Hanja read when the policy
  // asks for it: `text` itself, or hanja_text_ holding the reading. A
  // dictionary that cannot be read is told on the converter's first line
  // that has Hanja.
  std::string_view ReadHanja(std::string_view text, ConvertedLine& line);
  // A text (code page 949) converted and appended to `output`, in one
  // request (the filter) or through the form, in pieces that fit its line
  // buffer; the line keeps its requests as the policy says.
  void ConvertText(std::string_view text, ConvertedLine& line, std::string& output);
  void ConvertThroughForm(std::string_view text, bool plain, std::string_view body, ConvertedLine& line,
                          std::string& output);
  // A line (record) converted by its column, or written as JSON.
  void ConvertShaped(std::string_view body, ConvertedLine& line, std::string& output);
  // A value (in the input's encoding) converted into value_output_, each
  // of its lines apart; its bytes begin at `column` of line `number`.
  void ConvertValue(std::string_view raw, bool quoted, std::size_t number, std::size_t column, ConvertedLine& line);
  void AppendJson(std::string_view input, std::string_view output, std::string& into) const;
  void CutAtLineLimit(std::string_view text);
  void ConvertPiece(ConvertedLine::Piece& piece, bool last, bool cut, bool plain, std::string_view body,
                    std::string& output);

  ConversionEngine engine_;
  ConversionMode mode_;
  LinePolicy policy_;
  NameOptions names_;
  AddressOptions address_;
  SyllableMarks syllables_;
  Result result_;  // a line's request when it is not kept
  std::string text_;
  std::vector<EncodeProblem> problems_;
  // The characters the line keeps (UTF-8 input): its output, and its input
  // shown back, are turned into UTF-8 through them.
  KeptCharacters kept_;
  struct Cut {
    std::string_view text;
    bool in_word;
  };
  std::vector<Cut> cuts_;
  std::vector<Field> fields_;
  std::vector<EncodeProblem> value_problems_;
  std::string value_, value_output_, notice_;
  std::string hanja_utf8_, hanja_text_;
  bool hanja_missing_told_ = false;
};

// Converts runs of whole lines with one or more converters, and hands the
// converted lines back in input order. With one converter the lines are
// converted on the caller's thread as they are pushed; with more, each has
// a thread of its own for the whole run (so that its engine's caches stay
// warm), and takes the next run queued.
class LinePipeline {
 public:
  // Gets a run of lines at a time, in input order, with what the run gives
  // to the output: every line, or (see LineConverter) only those that told
  // something, each with its place in the output. It may take the lines'
  // strings.
  using Sink = std::function<void(std::span<ConvertedLine> lines, std::string_view output)>;
  explicit LinePipeline(std::vector<std::unique_ptr<LineConverter>>& converters);
  ~LinePipeline();
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  // Queues text of whole lines (each ended by LF, but for a last line
  // without one when `last`), the first numbered `first_line`.
  void Push(std::string_view lines, std::size_t first_line, bool last);
  // Runs queued and not yet delivered.
  std::size_t in_flight();
  std::size_t converters() const { return converters_.size(); }
  // The delimiter of the records the text is cut into; 0: lines.
  char record_delimiter() const { return converters_[0]->record_delimiter(); }
  // Hands the lines of the runs done at the head of the queue to `sink`,
  // waiting for runs until no more than `keep` are left.
  void Deliver(std::size_t keep, const Sink& sink);
  // Ends every converter's batch, the one that converted the last line
  // delivered last, so that the work table holds the last word converted.
  // Gives the notices of work tables that could not be written.
  std::vector<Problem> Finish();

 private:
  struct Run {
    std::string text;
    std::size_t first_line = 0;
    bool last = false;
    std::vector<ConvertedLine> lines;
    std::size_t line_count = 0;  // the lines handed on
    std::size_t converted = 0;   // the lines converted
    std::string output;
    std::size_t converter = 0;
    bool done = false;
  };
  void Convert(Run& run, LineConverter& converter);
  void Work(std::size_t j);

  std::vector<std::unique_ptr<LineConverter>>& converters_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  // The runs not yet delivered, in input order; the first claimed_ of them
  // are taken (or done). Runs delivered are kept for their room.
  std::deque<std::unique_ptr<Run>> queue_;
  std::vector<std::unique_ptr<Run>> spare_;
  std::size_t claimed_ = 0;
  bool stop_ = false;
  std::size_t last_converter_ = 0;
};

// Reads a stream in blocks and pushes its whole lines through a pipeline,
// delivering them to `sink` as they are done.
struct LineStream {
  // Reads up to `room` bytes into `into`: the number read, 0 at the end.
  std::function<std::size_t(char* into, std::size_t room)> read;
  // Takes in the edits of the data directory: called before the lines of a
  // block are converted, whenever no line read before is still in flight
  // (and at least every few MiB of input).
  std::function<void()> refresh;
  // True while the sink wants more lines (false after a write error).
  std::function<bool()> go_on = [] { return true; };
  // Everything read so far has been delivered and nothing more can be read
  // at once (an interactive filter answers each line as it comes).
  std::function<void()> caught_up = [] {};
  std::function<bool()> more_ready = [] { return true; };
  bool empty_last_line = false;

  void Run(LinePipeline& pipeline, const LinePipeline::Sink& sink) const;
};

}  // namespace zuvin
