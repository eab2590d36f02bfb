// The QuarlMa driver interface on its simulated board: the RX and TX
// command words, refusals before any write, the receiver status table and
// its payload-identifier colour fields, on-board addresses and descriptors,
// genlock clock sources and cross-genlocking, and the network records of
// the IP channels word by word through the recording transport.

#include "QuarlMaTestFixture.h"

#include "Repository/Video/SdiPayloadId.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaMailboxRecords.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace CQuarlMaDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// These are shadow register indices, not bus offsets. The scenario register packs one nibble per
// channel with the four receivers first, so TX0 sits in bits 16 to 19.
constexpr uint32_t RX0_COMMAND_SHADOW = 21, TX0_COMMAND_SHADOW = 10, TX_SCENARIO_SHADOW = 33;

// Gives the tests direct access to the driver interface and filters what its recorder logged. A
// test calls Record() after its setup, so that the two helpers see just the accesses under test.
class QuarlMaDrvIFTest : public CPlatformDrvIFTest<CQuarlMaDrvIF> {
protected:
  QuarlMaDrvIFTest() : CPlatformDrvIFTest("kavra-quarlma", "quarlma") {}
  // Register and shadow-register writes since recording started.
  size_t Writes() {
    size_t Count_sz = 0;
    for (const auto &Record_X : mpDrvIF_X->Recorder().GetRecordList()) {
      // The list mixes several record kinds, and get_if yields null for a kind that does not
      // match. Reads carry a zero Write_UL and mailbox commands match neither test, so neither
      // adds to the count.
      if (const auto *pRegister_X = std::get_if<ZEP_REGISTER_RECORD>(&Record_X))
        Count_sz += pRegister_X->Write_UL != 0;
      if (const auto *pShadow_X = std::get_if<ZEP_SHADOW_REGISTER_RECORD>(&Record_X))
        Count_sz += pShadow_X->Write_UL != 0;
    }
    return Count_sz;
  }
  // Returns copies in the order the writes went out, which lets a test check sequences such as
  // select before address. Shadow register writes are left out here although Writes() counts them.
  std::vector<ZEP_REGISTER_RECORD> RegisterWrites() {
    std::vector<ZEP_REGISTER_RECORD> Out;
    for (const auto &Record_X : mpDrvIF_X->Recorder().GetRecordList())
      if (const auto *pRegister_X = std::get_if<ZEP_REGISTER_RECORD>(&Record_X))
        if (pRegister_X->Write_UL)
          Out.push_back(*pRegister_X);
    return Out;
  }
};

TEST_F(QuarlMaDrvIFTest, RxCommandWordsFromScenarioFormatTypeAndFlags) {
  // Each expected word is the whole register, built from what the scenario, format, type and flags
  // contribute. The first row adds up to 0x1009221.
  const struct {
    uint32_t Scenario_UL, Format_UL, Type_UL, Flags_UL, Command_UL;
  } Cases[] = {
      // Single link, 10-bit, low latency: the scenario's CRC switch bit and
      // the "no switching-line CRC" bit.
      {0, 1, 1, 0x20, 0x1000000 | 0x8000 | 0x1000 | 0x200 | 0x20 | 1},
      // Level B with a 10-bit RGB format, coupled, switching-line CRC on.
      {3, 9, 3, 0x4 | 0x400, 0x3000000 | 0x400000 | 0x14040 | 2},
      // Dual 3G with 4-link coupling, 10-bit VBI, line padding, raw data.
      {8, 0, 9, 0x40 | 0x10 | 0x200, 0x7000000 | 0x800000 | 0x400 | 0x20000 | 0x8000 | 8},
      {15, 16, 5, 0, 0xB000000 | 0x8000 | 0x890 | 4},
  };
  for (const auto &Case_X : Cases) {
    SCOPED_TRACE(Case_X.Scenario_UL);
    // The register is zeroed first because the comparison below covers all 32 bits, and a bit left
    // from before would look like one set by the start.
    ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), RX0_COMMAND_SHADOW, 0));
    const RX_CHANNEL_START_PARAM P_X{0, 2, Case_X.Type_UL, Case_X.Format_UL, Case_X.Flags_UL, Case_X.Scenario_UL, 0};
    ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(0, P_X));
    EXPECT_EQ(Case_X.Command_UL, Shadow(RX0_COMMAND_SHADOW));
    // Each channel has a nibble in the status enable word. For RX0 buffer-ready is 0x8 and overrun
    // 0x2, together 0xA.
    EXPECT_EQ(0xAu, Shadow(2) & 0xF) << "buffer-ready and overrun of RX0";
    // The stop has to clear both the command word and the channel's enable bits, so a stopped
    // receiver raises no more status and the next case begins from nothing.
    ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Stop(0));
    EXPECT_EQ(0u, Shadow(RX0_COMMAND_SHADOW));
    EXPECT_EQ(0u, Shadow(2) & 0xF);
  }
  // An unsupported data type still starts, without data-type bits and with
  // the message in the error text; a channel beyond the board's refuses.
  Trelvane::Dbg::ClearErrorMessage();
  // Flag 0x400 keeps 0x8000 out of the word, as in the second row above, so with no data-type bits
  // just 0x1000000 is left. The return value is still 0, so the error text is the one sign of the
  // bad type.
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(0, RX_CHANNEL_START_PARAM{0, 2, 2, 0, 0x400, 1, 0}));
  EXPECT_EQ(0x1000000u, Shadow(RX0_COMMAND_SHADOW));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Unsupported data type (00000002h)"));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Channel_SdiRx_Start(2, RX_CHANNEL_START_PARAM{0, 2, 1, 0, 0, 1, 0}));
  // Channel 0 is accepted elsewhere in this test; here it is scenario 4 that is refused, with the
  // same status as a bad channel.
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Channel_SdiRx_Start(0, RX_CHANNEL_START_PARAM{0, 2, 1, 0, 0, 4, 0}));
}

TEST_F(QuarlMaDrvIFTest, TxStartWritesItsCommandOrRefusesBeforeAnyWrite) {
  // Value-initialised, so each field not set below goes in as zero.
  TX_CHANNEL_START_PARAM P_X{};
  P_X.VideoStd_UL = 2; // 1080i50
  P_X.DataType_UL = 7; // joined
  P_X.DataFormat_UL = 1;
  P_X.Genlocked_UL = 1;
  P_X.Preload_UL = 1;
  P_X.Scenario_UL = 1;
  P_X.Padding_UL = 3;
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Start(0, P_X));
  // Padding 3 lands in bits 16 and 17, preload is 0x20 and the low nibble 1 is the joined stream's
  // output code. The whole word is 0xA0030431.
  EXPECT_EQ(0x80000000u | 0x20000000u | 3u << 16 | 0x20 | 0x400 | 1 | 0x10, Shadow(TX0_COMMAND_SHADOW));
  EXPECT_EQ(1u << 16, Shadow(TX_SCENARIO_SHADOW)) << "TX0 is the fifth channel of the register";
  // The layout matches the receive side, a nibble per channel with 0x8 and 0x2, but in shadow
  // register 4. TX0 is channel 4, hence 0xA shifted by 16.
  EXPECT_EQ(0xA0000u, Shadow(4) & 0xF0000u) << "buffer-empty and underrun of TX0";
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Stop(0));
  EXPECT_EQ(0u, Shadow(TX0_COMMAND_SHADOW));
  // The stop also gives back the scenario nibble, so no old scenario stays behind for the channel.
  EXPECT_EQ(0u, Shadow(TX_SCENARIO_SHADOW));

  const struct {
    uint32_t Scenario_UL, Format_UL, Type_UL;
    const char *pMessage_c;
  } Refusals[] = {
      {4, 1, 7, "Invalid scenario"},
      {9, 1, 7, "Invalid scenario"},
      {23, 1, 7, "Invalid scenario"},
      {1, 0, 9, "Data format must be set to DATA_FORMAT_RAW when the type is DATA_TYPE_RAW"},
      {1, 1, 4, "Invalid data type"},
      {1, 10, 7, "Invalid data format"},
  };
  // The remaining fields of P_X keep the values of the start accepted above, so a refusal can come
  // only from the three fields replaced here.
  for (const auto &Case_X : Refusals) {
    SCOPED_TRACE(Case_X.pMessage_c);
    P_X.Scenario_UL = Case_X.Scenario_UL;
    P_X.DataFormat_UL = Case_X.Format_UL;
    P_X.DataType_UL = Case_X.Type_UL;
    // Several rows expect the same message, so text left by the previous row would satisfy the
    // search below if it were not cleared.
    Trelvane::Dbg::ClearErrorMessage();
    // Recording begins after the successful start and stop, whose writes would otherwise spoil the
    // count of zero.
    Record();
    EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Channel_SdiTx_Start(0, P_X));
    EXPECT_EQ(0u, Writes());
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find(Case_X.pMessage_c));
  }
}

TEST_F(QuarlMaDrvIFTest, ReceiverStatusOverTheRateFormatAndScanTable) {
  constexpr uint32_t LOCKED = 0x18000000;
  // Builds a locked status word with the rate from bit 16 and the format from bit 11. Word(0, 5)
  // is 0x18000000 | 0x2800 = 0x18002800. Format 9 still ends below bit 15, and rate 9 below bit
  // 20, which cases set separately.
  auto Word = [](uint32_t R, uint32_t F) { return LOCKED | R << 16 | F << 11; };
  // An unknown standard is 0xFFFFFFFF, since 0 is a real one. Scenario 0 does not by itself mean
  // there is no signal: PAL and NTSC report it too, while a locked format outside the table keeps
  // scenario 1. Bit 25 marks a payload identifier as present. The last row clears just one of the
  // two lock bits, which is enough to lose the lock.
  const struct {
    const char *pName_c;
    uint32_t Status_UL, Vpid_UL, Standard_UL, Scenario_UL;
  } Cases[] = {
      {"3G rate, format 9", Word(1, 9), 0, 4, 1},
      {"HD interlaced 50", Word(0, 5), 0, 2, 1},
      {"HD with the M bit", Word(0, 5) | 0x400, 0, 0, 1},
      {"level B on two HD links", Word(0, 7) | 2u << 21 | 0x8000, 0, 19, 3},
      {"HD dual link from the payload identifier", Word(0, 6) | 1u << 25, 0x85 | 1u << 14, 25, 1},
      {"quad link from the payload identifier", Word(2, 5) | 1u << 25, 0x98, 57, 15},
      {"4-link from the payload identifier", Word(0, 9) | 1u << 25, 0x97, 47, 13},
      {"PAL", LOCKED | 9u << 16, 0, 6, 0},
      {"NTSC", LOCKED | 8u << 16, 0, 7, 0},
      {"format outside the table", Word(1, 4), 0, 0xFFFFFFFF, 1},
      {"unlocked", Word(0, 5) | 1u << 20, 0, 0xFFFFFFFF, 0},
      {"not locked", Word(0, 5) & ~0x08000000u, 0, 0xFFFFFFFF, 0},
  };
  for (const auto &Case_X : Cases) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_RX_STATUS, Case_X.Status_UL));
    // Written in each case, even as zero, so that an identifier from the previous row cannot
    // influence this one.
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_RX_VPID, Case_X.Vpid_UL));
    QuarlMa_SDI_RX_STATUS S_X{};
    ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_GetStatus(0, &S_X));
    EXPECT_EQ(Case_X.Standard_UL, S_X.VideoStd_UL);
    EXPECT_EQ(Case_X.Scenario_UL, S_X.Scenario_UL);
  }
  // The colour fields of a 0x85 identifier: transfer characteristics in
  // bits 12-13, colorimetry from bits 23 and 20, packing from 16-19 and 28;
  // without an identifier the "none" values.
  const uint32_t Vpid_UL = 0x85 | 2u << 12 | 1u << 23 | 1u << 20 | 0x3u << 16;
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_RX_STATUS, Word(0, 5) | 1u << 25));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_RX_VPID, Vpid_UL));
  QuarlMa_SDI_RX_STATUS S_X{};
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_GetStatus(0, &S_X));
  EXPECT_EQ(1u, S_X.VpidPresent_UL);
  EXPECT_EQ(uint32_t(SDI_SmpteTransChara2TransChara(2)), S_X.TransChara_UL);
  EXPECT_EQ(uint32_t(SDI_SmpteColorimetry2Colorimetry(3)), S_X.Colorimetry_UL);
  EXPECT_EQ(uint32_t(SDI_SmpteSignalPacking2SignalPacking(0, 3)), S_X.SignalPacking_UL);
  // Only the status changes; the identifier register still holds the word from above. The results
  // must therefore come from the presence bit and not from the register being empty.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_RX_STATUS, Word(0, 5)));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_GetStatus(0, &S_X));
  EXPECT_EQ(0u, S_X.VpidPresent_UL);
  EXPECT_EQ(3u, S_X.TransChara_UL);
  EXPECT_EQ(2u, S_X.Colorimetry_UL);
  EXPECT_EQ(2u, S_X.SignalPacking_UL);
}

TEST_F(QuarlMaDrvIFTest, OnBoardAddressesDescriptorsAndQueueWords) {
  // In the unmerged rows channels are 1 << 26 bytes apart and slots 1 << 24, with an offset per
  // kind on top. The first row is channel 1, slot 5 taken as slot 1: 0x14000000 + 0x4000000 +
  // 0x1000000 + 0xD00000 = 0x19D00000. In the first merged row the slot also adds 1 << 26, because
  // a merged buffer takes more room.
  const struct {
    uint32_t Channel_UL, Kind_UL, Slot_UL;
    int Merged_i;
    uint32_t Address_UL;
  } Addresses[] = {
      {1, 2, 5, 0, 0x14000000u + 0x4000000 + 0x1000000 + 0xD00000}, // slot 5 reads slot 1's
      {0, 0, 0, 0, 0x14000000u},
      {2, 7, 3, 0, 0x14000000u + (2u << 26) + (3u << 24) + 0xE80000},
      {1, 0, 1, 1, 0x18000000u + (1u << 26) + (1u << 26)},
      {1, 3, 0, 1, (0x18000000u + (1u << 26)) | 0x2400000},
      {5, 1, 0, 1, (6u << 26) + ((1u << 28) | 0x600000) + 0x2800000},
  };
  for (const auto &A_X : Addresses)
    EXPECT_EQ(A_X.Address_UL,
              CQuarlMaDrvIF::Helper_GetOnBoardAddress(A_X.Channel_UL, A_X.Kind_UL, A_X.Slot_UL, A_X.Merged_i))
        << A_X.Channel_UL << "/" << A_X.Kind_UL << "/" << A_X.Slot_UL << "/" << A_X.Merged_i;
  // RX channel 3, kind 1, slot 2: pair 1, metadata, type 5; TX channel 0,
  // video: pair 2, class 0x180.
  EXPECT_EQ(0x400u | 0x100 | 5u << 3 | 2, CQuarlMaDrvIF::BufferDescriptor(QUARLMA_RX, 3, 1, 2));
  // Pairs are counted over receivers and transmitters together: RX3 falls in pair 1, and TX0, the
  // fifth channel, in pair 2. The result is 0x800 | 0x180 | 7 = 0x987.
  EXPECT_EQ(2u << 10 | 0x180 | 0u << 3 | 7, CQuarlMaDrvIF::BufferDescriptor(QUARLMA_TX, 0, 0, 7));
  Record();
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(QUARLMA_RX, 3, 1, 2, 0x12345678));
  const std::vector<ZEP_REGISTER_RECORD> W = RegisterWrites();
  // The order is part of the contract: the descriptor written to the select register names the
  // buffer that the following address belongs to. Here the descriptor is 0x52A, with type 5
  // shifted to 0x28.
  ASSERT_EQ(2u, W.size());
  EXPECT_EQ(uint32_t(QUARLMA_REG_BUFFER_SELECT), W[0].Offset_UL);
  EXPECT_EQ(0x400u | 0x100 | 0x28 | 2, W[0].Value_UL);
  EXPECT_EQ(uint32_t(QUARLMA_REG_BUFFER_ADDRESS), W[1].Offset_UL);
  EXPECT_EQ(0x12345678u, W[1].Value_UL);

  // The queue words of two coupled links with level B.
  BUFFERQUEUE_PARAM Q_X{};
  // Q_X starts zeroed, so a word that still reads zero afterwards was given no address.
  mpDrvIF_X->Helper_FillOnBoardAddresses(QUARLMA_RX, 0, &Q_X, 2, 0, 1, 2, 5760, 0, 0);
  // The queue description is read as a flat array of 32-bit words. The indices below are positions
  // in that layout, so adding or moving a field in the structure shifts them.
  const uint32_t *w = reinterpret_cast<const uint32_t *>(&Q_X);
  // All eight slot words are filled although on-board buffers repeat: word 146 for slot 5 holds
  // the same address as word 142 for slot 1. Link 1 takes its addresses from channel 1.
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(CQuarlMaDrvIF::Helper_GetOnBoardAddress(0, 0, i, 0), w[141 + i]);
    EXPECT_EQ(CQuarlMaDrvIF::Helper_GetOnBoardAddress(0, 3, i, 0), w[333 + i]);
    EXPECT_EQ(CQuarlMaDrvIF::Helper_GetOnBoardAddress(1, 0, i, 0), w[165 + i]);
    EXPECT_EQ(CQuarlMaDrvIF::Helper_GetOnBoardAddress(1, 1, i, 0), w[173 + i]);
    EXPECT_EQ(CQuarlMaDrvIF::Helper_GetOnBoardAddress(1, 6, i, 0), w[269 + i]);
    // The first block of each link is 24 words after that of the previous one: 141, 165, then 189
    // for the link that is not used.
    EXPECT_EQ(0u, w[189 + i]) << "no third link";
  }
}

TEST_F(QuarlMaDrvIFTest, GenlockClockSourcesInputFormatAndCrossGenlockMatrix) {
  const struct {
    uint32_t Source_UL, Field_UL;
  } Sources[] = {{0, 0}, {0x1000000, 9}, {0x3000000, 1}, {0x3000001, 2}, {0x5000001, 6}, {0x6000001, 8}};
  for (const auto &S_X : Sources) {
    ASSERT_EQ(0u, mpDrvIF_X->Board_SetGenlockClkSrc(S_X.Source_UL, 0)) << S_X.Source_UL;
    // The mask keeps the four source bits, 10 to 13. Source 0x1000000 is field 9, so 0x2400 is
    // expected.
    EXPECT_EQ(S_X.Field_UL << 10, Shadow(1) & 0x3C00) << S_X.Source_UL;
  }
  Record();
  // Recording starts after the accepted sources, so the zero count shows that the refused one left
  // the selection alone.
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Board_SetGenlockClkSrc(0x2000000, 0));
  EXPECT_EQ(0u, Writes());

  // Without a reference the input format stays unknown and nothing is asked.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMA_REG_GSTS, 0x00700000));
  uint32_t Std_UL = 0;
  // The call succeeds even without a reference, so a caller must test the standard for 0xFFFFFFFF
  // and not rely on the status.
  EXPECT_EQ(0u, mpDrvIF_X->Board_GetInputFormat(0, &Std_UL));
  EXPECT_EQ(0xFFFFFFFFu, Std_UL);

  // Groups: 0 (24/48 family), 1 (25/50), 2, 3, 4 (30/60 family).
  const struct {
    // Zero means no cross-genlock word for the pair. Each other word has bit 16 set above two
    // byte-wide values, as 0x10605 holds 6 and 5.
    uint32_t Mvtg_UL, Reference_UL, Word_UL;
  } Cross[] = {{0, 6, 0},        {2, 1, 0x10605},  {1, 0, 0x10506}, {4, 0, 0x10102}, {4, 12, 0x10C19},
               {5, 1, 0x10102},  {12, 0, 0x11918}, {33, 12, 0},     {23, 19, 0x10502},
               {19, 15, 0x10205}};
  for (const auto &C_X : Cross)
    EXPECT_EQ(C_X.Word_UL, CQuarlMaDrvIF::CrossGenlockWord(C_X.Mvtg_UL, C_X.Reference_UL))
        << C_X.Mvtg_UL << " against " << C_X.Reference_UL;
  Trelvane::Dbg::ClearErrorMessage();
  // Zero is also an ordinary answer in the table above, so an unsupported reference can be told
  // apart only by the error text, which is cleared just before.
  EXPECT_EQ(0u, CQuarlMaDrvIF::CrossGenlockWord(2, 9));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Unsupported ref standard (00000009h)"));
}

TEST_F(QuarlMaDrvIFTest, ChannelRecordsGoOutWordByWord) {
  Record();
  // The values differ from one another so that two exchanged fields would show up in the words
  // compared below.
  IP_TX_CHANNEL_CONFIG T_X{64, 0xB8, 0x0000112233445566ull, 0x0000AABBCCDDEEFFull, 0xE0000001, 0x0A000002,
                           5000, 6000, 0x12345678};
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetIPTXChannelConfig(1, 2, T_X));
  IP_TX_CHANNEL_FEC_CONFIG F_X{1, 0, 1, 10, 5};
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetIPTXChannelFECConfig(1, F_X));
  uint32_t Count_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetIPTXChannelStatus(1, 3, 1, &Count_UL));
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetIPRXChannelConfig(1, 0, IP_RX_CHANNEL_CONFIG{{10, 11, 12, 13, 14, 0x30}}));
  const std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
  ASSERT_EQ(4u, C.size());
  // A command word carries the number of input words from bit 16: 0x14 is 20 words here, and 0x16
  // further down is 22. Bit 15 is set in the three configuration commands and clear in the status
  // read.
  EXPECT_EQ(0x148120u, C[0].Command_UL);
  // The first word joins the two index arguments as 1 << 8 | 2. The 48-bit values go out low word
  // first, so 0x112233445566 becomes 0x33445566 and then 0x1122.
  const std::vector<uint32_t> Tx = {0x102,      0x00010100, 64u << 8 | 0xB8u << 16, 0, 0, 0x33445566, 0x1122,
                                    0xE0000001, 0,          0,  0,  5000,       0xCCDDEEFF, 0xAABB,
                                    0x0A000002, 0,          0,  0,  6000,       0x12345678};
  EXPECT_EQ(Tx, C[0].Input_UL);
  EXPECT_EQ(0x48130u, C[1].Command_UL);
  // The first word is the channel. The three flags 1, 0, 1 take one byte each from the low end,
  // giving 0x00010001, and 10 and 5 follow as whole words.
  EXPECT_EQ((std::vector<uint32_t>{1, 0x00010001, 10, 5}), C[1].Input_UL);
  EXPECT_EQ(0x10140u, C[2].Command_UL);
  EXPECT_EQ((std::vector<uint32_t>{1u << 24 | 1u << 8 | 3}), C[2].Input_UL);
  EXPECT_EQ(0x168220u, C[3].Command_UL);
  // The caller's six words are not sent in their own order: the second, 11, goes to word 14 and
  // the third, 12, to word 11. Words not set here must be sent as zero.
  std::vector<uint32_t> Rx(22, 0);
  Rx[0] = 0x100;
  Rx[1] = 1;
  Rx[7] = 10;
  Rx[11] = 12;
  Rx[14] = 11;
  Rx[18] = 13;
  Rx[19] = 14;
  Rx[20] = 0x30;
  EXPECT_EQ(Rx, C[3].Input_UL);

  // The RX status decodes the media header and scales its timing words;
  // the FEC status reports what the looped transmitter sends.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMa_NS::RX_HEADER_STORE, 0x12345678));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMa_NS::RX_PIT_STORE, 100));
  IP_RX_CHANNEL_STATUS S_X{};
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetIPRXChannelStatus(0, 0, 0, &S_X));
  // From the top of 0x12345678 the fields take 4, 8, 8 and 4 bits: 1, 0x23, 0x45 and 6. The last
  // byte is not checked here.
  EXPECT_EQ(1, S_X.Map_UB);
  EXPECT_EQ(0x23, S_X.Frame_UB);
  EXPECT_EQ(0x45, S_X.Frate_UB);
  EXPECT_EQ(6, S_X.Sample_UB);
  // The raw timing word 100 comes back multiplied by 37.
  EXPECT_EQ(3700u, S_X.Word19_UL);
  // The earlier FEC configuration went to channel 1, so channel 0 needs its own before receiver 0
  // can report it.
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetIPTXChannelFECConfig(0, F_X));
  IP_RX_CHANNEL_FEC_STATUS Fec_X{};
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetIPRXChannelFECStatus(0, &Fec_X));
  EXPECT_EQ(1u, Fec_X.pWord_UL[0]);
  EXPECT_EQ(10u, Fec_X.pWord_UL[1]);
  EXPECT_EQ(5u, Fec_X.pWord_UL[2]);

  // A failing exchange leaves the caller's record as it was.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0xFF20, 0x0240)); // the fail store
  IP_RX_CHANNEL_STATUS Kept_X{};
  // The mark shows whether the record was touched: the status must be decoded into it only once
  // the exchange has succeeded.
  Kept_X.Word18_UL = 77;
  EXPECT_NE(0u, mpDrvIF_X->Board_GetIPRXChannelStatus(0, 0, 0, &Kept_X));
  EXPECT_EQ(77u, Kept_X.Word18_UL);
}

// The processor keeps each port's PHY configuration from a record of four
// words naming port 0 or 1, its two switches apart; one of another length,
// or naming another port, is refused and changes nothing (port 2 is not
// port 0).
TEST_F(QuarlMaDrvIFTest, PhyConfigurationOfAnotherShapeIsRefused) {
  auto Config = [](uint8_t Port_UB, uint8_t Interface_UB, uint8_t Control_UB) {
    QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT C_X;
    C_X.Port_UB = Port_UB;
    C_X.MacAddress_ULL = 0x0000A1A2A3A4A5A6ull;
    C_X.InterfaceEnabled_UB = Interface_UB;
    C_X.ControlPacketEnabled_UB = Control_UB;
    return C_X;
  };
  // The decoded words are the low and high parts of the MAC address, then the interface switch and
  // the control packet switch.
  const std::vector<uint32_t> None_X{0, 0, 0, 0};
  ASSERT_EQ(None_X, DecodedPhyConfig(1));
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMA_MB_PHY_CONFIG, Config(1, 1, 0)));
  const std::vector<uint32_t> Kept_X{0xA3A4A5A6, 0xA1A2, 1, 0};
  EXPECT_EQ(Kept_X, DecodedPhyConfig(1));
  // Both switches are reversed at once, so a record that mixed them up or tied them together would
  // fail one of the two comparisons.
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMA_MB_PHY_CONFIG, Config(1, 0, 1)));
  EXPECT_EQ((std::vector<uint32_t>{0xA3A4A5A6, 0xA1A2, 0, 1}), DecodedPhyConfig(1));
  // Puts back the configuration held in Kept_X, which the refused commands below must leave in
  // place.
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMA_MB_PHY_CONFIG, Config(1, 1, 0)));
  EXPECT_EQ(None_X, DecodedPhyConfig(0));

  struct Case {
    const char *What;
    uint8_t Port_UB;
    // Count_UL is what the command word announces and NbIn_UL is how many words are really sent;
    // the cases let them disagree.
    uint32_t Count_UL, NbIn_UL;
  };
  for (const Case &C : {Case{"port 2", 2, 4, 4}, Case{"three words", 0, 3, 3}, Case{"count 4, three words sent", 0, 4, 3},
                        Case{"count 1", 0, 1, 4}}) {
    // The full four-word record is built in each case and NbIn_UL is at most 4, so a short case
    // sends fewer words and no read goes past the array.
    uint32_t In_UL[4] = {};
    Config(C.Port_UB, 1, 1).FillParams(In_UL);
    // Sent below MailboxCommand_Set, which takes just a command and a record and so gives no way
    // to pass a wrong count.
    EXPECT_EQ(uint32_t(DRV_STS_CMD_STS_BIT_ERROR),
              mpDrvIF_X->Board_MicroblazeCmd(CQuarlMDrvIF_NS::MicroblazeCommandWord(QUARLMA_MB_PHY_CONFIG, C.Count_UL),
                                             In_UL, C.NbIn_UL, nullptr, 0, CQuarlMDrvIF_NS::MICROBLAZE_TIMEOUT_MS))
        << C.What;
    EXPECT_EQ(Kept_X, DecodedPhyConfig(1)) << C.What;
    // The refused records carry a MAC address and both switches on, so one that was stored for
    // port 0 after all would show here.
    EXPECT_EQ(None_X, DecodedPhyConfig(0)) << C.What;
  }
}

// The receivers are channels 0 to 3 of the shared register layout, the
// transmitters 4 to 7: their command registers, status and end-of-data bits
// and scenario nibbles; a transmitter past the layout has no register.
TEST_F(QuarlMaDrvIFTest, ChannelsSitInTheSharedRegisterLayout) {
  CQuarlMaDrvIF &D = *mpDrvIF_X;
  // Status nibbles follow the shared channel number: TX3 is channel 7, so its buffer-empty bit is
  // 0x8 << 28. End-of-data bits do not: RX2 has bit 2 but TX1 has bit 13. 0xFFFFFFFF stands for no
  // register.
  const struct {
    const char *pWhat_c;
    uint32_t Got_UL, Expected_UL;
  } Cases[] = {
      {"RX0 command", D.GetRXCMDIdx(0), 21},           {"RX3 command", D.GetRXCMDIdx(3), 24},
      {"RX4 command", D.GetRXCMDIdx(4), 0xFFFFFFFF},   {"TX0 command", D.GetTXCMDIdx(0), 10},
      {"TX3 command", D.GetTXCMDIdx(3), 13},           {"TX4 command", D.GetTXCMDIdx(4), 0xFFFFFFFF},
      {"RX1 buffer ready", D.GetRXSRBitBufferReady(1), 0x80}, {"TX0 underrun", D.GetTXSRBitUnderrun(0), 0x2u << 16},
      {"TX3 buffer empty", D.GetTXSRBitBufferEmpty(3), 0x8u << 28}, {"RX2 end of data", D.GetEODRXBit(2), 0x4},
      {"TX1 end of data", D.GetEODTXBit(1), 1u << 13},
  };
  for (const auto &C_X : Cases)
    EXPECT_EQ(C_X.Expected_UL, C_X.Got_UL) << C_X.pWhat_c;
  // Eight different nibbles make a write to the wrong place visible. TX3 owns the top one, so
  // 0x12345678 becomes 0xA2345678.
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), TX_SCENARIO_SHADOW, 0x12345678));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(3, 0xA));
  EXPECT_EQ(0xA2345678u, Shadow(TX_SCENARIO_SHADOW));
  // The call returns 0 although nothing is written, so the status does not tell a caller that the
  // index was out of range.
  ASSERT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(4, 0xB));
  EXPECT_EQ(0xA2345678u, Shadow(TX_SCENARIO_SHADOW)) << "the ninth nibble has no place";
}

// A running receiver's data types: each kind paired with bit 0 of the
// selection switches its command bit; the selection record's form checks the
// channel against the board's receivers first.
TEST_F(QuarlMaDrvIFTest, ReceiverDataTypesFollowTheSelection) {
  // Selection 0x2F has bit 0 and four kinds, giving 0x2 | 0x4 | 0x8 | 0x40000 = 0x4000E. 0x2E
  // names the same kinds without bit 0 and changes nothing.
  const struct {
    uint32_t Selection_UL, Bits_UL;
  } Cases[] = {{0x3, 0x2}, {0x5, 0x4}, {0x9, 0x8}, {0x21, 0x40000}, {0x2F, 0x4000E}, {0x2E, 0}};
  for (const auto &Case_X : Cases) {
    SCOPED_TRACE(Case_X.Selection_UL);
    // A bit outside the data types is planted to show that enabling and disabling leave the rest
    // of a running receiver's command alone.
    ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), RX0_COMMAND_SHADOW, 0x1000000));
    ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_EnableDataType(0, RX_CHANNEL_CHANGE_DATA_TYPE{Case_X.Selection_UL}));
    EXPECT_EQ(0x1000000u | Case_X.Bits_UL, Shadow(RX0_COMMAND_SHADOW));
    ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_DisableDataType(0, Case_X.Selection_UL));
    EXPECT_EQ(0x1000000u, Shadow(RX0_COMMAND_SHADOW));
  }
  // Indices start at 0, so the receiver count itself is the first invalid index. Reading it from
  // the board keeps the test right for another count.
  uint32_t Receivers_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 39, &Receivers_UL));
  Trelvane::Dbg::ClearErrorMessage();
  Record();
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG),
            mpDrvIF_X->Channel_SdiRx_EnableDataType(Receivers_UL, RX_CHANNEL_CHANGE_DATA_TYPE{0x3}));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG),
            mpDrvIF_X->Channel_SdiRx_DisableDataType(Receivers_UL, RX_CHANNEL_CHANGE_DATA_TYPE{0x3}));
  EXPECT_EQ(0u, Writes());
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Channel Index"));
}

// A transmitter's driver properties: the on-board buffers of the low-latency
// mode in the state word, half of them preloaded unless preloading is off.
TEST_F(QuarlMaDrvIFTest, TransmitDriverPropertiesFollowTheLowLatencyMode) {
  // The buffer count sits in the state word from bit 4: modes 0 to 3 give 2, 4, 8 and 16, and mode
  // 4 falls back to 2. Half of them count as filled, so mode 2 gives 4, while mode 3 gives 0
  // because its row turns preloading off. Value 5 names a receiver and sets bit 0; 0xFFFFFFFF
  // names none.
  const struct {
    uint32_t Value_UL, Mode_UL;
    int Flag_i;
    uint32_t NoPreload_UL, Alternate_UL, State_UL, Filled_UL;
  } Cases[] = {
      {0xFFFFFFFF, 0, 0, 0, 0, 0x20, 1},
      {0xFFFFFFFF, 1, 0, 0, 0, 0x40 | 0x1008, 2},
      {0xFFFFFFFF, 2, 1, 0, 1, 0x80 | 0x8, 4},
      {5, 3, 0, 1, 0, 0x100 | 1, 0},
      {0xFFFFFFFF, 4, 0, 0, 0, 0x20, 1},
  };
  for (const auto &Case_X : Cases) {
    SCOPED_TRACE(Case_X.Mode_UL);
    // Planted so that the zero expected below proves the call reset the pending count.
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), CStreamDrvIF::GetTXIntPendingPropertyIdx(1), 9));
    ASSERT_EQ(0u, mpDrvIF_X->FillTXDriverProperties(1, Case_X.Value_UL, Case_X.Mode_UL, Case_X.Flag_i,
                                                    Case_X.NoPreload_UL, Case_X.Alternate_UL));
    uint32_t State_UL = 0, Filled_UL = 0, Pending_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnStatePropertyIdx(0, 1), &State_UL));
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(1), &Filled_UL));
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetTXIntPendingPropertyIdx(1), &Pending_UL));
    EXPECT_EQ(Case_X.State_UL, State_UL);
    EXPECT_EQ(Case_X.Filled_UL, Filled_UL);
    EXPECT_EQ(0u, Pending_UL);
  }
  uint32_t Value_UL = 0;
  // The last case ran with 0xFFFFFFFF, so the 5 from the case before it must still be there:
  // without a receiver the property is not written.
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 196 + 1, &Value_UL));
  EXPECT_EQ(5u, Value_UL);
}

TEST_F(QuarlMaDrvIFTest, TicoRegisterOfAnUnknownTypeIsNotWritten) {
  Record();
  // An unknown type gives DRV_STS_FAILED, not the DRV_STS_BAD_ARG that bad channels and scenarios
  // give.
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Tico_WriteRegister(4, 1, 5));
  EXPECT_EQ(0u, Writes());
}

} // namespace

// The timing port of a transmitter takes twelve timing words, the clock
// word, the payload identifiers of the links that have one, then link 0's
// word once more for every further link: all ones when link 0 has none.
TEST_F(QuarlMaDrvIFTest, TimingPortRepeatsLinkZerosPayloadIdentifier) {
  uint32_t Std_UL = 0;
  // Searches for a suitable standard instead of naming one, so the test follows the payload table
  // if that changes. Std_UL is declared outside because the value found is used afterwards.
  for (; Std_UL < 93; ++Std_UL) {
    _SDI_SMPTE_PARAM P_X{static_cast<SDI_VIDEOSTD>(Std_UL), 0, static_cast<SDI_SCENARIO>(1), 0,
                         static_cast<SDI_TRANSFER_CHARACTERISTICS>(0), static_cast<SDI_COLORIMETRY>(0),
                         static_cast<SDI_SIGNALPACKING>(0), 0};
    uint32_t Line1_UL = 0, Line2_UL = 0;
    if (SDI_VideoStd2SmpteStd(P_X, &Line1_UL, &Line2_UL) == SDI_SMPTE_NO_PAYLOAD)
      break;
  }
  // Reaching 93 means the search found nothing, and the rest of the test would have no meaning.
  ASSERT_LT(Std_UL, 93u) << "a standard without a payload identifier";
  Record();
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetupVTG(0, Std_UL, 0, 1, 2, 0, 0, 0));
  std::vector<uint32_t> Port_UL;
  // Keeps just the writes to the timing port, in order, since the setup may write other registers
  // as well.
  for (const ZEP_REGISTER_RECORD &R_X : RegisterWrites())
    if (R_X.Offset_UL == QUARLMA_REG_TX_TIMING)
      Port_UL.push_back(R_X.Value_UL);
  // Twelve timing words, one clock word, no identifier for link 0 and one repeat for the second
  // link make 14.
  ASSERT_EQ(14u, Port_UL.size()) << "timing, clock, and the second link's repeat";
  EXPECT_EQ(SDI_SMPTE_NO_PAYLOAD, Port_UL.back());
}
