#include "core/Boards/QuarlE/QuarlEBoard.h"
#include "core/Boards/QuarlCommon/QuarlFirstFamily.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "core/Slot/BrdSlot.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlEDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;
// Information bits of the board information.
constexpr uint32_t INFO_LOW_LATENCY = 1u << 0;
constexpr uint32_t INFO_FA_PCSYNC = 1u << 1;
constexpr uint32_t INFO_FA_ZENTO = 1u << 2;
constexpr uint32_t INFO_CABLE_SAMPLING = 1u << 3;

// Driver words of a slot's buffer record (the word at byte 0x1CC + 4k is
// word k): the sub-frame index, and the LTC captured with the frame.
constexpr uint32_t WORD_SUBFRAME = 1;
constexpr uint32_t WORD_LTC_HIGH = 9;
constexpr uint32_t WORD_LTC_LOW = 10;
constexpr uint32_t WORD_LTC_STATUS = 11;

} // namespace

CDriverDescription CQuarlEBoard::DriverDescription() {
  return CDriverDescription(QUARLE_DRIVER_NAME, VERSION_WORD, QUARLE_MODEL_NUMBER, QUARLE_DRIVER_NAME);
}

CQuarlEBoard::CQuarlEBoard(const BoardDescription &Description_X)
    : CQuarlDvBoardOn(Description_X, DriverDescription(), "QuarlE", BOARD_MUTEX_SCP) {}

CQuarlEBoard::~CQuarlEBoard() { CloseBoard(); }


// The first opener's reset: every input's hot-plug line raised (unless the
// board runs its fail-safe firmware, whose inputs stay as they are) and the
// two register copies. The watchdog and the channels are left alone.
uint32_t CQuarlEBoard::OnResetBoard() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (mpDrvIF_X->GetBoardFailsafeState() == 0) {
    for (uint32_t Rx_UL = 0; Rx_UL < GetNbOfPhysicalRx(); ++Rx_UL)
      if (uint32_t Error_UL = DV_SetRXHPDState(static_cast<uint8_t>(Rx_UL), ZEP_DV_HPDSTATE_ENABLE))
        return Error_UL;
  }
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(BAR1, 0x08, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x18, Value_UL);
  mpDrvIF_X->Register_Get(BAR1, 0xA0, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x100, Value_UL);
  return ZEPERR_NOERROR;
}

// ---- Facts ------------------------------------------------------------------------------------
uint32_t CQuarlEBoard::Info(uint32_t Bit_UL) const {
  return mpDrvIF_X && (mpDrvIF_X->Board_GetInfo().Features_UL & Bit_UL) ? 1 : 0;
}
uint32_t CQuarlEBoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->Board_GetInfo().RequestedFpga_UL : 0;
}
uint32_t CQuarlEBoard::ReadFpgaFirmwareVersion() { return mpDrvIF_X ? mpDrvIF_X->Board_GetInfo().FpgaVersion_UL : 0; }
uint32_t CQuarlEBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  if (pVersion_UL != nullptr)
    *pVersion_UL = 0xFFFFFFFF;
  return ZEPERR_NOTFOUND;
}
uint32_t CQuarlEBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  return FillSerialNb(mpDrvIF_X ? mpDrvIF_X->Board_GetInfo().Serial_ULL : 0, pSerial_UL);
}
uint32_t CQuarlEBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// A null out pointer is refused before the read.
uint32_t CQuarlEBoard::GetTemperature(uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return ZEPERR_BADARG;
  return QuarlFirstFamily_NS::ReadTemperature(mpDrvIF_X.get(), pValue_UL);
}

// Lanes 1, 2, 4, 8 in bits 20-21: PCIe gen 2 (bit 22) codes 6 to 9, gen 1
// codes 3, 4, 5 and 10.
uint32_t CQuarlEBoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Gsts_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR1, 0, &Gsts_UL);
  static constexpr uint32_t GEN1[4] = {3, 4, 5, 10};
  static constexpr uint32_t GEN2[4] = {6, 7, 8, 9};
  const uint32_t Lanes_UL = (Gsts_UL >> 20) & 3;
  *pBusType_UL = (Gsts_UL >> 22) & 1 ? GEN2[Lanes_UL] : GEN1[Lanes_UL];
  return ZEPERR_NOERROR;
}

// A null slot or index is refused rather than followed.
uint32_t CQuarlEBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = pSlot->GetBufferInfo().pDriverWord_UL[WORD_SUBFRAME];
  return ZEPERR_NOERROR;
}

// Only the FPGA image: the board's ARM microcode is not updated from here.
// Type 0 the FPGA image; the board has no ARM co-processor.
uint32_t CQuarlEBoard::BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                            void (*pProgress)(uint32_t)) {
  ZEP_OPERATION;
  return QuarlFirstFamily_NS::FirmwareUpgrade(mpDrvIF_X.get(), Type_UL, pImage_UB, Size_UL, pProgress, false);
}

// ---- Capabilities -----------------------------------------------------------------------------
uint32_t CQuarlEBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  switch (Type_UL) {
  case 0: return 1;
  case 1: return Info(INFO_FA_ZENTO);
  case 2: return Info(INFO_FA_PCSYNC);
  default: return 0;
  }
}
uint32_t CQuarlEBoard::SupportsLowLatency() { return Info(INFO_LOW_LATENCY); }
bool CQuarlEBoard::DV_SupportCableBitSampling() { return Info(INFO_CABLE_SAMPLING) != 0; }

// ---- Companion card and timecode ----------------------------------------------------------------
uint32_t CQuarlEBoard::DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  int32_t Present_i = 0;
  const uint32_t Status_UL = mpDrvIF_X->Board_DetectCompanionCard(ZEP2DRV_CompanionCardType(CardType_UL),
                                                                  pPresent_i ? &Present_i : nullptr);
  if (Status_UL == DRV_STS_SUCCESS)
    *pPresent_i = Present_i;
  return Map(Status_UL);
}

uint32_t CQuarlEBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The LTC is read whatever the source; only the companion card's counts.
  // The outputs are the driver's own: a failed read leaves them as they were.
  uint64_t Ltc_ULL = 0;
  uint32_t Status_UL = mpDrvIF_X->Board_GetTimeCode(
      static_cast<CQuarlDrvIF_NS::_Quarl_TIMECODE_SOURCE>(ZEP2DRV_TimeCodeSource(Source_UL)), pLocked_i, pRate_f,
      &Ltc_ULL);
  if (Status_UL == DRV_STS_SUCCESS) {
    if (pTimeCode_X == nullptr || Source_UL != ZEP_TC_SRC_LTC_COMPANION_CARD)
      Status_UL = DRV_STS_BAD_ARG;
    else if (!*pLocked_i)
      Status_UL = DRV_STS_LTC_SOURCE_UNLOCKED;
    else
      Status_UL = LtcSignalToTimeCode(*pRate_f, pTimeCode_X, LtcWordToParams(Ltc_ULL));
  }
  return Map(Status_UL);
}

uint32_t CQuarlEBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t *pWord_UL = pSlot->GetBufferInfo().pDriverWord_UL;
  const uint32_t Status_UL = pWord_UL[WORD_LTC_STATUS];
  if ((Status_UL & 1) == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  static constexpr float RATE[4] = {0.0f, 30.0f, 25.0f, 24.0f};
  const uint64_t Ltc_ULL = static_cast<uint64_t>(pWord_UL[WORD_LTC_HIGH]) << 32 | pWord_UL[WORD_LTC_LOW];
  return LtcSignalToTimeCode(RATE[(Status_UL >> 1) & 3], pTimeCode_X, LtcWordToParams(Ltc_ULL));
}
