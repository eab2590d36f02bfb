// QuarlF interrupt service, deferred procedure and DMA hooks.

#include "kernel/QuarlF/QuarlFDrvBoard.h"

namespace {

// Turns one board interrupt into a 64-bit word of source bits and finishes the slower work in a
// deferred procedure. Board_QuarlF_ISR reads the status registers, updates per-channel state in
// the board data, lets the low-latency manager act, acknowledges what it read and hands back the
// source word. Board_QuarlF_DPCforISR then tests bits of such a word to publish DMA completions,
// the LTC value, the power state and the watchdog property. The remaining functions are small
// hooks that start DMA and transmit channels or translate type indexes.
QUARLF_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLF_BOARD_DATA *>(MyGetBoardData(pDev_X)); }

uint32_t Rd(KDEVICE *pDev_X, uint32_t Offset_UL) { return KREG_Read32(pDev_X->pBar1_UB + Offset_UL); }
void Wr(KDEVICE *pDev_X, uint32_t Offset_UL, uint32_t Value_UL) { KREG_Write32(pDev_X->pBar1_UB + Offset_UL, Value_UL); }

// One LTC word: select it, wait for the busy bit to clear, read it. The word
// has no value when the busy bit stays set.
bool ReadLtcWord(KDEVICE *pDev_X, uint32_t Select_UL, uint32_t *pWord_UL) {
  Wr(pDev_X, 0x248, Select_UL);
  // Five polls with no delay between them bound the time spent here, since this runs inside the
  // interrupt routine.
  for (uint32_t i = 0; i < 5; i++)
    if (!(Rd(pDev_X, 0x00) & 0x200)) {
      *pWord_UL = Rd(pDev_X, 0x360);
      return true;
    }
  return false;
}

// The LTC value spans two words that cannot be read at once, so the low word is read again after
// the high one. If it changed, the pair may mix two values and the attempt is repeated. A word
// that stays busy ends the function with the previous LtcLow_UL and LtcHigh_UL still in place.
void ReadLtc(KDEVICE *pDev_X, QUARLF_BOARD_DATA *pBd_X) {
  for (uint32_t Attempt_UL = 1; Attempt_UL <= 6; Attempt_UL++) {
    uint32_t Low_UL = 0, High_UL = 0, Again_UL = 0;
    if (!ReadLtcWord(pDev_X, 0, &Low_UL) || !ReadLtcWord(pDev_X, 1, &High_UL))
      return;
    // The sixth attempt skips the second look and accepts its pair, so a value that keeps changing
    // cannot hold the loop.
    if (Attempt_UL < 6) {
      if (!ReadLtcWord(pDev_X, 0, &Again_UL))
        return;
      if (Again_UL != Low_UL)
        continue;
    }
    pBd_X->LtcLow_UL = Low_UL;
    pBd_X->LtcHigh_UL = High_UL;
    return;
  }
}

// Indexed by data type; the bound of 52 in Board_QuarlF_TypeIndexFromDataType has to follow its
// length.
const uint8_t GL_pTypeIndex_UB[52] = {1, 7, 6, 1, 7, 6, 1, 7, 6, 1, 7, 6, 1, 9, 8, 1, 9, 8, 1, 9, 8, 1, 9, 8, 5, 5,
                                      5, 5, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 2, 3, 2, 3, 2, 3, 2, 3};

} // namespace

extern "C" {

// Bits 26, 27 and 28 must all be set: 0x1C000000 counts as locked, 0x0C000000 does not.
int Board_QuarlF_IsRxSignalLocked(uint32_t Status_UL) { return (Status_UL & 0x1C000000) == 0x1C000000; }

uint32_t Board_QuarlF_GetRXChannelStatus(KDEVICE *pDev_X, uint32_t Channel_UL) {
  if (Channel_UL >= 12)
    return 0;
  // The status registers lie in two banks. Channel 7 is at 0xF0 and channel 8 at 0x4D0, because
  // 0xF8 already belongs to another register.
  return Rd(pDev_X, Channel_UL < 8 ? 0xB8 + 8 * Channel_UL : 0x4D0 + 8 * (Channel_UL - 8));
}

// Flags are ORed in, so those the caller already holds survive; pFlags_UL needs room for 12
// entries.
static uint32_t DecodeEod(uint32_t Word_UL, uint32_t *pFlags_UL) {
  for (uint32_t i = 0; i < 12; i++)
    pFlags_UL[i] |= (Word_UL >> i) & 1;
  return (Word_UL >> 11) & 1;
}
uint32_t Board_QuarlF_DecodeRxEodInterrupts(KDEVICE *, uint32_t Word_UL, uint32_t *pFlags_UL) {
  return DecodeEod(Word_UL, pFlags_UL);
}
uint32_t Board_QuarlF_DecodeTxEodInterrupts(KDEVICE *, uint32_t Word_UL, uint32_t *pFlags_UL) {
  return DecodeEod(Word_UL, pFlags_UL);
}

void Board_QuarlF_DecodeBufferId(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Word07_UL, uint32_t Word811_UL) {
  if (Channel_UL >= 12)
    return;
  uint32_t Word_UL = Channel_UL < 8 ? Word07_UL : Word811_UL;
  // Each channel owns four bits. For channel 9 the second word is shifted right by 4, so
  // 0x00000030 gives buffer 3.
  BoardData(pDev_X)->pRx_X[Channel_UL].LastBufId_UL = (Word_UL >> (4 * (Channel_UL % 8))) & 0xF;
}

uint32_t Board_QuarlF_ISR(KDEVICE *pDev_X, uint64_t *pIntSrc_ULL) {
  KOPERATION;
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  uint32_t DmaFlags_UL = 0, UserInt_UL = 0;
  uint32_t Ours_UL = PCIeBridge_ISR_CatchInt(pDev_X, &DmaFlags_UL, &UserInt_UL);
  uint32_t Isr_UL = Rd(pDev_X, 0x10);
  // All ones is what a PCIe read returns once the device no longer answers. The routine leaves
  // before using any other register value, and *pIntSrc_ULL stays as it was.
  if (Isr_UL == 0xFFFFFFFF) {
    SkelDrv_SetDeviceAsRemoved(pDev_X);
    return 0;
  }
  bool LowLatency_b = Isr_UL & 0x40;
  uint64_t Src_ULL = *pIntSrc_ULL;
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: DMAINT (PCI Core) %08lx", (unsigned long)DmaFlags_UL);
  // In low-latency mode the bridge flags are not marked here; the descriptor handlers further down
  // receive BridgeDone_UL instead.
  if (!LowLatency_b)
    Quarl_MarkDmaDone(pBd_X->pDma_X, DmaFlags_UL, 0);

  uint32_t NbRx_UL = Stream_GetNbRX(pDev_X), NbTx_UL = Stream_GetNbTX(pDev_X);
  // Twelve channels is also what the source word can hold: receive uses bits 0 to 11 and 12 to 23,
  // transmit bits 35 down to 24. A thirteenth channel would land on another channel's bit.
  if (NbRx_UL > 12)
    NbRx_UL = 12;
  if (NbTx_UL > 12)
    NbTx_UL = 12;
  uint32_t Sr_UL = 0, IsrRx_UL = 0, IsrTx_UL = 0, SrRx_UL = 0, SrTx_UL = 0, RxBufId_UL = 0;
  uint32_t IsrRx2_UL = 0, SrRx2_UL = 0, RxBufId2_UL = 0, IsrTx2_UL = 0, SrTx2_UL = 0, RxEod_UL = 0, TxEod_UL = 0;
  // Without a user interrupt these words stay zero, so the channel loops below find nothing to do.
  if (UserInt_UL) {
    Src_ULL |= 1ull << 44;
    Sr_UL = Rd(pDev_X, 0x08);
    IsrRx_UL = Rd(pDev_X, 0xA8);
    IsrTx_UL = Rd(pDev_X, 0x280);
    SrRx_UL = Rd(pDev_X, 0xA0);
    SrTx_UL = Rd(pDev_X, 0x278);
    RxBufId_UL = Rd(pDev_X, 0xB0);
    if (LowLatency_b) {
      RxEod_UL = KREG_Read32(pDev_X->pBar0_UB + 0xB0);
      TxEod_UL = Rd(pDev_X, 0x628);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: EOD:(RX:%08xh-TX:%08xh)", RxEod_UL, TxEod_UL);
    }
    // The second bank serves channels 8 to 11 and is read only when the board has them.
    if (NbRx_UL > 8) {
      IsrRx2_UL = Rd(pDev_X, 0x5C8);
      SrRx2_UL = Rd(pDev_X, 0x5B8);
      RxBufId2_UL = Rd(pDev_X, 0x5B0);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: USR2:(ISR_RX:%08xh-SR_RX:%08xh-RXBUFID:%08xh)", IsrRx2_UL, SrRx2_UL,
           RxBufId2_UL);
    }
    if (NbTx_UL > 8) {
      IsrTx2_UL = Rd(pDev_X, 0x5D0);
      SrTx2_UL = Rd(pDev_X, 0x5C0);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: USR2:(ISR_TX:%08xh-SR_TX:%08xh)", IsrTx2_UL, SrTx2_UL);
    }
    KLOG(pDev_X, KDBG_DATAPATH,
         "==NFO: USR:(ISR:%08xh-SR:%08xh-ISR_RX:%08xh-SR_RX:%08xh-ISR_TX:%08xh-SR_TX:%08xh-RXBUFID:%08xh)", Isr_UL,
         Sr_UL, IsrRx_UL, SrRx_UL, IsrTx_UL, SrTx_UL, RxBufId_UL);
  }

    if (Isr_UL & (1u << 22)) {
      // The LTC words are stored before bit 43 is raised, because the deferred procedure joins
      // them when it sees that bit.
      ReadLtc(pDev_X, pBd_X);
      pBd_X->LtcStatus_UL = Rd(pDev_X, 0x368) & 0xFF;
      Src_ULL |= 1ull << 43;
    }
    // Pairs of status bit and source bit. Status bit 14, for example, becomes source bit 36, which
    // the deferred procedure answers with a power state change.
    static const struct {
      uint32_t IsrBit_UL, SrcBit_UL;
    } pMap_X[] = {{25, 53}, {4, 39}, {14, 36}, {3, 60}};
    for (const auto &Map_X : pMap_X)
      if (Isr_UL & (1u << Map_X.IsrBit_UL))
        Src_ULL |= 1ull << Map_X.SrcBit_UL;

    // Taken once, so channels served by the same interrupt carry the same time.
    KSYSTEM_TIME Now_X;
    GetKernelSystemTime(pDev_X, QFPROP_SYSTIME, &Now_X);
    uint32_t Caps_UL = 0;
    PropertiesMngr_GetValue(pDev_X, QFPROP_CAPS_A, &Caps_UL);
    for (uint32_t n = 0; n < NbRx_UL; n++) {
      uint32_t Shift_UL = 4 * (n % 8);
      uint32_t Isr_n = ((n < 8 ? IsrRx_UL : IsrRx2_UL) >> Shift_UL) & 0xF;
      uint32_t Sr_n = ((n < 8 ? SrRx_UL : SrRx2_UL) >> Shift_UL) & 0xF;
      QUARLF_RX_CHANNEL *pCh_X = &pBd_X->pRx_X[n];
      if (Isr_n & 0x8) {
        // A channel type that the SDI test rejects has no lock status to check and counts as
        // locked.
        pCh_X->SignalLocked_UL = Board_Sdi_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, 0, n))
                                     ? Board_QuarlF_IsRxSignalLocked(Board_QuarlF_GetRXChannelStatus(pDev_X, n))
                                     : 1;
        Board_QuarlF_DecodeBufferId(pDev_X, n, RxBufId_UL, RxBufId2_UL);
        Board_QuarlF_OnRxInterrupt(pDev_X, n);
        pDev_X->pRxFirstSubframe_UL[n] = Sr_n & 0x1;
        pCh_X->RxTime_X = Now_X;
        // In low-latency mode a channel without lock raises no source bit, though its state above
        // is still updated.
        if (!LowLatency_b || pCh_X->SignalLocked_UL)
          Src_ULL |= 1ull << n;
        pDev_X->pRxOverrun_UL[n] = (Isr_n >> 1) & 1;
      }
      if (Isr_n & 0x4)
        Src_ULL |= 1ull << (12 + n);
    }
    for (uint32_t n = 0; n < NbTx_UL; n++) {
      uint32_t Isr_n = ((n < 8 ? IsrTx_UL : IsrTx2_UL) >> (4 * (n % 8))) & 0xF;
      if (Isr_n & 0x8) {
        // Transmit bits run downwards: channel 0 is bit 35 and channel 11 is bit 24, just above
        // the last receive bit.
        Src_ULL |= 1ull << (35 - n);
        pDev_X->pTxUnderrun_UL[n] = (Isr_n >> 1) & 1;
      }
      if (Isr_n & 0x1)
        UltimateLowLatencyMngr_ISR_TxEodAborted(pDev_X, n);
    }
    // Bit 49 is the mask under which Board_QuarlF_InitializeMailbox registers the mailbox event.
    if (Isr_UL & (1u << 23))
      Src_ULL |= 1ull << 49;
    Quarl_MarkDmaDone(pBd_X->pDma_X, (Isr_UL >> 16) & 3, 1);
    if (LowLatency_b) {
      if (Isr_UL & 0x10)
        UltimateLowLatencyMngr_ISR_RxEodDescriptor(pDev_X, &pBd_X->pDma_X[0].BridgeDone_UL);
      if (Isr_UL & 0x20)
        UltimateLowLatencyMngr_ISR_TxEodDescriptor(pDev_X, &pBd_X->pDma_X[1].BridgeDone_UL);
      if (RxEod_UL)
        UltimateLowLatencyMngr_ISR_RxEodFull(pDev_X, Board_QuarlF_DecodeRxEodInterrupts, RxEod_UL,
                                             Board_QuarlF_DecodeBufferId, RxBufId_UL, RxBufId2_UL);
      if (TxEod_UL)
        UltimateLowLatencyMngr_ISR_TxEodFull(pDev_X, Board_QuarlF_DecodeTxEodInterrupts, TxEod_UL);
      // Written back after the handlers have used the word, and through BAR0, where it was read.
      if (RxEod_UL)
        KREG_Write32(pDev_X->pBar0_UB + 0xB0, RxEod_UL);
      if (TxEod_UL)
        Wr(pDev_X, 0x5D8, TxEod_UL);
    }
    // Each acknowledge writes back the value read earlier, so a cause that was not seen in this
    // pass is not acknowledged by it.
    if (Isr_UL)
      Wr(pDev_X, 0x18, Isr_UL);
    if (IsrRx_UL)
      Wr(pDev_X, 0x100, IsrRx_UL);
    if (IsrTx_UL)
      Wr(pDev_X, 0x158, IsrTx_UL);
    if (NbRx_UL > 8 && IsrRx2_UL)
      Wr(pDev_X, 0x490, IsrRx2_UL);
    if (NbTx_UL > 8 && IsrTx2_UL)
      Wr(pDev_X, 0x4A8, IsrTx2_UL);
    (void)Rd(pDev_X, 0x18); // flushes the acknowledge writes
  // The bridge is cleared last, once the board's own causes have been acknowledged and flushed.
  PCIeBridge_ISR_ClearInt(pDev_X);

  // Takes Src_ULL by address, so it has to run before the word is handed to the caller.
  Quarl_DmaCompletion(pDev_X, pBd_X->pDma_X, &Src_ULL);
  *pIntSrc_ULL = Src_ULL;
  if (Ours_UL)
    KLOG(pDev_X, KDBG_ISR, "TRACEISR: IntSrc:%016llx", (unsigned long long)Src_ULL);
  return Ours_UL;
}

void Board_QuarlF_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL) {
  KOPERATION;
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  if (IntSrc_ULL & (1ull << 46)) {
    // The release store pairs with the acquiring exchange in Board_QuarlF_IsDMACompleted.
    __atomic_store_n(&pDev_X->pDmaDone_UL[0], 1u, __ATOMIC_RELEASE);
    KINFO(pDev_X, "DMA0 DONE FPGA RECEIVED");
  }
  if (IntSrc_ULL & (1ull << 48)) {
    __atomic_store_n(&pDev_X->pDmaDone_UL[1], 1u, __ATOMIC_RELEASE);
    KINFO(pDev_X, "DMA1 DONE FPGA RECEIVED");
  }
  if (IntSrc_ULL & (1ull << 36)) {
    SkelDrv_SetDrvPowerState(pDev_X, 1);
    KINFO(pDev_X, "INT_SOURCE_ALARM_T_SET Detected");
  }
  if (IntSrc_ULL & (1ull << 43)) {
    // The lock keeps other holders of LtcLock_X from seeing a half-updated value. High word 1 and
    // low word 2 give 0x100000002.
    KOBJ_SpinLockAcquire(&pBd_X->LtcLock_X);
    pBd_X->LtcValue_ULL = (uint64_t)pBd_X->LtcHigh_UL << 32 | pBd_X->LtcLow_UL;
    KOBJ_SpinLockRelease(&pBd_X->LtcLock_X);
  }
  if (IntSrc_ULL & (1ull << 60)) {
    PropertiesMngr_SetValue(pDev_X, QFPROP_WATCHDOG_TRIGGERED, 1);
    KINFO(pDev_X, "WatchdogTriggered [QuarlFDRV_PROPERTIES_WATCHDOG_TRIGGERED]");
  }
}

// Reports a completion once: the call that returns 1 also clears the flag. An engine number above
// 1 returns 0.
uint32_t Board_QuarlF_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL) {
  if (Engine_UL >= 2)
    return 0;
  // Tested and cleared in one step: a completion the deferred procedure
  // flags between a separate read and clear would be lost.
  return __atomic_exchange_n(&pDev_X->pDmaDone_UL[Engine_UL], 0u, __ATOMIC_ACQ_REL) ? 1 : 0;
}

uint32_t Board_QuarlF_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *pA_X, void *pP_X) {
  volatile uint8_t *pB_UB = pDev_X->pBar1_UB;
  return Board_Quarl_DMAMngrDMAWakeup(pDev_X, pA_X, PropertiesMngr_TestBits(pDev_X, QFPROP_CAPS_A, 0x10) ? 1 : 0, pP_X,
                                      pB_UB + 0x30, pB_UB + 0x28, pB_UB + 0x40, pB_UB + 0x38, pB_UB + 0x1E8,
                                      pB_UB + 0x1E0, 0x30000000);
}

uint32_t Board_QuarlF_DMAMngrDMAStart(void *pP_X, void *pQ_X, void *pR_X, void *pA_X, void *pB_X) {
  return Board_DMAMngrDMAStart(pP_X, pQ_X, pR_X, 0, pA_X, pB_X);
}

void Board_QuarlF_SetDMADescAddress(KDEVICE *pDev_X, uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL,
                                    uint32_t Value_UL) {
  uint32_t Word_UL = Quarl_DmaDescWord(FlagA_UL, FlagB_UL, A_UL, B_UL);
  Wr(pDev_X, 0x660, Word_UL);
  Wr(pDev_X, 0x668, Value_UL);
}

void Board_QuarlF_StartTXChannel(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  if (Channel_UL >= 12)
    return;
  KLOG(pDev_X, KDBG_DETAIL, "Starting TX%u!", Channel_UL);
  // Transmit channels own shadow registers 6 to 17, so channel 3 sets number 9. Channel 12 would
  // reach number 18, a different register, hence the check above.
  ShadowReg32_SetBit(pDev_X, 6 + Channel_UL, 1, 1);
}

uint32_t QuarlFRxTypeIndexToPcieBridgeTypeIndex(uint32_t Index_UL) { return Index_UL < 9 ? Index_UL + 1 : 10; }

// The bridge numbering skips 5 here, so index 3 gives 4 and index 4 gives 6. An index past the
// table gives 10.
uint32_t QuarlFTxTypeIndexToPcieBridgeTypeIndex(uint32_t Index_UL) {
  static const uint8_t pMap_UB[8] = {1, 2, 3, 4, 6, 7, 8, 9};
  return Index_UL < 8 ? pMap_UB[Index_UL] : 10;
}

uint32_t Board_QuarlF_TypeIndexFromDataType(KDEVICE *, uint32_t DataType_UL) {
  return DataType_UL < 52 ? GL_pTypeIndex_UB[DataType_UL] : 0;
}

// Chunk mode 0 yields index 0, the same result as an unknown data type.
uint32_t Board_QuarlF_GetChunkModeTypeIndex(uint32_t ChunkMode_UL, uint32_t DataType_UL) {
  return ChunkMode_UL ? Board_QuarlF_TypeIndexFromDataType(nullptr, DataType_UL) : 0;
}

} // extern "C"
