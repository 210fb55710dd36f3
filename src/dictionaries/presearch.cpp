#include "dictionaries/presearch.h"

#include <algorithm>

#include "messages/texts.h"
#include "platform/bytes.h"

namespace zuvin {

std::optional<std::string> PreSearch::LookUp(const Connection& connection, std::uint64_t snapshot_serial,
                                             std::string_view text) {
  if (serial_ != snapshot_serial) {
    table_ = connection.PreSearchTable(&w1_);
    // Without the table, every length may hold: the query itself tells.
    lengths_ = table_ ? table_->LengthMask(w1_) : ~std::uint64_t{0};
    serial_ = snapshot_serial;
  }
  // A space after the first byte gives a second key without any space.
  const std::size_t space = text.find(' ');
  const bool two_keys = space != std::string_view::npos && space > 0;
  const std::size_t joined = two_keys ? text.size() - CountByte(text, ' ') : text.size();
  auto may_hold = [&](std::size_t length) { return (lengths_ >> std::min<std::size_t>(length, 63)) & 1; };
  if (!may_hold(text.size()) && !may_hold(joined)) return std::nullopt;
  // One key, not in the table: nothing to find.
  if (table_ && !two_keys && table_->RowsWhere(w1_, text).empty()) return std::nullopt;

  // The text itself, and without its spaces.
  std::string_view keys[2] = {text, {}};
  std::size_t key_count = 1;
  if (two_keys) {
    joined_.clear();
    for (char c : text)
      if (c != ' ') joined_ += c;
    keys[key_count++] = joined_;
  }
  std::string statement;
  if (!connection.SelectPreSearch(std::span<const std::string_view>(keys, key_count), &rows_, &statement))
    return std::nullopt;
  if (rows_.rows.empty()) return std::nullopt;
  std::string answer;
  for (std::size_t k = 0; k < rows_.rows.size(); ++k) {
    if (k > 0) answer += texts::Or();
    answer += rows_.rows[k];
  }
  return answer;
}

}  // namespace zuvin
