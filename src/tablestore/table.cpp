#include "tablestore/table.h"

#include "tablestore/file_cache.h"

#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace zuvin {

Table::Table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
  // Every column indexed at once: lookups then take no lock.
  indexes_.resize(columns_.size());
  for (std::size_t c = 0; c < columns_.size(); ++c)
    for (std::uint32_t i = 0; i < rows_.size(); ++i) indexes_[c][Field(i, static_cast<int>(c))].push_back(i);
}

int Table::ColumnIndex(std::string_view name) const {
  auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; };
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string& c = columns_[i];
    if (c.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < c.size() && lower(c[k]) == lower(name[k])) ++k;
    if (k == c.size()) return static_cast<int>(i);
  }
  return -1;
}

std::string_view Table::Field(std::size_t row, int column) const {
  const auto& r = rows_[row];
  return column >= 0 && static_cast<std::size_t>(column) < r.size() ? std::string_view(r[column])
                                                                    : std::string_view();
}

const std::vector<std::uint32_t>& Table::RowsWhere(int column, std::string_view value) const {
  static const std::vector<std::uint32_t> none;
  if (column < 0 || static_cast<std::size_t>(column) >= indexes_.size()) return none;
  auto it = indexes_[column].find(value);
  return it == indexes_[column].end() ? none : it->second;
}

namespace {

// One line into fields. Empty fields are kept: "a||c" has three.
std::vector<std::string> SplitLine(std::string_view line, const Layout& layout,
                                   std::size_t column_count) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const char d = layout.delimiter;
  while (true) {
    bool last = layout.last_takes_rest && column_count > 0 && fields.size() + 1 == column_count;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      // Quoted field: up to the next lone quote; "" is one quote.
      std::size_t j = i + 1;
      while (j < line.size()) {
        if (line[j] == '"') {
          if (j + 1 < line.size() && line[j + 1] == '"') {
            field += '"';
            j += 2;
            continue;
          }
          break;
        }
        field += line[j++];
      }
      if (j >= line.size()) {
        // No closing quote: the field is taken as it stands.
        field = std::string(line.substr(i));
        i = line.size();
      } else {
        i = j + 1;
        // Text after the closing quote up to the delimiter stays with it.
        std::size_t next = last ? line.size() : line.find(d, i);
        if (next == std::string_view::npos) next = line.size();
        field += line.substr(i, next - i);
        i = next;
      }
    } else {
      std::size_t next = last ? std::string_view::npos : line.find(d, i);
      if (next == std::string_view::npos) next = line.size();
      field = std::string(line.substr(i, next - i));
      i = next;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) break;
    ++i;  // past the delimiter
    if (i == line.size()) {
      fields.emplace_back();
      break;
    }
  }
  return fields;
}

}  // namespace

std::shared_ptr<const Table> ParseTable(std::string_view text, const Layout& layout) {
  std::vector<std::string> columns = layout.fixed_columns;
  std::vector<std::vector<std::string>> rows;
  bool first = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (layout.header_names_columns) {
        for (auto& c : SplitLine(line, layout, 0)) columns.push_back(std::move(c));
      }
      continue;
    }
    if (line.empty()) continue;
    rows.push_back(SplitLine(line, layout, columns.size()));
  }
  return std::make_shared<Table>(std::move(columns), std::move(rows));
}

std::shared_ptr<const Table> LoadTable(const std::string& dir, std::string_view file_name) {
  auto parse = [](std::string_view text, std::string_view name) -> std::shared_ptr<const void> {
    return ParseTable(text, LayoutOf(name));
  };
  return std::static_pointer_cast<const Table>(FileCache::Global().Get(dir, file_name, parse));
}

}  // namespace zuvin
