/*
 * Finds the debug mask key in configuration text. FindDbgMaskKeyInText cuts the text into lines
 * and gives each to FindDbgMaskKey until one is a key line, then moves the number's offsets from
 * line to text positions.
 */
#include "Repository/Dbg/DbgMaskText.h"

namespace Trelvane::Dbg {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

DbgMaskKey FindDbgMaskKey(std::string_view line) {
  static constexpr std::string_view kKey = "DbgMask=";
  DbgMaskKey key;
  if (line.substr(0, kKey.size()) != kKey)
    return key;
  std::size_t at = kKey.size();
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
    ++at;
  const std::size_t begin = at;
  // The prefix is skipped only when a digit follows it: "0xg" reads as the number 0, ending before
  // the "x".
  if (at + 1 < line.size() && line[at] == '0' && (line[at + 1] == 'x' || line[at + 1] == 'X') &&
      at + 2 < line.size() && hex_digit(line[at + 2]) >= 0)
    at += 2;
  uint64_t value = 0;
  std::size_t significant = 0;
  const std::size_t digits_begin = at;
  for (; at < line.size() && hex_digit(line[at]) >= 0; ++at) {
    // Leading zeros do not count, so twenty zeros and a 1 are still in range.
    if (significant > 0 || hex_digit(line[at]) != 0)
      ++significant;
    if (significant <= 16)
      value = (value << 4) | static_cast<uint64_t>(hex_digit(line[at]));
  }
  if (at == digits_begin)
    return key;
  key.found = true;
  key.in_range = significant <= 16;
  key.value = key.in_range ? static_cast<uint32_t>(value) : 0;
  key.number_begin = begin;
  key.number_end = at;
  return key;
}

DbgMaskKey FindDbgMaskKeyInText(std::string_view text) {
  std::size_t begin = 0;
  // At begin == size an empty last line is tried; end + 1 then ends the loop.
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos)
      end = text.size();
    DbgMaskKey key = FindDbgMaskKey(text.substr(begin, end - begin));
    if (key.found) {
      key.number_begin += begin;
      key.number_end += begin;
      return key;
    }
    begin = end + 1;
  }
  return DbgMaskKey();
}

} // namespace Trelvane::Dbg
