#include "messages/texts.h"

namespace zuvin::texts {

namespace {

constexpr const char* kHNotice = "체언이 아닌 경우에는 'h'를 적지 않고 발음대로 적습니다.";
constexpr const char* kSurnameNotice = "성의 로마자 표기는 국어의 로마자 표기 원칙을 따릅니다.";

// The Korean texts the command line may tell, with its words for them.
struct English {
  std::string_view korean, english;
};
constexpr English kEnglish[] = {
    {kDone, "conversion complete"},
    {kHNotice, "a word that is no noun is written as it is pronounced, without its 'h'"},
    {kSurnameNotice, "the surname is written by the principles of the Revised Romanization of Korean"},
    {kLineTooLong, "a line is over the limit of 10000 bytes"},
};

}  // namespace

std::string_view ForCommandLine(std::string_view utf8) {
  for (const English& e : kEnglish)
    if (e.korean == utf8) return e.english;
  return utf8;
}

#define ZUVIN_TEXT(name, utf8)         \
  const std::string& name() {          \
    static const std::string s = utf8; \
    return s;                          \
  }

ZUVIN_TEXT(ConnectionErrorFormat, "[connection error] strIn:%s : strOut:%s ")
ZUVIN_TEXT(NotEnoughMemory, "Not enough memory!!")
ZUVIN_TEXT(Or, " 또는 ")
ZUVIN_TEXT(SpellingMismatch, "철자가 맞지 않습니다!!")
ZUVIN_TEXT(HNotice, kHNotice)
ZUVIN_TEXT(SurnameNotice, kSurnameNotice)
ZUVIN_TEXT(NameTooLong, "너무 긴 이름입니다!")

#undef ZUVIN_TEXT

std::string ConnectionError(const std::string& sent, const std::string& completed) {
  const std::string& f = ConnectionErrorFormat();
  std::string out;
  std::size_t first = f.find("%s");
  std::size_t second = f.find("%s", first + 2);
  out += f.substr(0, first);
  out += sent;
  out += f.substr(first + 2, second - first - 2);
  out += completed;
  out += f.substr(second + 2);
  return out;
}

}  // namespace zuvin::texts
