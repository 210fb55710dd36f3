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

// The engine's text of arbitrary bytes, as the front ends make it (see
// EngineText): valid UTF-8, what is no UTF-8 kept as characters of its own.
std::string EngineTextOf(std::string_view bytes);

// Fails unless `output` (the engine's, for `input`, the engine's text) is
// valid UTF-8 and holds every character of `input` that is neither ASCII
// nor a letter (a symbol, Hanja, what was kept; read as whole characters)
// as often as `input` does, and no other.
void CheckCharactersKept(std::string_view input, std::string_view output);

// Aborts with a message; a broken invariant is a finding like a crash.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

}  // namespace zuvin::fuzz
