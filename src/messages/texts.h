// Every text the engine and the dictionaries show, in one place, as code
// page 949 bytes. Tests and front ends use the same strings.
#pragma once

#include <string>

namespace zuvin::texts {

const std::string& ConnectionErrorFormat();  // "[connection error] strIn:%s : strOut:%s "
const std::string& NotEnoughMemory();        // "Not enough memory!!"
const std::string& Or();                     // " 또는 "
const std::string& SpellingMismatch();       // "철자가 맞지 않습니다!!"
const std::string& HNotice();                // class-2 rule notice
const std::string& SurnameNotice();          // surname notice
const std::string& NameTooLong();            // "너무 긴 이름입니다!"

std::string ConnectionError(const std::string& sent, const std::string& completed);

}  // namespace zuvin::texts
