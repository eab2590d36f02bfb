#pragma once
// The object behind a gateway handle: one opened gateway device, its driver
// interface (with the switch management client) and its two named mutexes
// (0 the general gateway lock, 1 the firmware-upgrade lock), shared by every
// process that opens the gateway.
//
// State machine: constructed (tag set, no driver interface) -> opened
// (driver interface, mutexes) -> closed (both gone; may be opened again) ->
// destroyed (tag cleared). Open failing leaves it closed. The destructor
// closes too, so an object deleted while open leaks nothing.
//
// Thread class: thread-bound per object; the library mutex serialises open
// and close (CApi), the named mutexes serialise work between processes.

#include "core/Api/HandleTag.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"

#include <cstdint>
#include <map>
#include <memory>

enum GATEWAY_MUTEXES_ID : uint32_t {
  GATEWAY_MUTEX_GENERAL = 0,
  GATEWAY_MUTEX_FW_UPGRADE = 1,
};

class CGateway : public Trelvane::Api::CHandleTag {
public:
  enum : uint32_t {
    // Gateway firmware types: micro-controller, switch, switch configuration.
    NB_GATEWAY_FIRMWARE_TYPES = 3,
  };

  explicit CGateway(const BoardDescription &Board_X);
  ~CGateway() override;

  // The gateway of a handle: non-null with the gateway tag, else null.
  static CGateway *ValidateHandle(void *Handle);

  virtual std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> CreateDrvIF();

  // Opens the device of GatewayIndex_UL: the first reference checks the
  // gateway's state (unless Force_i or the check-disable bits say otherwise),
  // resets it and creates the mutexes; later references only open them. The
  // reference count is written to pRefCount_UL when it is not null. A
  // failure closes again.
  uint32_t Open(uint32_t GatewayIndex_UL, int Reserved_i, uint32_t *pRefCount_UL, int Force_i);
  uint32_t Close();
  uint32_t Lock();
  uint32_t Unlock();
  uint32_t Reset();

  uint32_t GetGatewayProperty(uint32_t Property_UL, uint32_t *pValue_UL);
  uint32_t GetGatewayCapability(uint32_t Capability_UL, uint32_t *pValue_UL);
  int SupportsTofSyncSignal();
  uint32_t SendTofSyncSignal();
  // From the fabrication information; 0 when there is none.
  uint16_t GetProductVersion();
  uint32_t GetGatewayFirmwareInfo(uint32_t Type_UL, uint32_t *pVersion_UL, uint32_t *pRequestedVersion_UL,
                                  const char **ppFileName_c, uint32_t *pFileNameLength_UL, int *pRestartNeeded_i,
                                  int *pShutdownNeeded_i);
  uint32_t GetDeviceComponentNeedRestartStatus(uint32_t Type_UL);
  uint32_t GetDeviceComponentNeedShutdownStatus(uint32_t Type_UL);
  // The type's bit of the check-disable bits (type modulo 32), 0 when closed.
  uint32_t IsFwCheckDisabled(uint32_t Type_UL);
  uint32_t GetOpenedHandleCounter(uint32_t *pCount_UL);

  // Gateway firmware type of an image identifier: 0 micro-controller, 1
  // switch firmware, 2 switch configuration, 3 not a gateway image.
  static uint32_t GetFwType(uint32_t FwId_UL);
  // 1 when the image's identifier is one the device's model takes.
  int CheckFwCompatibility(const uint8_t *pData_UB, uint32_t Size_UL);
  // Checks and writes one image under the firmware-upgrade mutex: the
  // switch images into the inactive partition (the device then needs a
  // shutdown), the micro-controller image into every micro-controller.
  // pCompletionCallback (may be null) gets the percentage done.
  uint32_t FirmwareUpgrade(uint8_t *pData_UB, uint32_t DataSize_UL, void (*pCompletionCallback)(unsigned int));

  // A constant text of the model-name table: valid after the object is gone.
  const char *GetBoardName() const { return mpBoardName_c; }
  CGatewayDrvIF_NS::CGatewayDrvIF *GetGatewayDrvIF() { return mpDrvIF_X.get(); }
  uint32_t GetGatewayIndex() const { return mGatewayIndex_UL; }

protected:
  const BoardDescription &Description() const { return mDescription_X; }
  const CDriverDescription &Driver() const { return mDriver_X; }

private:
  using Mutex_T = MutexWrapper_NS::CMutexWrapper<GATEWAY_MUTEXES_ID>;

  uint32_t CheckFirstReference(int Force_i);
  uint32_t OpenMutexes(uint32_t DeviceNumber_UL, int Flag_i);
  uint32_t ComponentBit(uint32_t Property_UL, uint32_t Type_UL);
  uint32_t UpgradeSwitch(uint8_t *pData_UB, uint32_t Type_UL, INotifyProgressFunctor *pProgress_X);
  uint32_t UpgradeMicrocontrollers(uint8_t *pData_UB, INotifyProgressFunctor *pProgress_X);
  // Mutex 0, or null with a message.
  Mutex_T *GeneralMutex();

  BoardDescription mDescription_X;
  uint32_t mGatewayIndex_UL = 0;
  CDriverDescription mDriver_X;
  std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> mpDrvIF_X;
  uint32_t mProcessId_UL = 0;
  const char *mpBoardName_c;
  std::map<GATEWAY_MUTEXES_ID, std::unique_ptr<Mutex_T>> mMutexes_X;
};
