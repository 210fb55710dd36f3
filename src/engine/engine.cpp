#include "engine/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "engine/marks.h"
#include "engine/reverse_rows.h"
#include "engine/texts.h"
#include "platform/codec.h"
#include "platform/settings.h"
#include "tablestore/file_cache.h"

namespace zuvin {

bool IsLetterPair(unsigned char c, unsigned char t) {
  return (c >= 0xB0 && c <= 0xC8 && t >= 0xA1 && t <= 0xFE) || (c >= 0x81 && c <= 0xA0 && t >= 0x41 && t <= 0xFE) ||
         (c >= 0xA1 && c <= 0xAF && t >= 0x41 && t <= 0xA0) || (c >= 0xB0 && c <= 0xC5 && t >= 0x41 && t <= 0xA0) ||
         (c == 0xC6 && t >= 0x41 && t <= 0x52) || c == 0xA4;
}

bool AllLetterPairs(std::string_view w) {
  if (w.size() % 2) return false;
  for (std::size_t i = 0; i < w.size(); i += 2)
    if (!IsLetterPair(static_cast<unsigned char>(w[i]), static_cast<unsigned char>(w[i + 1]))) return false;
  return true;
}

std::string ConversionEngine::PathText(const std::string& path) { return Utf8ToCp949(path); }

void ConversionEngine::ReadDataDirectory() {
  std::optional<std::string> v = ReadProfileString(SettingsFilePath(), "Directory", "DataDir");
  std::string value = v ? *v : DefaultDataDirectory();
  if (value.size() > 254) value.resize(254);  // the profile value buffer
  SetDataDirectory(std::move(value));
}

void ConversionEngine::SetDataDirectory(std::string value) {
  if (auto nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
  if (!value.empty() && (value.back() == '/' || value.back() == '\\')) value.pop_back();
  m_strDataDir = std::move(value);
}

std::uint64_t ConversionEngine::NewView() {
  const std::uint64_t now = FileCache::Global().generation();
  if (view_ == 0 || view_generation_ != now || view_dir_ != m_strDataDir) {
    ++view_;
    view_generation_ = now;
    view_dir_ = m_strDataDir;
  }
  view_request_ = request_serial_;
  return view_;
}

std::optional<Connection> ConversionEngine::Reconnect() {
  // A connection made for this view (Connect keeps it) would be made again
  // the same way; here there is none yet.
  const std::uint64_t view = CurrentView();
  std::string completed;
  std::optional<Connection> c = Connection::Open(m_strDataDir, &completed);
  if (!c)
    host_.ShowMessage(
        texts::ConnectionError(PathText(Connection::ConnectionText(m_strDataDir)), completed));
  connected_ = c;
  connected_view_ = view;
  return c;
}

const TokenList* ConversionEngine::TokenListFor(FileLiteral literal) {
  const char* const file_name = literal.name;
  const std::uint64_t view = CurrentView();
  TokenSlot* slot = nullptr;
  for (TokenSlot& s : token_slots_) {
    // Most often the very literal it was first asked by.
    if (s.literal != file_name && s.name != file_name) continue;
    if (s.view == view) return s.list.get();
    slot = &s;
  }
  std::shared_ptr<const TokenList> list = LoadTokenList(m_strDataDir, file_name);
  if (!list) return nullptr;  // asked again at the next lookup
  if (!slot) {
    token_slots_.emplace_back();
    slot = &token_slots_.back();
    slot->name = file_name;
    slot->literal = file_name;
  }
  slot->view = view;
  slot->list = std::move(list);
  return slot->list.get();
}

void ConversionEngine::OnConvert() {
  // Every edit of the data directory made before this request counts.
  if (refresh_per_request_) FileCache::Global().Refresh();
  struct RequestScope {
    std::uint64_t& serial;
    ~RequestScope() { serial = 0; }
  } scope{request_serial_ = ++next_request_serial_};
  m_bFound = 0;
  presearch_hit_ = false;
  host_.SetWaitCursor(true);
  m_strNotice.clear();
  m_strWord.clear();
  host_.RefreshStatus();

  m_nMode = ModeFromControls(host_.CheckedModeRadio(), host_.DirectionSelection());
  host_.ReadInputText(&m_strWord);
  if (m_nMode == ModeGeneral || m_nMode == ModeAddress || m_nMode == ModeProperNoun)
    LookupPreSearch();
  if (m_bFound == 1) {
    presearch_hit_ = true;
    host_.SetWaitCursor(false);
    return;
  }

  // Every single space ends a word; the end of the text ends the last.
  // The text is the one read above: m_strWord holds it until the first
  // word takes its place.
  std::string& result = request_result_;
  result.clear();
  if (m_strWord.find(' ') == std::string::npos) {
    // One word (a line of a word list): converted where it stands.
    m_bFound = 0;
    ConvertWord();
    result += m_strWord;
    result += ' ';
  } else {
    std::string& input = request_text_;
    input.swap(m_strWord);
    for (std::size_t from = 0;;) {
      std::size_t space = input.find(' ', from);
      const std::size_t end = space == std::string::npos ? input.size() : space;
      m_strWord.assign(input, from, end - from);
      m_bFound = 0;
      ConvertWord();
      result += m_strWord;
      result += ' ';
      if (space == std::string::npos) break;
      from = space + 1;
    }
  }
  m_strWord.clear();
  host_.SetOutputText(result);
  host_.RefreshStatus();
  host_.SetWaitCursor(false);
}

void ConversionEngine::MaterializeRows() const {
  if (!rows_deferred_) return;
  rows_deferred_ = false;
  BuildHangulRows(deferred_word_);
}

void ConversionEngine::BuildHangulRows(std::string_view w) const {
  WorkRowWriter writer(work_rows_);
  auto emit = [&](std::uint32_t n1, std::string_view f1, bool literal = false, std::string_view text = {}) {
    WorkRow& r = writer.Next();
    r.n1 = n1;
    r.f1.assign(f1);
    r.literal = literal;
    r.text.assign(text);
  };
  auto u = [&](std::size_t k) { return static_cast<unsigned char>(w[k]); };
  auto literal = [&](std::size_t at, std::string_view f1) {
    emit(static_cast<std::uint32_t>(at), f1, true, w.substr(at, 1));
  };
  const std::size_t n = w.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = u(i);
    if (i + 1 < n) {
      unsigned char t = u(i + 1);
      if (IsLetterPair(c, t)) {
        emit(static_cast<std::uint32_t>(i), w.substr(i, 2));
        i += 2;
        continue;
      }
      if (c == 0x0D && t == 0x0A) {
        emit(static_cast<std::uint32_t>(i), "#");
        i += 2;
        continue;
      }
      // Any other two-byte character (a symbol, Hanja) is two rows of one
      // byte each, both taken here, so that its second byte never pairs with
      // the next character's first.
      if (c >= 0x81 && c <= 0xFE && t >= 0x41 && t <= 0xFE) {
        literal(i, w.substr(i, 1));
        literal(i + 1, w.substr(i + 1, 1));
        i += 2;
        continue;
      }
    }
    const auto n1 = static_cast<std::uint32_t>(i);
    switch (c) {
      case ' ':
        emit(n1, "$");
        emit(n1, " ");
        break;
      case '"':
        literal(i, "'");
        break;
      case '\t':
        literal(i, "^");
        break;
      case '#':
      case '$':
      case '^':
      case '@':
        literal(i, w.substr(i, 1));
        break;
      default:
        // A cut character and the control bytes (a lone carriage return
        // among them) have no letters of their own: they stay as they are.
        if (c >= 0x80 || c < 0x20 || c == 0x7F)
          literal(i, w.substr(i, 1));
        else
          emit(n1, w.substr(i, 1));
    }
    ++i;
  }
  emit(static_cast<std::uint32_t>(n), marks::kWordEnd);
}

// The mismatches are told once the rows are made, a message for each.
void ConversionEngine::BuildReverseRows(std::string_view word) {
  for (std::size_t n = zuvin::BuildReverseRows(word, work_rows_); n > 0; --n)
    host_.ShowMessage(texts::SpellingMismatch());
}

ConversionEngine::~ConversionEngine() {
  if (temp_fd_ >= 0) {
    close(temp_fd_);
    unlink(temp_path_.c_str());
  }
}

bool ConversionEngine::OpenWorkTableTemp() {
  if (temp_fd_ >= 0) return true;
  temp_path_ = m_strDataDir + "/.dataorg.txt.XXXXXX";
  temp_fd_ = mkstemp(temp_path_.data());
  if (temp_fd_ < 0) return false;
  // The permissions an ordinary create would give.
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  fchmod(temp_fd_, 0666 & ~mask);
  return true;
}

bool ConversionEngine::CommitWorkTable() {
  MaterializeRows();
  // Text-mode lines: CR LF on disk.
  std::string out = "N1 F1\r\n";
  for (const WorkRow& r : work_rows_) {
    out += std::to_string(r.n1);
    out += '|';
    out += r.f1;
    out += "\r\n";
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < out.size();) {
    ssize_t n = write(temp_fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = close(temp_fd_) == 0 && ok;
  temp_fd_ = -1;
  ok = ok && ReplaceWorkTable(temp_path_, WorkTablePath());
  if (!ok) unlink(temp_path_.c_str());
  return ok;
}

bool ConversionEngine::ReplaceWorkTable(const std::string& temp, const std::string& target) {
  // Over an existing file, the names are swapped and the old table (now
  // under the temporary name) removed: as atomic as a rename for every
  // reader, and on ext4 far cheaper, since a rename that replaces a file
  // writes the new file's data out before it returns. Only a file (or a
  // link) is swapped; anything else, and a file system that cannot swap,
  // takes the rename, which refuses what it must.
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
      renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(temp.c_str());
    return true;
  }
  return rename(temp.c_str(), target.c_str()) == 0;
}

bool ConversionEngine::WriteWorkTable() {
  if (!OpenWorkTableTemp()) {
    host_.ShowMessage(PathText(WorkTablePath()));
    return false;
  }
  if (batch_) {
    batch_has_rows_ = true;
    return true;
  }
  if (!CommitWorkTable()) {
    host_.ShowMessage(PathText(WorkTablePath()));
    return false;
  }
  return true;
}

void ConversionEngine::BeginWorkTableBatch() { batch_ = true; }

void ConversionEngine::EndWorkTableBatch() {
  batch_ = false;
  if (temp_fd_ < 0) return;
  if (!batch_has_rows_) {
    close(temp_fd_);
    temp_fd_ = -1;
    unlink(temp_path_.c_str());
    return;
  }
  batch_has_rows_ = false;
  if (!CommitWorkTable()) host_.ShowMessage(PathText(WorkTablePath()));
}

void ConversionEngine::ConvertWord() {
  word_left_syllables_ = false;
  if (m_nMode == ModeGeneral || m_nMode == ModeAddress || m_nMode == ModePersonalName)
    RewriteWordChunks(m_nMode);
  try {
    rows_deferred_ = false;
    word_is_syllables_ =
        m_nMode != ModeReverse && !m_strWord.empty() && (word_left_syllables_ || AllLetterPairs(m_strWord));
    const std::size_t n = m_strWord.size();
    word_ends_line_ = !word_is_syllables_ && m_nMode != ModeReverse && n > 2 && m_strWord[n - 2] == '\r' &&
                      m_strWord[n - 1] == '\n' && AllLetterPairs(std::string_view(m_strWord).substr(0, n - 2));
    if (m_nMode == ModeReverse) {
      BuildReverseRows(m_strWord);
    } else if (batch_ && (word_is_syllables_ || word_ends_line_)) {
      deferred_word_.assign(m_strWord);
      rows_deferred_ = true;
    } else {
      BuildHangulRows(m_strWord);
    }
  } catch (const std::bad_alloc&) {
    host_.ShowMessage(texts::NotEnoughMemory());
    return;
  }
  if (!WriteWorkTable()) return;
  host_.SetWaitCursor(true);
  AssembleWord();
  host_.SetWaitCursor(false);
  host_.RefreshStatus();
}

}  // namespace zuvin
