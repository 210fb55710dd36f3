// The pre-search dictionary: whole texts answered outright by presear.txt.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "tablestore/connection.h"

namespace zuvin {

// Kept by one engine: presear.txt's table and the lengths of its keys, for
// the snapshot they were read from. Most texts (one key of a length the
// table lacks, or absent from it) are turned away by them without a query.
class PreSearch {
 public:
  // The answer for a whole text: its rows joined by
  // " 또는 ", or nothing. A text with a space after its first byte is also
  // looked up without its spaces. `snapshot_serial` names the snapshot the
  // connection reads, for what is kept from it.
  std::optional<std::string> LookUp(const Connection& connection, std::uint64_t snapshot_serial, std::string_view text);

 private:
  // False when no key has the sign of `key` (see KeySign).
  bool MayHold(std::string_view key) const {
    const unsigned sign = KeySign(key);
    return (signs_[sign >> 6] >> (sign & 63)) & 1;
  }

  std::uint64_t serial_ = 0;
  std::uint64_t lengths_ = 0;           // bit k: a key of k bytes, 63 for longer
  std::vector<std::uint64_t> signs_;    // bit k: a key of the sign k (with a table)
  std::shared_ptr<const Table> table_;  // null: the query itself tells
  int w1_ = -1;
  std::string joined_;
  QueryResult<std::string_view> rows_;
};

}  // namespace zuvin
