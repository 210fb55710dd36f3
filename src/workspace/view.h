// CZuvinView: the logic of the one form of the program. It owns the
// conversion engine and shows what its requests give back: the input and
// output boxes, the mode radio buttons and direction combo,
// the examples list, the progress and notice lines, the clipboard commands,
// the input-method switch, and file conversion with its method dialog.
//
// It knows no window. The front end (desktop or command line) builds the
// controls, hands them over in a Controls, and routes the form's commands
// and notifications to OnCommand (or to the handlers directly).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "pipeline/columns.h"
#include "pipeline/hanja_reading.h"
#include "pipeline/line_pipeline.h"
#include "pipeline/output_file.h"
#include "platform/codec.h"
#include "platform/controls.h"
#include "platform/input_method.h"
#include "platform/shell_open.h"
#include "workspace/method_dialog.h"

namespace zuvin {

class FileJob;
class ColumnDialogRunner;

// How file conversion reads and writes the text of a file.
enum class FileEncoding {
  kDetect,  // valid UTF-8 (with or without a byte-order mark) is UTF-8, else code page 949; a
            // byte-order mark of UTF-16 or UTF-32 says the form
  kUtf8,
  kCp949,
};

// A file a file conversion reads or writes: the file at a path, or one open
// already by a descriptor (standard input kept in a temporary file,
// standard output), which the name then stands for in messages.
struct FileRef {
  std::string name;  // the path, or what messages call the descriptor's file
  int fd = -1;       // -1: the file at `name`; else open already, and left open
};

// Whether `a` and `b` are one regular file, by whatever path, link or
// descriptor (the same device and inode): an output that would replace its
// own input. A file that does not exist is none other.
bool IsSameFile(const FileRef& a, const FileRef& b);
// The message that refuses such an output (UTF-8).
std::string SameFileText(const FileRef& output, const FileRef& input);

// The choices the desktop's menus offer beside the modes: how names and
// addresses are written, whether syllables are marked, whether Hanja are
// read.
struct FormChoices {
  NameOptions names;
  AddressOptions address;
  SyllableMarks syllables = SyllableMarks::kNone;
  HanjaReading hanja = HanjaReading::kKeep;
};

class CZuvinView {
 public:
  struct Controls {
    ListBox& listExamples;       // 1010
    ComboBox& comboDirection;    // 1005
    EditBox& editOutput;         // 1004
    EditBox& editInput;          // 1002
    RadioSet& radios;            // 1020 to 1024
    StaticText& staticProgress;  // 1031
    StaticText& staticNotice;    // 1032
    MessageSink& messages;
    InputMethod& inputMethod;
    ShellOpener& shell;
    FileChooser& fileChooser;
    MethodDialogRunner& methodDialog;
  };

  // The box the clipboard commands act on.
  enum class ActiveEdit { kInput, kOutput };

  // Reads the data directory from the settings file; the clipboard commands
  // act on the input box until another box gets the focus.
  explicit CZuvinView(const Controls& controls);
  // Cancels a file conversion running in the background and waits for it.
  ~CZuvinView();
  CZuvinView(const CZuvinView&) = delete;
  CZuvinView& operator=(const CZuvinView&) = delete;

  std::string m_strProgress;      // the progress line (UTF-8)
  std::string m_strNotice;        // the notice line (UTF-8, the engine's)
  std::int64_t m_nLineTotal = 0;  // line count of the file under conversion; -1: it could not be read
  ActiveEdit m_nActiveEdit = ActiveEdit::kInput;

  // The data directory the conversions read (see ConversionEngine).
  void SetDataDirectory(std::string dir) { engine_.SetDataDirectory(std::move(dir)); }
  const std::string& data_dir() const { return engine_.data_dir(); }

  // The form is shown: direction "한글->로마자", radio 1020, examples list.
  void OnInitialUpdate();
  // Routes a command or notification; true when the view handled it.
  bool OnCommand(int id, int code = 0);

  // The conversion request on the input box's text (button 1000, Enter).
  void OnConvert();

  void FillExamplesList();
  void OnDblclkListExamples();
  void OnChangeEditInput();
  void OnSelendokComboDirection();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void SetHangulInputMode();

  // File conversion (command 32777): file dialog, count, method dialog,
  // conversion, completion message, shell open of both files.
  void OnFileConvert();
  std::int64_t CountFileLines(const std::string& path) { return CountFileLines(FileRef{path}); }
  // The same for a file open already (a regular file: it is read from its
  // start, and read again by the conversion).
  std::int64_t CountFileLines(const FileRef& input);
  // The mode chosen in the conversion-method dialog (preset with the
  // form's, and shown on the form on OK); nothing when it was cancelled.
  std::optional<ConversionMode> SelectConvertMethod();
  // The mode chosen for a file conversion, once the data directory lets it
  // convert (what stands in the way is told); nothing otherwise.
  std::optional<ConversionMode> ModeToConvertFileIn();
  // Converts the file at `input` into `output`; true when it completed.
  bool ConvertFile(const std::string& input, const std::string& output) {
    return ConvertFile(FileRef{input}, FileRef{output});
  }
  // The same with either file open already: the input read from its start,
  // the output written directly (a path's file is replaced only once the
  // conversion is complete). Only files given by path are opened in the
  // shell afterwards.
  bool ConvertFile(const FileRef& input, const FileRef& output);
  // File conversion in the background (the desktop): the file command then
  // starts the conversion on threads of its own and returns at once, the
  // form answering meanwhile; `panel` shows its progress, updated through
  // handlers that `poster` runs on the form's thread. The form's boxes are
  // left as they are.
  void SetBackgroundFileConversion(Poster& poster, ProgressPanel& panel);
  // The method dialog, then the conversion of `input` into `output` in the
  // background; false when it was not started (cancelled, nothing could be
  // converted, one running already).
  bool StartFileJob(const std::string& input, const std::string& output, const ColumnSpec& columns = {});
  // The column dialog asked after a delimited file (.csv, .tsv) is picked
  // for a background conversion; without one, such files convert whole.
  void SetColumnDialog(ColumnDialogRunner& dialog) { column_dialog_ = &dialog; }
  // The column choice for a delimited file: whole lines for other files;
  // nothing when the user cancelled.
  std::optional<ColumnSpec> ChooseColumns(const std::string& input);
  bool file_job_running() const { return job_ != nullptr; }
  // Stops the running file conversion: nothing is written, and an earlier
  // output file stays as it was.
  void CancelFileJob();
  // The output path beside the input: its title, "_zuv.", its extension.
  static std::string OutputPathFor(const std::string& input);

  // How files are read and written; detected by default.
  void SetFileEncoding(FileEncoding e) { file_encoding_ = e; }
  // Threads for file conversion: with more than one, blocks of lines are
  // converted by engines of their own at the same time; the output file,
  // the messages and what the form shows are the same, in the same order.
  void SetFileJobs(int jobs) { file_jobs_ = jobs < 1 ? 1 : jobs; }
  FileEncoding file_encoding() const { return file_encoding_; }
  // One column of a delimited file converted instead of whole lines (see
  // ColumnSpec); ColumnSpec{} for whole lines, the default.
  void SetColumns(const ColumnSpec& columns) { columns_ = columns; }
  const ColumnSpec& columns() const { return columns_; }
  // What the output file holds: the converted text (the default) or JSON
  // Lines (see OutputFormat).
  void SetFileFormat(OutputFormat format) { file_format_ = format; }
  // How the name mode writes names, in the form's requests and file
  // conversions.
  void SetNameOptions(const NameOptions& names) { names_ = names; }
  const NameOptions& name_options() const { return names_; }
  // How the address mode writes addresses, in the form's requests and file
  // conversions.
  void SetAddressOptions(const AddressOptions& address) { address_ = address; }
  const AddressOptions& address_options() const { return address_; }
  // Whether the Hangul modes mark the syllables, likewise.
  void SetSyllableMarks(SyllableMarks marks) { syllables_ = marks; }
  SyllableMarks syllable_marks() const { return syllables_; }
  // Whether Hanja are read as Hangul before they are converted, likewise.
  void SetHanjaReading(HanjaReading hanja) { hanja_ = hanja; }
  HanjaReading hanja_reading() const { return hanja_; }
  // All of these at once, as the desktop's menus show them.
  FormChoices choices() const { return {names_, address_, syllables_, hanja_}; }
  void SetChoices(const FormChoices& c) {
    names_ = c.names;
    address_ = c.address;
    syllables_ = c.syllables;
    hanja_ = c.hanja;
  }
  // The lines handed to the conversion so far in the running file
  // conversion (the second number of the progress line).
  std::int64_t lines_done() const { return lines_done_; }
  // Those of them that could not be converted (no data directory or letter
  // table for them): they are written as they stand.
  std::size_t lines_left() const { return lines_left_; }

  // Shows a mode on the form's radio buttons and combo box.
  void ShowModeOnForm(ConversionMode mode);
  // The mode the form's radio buttons and combo box show.
  ConversionMode ModeOnForm() const;

  // Shows the progress and notice lines anew.
  void RefreshStatus();
  void SetWaitCursor(bool on);
  void SetOutputText(std::string_view utf8);
  // The same, with the text as shown (its UTF-8 form) made already.
  void SetOutputTextShown(std::string utf8);

 private:
  void Say(std::string_view utf8, MessageSink::Kind kind = MessageSink::Kind::kProblem, std::string_view detail = {});
  // Tells each problem in plain words, its engine text as the details. A
  // file fault is told once in a request or a file conversion; an input's
  // problem is told where it happens, after `where` ("words.txt: line 7: ").
  void ShowProblems(const std::vector<Problem>& problems, std::string_view where = {});
  // The same, as messages added to *into.
  void DescribeProblems(const std::vector<Problem>& problems, std::string_view where,
                        std::vector<MessageSink::Message>* into);
  // The background file conversion has something new to show.
  void OnFileJobChanged();
  // It has ended: its messages, then how it ended.
  void EndFileJob();
  // One request on the form's text (the engine's: see ToEngineText); the
  // result stays in request_result_.
  void RunRequest(ConversionMode mode, std::string_view text);
  // Shows what a request gave (its output box text made already); `where`
  // as for ShowProblems. When nothing could be converted, the output box is
  // left empty: the text as typed is no romanization.
  void ShowResult(const Result& result, std::string shown_output, std::string_view where = {});
  // Converts the lines of an open file through the pipeline, showing and
  // writing each; false on a write error.
  bool ConvertLines(std::FILE* in, ConversionMode mode, bool utf8, WideForm wide, OutputFile& out);
  // Shows a converted line of a file and writes it; false on a write error.
  bool ShowLine(ConvertedLine& line, std::string_view output, OutputFile& out, bool* long_reported);
  // The engine's text of a UTF-8 text (its Hanja read first when they are
  // to be), made with request_text_ (see EngineText): the text itself, or
  // request_input_. What is no UTF-8 is told in one message, with its line
  // and column.
  std::string_view ToEngineText(std::string_view utf8, std::size_t line);
  void ShowProgress();
  EditBox& ActiveEdit();

  Controls c_;
  ConversionEngine engine_;
  std::string request_input_;  // the text of the running request, when it is not the input box's own
  EngineText request_text_;    // what it keeps that is no UTF-8 (see EngineText)
  Result request_result_;
  std::string output_shown_;          // the output box's last text as the engine set it
  std::vector<Problem> told_faults_;  // the file faults told in this request or file conversion
  std::string file_input_;            // the input of the file conversion, as messages show it
  FileEncoding file_encoding_ = FileEncoding::kDetect;
  ColumnSpec columns_;
  OutputFormat file_format_ = OutputFormat::kText;
  bool no_column_told_ = false;  // a record without the column was told in this file
  NameOptions names_;
  AddressOptions address_;
  SyllableMarks syllables_ = SyllableMarks::kNone;
  HanjaReading hanja_ = HanjaReading::kKeep;
  std::string hanja_text_;  // the form's text with its Hanja read
  std::int64_t lines_done_ = 0;
  std::size_t lines_left_ = 0;
  // A file's lines are under way: a fault that lets a line be converted
  // not at all is told as a problem, for other lines may be converted; the
  // end of the conversion tells how many were left.
  bool converting_lines_ = false;
  int wait_depth_ = 0;
  int file_jobs_ = 1;
  Poster* poster_ = nullptr;
  ProgressPanel* panel_ = nullptr;
  std::unique_ptr<FileJob> job_;
  ColumnDialogRunner* column_dialog_ = nullptr;
  // What the progress and notice lines show.
  bool status_shown_ = false;
  std::string shown_progress_, shown_notice_;
};

}  // namespace zuvin
