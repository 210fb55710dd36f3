// Every message text of the program, in one place, in UTF-8: the engine's
// and the dictionaries' (the engine's text) and the form's (what its
// controls show). Tests and front ends use the same strings.
#pragma once

#include <string>
#include <string_view>

namespace zuvin::texts {

const std::string& ConnectionErrorFormat();  // "[connection error] strIn:%s : strOut:%s "
const std::string& NotEnoughMemory();        // "Not enough memory!!"
const std::string& Or();                     // " 또는 "
const std::string& SpellingMismatch();       // "철자가 맞지 않습니다!!"
const std::string& HNotice();                // class-2 rule notice
const std::string& SurnameNotice();          // surname notice
const std::string& NameTooLong();            // "너무 긴 이름입니다!"

std::string ConnectionError(const std::string& sent, const std::string& completed);

// The form's texts (UTF-8).
inline constexpr const char* kDone = "작업이 완료되었습니다.";
inline constexpr const char* kLineTooLong = "한 라인이 용량을 초과 했습니다. 10000바이트 이내.";
inline constexpr const char* kFileNotRead = "File could not be read!";
// The progress line of a file conversion: the lines in all, the lines done.
inline constexpr const char* kProgressFormat = "진행 : %d 라인중  %d 라인 완료";

// The command-line tool speaks English, whatever the locale, as Unix tools
// do: the English of a text of the form or of the rules (UTF-8) that it
// tells, or the text itself when it is English already.
std::string_view ForCommandLine(std::string_view utf8);

}  // namespace zuvin::texts
