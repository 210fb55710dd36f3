// Pronunciation-based romanization read back into Hangul: what the forward
// rules write for the lexicon's words and the surnames, looked up by its
// letters (small, without hyphens), made once for each snapshot of a data
// directory by the engine's own forward conversion and shared. Compiled
// into flat arrays (the keys and the Hangul one after another, their
// offsets, a hash table of the keys), which the disk cache keeps between
// runs: made anew only when a table it was made from changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tablestore/disk_cache.h"

namespace zuvin {

class RomanIndex {
 public:
  enum class Kind : std::uint8_t { kWord, kSurname };

  // The entries of one key: the lexicon's words first, the commoner first,
  // each spelling once. Empty when the key has none.
  class Entries {
   public:
    Entries() = default;
    explicit operator bool() const { return size_ != 0; }
    std::size_t size() const { return size_; }
    std::string_view hangul(std::size_t k) const { return {index_->hangul_ + at_[2 * k], at_[2 * k + 1] >> 1}; }
    Kind kind(std::size_t k) const { return (at_[2 * k + 1] & 1) ? Kind::kSurname : Kind::kWord; }

   private:
    friend class RomanIndex;
    Entries(const RomanIndex* index, const std::uint32_t* at, std::size_t size) : index_(index), at_(at), size_(size) {}
    const RomanIndex* index_ = nullptr;
    const std::uint32_t* at_ = nullptr;  // per entry: where its Hangul begins, its length << 1 | its kind
    std::size_t size_ = 0;
  };

  // Gathers the entries, then compiles them.
  class Builder {
   public:
    void Reserve(std::size_t entries);
    // `hangul` must outlive the builder.
    void Add(std::string_view key, std::string_view hangul, Kind kind, float commonness);
    std::shared_ptr<const RomanIndex> Finish(std::vector<disk_cache::Input> inputs);

   private:
    struct Added {
      std::uint32_t key_at, key_size, order;
      Kind kind;
      float commonness;
      std::string_view hangul;
    };
    std::string keys_;
    std::vector<Added> added_;
  };

  // The index of a compiled payload (as Builder makes it); null when it is
  // not whole.
  static std::shared_ptr<const RomanIndex> FromBlob(std::shared_ptr<const CachedBlob> blob);

  // The entries whose romanization has these letters (small, no hyphen).
  Entries Find(std::string_view key) const;
  std::size_t size() const { return keys_; }
  // The payload, and the tables it was made from.
  std::string_view payload() const { return blob_->payload(); }
  const std::vector<disk_cache::Input>& inputs() const { return blob_->inputs(); }

 private:
  RomanIndex() = default;
  std::string_view key(std::size_t k) const { return {key_text_ + key_at_[k], key_at_[k + 1] - key_at_[k]}; }

  std::shared_ptr<const CachedBlob> blob_;  // what the views point into
  std::size_t keys_ = 0;
  const std::uint32_t* key_at_ = nullptr;    // keys_ + 1 offsets into key_text_
  const std::uint32_t* entry_at_ = nullptr;  // keys_ + 1: where each key's entries begin
  const std::uint32_t* slots_ = nullptr;     // a power of two of them: a key's number + 1, or 0
  std::uint32_t slot_mask_ = 0;
  const std::uint32_t* entries_ = nullptr;  // two numbers each (see Entries)
  const char* key_text_ = "";
  const char* hangul_ = "";
};

// The letters of a romanization as they are looked up: small, and only the
// letters (Jongno-gu and jongnogu are one key).
std::string RomanKey(std::string_view roman);

}  // namespace zuvin
