// What one syllable's letter rows put into a segment, kept per engine for
// the letter tables they were made from, for one kind of assembly (with the
// rules, or without the "@" marks). Nearly every piece fits in 32 bytes
// (half a cache line), which the assembly copies in fixed-size blocks; the
// others are kept whole beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tablestore/table.h"

namespace zuvin {

struct alignas(32) SyllablePiece {
  static constexpr std::size_t kJamo = 3, kRoman = 12;
  std::uint32_t jamo_cells[kJamo];  // RuleCell of each jamo value
  char roman_bytes[kRoman];
  std::uint8_t jamo_size = 0, roman_size = 0;  // cells, bytes
  bool known = false;
  bool fits = false;
  std::uint32_t whole = 0;  // a piece that does not fit: its place in PieceBlock::whole
};

struct WholePiece {
  std::vector<std::uint32_t> jamo;
  std::string roman;
};

// The pieces of the letters of 256 code points, by the low byte of each.
struct PieceBlock {
  SyllablePiece pieces[256];
  std::vector<WholePiece> whole;
};

struct PieceCache {
  std::uint64_t snapshot_serial = 0;  // the snapshot last checked against
  std::string dir;
  std::shared_ptr<const Table> tables[4];   // the letter tables they come from
  std::unique_ptr<PieceBlock> blocks[256];  // by the high byte of the code point
  int end_rows = -1;                        // rows of the end mark; -1: not known
  int line_end_rows = -1;                   // rows of the line end's "#"; -1: not known

  void Clear() {
    for (auto& b : blocks) b.reset();
    end_rows = -1;
    line_end_rows = -1;
  }
};

}  // namespace zuvin
