/*
 * Opens one gateway device, answers questions about it and writes firmware images to it. Open
 * builds the driver interface and fills the mutex map, and the other methods work through these
 * two; a null interface means closed, and the queries then give an error, 0 or empty data. Version
 * and capability answers come from the interface's info record, restart and shutdown bits from
 * driver properties, and flash writes, the fabrication read and the synchronisation signal go
 * through the interface's MRPC client. FirmwareUpgrade takes the firmware-upgrade mutex itself,
 * while the general mutex is taken only when a caller uses Lock and Unlock.
 */
#include "core/Gateway/Gateway.h"
#include "core/Board/Board.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "driver/Repository/DrvIF/Misc/SpecificNotifyFunctor.h"
#include "Repository/Firmware/FwImageHeader.h"
#include "driver/Gateway/DrvIFGateway/DrvIfStatusText.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/BoardModelName.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstring>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

const char GATEWAY_DRIVER_NAME[] = "kavra-gwy";
constexpr uint32_t GATEWAY_INTERFACE_VERSION = 0x06020001;
constexpr uint32_t GATEWAY_MODEL_NUMBER = 1;

// The image file name reported for each firmware type, in type order
// (micro-controller, switch firmware, switch configuration).
const char *const GATEWAY_IMAGE_NAMES[CGateway::NB_GATEWAY_FIRMWARE_TYPES] = {
    "kavra-gwy-microcontroller.bin", "kavra-gwy-switch.bin", "kavra-gwy-switch-config.bin"};

// Gateway property identifiers.
enum : uint32_t {
  GP_FIRST = 0x30000000,
  GP_SWITCH_RESTART = 0x30000006,
  GP_UC_RESTART = 0x30000008,
  GP_SERIAL_1 = 0x30000009,
  GP_SERIAL_4 = 0x3000000C,
  GP_SWITCH_SHUTDOWN = 0x3000000D,
  GP_UC_SHUTDOWN = 0x3000000F,
  GATEWAY_CAP_SYNC_SIGNAL = 0x30000000,
};

// Restart and shutdown properties name the switch, its configuration and the
// micro-controller in that order: firmware types 1, 2, 0.
constexpr uint32_t PROPERTY_FIRMWARE_TYPE[3] = {1, 2, 0};

// The product version sits in a fabrication word whose top byte is 0x01.
constexpr uint32_t PRODUCT_VERSION_WORDS = 3;
constexpr uint32_t PRODUCT_VERSION_TAG = 0x01;
// A product version with any of these bits sends the synchronisation signal.
constexpr uint16_t TOF_PRODUCT_VERSION_MASK = 0xFE00;

} // namespace

// The board name starts as the table's entry for model 0 and is replaced once Open has read the
// real model, so GetBoardName has a value before the first open.
CGateway::CGateway(const BoardDescription &Board_X)
    : CHandleTag(Trelvane::Api::HANDLE_TAG_GATEWAY), mDescription_X(Board_X),
      mDriver_X(GATEWAY_DRIVER_NAME, GATEWAY_INTERFACE_VERSION, GATEWAY_MODEL_NUMBER, GATEWAY_DRIVER_NAME),
      mpBoardName_c(GetBoardNameWithBoardModel(0)) {}

// The tag is cleared before anything is torn down. The mutexes and the interface then go in the
// same order as in Close, and both steps do nothing when the object is already closed.
CGateway::~CGateway() {
  SetHandleTag(Trelvane::Api::HANDLE_TAG_NONE);
  mMutexes_X.clear();
  mpDrvIF_X.reset();
}

CGateway *CGateway::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CGateway>(Handle, Trelvane::Api::GATEWAY_HANDLE);
}

// Called from Open and not from the constructor, because a virtual call made during construction
// would not reach a derived class's override.
std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> CGateway::CreateDrvIF() {
  return std::make_unique<CGatewayDrvIF_NS::CGatewayDrvIF>(mDescription_X, mDriver_X);
}

// The steps run in a fixed order: interface, process identifier, model and device number, then the
// reference count that decides how much is left to do. Each failure goes through Fail, so a failed
// open leaves neither interface nor mutexes behind. pRefCount_UL is untouched when a step before
// the first-reference checks fails.
uint32_t CGateway::Open(uint32_t GatewayIndex_UL, int, uint32_t *pRefCount_UL, int Force_i) {
  ZEP_OPERATION;
  DBG_ENTER("GatewayIndex_UL=%u", GatewayIndex_UL);
  mGatewayIndex_UL = GatewayIndex_UL;
  uint32_t Error_UL = ZEPERR_NOERROR;
  // The code is passed in by value and returned after the cleanup, so the result of Close does not
  // replace the reason for the failure.
  auto Fail = [&](uint32_t Code_UL) {
    Close();
    DBG_EXIT("Error_UL=%u", Code_UL);
    return Code_UL;
  };
  // A mapped driver status of 0 is no reason to fail: the step failed anyway.
  auto Mapped = [](uint32_t Status_UL) {
    uint32_t Code_UL = CBoard::DrvSts2ZEPErr(Status_UL);
    return Code_UL != ZEPERR_NOERROR ? Code_UL : static_cast<uint32_t>(ZEPERR_FATALERROR);
  };

  mpDrvIF_X = CreateDrvIF();
  if (!mpDrvIF_X || !mpDrvIF_X->BoardIsOpened()) {
    ZEP_ERROR("Creating driver interface fails");
    // A driver status that maps to an error is reported as it is. Only when it maps to no error is
    // the version compatibility asked, which turns the general ZEPERR_FATALERROR into
    // ZEPERR_LIBRARYMISMATCH.
    Error_UL = mpDrvIF_X ? CBoard::DrvSts2ZEPErr(mpDrvIF_X->DriverStatus()) : static_cast<uint32_t>(ZEPERR_NOERROR);
    if (Error_UL == ZEPERR_NOERROR) {
      Error_UL = ZEPERR_FATALERROR;
      if (mpDrvIF_X && !mpDrvIF_X->IsVACCompatible()) {
        ZEP_ERROR("Library version does not match the driver version");
        Error_UL = ZEPERR_LIBRARYMISMATCH;
      }
    }
    return Fail(Error_UL);
  }
  uint32_t Status_UL = mpDrvIF_X->GetCurrentProcessGuid(&mProcessId_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Fail(Mapped(Status_UL));
  // The model is optional: the status is not tested, and if the value stays 0 the name for model 0
  // is used. The board index below is mandatory, because the mutexes are created with it.
  uint32_t Model_UL = 0;
  mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Model_UL);
  mpBoardName_c = GetBoardNameWithBoardModel(Model_UL);
  uint32_t DeviceNumber_UL = 0;
  Status_UL = mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_INDEX, &DeviceNumber_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Fail(Mapped(Status_UL));
  uint32_t RefCount_UL = 0;
  Status_UL = mpDrvIF_X->GetBoardNoAwakeRefCount(&RefCount_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Could not get board ref count (%08xh)", Status_UL);
    return Fail(ZEPERR_FATALERROR);
  }
  // The count already includes the reference made by this open, so 1 means nobody else has the
  // gateway. With a count of 3, for example, the state check and the reset are skipped, since they
  // belong to the first reference, and the mutexes are opened with flag 0.
  if (RefCount_UL != 1) {
    DBG_INFO("This is reference number %u on the board", RefCount_UL);
    Error_UL = OpenMutexes(DeviceNumber_UL, 0);
    if (pRefCount_UL)
      *pRefCount_UL = RefCount_UL;
    if (Error_UL != ZEPERR_NOERROR)
      return Fail(Error_UL);
    DBG_EXIT("Error_UL=%u", Error_UL);
    return Error_UL;
  }
  DBG_INFO("This is the first reference on the board");
  if (mpDrvIF_X->Board_IsOK() != DRV_STS_SUCCESS) {
    ZEP_ERROR("Board is not OK (%08xh)", mpDrvIF_X->Board_IsOK());
    return Fail(ZEPERR_FATALERROR);
  }
  // The three steps are chained on Error_UL: the reset runs only after the state was accepted, and
  // the mutexes are created only after the reset worked. A state error keeps its own code, whereas
  // a reset failure becomes ZEPERR_OPERATIONFAILED.
  Error_UL = CheckFirstReference(Force_i);
  if (Error_UL == ZEPERR_NOERROR && Reset() != ZEPERR_NOERROR)
    Error_UL = ZEPERR_OPERATIONFAILED;
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = OpenMutexes(DeviceNumber_UL, 1);
  // Written before the error test, so the caller learns the count even when the state check, the
  // reset or the mutexes failed.
  if (pRefCount_UL)
    *pRefCount_UL = RefCount_UL;
  if (Error_UL != ZEPERR_NOERROR)
    return Fail(Error_UL);
  DBG_EXIT("Error_UL=%u", Error_UL);
  return Error_UL;
}

// Turns the board state into the error Open returns; only GW_STATE_READY passes. Force_i, or a
// register key value other than 0, skips the check for the whole gateway, whichever component's
// bit is set. If the key cannot be read, the state is checked as usual.
uint32_t CGateway::CheckFirstReference(int Force_i) {
  ZEP_HELPER;
  uint32_t Disabled_UL = 0;
  if (Force_i || (mpDrvIF_X->DriverProperty_GetValue(DRVPROP_COMPONENT_REGISTER_KEY, &Disabled_UL) ==
                      DRV_STS_SUCCESS &&
                  Disabled_UL != 0))
    return ZEPERR_NOERROR;
  uint32_t State_UL = mpDrvIF_X->GetBoardState();
  switch (State_UL) {
  case GW_STATE_READY:
    DBG_INFO("Gateway is ready");
    return ZEPERR_NOERROR;
  case GW_STATE_FW_MISMATCH:
    ZEP_ERROR(" Firmware vs. Driver mismatch");
    return ZEPERR_FIRMWAREMISMATCH;
  case GW_STATE_FAILSAFE:
    ZEP_ERROR("Fail-safe firmware loaded");
    return ZEPERR_FAILSAFE;
  case GW_STATE_NEEDS_RESTART:
    ZEP_ERROR("Device needs a restart from the computer");
    return ZEPERR_DEVICENEEDSRESTART;
  case GW_STATE_NEEDS_SHUTDOWN:
    ZEP_ERROR("Device needs a shutdown from the computer");
    return ZEPERR_DEVICENEEDSSHUTDOWN;
  default:
    ZEP_ERROR("Invalid board state (%08xh)", State_UL);
    return ZEPERR_FATALERROR;
  }
}

// Flag_i is 1 for the first reference and 0 for later ones. The device number, driver name and
// mutex identifier go into each wrapper, which keeps the two locks of one device apart from each
// other and from those of other devices.
uint32_t CGateway::OpenMutexes(uint32_t DeviceNumber_UL, int Flag_i) {
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (GATEWAY_MUTEXES_ID Id_E : {GATEWAY_MUTEX_GENERAL, GATEWAY_MUTEX_FW_UPGRADE}) {
    auto &pMutex_X = mMutexes_X[Id_E];
    pMutex_X = std::make_unique<Mutex_T>(MutexWrapper_NS::MUTEX_WAIT_FOREVER, DeviceNumber_UL,
                                         mDriver_X.mpDriverName_c, Id_E);
    uint32_t One_UL = pMutex_X->Open(Flag_i);
    // The firmware-upgrade lock decides; the general one is offered as is.
    if (Id_E == GATEWAY_MUTEX_FW_UPGRADE)
      Status_UL = One_UL;
  }
  return CBoard::DrvSts2ZEPErr(Status_UL);
}

// Also serves as the cleanup of a failed Open, so it must cope with a half-built object: a missing
// or unopened interface only skips the log message. A second call finds nothing to release and
// still returns ZEPERR_NOERROR.
uint32_t CGateway::Close() {
  ZEP_OPERATION;
  if (mpDrvIF_X && mpDrvIF_X->BoardIsOpened()) {
    uint32_t RefCount_UL = 0;
    if (mpDrvIF_X->GetBoardNoAwakeRefCount(&RefCount_UL) == DRV_STS_SUCCESS && RefCount_UL == 1)
      DBG_INFO("This is the last reference on the board");
  }
  // The wrappers are destroyed here, so a pointer obtained earlier from GeneralMutex is no longer
  // valid.
  mMutexes_X.clear();
  mpDrvIF_X.reset();
  return ZEPERR_NOERROR;
}

CGateway::Mutex_T *CGateway::GeneralMutex() {
  ZEP_HELPER;
  auto It = mMutexes_X.find(GATEWAY_MUTEX_GENERAL);
  if (It != mMutexes_X.end())
    return It->second.get();
  ZEP_ERROR("The gateway mutex has not been created");
  return nullptr;
}

// Waits without a time limit, as the wrappers are built with MUTEX_WAIT_FOREVER. Before Open there
// is no mutex and the call fails at once with ZEPERR_FATALERROR.
uint32_t CGateway::Lock() {
  ZEP_OPERATION;
  Mutex_T *pMutex_X = GeneralMutex();
  if (!pMutex_X)
    return ZEPERR_FATALERROR;
  return pMutex_X->WaitOn() == 0 ? static_cast<uint32_t>(ZEPERR_NOERROR) : CBoard::DrvSts2ZEPErr(DRV_STS_FAILED);
}

uint32_t CGateway::Unlock() {
  ZEP_OPERATION;
  Mutex_T *pMutex_X = GeneralMutex();
  return pMutex_X ? pMutex_X->ReleaseMutex() : static_cast<uint32_t>(ZEPERR_FATALERROR);
}

// The whole reset is one driver call that sets the update-in-progress value to 0. Open makes it
// for the first reference, when no other reference to the gateway exists.
uint32_t CGateway::Reset() {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = mpDrvIF_X->SetDeviceFWUpdateInProgressValue(0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Could not set the SKEL_PROPERTIES_FW_UPDATE_IN_PROGRESS property (%08xh)", Status_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  return ZEPERR_NOERROR;
}

// Maps ranges of consecutive identifiers to table positions, so the order of the tables below is
// part of the interface. 0x30000003 gives index 3, the required switch firmware version;
// 0x30000007 gives index 1 of PROPERTY_FIRMWARE_TYPE, which is type 2, the switch configuration.
// The value reads 0xFFFFFFFF after an error, unless the pointer was null.
uint32_t CGateway::GetGatewayProperty(uint32_t Property_UL, uint32_t *pValue_UL) {
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  *pValue_UL = 0xFFFFFFFF;
  if (!mpDrvIF_X)
    return ZEPERR_INVALIDHANDLE;
  const BOARD_GATEWAY_INFO &Info_X = mpDrvIF_X->GetInfo();
  const uint32_t VERSIONS_UL[] = {Info_X.SwitchFwVersion_UL,  Info_X.SwitchCfgVersion_UL, Info_X.UcVersion_UL,
                                  Info_X.SwitchFwRequired_UL, Info_X.SwitchCfgRequired_UL, Info_X.UcRequired_UL};
  if (Property_UL >= GP_FIRST && Property_UL < GP_SWITCH_RESTART)
    *pValue_UL = VERSIONS_UL[Property_UL - GP_FIRST];
  else if (Property_UL >= GP_SWITCH_RESTART && Property_UL <= GP_UC_RESTART)
    *pValue_UL = GetDeviceComponentNeedRestartStatus(PROPERTY_FIRMWARE_TYPE[Property_UL - GP_SWITCH_RESTART]);
  else if (Property_UL >= GP_SERIAL_1 && Property_UL <= GP_SERIAL_4)
    *pValue_UL = Info_X.pSerial_UL[Property_UL - GP_SERIAL_1];
  else if (Property_UL >= GP_SWITCH_SHUTDOWN && Property_UL <= GP_UC_SHUTDOWN)
    *pValue_UL = GetDeviceComponentNeedShutdownStatus(PROPERTY_FIRMWARE_TYPE[Property_UL - GP_SWITCH_SHUTDOWN]);
  else
    return ZEPERR_INVALIDPROPERTY;
  return ZEPERR_NOERROR;
}

// Unlike GetGatewayProperty, this succeeds on a closed gateway and reports the capability as 0.
uint32_t CGateway::GetGatewayCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  *pValue_UL = 0xFFFFFFFF;
  if (Capability_UL != GATEWAY_CAP_SYNC_SIGNAL)
    return ZEPERR_INVALIDCAPABILITY;
  *pValue_UL = static_cast<uint32_t>(SupportsTofSyncSignal());
  return ZEPERR_NOERROR;
}

// Reads the fabrication words from the device on every call; nothing is cached. The result 0
// covers a closed gateway, a failed read and no tagged word alike.
uint16_t CGateway::GetProductVersion() {
  ZEP_OPERATION;
  MRPC *pMrpc_X = mpDrvIF_X ? mpDrvIF_X->GetMrpc() : nullptr;
  if (!pMrpc_X)
    return 0;
  uint32_t pWords_UL[PRODUCT_VERSION_WORDS] = {};
  uint32_t Status_UL = pMrpc_X->IFabInfo_Read(pWords_UL, PRODUCT_VERSION_WORDS);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Could not read Fab Info (status=%s)", DrvIfStatus_ToString(Status_UL));
    return 0;
  }
  // The first word with the tag wins, and its middle 16 bits are the version: 0x01020304 has top
  // byte 0x01 and yields 0x0203.
  for (uint32_t Word_UL : pWords_UL)
    if ((Word_UL >> 24) == PRODUCT_VERSION_TAG)
      return static_cast<uint16_t>((Word_UL >> 8) & 0xFFFF);
  return 0;
}

// Both the driver's capability bit and the product version must agree. The bit is tested first,
// which spares the device read when it is clear. The mask keeps bits 9 to 15, so version 0x0203
// qualifies and 0x01FF does not.
int CGateway::SupportsTofSyncSignal() {
  if (!mpDrvIF_X || !(mpDrvIF_X->GetInfo().Capabilities_UL & GW_CAP_TOF_SYNC_SIGNAL))
    return 0;
  return (GetProductVersion() & TOF_PRODUCT_VERSION_MASK) != 0 ? 1 : 0;
}

uint32_t CGateway::SendTofSyncSignal() {
  if (!SupportsTofSyncSignal())
    return ZEPERR_INVALIDHANDLE;
  // The MRPC client needs no null test here: support was just confirmed, which takes a product
  // version other than 0, and that can only be read through the client.
  return mpDrvIF_X->GetMrpc()->IAP_ToF(0) ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                          : static_cast<uint32_t>(ZEPERR_OPERATIONFAILED);
}

// All six pointers are required. An unknown type sets the file name to an empty text of length 0
// and leaves the other outputs alone. On a closed gateway the call succeeds with versions and
// flags of 0, while the file name is still given.
uint32_t CGateway::GetGatewayFirmwareInfo(uint32_t Type_UL, uint32_t *pVersion_UL, uint32_t *pRequestedVersion_UL,
                                          const char **ppFileName_c, uint32_t *pFileNameLength_UL,
                                          int *pRestartNeeded_i, int *pShutdownNeeded_i) {
  if (!pVersion_UL || !pRequestedVersion_UL || !ppFileName_c || !pFileNameLength_UL || !pRestartNeeded_i ||
      !pShutdownNeeded_i)
    return ZEPERR_BADARG;
  if (Type_UL >= NB_GATEWAY_FIRMWARE_TYPES) {
    *ppFileName_c = "";
    *pFileNameLength_UL = 0;
    return ZEPERR_BADARG;
  }
  BOARD_GATEWAY_INFO Info_X{};
  if (mpDrvIF_X)
    Info_X = mpDrvIF_X->GetInfo();
  // These tables are in firmware type order, micro-controller first, which differs from the
  // property order used in GetGatewayProperty. The length reported below leaves out the
  // terminating zero.
  const uint32_t VERSIONS_UL[] = {Info_X.UcVersion_UL, Info_X.SwitchFwVersion_UL, Info_X.SwitchCfgVersion_UL};
  const uint32_t REQUIRED_UL[] = {Info_X.UcRequired_UL, Info_X.SwitchFwRequired_UL, Info_X.SwitchCfgRequired_UL};
  *pVersion_UL = VERSIONS_UL[Type_UL];
  *pRequestedVersion_UL = REQUIRED_UL[Type_UL];
  *ppFileName_c = GATEWAY_IMAGE_NAMES[Type_UL];
  *pFileNameLength_UL = static_cast<uint32_t>(std::strlen(GATEWAY_IMAGE_NAMES[Type_UL]));
  *pRestartNeeded_i = static_cast<int>(GetDeviceComponentNeedRestartStatus(Type_UL));
  *pShutdownNeeded_i = static_cast<int>(GetDeviceComponentNeedShutdownStatus(Type_UL));
  return ZEPERR_NOERROR;
}

// Extracts one type's flag from a bit mask property: with 0x5, types 0 and 2 give 1 and type 1
// gives 0. A failed property read also gives 0, so callers cannot tell it from a component that
// needs nothing.
uint32_t CGateway::ComponentBit(uint32_t Property_UL, uint32_t Type_UL) {
  ZEP_HELPER;
  if (!mpDrvIF_X)
    return 0;
  if (Type_UL >= NB_GATEWAY_FIRMWARE_TYPES) {
    ZEP_ERROR("Invalid firmware type %d", static_cast<int>(Type_UL));
    return 0;
  }
  uint32_t Bits_UL = 0;
  if (mpDrvIF_X->DriverProperty_GetValue(Property_UL, &Bits_UL) != DRV_STS_SUCCESS)
    return 0;
  return (Bits_UL >> Type_UL) & 1;
}

uint32_t CGateway::GetDeviceComponentNeedRestartStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  return ComponentBit(DRVPROP_COMPONENT_NEED_RESTART, Type_UL);
}

uint32_t CGateway::GetDeviceComponentNeedShutdownStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  return ComponentBit(DRVPROP_COMPONENT_NEED_SHUTDOWN, Type_UL);
}

// Returns the bit in its place, not 0 or 1: a disabled check for type 2 gives 4. Test the result
// against 0 and do not compare it with 1.
uint32_t CGateway::IsFwCheckDisabled(uint32_t Type_UL) {
  if (!mpDrvIF_X)
    return 0;
  return mpDrvIF_X->GetComponentRegisterKeyStatus() & (1u << (Type_UL % 32));
}

uint32_t CGateway::GetOpenedHandleCounter(uint32_t *pCount_UL) {
  if (!pCount_UL)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INVALIDHANDLE;
  return CBoard::DrvSts2ZEPErr(mpDrvIF_X->GetBoardNoAwakeRefCount(pCount_UL));
}

// ---- Firmware upgrade ------------------------------------------------------------------------

namespace {
enum : uint32_t {
  GW_FW_MICROCONTROLLER = 0,
  GW_FW_SWITCH = 1,
  GW_FW_SWITCH_CONFIG = 2,
  GW_FW_NONE = 3,
  FW_ID_FIRST_GATEWAY = 51,
  FW_ID_LAST_GATEWAY = 67,
  // The image's own version sits in the header's second word.
  FW_IMAGE_VERSION_OFFSET = 4,
  UC_VERSIONS_DIFFER = 0xFFFFFFFF,
};

// Built byte by byte, so neither the alignment of the image buffer nor the byte order of the host
// matters. Each byte is widened before its shift, since shifting a promoted int by 24 could reach
// the sign bit.
uint32_t LittleEndianWord(const uint8_t *pBytes_UB) {
  return static_cast<uint32_t>(pBytes_UB[0]) | static_cast<uint32_t>(pBytes_UB[1]) << 8 |
         static_cast<uint32_t>(pBytes_UB[2]) << 16 | static_cast<uint32_t>(pBytes_UB[3]) << 24;
}

// Holds a locked named mutex until the end of the scope.
class CHeldMutex {
public:
  // Takes over a mutex that is already locked and does not lock it itself. Create it only after
  // WaitOn succeeded, otherwise the destructor releases a lock that was never obtained.
  explicit CHeldMutex(MutexWrapper_NS::CMutexWrapper<GATEWAY_MUTEXES_ID> &Mutex_X) : mMutex_X(Mutex_X) {}
  ~CHeldMutex() { mMutex_X.ReleaseMutex(); }
  CHeldMutex(const CHeldMutex &) = delete;
  CHeldMutex &operator=(const CHeldMutex &) = delete;

private:
  MutexWrapper_NS::CMutexWrapper<GATEWAY_MUTEXES_ID> &mMutex_X;
};
} // namespace

// Several identifiers share a type because device models take different images for the same
// component. An identifier accepted in CheckFwCompatibility must also be mapped here, or
// FirmwareUpgrade refuses the image.
uint32_t CGateway::GetFwType(uint32_t FwId_UL) {
  switch (FwId_UL) {
  case 51:
  case 66:
    return GW_FW_SWITCH;
  case 52:
  case 67:
    return GW_FW_SWITCH_CONFIG;
  case 53:
    return GW_FW_MICROCONTROLLER;
  default:
    return GW_FW_NONE;
  }
}

// Only the first byte of the image is compared. Model 101 takes no micro-controller image, as 53
// is missing from its list, and an unknown model takes nothing. A closed gateway answers 0.
int CGateway::CheckFwCompatibility(const uint8_t *pData_UB, uint32_t Size_UL) {
  if (pData_UB == nullptr || Size_UL == 0 || !mpDrvIF_X)
    return 0;
  const uint32_t Id_UL = pData_UB[0];
  switch (mpDrvIF_X->GetInfo().BoardModel_UL) {
  case 74:
  case 87:
  case 88:
  case 89:
    return Id_UL == 51 || Id_UL == 52 || Id_UL == 53 ? 1 : 0;
  case 101:
    return Id_UL == 66 || Id_UL == 67 ? 1 : 0;
  default:
    return 0;
  }
}

// Checks the image before waiting for the mutex, so a bad image never blocks on another process. A
// closed gateway already fails the compatibility check and returns ZEPERR_INCOHERENTDATA.
// Wrapper_X and Progress_X live in this frame, so the writers may use them only until they return.
uint32_t CGateway::FirmwareUpgrade(uint8_t *pData_UB, uint32_t DataSize_UL, void (*pCompletionCallback)(unsigned int)) {
  ZEP_OPERATION;
  DBG_ENTER("DataSize_UL=%u", DataSize_UL);
  FwUpgradeCallbackWrapper Wrapper_X(pCompletionCallback);
  TSpecificNotifyProgressFunctor<FwUpgradeCallbackWrapper> Progress_X(
      Wrapper_X, &FwUpgradeCallbackWrapper::TransmitFwUpgradeProgress);
  if (pData_UB == nullptr || !CheckFwIntegrity(pData_UB, DataSize_UL) || !CheckFwCompatibility(pData_UB, DataSize_UL))
    return ZEPERR_INCOHERENTDATA;
  auto It = mMutexes_X.find(GATEWAY_MUTEX_FW_UPGRADE);
  if (It == mMutexes_X.end() || !mpDrvIF_X) {
    ZEP_ERROR("FW upgrade mutex not initialized");
    return ZEPERR_FATALERROR;
  }
  if (It->second->WaitOn() != 0) {
    ZEP_ERROR("Could not lock the firmware upgrade mutex");
    return ZEPERR_RESOURCELOCKED;
  }
  // From here on every return path releases the mutex, including the refusal just below.
  CHeldMutex Held_X(*It->second);
  const uint32_t Id_UL = pData_UB[0];
  const uint32_t Type_UL = GetFwType(Id_UL);
  if (Id_UL < FW_ID_FIRST_GATEWAY || Id_UL > FW_ID_LAST_GATEWAY || Type_UL == GW_FW_NONE)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Result_UL = Type_UL == GW_FW_MICROCONTROLLER ? UpgradeMicrocontrollers(pData_UB, &Progress_X)
                                                        : UpgradeSwitch(pData_UB, Type_UL, &Progress_X);
  DBG_EXIT("Result_UL=%08xh", Result_UL);
  return Result_UL;
}

// Runs with the firmware-upgrade mutex held by FirmwareUpgrade. If the flash write fails, it
// returns before any property or state is changed.
uint32_t CGateway::UpgradeSwitch(uint8_t *pData_UB, uint32_t Type_UL, INotifyProgressFunctor *pProgress_X) {
  ZEP_HELPER;
  const bool Firmware_B = Type_UL == GW_FW_SWITCH;
  const FwImageHeader Header_X = FwImageHeader::Read(pData_UB);
  MRPC *pMrpc_X = mpDrvIF_X->GetMrpc();
  if (!pMrpc_X || !pMrpc_X->WriteSwitchFlash(pData_UB + FW_IMAGE_HEADER_SIZE, Header_X.PayloadSize_UL, 1,
                                             Firmware_B ? MRPC_FLASH_ZONE_FIRMWARE : MRPC_FLASH_ZONE_CONFIGURATION,
                                             nullptr, nullptr, pProgress_X)) {
    ZEP_ERROR("%s", Firmware_B ? "\nError upgrading Switch firmware\n" : "\nError upgrading Switch config\n");
    return ZEPERR_OPERATIONFAILED;
  }
  mpDrvIF_X->DriverProperty_SetValue(Firmware_B ? GWPROP_SWITCH_FW_WRITTEN : GWPROP_SWITCH_CFG_WRITTEN, 1);
  mpDrvIF_X->TogglePartitionsIfReady();
  // Read, extend and write back, so a bit set by an earlier upgrade survives: with 0x2 already set
  // for the firmware, writing the configuration (type 2) gives 0x6.
  uint32_t Shutdown_UL = 0;
  mpDrvIF_X->DriverProperty_GetValue(DRVPROP_COMPONENT_NEED_SHUTDOWN, &Shutdown_UL);
  mpDrvIF_X->DriverProperty_SetValue(DRVPROP_COMPONENT_NEED_SHUTDOWN, Shutdown_UL | (1u << Type_UL));
  mpDrvIF_X->SetBoardState(GW_STATE_AFTER_UPGRADE);
  if (mpDrvIF_X->Board_LoadFWVersions() != DRV_STS_SUCCESS) {
    ZEP_ERROR("\nError Cannot load FW versions\n");
    return ZEPERR_OPERATIONFAILED;
  }
  // The state is decided from the record: it must hold the versions just
  // refreshed, not those of the open.
  mpDrvIF_X->Board_LoadDriverProperties();
  if (mpDrvIF_X->Board_SetupDriverState() != DRV_STS_SUCCESS) {
    ZEP_ERROR("\nError Cannot setup driver state\n");
    return ZEPERR_OPERATIONFAILED;
  }
  // Set last, because it must replace whatever state Board_SetupDriverState decided: even with
  // matching versions the device has to be shut down first.
  mpDrvIF_X->SetBoardState(GW_STATE_NEEDS_SHUTDOWN);
  return ZEPERR_NOERROR;
}

// Writes the same image to each micro-controller in turn, then refreshes the versions and lets the
// driver state be decided anew. It needs the firmware-upgrade mutex, as UpgradeSwitch does.
uint32_t CGateway::UpgradeMicrocontrollers(uint8_t *pData_UB, INotifyProgressFunctor *pProgress_X) {
  ZEP_HELPER;
  const FwImageHeader Header_X = FwImageHeader::Read(pData_UB);
  // Without a readable count a single micro-controller, index 0, is assumed.
  uint32_t NbUc_UL = 1;
  if (mpDrvIF_X->DriverProperty_GetValue(GWPROP_NB_UC, &NbUc_UL) != DRV_STS_SUCCESS)
    NbUc_UL = 1;
  uint32_t Result_UL = ZEPERR_NOERROR;
  MRPC *pMrpc_X = mpDrvIF_X->GetMrpc();
  for (uint32_t Index_UL = 0; Index_UL < NbUc_UL; ++Index_UL) {
    DBG_INFO("Upgrade IAP UC %d...\n", static_cast<int>(Index_UL));
    // Only the mezzanine's programming reports progress.
    if (!pMrpc_X || !pMrpc_X->IAP_UpgradeMicrocode(Index_UL, pData_UB + FW_IMAGE_HEADER_SIZE, Header_X.PayloadSize_UL,
                                                   1, nullptr, nullptr, Index_UL == 1 ? pProgress_X : nullptr)) {
      ZEP_ERROR("\nError upgrading IAP UC\n");
      // The first failure ends the loop but not the method: the versions and the state are still
      // refreshed, because some micro-controllers may already hold the new image. The error is
      // kept in Result_UL and returned at the end.
      Result_UL = ZEPERR_OPERATIONFAILED;
      break;
    }
  }
  mpDrvIF_X->SetBoardState(GW_STATE_AFTER_UPGRADE);
  if (mpDrvIF_X->Board_LoadFWVersions() != DRV_STS_SUCCESS) {
    ZEP_ERROR("\nError Cannot load FW versions\n");
    return ZEPERR_OPERATIONFAILED;
  }
  // The state is decided from the record: it must hold the versions just
  // refreshed, not those of the open.
  mpDrvIF_X->Board_LoadDriverProperties();
  // Starts at the value for differing versions, so a failed property read does not pass for a
  // match unless the image carries that very number. Image bytes 01 00 02 06 at offset 4, for
  // example, require the property to read 0x06020001.
  uint32_t Version_UL = UC_VERSIONS_DIFFER;
  mpDrvIF_X->DriverProperty_GetValue(GWPROP_UC_VERSION, &Version_UL);
  if (Version_UL != LittleEndianWord(pData_UB + FW_IMAGE_VERSION_OFFSET)) {
    ZEP_ERROR("\nError IAP UC versions BaseBoard and Mezza differ\n");
    return ZEPERR_OPERATIONFAILED;
  }
  if (mpDrvIF_X->Board_SetupDriverState() != DRV_STS_SUCCESS) {
    ZEP_ERROR("\nError Cannot setup driver state\n");
    return ZEPERR_OPERATIONFAILED;
  }
  return Result_UL;
}
