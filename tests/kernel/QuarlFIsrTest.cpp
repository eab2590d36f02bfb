/*
 * Checks the interrupt path by programming the fixture's register model, calling Isr() and
 * comparing the returned 64-bit source mask with the state kept in the board data and the recorded
 * writes and calls. A parameterized table covers plain decoding from register bit to source bit,
 * while separate tests cover behaviour that depends on mode or history, such as low latency, DMA
 * halves arriving in different interrupts and removal. The tests at the end call the deferred
 * procedure, the DMA helpers and the type maps directly. Where one test raises several interrupts,
 * register values and board data carry over between them, so the order of its steps matters.
 */
#include "QuarlFFixture.h"

#include <initializer_list>

using namespace KCore_NS;

namespace {

// Bit numbers go up to 60 here, so the shift is done on a 64-bit one; Bits({0, 44}) gives
// 0x100000000001.
uint64_t Bits(std::initializer_list<int> List) {
  uint64_t Mask_ULL = 0;
  for (int b : List)
    Mask_ULL |= 1ull << b;
  return Mask_ULL;
}

struct DECODE_CASE {
  const char *pName_c;
  uint32_t Rx_UL, Tx_UL;
  std::vector<std::pair<uint32_t, uint32_t>> Regs; // BAR 1 offset, value
  uint64_t Expected_ULL;                           // besides bit 44
};

// Bits 26, 27 and 28 together. The last test of this file shows that 0x18000000, which lacks bit
// 26, does not count as locked.
const uint32_t LOCKED = 0x1C000000;

class QuarlFDecodeTest : public QuarlFFixture, public ::testing::WithParamInterface<DECODE_CASE> {};

TEST_P(QuarlFDecodeTest, RegisterWordsGiveSourceBits) {
  const DECODE_CASE &C = GetParam();
  Channels(C.Rx_UL, C.Tx_UL);
  // Input status registers lie in two banks: channel 7 is at 0xF0, channel 8 at 0x4D0. Every input
  // is locked first, and a case's own registers are written afterwards so that they win.
  for (uint32_t n = 0; n < 12; n++)
    K.SetReg(1, n < 8 ? 0xB8 + 8 * n : 0x4D0 + 8 * (n - 8), LOCKED);
  for (const auto &R : C.Regs)
    K.SetReg(1, R.first, R.second);
  // Bit 44 is expected on top of each row, whatever the row's registers hold.
  EXPECT_EQ(Isr(), C.Expected_ULL | Bits({44}));
}

// Each channel has four bits in a status word. For RX, bit 4n+3 is ready and gives source n, and
// bit 4n+2 is a status change and gives source 12+n: 0x40 is bit 6, so channel 1 and source 13. TX
// sources run downwards as 35-n: 0x800 is bit 11, so channel 2 and source 33. In the second bank n
// restarts at 0 for channel 8, so 0x8000 at 0x5D0 is TX 11 and source 24.
const DECODE_CASE GL_pDecode_X[] = {
    {"rx0_ready", 1, 0, {{0xA8, 0x8}}, Bits({0})},
    {"rx1_status_change", 2, 0, {{0xA8, 0x40}}, Bits({13})},
    {"rx7_ready_and_change", 8, 0, {{0xA8, 0xC0000000}}, Bits({7, 19})},
    {"rx_beyond_count_ignored", 1, 0, {{0xA8, 0x88}}, Bits({0})},
    {"rx8_bank2", 12, 0, {{0x5C8, 0x8}}, Bits({8})},
    {"rx11_bank2_change", 12, 0, {{0x5C8, 0x4000}}, Bits({23})},
    {"tx0_done", 0, 1, {{0x280, 0x8}}, Bits({35})},
    {"tx2_done", 0, 4, {{0x280, 0x800}}, Bits({33})},
    {"tx11_bank2", 0, 12, {{0x5D0, 0x8000}}, Bits({24})},
    {"board_events", 0, 0, {{0x10, (1u << 25) | (1u << 4) | (1u << 14) | (1u << 3) | (1u << 23)}},
     Bits({53, 39, 36, 60, 49})},
    {"fpga_dma_alone_not_done", 0, 0, {{0x10, 1u << 16}}, Bits({46})},
};

INSTANTIATE_TEST_SUITE_P(Words, QuarlFDecodeTest, ::testing::ValuesIn(GL_pDecode_X),
                         [](const auto &Info) { return std::string(Info.param.pName_c); });

TEST_F(QuarlFFixture, ReadyChannelRecordsItsState) {
  Channels(4, 0);
  K.ChannelType[0][2] = 9;
  K.SetReg(1, 0xB8 + 16, LOCKED);
  // 0xA00 sets bits 9 and 11, which are the overrun and ready bits of channel 2 (4*2+1 and 4*2+3).
  // The buffer ID uses the same four-bit slots: 0xD00 holds 13 in slot 2.
  K.SetReg(1, 0xA8, 0xA00); // channel 2 ready with overrun
  K.SetReg(1, 0xA0, 0x100); // channel 2 first subframe
  K.SetReg(1, 0xB0, 0xD00); // channel 2 buffer ID 13
  K.TimeTicks_ULL = 12345670;
  EXPECT_EQ(Isr(), Bits({2, 44}));
  EXPECT_EQ(Bd().pRx_X[2].LastBufId_UL, 13u);
  EXPECT_EQ(Bd().pRx_X[2].SignalLocked_UL, 1u);
  EXPECT_EQ(pDev_X->pRxOverrun_UL[2], 1u);
  EXPECT_EQ(pDev_X->pRxFirstSubframe_UL[2], 1u);
  // The clock counts ten ticks per microsecond, so 12345670 ticks become 1234567.
  EXPECT_EQ(SystemTimeToMicroSec(&Bd().pRx_X[2].RxTime_X), 1234567u);
  EXPECT_EQ(K.WritesTo(1, 0x100), std::vector<uint32_t>{0xA00});
}

// Bit 6 of register 0x10 selects low-latency mode. There an unlocked input does not raise its
// ready source, yet buffer ID, overrun and first-subframe state are still recorded. The same words
// with bit 6 clear do raise it.
TEST_F(QuarlFFixture, LowLatencyUnlockedInputKeepsItsBitButUpdatesState) {
  Channels(1, 0);
  K.ChannelType[0][0] = 9;
  K.SetReg(1, 0xB8, 0); // not locked
  K.SetReg(1, 0x10, 0x40);
  K.SetReg(1, 0xA8, 0xA);
  K.SetReg(1, 0xA0, 0x1);
  K.SetReg(1, 0xB0, 0x7);
  EXPECT_EQ(Isr() & 1, 0u);
  EXPECT_EQ(Bd().pRx_X[0].LastBufId_UL, 7u);
  EXPECT_EQ(pDev_X->pRxOverrun_UL[0], 1u);
  EXPECT_EQ(pDev_X->pRxFirstSubframe_UL[0], 1u);
  // Outside low-latency mode the same buffer is raised.
  K.SetReg(1, 0x10, 0);
  EXPECT_EQ(Isr() & 1, 1u);
}

// A transfer is reported complete (source 41 for DMA 0, 42 for DMA 1) when both the bridge half
// and the FPGA half have been seen. A half that arrives alone is remembered until a later
// interrupt brings the other, and completion uses up both, which is why the third interrupt gives
// bit 44 alone.
TEST_F(QuarlFFixture, DmaDoneNeedsBothSidesOnceEvenAcrossInterrupts) {
  Channels(0, 0);
  K.BridgeDmaFlags_UL = 0x1; // bridge side of DMA 0
  EXPECT_EQ(Isr(), Bits({44, 45}));
  K.SetReg(1, 0x10, 1u << 16); // FPGA side of DMA 0
  EXPECT_EQ(Isr(), Bits({44, 46, 41}));
  K.SetReg(1, 0x10, 0);
  EXPECT_EQ(Isr(), Bits({44}));
  // Both sides in one interrupt, DMA 1.
  K.BridgeDmaFlags_UL = 0x2;
  K.SetReg(1, 0x10, 1u << 17);
  EXPECT_EQ(Isr(), Bits({44, 47, 48, 42}));
  // In low-latency mode the bridge flags are not DMA completions.
  K.BridgeDmaFlags_UL = 0x1;
  K.SetReg(1, 0x10, 0x40);
  EXPECT_EQ(Isr(), Bits({44}));
}

// Reads from a PCIe device that has gone away return all ones. The handler takes that value as
// removal: it marks the device, reports no source and writes no register.
TEST_F(QuarlFFixture, RemovedBoardReadsAllOnes) {
  K.SetReg(1, 0x10, 0xFFFFFFFF);
  uint64_t Src_ULL = 0;
  EXPECT_EQ(Board_QuarlF_ISR(pDev_X, &Src_ULL), 0u);
  EXPECT_TRUE(K.Removed_b);
  EXPECT_EQ(Src_ULL, 0u);
  EXPECT_TRUE(K.Writes.empty());
}

TEST_F(QuarlFFixture, BankTwoOnlyAboveEightChannels) {
  // The second-bank words are filled for both counts, so with 8 channels the test proves they are
  // ignored. Nine channels give RX source 8 and TX source 27, which is 35-8, and one acknowledge
  // write for each bank-two word.
  for (uint32_t Count_UL : {8u, 9u}) {
    K.Writes.clear();
    Channels(Count_UL, Count_UL);
    K.SetReg(1, 0x5C8, 0x8);
    K.SetReg(1, 0x5D0, 0x8);
    K.SetReg(1, 0xB8 + 8 * 0, LOCKED);
    K.SetReg(1, 0x4D0, LOCKED);
    uint64_t Src_ULL = Isr();
    bool Bank2_b = Count_UL > 8;
    EXPECT_EQ((Src_ULL >> 8) & 1, Bank2_b ? 1u : 0u);
    EXPECT_EQ((Src_ULL >> 27) & 1, Bank2_b ? 1u : 0u);
    EXPECT_EQ(K.WritesTo(1, 0x490).size(), Bank2_b ? 1u : 0u);
    EXPECT_EQ(K.WritesTo(1, 0x4A8).size(), Bank2_b ? 1u : 0u);
  }
}

// Acknowledging means writing the word just read to a separate register: 0x10 goes to 0x18 and
// 0x280 to 0x158. The RX word is zero, so 0x100 gets no write. The bridge is cleared last, after
// the board's own sources have been handled.
TEST_F(QuarlFFixture, AcknowledgesEachNonZeroWordAndClearsTheBridge) {
  Channels(1, 1);
  K.SetReg(1, 0x10, 0x800000);
  K.SetReg(1, 0x280, 0x1); // TX 0 end of data
  Isr();
  EXPECT_EQ(K.WritesTo(1, 0x18), std::vector<uint32_t>{0x800000});
  EXPECT_EQ(K.WritesTo(1, 0x158), std::vector<uint32_t>{0x1});
  EXPECT_TRUE(K.WritesTo(1, 0x100).empty());
  EXPECT_EQ(K.Calls, (std::vector<std::string>{"TxEodAborted 0", "PCIeBridge_ISR_ClearInt"}));
}

TEST_F(QuarlFFixture, LowLatencyEndOfDataGoesToTheManager) {
  Channels(1, 1);
  // 0x70 is the low-latency bit 6 plus bits 4 and 5. Offset 0xB0 is in BAR 0 here and is
  // acknowledged in place, unlike the buffer ID register at the same offset of BAR 1.
  K.SetReg(1, 0x10, 0x70);
  K.SetReg(0, 0xB0, 0x3);
  K.SetReg(1, 0x628, 0x1);
  Isr();
  EXPECT_EQ(K.Calls, (std::vector<std::string>{"RxEodDescriptor", "TxEodDescriptor", "RxEodFull 3", "TxEodFull 1",
                                               "PCIeBridge_ISR_ClearInt"}));
  EXPECT_EQ(K.WritesTo(0, 0xB0), std::vector<uint32_t>{0x3});
  EXPECT_EQ(K.WritesTo(1, 0x5D8), std::vector<uint32_t>{0x1});
}

TEST_F(QuarlFFixture, LtcIsReadAgainWhileItsLowWordMoves) {
  Channels(0, 0);
  K.SetReg(1, 0x10, 1u << 22);
  K.SetReg(1, 0x368, 0x1A5);
  // Every read of the data register gives a new value: the low word never
  // matches, so six attempts and the sixth is kept.
  std::vector<uint32_t> Moving;
  // Forty values are more than the 17 reads needed. A shorter list would start repeating its last
  // value, which would look like a stable low word.
  for (uint32_t i = 0; i < 40; i++)
    Moving.push_back(0x100 + i);
  Sequence(0x360, Moving);
  EXPECT_EQ(Isr(), Bits({43, 44}));
  // Five failed attempts take three reads each (low, high, low again), and the sixth keeps its low
  // and high without a check. That is 17 selector writes, and the values kept are numbers 15 and
  // 16 of the sequence.
  EXPECT_EQ(K.WritesTo(1, 0x248).size(), 5u * 3 + 2);
  EXPECT_EQ(Bd().LtcLow_UL, 0x100u + 15);
  EXPECT_EQ(Bd().LtcHigh_UL, 0x100u + 16);
  // The status keeps the low byte: 0x1A5 becomes 0xA5.
  EXPECT_EQ(Bd().LtcStatus_UL, 0xA5u);

  // A stable value is read once: low, high, low again.
  K.Writes.clear();
  Sequence(0x360, {0x11, 0x22, 0x11});
  Isr();
  EXPECT_EQ(K.WritesTo(1, 0x248), (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(Bd().LtcLow_UL, 0x11u);
  EXPECT_EQ(Bd().LtcHigh_UL, 0x22u);

  // A busy bit that never clears leaves the value as it was.
  Sequence(0x00, {0x200});
  Sequence(0x360, {0x99});
  Isr();
  // Polling stops after five reads for the whole interrupt, so a stuck busy bit cannot hold the
  // handler.
  EXPECT_EQ(Reads(0x00), 5u);
  EXPECT_EQ(Bd().LtcLow_UL, 0x11u);
}

TEST_F(QuarlFFixture, DeferredProcedureActsOnItsBits) {
  Bd().LtcHigh_UL = 0x01020304;
  Bd().LtcLow_UL = 0x05060708;
  Board_QuarlF_DPCforISR(pDev_X, Bits({46, 36, 43, 60}));
  EXPECT_EQ(Bd().LtcValue_ULL, 0x0102030405060708ull);
  EXPECT_EQ(K.PowerState_UL, 1u);
  EXPECT_EQ(K.Prop[QFPROP_WATCHDOG_TRIGGERED], 1u);
  // Asking consumes the completion, so the second call for DMA 0 returns 0. Index 7 is out of
  // range and also gives 0.
  EXPECT_EQ(Board_QuarlF_IsDMACompleted(pDev_X, 0), 1u);
  EXPECT_EQ(Board_QuarlF_IsDMACompleted(pDev_X, 0), 0u);
  EXPECT_EQ(Board_QuarlF_IsDMACompleted(pDev_X, 1), 0u);
  EXPECT_EQ(Board_QuarlF_IsDMACompleted(pDev_X, 7), 0u);
  auto Log = TakeLog();
  EXPECT_TRUE(LogHas(Log, "==NFO: DMA0 DONE FPGA RECEIVED"));
  EXPECT_TRUE(LogHas(Log, "==NFO: WatchdogTriggered [QuarlFDRV_PROPERTIES_WATCHDOG_TRIGGERED]"));
}

TEST_F(QuarlFFixture, DmaRegistersAndChannelStart) {
  Board_QuarlF_SetDMADescAddress(pDev_X, 1, 0, 0x1F, 0x13, 0xCAFE);
  // Just the low four bits of the two index arguments reach the low byte: 0x1F gives 0xF0 and 0x13
  // gives 0x3. In the second call 2 and 1 give 0x21.
  EXPECT_EQ(K.WritesTo(1, 0x660), std::vector<uint32_t>{0xF0 | 0x3 | 0x100 | 0x1000});
  EXPECT_EQ(K.WritesTo(1, 0x668), std::vector<uint32_t>{0xCAFE});
  Board_QuarlF_SetDMADescAddress(pDev_X, 0, 1, 2, 1, 0);
  EXPECT_EQ(K.WritesTo(1, 0x660).back(), 0x21u);

  // The shadow registers of the TX channels start at index 6, so channel 11 uses 17. Starting it
  // adds bit 0 to the shadowed 0x10 and writes 0x11 out; channel 12 does not exist and changes
  // nothing.
  ShadowReg32_Define(pDev_X, 6 + 11, 1, 0x3F0, 0x10, 1);
  Board_QuarlF_StartTXChannel(pDev_X, 11);
  Board_QuarlF_StartTXChannel(pDev_X, 12);
  EXPECT_EQ(K.Shadow[17].Value_UL, 0x11u);
  EXPECT_EQ(K.Reg(1, 0x3F0), 0x11u);

  K.Prop[QFPROP_CAPS_A] = 0x10;
  Board_QuarlF_DMAMngrDMAWakeup(pDev_X, nullptr, nullptr);
  EXPECT_EQ(K.Calls.back(), "DMAWakeup 1 30 1e8 1e0 30000000");
  EXPECT_EQ(Board_QuarlF_GetRXChannelStatus(pDev_X, 12), 0u);
}

TEST(QuarlFMaps, TypeIndexes) {
  struct {
    // Both bridge indexes stop at 10, and type 52 lies just past the range that maps to 3, so it
    // gives 0.
    uint32_t In_UL, Rx_UL, Tx_UL, Type_UL;
  } pCase_X[] = {{0, 1, 1, 1}, {4, 5, 6, 7}, {7, 8, 9, 7}, {8, 9, 10, 6}, {9, 10, 10, 1},
                 {13, 10, 10, 9}, {24, 10, 10, 5}, {45, 10, 10, 3}, {51, 10, 10, 3}, {52, 10, 10, 0}};
  for (const auto &C : pCase_X) {
    EXPECT_EQ(QuarlFRxTypeIndexToPcieBridgeTypeIndex(C.In_UL), C.Rx_UL) << C.In_UL;
    EXPECT_EQ(QuarlFTxTypeIndexToPcieBridgeTypeIndex(C.In_UL), C.Tx_UL) << C.In_UL;
    EXPECT_EQ(Board_QuarlF_TypeIndexFromDataType(nullptr, C.In_UL), C.Type_UL) << C.In_UL;
    EXPECT_EQ(Board_QuarlF_GetChunkModeTypeIndex(1, C.In_UL), C.Type_UL);
    EXPECT_EQ(Board_QuarlF_GetChunkModeTypeIndex(0, C.In_UL), 0u);
  }
  uint32_t pFlags_UL[12] = {};
  // 0x805 has bits 0, 2 and 11 set, and each sets the flag of the channel with that number.
  EXPECT_EQ(Board_QuarlF_DecodeRxEodInterrupts(nullptr, 0x805, pFlags_UL), 1u);
  EXPECT_EQ(pFlags_UL[0] + pFlags_UL[2] + pFlags_UL[11], 3u);
  EXPECT_EQ(pFlags_UL[1], 0u);
  EXPECT_TRUE(Board_QuarlF_IsRxSignalLocked(0x1C000000));
  EXPECT_FALSE(Board_QuarlF_IsRxSignalLocked(0x18000000));
}

} // namespace
