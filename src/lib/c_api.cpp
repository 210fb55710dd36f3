// The C API of libzuvin over the C++ one; no exception crosses it.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

#include "zuvin/zuvin.h"
#include "zuvin/zuvin_c.h"

struct zuvin_romanizer {
  explicit zuvin_romanizer(std::string dir) : romanizer(std::move(dir)) {}
  zuvin::Romanizer romanizer;
  // The reason of each thread's last failed call on this handle.
  mutable std::mutex mutex;
  mutable std::unordered_map<std::thread::id, std::string> errors;

  void SetError(std::string why) const {
    std::lock_guard<std::mutex> lock(mutex);
    errors[std::this_thread::get_id()] = std::move(why);
  }
  const char* GetError() const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = errors.find(std::this_thread::get_id());
    return it == errors.end() ? "" : it->second.c_str();
  }
};

namespace {

thread_local std::string last_error;

// The modes a call takes: their names, then their numbers.
std::string ModeList() {
  std::string list;
  for (int k = 0; k < zuvin::kModeCount; ++k) list += zuvin::ModeName(zuvin::Mode(k)) + std::string(", ");
  return list + "or 1 to " + std::to_string(zuvin::kModeCount);
}

char* Romanize(zuvin_romanizer* r, const char* utf8, size_t len, const char* mode, const zuvin_options* options,
               size_t* out_len) {
  if (!r) return nullptr;
  try {
    r->SetError({});
    zuvin::Mode m{};
    if (!mode || !zuvin::ModeFromName(mode, &m)) {
      r->SetError(std::string("unknown mode '") + (mode ? mode : "(null)") + "' (" + ModeList() + ")");
      return nullptr;
    }
    if (!utf8 && len > 0) {
      r->SetError("no text given (NULL)");
      return nullptr;
    }
    zuvin::Options o;
    if (options) {
      if (options->customary_surname) o.surname = zuvin::Options::Surname::Customary;
      if (options->hyphen_given_name) o.given_name = zuvin::Options::GivenName::Hyphen;
      if (options->upper_case) o.name_case = zuvin::Options::Case::Upper;
      if (options->given_name_first) o.name_order = zuvin::Options::Order::GivenFirst;
      if (options->english_address_order) o.address_order = zuvin::Options::AddressOrder::English;
      if (options->plain_unit_numbers) o.unit_numbers = zuvin::Options::UnitNumbers::Plain;
      if (options->hyphen_syllables) o.syllables = zuvin::Options::Syllables::Hyphen;
      if (options->read_hanja) o.hanja = zuvin::Options::Hanja::Read;
    }
    const std::string out = r->romanizer.Romanize(std::string_view(utf8 ? utf8 : "", len), m, o);
    char* s = static_cast<char*>(std::malloc(out.size() + 1));
    if (!s) {
      r->SetError("not enough memory for the result");
      return nullptr;
    }
    std::memcpy(s, out.data(), out.size());
    s[out.size()] = '\0';
    if (out_len) *out_len = out.size();
    return s;
  } catch (const std::exception& e) {
    try {
      r->SetError(e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      r->SetError("unknown failure");
    } catch (...) {
    }
  }
  return nullptr;
}

}  // namespace

extern "C" {

zuvin_romanizer* zuvin_new(const char* data_dir) {
  try {
    last_error.clear();
    return new zuvin_romanizer(data_dir ? data_dir : "");
  } catch (const std::exception& e) {
    try {
      last_error = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      last_error = "unknown failure";
    } catch (...) {
    }
  }
  return nullptr;
}

const char* zuvin_last_error(void) { return last_error.c_str(); }

char* zuvin_romanize(zuvin_romanizer* r, const char* utf8, size_t len, const char* mode, size_t* out_len) {
  return Romanize(r, utf8, len, mode, nullptr, out_len);
}

char* zuvin_romanize_ex(zuvin_romanizer* r, const char* utf8, size_t len, const char* mode,
                        const zuvin_options* options, size_t* out_len) {
  return Romanize(r, utf8, len, mode, options, out_len);
}

const char* zuvin_error(const zuvin_romanizer* r) {
  if (!r) return "no romanizer (NULL)";
  try {
    return r->GetError();
  } catch (...) {
    return "unknown failure";
  }
}

void zuvin_string_free(char* s) { std::free(s); }

void zuvin_free(zuvin_romanizer* r) { delete r; }

const char* zuvin_version(void) { return zuvin::Version(); }

}  // extern "C"
