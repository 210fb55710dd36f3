// Road-name addresses: roads (세종대로 Sejong-daero, 선릉로14길 Seolleung-ro
// 14-gil), numbered units (봉천1동 Bongcheon 1(il)-dong), the details of a
// building (101동 1203호 101-dong 1203-ho, 3층 3F), the long and short forms
// of the metropolitan units, and the parts of a whole address line for its
// English order (209 Sejong-daero, Jongno-gu, Seoul).
//
// The units and their Roman letters come from addrunit.txt (also the
// administrative units split off with a hyphen: 종로구 종로-구), the
// readings of the numbers from addrnum.txt; a place name is written by the
// syllables' letters as any address word. Every text is UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tablestore/tokens.h"

namespace zuvin {

// How addresses are written. The defaults: each part in place, as typed,
// and a number before a unit with its reading, as the rules' examples do.
struct AddressOptions {
  enum class Order { kAsTyped, kEnglish };      // as typed / smallest unit first, with commas
  enum class UnitNumbers { kReading, kPlain };  // Jongno 5(o)-ga / Jongno 5-ga
  Order order = Order::kAsTyped;
  UnitNumbers numbers = UnitNumbers::kReading;
  bool operator==(const AddressOptions&) const = default;
};

// Where a word stands among the words of its text.
struct AddressContext {
  // The text has other words: a metropolitan unit is written short
  // (서울특별시 종로구 Seoul Jongno-gu; 서울특별시 alone Seoul-teukbyeolsi).
  bool in_address = false;
  // The next word is a number with a dong's unit (종로 2가): this word is
  // the dong's name, not a road.
  bool before_numbered = false;
  // The word before is a place name without a unit (종로 2가): the number
  // of this word is the dong's, and takes its reading.
  bool after_name = false;
};

// One unit of addrunit.txt, "unit:kind:letters[:short]", its parts viewing
// the list's token.
struct AddressUnit {
  std::string_view unit, kind, letters, short_form;
};
// The units of the list in its order (longest first, as the generator
// writes them); a token of another shape is skipped, and a null list has
// none.
std::vector<AddressUnit> AddressUnitsOf(const TokenList* units);
// A unit split off from the name before it with a hyphen and written by
// its syllables' letters: an administrative unit (도 시 군 구 읍 면), a
// numbered unit (동 가 리), the street (길).
bool SplitsOff(const AddressUnit& unit);

// What the address rules read: the units (AddressUnitsOf; none when their
// list cannot be read), the number list (null when it cannot be read), the
// exceptions (addrexp.txt), and the replacement of a place name
// (addrexp2.txt, through the caller).
struct AddressTables {
  std::span<const AddressUnit> units;
  const TokenList* numbers = nullptr;
  const TokenList* exceptions = nullptr;
  std::function<void(std::string&)> replace = [](std::string&) {};
};

// Rewrites one address chunk (syllables and digits) in place: the units of
// addrunit.txt in Roman letters, the place name left in syllables (with
// its replacement), the administrative unit endings split off with a
// hyphen (HyphenateAddressUnit).
void RewriteAddressChunk(std::string& chunk, const AddressTables& tables, const AddressContext& context,
                         const AddressOptions& options);

// A word of a number and a dong's unit alone (2가, 3동).
bool IsNumberedUnitWord(std::string_view word, std::span<const AddressUnit> units);
// A word of syllables alone without an administrative unit of the list at
// its end (종로, 퇴계로): a place name that a numbered unit may follow.
bool IsBarePlaceName(std::string_view word, std::span<const AddressUnit> units);

// The role of a word in a whole address line.
enum class AddressPart : std::uint8_t {
  kOther,     // a name or anything else: a part of its own
  kPostcode,  // five digits
  kNumber,    // a building or lot number: 209, 56-1, 산, 산56-1
  kDetail,    // 101동, 1203호, 3층, 지하1층
  kRoad,      // 세종대로, 선릉로14길
  kBranch,    // 14길, 5번길 typed apart from their road
  kNumbered,  // 2가 typed apart from its dong's name
  kDong,      // dong, ga, ri, eup, myeon
  kDistrict,  // gu
  kCity,      // si, gun
  kProvince,  // do and the metropolitan units
};
AddressPart ClassifyAddressWord(std::string_view word, std::span<const AddressUnit> units,
                                const AddressContext& context);

// True when the words' parts make a whole address: two words or more, one
// of them a building or lot number, a detail or a postcode.
bool IsAddressLine(const std::vector<AddressPart>& parts);

// The English order of a whole address from its converted words and their
// parts (as typed): the details first, then the other parts smallest
// first, a number before its road (209 Sejong-daero) and a lot number
// apart (San 56-1, Sillim-dong), the postcode last; parts joined by ", ".
std::string EnglishOrder(const std::vector<std::string>& words, const std::vector<AddressPart>& parts);

}  // namespace zuvin
