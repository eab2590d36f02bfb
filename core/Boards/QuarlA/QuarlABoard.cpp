/*
 * Answers the board core and the SDI extension with facts about the board, and does this board's
 * part of the reset. The answers come from the driver interface's board information, from
 * registers read through BAR 0 and BAR 1, or from constants. Capability questions mostly end in
 * Feature(), which tests one bit of the board information and turns it into 0 or 1. Operations the
 * board does not have log a line and return a fixed refusal without touching the hardware.
 */
#include "core/Boards/QuarlA/QuarlABoard.h"

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlADrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR0 = 0;
constexpr uint32_t BAR1 = 1;
constexpr uint32_t DBG_INFO_RECORDS = 10;
// Ten records of four 32-bit words, 160 bytes in all.
constexpr uint32_t DBG_INFO_BYTES = DBG_INFO_RECORDS * 4 * 4;
constexpr uint32_t ARM_KIND_NONE = 9;
constexpr uint32_t MODEL_HW_PROCESSING = 35;

} // namespace

// Being static, this can be called from the constructor's base initialiser, before the object's
// own parts exist.
CDriverDescription CQuarlABoard::DriverDescription() {
  return CDriverDescription(QUARLA_DRIVER_NAME, VERSION_WORD, QUARLA_MODEL_NUMBER, QUARLA_DRIVER_NAME);
}

CQuarlABoard::CQuarlABoard(const BoardDescription &Description_X)
    : CQuarlSdiBoardOn(Description_X, DriverDescription()) {}

// Closing here, rather than leaving it to a base destructor, means virtual calls made during the
// close still reach this class's overrides.
CQuarlABoard::~CQuarlABoard() { CloseBoard(); }

// The first opener's reset: the watchdog off before anything else, then
// the base reset, the timing registers copied and the genlock settings
// cleared.
uint32_t CQuarlABoard::PreResetBoard() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Board_WatchdogDisable());
}

uint32_t CQuarlABoard::OnResetBoard() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Value_UL = 0;
  // Each source register is read just before its copy is written, 0x08 to 0x18 and then 0xA0 to
  // 0x100. Both pairs share one variable, so they must not be interleaved.
  mpDrvIF_X->Register_Get(BAR1, 0x08, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x18, Value_UL);
  mpDrvIF_X->Register_Get(BAR1, 0xA0, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x100, Value_UL);
  // Only divisor, source and offset of the two circuits are cleared; this step leaves the video
  // standards and TX output modes of the block alone. Without a block the reset still succeeds.
  if (mpShared_X) {
    for (uint32_t i = 0; i < 2; ++i) {
      mpShared_X->pClkDiv_E[i] = 0;
      mpShared_X->pGnlkSrc_E[i] = 0;
      mpShared_X->pGnlkOffset_UL[i] = 0;
    }
  }
  return ZEPERR_NOERROR;
}

// ---- Facts --------------------------------------------------------------------------------------
uint32_t CQuarlABoard::Feature(uint32_t Bit_UL) const {
  // The result is exactly 0 or 1, whatever the bit's position, so callers can add answers up, as
  // NumberOfBlackBurstConnector does. Without a driver interface every feature reads as absent.
  return mpDrvIF_X && (mpDrvIF_X->GetBoardInfo().Features_UL & Bit_UL) ? 1 : 0;
}
uint32_t CQuarlABoard::BoardVariant() const { return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().Variant_UL : 0; }

uint32_t CQuarlABoard::ReadBoardType() {
  ZEP_OPERATION;
  uint32_t Type_UL = mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().BoardType_UL : 0;
  // Types other than 0, 1 and 4 are logged and answered with all ones, so a caller must be ready
  // for 0xFFFFFFFF in place of a board type.
  switch (Type_UL) {
  case 0: return ZEP_BOARDTYPE_HD;
  case 1: return ZEP_BOARDTYPE_3G;
  case 4: return ZEP_BOARDTYPE_3GKEY;
  default: ZEP_ERROR("Invalid QUARLA_PRODUCT_FAMILY value (%08xh)", Type_UL); return 0xFFFFFFFF;
  }
}
uint32_t CQuarlABoard::Is3G() const {
  const uint32_t Type_UL = mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().BoardType_UL : 0;
  return Type_UL == 1 || Type_UL == 4 ? 1 : 0;
}
uint32_t CQuarlABoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().RequestedFpga_UL : 0;
}
uint32_t CQuarlABoard::ReadFpgaFirmwareVersion() { return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().FpgaVersion_UL : 0; }
uint32_t CQuarlABoard::ReadRequestedArmMicrocodeVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().RequestedArm_UL : 0;
}
uint32_t CQuarlABoard::ReadCpldVersion() {
  // Unlike the requested versions, this one is read from a register at each call; the preset 0 is
  // the answer without a driver interface.
  uint32_t Value_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR0, 0x20, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlABoard::ReadSerialNb(uint32_t *pSerial_UL) {
  if (pSerial_UL == nullptr || !mpDrvIF_X)
    return ZEPERR_NOERROR;
  // The caller's array must hold four words: the serial number takes the first two, low word
  // first, and the others are zeroed.
  const QUARLA_BOARD_INFO &Info_X = mpDrvIF_X->GetBoardInfo();
  pSerial_UL[0] = Info_X.SerialLow_UL;
  pSerial_UL[1] = Info_X.SerialHigh_UL;
  pSerial_UL[2] = 0;
  pSerial_UL[3] = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  // A board without the ARM is answered before the mutex is taken, so no exit between lock and
  // unlock exists; the driver's status is kept until the mutex is released.
  if (!mpDrvIF_X || mpDrvIF_X->GetBoardInfo().ArmKind_UL == ARM_KIND_NONE)
    return ZEPERR_NOTFOUND;
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Error_UL = Map(mpDrvIF_X->Board_GetArmRevID(pVersion_UL));
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Error_UL;
}

uint32_t CQuarlABoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Gsts_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR1, 0, &Gsts_UL);
  // Bits 20 and 21 hold the lane code and bit 22 the Gen2 flag. Lane code 0 gives bus type 0;
  // otherwise the types run from 3 to 5, or from 6 to 8 with Gen2. For example 0x00600000 has lane
  // code 2 and Gen2 set, giving 5 + 2 = 7; 0x00200000 gives 2 + 2 = 4.
  uint32_t Lanes_UL = (Gsts_UL >> 20) & 3;
  bool Gen2_B = (Gsts_UL >> 22) & 1;
  *pBusType_UL = Lanes_UL == 0 ? 0 : (Gen2_B ? 5 : 2) + Lanes_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::GetDbgInfo(uint32_t *pWords_UL, uint32_t *pSize_UL) {
  if (pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The caller's size is saved before the required one replaces it. Passing 0 therefore returns
  // ZEPERR_BUFFERTOOSMALL together with the 160 bytes needed, even with a null buffer.
  uint32_t Given_UL = *pSize_UL;
  *pSize_UL = DBG_INFO_BYTES;
  if (Given_UL < DBG_INFO_BYTES)
    return ZEPERR_BUFFERTOOSMALL;
  if (pWords_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  for (uint32_t r = 0; r < DBG_INFO_RECORDS; ++r) {
    // The offset counts words, not bytes: record 3 starts at word 12.
    uint32_t *pRecord_UL = pWords_UL + 4 * r;
    mpDrvIF_X->Register_Get(BAR0, 0xB0, &pRecord_UL[0]);
    mpDrvIF_X->Register_Get(BAR0, 0xB8, &pRecord_UL[1]);
    mpDrvIF_X->Register_Get(BAR0, 0xC0, &pRecord_UL[2]);
    mpDrvIF_X->Register_Get(BAR1, 0x208, &pRecord_UL[3]);
    // Spaces the samples of the same four registers in time. The call blocks for ten such pauses,
    // the last one after the final record.
    MilliSleep(1);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::GetTxIdxOffsetForHwProcessing(uint32_t) {
  return GetBoardModelULong() == MODEL_HW_PROCESSING ? 1 : 0;
}

uint32_t CQuarlABoard::GetMRRSValue(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a QuarlA");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlABoard::SetMRRSValue(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a QuarlA");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlABoard::GetFPGALoopbackState(uint32_t *, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlABoard::SetFPGALoopback(uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlABoard::GetActiveLoopbackState(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlABoard::SetActiveLoopback(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}

// ---- Capabilities ----------------------------------------------------------------------------
uint32_t CQuarlABoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  // Type 0 needs no feature bit, types 1 and 2 each depend on their own, and an unknown type is
  // simply unsupported, not an error.
  switch (Type_UL) {
  case 0: return 1;
  case 1: return Feature(QUARLA_FEAT_FA_ZENTO);
  case 2: return Feature(QUARLA_FEAT_FA_PC);
  default: return 0;
  }
}
// The delayed starter counts the genlock reference's frames.
uint32_t CQuarlABoard::GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) {
  // The cast gives null both for an absent extension and for one of another class, so the single
  // test below covers both.
  auto *pExt = dynamic_cast<CSdiBrdExt *>(GetBrdExt(CSdiBrdExt::EXT_ID));
  return pExt ? pExt->GetGenlockInterruptPeriod(pPeriod_ULL) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlABoard::SupportsFieldMode() { return Feature(QUARLA_FEAT_FIELD_MODE); }
uint32_t CQuarlABoard::SupportsLinePadding() { return Feature(QUARLA_FEAT_LINE_PADDING); }
uint32_t CQuarlABoard::SupportsCompanionLTC() { return Feature(QUARLA_FEAT_COMPANION_LTC); }
// Asks the SDI side's output count instead of the feature bit, so the two answers cannot disagree.
uint32_t CQuarlABoard::SupportsHdmiMonitoring() { return SDI_HDMIMonitoringOutputsNb() != 0; }
uint32_t CQuarlABoard::SupportsThumbnails() { return Feature(QUARLA_FEAT_THUMBNAILS); }
uint32_t CQuarlABoard::SupportsDelayLine() { return Feature(QUARLA_FEAT_DELAY_LINE); }
uint32_t CQuarlABoard::SupportsInputCsc() { return Feature(QUARLA_FEAT_INPUT_CSC); }
uint32_t CQuarlABoard::SupportsOutputCsc() { return Feature(QUARLA_FEAT_OUTPUT_CSC); }
uint32_t CQuarlABoard::SupportsOnBoardLTC() { return Feature(QUARLA_FEAT_ONBOARD_LTC); }
uint32_t CQuarlABoard::SupportsGenlockSelection() { return Feature(QUARLA_FEAT_GENLOCK_SELECTION); }
uint32_t CQuarlABoard::NumberOfBlackBurstConnector() {
  return Feature(QUARLA_FEAT_BLACKBURST0) + Feature(QUARLA_FEAT_BLACKBURST1);
}
uint32_t CQuarlABoard::NumberOfGenlock() {
  // The second circuit's bit alone is enough for 2; the first circuit's bit only decides between 1
  // and 0.
  if (Feature(QUARLA_FEAT_GENLOCK1))
    return 2;
  return Feature(QUARLA_FEAT_GENLOCK0);
}
uint32_t CQuarlABoard::SupportsVcxoCtrl() {
  // VCXO control is offered only where the shared information exists and lists at least one
  // physical TX.
  return GetBoardSharedInfo() && GetBoardSharedInfo()->NbOfPhysicalTx_UL > 0 ? 1 : 0;
}
uint32_t CQuarlABoard::SDI_HasPassiveLoopback(uint32_t Relay_UL) {
  // Relies on the four relay bits being consecutive: relay 2 tests QUARLA_FEAT_RELAY0 shifted left
  // by 2. The bound keeps larger indices from reaching unrelated bits.
  return Relay_UL < 4 ? Feature(QUARLA_FEAT_RELAY0 << Relay_UL) : 0;
}
uint32_t CQuarlABoard::NumberOfRelay() {
  uint32_t Count_UL = 0;
  // Indices from 4 upwards answer 0, so the count cannot exceed 4.
  for (uint32_t Relay_UL = 0; Relay_UL < 12; ++Relay_UL)
    Count_UL += SDI_HasPassiveLoopback(Relay_UL) ? 1 : 0;
  return Count_UL;
}

uint32_t CQuarlABoard::SDI_HasGenlockCircuitry() { return Feature(QUARLA_FEAT_GENLOCK0); }
uint32_t CQuarlABoard::SDI_HasGenlock2Circuitry() { return Feature(QUARLA_FEAT_GENLOCK1); }
uint32_t CQuarlABoard::SDI_HasSimRawVideo() { return Feature(QUARLA_FEAT_RAW_HW); }
uint32_t CQuarlABoard::SDI_Supports2048VidStd() { return Feature(QUARLA_FEAT_2048); }
uint32_t CQuarlABoard::SDI_4KStreamSupport() { return Feature(QUARLA_FEAT_4K); }
uint32_t CQuarlABoard::SDI_DL1080pSupport() { return Feature(QUARLA_FEAT_DL1080P); }
uint32_t CQuarlABoard::SDI_HDMIMonitoringOutputsNb() { return Feature(QUARLA_FEAT_HDMI); }
uint32_t CQuarlABoard::SDI_SupportsTicoTX() {
  ZEP_OPERATION;
  // The 0 that follows is a capability answer meaning no, not a ZEPERR status.
  ZEP_ERROR("TICO TX is not supported on this board");
  return 0;
}
uint32_t CQuarlABoard::SDI_SupportsTicoRX() {
  ZEP_OPERATION;
  ZEP_ERROR("TICO RX is not supported on this board");
  return 0;
}
uint32_t CQuarlABoard::SDI_SetTxOffset(uint32_t, const SDI_TX_OFFSET_PARAM *pParam_X) {
  // A missing parameter or a zero offset asks for nothing and succeeds; only a real offset is
  // refused.
  return pParam_X && pParam_X->TxOffset_UL != 0 ? ZEPERR_NOTIMPLEMENTED : ZEPERR_NOERROR;
}
uint32_t CQuarlABoard::SDI_SetMultiCardSyncOutputSrc(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlABoard::SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}
// None of the four outputs is written, so the caller must check the status before using them.
uint32_t CQuarlABoard::SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a QuarlA");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlABoard::SDI_SetGnlkWaitingFrames(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No Gnlk waiting frames on a KAVRA-quarla");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlABoard::SDI_SetGnlkJitterWindow(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter window on a KAVRA-quarla");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlABoard::SDI_DetectGnlkJitter(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter on a KAVRA-quarla");
  return ZEPERR_INVALIDHANDLE;
}
// The virtual genlock calls refuse with ZEPERR_NOTIMPLEMENTED and an error line, whereas the
// waiting-frames and jitter calls above return ZEPERR_INVALIDHANDLE and log for information only.
// Keep the codes apart if callers distinguish them.
uint32_t CQuarlABoard::SDI_SetVirtualGnlkIncrement(uint32_t, uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("Setting virtual genlock increment is not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}
uint32_t CQuarlABoard::SDI_DisableVirtualGnlkIncrement(uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("Setting virtual genlock increment is not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}
uint32_t CQuarlABoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *) {
  ZEP_OPERATION;
  ZEP_ERROR("Setting virtual genlock increment is not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}
