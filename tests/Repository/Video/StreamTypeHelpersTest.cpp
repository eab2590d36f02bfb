/*
 * Checks the lookups that turn stream types, channel types, board properties and buffer packings
 * into channel numbers, partner channels, firmware types and format codes, and the routine that
 * paints a frame black. The tests share no state: each compares the helpers with literal answers,
 * from a table of cases or from a sweep over a range. A swept predicate goes through MembersBelow,
 * which returns the accepted values in ascending order, so the literal lists must be sorted too.
 * Values just past a range pin down the answer for no match, which differs by helper: -1, an
 * end-of-enum constant, an invalid format, 0 or false.
 */
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include "Repository/Video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


using V = VideoTest::Values;
using VideoTest::MembersBelow;

// A direction the type does not use reads -1, so a modify type is the kind that has both indexes.
// Types from 1024 to 2047 carry the pair in the number itself, as 1024 + RX * 32 + TX: 1024 + 3 *
// 32 + 5 gives RX 3 and TX 5, and 2047 gives 31 and 31. 1023 and 2048 lie just outside that span
// and give -1 twice.
TEST(StreamTypeHelpers, ChannelIndexes) {
  struct Case {
    uint32_t Type_UL;
    int Rx_i, Tx_i;
  };
  const Case Cases[] = {
      {ZEP_ST_RX0, 0, -1},  {ZEP_ST_TX1, -1, 1},  {4, -1, -1},  {8, -1, -1},  {ZEP_ST_RX0_MODIFY_TX0_DEPRECATED, 0, 0},
      {ZEP_ST_RX3_MODIFY_TX3_DEPRECATED, 3, 3}, {ZEP_ST_COUPLED_TX46, -1, 4}, {ZEP_ST_COUPLED_RX04, 0, -1},
      {ZEP_ST_RX11, 11, -1}, {ZEP_ST_TX11, -1, 11}, {63, -1, -1}, {1023, -1, -1},
      {1024 + 3 * 32 + 5, 3, 5}, {2047, 31, 31}, {2048, -1, -1}, {0xFFFFFFFF, -1, -1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Type_UL);
    EXPECT_EQ(GetRxIdx(C.Type_UL), C.Rx_i);
    EXPECT_EQ(GetTxIdx(C.Type_UL), C.Tx_i);
  }
  // RX and TX stream types of an index convert back to the index.
  for (int Index_i = 0; Index_i < 12; Index_i++) {
    EXPECT_EQ(GetRxIdx(GetRxStreamType(Index_i)), Index_i);
    EXPECT_EQ(GetTxIdx(GetTxStreamType(Index_i)), Index_i);
  }
  // The way back misses with NB_ZEP_STREAMTYPES, not -1. Index 12 already misses, so the higher
  // indexes that GetRxIdx and GetTxIdx read from the computed types have no single-channel type to
  // return to.
  for (int Index_i : {-1, 12, 1000}) {
    EXPECT_EQ(GetRxStreamType(Index_i), NB_ZEP_STREAMTYPES);
    EXPECT_EQ(GetTxStreamType(Index_i), NB_ZEP_STREAMTYPES);
  }
}

// The lists hold numeric enum values, so renumbering a stream type breaks them. The four-link set
// lies inside the coupled set: 26, 27, 28, 37, 42, 43, 56 and 57 appear in both.
TEST(StreamTypeHelpers, KindsOverTheNamedRange) {
  EXPECT_EQ(MembersBelow(64, IsSwModifyStream), (V{6, 7, 29, 30}));
  EXPECT_EQ(MembersBelow(64, IsHwProcessStream), (V{13, 14, 40, 41}));
  EXPECT_EQ(MembersBelow(64, IsCoupledStream),
            (V{15, 16, 17, 18, 19, 24, 25, 26, 27, 28, 31, 32, 37, 38, 39, 42, 43, 52, 53, 54, 55, 56, 57, 58, 59,
               60, 61, 62}));
  EXPECT_EQ(MembersBelow(64, Is4KCoupledStream), (V{26, 27, 28, 37, 42, 43, 56, 57}));
  EXPECT_TRUE(IsSwModifyStream(1024));
  EXPECT_TRUE(IsSwModifyStream(2047));
  EXPECT_FALSE(IsSwModifyStream(2048));
  for (uint32_t Type_UL = 0; Type_UL < 2100; Type_UL++) {
    // Is4KCoupledStream must be asked first, since IsCoupledStream is true for the same types:
    // type 26 would otherwise expect 2 links instead of 4. Uncoupled and unknown values count as
    // one link, not 0.
    const uint32_t Links_UL = Is4KCoupledStream(Type_UL) ? 4 : IsCoupledStream(Type_UL) ? 2 : 1;
    EXPECT_EQ(NbOfCoupledChn(Type_UL), Links_UL) << Type_UL;
    EXPECT_EQ(GetNbCoupledLink(Type_UL), Links_UL) << Type_UL;
  }
}

TEST(StreamTypeHelpers, CoupledPartnersAndSpacing) {
  struct Case {
    uint32_t Type_UL;
    uint32_t Spacing_UL;
    // Partners leave out the first channel, so n = 0 is the second channel of the group. With
    // three partners n = 3 gives -1, while a two-channel type ignores n and repeats its one
    // partner: ZEP_ST_COUPLED_TX46 gives 6 four times. ZEP_ST_COUPLED_RX45 and ZEP_ST_COUPLED_TX89
    // have three partners, although their names show two numbers.
    int Partners_i[4]; // n = 0 .. 3
  };
  const Case Cases[] = {
      {ZEP_ST_COUPLED_RX01, 1, {1, 1, 1, 1}},      {ZEP_ST_COUPLED_TX02, 2, {2, 2, 2, 2}},
      {ZEP_ST_COUPLED_RX0123, 1, {1, 2, 3, -1}},   {ZEP_ST_COUPLED_TX4567, 1, {5, 6, 7, -1}},
      {ZEP_ST_COUPLED_RX0246, 2, {2, 4, 6, -1}},   {ZEP_ST_COUPLED_TX891011, 1, {9, 10, 11, -1}},
      {ZEP_ST_COUPLED_RX45, 1, {5, 6, 7, -1}},     {ZEP_ST_COUPLED_TX89, 1, {9, 10, 11, -1}},
      {ZEP_ST_COUPLED_RX67, 1, {7, 7, 7, 7}},      {ZEP_ST_COUPLED_RX810, 2, {10, 10, 10, 10}},
      {ZEP_ST_COUPLED_TX810, 2, {10, 10, 10, 10}}, {ZEP_ST_COUPLED_TX46, 2, {6, 6, 6, 6}},
      {ZEP_ST_COUPLED_TX04, 4, {4, 4, 4, 4}},      {ZEP_ST_COUPLED_RX04, 4, {4, 4, 4, 4}},
      {ZEP_ST_RX0, 1, {-1, -1, -1, -1}},           {1024, 1, {-1, -1, -1, -1}},
      {5000, 1, {-1, -1, -1, -1}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Type_UL);
    EXPECT_EQ(GetCoupledSpacing(C.Type_UL), C.Spacing_UL);
    for (uint32_t N_UL = 0; N_UL < 4; N_UL++)
      EXPECT_EQ(GetCoupledIdx(C.Type_UL, N_UL), C.Partners_i[N_UL]) << N_UL;
    // The largest n, at which adding 1 wraps to 0, must follow the same split: a two-channel type
    // still answers with its partner, a four-channel or uncoupled type with -1.
    EXPECT_EQ(GetCoupledIdx(C.Type_UL, 0xFFFFFFFF), IsCoupledStream(C.Type_UL) && !Is4KCoupledStream(C.Type_UL) &&
                                                            C.Partners_i[3] != -1
                                                        ? C.Partners_i[0]
                                                        : -1);
  }
  // Every coupled type's partners step by its spacing from its first channel.
  for (uint32_t Type_UL = 0; Type_UL < 64; Type_UL++) {
    if (!IsCoupledStream(Type_UL))
      continue;
    // A coupled type uses one direction, so the index that is not -1 is its first channel.
    const int First_i = GetRxIdx(Type_UL) >= 0 ? GetRxIdx(Type_UL) : GetTxIdx(Type_UL);
    // A group of L channels has L - 1 partners, hence the bound. ZEP_ST_COUPLED_RX0246 starts at 0
    // with spacing 2, so n = 0, 1, 2 expect 2, 4, 6; ZEP_ST_COUPLED_TX04 has one step, 0 + 1 * 4 =
    // 4.
    for (uint32_t N_UL = 0; N_UL + 1 < NbOfCoupledChn(Type_UL); N_UL++)
      EXPECT_EQ(GetCoupledIdx(Type_UL, N_UL), First_i + static_cast<int>((N_UL + 1) * GetCoupledSpacing(Type_UL)))
          << Type_UL;
  }
}

TEST(StreamTypeHelpers, ChannelTypesAndExtensions) {
  struct Case {
    uint32_t Type_UL, Mode_UL, ExtId_UL;
  };
  // The mode picks the side of a mixed type: ZEP_CHNTYPE_12GSDI_ASI belongs to the ASI extension
  // in mode 1 and to SDI in mode 0, and ZEP_CHNTYPE_3GSDI_ASI falls to SDI in mode 7.
  // ZEP_CHNTYPE_HDSDI stays SDI even in mode 1. An extension of 0 means there is none.
  const Case Cases[] = {
      {ZEP_CHNTYPE_DISABLE, 0, 0},           {ZEP_CHNTYPE_SDSDI_DEPRECATED, 0, 0},
      {ZEP_CHNTYPE_HDSDI, 1, BRDEXT_ID_SDI}, {ZEP_CHNTYPE_12GSDI, 0, BRDEXT_ID_SDI},
      {ZEP_CHNTYPE_DVI, 0, BRDEXT_ID_DV},    {ZEP_CHNTYPE_HDMI_FRL6, 0, BRDEXT_ID_DV},
      {ZEP_CHNTYPE_ASI, 0, BRDEXT_ID_ASI},   {ZEP_CHNTYPE_IP_2110, 0, BRDEXT_ID_IP},
      {ZEP_CHNTYPE_12GSDI_ASI, 1, BRDEXT_ID_ASI}, {ZEP_CHNTYPE_12GSDI_ASI, 0, BRDEXT_ID_SDI},
      {ZEP_CHNTYPE_3GSDI_ASI, 7, BRDEXT_ID_SDI},  {NB_ZEP_CHANNELTYPE, 0, 0}, {0xFFFFFFFF, 1, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Type_UL);
    EXPECT_EQ(GetBrdExtIdOfChnType(C.Type_UL, C.Mode_UL), C.ExtId_UL);
    // Both helpers must agree on each row, so a mixed type in mode 1 is not SDI.
    EXPECT_EQ(IsSdiChnType(C.Type_UL, C.Mode_UL), C.ExtId_UL == BRDEXT_ID_SDI);
  }
  EXPECT_EQ(MembersBelow(20, IsDvChnType), (V{4, 6, 7, 12, 13, 14, 15}));
  EXPECT_EQ(MembersBelow(20, IsMixedChannelType), (V{10, 11}));
  // Each of the two nonzero words suits one channel mode and is refused with the other.
  EXPECT_TRUE(IsStreamProcModeCompatibleWithChannelMode(0x04000000, 1));
  EXPECT_FALSE(IsStreamProcModeCompatibleWithChannelMode(0x04000000, 0));
  EXPECT_TRUE(IsStreamProcModeCompatibleWithChannelMode(0x02000001, 0));
  EXPECT_FALSE(IsStreamProcModeCompatibleWithChannelMode(0x02000001, 1));
  EXPECT_FALSE(IsStreamProcModeCompatibleWithChannelMode(0, 2));
}

TEST(StreamTypeHelpers, BoardPropertiesToChannels) {
  EXPECT_EQ(BpRxStatus2RxChnIdx(ZEP_CORE_BP_RX0_STATUS), 0);
  EXPECT_EQ(BpRxStatus2RxChnIdx(ZEP_CORE_BP_RX5_STATUS), 5);
  EXPECT_EQ(BpRxStatus2RxChnIdx(ZEP_CORE_BP_RX11_STATUS), 11);
  EXPECT_EQ(BpTxStatus2TxChnIdx(ZEP_CORE_BP_TX7_STATUS), 7);
  EXPECT_EQ(BpTxStatus2TxChnIdx(ZEP_CORE_BP_TX10_STATUS), 10);
  EXPECT_EQ(BpRxType2RxChnIdx(ZEP_CORE_BP_RX9_TYPE), 9);
  EXPECT_EQ(BpTxType2TxChnIdx(ZEP_CORE_BP_TX3_TYPE), 3);
  EXPECT_EQ(BpTxType2TxChnIdx(ZEP_CORE_BP_TX4_TYPE), 4);
  EXPECT_EQ(BpRxChannelMode2RxChnIdx(ZEP_CORE_BP_RX0_MODE), 0);
  EXPECT_EQ(BpRxChannelMode2RxChnIdx(ZEP_CORE_BP_RX7_MODE), 7);
  // Every property outside the runs, neighbours included, gives -1.
  for (uint32_t Property_UL : {0u, 0x01000000u, 0x01000012u, 0x0100001Fu, 0x01000056u, 0x01000069u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(Property_UL);
    // A bound that is one too wide in any of these four lookups shows up as a channel number
    // instead of -1.
    EXPECT_EQ(BpRxStatus2RxChnIdx(Property_UL), -1);
    EXPECT_EQ(BpTxStatus2TxChnIdx(Property_UL), -1);
    EXPECT_EQ(BpRxType2RxChnIdx(Property_UL), -1);
    EXPECT_EQ(BpRxChannelMode2RxChnIdx(Property_UL), -1);
  }
  // A lookup takes its own family of properties alone: the status of TX0 is a valid property, yet
  // not a TX type.
  EXPECT_EQ(BpTxType2TxChnIdx(ZEP_CORE_BP_TX0_STATUS), -1);
}

// Each lookup answers with an end-of-enum value for a property of a neighbouring family: the
// version lookup refuses a requested version, and the restart lookup refuses a shutdown property.
// The result has to be compared with that value before it is used as a firmware type.
TEST(StreamTypeHelpers, FirmwareOfProperties) {
  EXPECT_EQ(CoreBP_FWVersion_ToFirmwareType(ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION), ZEP_BRD_FIRMWARE_SCP_MICROCODE);
  EXPECT_EQ(CoreBP_FWVersion_ToFirmwareType(ZEP_CORE_BP_CONFIG_PCI_SWITCH_VERSION), ZEP_BRD_FIRMWARE_SWITCH_CONFIG);
  EXPECT_EQ(CoreBP_FWVersion_ToFirmwareType(ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION), NB_ZEP_BRD_FIRMWARE_TYPE);
  EXPECT_EQ(CoreBP_FWRequestedVersion_ToFirmwareType(ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_1_VERSION), ZEP_BRD_FIRMWARE_FPGA_1);
  EXPECT_EQ(CoreBP_FWRequestedVersion_ToFirmwareType(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION), NB_ZEP_BRD_FIRMWARE_TYPE);
  EXPECT_EQ(CoreBP_RestartNeeded_ToFirmwareType(ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE), ZEP_BRD_FIRMWARE_SWITCH);
  EXPECT_EQ(CoreBP_RestartNeeded_ToFirmwareType(ZEP_CORE_BP_FPGA_SHUTDOWN_NEEDED_AFTER_UPDATE), NB_ZEP_BRD_FIRMWARE_TYPE);
  EXPECT_EQ(CoreBP_ShutdownNeeded_ToFirmwareType(ZEP_CORE_BP_FPGA_1_SHUTDOWN_NEEDED_AFTER_UPDATE), ZEP_BRD_FIRMWARE_FPGA_1);
  EXPECT_EQ(CoreBP_ShutdownNeeded_ToFirmwareType(ZEP_CORE_BP_ARM_SHUTDOWN_NEEDED_AFTER_UPDATE), ZEP_BRD_FIRMWARE_ARM_MICROCODE);
  EXPECT_EQ(CoreBP_ShutdownNeeded_ToFirmwareType(0xFFFFFFFF), NB_ZEP_BRD_FIRMWARE_TYPE);
  // The CoreGP lookups answer in another enum, so their miss is NB_ZEP_GTW_FIRMWARE_TYPE, not the
  // board's end value.
  EXPECT_EQ(CoreGP_RestartNeeded_ToFirmwareType(ZEP_CORE_GP_UC_RESTART_NEEDED_AFTER_UPDATE), ZEP_GTW_FIRMWARE_MICROCONTROLLER);
  EXPECT_EQ(CoreGP_RestartNeeded_ToFirmwareType(ZEP_CORE_GP_UC_SHUTDOWN_NEEDED_AFTER_UPDATE), NB_ZEP_GTW_FIRMWARE_TYPE);
  EXPECT_EQ(CoreGP_ShutdownNeeded_ToFirmwareType(ZEP_CORE_GP_SWITCH_CONFIG_SHUTDOWN_NEEDED_AFTER_UPDATE), ZEP_GTW_FIRMWARE_SWITCH_CONFIG);
  EXPECT_EQ(CoreGP_ShutdownNeeded_ToFirmwareType(0), NB_ZEP_GTW_FIRMWARE_TYPE);
}

TEST(BufferPackingHelpers, PackingsToCoreFormats) {
  for (uint32_t Packing_UL = 0; Packing_UL <= 30; Packing_UL++)
    EXPECT_EQ(ZEP2CORE_BufferPacking(Packing_UL), Packing_UL);
  EXPECT_EQ(ZEP2CORE_BufferPacking(ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD), CORE_DF_RGB444_10_LSB);
  EXPECT_EQ(ZEP2CORE_BufferPacking(ZEP_BUFPACK_VIDEO_RGBA4444_16), CORE_DF_RGBA4444_16);
  EXPECT_EQ(ZEP2CORE_BufferPacking(NB_ZEP_BUFPACKINGS), CORE_DF_INVALID);
  EXPECT_EQ(ZEP2CORE_BufferPacking(0xFFFFFFFF), CORE_DF_INVALID);
  // The sweep runs past 30 to show that nothing from 31 to 39 is in these sets. The sets overlap:
  // 30 is planar, planar 420 and semi-planar at once, while 9 and 29 have alpha without being
  // YUVK.
  EXPECT_EQ(MembersBelow(40, BufferPackingIsPlanar), (V{11, 12, 13, 14, 15, 16, 22, 23, 24, 25, 26, 27, 30}));
  EXPECT_EQ(MembersBelow(40, BufferPackingIsPlanar420), (V{11, 12, 13, 14, 15, 16, 30}));
  EXPECT_EQ(MembersBelow(40, BufferPackingHasAlpha), (V{1, 3, 5, 7, 9, 29}));
  EXPECT_EQ(MembersBelow(40, BufferPackingIsYUVK), (V{1, 3, 5, 7}));
  EXPECT_EQ(MembersBelow(40, BufferPackingIs10Bit), (V{2, 3, 6, 7, 13, 14, 15, 16, 21, 22, 23, 24, 25}));
  EXPECT_EQ(MembersBelow(40, IsSemiPlanarBufferPacking), (V{30}));
}

TEST(BufferPackingHelpers, LowLatencySubFrames) {
  struct Case {
    uint32_t Mode_UL, Plain_UL, DualLink_UL;
  };
  // The dual link count is twice the plain one for modes 0, 1, 2 and 4, but mode 3 goes from 8 to
  // 1 rather than to 16. Mode 5 and 0xFFFFFFFF give 1 either way, so an unknown mode still has one
  // sub-frame.
  const Case Cases[] = {{0, 1, 2}, {1, 2, 4}, {2, 4, 8}, {3, 8, 1}, {4, 1, 2}, {5, 1, 1}, {0xFFFFFFFF, 1, 1}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Mode_UL);
    EXPECT_EQ(HelperMaxNumberOfSubFrame(C.Mode_UL), C.Plain_UL);
    // An explicit 0 must equal the omitted argument, which pins the default.
    EXPECT_EQ(HelperMaxNumberOfSubFrame(C.Mode_UL, 0), C.Plain_UL);
    EXPECT_EQ(HelperMaxNumberOfSubFrame(C.Mode_UL, 1), C.DualLink_UL);
    EXPECT_EQ(DeprecatedLowLatencyMode(C.Mode_UL), C.Mode_UL >= 1 && C.Mode_UL <= 3);
  }
  // With the flag set, the eighth frame mode and the unknown 9 both fall back to disabled. With it
  // clear the mode passes through unchecked, so 9 stays 9.
  EXPECT_EQ(AdaptLowLatencyModeTo1080pDL(ZEP_LLM_EIGHTH_FRAME_DEPRECATED, 1), static_cast<uint32_t>(ZEP_LLM_DISABLED));
  EXPECT_EQ(AdaptLowLatencyModeTo1080pDL(ZEP_LLM_DATA_BLOCK, 1), static_cast<uint32_t>(ZEP_LLM_HALF_FRAME_DEPRECATED));
  EXPECT_EQ(AdaptLowLatencyModeTo1080pDL(ZEP_LLM_DATA_BLOCK, 0), static_cast<uint32_t>(ZEP_LLM_DATA_BLOCK));
  EXPECT_EQ(AdaptLowLatencyModeTo1080pDL(9, 1), static_cast<uint32_t>(ZEP_LLM_DISABLED));
  EXPECT_EQ(AdaptLowLatencyModeTo1080pDL(9, 0), 9u);
}

TEST(BufferPackingHelpers, SizesMasksAndPcie) {
  // Sizes round up to a multiple of 8: 704 is 88 * 8 and stays, while 164052 is 4 past 164048 and
  // becomes 164056.
  EXPECT_EQ(Get64bitPaddedSize(0), 0u);
  EXPECT_EQ(Get64bitPaddedSize(1), 8u);
  EXPECT_EQ(Get64bitPaddedSize(704), 704u);
  EXPECT_EQ(Get64bitPaddedSize(164052), 164056u);
  EXPECT_EQ(Get64bitPaddedSize(0xFFFFFFFFu), 0x100000000u); // no wrap to 0
  EXPECT_TRUE(IsDataType(0x6, 0x2));
  EXPECT_FALSE(IsDataType(0x6, 0x9));
  // The result is a per-lane rate times the lane count: 250000000 * 4, 500000000 * 8, 984600000 *
  // 16. A bus without a rate gives 0, ZEP_BUSTYPE_PCIe_gen4 included.
  EXPECT_EQ(GetPcieBandwidth(ZEP_BUSTYPE_PCIe, 4), 1000000000ull);
  EXPECT_EQ(GetPcieBandwidth(ZEP_BUSTYPE_PCIe_gen2, 8), 4000000000ull);
  EXPECT_EQ(GetPcieBandwidth(ZEP_BUSTYPE_PCIe_gen3, 16), 15753600000ull);
  EXPECT_EQ(GetPcieBandwidth(ZEP_BUSTYPE_PCIe_gen4, 16), 0ull);
  EXPECT_EQ(GetPcieBandwidth(ZEP_BUSTYPE_PCI, 1), 0ull);
  EXPECT_EQ(GetPcieBandwidth(77, 1), 0ull);
}

TEST(BufferPackingHelpers, FillFrameWithBlack) {
  struct Case {
    uint32_t Packing_UL;
    unsigned int Size_UL;
    // Its length also sizes the buffer, so it must not be shorter than Size_UL. In these rows the
    // two are equal, so a 0xEE tail is the remainder too short for a whole unit: 10 bytes of
    // YUV422_8 take two 4-byte words and leave 2.
    std::vector<uint8_t> Expected; // the bytes past Size_UL stay 0xEE
  };
  // Ten-bit planar samples take two bytes, low byte first. The MSB_PAD row holds 64 and 512 as
  // they are, the LSB_PAD row holds them shifted left by 6, as 0x1000 and 0x8000.
  const Case Cases[] = {
      {ZEP_BUFPACK_VIDEO_YUV422_8, 10, {0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0xEE, 0xEE}},
      {ZEP_BUFPACK_VIDEO_YUVK4224_8, 16,
       {0x80, 0x10, 0x80, 0xFF, 0x10, 0xFF, 0x80, 0x10, 0x80, 0xFF, 0x10, 0xFF, 0x80, 0x10, 0x80, 0xFF}},
      {ZEP_BUFPACK_VIDEO_YUV422_10, 12, {0x00, 0x02, 0x01, 0x20, 0x40, 0x00, 0x08, 0x04, 0xEE, 0xEE, 0xEE, 0xEE}},
      {ZEP_BUFPACK_VIDEO_YUVK4224_10, 8, {0x00, 0x08, 0x04, 0x80, 0xFC, 0x0F, 0xC4, 0xFF}},
      {ZEP_BUFPACK_VIDEO_YUVK4444_8, 4, {0x80, 0x10, 0x80, 0xFF}},
      {ZEP_BUFPACK_VIDEO_RGB_32, 3, {0, 0, 0}},
      {ZEP_BUFPACK_VIDEO_RGBA_32, 6, {0, 0, 0, 0xFF, 0xEE, 0xEE}},
      {ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, 5, {16, 16, 128, 128, 128}},
      {ZEP_BUFPACK_VIDEO_PLANAR_YVU420_10_MSB_PAD, 9, {64, 0, 64, 0, 0, 2, 0, 2, 0xEE}},
      {ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_LSB_PAD, 4, {0x00, 0x10, 0x00, 0x80}},
      {ZEP_BUFPACK_VIDEO_PALETTE_RGBA_8, 2, {0xFF, 0xFF}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Packing_UL);
    std::vector<uint8_t> Buffer(C.Expected.size(), 0xEE);
    EXPECT_TRUE(FillFrameWithBlack(Buffer.data(), C.Size_UL, C.Packing_UL));
    EXPECT_EQ(Buffer, C.Expected);
  }
  // A refused packing must leave the frame untouched, not half painted. 30 is refused although it
  // is a real packing, the semi-planar one.
  for (uint32_t Packing_UL : {4u, 6u, 10u, 17u, 30u, 33u, 34u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> Buffer(16, 0xEE);
    EXPECT_FALSE(FillFrameWithBlack(Buffer.data(), 16, Packing_UL)) << Packing_UL;
    EXPECT_EQ(Buffer, std::vector<uint8_t>(16, 0xEE));
  }
  EXPECT_FALSE(FillFrameWithBlack(nullptr, 16, ZEP_BUFPACK_VIDEO_YUV422_8));
}

TEST(BufferPackingHelpers, FillFrameWithBlackRepeatsWholeWordsAtEverySize) {
  // Read low byte first, the words give 80 10 80 FF 10 FF twice: a 6-byte group meets a 4-byte
  // boundary again only after 12 bytes, hence three words.
  const uint32_t kYuvk[] = {0xFF801080, 0x1080FF10, 0xFF10FF80};
  for (unsigned int Size_UL = 0; Size_UL < 200; Size_UL++) {
    // The spare bytes catch a write past Size_UL and keep data() non-null at size 0, where the
    // fill must still return true.
    std::vector<uint8_t> Buffer(Size_UL + 8, 0xEE);
    ASSERT_TRUE(FillFrameWithBlack(Buffer.data(), Size_UL, ZEP_BUFPACK_VIDEO_YUVK4224_8));
    for (unsigned int Byte_UL = 0; Byte_UL < Buffer.size(); Byte_UL++) {
      // Bytes past the last whole word stay 0xEE: at size 7, bytes 0 to 3 are filled and 4 to 14
      // are not. At size 8, byte 5 is word 1 shifted right by 8, 0xFF.
      const uint8_t Expected_UB = Byte_UL < Size_UL / 4 * 4
                                      ? static_cast<uint8_t>(kYuvk[(Byte_UL / 4) % 3] >> (8 * (Byte_UL % 4)))
                                      : 0xEE;
      ASSERT_EQ(Buffer[Byte_UL], Expected_UB) << "size " << Size_UL << " byte " << Byte_UL;
    }
    std::vector<uint8_t> Planar(Size_UL + 2, 0xEE);
    ASSERT_TRUE(FillFrameWithBlack(Planar.data(), Size_UL, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_MSB_PAD));
    const unsigned int Samples_UL = Size_UL / 2;
    for (unsigned int Sample_UL = 0; Sample_UL < Samples_UL; Sample_UL++)
      ASSERT_EQ(Planar[2 * Sample_UL] | (Planar[2 * Sample_UL + 1] << 8), Sample_UL < Samples_UL / 2 ? 64 : 512);
    // With an odd size this is the last byte inside Size_UL, too short for a sample; with an even
    // size it is the first spare byte.
    ASSERT_EQ(Planar[Samples_UL * 2], 0xEE);
  }
}

} // namespace
