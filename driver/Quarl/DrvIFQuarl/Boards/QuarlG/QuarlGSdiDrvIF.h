#pragma once
// The SDI sub-interface of a QuarlG board: receive channel 0, transmit
// channel 0 and the delay-line transmitter 4. Channel programming is two
// stage: the command words go to the kernel's shadow registers and nothing
// reaches the hardware before the latch pulse (bit 0x4 of shadow register
// 1) that ends every start, stop, scenario and data-type operation. Every
// register and field is taken from the register map by the board model.
//
// Results are driver status codes. State: none of its own (the channel state
// lives in the kernel driver, common to every process). Thread class: no
// lock; channel reservation keeps one user per channel.

#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Features/CscDrvIF.h"
#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"

#include <cstdint>
#include <memory>

namespace CQuarlGDrvIF_NS {

// Shadow registers of the SDI channels.
enum QUARLG_SDI_SHADOW : uint32_t {
  QUARLG_SHADOW_GCMD = 1,
  QUARLG_SHADOW_IMR_RX = 2,
  QUARLG_SHADOW_IMR_TX = 4,
  QUARLG_SHADOW_TX_CMD_0 = 6,
  QUARLG_SHADOW_TX_DLY_CMD = 10,
  QUARLG_SHADOW_RX_CMD = 21,
  QUARLG_SHADOW_DELAY_LINE = 37,
  QUARLG_SHADOW_RX_CMD_EXT = 38,
  QUARLG_SHADOW_TX_CMD_EXT = 50,
  QUARLG_SHADOW_TX_DLY_CMD_EXT = 54,
};
inline constexpr uint32_t QUARLG_LATCH_BIT = 0x4;
inline constexpr uint32_t QUARLG_NO_INDEX = 0xFFFFFFFF;

// What the receiver sees, as the decoder fills it.
struct SDI_DRVIF_RX_STATUS {
  uint32_t CarrierMissing_B;
  uint32_t Locked_B;
  uint32_t Scenario_E;
  int32_t VideoStd_E; // -1: unknown
  uint32_t VpidValid_B;
  uint32_t LinkConnector_UL;
  uint32_t Aligned_B;
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
};

class CQuarlGSdiDrvIF final : public ISdiDrvIF {
public:
  CQuarlGSdiDrvIF(CSkelDrvIF *pDrvIF_X, const BoardDescription *pBoard_X, const CQuarlDrvIF_NS::BOARD_INFO *pInfo_X);
  ~CQuarlGSdiDrvIF();

  // ---- Channels (QuarlGSdiDrvIF.cpp) -----------------------------------------------------
  uint32_t Sdi_Channel_SetScenario(CHANNEL Direction_E, uint8_t Channel_UB, SDI_SCENARIO Scenario_E,
                                   _CORE_DATA_FORMAT Format_E, SDI_VIDEOSTD Std_E);
  uint32_t Sdi_Channel_Rx_Start(uint8_t Channel_UB, const _SDI_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t Sdi_Channel_Tx_Start(uint8_t Channel_UB, const _SDI_TX_CHANNEL_START_PARAM &Param_X);
  uint32_t Sdi_Channel_Rx_Stop(uint8_t Channel_UB, const _SDI_RX_CHANNEL_STOP_PARAM &Param_X);
  uint32_t Sdi_Channel_Tx_Stop(uint8_t Channel_UB, const _SDI_TX_CHANNEL_STOP_PARAM &Param_X);
  uint32_t Sdi_Channel_Engage_Preload(uint8_t Channel_UB, uint32_t Count_UL) {
    return Channel_SdiTx_ArmPreload(Channel_UB, Count_UL);
  }
  uint32_t Sdi_Channel_Rx_GetStatus(uint8_t Channel_UB, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Sdi_Channel_Rx_EnableDataType(uint8_t Channel_UB, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Change_X);
  uint32_t Sdi_Channel_Rx_DisableDataType(uint8_t Channel_UB, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Change_X);
  // The board selects no VBI capture lines: always 5.
  uint32_t Sdi_Channel_Rx_ConfigCapturedVbiLines(uint8_t, const SDI_RX_CHANNEL_CAPTURED_VBI_LINES &) {
    return SkelDrvProtocol_NS::DRV_STS_NOT_IMPLEMENTED_YET;
  }
  Genlock_NS::IGenlockDrvIF &GetIGenlockDrvIF() { return *mpGenlock_X; }

  // Receive path pieces.
  uint32_t SetRxScenarioReg(uint8_t Channel_UB, uint32_t Code_UL);
  uint32_t FillRxDriverProperties(uint8_t Channel_UB, const _SDI_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t FillRxCmd(const _SDI_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  uint32_t FillRxCmdExt(const _SDI_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pExtension_UL);
  uint32_t Channel_SdiRx_EnableDataType(uint8_t Channel_UB, uint32_t Mask_UL);
  uint32_t Channel_SdiRx_DisableDataType(uint8_t Channel_UB, uint32_t Mask_UL);
  uint32_t SetDelayLineRegister(uint8_t Channel_UB, int32_t Frames_i);
  // Transmit path pieces.
  uint32_t FillTxCmdExt(const _SDI_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pExtension_UL);
  uint32_t FillTxCmd(const _SDI_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  uint32_t Channel_SdiTx_ArmPreload(uint8_t Channel_UB, uint32_t Count_UL);
  // Whether the receive or the transmit command has a packing code for a
  // core data format (the receiver takes one the transmitter cannot play:
  // 4:4:4 10-bit YUV).
  static bool IsReceivedDataFormat(uint32_t Format_UL);
  static bool IsTransmittedDataFormat(uint32_t Format_UL);

  // ---- Status (QuarlGSdiDrvIFStatus.cpp) --------------------------------------------------
  uint32_t Channel_SdiRx_GetStatus(uint8_t Channel_UB, SDI_DRVIF_RX_STATUS *pStatus_X);
  // 1 for an HD dual-link scenario carrying a map-1 picture, else 0.
  static uint32_t IsHDDualMap1(SDI_SCENARIO Scenario_E, SDI_VIDEOSTD Std_E) {
    return SdiScenarioIsHDDualMap1(static_cast<uint32_t>(Scenario_E), static_cast<uint32_t>(Std_E)) ? 1 : 0;
  }
  // SDI_SCENARIO of a receiver's mode code.
  static uint32_t DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_B);
  // The decoder on two register words (no register access).
  void DecodeRxStatus(uint32_t Status_UL, uint32_t Vpid_UL, SDI_DRVIF_RX_STATUS *pStatus_X);

  // ---- Register access --------------------------------------------------------------------
  static uint32_t GetRxCmdIdx(uint8_t Channel_UB);
  static uint32_t GetRxCmdExtIdx(uint8_t Channel_UB);
  static uint32_t GetTxCmdIdx(uint8_t Channel_UB);
  static uint32_t GetTxCmdExtIdx(uint8_t Channel_UB);
  uint32_t SetTxCmdReg(uint8_t Channel_UB, uint32_t Value_UL);
  // The receive command word (RX 0 only) and the transmit interrupt mask
  // (channels 0 to 7); another channel gives 3 without a request.
  uint32_t GetRxCmdReg(uint8_t Channel_UB, uint32_t *pValue_UL);
  uint32_t SetBitRxCmdReg(uint8_t Channel_UB, uint32_t Mask_UL);
  uint32_t ClrBitRxCmdReg(uint8_t Channel_UB, uint32_t Mask_UL);
  uint32_t SetBitTxImrReg(uint8_t Channel_UB, uint32_t Mask_UL);
  uint32_t ClrBitTxImrReg(uint8_t Channel_UB, uint32_t Mask_UL);
  _MM32_REGISTER *GetTxCfgDReg(uint8_t Channel_UB);
  uint32_t GetRxStsReg(uint8_t Channel_UB);
  uint32_t GetRxVpidReg(uint8_t Channel_UB);
  uint32_t LatchRTXCommands();
  ICscDrvIF &GetCscDrvIF() { return *mpCsc_X; }
  const CDriverDescription &GetDriverDescription() const { return mDriverDescription_X; }
  CScpSdiHWGnlkIF &GetScp() { return *mpScp_X; }
  uint32_t IsGenlockConfigApplied();
  uint32_t Genlock_GetMTGPhase(uint8_t Channel_UB);
  uint32_t Board_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *pDivisor_E, GENLOCK_CLOCK_SOURCE *pSource_E,
                                      SDI_VIDEOSTD *pStd_E, int *pValue_i) {
    uint32_t Value_UL = 0;
    const uint32_t Status_UL = mpGenlock_X->IGenlockDrvIF_GenlockGetUserConfig(pDivisor_E, pSource_E, pStd_E,
                                                                              pValue_i ? &Value_UL : nullptr);
    if (pValue_i != nullptr)
      *pValue_i = static_cast<int>(Value_UL);
    return Status_UL;
  }
  uint32_t Board_SetActiveLoopback(int Enable_i) { return mpScp_X->SetActiveLoopback(Enable_i); }
  uint32_t Board_GetActiveLoopbackState(int *pEnable_i) { return mpScp_X->GetActiveLoopback(pEnable_i); }
  uint32_t SDI_SetVCXO(int, uint32_t Voltage_UL) { return mpScp_X->SetVCXOVoltage(Voltage_UL); }
  // Writes the vertical-pulse offset register as given.
  uint32_t Genlock_SetOffset(uint32_t Offset_UL);
  uint32_t Board_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR Divisor_E, GENLOCK_CLOCK_SOURCE Source_E,
                                      SDI_VIDEOSTD Std_E, int Value_i) {
    return mpGenlock_X->IGenlockDrvIF_GenlockSetUserConfig(Divisor_E, Source_E, Std_E, static_cast<uint32_t>(Value_i));
  }
  uint32_t Board_SetCSCRegister(uint32_t Address_UL, uint32_t Data_UL);
  // Input non-zero: the receive converter.
  uint32_t Channel_ConfigureCSC(uint8_t Channel_UB, int Input_i, const _CORE_CSC_MATRIX &Matrix_X);
  // One transmitter's output offset (its channel bit joins the latch mask),
  // then one latch of the channels in the mask.
  uint32_t Channel_SdiTx_Offset(uint8_t Channel_UB, uint32_t Offset_UL, uint32_t *pLatchMask_UL);
  uint32_t Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL);
  // The parameter word of an on-board buffer base address: 1 when written.
  static uint32_t GetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, uint32_t Buffer_UL, uint32_t DataType_UL,
                               uint32_t Link_UL, uint32_t *pWord_UL);
  // Ancillary playlist index to data-content bit and buffer-queue data type.
  static uint32_t GetAncDataContent(int First_i, uint32_t Index_UL);
  static uint32_t GetAncBufferQueueDataType(int First_i, uint32_t Index_UL);

  uint32_t Model() const { return mpInfo_X->BoardModel_UL; }

private:
  uint32_t SetRxMandatoryRegistersForReception(uint8_t Channel_UB, uint32_t Command_UL, uint32_t Extension_UL);
  uint32_t SetTxMandatoryRegistersForTransmission(uint8_t Channel_UB, uint32_t Command_UL, uint32_t Extension_UL);
  uint32_t RxChangeDataType(uint8_t Channel_UB, uint32_t Mask_UL, bool Enable_B);
  // Loads a colour converter bank (status not checked: the channel may run
  // without it).
  void LoadConverter(uint32_t Channel_UL, uint32_t From_UL, uint32_t To_UL, int Second_i);
  // The end of a start: the step's status, else the latch pulse and the
  // driver's health.
  uint32_t LatchAfter(uint32_t Status_UL, const char *pStep_c, const char *pCaller_c = __builtin_FUNCTION());
  uint32_t RxInterruptBits(uint8_t Channel_UB);
  uint32_t TxInterruptBits(uint8_t Channel_UB);

  std::unique_ptr<CScpSdiHWGnlkIF> mpScp_X;
  CSkelDrvIF *mpDrvIF_X;
  const CQuarlDrvIF_NS::BOARD_INFO *mpInfo_X;
  std::unique_ptr<Genlock_NS::CGenlockBySCPDrvIF> mpGenlock_X;
  // The platform's kernel driver; its name also names the atomic register
  // groups' mutex.
  CDriverDescription mDriverDescription_X;
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
  std::unique_ptr<CCscDrvIF> mpCsc_X;
};

} // namespace CQuarlGDrvIF_NS
