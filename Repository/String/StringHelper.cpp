/*
 * Trims, cuts and reassembles delimited text and turns numbers into decimal, true/false or
 * hexadecimal text. The field functions share one model: the text is cut at delimiter characters
 * and the pieces go through Trim, so Split and GetNthSubString have to agree on what a field is,
 * and SetNthSubString works on the result of Split. A null character set or separator is read as
 * an empty string. Nothing is kept between calls.
 */
#include "Repository/String/StringHelper.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace StringHelper_NS {

const char *const WHITESPACES = " \t\n\r\f\v";

namespace {
const char *SetOrEmpty(const char *pSet_c) { return pSet_c ? pSet_c : ""; }

// The width is set after "0x" has been written, so the prefix does not count towards it: 0xAB with
// width 4 gives "0x00AB". A value with more digits than the width is not cut.
std::string HexText(unsigned int Value_UL, uint32_t Width_UL) {
  std::ostringstream Stream;
  Stream << "0x" << std::uppercase << std::hex << std::setfill('0') << std::setw(static_cast<int>(Width_UL))
         << Value_UL;
  return Stream.str();
}
} // namespace

std::string LeftTrim(const std::string &Text, const char *pSet_c) {
  // An empty set matches no character, so a non-empty text comes back whole. npos means that the
  // text was empty or made up of set characters alone.
  size_t First_sz = Text.find_first_not_of(SetOrEmpty(pSet_c));
  return First_sz == std::string::npos ? std::string() : Text.substr(First_sz);
}

std::string RightTrim(const std::string &Text, const char *pSet_c) {
  size_t Last_sz = Text.find_last_not_of(SetOrEmpty(pSet_c));
  return Last_sz == std::string::npos ? std::string() : Text.substr(0, Last_sz + 1);
}

std::string Trim(const std::string &Text, const char *pSet_c) { return RightTrim(LeftTrim(Text, pSet_c), pSet_c); }

std::vector<std::string> Split(const std::string &Text, const char *pDelimiters_c) {
  std::vector<std::string> Fields;
  // Without this test a blank text would give one empty field instead of none.
  if (Trim(Text, WHITESPACES).empty())
    return Fields;
  const char *pSet_c = SetOrEmpty(pDelimiters_c);
  size_t Begin_sz = 0;
  for (;;) {
    size_t End_sz = Text.find_first_of(pSet_c, Begin_sz);
    if (End_sz == std::string::npos) {
      Fields.push_back(Trim(Text.substr(Begin_sz), WHITESPACES));
      return Fields;
    }
    Fields.push_back(Trim(Text.substr(Begin_sz, End_sz - Begin_sz), WHITESPACES));
    // After a trailing delimiter Begin_sz equals the text length, which substr still accepts, so
    // "a,b," ends with an empty third field.
    Begin_sz = End_sz + 1;
  }
}

// The field Split would give at Index_UL: the fields before it are skipped,
// not copied (the SDP attributes read one field of a line at a time).
std::string GetNthSubString(uint32_t Index_UL, const std::string &Text, const char *pDelimiters_c) {
  if (Text.find_first_not_of(WHITESPACES) == std::string::npos)
    return std::string();
  const char *pSet_c = SetOrEmpty(pDelimiters_c);
  size_t Begin_sz = 0;
  for (uint32_t Field_UL = 0; Field_UL < Index_UL; ++Field_UL) {
    const size_t End_sz = Text.find_first_of(pSet_c, Begin_sz);
    if (End_sz == std::string::npos)
      return std::string();
    Begin_sz = End_sz + 1;
  }
  const size_t End_sz = Text.find_first_of(pSet_c, Begin_sz);
  return Trim(Text.substr(Begin_sz, End_sz == std::string::npos ? std::string::npos : End_sz - Begin_sz), WHITESPACES);
}

bool SetNthSubString(uint32_t Index_UL, std::string &Text, const std::string &Value, const char *pDelimiters_c) {
  std::vector<std::string> Fields = Split(Text, pDelimiters_c);
  if (Index_UL >= Fields.size())
    return false;
  // The new value goes in as given, without the trimming the other fields went through.
  Fields[Index_UL] = Value;
  std::string Rebuilt;
  for (const std::string &Field : Fields) {
    if (!Rebuilt.empty())
      Rebuilt += SetOrEmpty(pDelimiters_c);
    Rebuilt += Field;
  }
  Text = Rebuilt;
  return true;
}

std::pair<std::string, std::string> DecodeKeyPair(const std::string &Text, const char *pSeparator_c) {
  const char *pSeparator = SetOrEmpty(pSeparator_c);
  // Only the first separator cuts: "a = b=c" with "=" gives "a" and "b=c". An empty separator is
  // found at position 0, which leaves the key empty and puts the whole text into the value.
  size_t At_sz = Text.find(pSeparator);
  if (At_sz == std::string::npos)
    return {};
  return {Trim(Text.substr(0, At_sz), WHITESPACES), Trim(Text.substr(At_sz + strlen(pSeparator)), WHITESPACES)};
}

template <> std::string DataToString<unsigned int>(const unsigned int &Value) { return std::to_string(Value); }

template <> std::string DataToString<unsigned char>(const unsigned char &Value) {
  return std::to_string(static_cast<unsigned int>(Value));
}

template <> std::string DataToString<int>(const int &Value) { return Value ? "true" : "false"; }

template <> std::string DataToHexString<unsigned int>(const unsigned int &Value, uint32_t Width_UL) {
  return HexText(Value, Width_UL);
}

template <> std::string DataToHexString<unsigned char>(const unsigned char &Value, uint32_t Width_UL) {
  return HexText(Value, Width_UL);
}

} // namespace StringHelper_NS
