#include "dictionaries/address.h"

#include <span>

#include "dictionaries/chunks.h"
#include "platform/helpers.h"

namespace zuvin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `text` ends with `unit` as whole characters, and has more before it when
// `more` is asked.
bool EndsWithUnit(std::string_view text, std::string_view unit, bool more = false) {
  if (text.size() < unit.size() + (more ? 1 : 0) || text.substr(text.size() - unit.size()) != unit) return false;
  return IsCharBoundary(text, text.size() - unit.size());
}

// The run of digits at the end of `text`.
std::size_t TrailingDigits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[text.size() - 1 - n])) ++n;
  return n;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// The part of an address that a unit split off from its name ends (see
// SplitsOff); kOther for the street, which ends a road's name, and for any
// other kind.
AddressPart PartOf(const AddressUnit& u) {
  if (u.kind == "province") return AddressPart::kProvince;
  if (u.kind == "city") return AddressPart::kCity;
  if (u.kind == "district") return AddressPart::kDistrict;
  if (u.kind == "town" || u.kind == "numbered") return AddressPart::kDong;
  return AddressPart::kOther;
}

// The part of an administrative unit ending, kOther when there is none.
AddressPart AdministrativePart(std::string_view word, std::span<const AddressUnit> units) {
  for (const AddressUnit& u : units) {
    const AddressPart part = PartOf(u);
    if (part != AddressPart::kOther && EndsWithUnit(word, u.unit, true)) return part;
  }
  return AddressPart::kOther;
}

// A road unit: the street (길) is one too.
bool IsRoad(const AddressUnit& u) { return u.kind == "road" || u.kind == "street"; }

// The number and the reading as the options ask: "5(o)" or "5".
std::string NumberWithReading(std::string_view digits, bool reading, const AddressTables& tables,
                              const AddressOptions& options) {
  std::string out(digits);
  if (reading && options.numbers == AddressOptions::UnitNumbers::kReading && tables.numbers)
    if (const std::string_view* r = tables.numbers->ColonValue(digits)) out += "(" + std::string(*r) + ")";
  return out;
}

// The name of a road as written before its unit: its replacement, and a
// number at its end apart (중앙3로: Jungang 3-ro).
std::string RoadName(std::string_view name, const AddressTables& tables) {
  const std::size_t d = TrailingDigits(name);
  std::string place(name.substr(0, name.size() - d));
  tables.replace(place);
  if (d == 0) return place;
  return place + (place.empty() ? "" : " ") + std::string(name.substr(name.size() - d));
}

// A road: Name-daero, Name-ro, Name-gil, a number before the unit apart,
// and a branch after it: Gangnam-daero 54-gil, Simin-ro 5beon-gil. False
// when the chunk ends in no road unit.
bool RewriteRoad(std::string& chunk, std::span<const AddressUnit> units, const AddressTables& tables) {
  // A branch: a number, then 번길 or 길, after the road (or typed apart).
  for (const AddressUnit& b : units) {
    if ((b.kind != "branch" && b.kind != "street") || !EndsWithUnit(chunk, b.unit)) continue;
    const std::string_view before = std::string_view(chunk).substr(0, chunk.size() - b.unit.size());
    const std::size_t d = TrailingDigits(before);
    if (d == 0) continue;
    std::string tail(before.substr(before.size() - d));
    tail += b.kind == "branch" ? std::string(b.letters) : "-" + std::string(b.letters);
    std::string road(before.substr(0, before.size() - d));
    if (!road.empty() && !RewriteRoad(road, units, tables)) tables.replace(road);
    if (!road.empty()) road += ' ';
    chunk = road + tail;
    return true;
  }
  for (const AddressUnit& r : units) {
    if (!IsRoad(r) || !EndsWithUnit(chunk, r.unit)) continue;
    const std::string_view name = std::string_view(chunk).substr(0, chunk.size() - r.unit.size());
    chunk = RoadName(name, tables);  // made before the chunk it views is replaced
    chunk += '-';
    chunk += r.letters;
    return true;
  }
  return false;
}

// 지하, 지하1, 지하1층: a basement floor.
bool IsBasement(std::string_view word, const AddressUnit& basement, std::span<const AddressUnit> units) {
  if (!word.starts_with(basement.unit)) return false;
  std::string_view rest = word.substr(basement.unit.size());
  for (const AddressUnit& f : units)
    if (f.kind == "detail" && EndsWithUnit(rest, f.unit, true) &&
        AllDigits(rest.substr(0, rest.size() - f.unit.size())))
      rest.remove_suffix(f.unit.size());
  return rest.empty() || AllDigits(rest);
}

// A building or lot number: 209, 56-1, 산, 산56-1.
bool IsLotNumber(std::string_view word) {
  constexpr std::string_view san = "산";
  if (word.starts_with(san)) word.remove_prefix(san.size());
  if (word.empty()) return true;
  const std::size_t dash = word.find('-');
  if (dash == std::string_view::npos) return AllDigits(word);
  return AllDigits(word.substr(0, dash)) && AllDigits(word.substr(dash + 1));
}

// The metropolitan unit of a chunk: in full when typed alone (true: the
// chunk is written), the name and the short form inside an address.
bool RewriteMetro(std::string& chunk, std::span<const AddressUnit> units, const AddressContext& context) {
  for (const AddressUnit& u : units) {
    if (u.kind != "metro" || !EndsWithUnit(chunk, u.unit, true)) continue;
    chunk.resize(chunk.size() - u.unit.size());
    if (!context.in_address) {
      chunk += '-';
      chunk += u.letters;
      return true;
    }
    chunk += u.short_form;
    return false;
  }
  return false;
}

}  // namespace

std::vector<AddressUnit> AddressUnitsOf(const TokenList* units) {
  std::vector<AddressUnit> out;
  if (!units) return out;
  for (const std::string& token : units->tokens()) {
    const std::string_view t = token;
    const std::size_t a = t.find(':');
    const std::size_t b = a == std::string_view::npos ? a : t.find(':', a + 1);
    if (b == std::string_view::npos || a == 0) continue;
    const std::size_t c = t.find(':', b + 1);
    AddressUnit u{t.substr(0, a), t.substr(a + 1, b - a - 1),
                  t.substr(b + 1, c == std::string_view::npos ? c : c - b - 1),
                  c == std::string_view::npos ? std::string_view() : t.substr(c + 1)};
    if (!u.letters.empty()) out.push_back(u);
  }
  return out;
}

bool SplitsOff(const AddressUnit& unit) { return PartOf(unit) != AddressPart::kOther || unit.kind == "street"; }

bool IsNumberedUnitWord(std::string_view word, std::span<const AddressUnit> units) {
  for (const AddressUnit& u : units)
    if (u.kind == "numbered" && EndsWithUnit(word, u.unit, true) &&
        AllDigits(word.substr(0, word.size() - u.unit.size())))
      return true;
  return false;
}

bool IsBarePlaceName(std::string_view word, std::span<const AddressUnit> units) {
  // Characters other than ASCII alone.
  if (word.empty()) return false;
  for (char c : word)
    if (static_cast<unsigned char>(c) < 0x80) return false;
  return AdministrativePart(word, units) == AddressPart::kOther;
}

void RewriteAddressChunk(std::string& chunk, const AddressTables& tables, const AddressContext& context,
                         const AddressOptions& options) {
  if (chunk.empty() || AllDigits(chunk)) return;  // a building or lot number stays as it is
  if (tables.exceptions && tables.exceptions->Contains(chunk)) return;
  const std::span<const AddressUnit> units = tables.units;

  // A metropolitan unit: in full when typed alone, short inside an address.
  if (RewriteMetro(chunk, units, context)) return;

  // A number and a dong's unit: the name, the number with its reading, the
  // unit (봉천1동 Bongcheon 1(il)-dong); a number alone before the unit is a
  // building's (101동 101-dong), unless its name was typed apart (종로 2가).
  for (const AddressUnit& u : units) {
    if (u.kind != "numbered" || !EndsWithUnit(chunk, u.unit, true)) continue;
    const std::string_view before = std::string_view(chunk).substr(0, chunk.size() - u.unit.size());
    const std::size_t d = TrailingDigits(before);
    if (d == 0) break;
    std::string name(before.substr(0, before.size() - d));
    const bool named = !name.empty();
    if (named) tables.replace(name);
    chunk = name + (named ? " " : "") +
            NumberWithReading(before.substr(before.size() - d), named || context.after_name, tables, options) + "-" +
            std::string(u.letters);
    return;
  }

  // The details of a building: 1203호 1203-ho, 3층 3F, 지하1층 B1.
  for (const AddressUnit& u : units) {
    if (u.kind != "basement" || !IsBasement(chunk, u, units)) continue;
    // The floor's unit is implied by the basement's letters: B1.
    std::string_view rest = std::string_view(chunk).substr(u.unit.size());
    // 지하 alone is a basement only among the words of an address (지하 1층);
    // typed by itself it is the word.
    if (rest.empty() && !context.in_address) break;
    std::size_t d = 0;
    while (d < rest.size() && IsDigit(rest[d])) ++d;
    chunk = std::string(u.letters) + std::string(rest.substr(0, d));
    return;
  }
  for (const AddressUnit& u : units) {
    if (u.kind != "detail" || !EndsWithUnit(chunk, u.unit, true)) continue;
    const std::string_view before = std::string_view(chunk).substr(0, chunk.size() - u.unit.size());
    const std::size_t d = TrailingDigits(before);
    if (d == 0) break;
    std::string name(before.substr(0, before.size() - d));
    if (!name.empty()) tables.replace(name);
    chunk = name + (name.empty() ? "" : " ") + std::string(before.substr(before.size() - d)) + std::string(u.letters);
    return;
  }

  // A road, unless it names the dong whose number follows (종로 2가).
  if (!context.before_numbered && RewriteRoad(chunk, units, tables)) return;

  tables.replace(chunk);
  if (tables.exceptions) HyphenateAddressUnit(*tables.exceptions, units, chunk);
}

AddressPart ClassifyAddressWord(std::string_view word, std::span<const AddressUnit> units,
                                const AddressContext& context) {
  while (!word.empty() && (word.back() == ',' || word.back() == '\r' || word.back() == '\n')) word.remove_suffix(1);
  if (word.empty()) return AddressPart::kOther;
  if (word.size() == 5 && AllDigits(word)) return AddressPart::kPostcode;
  if (IsLotNumber(word)) return AddressPart::kNumber;
  for (const AddressUnit& u : units) {
    const bool ends = EndsWithUnit(word, u.unit);
    const std::string_view before = word.substr(0, word.size() - (ends ? u.unit.size() : 0));
    if (u.kind == "basement" && IsBasement(word, u, units)) return AddressPart::kDetail;
    if (!ends) continue;
    if (u.kind == "detail" && AllDigits(before)) return AddressPart::kDetail;
    if (u.kind == "numbered" && AllDigits(before))
      return context.after_name ? AddressPart::kNumbered : AddressPart::kDetail;
    if (u.kind == "branch" && AllDigits(before)) return AddressPart::kBranch;
    if (IsRoad(u) && AllDigits(before) && !before.empty()) return AddressPart::kBranch;
    if (u.kind == "metro" && !before.empty()) return AddressPart::kProvince;
    if ((IsRoad(u) || u.kind == "branch") && !before.empty() && !context.before_numbered) return AddressPart::kRoad;
  }
  return AdministrativePart(word, units);
}

bool IsAddressLine(const std::vector<AddressPart>& parts) {
  if (parts.size() < 2) return false;
  for (AddressPart p : parts)
    if (p == AddressPart::kNumber || p == AddressPart::kDetail || p == AddressPart::kPostcode) return true;
  return false;
}

std::string EnglishOrder(const std::vector<std::string>& words, const std::vector<AddressPart>& parts) {
  // The parts in the order typed, each of one or more words.
  struct Group {
    AddressPart part;
    std::string text;
  };
  std::vector<Group> groups;
  auto bare = [](std::string w) {
    while (!w.empty() && (w.back() == ',' || w.back() == ' ')) w.pop_back();
    return w;
  };
  for (std::size_t i = 0; i < words.size() && i < parts.size(); ++i) {
    const std::string w = bare(words[i]);
    if (w.empty()) continue;
    const AddressPart p = parts[i];
    Group* last = groups.empty() ? nullptr : &groups.back();
    // Words that make one part with the part before: 101-dong 1203-ho,
    // Gangnam-daero 54-gil, San 56-1, Jongno 2(i)-ga.
    const bool joins =
        last && ((p == AddressPart::kDetail && last->part == AddressPart::kDetail) ||
                 (p == AddressPart::kBranch && last->part == AddressPart::kRoad) || p == AddressPart::kNumbered ||
                 (p == AddressPart::kNumber && last->part == AddressPart::kNumber &&
                  last->text.find(' ') == std::string::npos && !AllDigits(last->text)));
    if (joins) {
      last->text += ' ';
      last->text += w;
      if (p == AddressPart::kNumbered) last->part = AddressPart::kDong;
    } else if (last && p == AddressPart::kNumber && last->part == AddressPart::kRoad) {
      last->text.insert(0, w + " ");  // 209 Sejong-daero
      last->part = AddressPart::kNumber;
    } else {
      groups.push_back({p, w});
    }
  }
  // A number that went with its road, typed before a detail, stays a
  // number: the details come first, then the rest smallest first.
  std::string out;
  auto add = [&out](const std::string& text) {
    if (!out.empty()) out += ", ";
    out += text;
  };
  for (const Group& g : groups)
    if (g.part == AddressPart::kDetail) add(g.text);
  for (auto g = groups.rbegin(); g != groups.rend(); ++g)
    if (g->part != AddressPart::kDetail && g->part != AddressPart::kPostcode) add(g->text);
  for (const Group& g : groups)
    if (g.part == AddressPart::kPostcode) add(g.text);
  return out;
}

}  // namespace zuvin
