#pragma once
// Names of the public enumeration values.
//
// Each public enumeration has a constant table of rows, contiguous from its
// first value, generated from the data files beside this header. The library
// (traces, error texts, the exported name functions) and the foundation's
// converters name values through these tables alone. Lookups are thread-safe:
// the tables are read-only and the only texts built at run time are those of
// the receive-modify-transmit stream types, built once per code and kept for
// the life of the library.

#include "ZephrinHD.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Trelvane {

// One row of a name table.
struct EnumStrings {
  int32_t Value_i;
  const char *pString_c;       // symbolic name, as the enumerator is spelled
  const char *pPrettyString_c; // descriptive text
};

struct EnumTable;
// A special case consulted before the table: a row when the value is its own.
using EnumSpecialCase = std::optional<EnumStrings> (*)(const EnumTable &Table_X, int32_t Value_i);

struct EnumTable {
  const char *pTypeName_c;      // "_ZEP_X"
  int32_t First_i;              // value of the first row
  const EnumStrings *pRows_X;   // unassigned values inside the range have null texts
  uint32_t NbRows_UL;
  EnumStrings Count_X;          // {count value, count identifier, count identifier}
  const EnumStrings *pExtraRows_X; // members without a row, named by the special case
  uint32_t NbExtraRows_UL;
  EnumSpecialCase pSpecialCase;
};

// The row of a value: the special case, else the table row, else the count row.
EnumStrings LookupEnumStrings(const EnumTable &Table_X, int32_t Value_i);

// Receive-modify-transmit stream types (values above 1023).
std::optional<EnumStrings> rx_m_tx_handler(const EnumTable &Table_X, int32_t Value_i);
// The disabled PTP delay mechanism (254), a member outside the table.
std::optional<EnumStrings> ptp_delaymechanism_disabled_handler(const EnumTable &Table_X, int32_t Value_i);

// The row of a value of a public enumeration; library code names values in
// traces and error texts through it.
template <typename T> EnumStrings enum_to_string(T Value_E);

// Whether a 32-bit value is one of an enumeration's members (its count
// member and the placeholders of its table excepted). Calls that take an
// enumeration from a caller check the value with it before they use it.
template <typename T> bool enum_is_listed(uint32_t Value_UL);
template <typename T> bool enum_is_listed(T Value_E) { return enum_is_listed<T>(static_cast<uint32_t>(Value_E)); }

#include "Repository/Enums/EnumNamesDecl.inc"

} // namespace Trelvane
