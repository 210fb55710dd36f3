#include "workspace/line_pipeline.h"

#include <algorithm>

#include "messages/texts.h"
#include "platform/bytes.h"
#include "platform/codec.h"

namespace zuvin {
namespace {

// Length of the code page 949 character at s[i].
std::size_t CharLength(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  return (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
}

constexpr std::string_view kCrLf = "\r\n";

// The column (in characters, as the codec counts them) at which byte `at`
// of a record stands in its line, for what reading a field finds there.
std::size_t ColumnAt(std::string_view record, std::size_t at, bool utf8) {
  const std::size_t line_start = at == 0 ? std::string_view::npos : record.rfind('\n', at - 1);
  std::size_t column = 1;
  for (std::size_t i = line_start == std::string_view::npos ? 0 : line_start + 1; i < at; ++column) {
    const auto c = static_cast<unsigned char>(record[i]);
    const std::size_t n = !utf8 || c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    i += n <= at - i && IsValidUtf8(record.substr(i, n)) ? n : 1;
  }
  return column;
}

// The header record as it is, with the added column's header after the
// source column's when one is added.
void AppendHeader(std::string_view record, const Field& f, const ColumnSpec& columns, std::string& output) {
  output.append(record.substr(0, f.end));
  if (columns.add) {
    output += columns.delimiter;
    AppendField(AddedColumnHeader(FieldValue(record.substr(f.begin, f.end - f.begin), f.quoted)), columns.delimiter,
                false, output);
  }
  output.append(record.substr(f.end));
}

// One more thing reading the line found, after those told before.
void AddLeftOut(ConvertedLine& line, const std::string& message) {
  if (!line.left_out.empty()) line.left_out += "; ";
  line.left_out += message;
}

}  // namespace

void AppendJsonString(std::string_view utf8, std::string& into) {
  into += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      const std::size_t n = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
      if (n && n <= utf8.size() - i && IsValidUtf8(utf8.substr(i, n))) {
        into.append(utf8.substr(i, n));
        i += n;
      } else {
        into += "\xEF\xBF\xBD";
        ++i;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        into += "\\\"";
        continue;
      case '\\':
        into += "\\\\";
        continue;
      case '\n':
        into += "\\n";
        continue;
      case '\r':
        into += "\\r";
        continue;
      case '\t':
        into += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      into += "\\u00";
      into += kHex[c >> 4];
      into += kHex[c & 15];
    } else {
      into += static_cast<char>(c);
    }
  }
  into += '"';
}

std::string DescribeEncodeProblems(const std::vector<EncodeProblem>& problems) {
  // One message for the text: the bytes kept as they stand, then the
  // characters left out, each group naming its first few.
  constexpr std::size_t kNamed = 10;
  std::string msg;
  auto group = [&](bool left_out) {
    std::size_t count = 0;
    for (const EncodeProblem& p : problems) {
      if (p.left_out != left_out) continue;
      if (count == 0 && !msg.empty()) msg += "; ";
      if (count < kNamed) {
        if (count) msg += "; ";
        msg += DescribeProblem(p);
      }
      ++count;
    }
    if (count == 0) return;
    if (count > kNamed) msg += "; and " + std::to_string(count - kNamed) + " more";
    if (!left_out)
      msg += count == 1 ? ": not UTF-8; kept as it stands" : ": not UTF-8; kept as they stand";
    else
      msg += ": left out (a line keeps at most " + std::to_string(KeptCharacters::kCodes) +
             " different characters that code page 949 cannot hold)";
  };
  group(false);
  group(true);
  return msg;
}

LineConverter::LineConverter(const std::string& data_dir, ConversionMode mode, const LinePolicy& policy,
                             const NameOptions& names, const AddressOptions& address, SyllableMarks syllables)
    : engine_(data_dir), mode_(mode), policy_(policy), names_(names), address_(address), syllables_(syllables) {
  // The work table is written once, for the last word, not for every word;
  // the edits of the data directory are taken in by the stream, between
  // blocks, not for every line.
  engine_.BeginWorkTableBatch();
  engine_.set_refresh_per_request(false);
}

void LineConverter::Convert(std::string_view body, LineEnd end, std::size_t number, ConvertedLine& line,
                            std::string& output) {
  line.number = number;
  line.end = end;
  line.lines = 1;
  line.left_out.clear();
  line.too_long = false;
  line.lacks_column = false;
  line.piece_count = 0;
  if (policy_.columns.active() || policy_.format != OutputFormat::kText) {
    ConvertShaped(body, line, output);
    return;
  }
  // A line of ASCII and syllables alone reads back as the very same UTF-8:
  // the input box can show it as it stands.
  bool plain = false;
  body = ReadHanja(body, line);
  std::string_view text = body;
  if (policy_.utf8) {
    problems_.clear();
    plain = Utf8ToCp949(body, &text_, &problems_, number, &kept_);
    if (!problems_.empty()) AddLeftOut(line, DescribeEncodeProblems(problems_));
    text = text_;
  }
  line.output_begin = output.size();
  if (policy_.through_form)
    ConvertThroughForm(text, plain, body, line, output);
  else
    ConvertText(text, line, output);
  // The line end comes back as it came.
  if (line.end != LineEnd::kNone) output += line.end == LineEnd::kCrLf ? kCrLf : "\n";
  line.output_end = output.size();
}

std::string_view LineConverter::ReadHanja(std::string_view text, ConvertedLine& line) {
  if (policy_.hanja != HanjaReading::kRead) return text;
  // Code page 949 text is read in its UTF-8 form; its Hanja begin with
  // these lead bytes.
  if (!policy_.utf8 && std::none_of(text.begin(), text.end(), [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return b >= 0xCA && b <= 0xFD;
      }))
    return text;
  std::string_view utf8 = text;
  if (!policy_.utf8) {
    hanja_utf8_ = Cp949ToUtf8(text);
    utf8 = hanja_utf8_;
  }
  if (!HasHanja(utf8)) return text;
  const HanjaReader& reader = HanjaReader::Shared();
  if (!reader.ok()) {
    if (!hanja_missing_told_) {
      hanja_missing_told_ = true;
      AddLeftOut(line, HanjaReader::MissingMessage());
    }
    return text;
  }
  hanja_text_.clear();
  reader.Read(utf8, hanja_text_);
  if (!policy_.utf8) hanja_text_ = Utf8ToCp949(hanja_text_);
  return hanja_text_;
}

void LineConverter::ConvertText(std::string_view text, ConvertedLine& line, std::string& output) {
  engine_.Convert({mode_, text, false, names_, address_, syllables_}, result_);
  const std::size_t begin = output.size();
  if (policy_.utf8)
    AppendCp949AsUtf8(result_.Text(), &output, &kept_);
  else
    output += result_.Text();
  if (notice_.empty()) notice_ = result_.notice;
  if (result_.problems.empty() && result_.notice.empty()) return;
  if (line.pieces.empty()) line.pieces.resize(1);
  ConvertedLine::Piece& piece = line.pieces[0];
  // A record's lines are requests of their own, told as the record's.
  if (line.piece_count == 0) {
    piece.result.problems.clear();
    piece.result.notice.clear();
    piece.output_begin = begin;
  }
  line.piece_count = 1;
  for (Problem& p : result_.problems) AddProblem(piece.result.problems, std::move(p));
  result_.problems.clear();
  if (piece.result.notice.empty()) piece.result.notice.swap(result_.notice);
  piece.output_end = output.size();
}

void LineConverter::ConvertShaped(std::string_view body, ConvertedLine& line, std::string& output) {
  const ColumnSpec& columns = policy_.columns;
  line.lines = 1 + CountByte(body, '\n');
  line.output_begin = output.size();
  notice_.clear();
  auto line_end = [&] {
    if (line.end != LineEnd::kNone) output += line.end == LineEnd::kCrLf ? kCrLf : "\n";
    line.output_end = output.size();
  };
  const bool json = policy_.format == OutputFormat::kJsonl;
  // The empty text after a file's last line end is no line for a program.
  if (json && body.empty() && line.end == LineEnd::kNone) {
    line.output_end = output.size();
    return;
  }
  if (!columns.active()) {
    ConvertValue(body, false, line.number, 1, line);
    AppendJson(body, value_output_, output);
    output += '\n';
    line.output_end = output.size();
    return;
  }
  // A record whose quotes the input never closes may hold the rest of the
  // input: nothing of it is taken for the column.
  if (!SplitRecord(body, columns.delimiter, fields_)) {
    line.left_out = UnclosedQuoteProblem(line.number);
    if (!json) output += body;
    return line_end();
  }
  const bool header = columns.header && line.number == 1;
  if (body.empty() || fields_.size() < columns.column) {
    if (!body.empty() && !header) {
      line.lacks_column = true;
      line.fields = fields_.size();
    }
    if (!json) {
      output += body;
      return line_end();
    }
    if (!header) {
      AppendJson({}, {}, output);
      output += '\n';
    }
    line.output_end = output.size();
    return;
  }
  const Field& f = fields_[columns.column - 1];
  const std::string_view raw = body.substr(f.begin, f.end - f.begin);
  if (header) {
    // Kept as it is; the new column's header after it.
    if (!json) {
      AppendHeader(body, f, columns, output);
      line_end();
    }
    line.output_end = output.size();
    return;
  }
  ConvertValue(raw, f.quoted, line.number + CountByte(body.substr(0, f.begin), '\n'),
               ColumnAt(body, f.begin, policy_.utf8), line);
  if (json) {
    AppendJson(FieldValue(raw, f.quoted), value_output_, output);
    output += '\n';
    line.output_end = output.size();
    return;
  }
  if (columns.add) {
    output.append(body.substr(0, f.end));
    output += columns.delimiter;
    AppendField(value_output_, columns.delimiter, false, output);
  } else {
    output.append(body.substr(0, f.begin));
    AppendField(value_output_, columns.delimiter, f.quoted, output);
  }
  output.append(body.substr(f.end));
  line_end();
}

void LineConverter::ConvertValue(std::string_view raw, bool quoted, std::size_t number, std::size_t column,
                                 ConvertedLine& line) {
  // Read as a whole, so that its places are those of the input; then each
  // of its lines is a request of its own, its line break kept. A Hanja
  // is read as one syllable: the places stay those of the input.
  std::string_view text = ReadHanja(raw, line);
  if (policy_.utf8) {
    value_problems_.clear();
    Utf8ToCp949(text, &text_, &value_problems_, number, &kept_);
    for (EncodeProblem& p : value_problems_)
      if (p.line == number) p.column += column - 1;
    if (!value_problems_.empty()) AddLeftOut(line, DescribeEncodeProblems(value_problems_));
    text = text_;
  }
  if (quoted) {
    value_ = FieldValue(text, true);
    text = value_;
  }
  value_output_.clear();
  for (std::size_t from = 0;;) {
    const std::size_t nl = text.find('\n', from);
    std::string_view part = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    const bool crlf = nl != std::string_view::npos && !part.empty() && part.back() == '\r';
    if (crlf) part.remove_suffix(1);
    if (policy_.through_form)
      ConvertThroughForm(part, false, {}, line, value_output_);
    else
      ConvertText(part, line, value_output_);
    if (nl == std::string_view::npos) break;
    value_output_ += crlf ? kCrLf : "\n";
    from = nl + 1;
  }
}

void LineConverter::AppendJson(std::string_view input, std::string_view output, std::string& into) const {
  // JSON is UTF-8: code page 949 texts are turned into it.
  auto text = [&](std::string_view s) {
    if (policy_.utf8)
      AppendJsonString(s, into);
    else
      AppendJsonString(Cp949ToUtf8(s), into);
  };
  into += "{\"input\": ";
  text(input);
  into += ", \"output\": ";
  text(output);
  into += ", \"mode\": \"";
  into += ModeName(mode_);
  into += "\", \"notice\": ";
  // In the command line's words, as on standard error.
  AppendJsonString(texts::ForCommandLine(Cp949ToUtf8(notice_)), into);
  into += '}';
}

void LineConverter::CutAtLineLimit(std::string_view text) {
  // Pieces of at most kLineLimit bytes: cut at the last space that keeps
  // the piece within the limit (the space itself is left out: the space the
  // request puts after the piece's last word stands for it), or, in a word
  // longer than the limit, at a character boundary.
  cuts_.clear();
  std::size_t start = 0;
  while (text.size() - start > kLineLimit) {
    const std::size_t space = text.rfind(' ', start + kLineLimit);
    if (space != std::string_view::npos && space >= start) {
      cuts_.push_back({text.substr(start, space - start), false});
      start = space + 1;
      continue;
    }
    std::size_t cut = start;
    while (cut < text.size() && cut + CharLength(text, cut) - start <= kLineLimit) cut += CharLength(text, cut);
    cuts_.push_back({text.substr(start, cut - start), true});
    start = cut;
  }
  cuts_.push_back({text.substr(start), false});
}

void LineConverter::ConvertThroughForm(std::string_view text, bool plain, std::string_view body, ConvertedLine& line,
                                       std::string& output) {
  line.too_long = line.too_long || text.size() > kLineLimit;
  CutAtLineLimit(text);
  const std::size_t first = line.piece_count;
  if (line.pieces.size() < first + cuts_.size()) line.pieces.resize(first + cuts_.size());
  line.piece_count = first + cuts_.size();
  for (std::size_t k = 0; k < cuts_.size(); ++k) {
    ConvertedLine::Piece& piece = line.pieces[first + k];
    piece.input.assign(cuts_[k].text);
    piece.cut_in_word = cuts_[k].in_word;
    ConvertPiece(piece, k + 1 == cuts_.size(), cuts_.size() > 1, plain && cuts_.size() == 1, body, output);
  }
}

void LineConverter::ConvertPiece(ConvertedLine::Piece& piece, bool last, bool cut, bool plain, std::string_view body,
                                 std::string& output) {
  // The request on the line's text, as the filter makes it: the line end
  // is not handed over (the pre-search dictionary would not know the line
  // with it), and is put back after the result.
  if (plain) {
    piece.shown_input.assign(body);
  } else {
    piece.shown_input.clear();
    AppendCp949AsUtf8(piece.input, &piece.shown_input, &kept_);
  }
  engine_.Convert({mode_, piece.input, cut, names_, address_, syllables_}, piece.result);
  if (notice_.empty()) notice_ = piece.result.notice;
  piece.shown_output.clear();
  AppendCp949AsUtf8(piece.result.output, &piece.shown_output, &kept_);
  // The text's last piece ends as the text does; the space after an
  // earlier piece's last word is the space it was cut at, unless the cut
  // was in a word, which goes on in the next piece.
  std::string_view out = last ? piece.result.Text() : std::string_view(piece.result.output);
  if (!last && piece.cut_in_word && !out.empty() && out.back() == ' ') out.remove_suffix(1);
  piece.output_begin = output.size();
  if (policy_.utf8)
    AppendCp949AsUtf8(out, &output, &kept_);
  else
    output += out;
  piece.output_end = output.size();
}

LinePipeline::LinePipeline(std::vector<std::unique_ptr<LineConverter>>& converters) : converters_(converters) {
  if (converters_.size() > 1)
    for (std::size_t j = 0; j < converters_.size(); ++j) threads_.emplace_back([this, j] { Work(j); });
}

LinePipeline::~LinePipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (auto& t : threads_) t.join();
}

void LinePipeline::Convert(Run& run, LineConverter& converter) {
  const std::string_view text = run.text;
  run.line_count = 0;
  run.converted = 0;
  run.output.clear();
  const bool every_line = converter.hands_on_every_line();
  auto convert = [&](std::string_view body, LineEnd end, std::size_t number) {
    if (run.line_count == run.lines.size()) run.lines.emplace_back();
    ConvertedLine& line = run.lines[run.line_count];
    converter.Convert(body, end, number, line, run.output);
    ++run.converted;
    // A line that told nothing is its output alone: its place is taken by
    // the next.
    if (every_line || !line.left_out.empty() || line.piece_count > 0 || line.lacks_column) ++run.line_count;
  };
  std::size_t from = 0, number = run.first_line;
  // Lines, or records: a line end within quotes belongs to its record.
  const char delimiter = converter.record_delimiter();
  RecordScanner records(delimiter);
  auto next_end = [&](std::size_t at) -> std::size_t {
    if (delimiter == '\0') return text.find('\n', at);
    const std::size_t end = records.Next(text, at);
    return end == std::string_view::npos ? end : end - 1;
  };
  for (std::size_t nl; (nl = next_end(from)) != std::string_view::npos; from = nl + 1) {
    std::string_view body = text.substr(from, nl - from);
    const bool crlf = !body.empty() && body.back() == '\r';
    if (crlf) body.remove_suffix(1);
    convert(body, crlf ? LineEnd::kCrLf : LineEnd::kLf, number);
    number += delimiter == '\0' ? 1 : 1 + CountByte(body, '\n');
  }
  if (run.last) convert(text.substr(from), LineEnd::kNone, number);
}

void LinePipeline::Push(std::string_view lines, std::size_t first_line, bool last) {
  std::unique_ptr<Run> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      run = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!run) run = std::make_unique<Run>();
  run->text.assign(lines);
  run->first_line = first_line;
  run->last = last;
  run->done = false;
  if (threads_.empty()) {
    Convert(*run, *converters_[0]);
    run->converter = 0;
    run->done = true;
    queue_.push_back(std::move(run));
    ++claimed_;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(run));
  }
  work_.notify_one();
}

std::size_t LinePipeline::in_flight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void LinePipeline::Deliver(std::size_t keep, const Sink& sink) {
  while (true) {
    std::unique_ptr<Run> run;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      if (!queue_.front()->done) {
        if (queue_.size() <= keep) return;
        done_.wait(lock, [this] { return queue_.front()->done; });
      }
      run = std::move(queue_.front());
      queue_.pop_front();
      --claimed_;
    }
    if (run->converted > 0) {
      last_converter_ = run->converter;
      sink(std::span<ConvertedLine>(run->lines.data(), run->line_count), run->output);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(run));
  }
}

void LinePipeline::Work(std::size_t j) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    work_.wait(lock, [this] { return stop_ || claimed_ < queue_.size(); });
    if (claimed_ >= queue_.size()) return;  // stopped with nothing left
    Run& run = *queue_[claimed_++];
    lock.unlock();
    Convert(run, *converters_[j]);
    run.converter = j;
    lock.lock();
    run.done = true;
    done_.notify_one();
  }
}

std::vector<Problem> LinePipeline::Finish() {
  std::vector<Problem> problems;
  auto finish = [&](LineConverter& c) {
    if (std::optional<Problem> p = c.Finish()) AddProblem(problems, std::move(*p));
  };
  for (std::size_t j = 0; j < converters_.size(); ++j)
    if (j != last_converter_) finish(*converters_[j]);
  finish(*converters_[last_converter_]);
  return problems;
}

void LineStream::Run(LinePipeline& pipeline, const LinePipeline::Sink& sink) const {
  // Runs of about this size; at most this many queued before the edits of
  // the data directory are taken in again (once every run queued is done,
  // so that each line sees one state of it).
  constexpr std::size_t kRunsPerRefresh = 256;
  // With one converter the lines are handed on run by run, so that a few
  // runs' room serves the whole stream.
  const bool inline_runs = pipeline.converters() == 1;
  const std::size_t run_bytes = inline_runs ? 1 << 12 : 1 << 14;
  // Runs in flight beyond those being converted: enough to keep every
  // thread busy while the sink works.
  const std::size_t keep = 2 * pipeline.converters();
  // Each block is read in after the unfinished line the last one left.
  constexpr std::size_t kBlock = 1 << 16;
  std::string pending;
  std::size_t line = 1, since_refresh = 0;
  // Records: `tail` scans what is read for their ends, `scanned` bytes of
  // `pending` so far; `runs` cuts the records read into runs.
  const char delimiter = pipeline.record_delimiter();
  RecordScanner tail(delimiter), runs(delimiter);
  std::size_t scanned = 0;
  while (go_on()) {
    const std::size_t kept = pending.size();
    pending.resize(kept + kBlock);
    const std::size_t n = read(pending.data() + kept, kBlock);
    pending.resize(kept + n);
    if (n == 0) break;
    // An edit of the data directory made before these lines were read
    // counts for them (once the lines before them are all done).
    if (pipeline.in_flight() == 0) {
      refresh();
      since_refresh = 0;
    }
    // The complete lines (records) read so far, in runs.
    std::size_t start = 0;
    if (delimiter == '\0') {
      const std::size_t nl = pending.rfind('\n');
      start = nl == std::string::npos ? 0 : nl + 1;
    } else {
      // Scanned once, on from where the last block's scan stopped.
      for (std::size_t end; (end = tail.Next(pending, scanned)) != std::string::npos;) scanned = start = end;
      scanned = pending.size();
    }
    const std::string_view ready = std::string_view(pending).substr(0, start);
    for (std::size_t at = 0; at < ready.size();) {
      if (since_refresh == kRunsPerRefresh) {
        pipeline.Deliver(0, sink);
        refresh();
        since_refresh = 0;
      }
      std::size_t end = std::min(ready.size(), at + run_bytes);
      if (end < ready.size() && delimiter == '\0') {
        end = ready.find('\n', end - 1) + 1;
      } else if (end < ready.size()) {
        // The record that goes on past the run's size ends it.
        runs.Reset();
        std::size_t e = at;
        while ((e = runs.Next(ready, e)) < end) {
        }
        end = e;
      }
      const std::string_view run = ready.substr(at, end - at);
      pipeline.Push(run, line, false);
      if (inline_runs) pipeline.Deliver(0, sink);
      line += CountByte(run, '\n');
      ++since_refresh;
      at = end;
    }
    pending.erase(0, start);
    if (delimiter != '\0') scanned -= start;
    pipeline.Deliver(keep, sink);
    // Nothing more to read now: every line read is answered.
    if (!more_ready()) {
      pipeline.Deliver(0, sink);
      caught_up();
    }
  }
  pipeline.Deliver(0, sink);
  if ((!pending.empty() || empty_last_line) && go_on()) {
    refresh();
    pipeline.Push(pending, line, true);
    pipeline.Deliver(0, sink);
  }
  caught_up();
}

}  // namespace zuvin
