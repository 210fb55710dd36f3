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
    signs_.assign(table_ ? std::size_t{1} << 10 : 0, 0);
    if (table_)
      for (std::size_t r = 0; r < table_->size(); ++r) {
        const std::uint32_t sign = KeySign(table_->Field(r, w1_));
        signs_[sign >> 6] |= std::uint64_t{1} << (sign & 63);
      }
    serial_ = snapshot_serial;
  }
  // Most texts: one key, turned away by its length or its sign, without
  // looking further.
  if (table_ && (!((lengths_ >> std::min<std::size_t>(text.size(), 63)) & 1) || !MayHold(text))) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
  }
  // A space after the first byte gives a second key without any space.
  const std::size_t space = text.find(' ');
  const bool two_keys = space != std::string_view::npos && space > 0;
  const std::size_t joined = two_keys ? text.size() - CountByte(text, ' ') : text.size();
  auto may_hold = [&](std::size_t length) { return (lengths_ >> std::min<std::size_t>(length, 63)) & 1; };
  if (!may_hold(text.size()) && !may_hold(joined)) return std::nullopt;
  // One key, not in the table (nearly every text: its sign is no key's):
  // nothing to find.
  if (table_ && !two_keys && !MayHold(text)) return std::nullopt;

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
