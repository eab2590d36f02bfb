#pragma once
// The driver interface of one opened QuarlG board ("kavra-quarlg"): the
// first family's base plus the platform's board information and flash-zone
// words read from driver properties when the board opens, its temperature
// sensor, its atomic register-access manager and the clock-reconstruction
// parameters.
//
// The SDI sub-interface exists when the driver reports SDI channels; its
// system controller serves flash, identification, fabrication information,
// firmware and board configuration. The DV (HDMI) sub-interface exists when
// the driver reports HDMI channels; a board with HDMI only uses its system
// controller for those services. A board that reports neither has no system controller: those services
// then answer DRV_STS_FEATURE_NOT_AVAILABLE.
//
// State: fixed at construction (nothing is read again while the object
// lives). Thread class: as CQuarlDrvIF; no lock of its own.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/FlashForwarder.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"

#include <cstdint>
#include <memory>

namespace CQuarlGDrvIF_NS {

inline constexpr const char *QUARLG_DRIVER_NAME = "kavra-quarlg";
inline constexpr uint32_t QUARLG_MODEL_NUMBER = 12;
inline constexpr uint32_t QUARLG_NB_FLASH_ZONE_WORDS = 18;

class CQuarlGDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF,
                     public CFlashForwarder,
                     public IBoardCfg,
                     public CClockReconstructionDrvIF {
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

  // ---- Sub-interfaces and the system controller ------------------------------------------
  CQuarlGSdiDrvIF *GetQuarlGSdiDrvIF() { return mpSdi_X.get(); }
  // The HDMI sub-interface; null on a board without HDMI.
  CQuarlGDvDrvIF *GetQuarlGDvDrvIF() { return mpDv_X.get(); }
  // Null on a board without a system controller in this library.
  CScpIF *GetScpDrvIF() { return mpScp_X; }
  IMailboxIF *GetIMailboxIF() { return mpScp_X; }
  IBoardIdentification *GetIBoardIdentification() { return mpScp_X; }
  IFlash *GetIFlash() override { return mpScp_X; }
  IFabInfo *GetIFabInfo() { return mpScp_X; }
  IFirmware *GetIFirmware() { return mpScp_X; }
  IBoardCfg *GetIBoardCfg() { return mpScp_X; }
  IBramStatusIF *GetIBramStatusIF() { return mpScp_X; }
  uint32_t IBoardIdentification_GetSSN(uint32_t *pSerial_UL);
  uint32_t IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL);
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) override;
  // Hands the flash-zone table to the system controller; 0.
  uint32_t InitializeFlash();

  // ---- Hardware services (QuarlGDrvIFServices.cpp) ----------------------------------------
  // The relay's mask in the board's register map (0 for a relay other than 0).
  uint32_t RelayId2GcmdBit(uint32_t Relay_UL) const;
  uint32_t RelayId2GstsBit(uint32_t Relay_UL) const;
  uint32_t Board_SetBypassRelay(uint32_t Relay_UL, int Enable_i);
  uint32_t Board_GetBypassRelay(uint32_t Relay_UL, int32_t *pEnable_i);
  uint32_t Board_SetFPGALoopback(int Enable_i, uint32_t Index_UL);
  uint32_t Board_GetFPGALoopbackState(int32_t *pEnable_i, uint32_t Index_UL);
  // Latches the RX phase and waits (bounded) for the board to take it: 1
  // (time-out) when the busy bit stays set, the read's status when the
  // status word cannot be read.
  uint32_t LatchPhase();
  // The RX phase and DIP switch read 0xFFFFFFFF when their register cannot
  // be read (as a register handle does).
  uint32_t GetRxPhase(uint32_t Rx_UL);
  uint32_t Board_DetectCompanionCard(uint32_t Card_UL, int32_t *pPresent_i);
  uint32_t GetDIPSwitchValue();
  uint32_t GetDDRDataMaxAddress();
  uint32_t Board_GetBrdTimeClockFrequency(uint32_t *pFrequency_UL);
  uint32_t Board_GetLtcPacket(uint64_t *pLtc_ULL, uint8_t *pStatus_UB);
  uint32_t Board_GetTimeCode(int32_t *pLocked_i, float *pRate_f, uint64_t *pLtc_ULL);
  uint32_t Board_GetBrdTime(uint64_t *pTime_ULL);
  uint32_t Board_WatchdogEnable(uint32_t PeriodMs_UL, int Passthrough_i);
  uint32_t Board_WatchdogDisable();
  uint32_t Board_WatchdogArm();
  uint32_t Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL);
  uint32_t Board_WatchdogHasTriggered(uint32_t *pTriggered_UL);
  // The format and the spare word are not used by this platform.
  uint32_t FillTXDriverProperties(uint32_t Channel_UL, uint32_t Format_UL, uint32_t Value_UL, uint32_t Llm_UL,
                                  uint32_t Flag_UL, uint32_t NoFilled_UL, uint32_t Spare_UL, uint32_t Top_UL);
  uint32_t SetBitTxCmdReg(uint32_t Channel_UL, uint32_t Mask_UL);
  uint32_t ClrBitTxCmdReg(uint32_t Channel_UL, uint32_t Mask_UL);
  // The RX command extension words (shadow registers 38 + channel); a
  // channel above 11 gives 3.
  uint32_t SetRxCmdExtReg(uint32_t Channel_UL, uint32_t Value_UL);
  uint32_t SetBitRxCmdExtReg(uint32_t Channel_UL, uint32_t Mask_UL);
  uint32_t ClrBitRxCmdExtReg(uint32_t Channel_UL, uint32_t Mask_UL);
  uint32_t GetRxCmdExtReg(uint32_t Channel_UL, uint32_t *pValue_UL);
  // The configuration-D register of TX 0 or of the delay-line TX 4; null
  // for the other channels.
  _MM32_REGISTER *GetTxCFG_DReg(uint32_t Channel_UL);
  // No transmit channel has a buffer-size field.
  uint32_t GetTxCmdBufferSizeIdx(uint32_t) const { return QUARLG_NO_TX_BUFFER_SIZE_IDX; }
  // The command-word bits of a core data format: 8-bit 4:2:2 (0, 2, 0),
  // 10-bit 4:2:2 either byte order (0, 2, 1); others 3, nothing written.
  static uint32_t DataFormatToHWCmdRegBits(uint32_t DataFormat_UL, uint32_t *pA_UL, uint32_t *pB_UL, uint32_t *pC_UL);

  // ---- FPGA firmware (QuarlGDrvIFFirmware.cpp) ----------------------------------------------
  // Under the firmware-upgrade mutex: by DMA when capability bit 21 is set
  // and the type is neither 4 nor 5, else by the controller's mailbox.
  uint32_t Board_FpgaFirmwareUpgrade(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                     INotifyProgressFunctor *pProgress_X);
  // The DMA path alone (the caller holds the mutex); a type-1 image that
  // succeeded asks the FPGA to reload at the restart.
  uint32_t Board_FpgaFirmwareUpgradeDMA(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                        INotifyProgressFunctor *pProgress_X);

  // Bound of the phase-latch wait.
  static constexpr uint32_t LATCH_PHASE_TIMEOUT_MS = 100;
  uint32_t Model() const { return mInfo_X.BoardModel_UL; }

private:
  // The base's parameter providers; they run while the base is built, so
  // they touch nothing of this class.
  static CQuarlDrvIF_NS::ArmParamsIn GetArmParams();
  static CQuarlDrvIF_NS::GstsParamsIn GetGstsParams(CSkelDrvIF &DrvIF_X);
  static CQuarlDrvIF_NS::GCMDParamsIn GetGCMDParams();
  static CQuarlDrvIF_NS::MailboxParamsIn GetMailboxParams();
  static CQuarlDrvIF_NS::WatchdogParamsIn GetWatchdogParams();
  // The flash operations of a board without a system controller: logged, 7.
  uint32_t NoFlashObject(const char *pOperation_c) override;

  std::unique_ptr<CQuarlGSdiDrvIF> mpSdi_X;
  std::unique_ptr<CQuarlGDvDrvIF> mpDv_X;
  CScpIF *mpScp_X = nullptr;           // the sub-interface's, not owned
  std::unique_ptr<CTemperatureDrvIF> mpTemperature_X;
  uint32_t mpFlashZone_UL[QUARLG_NB_FLASH_ZONE_WORDS] = {};
  CQuarlDrvIF_NS::BOARD_INFO mInfo_X = {};
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
};

} // namespace CQuarlGDrvIF_NS
