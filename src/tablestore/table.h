// Parsed table files and the cache that keeps them fresh.
//
// A table is parsed once per version of its file. Every lookup checks the
// file's identity (device, inode, size, modification time in nanoseconds)
// with one stat; an edit of the file therefore takes effect at the next
// lookup, and an unchanged file is never parsed again. Tables are immutable
// once built and shared between threads.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tablestore/layout.h"

namespace zuvin {

class Table {
 public:
  Table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

  const std::vector<std::string>& columns() const { return columns_; }
  std::size_t size() const { return rows_.size(); }
  // Index of the column of that name (names compare without regard to
  // case), or -1.
  int ColumnIndex(std::string_view name) const;
  // The field of a row; a missing trailing field is empty.
  std::string_view Field(std::size_t row, int column) const;
  // Rows whose field in `column` equals `value`, in file order. The index of
  // a column is built on first use.
  const std::vector<std::uint32_t>& RowsWhere(int column, std::string_view value) const;

 private:
  using Index = std::unordered_map<std::string_view, std::vector<std::uint32_t>>;
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  mutable std::mutex index_mutex_;
  mutable std::unordered_map<int, std::unique_ptr<Index>> indexes_;
};

// Splits table text by a layout. Exposed for tests and the fuzzers.
std::shared_ptr<const Table> ParseTable(std::string_view text, const Layout& layout);

class TableCache {
 public:
  // The process-wide cache.
  static TableCache& Global();

  // The table of the file at `path` as it is on disk now, or null when the
  // file cannot be read (missing, a directory, no permission).
  std::shared_ptr<const Table> Get(const std::string& path, std::string_view file_name);

 private:
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::shared_ptr<const Table> table;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zuvin
