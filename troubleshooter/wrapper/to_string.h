#pragma once
// Texts of values: the core library's own names for every public
// enumeration, decimal digits for numbers, "true"/"false" for booleans.
// Used to name properties and values in error messages and in reports.

#include "ZephrinHD.h"

#include <string>

namespace Trelvane::Wrapper {

template <typename T> std::string to_string(const T &value);
template <typename T> std::string to_pretty_string(const T &value);

#define ZEP_WRAPPER_ENUM(type, base)                                                                                  \
  template <> std::string to_string<type>(const type &value);                                                         \
  template <> std::string to_pretty_string<type>(const type &value);
#include "wrapper/WrapperEnums.inc"
#undef ZEP_WRAPPER_ENUM

template <> std::string to_string<unsigned int>(const unsigned int &value);
template <> std::string to_pretty_string<unsigned int>(const unsigned int &value);
template <> std::string to_string<int>(const int &value);
template <> std::string to_pretty_string<int>(const int &value);
template <> std::string to_string<unsigned long>(const unsigned long &value);
template <> std::string to_pretty_string<unsigned long>(const unsigned long &value);
template <> std::string to_string<bool>(const bool &value);
template <> std::string to_pretty_string<bool>(const bool &value);

} // namespace Trelvane::Wrapper
