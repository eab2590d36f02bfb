#pragma once
// The one reading of the configuration file's debug mask key, shared by the
// libraries (which take the mask when they load) and the troubleshooter
// (which shows and rewrites it), so that both see the same key.
//
// A key line begins with "DbgMask=", then optional blanks, an optional "0x"
// or "0X" and one or more hexadecimal digits; a line beginning with anything
// else (a blank, a comment sign) is not a key. The first key line from the
// top holds the mask; a number longer than 16 significant digits is refused,
// a longer one than 8 keeps its low 32 bits.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Trelvane::Dbg {

struct DbgMaskKey {
  bool found = false;       // the line is a key line
  bool in_range = false;    // its number has at most 16 significant digits
  uint32_t value = 0;       // low 32 bits of the number
  std::size_t number_begin = 0; // where the number (with its "0x") starts in the line
  std::size_t number_end = 0;   // one past its last digit
};

DbgMaskKey FindDbgMaskKey(std::string_view line);

// The first key line of a whole text (lines split at '\n').
DbgMaskKey FindDbgMaskKeyInText(std::string_view text);

} // namespace Trelvane::Dbg
