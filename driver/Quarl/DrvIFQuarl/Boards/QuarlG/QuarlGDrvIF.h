#pragma once
// The driver interface of one opened QuarlG board ("kavra-quarlg"): the
// first family's base plus the platform's board information and flash-zone
// words read from driver properties when the board opens, its temperature
// sensor, its atomic register-access manager and the clock-reconstruction
// parameters.
//
// The SDI and DV channel sub-interfaces, and with them the on-board system
// controller that serves flash, identification, fabrication information and
// board configuration, are not part of this library yet: the system-
// controller services refuse with DRV_STS_FEATURE_NOT_AVAILABLE.
//
// State: fixed at construction (nothing is read again while the object
// lives). Thread class: as CQuarlDrvIF; no lock of its own.

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"

#include <cstdint>
#include <memory>

namespace CQuarlGDrvIF_NS {

inline constexpr const char *QUARLG_DRIVER_NAME = "kavra-quarlg";
inline constexpr uint32_t QUARLG_MODEL_NUMBER = 12;
inline constexpr uint32_t QUARLG_NB_FLASH_ZONE_WORDS = 18;

class CQuarlGDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CClockReconstructionDrvIF {
public:
  explicit CQuarlGDrvIF(const BoardDescription &Board_X);
  ~CQuarlGDrvIF() override;

  // The number of QuarlG boards the factory offers.
  static uint32_t GetNbBoard();

  // The family's board information, then the 18 flash-zone words (their
  // reads are not checked).
  uint32_t Board_LoadDriverProperties() override;
  const CQuarlDrvIF_NS::BOARD_INFO &GetBoardInfo() const { return mInfo_X; }
  // Properties 354 to 371, in property order.
  const uint32_t *GetFlashZoneWords() const { return mpFlashZone_UL; }
  uint32_t SupportsSDI() const { return mInfo_X.Info345_UL & 1; }
  uint32_t SupportsHDMI() const { return mInfo_X.Info350_UL & 1; }

  ITemperatureDrvIF *GetITemperatureDrvIF() { return mpTemperature_X.get(); }
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *GetAtomicRegisterAccessMngr() { return mpAtomic_X.get(); }
  // The device's sticky state: 15 awakening, else 14 removed, else 17 low
  // power, else 0.
  uint32_t GetBoardStatus() const;

  // No soft processor on this platform: 7, nothing is read or written.
  uint32_t Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) override;
  uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) override;
  // Fabrication information lives behind the system controller.
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;

private:
  // The base's parameter providers; they run while the base is built, so
  // they touch nothing of this class.
  static CQuarlDrvIF_NS::ArmParamsIn GetArmParams();
  static CQuarlDrvIF_NS::GstsParamsIn GetGstsParams(CSkelDrvIF &DrvIF_X);
  static CQuarlDrvIF_NS::GCMDParamsIn GetGCMDParams();
  static CQuarlDrvIF_NS::MailboxParamsIn GetMailboxParams();
  static CQuarlDrvIF_NS::WatchdogParamsIn GetWatchdogParams();

  std::unique_ptr<CTemperatureDrvIF> mpTemperature_X;
  uint32_t mpFlashZone_UL[QUARLG_NB_FLASH_ZONE_WORDS] = {};
  CQuarlDrvIF_NS::BOARD_INFO mInfo_X = {};
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
};

} // namespace CQuarlGDrvIF_NS
