#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x7FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
constexpr uint32_t GSTS_BAR = 1;
constexpr uint32_t GSTS_OFFSET = 0;
constexpr uint32_t TEMPERATURE_BAR = 1;
constexpr uint32_t TEMPERATURE_OFFSET = 0x20;
constexpr TemperatureDrvIFCoeffParamsIn TEMPERATURE_COEFF = {501.3743f, 1024.0f, -273.6777f};
// The flash-zone words are properties 354 to 371; the driver is asked in
// this order.
constexpr uint32_t FLASH_ZONE_FIRST_PROPERTY = 354;
constexpr uint32_t FLASH_ZONE_READ_ORDER[QUARLG_NB_FLASH_ZONE_WORDS] = {
    355, 354, 366, 365, 359, 358, 361, 360, 357, 356, 370, 371, 362, 369, 363, 364, 367, 368};
// First boundary of zone 3, the fabrication information.
constexpr uint32_t FAB_INFO_ADDRESS_PROPERTY = 365;

uint32_t NoSystemController(const char *pOperation_c) {
  ZEP_ERROR("%s: this board has no system controller in this library", pOperation_c);
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

} // namespace

CQuarlGDrvIF::CQuarlGDrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(
          Board_X, CDriverDescription(QUARLG_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLG_MODEL_NUMBER, QUARLG_DRIVER_NAME),
          GetArmParams, [this] { return GetGstsParams(*this); }, GetGCMDParams, GetMailboxParams, GetWatchdogParams,
          DMA_QUEUE_PARAMETER),
      CClockReconstructionDrvIF(this),
      mpTemperature_X(std::make_unique<CTemperatureDrvIF>(*this, Register_Factory(TEMPERATURE_BAR, TEMPERATURE_OFFSET),
                                                          TEMPERATURE_COEFF)),
      mpAtomic_X(std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(Board_X.FamilyIndex_UL,
                                                                                           QUARLG_DRIVER_NAME)) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  if (!BoardIsOpened())
    return;
  Board_LoadDriverProperties();
  SetFabInfoDataAddr(mpFlashZone_UL[FAB_INFO_ADDRESS_PROPERTY - FLASH_ZONE_FIRST_PROPERTY]);
}

CQuarlGDrvIF::~CQuarlGDrvIF() { mpAtomic_X.reset(); }

uint32_t CQuarlGDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLG_DRIVER_NAME, QUARLG_MODEL_NUMBER); }

uint32_t CQuarlGDrvIF::Board_LoadDriverProperties() {
  uint32_t Status_UL = CQuarlDrvIF::Board_LoadDriverProperties(&mInfo_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  for (uint32_t Property_UL : FLASH_ZONE_READ_ORDER)
    DriverProperty_GetValue(Property_UL, &mpFlashZone_UL[Property_UL - FLASH_ZONE_FIRST_PROPERTY]);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::GetBoardStatus() const {
  if (IsAwakening())
    return DRV_STS_WAKE_UP_ACK;
  if (IsRemoved())
    return DRV_STS_REMOVED;
  if (IsLowPowerMode())
    return DRV_STS_LOW_POWER;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::Board_MicroblazeUpgrade(uint8_t *, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
uint32_t CQuarlGDrvIF::Board_GetMicroblazeRevID(uint32_t *) { return DRV_STS_FEATURE_NOT_AVAILABLE; }

uint32_t CQuarlGDrvIF::IFabInfo_GetSizeInUlong() {
  NoSystemController("IFabInfo_GetSizeInUlong");
  return 0;
}
uint32_t CQuarlGDrvIF::IFabInfo_Read(uint32_t *, uint32_t) { return NoSystemController("IFabInfo_Read"); }
uint32_t CQuarlGDrvIF::IFabInfo_Write(uint32_t *, uint32_t) { return NoSystemController("IFabInfo_Write"); }

// The QuarlG board never reaches the base's ARM operations: no serial port.
ArmParamsIn CQuarlGDrvIF::GetArmParams() { return ArmParamsIn{0x01000000, 0, 0x08000000, nullptr, nullptr, 0x03000000, 0}; }
GstsParamsIn CQuarlGDrvIF::GetGstsParams(CSkelDrvIF &DrvIF_X) {
  return GstsParamsIn{DrvIF_X.Register_Factory(GSTS_BAR, GSTS_OFFSET), 0x200};
}
GCMDParamsIn CQuarlGDrvIF::GetGCMDParams() { return GCMDParamsIn{1, 0x1}; }
MailboxParamsIn CQuarlGDrvIF::GetMailboxParams() { return MailboxParamsIn{0, 1, 15, 10}; }
WatchdogParamsIn CQuarlGDrvIF::GetWatchdogParams() { return WatchdogParamsIn{18}; }

} // namespace CQuarlGDrvIF_NS
