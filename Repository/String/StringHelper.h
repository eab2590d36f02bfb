#pragma once
// Helpers for the text formats the library reads and writes itself (SDP
// session descriptions, EDID dumps): trimming, splitting at delimiter
// characters, the n-th field of a delimited text, key-value pairs and numbers
// as text. Stateless; safe from any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace StringHelper_NS {

// The whitespace set every caller passes and Split and DecodeKeyPair use.
extern const char *const WHITESPACES;

// The text without its leading (LeftTrim), trailing (RightTrim) or both
// (Trim) characters that belong to pSet_c.
std::string LeftTrim(const std::string &Text, const char *pSet_c);
std::string RightTrim(const std::string &Text, const char *pSet_c);
std::string Trim(const std::string &Text, const char *pSet_c);

// The fields of Text cut at every character of pDelimiters_c, each trimmed of
// whitespace. Empty fields are kept (n delimiters give n + 1 fields); a text
// that is only whitespace gives no field at all.
std::vector<std::string> Split(const std::string &Text, const char *pDelimiters_c);

// Field Index_UL of Split, or an empty text when there are not that many.
std::string GetNthSubString(uint32_t Index_UL, const std::string &Text, const char *pDelimiters_c);

// Replaces field Index_UL of Split and rebuilds Text from the trimmed fields,
// writing the whole delimiter string before a field once the rebuilt text is
// not empty. False, leaving Text unchanged, when there is no such field.
bool SetNthSubString(uint32_t Index_UL, std::string &Text, const std::string &Value,
                     const char *pDelimiters_c);

// (key, value) around the first occurrence of the separator string, both
// trimmed of whitespace; two empty texts when the separator does not occur.
std::pair<std::string, std::string> DecodeKeyPair(const std::string &Text, const char *pSeparator_c);

// unsigned int and unsigned char: decimal digits (a byte as a number); int:
// "true" for any non-zero value, "false" for zero.
template <typename T> std::string DataToString(const T &Value);
template <> std::string DataToString<unsigned int>(const unsigned int &Value);
template <> std::string DataToString<unsigned char>(const unsigned char &Value);
template <> std::string DataToString<int>(const int &Value);

// "0x" and upper-case hexadecimal digits, zero-padded on the left to at least
// Width_UL digits.
template <typename T> std::string DataToHexString(const T &Value, uint32_t Width_UL);
template <> std::string DataToHexString<unsigned int>(const unsigned int &Value, uint32_t Width_UL);
template <> std::string DataToHexString<unsigned char>(const unsigned char &Value, uint32_t Width_UL);

} // namespace StringHelper_NS
