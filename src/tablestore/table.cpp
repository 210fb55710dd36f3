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
  for (std::size_t c = 0; c < columns_.size(); ++c) BuildIndex(static_cast<int>(c), indexes_[c]);
}

std::uint64_t Table::Hash(std::string_view key) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a: keys are short
  for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ULL;
  return h ^ (h >> 29);
}

void Table::BuildIndex(int column, Index& index) const {
  std::size_t size = 16;
  while (size < rows_.size() * 2) size <<= 1;
  index.slots.assign(size, 0);
  std::vector<std::vector<std::uint32_t>> members;
  for (std::uint32_t r = 0; r < rows_.size(); ++r) {
    std::string_view key = Field(r, column);
    std::size_t s = Hash(key) & (size - 1);
    while (index.slots[s] != 0 && index.groups[index.slots[s] - 1].key != key) s = (s + 1) & (size - 1);
    if (index.slots[s] == 0) {
      index.groups.push_back({key, 0, 0});
      members.emplace_back();
      index.slots[s] = static_cast<std::uint32_t>(index.groups.size());
    }
    members[index.slots[s] - 1].push_back(r);
  }
  for (std::size_t g = 0; g < members.size(); ++g) {
    index.groups[g].begin = static_cast<std::uint32_t>(index.rows.size());
    index.groups[g].count = static_cast<std::uint32_t>(members[g].size());
    index.rows.insert(index.rows.end(), members[g].begin(), members[g].end());
  }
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

std::span<const std::uint32_t> Table::RowsWhere(int column, std::string_view value) const {
  if (column < 0 || static_cast<std::size_t>(column) >= indexes_.size()) return {};
  const Index& index = indexes_[column];
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t s = Hash(value) & mask; index.slots[s] != 0; s = (s + 1) & mask) {
    const Index::Group& g = index.groups[index.slots[s] - 1];
    if (g.key == value) return {index.rows.data() + g.begin, g.count};
  }
  return {};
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
