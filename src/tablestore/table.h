// Parsed table files: immutable once built, shared between threads, indexed
// on every column.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <deque>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "tablestore/layout.h"

namespace zuvin {

class Table {
 public:
  // A table over its file's text (kept by the table); `fields` are views
  // into that text or into `unquoted`, `columns` per row.
  Table(std::string text, std::vector<std::string> columns);

  const std::vector<std::string>& columns() const { return columns_; }
  std::size_t size() const { return row_count_; }
  // Index of the column of that name (names compare without regard to
  // case), or -1.
  int ColumnIndex(std::string_view name) const;
  // The field of a row; a missing trailing field is empty.
  std::string_view Field(std::size_t row, int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < columns_.size()
               ? fields_[row * columns_.size() + column]
               : std::string_view();
  }
  // Rows whose field in `column` equals `value`, in file order. The index of
  // a column is built on its first use.
  std::span<const std::uint32_t> RowsWhere(int column, std::string_view value) const;

 private:
  friend std::shared_ptr<const Table> ParseTable(std::string_view text, const Layout& layout);

  // An open-addressing hash index of one column: each distinct value with
  // the rows that hold it, in file order.
  struct Index {
    struct Group {
      std::string_view key;
      std::uint32_t begin = 0, count = 0;
    };
    std::vector<std::uint32_t> buckets;  // group number + 1, or 0 for empty
    std::vector<Group> groups;
    std::vector<std::uint32_t> rows;
  };
  static std::uint64_t Hash(std::string_view key);
  void BuildIndex(int column, Index& index) const;

  std::string text_;
  std::vector<std::string> columns_;
  std::size_t row_count_ = 0;
  std::vector<std::string_view> fields_;
  std::deque<std::string> unquoted_;  // fields whose quotes were taken off
  std::unique_ptr<std::once_flag[]> built_;
  mutable std::vector<Index> indexes_;
};

// Splits table text by a layout. Exposed for tests and the fuzzers.
std::shared_ptr<const Table> ParseTable(std::string_view text, const Layout& layout);

// The table of the file `dir`/`file_name` as it is now (see FileCache); null
// when the file cannot be read.
std::shared_ptr<const Table> LoadTable(const std::string& dir, std::string_view file_name);

}  // namespace zuvin
