/*
 * Drives the BrennB board through shadow registers, BAR 1 registers and driver properties. The
 * constructor describes the genlock hardware as masks, shifts and registers and hands them to a
 * genlock object, which the destructor releases first. The remaining methods are short register
 * sequences whose order matters: the watchdog is cleared before it is set up, and time and phase
 * are latched before they are used. The buffer filling calls turn a data type and channel into one
 * slot number for the family base.
 */
#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace Genlock_NS;

namespace CBrennBDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t SCP_MAILBOX_REQUEST = 0xc43cdb67;

// The clock source mask covers bits 10 to 12, so shift and mask must change together. The three
// control bits sit directly above, at 13 to 15; source code 5 would be 0x1400.
GcmdParamsIn Gcmd() {
  GcmdParamsIn P_X;
  P_X.ShadowRegIdx_UL = BRENNB_SHADOW_GCMD;
  P_X.MtgStartBit_UL = 0x8000;
  P_X.VtgResetBit_UL = 0x4000;
  P_X.GenlockActivationBit_UL = 0x2000;
  P_X.ClockSourceShift_UL = 10;
  P_X.ClockSourceMask_UL = 0x1C00;
  return P_X;
}

} // namespace

CDriverDescription CBrennBDrvIF::DriverDescription() {
  return CDriverDescription(BRENNB_DRIVER_NAME, BRENNB_VERSION_WORD, BRENNB_MODEL_NUMBER, BRENNB_DRIVER_NAME);
}

// The base receives the system controller before it is built: it only keeps
// the references until the board is used.
CBrennBDrvIF::CBrennBDrvIF(const BoardDescription &Board_X)
    : CBrennDrvIF(Board_X, DriverDescription(), mScp_X, mScp_X, mScp_X, mScp_X, mScp_X, mScp_X),
      CClockReconstructionDrvIF(this), mScp_X(this, ScpConstructorParamsIn{SCP_MAILBOX_REQUEST, 0, 1, 8, 0}),
      mTemperature_X(*this, Register_Factory(BAR1, BRENNB_REG_TEMPERATURE), {693.0f, 4096.0f, -265.0f}) {
  GstsParamsIn Gsts_X;
  Gsts_X.pStatus_X = Register_Factory(BAR1, BRENNB_REG_GSTS);
  Gsts_X.ReferencePresentMask_UL = 0x400;
  Gsts_X.GenlockLockedMask_UL = 0x8000000;
  VtgParamsIn Vtg_X;
  Vtg_X.pMasterVtg_X = Register_Factory(BAR1, BRENNB_REG_MASTER_VTG);
  Vtg_X.CrossGenlockClockPattern_UL = 0x10000;
  Vtg_X.IntegerClockBit_UL = 0x20000;
  Vtg_X.SmpteWordCount_UL = 8;
  Vtg_X.ChannelVtgResetBit_UL = 0x80000000;
  VgParamsIn Vg_X;
  Vg_X.pVirtualGenlock_X = Register_Factory(BAR1, BRENNB_REG_VIRTUAL_GENLOCK);
  // The increment window is 50000 wide. Increment and divisor share one register: the low 31 bits
  // and bit 31, so the two masks must not overlap.
  Vg_X.MinIncrement_UL = 193248528;
  Vg_X.MaxIncrement_UL = 193298528;
  Vg_X.IncrementShift_UL = 0;
  Vg_X.IncrementMask_UL = 0x7FFFFFFF;
  Vg_X.DivisorShift_UL = 31;
  Vg_X.DivisorMask_UL = 0x80000000;
  Vg_X.DivisorValue0_UL = 0;
  Vg_X.DivisorValue1_UL = 1;
  OffsetParamsIn Offset_X;
  Offset_X.pOffset_X = Register_Factory(BAR1, BRENNB_REG_TX_OFFSET);
  Offset_X.EnableShift_UL = 0;
  Offset_X.EnableSelector_UL = 0xF;
  Offset_X.FirstOutputSelector_UL = 2;
  Offset_X.SelectorShift_UL = 28;
  Offset_X.SelectorMask_UL = 0xF0000000;
  Offset_X.NonZeroBit_UL = 0x800000;
  mpGenlock_X = std::make_unique<CGenlockByRegisterDrvIF>(*this, Gcmd(), Gsts_X, Vtg_X, Vg_X, Offset_X, mScp_X);
  InitializeNorFlash();
  // The codes 0 to 5 fit the three-bit clock source field described in Gcmd(). The second and
  // third receivers are reached by adding to RX0, which relies on consecutive enumerator values.
  mpGenlock_X->InitGenlockSources({{GENLOCK_CLOCK_SOURCE_LOCAL, 0},
                                   {GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE, 1},
                                   {GENLOCK_CLOCK_SOURCE_RX0, 2},
                                   {static_cast<GENLOCK_CLOCK_SOURCE>(GENLOCK_CLOCK_SOURCE_RX0 + 1), 3},
                                   {static_cast<GENLOCK_CLOCK_SOURCE>(GENLOCK_CLOCK_SOURCE_RX0 + 2), 4},
                                   {GENLOCK_CLOCK_SOURCE_BB0, 5}});
}

// Released explicitly, while the controller and the base it was given are still alive.
CBrennBDrvIF::~CBrennBDrvIF() { mpGenlock_X.reset(); }

uint32_t CBrennBDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(BRENNB_DRIVER_NAME, BRENNB_MODEL_NUMBER); }

// ---- Watchdog ---------------------------------------------------------------------------------

uint32_t CBrennBDrvIF::Board_WatchdogDisable() { return ShadowReg32_Set(BRENNB_SHADOW_WATCHDOG, 0); }

uint32_t CBrennBDrvIF::Board_WatchdogEnable(uint32_t PeriodMs_UL, bool Passthrough_B) {
  uint32_t Value_UL = 0;
  // Writing 0 first switches the watchdog off and drops the old count and tristate bit, so a
  // passthrough request finds that bit clear. The enable bit goes last, once the period is in
  // place. The period in ticks must fit the count mask.
  uint32_t Status_UL = ShadowReg32_Set(BRENNB_SHADOW_WATCHDOG, 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetMsk(BRENNB_SHADOW_WATCHDOG, PeriodMs_UL * BRENNB_WATCHDOG_TICKS_PER_MS,
                                   BRENNB_WATCHDOG_COUNT_MASK, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS && !Passthrough_B)
    Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_WATCHDOG, BRENNB_WATCHDOG_TRISTATE, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_WATCHDOG, BRENNB_WATCHDOG_ENABLE, &Value_UL);
  return Status_UL;
}

uint32_t CBrennBDrvIF::Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  if (pPeriodMs_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(BRENNB_SHADOW_WATCHDOG, &Value_UL);
  // Gives back the configured period, not the time left, rounded down to whole milliseconds. The
  // output is untouched when the read fails.
  if (Status_UL == DRV_STS_SUCCESS)
    *pPeriodMs_UL = (Value_UL & BRENNB_WATCHDOG_COUNT_MASK) / BRENNB_WATCHDOG_TICKS_PER_MS;
  return Status_UL;
}

uint32_t CBrennBDrvIF::Board_WatchdogArm() {
  uint32_t Value_UL = 0;
  // A pulse: the bit is set and then cleared again, which leaves it ready for the next call.
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_WATCHDOG, BRENNB_WATCHDOG_REARM, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_ClrBit(BRENNB_SHADOW_WATCHDOG, BRENNB_WATCHDOG_REARM, &Value_UL);
  return Status_UL;
}

uint32_t CBrennBDrvIF::Board_WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  if (pTriggered_UL == nullptr)
    return DRV_STS_BAD_ARG;
  return DriverProperty_GetValue(BRENNB_PROP_WATCHDOG_TRIGGERED, pTriggered_UL);
}

// ---- Time and measurement ---------------------------------------------------------------------

uint32_t CBrennBDrvIF::Get27MhzTime(uint64_t *pTicks_ULL) {
  uint32_t Value_UL = 0, High_UL = 0, Low_UL = 0;
  // The latch must come before both reads, so that the two halves belong to one moment; otherwise
  // a carry between them could give a wrong time. High 1 and low 5 make 0x100000005. With a null
  // pointer the latch and reads still happen.
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_GCMD, BRENNB_GCMD_LATCH_TIME, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Register_Get(BAR1, BRENNB_REG_TIME_HIGH, &High_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Register_Get(BAR1, BRENNB_REG_TIME_LOW, &Low_UL);
  if (Status_UL == DRV_STS_SUCCESS && pTicks_ULL != nullptr)
    *pTicks_ULL = uint64_t{High_UL} << 32 | Low_UL;
  return Status_UL;
}

uint32_t CBrennBDrvIF::LatchPhase() {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_SetAutoClearBit(BRENNB_SHADOW_GCMD, BRENNB_GCMD_LATCH_PHASE, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The caller holds the board lock: a board that never clears the busy bit
  // must not keep it, and every other process, waiting.
  const uint64_t Start_ULL = GetMilliCount();
  for (;;) {
    uint32_t Gsts_UL = 0;
    Status_UL = Register_Get(BAR1, BRENNB_REG_GSTS, &Gsts_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
    if ((Gsts_UL & BRENNB_GSTS_LATCH_BUSY) == 0)
      return DRV_STS_SUCCESS;
    // Tested after the busy bit, so a latch that finishes late but is seen finished still counts
    // as success.
    if (GetMilliCount() - Start_ULL > BRENNB_PHASE_LATCH_TIMEOUT_MS) {
      ZEP_ERROR("Phase latch timed out");
      return DRV_STS_TIMEOUT;
    }
  }
}

uint32_t CBrennBDrvIF::GetRxPhase(uint32_t Rx_UL) {
  ZEP_OPERATION;
  if (Rx_UL >= BRENNB_NB_CHANNELS) {
    ZEP_ERROR("Unsupported RX index (%08xh)", Rx_UL);
    return 0xFFFFFFFF;
  }
  // The preset is the same value as the refusal above, so a caller tests one value for both. The
  // read's status is not reported. Registers lie 8 bytes apart: input 2 is at offset 16.
  uint32_t Value_UL = 0xFFFFFFFF;
  Register_Get(BAR1, BRENNB_REG_RX_PHASE_0 + 8 * Rx_UL, &Value_UL);
  return Value_UL;
}

uint32_t CBrennBDrvIF::GetRxVpid(uint32_t Rx_UL) {
  ZEP_OPERATION;
  if (Rx_UL >= BRENNB_NB_CHANNELS) {
    ZEP_ERROR("Unsupported RX index (%08xh)", Rx_UL);
    return 0xFFFFFFFF;
  }
  uint32_t Value_UL = 0xFFFFFFFF;
  Register_Get(BAR1, BRENNB_REG_RX_VPID_0 + 8 * Rx_UL, &Value_UL);
  return Value_UL;
}

// Returns 1 on success and 0 on refusal, not a driver status. Link goes to bits 11 and 12, the A
// value to bits 8 to 10, the B value to bits 4 to 7 and the buffer to the low four, so buffers
// must stay below 16. TX, link 1, type 1, buffer 2 gives 0x800 | 0x400 | 0x32 = 0xC32.
int CBrennBDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, unsigned int Link_UL, unsigned int DataType_UL,
                               unsigned int Buffer_UL, unsigned int *pOut_UL) {
  ZEP_OPERATION;
  // No pair of A and B values occurs twice, so each data type gets its own word. Adding 2 for TX
  // moves A from 1 and 2 to 3 and 4, which keeps the directions apart. A new type needs an unused
  // pair.
  static const uint32_t A[8] = {1, 2, 2, 2, 1, 1, 2, 2};
  static const uint32_t B[8] = {0, 3, 2, 1, 1, 2, 5, 4};
  if (pOut_UL == nullptr)
    return 0;
  if (DataType_UL > 7) {
    ZEP_ERROR("%s: %s (%d) not supported", "CSdiOnBoardAddressesMngr::SetHwRegisters", "ChnDataType_E",
              static_cast<int>(DataType_UL));
    return 0;
  }
  *pOut_UL = ((Link_UL << 11) & 0x1800) |
             (((A[DataType_UL] + (Direction_E == CORE_CHANNEL_DIRECTION_TX ? 2 : 0)) & 0xFF) << 8) |
             ((B[DataType_UL] << 4 | Buffer_UL) & 0xFF);
  return 1;
}

// ---- Low-latency buffer filling ---------------------------------------------------------------

uint32_t CBrennBDrvIF::GetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t BufferId_UL,
                                        uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  if (pFilling_UL == nullptr)
    return DRV_STS_BAD_ARG;
  const auto Type_E = static_cast<XSDIBRD_BUFQ_DATA_TYPE>(DataType_UL);
  const uint32_t Index_UL = RxPcieBridgeIndexToTypeIndex(Sdi_GetChunkModeTypeIndex(1, Type_E));
  // Index 9 means no such type; let through, it would count as the first slot of the next channel.
  if (Index_UL == 9)
    return DRV_STS_BAD_ARG;
  return RequestBufferFilling(Index_UL + 9 * (Sdi_GetBufQueueDataTypeChannelOffset(Type_E) + Channel_UL), BufferId_UL,
                              pFilling_UL, pInfo_X);
}

uint32_t CBrennBDrvIF::SetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t Value_UL, bool Last_B) {
  const auto Type_E = static_cast<XSDIBRD_BUFQ_DATA_TYPE>(DataType_UL);
  const uint32_t Index_UL = TxPcieBridgeIndexToTypeIndex(Sdi_GetChunkModeTypeIndex(1, Type_E));
  if (Index_UL == 8)
    return DRV_STS_BAD_ARG;
  // The type's channel offset is added before the multiplication, so it moves the slot by whole
  // channels: offset 0, channel 1 and index 2 give slot 10.
  return SendBufferFilling(Index_UL + 8 * (Sdi_GetBufQueueDataTypeChannelOffset(Type_E) + Channel_UL), Value_UL, Last_B);
}

} // namespace CBrennBDrvIF_NS
