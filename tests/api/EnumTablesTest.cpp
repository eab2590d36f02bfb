// The generated name tables as a whole: shape, count rows and both functions.
#include "core/Api/StringifiedEnums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Trelvane;

namespace {

// Checks the shape of each table first, then uses that table as the reference for its two exported
// functions. The fatal checks on row count and end rows come first because later steps index by
// them.
TEST(EnumTables, EveryPublicEnumerationHasAContiguousTableAndItsCount) {
  ASSERT_EQ(static_cast<int>(NB_PUBLIC_ENUMERATIONS), 143);
  std::set<std::string> BaseNames;
  for (const auto &Entry : GL_PublicEnums_X) {
    const EnumTable &Table = *Entry.pTable_X;
    SCOPED_TRACE(Table.pTypeName_c);
    // The second member of insert's result is false for a name already in the set, so a repeated
    // entry fails here.
    EXPECT_TRUE(BaseNames.insert(Entry.pBaseName_c).second);
    ASSERT_GT(Table.NbRows_UL, 0u);
    for (uint32_t i = 0; i < Table.NbRows_UL; ++i) {
      EXPECT_EQ(Table.pRows_X[i].Value_i, Table.First_i + static_cast<int32_t>(i));
      // A hole keeps its row and value but has both strings null; one null alone is an error.
      EXPECT_EQ(Table.pRows_X[i].pString_c == nullptr, Table.pRows_X[i].pPrettyString_c == nullptr);
    }
    // Holes may lie only between named rows, so neither end of a table can be padding.
    ASSERT_NE(Table.pRows_X[0].pString_c, nullptr);
    ASSERT_NE(Table.pRows_X[Table.NbRows_UL - 1].pString_c, nullptr);
    // The count member follows the last row, except where a special case
    // names values beyond the table.
    int32_t Last_i = Table.First_i + static_cast<int32_t>(Table.NbRows_UL) - 1;
    EXPECT_EQ(Table.Count_X.Value_i, Entry.CountMember_i);
    if (Table.pSpecialCase == nullptr) {
      EXPECT_EQ(Table.Count_X.Value_i, Last_i + 1);
      EXPECT_STREQ(Entry.pToString(0x7FFFFFFF), Table.Count_X.pString_c);
    }
    EXPECT_STREQ(Table.Count_X.pString_c, Table.Count_X.pPrettyString_c);
    EXPECT_EQ(std::strncmp(Table.Count_X.pString_c, "NB_", 3), 0);

    // Both exported functions: each row by value, holes and both neighbours
    // of the range give the count row.
    for (int64_t v = int64_t(Table.First_i) - 1; v <= int64_t(Last_i) + 1; ++v) {
      // The 64-bit v keeps First_i - 1 from overflowing; with First_i 0 it starts at -1, passed as
      // 0xFFFFFFFF.
      const char *pName_c = Entry.pToString(static_cast<uint32_t>(v));
      const char *pText_c = Entry.pToPrettyString(static_cast<uint32_t>(v));
      ASSERT_NE(pName_c, nullptr);
      ASSERT_NE(pText_c, nullptr);
      // The range tests must stand before the row access, which would otherwise read outside the
      // table.
      bool Inside_B = v >= Table.First_i && v <= Last_i && Table.pRows_X[v - Table.First_i].pString_c != nullptr;
      if (Inside_B) {
        // Pointers are compared: the functions return the table's own strings, not copies.
        EXPECT_EQ(pName_c, Table.pRows_X[v - Table.First_i].pString_c);
        EXPECT_EQ(pText_c, Table.pRows_X[v - Table.First_i].pPrettyString_c);
      } else {
        EXPECT_EQ(pName_c, Table.Count_X.pString_c) << v;
        EXPECT_EQ(pText_c, Table.Count_X.pString_c) << v;
      }
    }
  }
  EXPECT_EQ(BaseNames.size() * 2, 286u);
}

TEST(EnumTables, EnumToStringGivesTheWholeRow) {
  EnumStrings Row = enum_to_string(ZEPERR_INVALIDHANDLE);
  EXPECT_EQ(Row.Value_i, 8);
  EXPECT_STREQ(Row.pString_c, "ZEPERR_INVALIDHANDLE");
  EXPECT_STREQ(Row.pPrettyString_c, "Invalid handle");

  Row = enum_to_string(static_cast<_ZEP_STREAMTYPE>(ZEP_ST_RX_MODIFY_TX(3, 1)));
  // The code passed is 1024 + 3 * 32 + 1 = 1121, yet the row carries 1024, the base of these
  // codes; only the strings tell the pair.
  EXPECT_EQ(Row.Value_i, 1024);
  EXPECT_STREQ(Row.pString_c, "ZEP_ST_RX_MODIFY_TX(3,1)");
  EXPECT_STREQ(Row.pPrettyString_c, "RX3-modify-TX1");

  Row = enum_to_string(ZEP_PTP_DELAYMECHANISM_DISABLED);
  EXPECT_EQ(Row.Value_i, 254);
  EXPECT_STREQ(Row.pPrettyString_c, "Disabled");

  Row = enum_to_string(NB_ZEP_ERRORCODES);
  EXPECT_EQ(Row.Value_i, 66);
  EXPECT_STREQ(Row.pPrettyString_c, "NB_ZEP_ERRORCODES");
}

} // namespace
