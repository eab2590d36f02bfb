// QuarlG interrupt service and buffer path: the interrupt registers decoded
// into interrupt sources, the per-channel status bits and block RAM the
// core's SDI and DV handlers call back for, and the dispatch to them.

#include "kernel/QuarlG/QuarlGDrvBoard.h"

using SkelDrvProtocol_NS::_BUFFER_INFO;

namespace {

QUARLG_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLG_BOARD_DATA *>(MyGetBoardData(pDev_X)); }
uint32_t Rd(KDEVICE *pDev_X, uint32_t Offset_UL) { return KREG_Read32(pDev_X->pBar1_UB + Offset_UL); }
void Wr(KDEVICE *pDev_X, uint32_t Offset_UL, uint32_t Value_UL) { KREG_Write32(pDev_X->pBar1_UB + Offset_UL, Value_UL); }
uint32_t RdReg(KDEVICE *pDev_X, uint32_t Reg_UL) {
  volatile uint8_t *pAddr_UB = QuarlG_RegAddr(pDev_X, Reg_UL);
  // A register that the model lacks reads as 0, so no event or lock bit appears set for it.
  return pAddr_UB ? KREG_Read32(pAddr_UB) : 0;
}
uint32_t Prop(KDEVICE *pDev_X, uint32_t Index_UL) {
  // Starts at 0 so that a lookup that stores nothing yields 0 and not stack contents.
  uint32_t Value_UL = 0;
  PropertiesMngr_GetValue(pDev_X, Index_UL, &Value_UL);
  return Value_UL;
}

bool IsDv(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t n) {
  return Board_Dv_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, IsTx_UL, n));
}
bool IsSdi(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t n) {
  return Board_Sdi_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, IsTx_UL, n));
}

// Status bits of DV index k: the model's HDMI mask for index 0, a nibble bit
// for indexes 1 to 3. Bit is the nibble bit (0 first subframe, 1 overrun,
// 2 status change, 3 buffer ready).
uint32_t DvBit(KDEVICE *pDev_X, uint32_t k, uint32_t Mask_UL, uint32_t Bit_UL) {
  if (k == 0)
    return QuarlG_RegMask(pDev_X, Mask_UL);
  // With k = 2 and Bit_UL = 3 the result is 1 << 11, or 0x800. An index above 3 gives 0, which
  // matches no status bit.
  return k <= 3 ? 1u << (4 * k + Bit_UL) : 0;
}

// Guards both the reading of the LTC words and their copy into a buffer record. If the two tests
// differed, a record could receive words that the interrupt had not refreshed.
bool LtcWanted(KDEVICE *pDev_X) { return PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x202); }

// One word of the block RAM of a receive channel: SDI channel 0's, or the
// channel's DV index's; 0 when the channel has none.
uint32_t ChannelRamWord(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Address_UL) {
  volatile uint8_t *pData_UB = nullptr;
  // The DV test comes first and needs the channel number converted to a DV index; SDI data exists
  // for channel 0 alone.
  if (IsDv(pDev_X, 0, Channel_UL))
    pData_UB = Board_QuarlG_GetDvRamBlockData(pDev_X, Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL), Address_UL);
  else if (IsSdi(pDev_X, 0, Channel_UL) && Channel_UL == 0)
    pData_UB = Board_QuarlG_GetSdiRamBlockData(pDev_X, 0, Address_UL);
  return pData_UB ? KREG_Read32(pData_UB) : 0;
}

// The RX interrupt work: receive time, the board time the frame was stamped
// with (block-RAM words 5 low and 6 high) and, when wanted, the LTC words.
void Board_OnRxInterrupt(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // The time is taken before the block RAM accesses below, so their delay does not count in it.
  GetKernelSystemTime(pDev_X, QGPROP_SYSTIME, &pBd_X->pRxTime_X[Channel_UL]);
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Last RX BufID=%d", (int)pBd_X->pLastBufId_UL[Channel_UL]);
  // Each word costs an address write followed by a data read, because the block RAM is reached
  // through a single address and data register pair.
  pBd_X->pTs27Low_UL[Channel_UL] = ChannelRamWord(pDev_X, Channel_UL, 5);
  pBd_X->pTs27High_UL[Channel_UL] = ChannelRamWord(pDev_X, Channel_UL, 6);
  if (LtcWanted(pDev_X))
    Board_QuarlG_Ltc_GetRamBlockData(pDev_X, Channel_UL);
}

// Only copies stored state, so Board_OnRxInterrupt must have run for this channel beforehand;
// otherwise the record gets the times of an earlier frame.
void FillInfo(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Fully_UL, _BUFFER_INFO *pInfo_X) {
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  pInfo_X->TimeUs_ULL = SystemTimeToMicroSec(&pBd_X->pRxTime_X[Channel_UL]);
  pInfo_X->pDriverWord_UL[QGINFO_SUBFRAME] = pDev_X->pSubframeIdx_UL[Channel_UL];
  pInfo_X->pDriverWord_UL[QGINFO_FULLY_CAPTURED] = Fully_UL;
  pInfo_X->pDriverWord_UL[QGINFO_TS27_LOW] = pBd_X->pTs27Low_UL[Channel_UL];
  pInfo_X->pDriverWord_UL[QGINFO_TS27_HIGH] = pBd_X->pTs27High_UL[Channel_UL];
  // Without the feature the LTC entries of the record are left as they were, not zeroed.
  if (LtcWanted(pDev_X)) {
    pInfo_X->pDriverWord_UL[QGINFO_LTC_LOW] = pBd_X->LtcLow_UL;
    pInfo_X->pDriverWord_UL[QGINFO_LTC_HIGH] = pBd_X->LtcHigh_UL;
    pInfo_X->pDriverWord_UL[QGINFO_LTC_STATUS] = pBd_X->LtcStatus_UL;
  }
}

// The RX interrupt work of a buffer whose end of data came whole, and its
// record filled as fully captured.
void Board_OnRxEodFull(KDEVICE *pDev_X, uint32_t Channel_UL, _BUFFER_INFO *pInfo_X) {
  // Must precede the fill, which copies the receive time and board time stored by this call.
  Board_OnRxInterrupt(pDev_X, Channel_UL);
  FillInfo(pDev_X, Channel_UL, 1, pInfo_X);
}

} // namespace

extern "C" {

uint32_t Board_QuarlG_GetSdiRXSRBitBufferReady(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  // Channels other than 0 get an empty mask, so a test against the status register fails for them.
  return Channel_UL == 0 ? QuarlG_RegMask(pDev_X, QGM_BRD_SR_RX_RX0_SDI_BUFFER_RDY) : 0;
}
uint32_t Board_QuarlG_GetDvRXSRBitBufferReady(KDEVICE *pDev_X, uint32_t DvIdx_UL) {
  KOPERATION;
  return DvBit(pDev_X, DvIdx_UL, QGM_BRD_SR_RX_RX0_HDMI_BUFFER_RDY, 3);
}

uint32_t Board_QuarlG_DecodeSdiBufferId(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t RxBufId_UL) {
  KOPERATION;
  if (Channel_UL != 0)
    return 0;
  // Mask first, then shift down: with a mask of 0xF0 and a shift of 4, a register value of 0x35
  // gives buffer 3.
  return (RxBufId_UL & QuarlG_RegMask(pDev_X, QGM_BRD_RX_BUF_ID_RX0_SDI)) >> QuarlG_RegLsb(pDev_X, QGM_BRD_RX_BUF_ID_RX0_SDI);
}
uint32_t Board_QuarlG_DecodeDvBufferId(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t RxBufId_UL) {
  KOPERATION;
  if (DvIdx_UL == 0)
    return (RxBufId_UL & QuarlG_RegMask(pDev_X, QGM_BRD_RX_BUF_ID_RX0_HDMI)) >>
           QuarlG_RegLsb(pDev_X, QGM_BRD_RX_BUF_ID_RX0_HDMI);
  // Indexes 1 to 3 have one nibble each: for index 2 a register value of 0x4321 is shifted by 8
  // and gives 3.
  return DvIdx_UL <= 3 ? (RxBufId_UL >> (4 * DvIdx_UL)) & 0xF : 0;
}
void Board_QuarlG_ULL_RxBufIdDecoder(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t RxBufId_UL, uint32_t) {
  // The bound protects the array. An index from 4 up to the bound still stores, but the decoder
  // supplies 0.
  if (DvIdx_UL < KDRV_MAX_CHANNELS)
    BoardData(pDev_X)->pLastBufId_UL[DvIdx_UL] = Board_QuarlG_DecodeDvBufferId(pDev_X, DvIdx_UL, RxBufId_UL);
}
// Spreads the bits of the word over one flag for each receive channel: 0x5 with three channels
// marks flags 0 and 2. Bits are ORed in, so flags already set survive and the caller has to start
// from a cleared array. It is passed as a callback to the low-latency manager.
uint32_t Board_QuarlG_DecodeRxEodInterrupts(KDEVICE *pDev_X, uint32_t Word_UL, uint32_t *pFlags_UL) {
  uint32_t NbRx_UL = Stream_GetNbRX(pDev_X);
  for (uint32_t n = 0; n < NbRx_UL && n < KDRV_MAX_CHANNELS; n++)
    pFlags_UL[n] |= (Word_UL >> n) & 1;
  return 0;
}

uint32_t Board_QuarlG_SetSdiRamBlockStartAdress(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Address_UL) {
  KOPERATION;
  if (Channel_UL != 0) {
    KERR(pDev_X, "Channel %u not supported", Channel_UL);
    return 0;
  }
  // The address register may be absent on a model; the 0 returned then keeps callers from reading
  // the data register.
  volatile uint8_t *pAddr_UB = QuarlG_RegAddr(pDev_X, QGR_SDI_RX_BLOCKRAM_ADDR);
  if (!pAddr_UB)
    return 0;
  KREG_Write32(pAddr_UB, Address_UL);
  return 1;
}
volatile uint8_t *Board_QuarlG_GetSdiRamBlockData(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Address_UL) {
  KOPERATION;
  // The address has to be written first, because it selects the word that the data register
  // delivers.
  if (!Board_QuarlG_SetSdiRamBlockStartAdress(pDev_X, Channel_UL, Address_UL))
    return nullptr;
  return QuarlG_RegAddr(pDev_X, QGR_SDI_RX_BLOCKRAM_DATA);
}
uint32_t Board_QuarlG_SetDvRamBlockStartAdress(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t Address_UL) {
  KHELPER;
  volatile uint8_t *pAddr_UB = nullptr;
  // Index 0 is looked up in the model's description, while 1 to 3 sit at fixed offsets 0x148,
  // 0x188 and 0x1C8.
  if (DvIdx_UL == 0)
    pAddr_UB = QuarlG_RegAddr(pDev_X, QGR_HDMI_RX_BLOCKRAM_ADDR);
  else if (DvIdx_UL <= 3)
    pAddr_UB = pDev_X->pBar1_UB + 0x148 + 0x40 * (DvIdx_UL - 1);
  else
    KERR(pDev_X, "Channel %u not supported", DvIdx_UL);
  if (!pAddr_UB)
    return 0;
  KREG_Write32(pAddr_UB, Address_UL);
  return 1;
}
volatile uint8_t *Board_QuarlG_GetDvRamBlockData(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t Address_UL) {
  KOPERATION;
  if (!Board_QuarlG_SetDvRamBlockStartAdress(pDev_X, DvIdx_UL, Address_UL))
    return nullptr;
  if (DvIdx_UL == 0)
    return QuarlG_RegAddr(pDev_X, QGR_HDMI_RX_BLOCKRAM_DATA);
  // Offsets 0x160, 0x1A0 and 0x1E0, each 0x18 above its address register. The subtraction cannot
  // wrap here: index 0 returned above and indexes over 3 were refused by the address step.
  return pDev_X->pBar1_UB + 0x160 + 0x40 * (DvIdx_UL - 1);
}

void Board_QuarlG_Ltc_GetRamBlockData(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // A single SDI stream on the board is enough to take the words from SDI channel 0, whichever
  // channel raised the interrupt; Channel_UL then matters only for the log line.
  bool Sdi_b = HasAnySdiStream(pDev_X);
  uint32_t Dv_UL = Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL);
  volatile uint8_t *pHigh_UB =
      Sdi_b ? Board_QuarlG_GetSdiRamBlockData(pDev_X, 0, 7) : Board_QuarlG_GetDvRamBlockData(pDev_X, Dv_UL, 7);
  // Leaves the earlier words and status in place when the block RAM cannot be reached.
  if (!pHigh_UB)
    return;
  // Word 7 is read before the next lookup moves the address register to word 8.
  pBd_X->LtcHigh_UL = KREG_Read32(pHigh_UB);
  volatile uint8_t *pLow_UB =
      Sdi_b ? Board_QuarlG_GetSdiRamBlockData(pDev_X, 0, 8) : Board_QuarlG_GetDvRamBlockData(pDev_X, Dv_UL, 8);
  pBd_X->LtcLow_UL = pLow_UB ? KREG_Read32(pLow_UB) : 0;
  pBd_X->LtcStatus_UL = Rd(pDev_X, 0x278) & 0xFF;
  KINFO(pDev_X, "LTC timestamp in channel %d: MSB %08xh LSB %08xh", (int)Channel_UL, pBd_X->LtcHigh_UL,
        pBd_X->LtcLow_UL);
}

uint32_t Board_QuarlG_SdiFrameIsCorrupted(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  volatile uint8_t *pData_UB = Board_QuarlG_GetSdiRamBlockData(pDev_X, Channel_UL, 0);
  // A channel without block RAM is given status 1, which the test below treats as corrupted.
  uint32_t Status_UL = pData_UB ? KREG_Read32(pData_UB) : 1;
  // A good frame has bit 0 clear and at least one of bits 8 to 11 set: 0x100 passes, while 0x101
  // and 0x000 are both reported as corrupted.
  if (!(Status_UL & 1) && (Status_UL & 0xF00))
    return 0;
  KINFO(pDev_X, "Frame is corrupted - FrameStatus = %u", Status_UL);
  return 1;
}
uint32_t Board_QuarlG_DvFrameIsCorrupted(KDEVICE *pDev_X, uint32_t DvIdx_UL) {
  volatile uint8_t *pData_UB = Board_QuarlG_GetDvRamBlockData(pDev_X, DvIdx_UL, 0);
  // Unlike the SDI check, only bit 0 decides here, so a status of 0 is a good frame. A missing
  // block RAM counts as corrupted.
  return pData_UB ? KREG_Read32(pData_UB) & 1 : 1;
}
// Takes bits 8 to 11, the same ones the SDI corruption check wants nonzero: 0xA00 gives 10.
uint32_t Board_QuarlG_ExtractCapturedData(KDEVICE *, uint32_t FrameStatus_UL) { return (FrameStatus_UL >> 8) & 0xF; }

uint32_t Board_QuarlG_GetDvHardwareTimeStamp(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t *pHigh_UL,
                                             uint32_t *pLow_UL) {
  KOPERATION;
  if (!pHigh_UL || !pLow_UL) {
    KERR(pDev_X, "Invalid pointers");
    return 0;
  }
  uint32_t Dv_UL = Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL);
  // Word 6 holds the high half and word 5 the low half, each needing its own address write. A
  // missing block RAM gives 0 in both and still returns 1, so only null pointers make the call
  // fail.
  volatile uint8_t *pData_UB = Board_QuarlG_GetDvRamBlockData(pDev_X, Dv_UL, 6);
  *pHigh_UL = pData_UB ? KREG_Read32(pData_UB) : 0;
  pData_UB = Board_QuarlG_GetDvRamBlockData(pDev_X, Dv_UL, 5);
  *pLow_UL = pData_UB ? KREG_Read32(pData_UB) : 0;
  return 1;
}
uint32_t Board_QuarlG_GetAudioSize(KDEVICE *pDev_X, uint32_t Channel_UL) {
  volatile uint8_t *pData_UB =
      Board_QuarlG_GetDvRamBlockData(pDev_X, Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL), 11);
  return pData_UB ? KREG_Read32(pData_UB) : 0;
}
void Board_QuarlG_GetAudioSts(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t *pWord_UL) {
  KOPERATION;
  uint32_t Model_UL = SkelDrv_GetBoardModel(pDev_X);
  if (!pWord_UL)
    return;
  // These models have no audio status: both words answer 0.
  if (Model_UL == 96 || Model_UL == 103) {
    pWord_UL[0] = pWord_UL[1] = 0;
    return;
  }
  // The output words stay as the caller left them on this path, so they should be set beforehand
  // if they are read afterwards.
  if (DvIdx_UL > 3) {
    KERR(pDev_X, "Invalid channel %d", (int)DvIdx_UL);
    return;
  }
  // The registers repeat every 0x40 bytes: index 2 reads 0x198 into the first word and 0x190 into
  // the second.
  pWord_UL[0] = Rd(pDev_X, 0x118 + 0x40 * DvIdx_UL);
  pWord_UL[1] = Rd(pDev_X, 0x110 + 0x40 * DvIdx_UL);
}

// Gets the 64-bit value in one of two ways: through the block RAM helper when feature bit 0x400 is
// present, otherwise as two mailbox words. It returns 1 on success; on a 0 from the mailbox way or
// from the early checks nothing has been written to pIF_ULL.
uint32_t Board_QuarlG_GetAudioIF(KDEVICE *pDev_X, uint32_t Channel_UL, uint64_t *pIF_ULL) {
  KOPERATION;
  uint32_t Model_UL = SkelDrv_GetBoardModel(pDev_X);
  if (Model_UL == 96 || Model_UL == 103)
    return 0;
  if (!pIF_ULL) {
    KERR(pDev_X, "Invalid pointer");
    return 0;
  }
  uint32_t Dv_UL = Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL);
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  if (PropertiesMngr_TestBits(pDev_X, QGPROP_FEATURES_B, 0x400)) {
    uint32_t Status_UL = 0;
    uint32_t Sts_UL = ScpDv_Rx_GetAudioIF_BRAM_STS(pDev_X, pBd_X->pBramState_ULL, Dv_UL, pIF_ULL, &Status_UL);
    // Both the return code and the separate status must be 0; the log shows the return code when
    // it is nonzero, else the status.
    if (Sts_UL != 0 || Status_UL != 0) {
      KERR(pDev_X, "Error reading AudioIF BRAM STS err code: %d", (int)(Sts_UL ? Sts_UL : Status_UL));
      return 0;
    }
    return 1;
  }
  // Each DV index owns three mailbox words: index 0 uses 10 and 9, index 2 uses 16 and 15. The
  // higher address supplies the low half of the result.
  uint32_t If0Addr_UL = 3 * Dv_UL + 10, If1Addr_UL = 3 * Dv_UL + 9, If0_UL = 0, If1_UL = 0;
  KLOG(pDev_X, KDBG_INFO, "Reading Audio IF %d Addr: IF0 %08xh IF1 %08xh", (int)Dv_UL, If0Addr_UL, If1Addr_UL);
  if (MailboxMngr_ReadWord(&pBd_X->Mailbox_X, If0Addr_UL, &If0_UL) != 0) {
    KERR(pDev_X, "Error reading Audio IF %d Addr: IF0 %08xh", (int)Dv_UL, If0Addr_UL);
    return 0;
  }
  if (MailboxMngr_ReadWord(&pBd_X->Mailbox_X, If1Addr_UL, &If1_UL) != 0) {
    KERR(pDev_X, "Error reading Audio IF %d Addr: IF1 %08xh", (int)Dv_UL, If1Addr_UL);
    return 0;
  }
  *pIF_ULL = If0_UL | (uint64_t)If1_UL << 32;
  KLOG(pDev_X, KDBG_INFO, "Audio IF %d: %08xh %08xh", (int)Dv_UL, If0_UL, If1_UL);
  return 1;
}

// Status bits by model: SDI channel 0 and DV index 0 take the model's masks,
// DV indexes 1 to 3 a nibble bit.
static uint32_t SdiModelBit(uint32_t Channel_UL, uint32_t Model_UL, uint32_t Mask_UL) {
  return Channel_UL == 0 ? QuarlG_ModelMask(Mask_UL, Model_UL) : 0;
}
// Follows the same rule as DvBit but takes a model number in place of a device, so a change in the
// nibble layout must be made in both.
static uint32_t DvModelBit(uint32_t DvIdx_UL, uint32_t Model_UL, uint32_t Mask_UL, uint32_t Bit_UL) {
  if (DvIdx_UL == 0)
    return QuarlG_ModelMask(Mask_UL, Model_UL);
  return DvIdx_UL <= 3 ? 1u << (4 * DvIdx_UL + Bit_UL) : 0;
}
uint32_t FPGA_SR_RX_BIT_RXi_SDI_FIRST_SUBFRAME(uint32_t c, uint32_t m) {
  return SdiModelBit(c, m, QGM_BRD_SR_RX_RX0_SDI_SUBFRAME);
}
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_FIRST_SUBFRAME(uint32_t k, uint32_t m) {
  return DvModelBit(k, m, QGM_BRD_SR_RX_RX0_HDMI_SUBFRAME, 0);
}
uint32_t FPGA_SR_RX_BIT_RXi_SDI_OVERRUN(uint32_t c, uint32_t m) { return SdiModelBit(c, m, QGM_BRD_SR_RX_RX0_SDI_OVERRUN); }
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_OVERRUN(uint32_t k, uint32_t m) {
  return DvModelBit(k, m, QGM_BRD_SR_RX_RX0_HDMI_OVERRUN, 1);
}
uint32_t FPGA_SR_RX_BIT_RXi_SDI_STS_CHANGE(uint32_t c, uint32_t m) {
  return SdiModelBit(c, m, QGM_BRD_SR_RX_RX0_SDI_STS_CHANGE);
}
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_STS_CHANGE(uint32_t k, uint32_t m) {
  return DvModelBit(k, m, QGM_BRD_SR_RX_RX0_HDMI_STS_CHANGE, 2);
}
uint32_t FPGA_SR_RX_BIT_RXi_SDI_BUFFER_READY(uint32_t c, uint32_t m) {
  return SdiModelBit(c, m, QGM_BRD_SR_RX_RX0_SDI_BUFFER_RDY);
}
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(uint32_t k, uint32_t m) {
  return DvModelBit(k, m, QGM_BRD_SR_RX_RX0_HDMI_BUFFER_RDY, 3);
}
uint32_t FPGA_SR_TX_BIT_TXi_SDI_UNDERRUN(uint32_t c, uint32_t m) {
  return SdiModelBit(c, m, QGM_BRD_SR_TX_TX0_SDI_UNDERRUN);
}
// The value matches bit 5, which the interrupt decoder tests directly for DV transmit, as 0x80
// below matches its empty test. Changing one side alone would make them disagree.
uint32_t FPGA_SR_TX_BIT_TXi_HDMI_UNDERRUN(uint32_t k, uint32_t) { return k == 0 ? 0x20 : 0; }
uint32_t FPGA_SR_TX_BIT_TXi_SDI_EMPTY(uint32_t c, uint32_t m) { return SdiModelBit(c, m, QGM_BRD_SR_TX_TX0_SDI_EMPTY); }
uint32_t FPGA_SR_TX_BIT_TXi_HDMI_EMPTY(uint32_t k, uint32_t) { return k == 0 ? 0x80 : 0; }

uint32_t QuarlG_GetSdiRXChannelStatus(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  return Channel_UL == 0 ? RdReg(pDev_X, QGR_SDI_RX_STS) : 0;
}
uint32_t QuarlG_GetDvRXChannelStatus(KDEVICE *pDev_X, uint32_t DvIdx_UL) {
  KOPERATION;
  if (DvIdx_UL == 0)
    return RdReg(pDev_X, QGR_HDMI_RX_STS);
  // Fixed offsets 0x140, 0x180 and 0x1C0 for indexes 1 to 3; beyond that 0 is returned, which
  // reads as not locked.
  return DvIdx_UL <= 3 ? Rd(pDev_X, 0x140 + 0x40 * (DvIdx_UL - 1)) : 0;
}
int Board_QuarlG_IsSdiRxSignalLocked(KDEVICE *pDev_X, uint32_t Status_UL) {
  KOPERATION;
  // Works on a status word already read, so one register read can serve both the log and the lock
  // test.
  return (Status_UL & QuarlG_RegMask(pDev_X, QGM_SDI_RX_STS_MODE_LOCKED)) != 0;
}
int Board_QuarlG_IsDvRxSignalLocked(KDEVICE *pDev_X, uint32_t Status_UL) {
  KOPERATION;
  return (Status_UL & QuarlG_RegMask(pDev_X, QGM_HDMI_RX_STS_LOCKED)) != 0;
}

void Board_QuarlG_GetIsrParams(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pP_X, uint32_t *pResult_UL) {
  KOPERATION;
  // The clearing matters when no user interrupt is pending: the board registers are then not read,
  // and later steps see zeros and not stack contents.
  memset(pP_X, 0, sizeof(*pP_X));
  *pResult_UL = PCIeBridge_ISR_CatchInt(pDev_X, &pP_X->DmaFlags_UL, &pP_X->UserInt_UL);
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: %s = %d, %s = %d", "DMADoneInt_UL", (int)pP_X->DmaFlags_UL, "UserInterrupt_UL",
       (int)pP_X->UserInt_UL);
  // The bridge decides whether the board registers are read at all; a pure DMA interrupt skips
  // them.
  if (pP_X->UserInt_UL)
    Board_QuarlG_GetHwInterrupts(pDev_X, pP_X);
}

void Board_QuarlG_GetHwInterrupts(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pP_X) {
  KOPERATION;
  // The transmit registers are read only with a transmit stream present. Without one their words
  // become 0, which also prevents transmit events from being decoded.
  bool Tx_b = Stream_GetNbTX(pDev_X) != 0;
  pP_X->Isr_UL = Rd(pDev_X, 0x10);
  pP_X->Sr_UL = Rd(pDev_X, 0x08);
  pP_X->IsrRx_UL = Rd(pDev_X, 0x48);
  pP_X->IsrTx_UL = Tx_b ? RdReg(pDev_X, QGR_BRD_ISR_TX) : 0;
  pP_X->SrRx_UL = Rd(pDev_X, 0x40);
  pP_X->SrTx_UL = Tx_b ? RdReg(pDev_X, QGR_BRD_SR_TX) : 0;
  pP_X->RxBufId_UL = Rd(pDev_X, 0x50);
  // Without this feature the word keeps the 0 from the caller's memset, so the end-of-data branch
  // is not entered.
  if (PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x10000))
    pP_X->UllEod_UL = KREG_Read32(pDev_X->pBar0_UB + 0xB0);
  // Bit 6 of the interrupt register selects the low-latency handling of DMA completion in
  // Board_QuarlG_CORE_ISR.
  pP_X->LowLatency_UL = (pP_X->Isr_UL >> 6) & 1;
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: USR:(ISR-ULL-EOD:%08xh)", pP_X->UllEod_UL);
}

void Board_QuarlG_PrintUserInterrupts(KDEVICE *pDev_X, const QUARLG_ISR_PARAMS *pP_X) {
  KOPERATION;
  KLOG(pDev_X, KDBG_DATAPATH,
       "==NFO: USR:(ISR:%08xh-SR:%08xh-ISR_RX:%08xh-SR_RX:%08xh-ISR_TX:%08xh-SR_TX:%08xh-ISR-ULL-EOD:%08xh-RXBUFID:%08xh)",
       pP_X->Isr_UL, pP_X->Sr_UL, pP_X->IsrRx_UL, pP_X->SrRx_UL, pP_X->IsrTx_UL, pP_X->SrTx_UL, pP_X->UllEod_UL,
       pP_X->RxBufId_UL);
}

// Translates the register snapshot into source bits on a local copy and stores it back at the end.
// It marks DMA flags, decodes user interrupts by channel, completes DMA, refreshes the signal
// locks, and only then calls the core's SDI and DV handlers, which therefore see current lock
// states and the bits set so far.
void Board_QuarlG_CORE_ISR(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pP_X, uint64_t *pIntSrc_ULL) {
  KOPERATION;
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  uint64_t Src_ULL = *pIntSrc_ULL;
  // In low-latency mode the bridge flags are not marked here; the descriptor handlers further down
  // receive the BridgeDone_UL fields to work on.
  if (!pP_X->LowLatency_UL)
    Quarl_MarkDmaDone(pBd_X->pDma_X, pP_X->DmaFlags_UL, 0);
  uint32_t NbRx_UL = Stream_GetNbRX(pDev_X), NbTx_UL = Stream_GetNbTX(pDev_X);
  // The counts index arrays of KDRV_MAX_CHANNELS entries in both the board data and the device, so
  // they are clamped before the loops.
  if (NbRx_UL > KDRV_MAX_CHANNELS)
    NbRx_UL = KDRV_MAX_CHANNELS;
  if (NbTx_UL > KDRV_MAX_CHANNELS)
    NbTx_UL = KDRV_MAX_CHANNELS;
  if (pP_X->UserInt_UL) {
    uint32_t Isr_UL = pP_X->Isr_UL;
    Board_QuarlG_PrintUserInterrupts(pDev_X, pP_X);
    // Set for any user interrupt, whatever its cause; the single events below add their own bits.
    Src_ULL |= 1ull << 44;
    if (Isr_UL & (1u << 14))
      Src_ULL |= 1ull << 36;
    if (Isr_UL & (1u << 22)) {
      volatile uint8_t *pBar1_UB = pDev_X->pBar1_UB;
      Ltc_ISR(pDev_X, pBd_X, pBar1_UB + 0x278, pBar1_UB + 0x270, pBar1_UB, 512, pBar1_UB + 0x280);
      Src_ULL |= 1ull << 43;
    }
    if (Isr_UL & (1u << 25))
      Src_ULL |= 1ull << 53;

    for (uint32_t n = 0; n < NbRx_UL; n++) {
      uint32_t Ready_UL, First_UL, Overrun_UL, Change_UL, BufId_UL;
      if (IsDv(pDev_X, 0, n)) {
        uint32_t k = Board_QuarlG_DvGetShiftedChanIdx(pDev_X, n);
        // Indexes 1 to 3 are decoded by nibble, so a higher index has no status bits and the
        // channel is skipped.
        if (k > 3)
          continue;
        Ready_UL = Board_QuarlG_GetDvRXSRBitBufferReady(pDev_X, k);
        First_UL = DvBit(pDev_X, k, QGM_BRD_SR_RX_RX0_HDMI_SUBFRAME, 0);
        Overrun_UL = DvBit(pDev_X, k, QGM_BRD_SR_RX_RX0_HDMI_OVERRUN, 1);
        Change_UL = DvBit(pDev_X, k, QGM_BRD_SR_RX_RX0_HDMI_STS_CHANGE, 2);
        BufId_UL = Board_QuarlG_DecodeDvBufferId(pDev_X, k, pP_X->RxBufId_UL);
      } else if (IsSdi(pDev_X, 0, n) && n == 0) {
        Ready_UL = Board_QuarlG_GetSdiRXSRBitBufferReady(pDev_X, 0);
        First_UL = QuarlG_RegMask(pDev_X, QGM_BRD_SR_RX_RX0_SDI_SUBFRAME);
        Overrun_UL = QuarlG_RegMask(pDev_X, QGM_BRD_SR_RX_RX0_SDI_OVERRUN);
        Change_UL = QuarlG_RegMask(pDev_X, QGM_BRD_SR_RX_RX0_SDI_STS_CHANGE);
        BufId_UL = Board_QuarlG_DecodeSdiBufferId(pDev_X, 0, pP_X->RxBufId_UL);
      } else {
        continue;
      }
      // The buffer id is stored ahead of Board_OnRxInterrupt, which logs it, and the ready bit is
      // raised only when time and block RAM words are in place. The first-subframe flag comes from
      // the status register, the overrun flag from the interrupt register.
      if (pP_X->IsrRx_UL & Ready_UL) {
        pBd_X->pLastBufId_UL[n] = BufId_UL;
        Board_OnRxInterrupt(pDev_X, n);
        pDev_X->pRxFirstSubframe_UL[n] = (pP_X->SrRx_UL & First_UL) ? 1 : 0;
        Src_ULL |= 1ull << n;
        pDev_X->pRxOverrun_UL[n] = (pP_X->IsrRx_UL & Overrun_UL) ? 1 : 0;
        KLOG(pDev_X, KDBG_DATAPATH, "==NFO: pOverrun_RX_B : %d", (int)pDev_X->pRxOverrun_UL[n]);
      }
      // Tested apart from the ready bit, since a signal can change without a buffer arriving. For
      // channel 2 a ready buffer is bit 2 and a status change bit 14.
      if (pP_X->IsrRx_UL & Change_UL)
        Src_ULL |= 1ull << (12 + n);
    }
    for (uint32_t n = 0; n < NbTx_UL; n++) {
      // Transmit events are decoded for DV index 0 or SDI channel 0 only.
      if (IsDv(pDev_X, 1, n) && Board_QuarlG_DvGetShiftedChanIdx(pDev_X, n) == 0) {
        if (pP_X->IsrTx_UL & 0x80) {
          // Transmit bits count downwards from 35: channel 0 is bit 35 and channel 1 is bit 34.
          Src_ULL |= 1ull << (35 - n);
          // The underrun flag is refreshed only together with an empty event, so between events it
          // shows the state of the last one.
          pDev_X->pTxUnderrun_UL[n] = (pP_X->IsrTx_UL >> 5) & 1;
        }
      } else if (IsSdi(pDev_X, 1, n) && n == 0) {
        if (pP_X->IsrTx_UL & QuarlG_RegMask(pDev_X, QGM_BRD_SR_TX_TX0_SDI_EMPTY)) {
          Src_ULL |= 1ull << 35;
          pDev_X->pTxUnderrun_UL[0] = (pP_X->IsrTx_UL & QuarlG_RegMask(pDev_X, QGM_BRD_SR_TX_TX0_SDI_UNDERRUN)) ? 1 : 0;
          KLOG(pDev_X, KDBG_DATAPATH, "==NFO: pUnderrun_TX_B : %d", (int)pDev_X->pTxUnderrun_UL[0]);
        }
      }
    }
    if (Isr_UL & (1u << 23))
      Src_ULL |= 1ull << 49;
    // Bits 16 and 17 become a two-bit engine word. The last argument is 1 for these board flags,
    // against 0 for the bridge flags marked earlier.
    Quarl_MarkDmaDone(pBd_X->pDma_X, (Isr_UL >> 16) & 3, 1);
    if (Isr_UL & QuarlG_RegMask(pDev_X, QGM_BRD_SR_WATCHDOG_TRIG))
      Src_ULL |= 1ull << 60;
    // These handlers run after the channel loops and before Quarl_DmaCompletion, which works on
    // the same DMA flags.
    if (pP_X->LowLatency_UL) {
      if (Isr_UL & 0x10)
        UltimateLowLatencyMngr_ISR_RxEodDescriptor(pDev_X, &pBd_X->pDma_X[0].BridgeDone_UL);
      if (Isr_UL & 0x20)
        UltimateLowLatencyMngr_ISR_TxEodDescriptor(pDev_X, &pBd_X->pDma_X[1].BridgeDone_UL);
      if (pP_X->UllEod_UL)
        UltimateLowLatencyMngr_ISR_RxEodFull(pDev_X, Board_QuarlG_DecodeRxEodInterrupts, pP_X->UllEod_UL,
                                             Board_QuarlG_ULL_RxBufIdDecoder, pP_X->RxBufId_UL, 0);
    }
  }
  // Has to follow both markings, as it works from the flags they leave, and it receives the source
  // word so that it can add to it.
  Quarl_DmaCompletion(pDev_X, pBd_X->pDma_X, &Src_ULL);
  // Outside the user interrupt branch, so a DMA interrupt alone also refreshes the lock states.
  for (uint32_t n = 0; n < NbRx_UL; n++) {
    if (IsSdi(pDev_X, 0, n)) {
      uint32_t Status_UL = QuarlG_GetSdiRXChannelStatus(pDev_X, n);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: SDIChannelStatus_UL %u", Status_UL);
      pBd_X->pSignalLocked_UL[n] = Board_QuarlG_IsSdiRxSignalLocked(pDev_X, Status_UL);
    } else if (IsDv(pDev_X, 0, n)) {
      uint32_t Status_UL = QuarlG_GetDvRXChannelStatus(pDev_X, Board_QuarlG_DvGetShiftedChanIdx(pDev_X, n));
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: DvChannelStatus_UL %u", Status_UL);
      pBd_X->pSignalLocked_UL[n] = Board_QuarlG_IsDvRxSignalLocked(pDev_X, Status_UL);
    }
  }
  if (HasAnySdiStream(pDev_X))
    Board_Sdi_ISR(pDev_X, pP_X, &Src_ULL, &pBd_X->Sdi_X);
  if (HasAnyDvStream(pDev_X))
    Board_Dv_ISR(pDev_X, pP_X, &Src_ULL, &pBd_X->Dv_X);
  *pIntSrc_ULL = Src_ULL;
}

// Acknowledges by writing back the snapshot and not all ones, so an event raised after the
// snapshot is not acknowledged unseen. The closing read of register 0 pushes the posted PCIe
// writes out to the board before the routine returns; without it they could still be on their way
// when the interrupt ends.
void Board_QuarlG_ClearInterrupts(KDEVICE *pDev_X, const QUARLG_ISR_PARAMS *pP_X) {
  KOPERATION;
  if (!pP_X->UserInt_UL)
    return;
  Wr(pDev_X, 0x60, pP_X->IsrRx_UL);
  Wr(pDev_X, 0x18, pP_X->Isr_UL);
  if (PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x10000))
    KREG_Write32(pDev_X->pBar0_UB + 0xB0, pP_X->UllEod_UL);
  if (Stream_GetNbTX(pDev_X))
    if (volatile uint8_t *pIcr_UB = QuarlG_RegAddr(pDev_X, QGR_BRD_ICR_TX))
      KREG_Write32(pIcr_UB, pP_X->IsrTx_UL);
  (void)Rd(pDev_X, 0x00);
}

uint32_t Board_QuarlG_ISR(KDEVICE *pDev_X, uint64_t *pIntSrc_ULL) {
  KOPERATION;
  QUARLG_ISR_PARAMS P_X;
  uint32_t Result_UL = 0;
  Board_QuarlG_GetIsrParams(pDev_X, &P_X, &Result_UL);
  // A PCIe device that has gone answers reads with all ones. The snapshot is then meaningless, so
  // the device is marked as removed and nothing is decoded or written back.
  if (P_X.UserInt_UL && P_X.Isr_UL == 0xFFFFFFFF) {
    SkelDrv_SetDeviceAsRemoved(pDev_X);
    return 0;
  }
  // Decoding may change the source word but not the registers to acknowledge, so the clearing that
  // follows uses the values first read.
  Board_QuarlG_CORE_ISR(pDev_X, &P_X, pIntSrc_ULL);
  Board_QuarlG_ClearInterrupts(pDev_X, &P_X);
  if (Result_UL)
    KLOG(pDev_X, KDBG_ISR, "TRACEISR: IntSrc:%016llx", (unsigned long long)*pIntSrc_ULL);
  return Result_UL;
}

void Board_QuarlG_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL) {
  KOPERATION;
  // The shared work runs first; the board's own bits and the DV part follow it.
  Board_Quarl_DPCforISR(pDev_X, IntSrc_ULL);
  // Only engine 0 is recorded here, through its source bit 46.
  if (IntSrc_ULL & (1ull << 46)) {
    pDev_X->pDmaDone_UL[0] = 1;
    KINFO(pDev_X, "DMA0 DONE FPGA RECEIVED");
  }
  // Bit 60 is set by the interrupt decoder from the model's watchdog mask. The property is only
  // ever set to 1 here, so it stays raised until something else resets it.
  if (IntSrc_ULL & (1ull << 60)) {
    PropertiesMngr_SetValue(pDev_X, QGPROP_WATCHDOG_TRIGGERED, 1);
    KINFO(pDev_X, "WatchdogTriggered [QuarlGDRV_PROPERTIES_WATCHDOG_TRIGGERED]");
  }
  if (HasAnyDvStream(pDev_X))
    Board_Dv_DPCforISR(pDev_X, IntSrc_ULL, &BoardData(pDev_X)->Dv_X);
}

// Finds the queue's channel and picks the handler by the type of that channel. An unknown queue or
// a channel that is neither DV nor SDI returns 0 with no handler called.
static uint32_t Dispatch(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Queue_UL, uint32_t Handle_UL) {
  const KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
  if (!pQ_X)
    return 0;
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // The DV handlers take both numbers in one word, queue low and handle high: queue 2 with handle
  // 5 is 0x500000002. The SDI handlers take them apart.
  uint64_t Both_ULL = Queue_UL | (uint64_t)Handle_UL << 32;
  if (IsDv(pDev_X, IsTx_UL, pQ_X->Channel_UL))
    return IsTx_UL ? Board_Dv_BufMngrTxIntHandler(pDev_X, Both_ULL, &pBd_X->Dv_X)
                   : Board_Dv_BufMngrRxIntHandler(pDev_X, Both_ULL, &pBd_X->Dv_X);
  if (IsSdi(pDev_X, IsTx_UL, pQ_X->Channel_UL))
    return IsTx_UL ? Board_Sdi_BufMngrTxIntHandler(pDev_X, Queue_UL, Handle_UL, &pBd_X->Sdi_X)
                   : Board_Sdi_BufMngrRxIntHandler(pDev_X, Queue_UL, Handle_UL, &pBd_X->Sdi_X);
  return 0;
}
uint32_t Board_QuarlG_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  return Dispatch(pDev_X, 0, Queue_UL, Handle_UL);
}
uint32_t Board_QuarlG_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  return Dispatch(pDev_X, 1, Queue_UL, Handle_UL);
}
uint32_t Board_QuarlG_ULLPrepareRxInterruptHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  // Goes straight to the DV handler without looking at the channel type, so the queue must belong
  // to a DV channel.
  return Board_Dv_ULLPrepareRxIntHandler(pDev_X, Queue_UL | (uint64_t)Handle_UL << 32, &BoardData(pDev_X)->Dv_X);
}

void Board_QuarlG_OnEodFull(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Queue_UL,
                            uint32_t Handle_UL) {
  // Transmit buffers, the handle of all ones and channels beyond the arrays are ignored; the last
  // check must come before the channel indexes the board data.
  if (IsTx_UL || Handle_UL == 0xFFFFFFFF || Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  _BUFFER_INFO *pInfo_X = BufMngr_GetBufferInfo(pDev_X, Queue_UL, Handle_UL);
  if (!pInfo_X)
    return;
  Board_OnRxEodFull(pDev_X, Channel_UL, pInfo_X);
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // The lock state is read afresh, because this path does not pass through the refresh in
  // Board_QuarlG_CORE_ISR, and it is stored before the DV handler is called.
  pBd_X->pSignalLocked_UL[Channel_UL] = Board_QuarlG_IsDvRxSignalLocked(
      pDev_X, QuarlG_GetDvRXChannelStatus(pDev_X, Board_QuarlG_DvGetShiftedChanIdx(pDev_X, Channel_UL)));
  Board_Dv_OnRxEodFull(pDev_X, Channel_UL, &pBd_X->Dv_X, pInfo_X);
}

void Board_QuarlG_BufMngrOnGrpProcessing(KDEVICE *pDev_X, uint32_t Group_UL, uint32_t RefCount_UL,
                                         uint32_t FromDmaDone_UL, const uint32_t *pGroup_UL) {
  KOPERATION;
  // Nothing is signalled unless the shared helper says that the group ends here.
  if (!Quarl_GroupEnds(Group_UL, RefCount_UL, FromDmaDone_UL) || !pGroup_UL)
    return;
  KINFO(pDev_X, "EOD**********");
  volatile uint8_t *pReg_UB = nullptr;
  // DV takes precedence when a board has both kinds of stream, so just one of the two registers is
  // written.
  if (HasAnyDvStream(pDev_X))
    pReg_UB = QuarlG_RegAddr(pDev_X, QGR_DMA_END_OF_DMA_RX0_HDMI);
  else if (HasAnySdiStream(pDev_X))
    pReg_UB = QuarlG_RegAddr(pDev_X, QGR_DMA_END_OF_DMA_RX0_SDI);
  // The fourth word of the group goes to the board, so the array passed in needs at least four
  // entries.
  if (pReg_UB)
    KREG_Write32(pReg_UB, pGroup_UL[3]);
}

uint32_t Board_QuarlG_BufMngrRxIntHandlerBeginning(KDEVICE *pDev_X, uint64_t Content_ULL, KBUFQ *pQ_X,
                                                   uint32_t Channel_UL, uint32_t *pSize_UL, _BUFFER_INFO *pInfo_X) {
  KOPERATION;
  if (!pQ_X || Channel_UL >= KDRV_MAX_CHANNELS)
    return 0;
  // Each content bit selects a data type: 0x5 gives types 0 and 2 the queue's buffer size and the
  // others 0, so no entry keeps an old size.
  if (pSize_UL)
    for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++)
      pSize_UL[t] = (Content_ULL >> t) & 1 ? pQ_X->User_X.pBufferSize_UL[t] : 0;
  // Uses the id stored by the interrupt, which may have been replaced if a newer buffer has
  // arrived since.
  uint32_t BoardId_UL = BoardData(pDev_X)->pLastBufId_UL[Channel_UL];
  const uint32_t Coherent_UL = Quarl_TakeBoardBufIdx(pDev_X, pQ_X, BoardId_UL);
  uint32_t Word_UL = Prop(pDev_X, QGPROP_RX_CHN_STATE_0 + Channel_UL);
  // The library's start writes the mode alone (already adapted to 1080p
  // dual link): its sub-frames are those of the mode, never doubled.
  const uint32_t Mode_UL = LowLatency_GetMode(Word_UL);
  // Needs both the feature and a nonzero mode; otherwise the sub-frame index keeps its earlier
  // value.
  if (PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x10080) && Mode_UL)
    pDev_X->pSubframeIdx_UL[Channel_UL] = LowLatency_BufMngrRxIntHandler(
        pDev_X, Quarl_SubframesOfMode(Mode_UL), (Word_UL >> 8) & 0xF, BoardId_UL, pQ_X->pSubframeSize_UL,
        pDev_X->pRxFirstSubframe_UL[Channel_UL], pQ_X->DriverIdx_UL, Coherent_UL);
  // Comes last because the record copies the sub-frame index updated above. A partially capturing
  // queue is marked as not fully captured.
  if (pInfo_X)
    FillInfo(pDev_X, Channel_UL, pQ_X->PartialCapture_UL ? 0 : 1, pInfo_X);
  return 1;
}

uint32_t Board_QuarlG_BufMngrTxIntHandlerBeginning(KDEVICE *pDev_X, uint32_t Max_UL, uint32_t *pIndex_UL) {
  KOPERATION;
  // An index above the limit is logged and reset to 0, and the call still returns 1, so the caller
  // goes on with buffer 0.
  if (*pIndex_UL > Max_UL) {
    KERR(pDev_X, "On-board Buffer Index is outside of the allowed range");
    *pIndex_UL = 0;
  }
  return 1;
}

uint32_t Board_QuarlG_BufMngrIntHandlerEnd(KDEVICE *, uint32_t Count_UL, uint32_t *pIndex_UL) {
  // A count of 0 would divide by zero below, so the index is left alone and no wrap is reported.
  if (Count_UL == 0)
    return 0;
  // With three buffers, index 2 becomes 0 and 1 is returned, while index 0 becomes 1 and 0 is
  // returned.
  uint32_t Next_UL = *pIndex_UL + 1;
  *pIndex_UL = Next_UL % Count_UL;
  return Next_UL / Count_UL;
}

uint32_t Board_QuarlG_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL) {
  return Board_Quarl_IsDMACompleted(pDev_X, Engine_UL);
}
uint32_t Board_QuarlG_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *pA_X, void *pP_X) {
  KOPERATION;
  volatile uint8_t *pB_UB = pDev_X->pBar1_UB;
  // Hands the shared routine this board's registers: four at fixed offsets, the two DMA_ADV ones
  // from the model's description, and the memory limit from property 373.
  return Board_Quarl_DMAMngrDMAWakeup(pDev_X, pA_X, 0, pP_X, pB_UB + 0x30, pB_UB + 0x28, pB_UB + 0x40, pB_UB + 0x38,
                                      QuarlG_RegAddr(pDev_X, QGR_DMA_ADV_TX), QuarlG_RegAddr(pDev_X, QGR_DMA_ADV_RX),
                                      Prop(pDev_X, QGPROP_MAX_MEMORY));
}
uint32_t Board_QuarlG_DMAMngrDMAStart(void *pP_X, void *pQ_X, void *pR_X, void *pA_X, void *pB_X) {
  return Board_DMAMngrDMAStart(pP_X, pQ_X, pR_X, 0, pA_X, pB_X);
}
void Board_QuarlG_SetDMADescAddress(KDEVICE *pDev_X, uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL,
                                    uint32_t Value_UL) {
  // The descriptor word is written to 0x250 before the value goes to 0x258; keep this order.
  Wr(pDev_X, 0x250, Quarl_DmaDescWord(FlagA_UL, FlagB_UL, A_UL, B_UL));
  Wr(pDev_X, 0x258, Value_UL);
}
// Besides returning register 0, the read makes earlier posted writes reach the board.
uint32_t Board_QuarlG_PcieReadBacker(KDEVICE *pDev_X) { return Rd(pDev_X, 0x00); }

uint32_t Board_QuarlG_TypeIndexFromDataType(KDEVICE *, uint32_t DataType_UL) {
  static const uint8_t pIndex_UB[6] = {1, 4, 5, 1, 2, 3};
  // The bound equals the table length, so a new data type needs both a new entry and a larger
  // bound; unknown types give 0.
  return DataType_UL < 6 ? pIndex_UB[DataType_UL] : 0;
}
uint32_t Board_QuarlG_ChannelOffsetFromDataType(KDEVICE *, uint32_t, uint32_t) { return 0; }

void Board_QuarlG_StartTXChannel(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  KLOG(pDev_X, KDBG_DETAIL, "Starting TX%u!", Channel_UL);
  // The shadow index is 6 plus the channel for channels 0, 1 and 4. For other channels 0 stands
  // for none, and the call then changes nothing.
  uint32_t Shadow_UL = Channel_UL == 0 ? 6 : Channel_UL == 1 ? 7 : Channel_UL == 4 ? 10 : 0;
  if (Shadow_UL)
    ShadowReg32_SetBit(pDev_X, Shadow_UL, QuarlG_RegMask(pDev_X, QGM_SDI_TX_CMD_CHANNEL_ENABLE), 1);
}

} // extern "C"
