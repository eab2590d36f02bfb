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
constexpr uint32_t WATCHDOG_COUNT_MASK = 0x3FFFFFFF;
constexpr uint32_t WATCHDOG_ENABLE = 0x80000000;
constexpr uint32_t WATCHDOG_REARM = 0x40000000;
constexpr uint32_t TIME_LATCH_BIT = 0x80;
constexpr uint32_t COMPANION_CARD_BIT = 1u << 26;

constexpr GENLOCK_DESCRIPTOR GENLOCK_B = {0x00010002, 4,       6,          0x00010008, 0,    0x400, 0x01000000,
                                          0x8000,     0x20000, 0x10000,    12,         0x7000, 0,   0xA8};
constexpr GENLOCK_DESCRIPTOR GENLOCK_M = {0x00010003, 5,        7,          0x00010009, 0x01000000, 0x2000, 0x02000000,
                                          0x200000,   0x800000, 0x400000,   18,         0x1C0000,   0x80000000, 0xB0};
constexpr uint32_t VARIANT_ONE_GENLOCK = 7;

// The properties of the board information, in load order.
constexpr uint32_t LOAD_ORDER[] = {352, 353, 39, 40, 174, 175, 355, 356, 363, 364, 365, 366, 367, 368, 354};

} // namespace

CQuarlADrvIF::CQuarlADrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(
          Board_X, CDriverDescription(QUARLA_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLA_MODEL_NUMBER, QUARLA_DRIVER_NAME),
          [this] { return GetArmParams(*this); }, [this] { return GetGstsParams(*this); },
          [] { return GCMDParamsIn{1, 0x1}; }, [] { return MailboxParamsIn{0, 1, 15, 10}; },
          [] { return WatchdogParamsIn{QUARLA_SHADOW_WATCHDOG}; }, DMA_QUEUE_PARAMETER),
      CNorFlashRegisterIF(mNorReg_X), CClockReconstructionDrvIF(this), mNorPc_X(mNorReg_X) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  SetFabInfoDataAddr(FAB_INFO_ADDRESS);
  SetBiDirInfoDataAddr(BIDIR_INFO_ADDRESS);
  if (!BoardIsOpened())
    return;
  Board_LoadDriverProperties();
  mNorReg_X.pAddress_X = Register_Factory(BAR1, QUARLA_REG_FLASH_ADDRESS);
  mNorReg_X.pControl_X = Register_Factory(BAR1, QUARLA_REG_FLASH_CTRL);
  mNorReg_X.pData_X = Register_Factory(BAR1, QUARLA_REG_FLASH_CTRL);
  mNorReg_X.pStatus_X = Register_Factory(BAR1, QUARLA_REG_GSTS);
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

// The providers run while the base is built: they only make register handles.
ArmParamsIn CQuarlADrvIF::GetArmParams(CSkelDrvIF &DrvIF_X) {
  return ArmParamsIn{0x01000000, 0, 0x08000000, DrvIF_X.Register_Factory(BAR1, 0x78),
                     DrvIF_X.Register_Factory(BAR1, 0x80), 0x03000000, 0};
}
GstsParamsIn CQuarlADrvIF::GetGstsParams(CSkelDrvIF &DrvIF_X) {
  return GstsParamsIn{DrvIF_X.Register_Factory(BAR1, QUARLA_REG_GSTS), 0x200};
}

uint32_t CQuarlADrvIF::Board_LoadDriverProperties() {
  for (uint32_t Property_UL : LOAD_ORDER) {
    uint32_t Value_UL = 0;
    uint32_t Status_UL = DriverProperty_GetValue(Property_UL, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
    switch (Property_UL) {
    case 352: mInfo_X.BoardType_UL = Value_UL; break;
    case 353: mInfo_X.FpgaVersion_UL = Value_UL; break;
    case 39: mInfo_X.NbPhysicalRx_UB = static_cast<uint8_t>(Value_UL); break;
    case 40: mInfo_X.NbPhysicalTx_UB = static_cast<uint8_t>(Value_UL); break;
    case 174: mInfo_X.NbLogicalRx_UB = static_cast<uint8_t>(Value_UL); break;
    case 175: mInfo_X.NbLogicalTx_UB = static_cast<uint8_t>(Value_UL); break;
    case 355: mInfo_X.SerialHigh_UL = Value_UL; break;
    case 356: mInfo_X.SerialLow_UL = Value_UL; break;
    case 363: mInfo_X.Features_UL = Value_UL; break;
    case 364: mInfo_X.Variant_UL = Value_UL; break;
    case 365: mInfo_X.ArmKind_UL = Value_UL; break;
    case 366: mInfo_X.RequestedFpga_UL = Value_UL; break;
    case 367: mInfo_X.RequestedArm_UL = Value_UL; break;
    case 368: mInfo_X.Word368_UL = Value_UL; break;
    default: mInfo_X.Word354_UL = Value_UL; break;
    }
  }
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlADrvIF::DeviceState(uint32_t Status_UL) const {
  if (IsAwakening())
    return DRV_STS_WAKE_UP_ACK;
  if (IsRemoved())
    return DRV_STS_REMOVED;
  if (IsLowPowerMode())
    return DRV_STS_LOW_POWER;
  return Status_UL;
}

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
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DeviceState();
}
uint32_t CQuarlADrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  uint32_t Status_UL = mNorPc_X.IFabInfo_Write(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DeviceState();
}
uint32_t CQuarlADrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  uint32_t Status_UL = mNorPc_X.Board_ReadSSN(pSerial_LL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DeviceState();
}
uint32_t CQuarlADrvIF::Board_SetAsynchronous() {
  uint32_t Status_UL = mNorPc_X.Board_SetAsynchronous();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DeviceState();
}
uint32_t CQuarlADrvIF::Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Config_UL) {
  uint32_t Status_UL =
      mNorPc_X.Board_WriteBiDirInfo(GetBiDirInfoDataAddr(), Rx_UL, Tx_UL, static_cast<int>(Config_UL));
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DeviceState();
}
int CQuarlADrvIF::FLASH_Write_256(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                  INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_Write_256(mNorReg_X, Address_UL, pWords_UW, NbWords_UL, MonitorFlashProgress, pProgress_X);
}

uint32_t CQuarlADrvIF::Board_GetTemperature(uint32_t *pCelsius_UL) {
  uint32_t Raw_UL = ReadRegister(QUARLA_REG_TEMPERATURE) & 0x3FF;
  if (pCelsius_UL != nullptr)
    *pCelsius_UL = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(Raw_UL * 503.975 / 1024.0 - 273.15)));
  return DeviceState();
}

uint32_t CQuarlADrvIF::Board_Get27MhzTime(int64_t *pTicks_LL) {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_SetAutoClearBit(QUARLA_SHADOW_GCMD, TIME_LATCH_BIT, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint64_t High_ULL = ReadRegister(QUARLA_REG_TIME_HIGH);
  uint64_t Low_ULL = ReadRegister(QUARLA_REG_TIME_LOW);
  if (pTicks_LL != nullptr)
    *pTicks_LL = static_cast<int64_t>(High_ULL << 32 | Low_ULL);
  return DeviceState();
}

uint32_t CQuarlADrvIF::Board_WatchdogEnable(uint32_t PeriodMs_UL) {
  uint32_t Status_UL = Board_WatchdogDisable();
  uint32_t Value_UL = 0;
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetMsk(QUARLA_SHADOW_WATCHDOG, PeriodMs_UL * WATCHDOG_TICKS_PER_MS, WATCHDOG_COUNT_MASK,
                                   &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetBit(QUARLA_SHADOW_WATCHDOG, WATCHDOG_ENABLE, &Value_UL);
  return Status_UL;
}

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
  if (Status_UL == DRV_STS_SUCCESS)
    *pPeriodMs_UL = (Value_UL & WATCHDOG_COUNT_MASK) / WATCHDOG_TICKS_PER_MS;
  return Status_UL;
}

uint32_t CQuarlADrvIF::CompanionCardPresent() { return (Gsts() & COMPANION_CARD_BIT) != 0; }

uint32_t CQuarlADrvIF::Board_DetectCompanionCard(uint32_t Type_UL, int32_t *pPresent_i) {
  if (Type_UL != QUARL_LTC_COMPANION_CARD || pPresent_i == nullptr)
    return DRV_STS_BAD_ARG;
  *pPresent_i = static_cast<int32_t>(CompanionCardPresent());
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlADrvIF_NS
