/*
 * Gives each value a plain and a pretty text. For the enumerations listed in WrapperEnums.inc, a
 * macro writes both specialisations, which copy the raw 32 bits out and hand them to the core
 * library's naming functions. Numbers and booleans are written through a string stream instead,
 * with the same text in both forms.
 */
#include "wrapper/to_string.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace Trelvane::Wrapper {

namespace {

// The enumeration's 32 bits as they are: a value the enumeration does not
// name is passed on, never loaded as the enumeration type.
template <typename E> uint32_t raw_value(const E &value) {
  static_assert(sizeof(E) == sizeof(uint32_t), "public enumerations are 32 bits wide");
  uint32_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  return raw;
}

// Prints through operator<<, so a character type would come out as a character; the callers here
// pass only int, unsigned int and unsigned long.
template <typename T> std::string decimal(T value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

} // namespace

// The header expands the same list into declarations, so an entry added to the .inc needs both
// base_ToString and base_ToPrettyString in the core library.
#define ZEP_WRAPPER_ENUM(type, base)                                                                                  \
  template <> std::string to_string<type>(const type &value) { return base##_ToString(raw_value(value)); }            \
  template <> std::string to_pretty_string<type>(const type &value) {                                                 \
    return base##_ToPrettyString(raw_value(value));                                                                   \
  }
#include "wrapper/WrapperEnums.inc"
#undef ZEP_WRAPPER_ENUM

template <> std::string to_string<unsigned int>(const unsigned int &value) { return decimal(value); }
template <> std::string to_pretty_string<unsigned int>(const unsigned int &value) { return decimal(value); }
template <> std::string to_string<int>(const int &value) { return decimal(value); }
template <> std::string to_pretty_string<int>(const int &value) { return decimal(value); }
template <> std::string to_string<unsigned long>(const unsigned long &value) { return decimal(value); }
template <> std::string to_pretty_string<unsigned long>(const unsigned long &value) { return decimal(value); }
template <> std::string to_string<bool>(const bool &value) {
  std::ostringstream text;
  // Without boolalpha the stream would write 1 or 0.
  text << std::boolalpha << value;
  return text.str();
}
template <> std::string to_pretty_string<bool>(const bool &value) { return to_string(value); }

} // namespace Trelvane::Wrapper
