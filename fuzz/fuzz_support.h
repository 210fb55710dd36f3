// Shared pieces of the fuzz harnesses: private copies of the shipped data directory that live as long as the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuvin::fuzz {

// A fresh directory holding a copy of the shipped data (without the work
// table), removed when the process ends.
std::string CopyOfShippedData();
// An empty temporary directory, removed when the process ends.
std::string EmptyTempDir();
// Writes bytes to a file, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Fails unless `output` holds every two-byte character of `input` that is no
// letter (a symbol, Hanja; read as whole characters) as often as `input`
// does, and no more characters that code page 949 cannot read back than it.
void CheckCharactersKept(std::string_view input, std::string_view output);

// Aborts with a message; a broken invariant is a finding like a crash.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

}  // namespace zuvin::fuzz
