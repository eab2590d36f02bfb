// The exported name functions, seen through the public header only.
#include <ZephrinHD.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One row of the first test: the exported function to call, the value to pass and the exact text
// it must return.
struct NameCase {
  // Functions of different enumerations fit one pointer type because each takes a plain uint32_t,
  // not its own enumeration type.
  const char *(*pFunction)(uint32_t);
  uint32_t Value_UL;
  const char *pExpected_c;
};

// The cast lets a row pass enumerators, hexadecimal codes and negative numbers alike. A bare -1
// would not compile here, as brace initialization refuses to narrow it to uint32_t; cast, it
// arrives as 0xFFFFFFFF.
#define NAME_CASE(Function, Value, Expected) NameCase{&Function, static_cast<uint32_t>(Value), Expected}

// Rows sit on the edges where a lookup can slip: first and last names, holes and the values next
// to them. For ZEP_ERRORCODE, 51 is named, 52 and 57 lie in a hole, 58 and 65 are named again and
// 66 is past the end. A value without a name must give the name of the count member, not null.
TEST(EnumNames, RowsHolesAndCountRows) {
  // Expected texts are compared character by character, so spelling, case and trailing spaces
  // count as they stand. A changed name in the public header needs its row changed here too.
  const NameCase Cases[] = {
      NAME_CASE(ZEP_ERRORCODE_ToString, 8, "ZEPERR_INVALIDHANDLE"),
      NAME_CASE(ZEP_ERRORCODE_ToPrettyString, 8, "Invalid handle"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 51, "ZEPERR_INVALIDACCESSRIGHT"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 52, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_ERRORCODE_ToPrettyString, 57, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 58, "ZEPERR_BAD_PARITY"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 65, "ZEPERR_DEVICENEEDSSHUTDOWN"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 66, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_ERRORCODE_ToPrettyString, 66, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_ERRORCODE_ToString, 0xFFFFFFFFu, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_ERRORCODE_ToPrettyString, 0xFFFFFFFFu, "NB_ZEP_ERRORCODES"),
      NAME_CASE(ZEP_CORE_BOARDPROPERTY_ToString, 0, "NB_ZEP_CORE_BOARDPROPERTIES"),
      NAME_CASE(ZEP_CORE_BOARDPROPERTY_ToPrettyString, 0x01000083, "PCI switch shutdown needed"),
      NAME_CASE(ZEP_CORE_BOARDPROPERTY_ToPrettyString, 0x01000084, "NB_ZEP_CORE_BOARDPROPERTIES"),
      NAME_CASE(ZEP_CORE_BOARD_CAPABILITY_ToString, 0x0100001B, "NB_ZEP_CORE_BOARD_CAPABILITY"),
      NAME_CASE(ZEP_CORE_BOARD_CAPABILITY_ToString, 0x0100001A, "ZEP_CORE_BOARD_CAP_FRAME_DECIMATION"),
      NAME_CASE(ZEP_CORE_BOARD_CAPABILITY_ToString, 0x0100001C, "ZEP_CORE_BOARD_CAP_WATCHDOG_TX_TRISTATE"),
      NAME_CASE(ZEP_TIMECODE_SOURCE_ToString, 2, "NB_ZEP_TC_SRC"),
      NAME_CASE(ZEP_COMPANION_CARD_TYPE_ToPrettyString, 0, "A-LTC companion card"),
      NAME_CASE(ZEP_COMPANION_CARD_TYPE_ToPrettyString, 1, "NB_ZEP_COMPANION_CARD_TYPE"),
      NAME_CASE(ZEP_IP_BRD_LLDP_TLV_OPTIONAL_NAMES_ToString, 3, "NB_ZEP_IP_BRD_LLDP_TLV_OPTIONAL_NAMES"),
      NAME_CASE(ZEP_IP_BRD_LLDP_TLV_OPTIONAL_NAMES_ToString, 4, "ZEP_IP_BRD_LLDP_TLV_OPTIONAL_PORT_DESCRIPTION"),
      NAME_CASE(ZEP_IP_BRD_LLDP_TLV_CHASSIS_ID_SUBTYPE_ToString, 0, "NB_ZEP_IP_BRD_LLDP_TLV_CHASSIS_ID_SUBTYPE"),
      NAME_CASE(ZEP_IP_BRD_LLDP_TLV_CHASSIS_ID_SUBTYPE_ToString, 1,
                "ZEP_IP_BRD_LLDP_TLV_CHASSIS_ID_SUBTYPE_CHASSIS_COMPONENT"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, 4, "UNKNWON"),
      NAME_CASE(ZEP_STREAMTYPE_ToPrettyString, 4, "UNKNOWN"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, 8, "UNKNWON"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, 62, "ZEP_ST_COUPLED_RX04"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, 63, "NB_ZEP_STREAMTYPES"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, 1023, "NB_ZEP_STREAMTYPES"),
      NAME_CASE(ZEP_STREAMTYPE_ToString, -1, "NB_ZEP_STREAMTYPES"),
      NAME_CASE(ZEP_STREAMTYPE_ToPrettyString, -1, "NB_ZEP_STREAMTYPES"),
      NAME_CASE(ZEP_STREAMTYPE_ToPrettyString, 7, "RX1-modify-TX0 (deprecated)"),
      NAME_CASE(ZEP_STREAMTYPE_ToPrettyString, 29, "RX2-modify-TX2"),
      NAME_CASE(ZEP_BUFFERPACKING_ToString, 34, "NB_ZEP_BUFPACKINGS"),
      NAME_CASE(ZEP_SAMPLETYPE_ToPrettyString, 8, "Additional luna ancillary data stream (only in dual-link modes) "),
      NAME_CASE(ZEP_CORE_BRD_CONFIG_SET_ToString, 0, "ZEP_CORE_BRD_CONFIG_SET_NONE"),
      NAME_CASE(ZEP_CORE_BRD_CONFIG_SET_ToString, 8, "NB_ZEP_CORE_BRD_CONFIG_SET"),
      NAME_CASE(ZEP_CORE_GATEWAY_CAPABILITY_ToPrettyString, 0x30000000, "Synchronization signal"),
      NAME_CASE(ZEP_CORE_GATEWAY_CAPABILITY_ToPrettyString, 0x30000001, "NB_ZEP_CORE_GATEWAY_CAPABILITY"),
      NAME_CASE(ZEP_CORE_BRD_CONFIG_3G_8C_BOARDS_ToPrettyString, 4, "Deprecated enumeration value"),
      NAME_CASE(ZEP_SDI_BOARDPROPERTY_ToString, 0x02000057, "ZEP_SDI_BP_BB1_STANDARD"),
      NAME_CASE(ZEP_SDI_BOARDPROPERTY_ToString, 0x02000058, "NB_ZEP_SDI_BOARDPROPERTIES"),
      NAME_CASE(ZEP_SDI_STREAMPROCMODE_ToString, 0x02000000, "ZEP_SDI_STPROC_RAW"),
      NAME_CASE(ZEP_SDI_STREAMPROCMODE_ToString, 0x01000000, "NB_ZEP_SDI_STREAMPROCMODE"),
      NAME_CASE(ZEP_SDI_BUFFERTYPE_ToPrettyString, 16, "Second ANC C playlist buffer type"),
      NAME_CASE(ZEP_VIDEOSTANDARD_ToPrettyString, 25, "2048x1080p @ 50Hz"),
      NAME_CASE(ZEP_VIDEOSTANDARD_ToString, 55, "NB_ZEP_VIDEOSTANDARDS"),
      NAME_CASE(ZEP_INTERFACE_ToString, 32, "NB_ZEP_INTERFACE"),
      NAME_CASE(ZEP_BLACKBURST_OUTPUT_STATUS_ToString, 0, "NB_ZEP_BLACKBURST_OUTPUT_STATUS"),
      NAME_CASE(ZEP_BLACKBURST_OUTPUT_STATUS_ToString, 1, "ZEP_BLACKBURST_OUTPUT_STATUS_UNLOCKED"),
      NAME_CASE(ZEP_SDI_SIGNALPACKING_ToString, 1, "ZEP_SDI_SIGNALPACKING_ICTCP_422_10"),
      NAME_CASE(ZEP_SDI_SIGNALPACKING_ToString, 2, "NB_ZEP_SDI_SIGNAL_PACKING"),
      NAME_CASE(ZEP_KEYER_BOARDPROPERTY_ToPrettyString, 0x03000031, "ZEP_SDI_BP_RX2_GENLOCK_OFFSET  "),
      NAME_CASE(ZEP_ASI_STREAMPROCMODE_ToString, 0x04000000, "ZEP_ASI_STPROC_DEFAULT"),
      NAME_CASE(ZEP_ASI_STREAMPROCMODE_ToString, 0x04000001, "NB_ZEP_ASI_STREAMPROCMODE"),
      NAME_CASE(ZEP_TIMECODETYPE_ToString, 3, "ZEP_TIMECODE_S266M_DVITC"),
      NAME_CASE(ZEP_TIMECODETYPE_ToString, 4, "NB_ZEP_TIMECODETYPES"),
      NAME_CASE(ZEP_DV_HDMI_VIDEOSTANDARD_ToPrettyString, 7, "280x720p @ 50Hz VIC=19"),
      NAME_CASE(ZEP_DV_STREAMPROPERTY_ToString, 0x1000001B, "ZEP_DV_SP_FRL_LINK_SPEED"),
      NAME_CASE(ZEP_DV_STREAMPROPERTY_ToString, 0x1000001C, "NB_ZEP_DV_STREAMPROPERTIES"),
      NAME_CASE(ZEP_DV_MODE_ToString, 5, "NB_ZEP_DV_MODES"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToString, 254, "ZEP_PTP_DELAYMECHANISM_DISABLED"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToPrettyString, 254, "Disabled"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToString, 3, "NB_ZEP_PTP_DELAYMECHANISM"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToPrettyString, 253, "NB_ZEP_PTP_DELAYMECHANISM"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToString, 255, "NB_ZEP_PTP_DELAYMECHANISM"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToString, 0, "UNKNOWN"),
      NAME_CASE(ZEP_PTP_DELAYMECHANISM_ToPrettyString, 0, "UNKNOWN"),
      NAME_CASE(ZEP_SDP_MEDIA_FIELD_ToString, 4, "ZEP_SDP_MEDIA_FIELD_ENCRIPTION_KEY"),
      NAME_CASE(ZEP_SDP_MEDIA_FIELD_ToPrettyString, 4, "SDP encryption key field"),
  };
  // The value is printed in hex because many codes carry a high base such as 0x01000000, which is
  // how they are written in the rows above.
  for (const auto &Case : Cases)
    EXPECT_STREQ(Case.pFunction(Case.Value_UL), Case.pExpected_c) << "value 0x" << std::hex << Case.Value_UL;
}

// A count member is the last value plus one, not the number of names: error codes end at 65, so
// theirs is 66, although the hole from 52 to 57 has no names.
TEST(EnumNames, CountMembersAndMacroValues) {
  EXPECT_EQ(NB_ZEP_ERRORCODES, 66);
  // Codes built from a receive and a transmit index reach 2047, so the count lies far above 62,
  // the last plain name checked above.
  EXPECT_EQ(NB_ZEP_STREAMTYPES, 2048);
  EXPECT_EQ(NB_ZEP_PTP_DELAYMECHANISM, 255);
  EXPECT_EQ(ZEP_PTP_DELAYMECHANISM_DISABLED, 254);
  EXPECT_EQ(NB_ZEP_CORE_BOARDPROPERTIES, 0x01000084);
  // The macro puts the receive index above five bits of transmit index and adds 1024: 1024 + 2 *
  // 32 + 5 = 1093.
  EXPECT_EQ(ZEP_ST_RX_MODIFY_TX(2, 5), 1093);
  // Four bytes match the uint32_t the name functions take, so no code loses bits in the cast.
  EXPECT_EQ(sizeof(ZEP_STREAMTYPE), 4u);
}

// These names are composed from the two indices, so the test asks for one code, then for others,
// then reads the first pointers again. A single reused buffer would by then hold the text of
// another code.
TEST(EnumNames, ReceiveModifyTransmitNamesAreBuiltOnceAndStay) {
  const char *pName1093_c = ZEP_STREAMTYPE_ToString(1093);
  const char *pText1093_c = ZEP_STREAMTYPE_ToPrettyString(1093);
  EXPECT_STREQ(pName1093_c, "ZEP_ST_RX_MODIFY_TX(2,5)");
  EXPECT_STREQ(pText1093_c, "RX2-modify-TX5");
  EXPECT_STREQ(ZEP_STREAMTYPE_ToString(1024), "ZEP_ST_RX_MODIFY_TX(0,0)");
  EXPECT_STREQ(ZEP_STREAMTYPE_ToPrettyString(1024), "RX0-modify-TX0");
  // The highest pair, 31 and 31, gives 1024 + 31 * 32 + 31 = 2047; the lowest, 0 and 0, gives
  // 1024.
  EXPECT_STREQ(ZEP_STREAMTYPE_ToString(2047), "ZEP_ST_RX_MODIFY_TX(31,31)");
  EXPECT_STREQ(ZEP_STREAMTYPE_ToPrettyString(2047), "RX31-modify-TX31");
  // Earlier pointers still read their own code; only the low ten bits count.
  EXPECT_STREQ(pName1093_c, "ZEP_ST_RX_MODIFY_TX(2,5)");
  EXPECT_STREQ(pText1093_c, "RX2-modify-TX5");
  // EXPECT_EQ on two char pointers compares addresses, so the text must be the stored one, not an
  // equal copy. 3141 is 3 * 1024 + 69 and 1093 is 1024 + 69, so both share the low ten bits.
  EXPECT_EQ(ZEP_STREAMTYPE_ToString(3141), pName1093_c);
  EXPECT_EQ(ZEP_STREAMTYPE_ToPrettyString(3141), pText1093_c);
  EXPECT_EQ(ZEP_STREAMTYPE_ToString(ZEP_ST_RX_MODIFY_TX(2, 5)), pName1093_c);
}

TEST(EnumNames, ReceiveModifyTransmitNamesAreSafeAcrossThreads) {
  // Threads name every code at once, in different orders; each code must come
  // out whole and as one pointer per text.
  constexpr int NbThreads_i = 8;
  // Sized in full before the threads start, so no element moves while they write. Each thread
  // fills only its own row, which is why no lock is needed.
  std::vector<std::vector<const char *>> Names(NbThreads_i, std::vector<const char *>(1024));
  std::vector<std::vector<const char *>> Texts(NbThreads_i, std::vector<const char *>(1024));
  std::vector<std::thread> Threads;
  // The index t is captured by value, since the loop changes it while earlier threads still run.
  for (int t = 0; t < NbThreads_i; ++t)
    Threads.emplace_back([&, t] {
      for (int i = 0; i < 1024; ++i) {
        // Odd threads count down from 1023; even ones step by 37 from their own start, so thread 2
        // takes 2, 39, 76 and so on. As 37 is odd, it shares no factor with 1024 and the steps
        // reach each code exactly once.
        int Code_i = (t % 2) ? 1023 - i : (i * 37 + t) % 1024;
        // Stored under the code, not under i, so that the same column holds the same code for each
        // thread.
        Names[t][Code_i] = ZEP_STREAMTYPE_ToString(static_cast<uint32_t>(1024 + Code_i));
        Texts[t][Code_i] = ZEP_STREAMTYPE_ToPrettyString(static_cast<uint32_t>(1024 + Code_i));
      }
    });
  // The joins must come before the checks: they end the writes and make them visible to this
  // thread.
  for (auto &Thread : Threads)
    Thread.join();
  for (int Code_i = 0; Code_i < 1024; ++Code_i) {
    // The expected text is built apart from the library: code 69 gives 69 >> 5 = 2 and 69 & 31 =
    // 5.
    std::string Name = "ZEP_ST_RX_MODIFY_TX(" + std::to_string(Code_i >> 5) + "," + std::to_string(Code_i & 31) + ")";
    std::string Text = "RX" + std::to_string(Code_i >> 5) + "-modify-TX" + std::to_string(Code_i & 31);
    for (int t = 0; t < NbThreads_i; ++t) {
      // Addresses are compared here, so two threads that raced to build one name must still have
      // received the same pointer.
      ASSERT_EQ(Names[t][Code_i], Names[0][Code_i]);
      ASSERT_EQ(Texts[t][Code_i], Texts[0][Code_i]);
    }
    // Here the characters are compared. Thread 0 is enough, as the loop above showed that the
    // others hold its pointers.
    ASSERT_EQ(Name, Names[0][Code_i]);
    ASSERT_EQ(Text, Texts[0][Code_i]);
  }
}

} // namespace
