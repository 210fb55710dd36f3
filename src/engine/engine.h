// The conversion engine: the conversion state and every operation that turns
// one request into its result. It knows no window; it reaches the form (or
// the command-line tool, or a test) only through the Host.
//
// One request: OnConvert reads the mode and the input text from the host,
// offers the whole text to the pre-search dictionary (general, address and
// proper-noun modes), else cuts it at spaces and runs ConvertWord on each
// word:
//   RewriteWordChunks (dictionary words, address units, names)
//   -> the work table dataorg.txt (Hangul rows, or Roman syllable rows in
//      the reverse mode)
//   -> AssembleWord: one letter query over the work table and the letter
//      tables, segments, ApplySoundChanges, capitals, hyphen trimming,
//      CleanSeparators
// and joins the converted words, each followed by one space.
//
// All texts are code page 949 bytes; lengths and limits count bytes.
// Failures are messages on the host; no message stops a request.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mode.h"
#include "platform/host.h"
#include "tablestore/connection.h"
#include "tablestore/tokens.h"

namespace zuvin {

// A two-byte character (lead byte c, trail byte t) that the work table
// takes as one item: a Hangul syllable or jamo of code page 949.
bool IsLetterPair(unsigned char c, unsigned char t);
// True when w is made of such characters alone.
bool AllLetterPairs(std::string_view w);

// The name of a data file given as a string literal: it lives for the run,
// so it is known by its address. Only a literal makes one.
struct FileLiteral {
  template <std::size_t N>
  consteval FileLiteral(const char (&literal)[N]) : name(literal) {}  // implicit: a literal converts
  const char* name;
};

class ConversionEngine {
 public:
  explicit ConversionEngine(Host& host) : host_(host) {}
  virtual ~ConversionEngine();
  ConversionEngine(const ConversionEngine&) = delete;
  ConversionEngine& operator=(const ConversionEngine&) = delete;

  // Conversion state.
  std::string m_strDataDir;  // never ends with a separator
  std::string m_strWord;     // the text under conversion
  int m_nMode = 0;           // ConversionMode of the current request
  int m_bFound = 0;          // a dictionary produced the current text
  std::string m_strNotice;   // the notice line

  // Reads the data directory from zuvin01.ini ([Directory] DataDir), or the
  // shipped one; one trailing separator is dropped.
  void ReadDataDirectory();
  // Sets the data directory as ReadDataDirectory would from a value.
  void SetDataDirectory(std::string value);

  // The conversion request (convert button, Enter, one line of a file).
  void OnConvert();
  // Converts the word in m_strWord in place.
  void ConvertWord();
  // Joins the work table with the letter tables and assembles the word.
  void AssembleWord();
  // Transliteration: removes doubled separators from m_strWord.
  void CleanSeparators();
  // Rewrites one segment's Roman letters by the sound-change rules.
  void ApplySoundChanges(std::string& jamo, std::string& roman);
  // Looks the whole text of m_strWord up in presear.txt.
  void LookupPreSearch();
  // Rewrites the chunks of m_strWord for the mode (general, address, name).
  void RewriteWordChunks(int mode);

  // Dictionary routines on one chunk (code page 949, rewritten in place).
  void LookupColonFile(FileLiteral file_name, std::string& chunk);
  void QueryW1W2(const std::string& file_name, std::string& chunk);
  void HyphenateAddressUnit(std::string& chunk);
  void SplitPersonalName(std::string& name);

  // The work table. Outside a batch every word's table is written as soon
  // as it is made. Inside a batch (a filter run, a file conversion) each
  // word only makes sure the table can be written (the same message for
  // every word when it cannot), and EndWorkTableBatch writes the table of
  // the last word converted. The file is always replaced whole (a temporary
  // file swapped or renamed into place), so that concurrent runs on one data
  // directory never leave a mixed table.
  void BeginWorkTableBatch();
  void EndWorkTableBatch();

  // Each request normally starts by taking in the changes made to the data
  // directory (FileCache::Refresh). A caller that batches requests (the
  // filter, which refreshes once for each read of its input) turns it off.
  void set_refresh_per_request(bool on) { refresh_per_request_ = on; }
  bool refresh_per_request() const { return refresh_per_request_; }

  // True when the last request was answered by the pre-search dictionary
  // (its result then has no trailing space).
  bool last_request_hit_presearch() const { return presearch_hit_; }
  // The rows of the work table as last written.
  const std::vector<WorkRow>& work_rows() const {
    MaterializeRows();
    return work_rows_;
  }
  // Full path of the work table.
  std::string WorkTablePath() const { return m_strDataDir + "/dataorg.txt"; }

  Host& host() { return host_; }

 protected:
  // A path as it appears in a message (code page 949).
  static std::string PathText(const std::string& path);

 private:
  std::optional<Connection> Connect() {
    if (connected_ && connected_view_ == CurrentView()) return connected_;
    return Reconnect();
  }
  std::optional<Connection> Reconnect();
  // The word list of the data directory as this request sees it (null when
  // it cannot be read), kept for the view.
  const TokenList* TokenListFor(FileLiteral literal);
  void BuildHangulRows(std::string_view word) const;
  // Inside a batch a word of syllables alone keeps its rows unmade until
  // someone needs them (the end of the batch, or the full assembly).
  void MaterializeRows() const;
  void BuildReverseRows(std::string_view word);
  bool WriteWorkTable();
  bool OpenWorkTableTemp();
  bool CommitWorkTable();
  // Puts the written temporary file in the work table's place.
  static bool ReplaceWorkTable(const std::string& temp, const std::string& target);

  Host& host_;
  // The letter lookup's connection while AssembleWord runs; the rule
  // queries use it.
  const Connection* active_connection_ = nullptr;
  // What the engine keeps per generation of the file cache and data
  // directory is stamped with a view: a number that changes whenever
  // either of the two does. Inside one request they stay as they were at
  // its start, so the view is worked out once per request.
  std::uint64_t CurrentView() {
    return request_serial_ != 0 && view_request_ == request_serial_ ? view_ : NewView();
  }
  std::uint64_t NewView();
  std::uint64_t view_ = 0, view_generation_ = 0;
  std::string view_dir_;
  // The request in progress (0: none) and the one the view was worked out in.
  std::uint64_t request_serial_ = 0, next_request_serial_ = 0, view_request_ = 0;
  std::optional<Connection> connected_;  // the last connection made, if it was made
  std::uint64_t connected_view_ = 0;
  struct TokenSlot {
    std::uint64_t view = 0;
    std::string name;
    const char* literal = nullptr;  // the literal it was first asked by
    std::shared_ptr<const TokenList> list;
  };
  // The lengths of presear.txt's keys (bit k: a key of k bytes, 63 for
  // longer), for the view it was read in.
  struct PreSearchGate {
    std::uint64_t view = 0;
    std::uint64_t lengths = 0;
    std::shared_ptr<const Table> table;  // null: the query itself tells
    int w1 = -1;
  } presearch_gate_;
  // The rule query bound for this view, per class filter.
  struct BoundRules {
    std::uint64_t view = 0;
    Connection::RuleFinder finder;
  } bound_rules_[2];
  std::vector<TokenSlot> token_slots_;
  mutable std::vector<WorkRow> work_rows_;
  mutable bool rows_deferred_ = false;
  // The word whose rows were made last is of syllables alone (set with its
  // rows, read by the assembly that follows).
  bool word_is_syllables_ = false;
  // Or of syllables ended by a line end (CR LF), as the last word of each
  // line of a file conversion is.
  bool word_ends_line_ = false;
  std::string deferred_word_;
  // Set by the chunk rewriting when it found the word of syllables alone
  // and left it so (the letter-pair check then has nothing to add).
  bool word_left_syllables_ = false;
  // A word of syllables alone, assembled from what its syllables gave
  // before; false when the word needs the full assembly.
  bool AssembleFromPieces(const Connection& conn, std::string_view syllables, bool line_end = false);
  // Ends the segment in seg_jamo_/seg_roman_: the rules or the "@" marks
  // removed, capitals, and a transliteration's outer hyphens trimmed.
  void CloseSegment(bool after_hyphen);
  // What one syllable's letter rows put into a segment, for one kind of
  // assembly (with rules, or without the "@" marks), per generation. Nearly
  // every piece fits in 32 bytes (half a cache line), which the assembly
  // copies in fixed-size blocks; the others are kept whole beside them.
  struct alignas(32) SyllablePiece {
    static constexpr std::size_t kJamo = 8, kRoman = 16;
    char roman_bytes[kRoman];
    char jamo_bytes[kJamo];
    std::uint8_t jamo_size = 0, roman_size = 0;
    bool known = false;
    bool fits = false;
    std::uint32_t whole = 0;  // a piece that does not fit: its place in PieceBlock::whole
  };
  struct WholePiece {
    std::string jamo, roman;
  };
  // The pieces of the syllables of one lead byte, by trail byte.
  struct PieceBlock {
    SyllablePiece pieces[256];
    std::vector<WholePiece> whole;
  };
  struct PieceCache {
    std::uint64_t view = 0;
    std::string dir;
    std::shared_ptr<const Table> tables[4];  // the letter tables they come from
    std::unique_ptr<PieceBlock> blocks[256];  // by lead byte
    int end_rows = -1;                     // rows of the end mark; -1: not known
    int line_end_rows = -1;                // rows of the line end's "#"; -1: not known
  };
  PieceCache piece_caches_[3];
  // Makes the piece of a syllable met for the first time; null when its
  // letter rows cannot be had (the full assembly then tells).
  const SyllablePiece* MakePiece(PieceCache& cache, const Connection& conn, std::string_view syllable,
                                 LetterSet set, bool rules, bool empty_at);
  // The request's text and result, kept from request to request.
  std::string request_text_, request_result_;
  // The assembly's buffers, kept from word to word.
  QueryResult<LetterRow> letter_rows_;
  std::string assembled_, seg_jamo_, seg_roman_;
  std::vector<char> piece_jamo_, piece_roman_;  // the pieces' assembly, with room for block copies
  bool presearch_hit_ = false;
  bool refresh_per_request_ = true;
  bool batch_ = false;
  bool batch_has_rows_ = false;
  int temp_fd_ = -1;
  std::string temp_path_;
};

}  // namespace zuvin
