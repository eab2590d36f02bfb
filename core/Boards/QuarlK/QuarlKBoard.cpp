/*
 * Answers the board core for a DV capture board: driver identity, reset at opening, version and
 * status readers, transmit buffer sizes, firmware upgrade and capabilities. Hardware is reached
 * through mpDrvIF_X, which may be null; readers then give zero and operations an error.
 * Capabilities come from the feature word in the driver's board information, by way of Feature.
 * The reset and the ARM version read hold BOARD_MUTEX_REGISTERS around their driver calls, and
 * driver statuses pass through Map to become public errors.
 */
#include "core/Boards/QuarlK/QuarlKBoard.h"
#include "core/Boards/QuarlCommon/QuarlFirstFamily.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/BoardSharedInfo.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Slot/BrdSlot.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlKDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;

} // namespace

CDriverDescription CQuarlKBoard::DriverDescription() {
  return CDriverDescription(QUARLK_DRIVER_NAME, VERSION_WORD, QUARLK_MODEL_NUMBER, QUARLK_DRIVER_NAME);
}

CQuarlKBoard::CQuarlKBoard(const BoardDescription &Description_X)
    : CQuarlDvBoardOn(Description_X, DriverDescription(), "QuarlK", BOARD_MUTEX_REGISTERS) {}

// Closing here, and not in a base destructor, lets the virtual calls made while closing still
// reach this class's overrides.
CQuarlKBoard::~CQuarlKBoard() { CloseBoard(); }


// ---- Driver interface, extension and components -----------------------------------------------
// The first opener's reset: the watchdog off before the board's common reset,
// then the timing register copied and every DV receiver stopped. A channel
// that fails to stop does not keep the others running, and its failure is
// what the reset answers.
uint32_t CQuarlKBoard::PreResetBoard() {
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogDisable()) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
uint32_t CQuarlKBoard::OnResetBoard() {
  ZEP_HELPER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // From here on there is no early return, so the single unlock at the end is enough.
  if (uint32_t Error_UL = LockMutex(BOARD_MUTEX_REGISTERS))
    return Error_UL;
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(BAR1, 0x08, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x18, Value_UL);
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (uint32_t k = 0; k < BOARD_SHAREDINFO_MAX_CHANNELS; ++k) {
    // The DV test also skips channel numbers up to the shared maximum that this board does not use
    // for DV reception.
    if (!IsDvChnType(GetChnType(true, k)))
      continue;
    uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_Stop(k);
    if (Status_UL == DRV_STS_SUCCESS)
      continue;
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_Stop fails (%08xh)", Status_UL);
    // Keeps the first failure: if channels 0 and 1 both fail, both are logged and channel 0's
    // error is returned.
    if (Result_UL == ZEPERR_NOERROR)
      Result_UL = Map(Status_UL);
  }
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Result_UL;
}

// ---- Facts ------------------------------------------------------------------------------------
uint32_t CQuarlKBoard::Feature(uint32_t Bit_UL) const {
  // Gives exactly 1 or 0 whatever the position of the bit, and 0 without a driver interface, so an
  // unopened board claims no optional feature.
  return mpDrvIF_X && (mpDrvIF_X->GetBoardInfo().Features_UL & Bit_UL) ? 1 : 0;
}
uint32_t CQuarlKBoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().RequestedFpga_UL : 0;
}
uint32_t CQuarlKBoard::ReadFpgaFirmwareVersion() { return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().FpgaVersion_UL : 0; }
uint32_t CQuarlKBoard::ReadRequestedArmMicrocodeVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().RequestedArm_UL : 0;
}
uint32_t CQuarlKBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  return FillSerialNb(mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().Serial_ULL : 0, pSerial_UL);
}

uint32_t CQuarlKBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // A failed lock is reported as a failed operation, not with the lock's own error.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = mpDrvIF_X->Board_GetArmRevID(pVersion_UL);
  // Only logged here, so that the mutex is released before the status is returned.
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetQuarlKDrvIF::Board_GetArmRevID fails (%08xh)", Status_UL);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Map(Status_UL);
}

uint32_t CQuarlKBoard::GetTemperature(uint32_t *pValue_UL) {
  return QuarlFirstFamily_NS::ReadTemperature(mpDrvIF_X.get(), pValue_UL);
}

uint32_t CQuarlKBoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Gsts_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR1, 0, &Gsts_UL);
  // Bits 20 and 21 hold the lane code and bit 22 the generation. Code 2 gives 2 + 2 = 4 with bit
  // 22 clear and 5 + 2 = 7 with it set. Code 0, also the result without a driver interface, gives
  // 0.
  const uint32_t Lanes_UL = (Gsts_UL >> 20) & 3;
  const bool Gen2_B = (Gsts_UL >> 22) & 1;
  *pBusType_UL = Lanes_UL == 0 ? 0 : (Gen2_B ? 5 : 2) + Lanes_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The subframe index is 1 when the driver stored a nonzero second word with the buffer,
  // otherwise 0.
  CDmaSlot *pDma_X = pSlot;
  *pIndex_UL = pDma_X != nullptr && pDma_X->GetBufferInfo().pDriverWord_UL[1] != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *pQueue_X,
                                          uint32_t LowLatencyMode_UL, uint32_t Half_UL) {
  // Starts from the queue's full sizes; the low-latency case below then replaces only entry 0.
  std::copy(pQueue_X->pBufferSize_UL, pQueue_X->pBufferSize_UL + BUFQ_DATA_TYPE_COUNT, pInfo_X->pBufferSize_UL);
  pInfo_X->pDriverWord_UL[2] = pQueue_X->pUserParam_UL[7];
  if (LowLatencyMode_UL == 1) {
    // In low latency mode each half has its own size and driver word: parameters 5 and 7 for the
    // first, 6 and 8 for the second, which Half_UL selects with 1. Word 2 already holds parameter
    // 7 from above.
    if (Half_UL != 1) {
      pInfo_X->pBufferSize_UL[0] = pQueue_X->pUserParam_UL[5];
    } else {
      pInfo_X->pBufferSize_UL[0] = pQueue_X->pUserParam_UL[6];
      pInfo_X->pDriverWord_UL[2] = pQueue_X->pUserParam_UL[8];
    }
  }
  return ZEPERR_NOERROR;
}

// Type 0 the FPGA image, type 1 the ARM microcode.
uint32_t CQuarlKBoard::BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                            void (*pProgress)(uint32_t)) {
  ZEP_OPERATION;
  return QuarlFirstFamily_NS::FirmwareUpgrade(mpDrvIF_X.get(), Type_UL, pImage_UB, Size_UL, pProgress, true);
}

// ---- Capabilities and fixed answers ----------------------------------------------------------
uint32_t CQuarlKBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  // Type 0 needs no feature bit, while types 1 and 2 depend on what the board reports.
  switch (Type_UL) {
  case 0: return 1;
  case 1: return Feature(QUARLK_FEAT_FA_ZENTO);
  case 2: return Feature(QUARLK_FEAT_FA_PCSYNC);
  default: return 0;
  }
}
uint32_t CQuarlKBoard::SupportsFieldMode() { return Feature(QUARLK_FEAT_FIELD_MODE); }
bool CQuarlKBoard::DV_SupportCableBitSampling() { return Feature(QUARLK_FEAT_CABLE_SAMPLING) != 0; }
uint64_t CQuarlKBoard::ZEP2DRV_IntSrc(uint32_t Sources_UL) {
  // Source bits 0 and 1 move to bits 12 and 13, so 3 becomes 0x3000; other bits are dropped.
  return (Sources_UL & 1 ? 0x1000ull : 0) | (Sources_UL & 2 ? 0x2000ull : 0);
}

uint32_t CQuarlKBoard::GetBoardTime(int64_t *, uint32_t *) {
  ZEP_OPERATION;
  return NotAvailable("27 MHz time", ZEPERR_INVALIDHANDLE);
}
