// The text of a table file as the table store reads it: UTF-8. The shipped
// tables are code page 949, turned into UTF-8 as they are read; a table
// saved as UTF-8 by a modern editor is read as it is, so both work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuvin {

// How a file's text was read.
struct SourceNote {
  bool utf8 = false;  // it was UTF-8 (a byte-order mark is dropped)
  // The first line (from 1) in neither encoding; 0 when there is none.
  std::size_t bad_line = 0;
  // ContentHash of the bytes as they were read, which tells this version of
  // the file from any other (what was compiled from it is kept by it).
  std::uint64_t content_hash = 0;
};

// A 64-bit hash of a file's bytes (XXH3), the same on every run.
std::uint64_t ContentHash(std::string_view bytes);
// ContentHash of the bytes of the file at `path`, read in blocks; false
// when it cannot be read or holds more than `most` bytes.
bool ContentHashOfFile(const std::string& path, std::size_t most, std::uint64_t* hash);

// The file's text as UTF-8: as it stands when it is ASCII or UTF-8 (a
// byte-order mark dropped), converted when it reads as code page 949. A
// text in neither is read as code page 949, each byte sequence that is no
// character of it U+FFFD, and its first bad line noted. A text whose lines
// end in CR alone (no LF anywhere) has them read as lines.
std::string TableText(std::string&& raw, SourceNote* note);
// The same, for a caller that has taken ContentHash(raw) already.
std::string TableText(std::string&& raw, std::uint64_t content_hash, SourceNote* note);

// True when every byte above 0x7F begins a code page 949 character (lead
// 0x81..0xFE, trail 0x41..0x5A, 0x61..0x7A or 0x81..0xFE); otherwise
// *bad_at is the offset of the first one that does not.
bool IsCp949Text(std::string_view text, std::size_t* bad_at);

}  // namespace zuvin
