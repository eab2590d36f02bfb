/*
 * Sets up a QuarlA board and serves its board-level operations: properties, flash records,
 * temperature, time and watchdog. Construction fixes the flash addresses first, then picks the
 * genlock descriptors from the loaded variant. Flash work is delegated to the register-level
 * strategy, and its own error takes precedence over the device state check. Plain registers are
 * read through BAR 1, while command bits and the watchdog go through shadow registers, whose
 * updates change selected bits and keep the rest.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cmath>

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlADrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x01FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x200000;
constexpr uint32_t FAB_INFO_ADDRESS = 0x3E0000;
constexpr uint32_t BIDIR_INFO_ADDRESS = 0x3D0000;
constexpr uint32_t BAR1 = 1;
constexpr uint32_t WATCHDOG_TICKS_PER_MS = 25000;
// The watchdog word holds the count in bits 0 to 29, the rearm bit at 30 and the enable bit at 31.
// At 25000 ticks per millisecond the count has room for 42949 ms.
constexpr uint32_t WATCHDOG_COUNT_MASK = 0x3FFFFFFF;
constexpr uint32_t WATCHDOG_ENABLE = 0x80000000;
constexpr uint32_t WATCHDOG_REARM = 0x40000000;
constexpr uint32_t TIME_LATCH_BIT = 0x80;
constexpr uint32_t COMPANION_CARD_BIT = 1u << 26;

// The initialisers are positional, so they must stay in step with the field order of
// GENLOCK_DESCRIPTOR.
constexpr GENLOCK_DESCRIPTOR GENLOCK_B = {0x00010002, 4,       6,          0x00010008, 0,    0x400, 0x01000000,
                                          0x8000,     0x20000, 0x10000,    12,         0x7000, 0,   0xA8};
constexpr GENLOCK_DESCRIPTOR GENLOCK_M = {0x00010003, 5,        7,          0x00010009, 0x01000000, 0x2000, 0x02000000,
                                          0x200000,   0x800000, 0x400000,   18,         0x1C0000,   0x80000000, 0xB0};
constexpr uint32_t VARIANT_ONE_GENLOCK = 7;

} // namespace

CQuarlADrvIF::CQuarlADrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(Board_X, QUARLA_DRIVER_NAME, QUARLA_MODEL_NUMBER, true, DMA_QUEUE_PARAMETER),
      CNorFlashRegisterIF(mNorReg_X), CClockReconstructionDrvIF(this), mNorPc_X(mNorReg_X) {
  SetBiDirInfoDataAddr(BIDIR_INFO_ADDRESS);
  SetUpNorFlashBoard(PROM_PARTITION_WORDS, FAB_INFO_ADDRESS);
  // The flash addresses are set even when the board did not open; the genlock descriptors then
  // stay zeroed.
  if (!BoardIsOpened())
    return;
  // This variant has circuit M alone, as logical genlock 0, and entry 1 stays zeroed. On the
  // others M is logical genlock 1, so callers must index by logical number.
  if (mInfo_X.Variant_UL == VARIANT_ONE_GENLOCK) {
    mpGenlock_X[0] = GENLOCK_M;
    DBG_DEBUG("Logical genlock 0 maps to physical genlock M");
  } else {
    mpGenlock_X[0] = GENLOCK_B;
    mpGenlock_X[1] = GENLOCK_M;
    DBG_DEBUG("Logical genlock 0 maps to physical genlock B");
    DBG_DEBUG("Logical genlock 1 maps to physical genlock M");
  }
}

CQuarlADrvIF::~CQuarlADrvIF() = default;

uint32_t CQuarlADrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLA_DRIVER_NAME, 1); }

uint32_t CQuarlADrvIF::Board_LoadDriverProperties() {
  // The list order is the load order, not the numeric one: property 354 comes last.
  return LoadPropertyFields(
      {{352, &mInfo_X.BoardType_UL}, {353, &mInfo_X.FpgaVersion_UL}, {39, &mInfo_X.NbPhysicalRx_UB},
       {40, &mInfo_X.NbPhysicalTx_UB}, {174, &mInfo_X.NbLogicalRx_UB}, {175, &mInfo_X.NbLogicalTx_UB},
       {355, &mInfo_X.SerialHigh_UL}, {356, &mInfo_X.SerialLow_UL}, {363, &mInfo_X.Features_UL},
       {364, &mInfo_X.Variant_UL}, {365, &mInfo_X.ArmKind_UL}, {366, &mInfo_X.RequestedFpga_UL},
       {367, &mInfo_X.RequestedArm_UL}, {368, &mInfo_X.Word368_UL}, {354, &mInfo_X.Word354_UL}},
      true);
}

// Returns the value without the access status, so the temperature and time readers finish with
// DriverStatus to report the device state.
uint32_t CQuarlADrvIF::ReadRegister(uint32_t Offset_UL) {
  uint32_t Value_UL = 0;
  Register_Get(BAR1, Offset_UL, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlADrvIF::WriteRegister(uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Set(BAR1, Offset_UL, Value_UL);
}
uint32_t CQuarlADrvIF::Gsts() { return ReadRegister(QUARLA_REG_GSTS); }

uint32_t CQuarlADrvIF::Board_MicroblazeUpgrade(uint8_t *, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
uint32_t CQuarlADrvIF::Board_GetMicroblazeRevID(uint32_t *) { return DRV_STS_FEATURE_NOT_AVAILABLE; }

// The fabrication record, read and written by the family's register-level
// flash strategy.
uint32_t CQuarlADrvIF::IFabInfo_GetSizeInUlong() { return mNorPc_X.IFabInfo_GetSizeInUlong(GetFabInfoDataAddr()); }
uint32_t CQuarlADrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  uint32_t Status_UL = mNorPc_X.IFabInfo_Read(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  // A flash error is returned as it is; the device state is consulted only after a success.
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlADrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  uint32_t Status_UL = mNorPc_X.IFabInfo_Write(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlADrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  uint32_t Status_UL = mNorPc_X.Board_ReadSSN(pSerial_LL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlADrvIF::Board_SetAsynchronous() {
  uint32_t Status_UL = mNorPc_X.Board_SetAsynchronous();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlADrvIF::Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Config_UL) {
  uint32_t Status_UL =
      mNorPc_X.Board_WriteBiDirInfo(GetBiDirInfoDataAddr(), Rx_UL, Tx_UL, static_cast<int>(Config_UL));
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlADrvIF::Board_GetTemperature(uint32_t *pCelsius_UL) {
  // The low 10 bits are the sensor code. Code 608 gives 299.24 - 273.15 = 26.09, truncated to 26.
  // A negative result passes through a signed cast, since converting a negative double straight to
  // unsigned is undefined; callers must read it back as signed.
  uint32_t Raw_UL = ReadRegister(QUARLA_REG_TEMPERATURE) & 0x3FF;
  if (pCelsius_UL != nullptr)
    *pCelsius_UL = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(Raw_UL * 503.975 / 1024.0 - 273.15)));
  return DriverStatus();
}

uint32_t CQuarlADrvIF::Board_Get27MhzTime(int64_t *pTicks_LL) {
  uint32_t Value_UL = 0;
  // The latch comes before both reads so that the two halves belong to the same instant. Otherwise
  // a carry between the reads could pair an old high word with a new low word.
  uint32_t Status_UL = ShadowReg32_SetAutoClearBit(QUARLA_SHADOW_GCMD, TIME_LATCH_BIT, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint64_t High_ULL = ReadRegister(QUARLA_REG_TIME_HIGH);
  uint64_t Low_ULL = ReadRegister(QUARLA_REG_TIME_LOW);
  if (pTicks_LL != nullptr)
    *pTicks_LL = static_cast<int64_t>(High_ULL << 32 | Low_ULL);
  return DriverStatus();
}

uint32_t CQuarlADrvIF::Board_WatchdogEnable(uint32_t PeriodMs_UL) {
  // The watchdog is stopped before its count changes and enabled only once the new count is in
  // place. A period of 1000 ms is written as 25000000 ticks. The first failing step ends the
  // sequence, so a failed count update never leads to an enable.
  uint32_t Status_UL = Board_WatchdogDisable();
  uint32_t Value_UL = 0;
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetMsk(QUARLA_SHADOW_WATCHDOG, PeriodMs_UL * WATCHDOG_TICKS_PER_MS, WATCHDOG_COUNT_MASK,
                                   &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetBit(QUARLA_SHADOW_WATCHDOG, WATCHDOG_ENABLE, &Value_UL);
  return Status_UL;
}

// Pulses the rearm bit, set then cleared, leaving the count and the enable bit untouched. If
// setting fails, the clear is not attempted.
uint32_t CQuarlADrvIF::Board_WatchdogArm() {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_SetBit(QUARLA_SHADOW_WATCHDOG, WATCHDOG_REARM, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_ClrBit(QUARLA_SHADOW_WATCHDOG, WATCHDOG_REARM, &Value_UL);
  return Status_UL;
}

uint32_t CQuarlADrvIF::Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  if (pPeriodMs_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(QUARLA_SHADOW_WATCHDOG, &Value_UL);
  // The mask removes the enable and rearm bits, which would otherwise inflate the period. A count
  // of 25000000 reads back as 1000 ms, and a failed read leaves the output unchanged.
  if (Status_UL == DRV_STS_SUCCESS)
    *pPeriodMs_UL = (Value_UL & WATCHDOG_COUNT_MASK) / WATCHDOG_TICKS_PER_MS;
  return Status_UL;
}

// The comparison reduces the status bit to 0 or 1 instead of returning its weight.
uint32_t CQuarlADrvIF::CompanionCardPresent() { return (Gsts() & COMPANION_CARD_BIT) != 0; }

} // namespace CQuarlADrvIF_NS
