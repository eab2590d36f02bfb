#pragma once
// The switch management client of one gateway device: the MRPC transport,
// one I2C accessor per two-wire port and one in-application programming
// accessor per micro-controller (0 the base board's, 1 the mezzanine's), and
// the fabrication information kept in micro-controller 0's flash, offered as
// the device's IFabInfo.
//
// Owned by the gateway driver interface; lives as long as it. Results: 1/0
// for the accessor operations, driver statuses (0, 3 bad argument, 10
// failed) for the serial number and the fabrication information.
//
// Thread class: thread-bound; no lock of its own (the gateway's mutexes
// serialise switch work between processes).

#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Partition_Accessors.h"
#include "driver/Gateway/DrvIFGateway/MRPC_TemperatureMonitoring_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Gas_Reader_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_IAP_I2C_Accessor.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSkelDrvIF;

// The switch management variant, chosen by board model.
enum _PFX_SWITCH_MANAGEMENT_API : uint32_t {
  PFX_SWITCH_MANAGEMENT_API_0 = 0,
  PFX_SWITCH_MANAGEMENT_API_1 = 1,
  PFX_SWITCH_MANAGEMENT_API_2 = 2,
};

// Word 0 the chip serial number; the secure versions are not interpreted.
struct _MRPC_SERIAL_NUMBER_AND_SECURE_VERSIONS {
  uint32_t pWord_UL[5];
};

class MRPC final : public IFabInfo {
public:
  enum : uint32_t {
    NB_I2C_PORTS = 2,
    // What a switch image carries before the part stored in flash (all
    // variants but 1 keep the image without it).
    SWITCH_IMAGE_HEADER_BYTES = 64,
    BUS_TYPE_INPUT = 0x100,
  };

  MRPC(CSkelDrvIF &DrvIF_X, const CNotifierManager &Notifier_X, _PFX_SWITCH_MANAGEMENT_API Api_E);
  ~MRPC();
  MRPC(const MRPC &) = delete;
  MRPC &operator=(const MRPC &) = delete;

  CNotifierManager &GetNotifierManager() { return mNotifier_X; }
  _PFX_SWITCH_MANAGEMENT_API GetSwitchManagementApi() const { return mApi_E; }

  // Die temperature in whole degrees Celsius.
  int GetTemperature(uint32_t *pTemperature_UL, INotifyStateFunctor *pState_X = nullptr);
  // The top-of-frame pulse of micro-controller Index_UL (0 above 1).
  int IAP_ToF(uint32_t Index_UL, INotifyStateFunctor *pState_X = nullptr);
  int IAP_GetStatus(uint32_t Index_UL, _StatusInformation *pStatus_X, INotifyStateFunctor *pState_X = nullptr,
                    INotifyBuffersFunctor *pBuffers_X = nullptr);
  // Runs the IAP code (zone 1) or the user code (zone 2) of
  // micro-controller Index_UL; zones 0 and 3 answer 0 and do nothing.
  int IAP_Jump(uint32_t Index_UL, uint32_t Zone_UL, INotifyStateFunctor *pState_X = nullptr);
  // Rewrites the user code of micro-controller Index_UL in 256-byte blocks.
  int IAP_UpgradeMicrocode(uint32_t Index_UL, const uint8_t *pData_UB, uint32_t Size_UL, int Verify_i,
                           INotifyStateFunctor *pState_X = nullptr, INotifyBuffersFunctor *pBuffers_X = nullptr,
                           INotifyProgressFunctor *pProgress_X = nullptr);
  // Downloads an image into the inactive partition of Zone_UL (0 switch
  // configuration, 1 switch firmware) in 1000-byte blocks; with Check_i the
  // partition is read back and compared.
  int WriteSwitchFlash(const uint8_t *pData_UB, uint32_t Size_UL, int Check_i, uint32_t Zone_UL,
                       INotifyStateFunctor *pState_X = nullptr, INotifyBuffersFunctor *pBuffers_X = nullptr,
                       INotifyProgressFunctor *pProgress_X = nullptr);
  int GetFlashPartitionInformation(FlashInformation *pInfo_X, INotifyStateFunctor *pState_X = nullptr,
                                   INotifyBuffersFunctor *pBuffers_X = nullptr);
  int ToggleFlashPartition(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL,
                           MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL, INotifyStateFunctor *pState_X = nullptr,
                           INotifyBuffersFunctor *pBuffers_X = nullptr);
  // Starts the switch's hardware reset (no status wait follows).
  int HardwareReset(INotifyStateFunctor *pState_X = nullptr, INotifyBuffersFunctor *pBuffers_X = nullptr);
  // The switch's PCIe link as a driver bus type (0, and 10, for a link the
  // table does not know).
  uint32_t GetBusType(uint32_t *pBusType_UL);
  // The switch's system information (versions, running partitions).
  int GetGasOutput(MRPC_GAS_READ_OUTPUT *pOut_X, INotifyStateFunctor *pState_X = nullptr);
  uint32_t GetChipSerialNumberAndSecureVersions(_MRPC_SERIAL_NUMBER_AND_SECURE_VERSIONS *pRecord_X);

  // Up to *pFabInfoSizeUlong_UL words of the record into pFabInfo_UL; the
  // stored count comes back in *pFabInfoSizeUlong_UL.
  uint32_t ReadFabInfo(uint32_t *pFabInfo_UL, uint32_t *pFabInfoSizeUlong_UL);
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;

private:
  // Registers the caller's listeners for one operation.
  class CListeners;
  // The record at the start of micro-controller 0's "Fab Info" zone, read or
  // written in blocks of one programming transfer each.
  template <typename Transfer> bool TransferFabInfo(Transfer Operation, std::vector<uint32_t> &Record_UL);

  CSkelDrvIF &mDrvIF_X;
  CNotifierManager mNotifier_X;
  MRPC_Accessor mAccessor_X;
  MRPC_TemperatureMonitoring_Accessor mTemperature_X;
  MRPC_Flash_Accessor mFlash_X;
  // Keeps a reference to the GAS reader below, which it only uses once both
  // are built.
  MRPC_Flash_Information_Accessor mFlashInformation_X;
  MRPC_Flash_Partition_Toggler_Accessor mToggler_X;
  MRPC_Gas_Reader_Accessor mGasReader_X;
  std::vector<std::unique_ptr<MRPC_I2C_Accessor>> mI2C_X;
  std::vector<std::unique_ptr<MRPC_IAP_I2C_Accessor>> mIap_X;
  _PFX_SWITCH_MANAGEMENT_API mApi_E;
};
