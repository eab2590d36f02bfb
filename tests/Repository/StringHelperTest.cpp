// String helpers of the SDP and EDID texts.
#include "Repository/String/StringHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace StringHelper_NS;
using Fields = std::vector<std::string>;

TEST(StringHelperTest, Trim) {
  struct Case {
    const char *pText_c, *pSet_c, *pLeft_c, *pRight_c, *pBoth_c;
  };
  // The set is a list of single characters, and trimming stops at the first one outside it.
  // "v=0\r\n" has nothing to lose on the left, so its left-trimmed form still ends in the line
  // break. An empty set removes nothing.
  const Case Cases[] = {
      {"  a b \t\n", WHITESPACES, "a b \t\n", "  a b", "a b"},
      {" \t\r\n\f\v", WHITESPACES, "", "", ""},
      {"", WHITESPACES, "", "", ""},
      {"v=0\r\n", "\r\n", "v=0\r\n", "v=0", "v=0"},
      {"xxaxx", "x", "axx", "xxa", "a"},
      {"abc", "", "abc", "abc", "abc"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(C.pLeft_c, LeftTrim(C.pText_c, C.pSet_c)) << "«" << C.pText_c << "»";
    EXPECT_EQ(C.pRight_c, RightTrim(C.pText_c, C.pSet_c)) << "«" << C.pText_c << "»";
    EXPECT_EQ(C.pBoth_c, Trim(C.pText_c, C.pSet_c)) << "«" << C.pText_c << "»";
  }
}

// Fields come back without surrounding whitespace. Text that is empty or blank has no fields at
// all, whereas a lone "," has two empty ones.
TEST(StringHelperTest, SplitKeepsEmptyFields) {
  struct Case {
    const char *pText_c, *pDelimiters_c;
    Fields Expected;
  };
  // Each character of the delimiter text separates by itself, so ";,"  cuts "a;b,c" twice. Without
  // delimiters the whole text is one field.
  const Case Cases[] = {
      {"   ", ",", {}},
      {"", ",", {}},
      {",", ",", {"", ""}},
      {" a ;b", ";", {"a", "b"}},
      {" a, b,,c ", ",", {"a", "b", "", "c"}},
      {"a,", ",", {"a", ""}},
      {"a;b,c", ";,", {"a", "b", "c"}},
      {"a b", "", {"a b"}},
      {"m=video 5004 RTP/AVP 96", " ", {"m=video", "5004", "RTP/AVP", "96"}},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Expected, Split(C.pText_c, C.pDelimiters_c)) << "«" << C.pText_c << "» at «" << C.pDelimiters_c << "»";
}

TEST(StringHelperTest, NthField) {
  // An index past the end gives the same empty text as an empty field, so the result alone can't
  // tell them apart.
  EXPECT_EQ("", GetNthSubString(5, "a b", " "));
  EXPECT_EQ("b", GetNthSubString(1, "a b", " "));
  EXPECT_EQ("", GetNthSubString(0, "  ", " "));
  // Any field is the one Split gives, also past the last delimiter, between
  // two, of a text without one and of a null or empty delimiter set.
  const char *const pTexts_c[] = {"a:b c", " a , b ,", ";;x ; ", "\tv=0 \r", ":", "one", " \t "};
  // In the set list, the null is cast because the elements of a braced list must share one type.
  for (const char *pText_c : pTexts_c)
    for (const char *pSet_c : {":", ", ;", " \t", "", static_cast<const char *>(nullptr)}) {
      const Fields Parts = Split(pText_c, pSet_c);
      // Runs one index past the last field on purpose, to cover the missing field as well.
      for (uint32_t Index_UL = 0; Index_UL <= Parts.size(); ++Index_UL)
        EXPECT_EQ(Index_UL < Parts.size() ? Parts[Index_UL] : "", GetNthSubString(Index_UL, pText_c, pSet_c))
            << "«" << pText_c << "» field " << Index_UL << " of «" << (pSet_c ? pSet_c : "null") << "»";
    }

  struct Case {
    uint32_t Index_UL;
    const char *pText_c, *pDelimiters_c;
    bool Result_B;
    const char *pAfter_c;
  };
  // The text is rebuilt from its trimmed fields, joined by the whole delimiter text: "a;b,c" with
  // ";," becomes "a;,x;,c", and " a , b " loses its spaces. An index without a field returns false
  // and leaves the text untouched. Empty text has no field 0, so even that index fails.
  const Case Cases[] = {
      {1, "a;b,c", ";,", true, "a;,x;,c"},
      {1, ",b", ",", true, "x"},
      {2, ",b", ",", false, ",b"},
      {0, " a , b ", ",", true, "x,b"},
      {0, "", ",", false, ""},
  };
  for (const Case &C : Cases) {
    std::string Text = C.pText_c;
    EXPECT_EQ(C.Result_B, SetNthSubString(C.Index_UL, Text, "x", C.pDelimiters_c)) << "«" << C.pText_c << "»";
    EXPECT_EQ(C.pAfter_c, Text) << "«" << C.pText_c << "»";
  }
}

TEST(StringHelperTest, DecodeKeyPair) {
  struct Case {
    const char *pText_c, *pSeparator_c, *pKey_c, *pValue_c;
  };
  // The separator counts as one unit: cutting "a:=b" at the colon alone would leave "=b". The
  // first occurrence decides, so "a=b=c" keeps "b=c" as its value. Without a separator the key is
  // empty too, unlike "k=", which keeps its key.
  const Case Cases[] = {
      {" width = 1920 ", "=", "width", "1920"},
      {"a:=b", ":=", "a", "b"},
      {"novalue", "=", "", ""},
      {"k=", "=", "k", ""},
      {"a=b=c", "=", "a", "b=c"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(std::make_pair(std::string(C.pKey_c), std::string(C.pValue_c)), DecodeKeyPair(C.pText_c, C.pSeparator_c))
        << "«" << C.pText_c << "»";
}

TEST(StringHelperTest, NumbersAsText) {
  // An unsigned char is written as a number, not as the character 'A'.
  EXPECT_EQ("65", DataToString<unsigned char>(65));
  EXPECT_EQ("255", DataToString<unsigned char>(255));
  EXPECT_EQ("4294967295", DataToString<unsigned int>(0xFFFFFFFFu));
  EXPECT_EQ("0", DataToString<unsigned int>(0u));
  // The int form writes a truth value, so -1 and 1 both give "true".
  EXPECT_EQ("true", DataToString<int>(-1));
  EXPECT_EQ("true", DataToString<int>(1));
  EXPECT_EQ("false", DataToString<int>(0));

  // The second argument is a minimum digit count: 10 is padded to 0A, while 255 keeps both digits
  // even when 1 is asked for.
  EXPECT_EQ("0x0A", DataToHexString<unsigned char>(10, 2));
  EXPECT_EQ("0xA", DataToHexString<unsigned char>(10, 0));
  EXPECT_EQ("0xFF", DataToHexString<unsigned char>(255, 1));
  EXPECT_EQ("0xBEEF", DataToHexString<unsigned int>(48879, 0));
  EXPECT_EQ("0x0000", DataToHexString<unsigned int>(0, 4));
  EXPECT_EQ("0x0000BEEF", DataToHexString<unsigned int>(48879, 8));
  EXPECT_EQ("0xFFFFFFFF", DataToHexString<unsigned int>(0xFFFFFFFFu, 2));
}

} // namespace
