// RewriteWordChunks and its routines: general dictionary words (dicsam.txt),
// address chunks (addrexp2.txt, addrexp.txt and the unit endings), and the
// hand-over of name chunks.
#include <array>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "platform/codec.h"
#include "tablestore/tokens.h"

namespace zuvin {
namespace {

// A Hangul syllable of code page 949 as the chunk scan takes it (the trail
// ranges are wider than code page 949's own; jamo are not syllables).
bool IsSyllablePair(unsigned char c, unsigned char t) {
  return (c >= 0xB0 && c <= 0xC8 && t >= 0xA1 && t <= 0xFE) ||
         (c >= 0x81 && c <= 0xA0 && t >= 0x41 && t <= 0xFE) ||
         (c >= 0xA1 && c <= 0xAF && t >= 0x41 && t <= 0xA0) ||
         (c >= 0xB0 && c <= 0xC5 && t >= 0x41 && t <= 0xA0) || (c == 0xC6 && t >= 0x41 && t <= 0x52);
}

struct EndingRule {
  std::string ending, replacement;
};

// The address ending rules, in the order they are tried.
const std::array<EndingRule, 20>& EndingRules() {
  static const std::array<EndingRule, 20> rules = [] {
    std::array<EndingRule, 20> r;
    const char* units[10] = {"도", "시", "군", "구", "읍", "면", "리", "동", "가", "길"};
    for (int k = 0; k < 10; ++k) r[k] = {Cp949(units[k]), "-" + Cp949(units[k])};
    const char* ro[10] = {"1lo", "2ro", "3no", "4ro", "5ro", "6no", "7lo", "8lo", "9ro", "0no"};
    for (int k = 0; k < 10; ++k) r[10 + k] = {std::string(1, ro[k][0]) + Cp949("로"), ro[k]};
    return r;
  }();
  return rules;
}

}  // namespace

void ConversionEngine::RewriteWordChunks(int mode) {
  // A word that is one chunk (syllables and digits alone, most words) is
  // rewritten where it stands.
  {
    const std::size_t n = m_strWord.size();
    std::size_t i = 0;
    bool digits = false;
    while (i < n) {
      unsigned char c = static_cast<unsigned char>(m_strWord[i]);
      if (i + 1 < n && IsSyllablePair(c, static_cast<unsigned char>(m_strWord[i + 1]))) {
        i += 2;
      } else if (c >= '0' && c <= '9') {
        ++i;
        digits = true;
      } else {
        break;
      }
    }
    if (i == n) {
      if (n == 0) return;  // no chunk at all
      if (mode == ModeGeneral) {
        const int found = m_bFound;
        LookupColonFile("dicsam.txt", m_strWord);
        // Not rewritten: still syllables alone, as the scan found it.
        word_left_syllables_ = !digits && m_bFound == found;
        return;
      }
    } else if (mode == ModeGeneral) {
      // One chunk followed by ASCII alone (the line end of a file's last
      // word, punctuation): each of those bytes ends an empty chunk, which
      // the dictionary leaves alone, so the chunk is rewritten where it
      // stands and the bytes put back after it.
      std::size_t k = i;
      while (k < n && static_cast<unsigned char>(m_strWord[k]) < 0x80 && !(m_strWord[k] >= '0' && m_strWord[k] <= '9')) ++k;
      if (k == n) {
        thread_local std::string tail;
        tail.assign(m_strWord, i, n - i);
        m_strWord.resize(i);
        LookupColonFile("dicsam.txt", m_strWord);
        m_strWord += tail;
        return;
      }
    }
  }
  const std::string word = m_strWord;
  std::string result, chunk;
  result.reserve(word.size() + 8);
  auto rewrite = [&](std::string& c) {
    if (mode == ModeGeneral) {
      LookupColonFile("dicsam.txt", c);
    } else if (mode == ModeAddress) {
      QueryW1W2("addrexp2.txt", c);
      HyphenateAddressUnit(c);
    } else if (mode == ModePersonalName) {
      SplitPersonalName(c);
    }
  };
  const std::size_t n = word.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    if (i + 1 < n && IsSyllablePair(c, static_cast<unsigned char>(word[i + 1]))) {
      chunk.append(word, i, 2);
      i += 2;
      continue;
    }
    if (c >= '0' && c <= '9') {
      chunk += word[i++];
      continue;
    }
    rewrite(chunk);
    result += chunk;
    result += word[i++];
    chunk.clear();
  }
  if (!chunk.empty()) {
    rewrite(chunk);
    result += chunk;
  }
  m_strWord = std::move(result);
}

void ConversionEngine::LookupColonFile(FileLiteral file_name, std::string& chunk) {
  if (chunk.size() < 2) return;
  const TokenList* list = TokenListFor(file_name);
  if (!list) {
    host().ShowMessage(PathText(file_name.name));
    return;
  }
  if (const std::string_view* value = list->ColonValue(chunk)) {
    chunk.assign(*value);
    m_bFound = 1;
  }
}

void ConversionEngine::QueryW1W2(const std::string& file_name, std::string& chunk) {
  std::optional<Connection> conn = Connect();
  if (!conn) return;
  QueryResult<std::string_view> res;
  std::string statement;
  if (!conn->SelectW2(file_name, chunk, &res, &statement)) {
    host().ShowMessage(PathText(statement));
    return;
  }
  // The last matching row wins; a row without a replacement changes nothing.
  if (!res.rows.empty() && !res.rows.back().empty()) chunk.assign(res.rows.back());
}

void ConversionEngine::HyphenateAddressUnit(std::string& chunk) {
  const TokenList* list = TokenListFor("addrexp.txt");
  if (!list) {
    host().ShowMessage("addrexp.txt!");
    return;
  }
  if (list->Contains(chunk)) return;
  for (const EndingRule& r : EndingRules()) ReplaceSuffix(chunk, r.ending, r.replacement);
}

}  // namespace zuvin
