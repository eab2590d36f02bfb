/*
 * Opens a gateway device, fills its information record and settles its board state, all within the
 * constructor. Properties are loaded first, because the board model picks the variant of the
 * switch management client; the serial number and fresh versions then come through that client.
 * Those versions reach the record by way of the driver properties: Board_LoadFWVersions stores
 * them there, and a second load brings them back for Board_SetupDriverState to compare.
 * TogglePartitionsIfReady later uses the same client and record to activate written switch images.
 */
#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "Repository/Dbg/ErrorStack.h"

#include <type_traits>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace CGatewayDrvIF_NS {

namespace {
const char GATEWAY_DRIVER_NAME[] = "kavra-gwy";
constexpr uint32_t GATEWAY_MODEL_NUMBER = 1;
constexpr uint32_t VERSION_LOW_BITS = 0xF;
constexpr uint32_t UC_VERSION_UNKNOWN = 0xFFFFFFFF;
} // namespace

CGatewayDrvIF::CGatewayDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X)
    : CSkelDrvIF(Driver_X.mpDriverName_c, Board_X.FamilyIndex_UL, 0, 63, Driver_X.mModelNumber_UL,
                 Driver_X.mInterfaceVersion_UL) {
  // The model must be in the record before the client is made, since it selects the API variant.
  // If this load fails there is no client, and the methods that need one return DRV_STS_FAILED.
  if (BoardIsOpened() && Board_LoadDriverProperties() == DRV_STS_SUCCESS)
    mpMrpc_X = std::make_unique<MRPC>(*this, CNotifierManager(nullptr, nullptr, nullptr),
                                      GetPfxSwitchManagementApi(mInfo_X.BoardModel_UL));
  if (mpMrpc_X) {
    for (uint32_t &Word_UL : mInfo_X.pSerial_UL)
      Word_UL = 0;
    // Board_ReadSSN writes its outputs only on success, so a failure here leaves the four words at
    // zero.
    Board_ReadSSN(&mInfo_X.pSerial_UL[0], &mInfo_X.pSerial_UL[1], &mInfo_X.pSerial_UL[2], &mInfo_X.pSerial_UL[3]);
  }
  // The order matters: Board_SetupDriverState compares the record, so the properties that
  // Board_LoadFWVersions has just changed must be loaded again in between.
  if (BoardIsOpened()) {
    Board_LoadFWVersions();
    Board_LoadDriverProperties();
    Board_SetupDriverState();
  }
}

CGatewayDrvIF::~CGatewayDrvIF() { mpMrpc_X.reset(); }

uint32_t CGatewayDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(GATEWAY_DRIVER_NAME, GATEWAY_MODEL_NUMBER); }

// A model that is not listed, or 0 left by a failed read, gets variant 2.
_PFX_SWITCH_MANAGEMENT_API CGatewayDrvIF::GetPfxSwitchManagementApi(uint32_t Model_UL) {
  switch (Model_UL) {
  case 74:
  case 87:
  case 88:
  case 89:
    return PFX_SWITCH_MANAGEMENT_API_0;
  case 101:
    return PFX_SWITCH_MANAGEMENT_API_1;
  default:
    return PFX_SWITCH_MANAGEMENT_API_2;
  }
}

uint32_t CGatewayDrvIF::Board_IsOK() { return DRV_STS_SUCCESS; }

uint32_t CGatewayDrvIF::PropertyOr(uint32_t Index_UL, uint32_t Default_UL) {
  uint32_t Value_UL = 0;
  return DriverProperty_GetValue(Index_UL, &Value_UL) == DRV_STS_SUCCESS ? Value_UL : Default_UL;
}

uint32_t CGatewayDrvIF::Board_LoadDriverProperties() {
  // A single failed read is not reported: the sticky device state is.
  auto Read = [this](uint32_t Index_UL, auto *pField, uint32_t Mask_UL = 0xFFFFFFFF) {
    // A field whose property cannot be read keeps its former value. A value read is narrowed to
    // the field's type: 0x102 for a byte field becomes 0x02.
    uint32_t Value_UL = 0;
    if (DriverProperty_GetValue(Index_UL, &Value_UL) == DRV_STS_SUCCESS)
      *pField = static_cast<std::remove_pointer_t<decltype(pField)>>(Value_UL & Mask_UL);
  };
  // Configuration versions lose their low four bits, here and in Board_LoadFWVersions: 0x1237 and
  // 0x1230 both become 0x1230 and count as a match.
  auto ReadVersion = [&Read](uint32_t Index_UL, uint32_t *pField_UL) { Read(Index_UL, pField_UL, ~VERSION_LOW_BITS); };
  Read(DRVPROP_BOARD_MODEL, &mInfo_X.BoardModel_UL);
  Read(GWPROP_SWITCH_FW_STATUS, &mInfo_X.SwitchFwStatus_UB);
  Read(GWPROP_SWITCH_FW_REQUIRED, &mInfo_X.SwitchFwRequired_UL);
  Read(GWPROP_SWITCH_FW_VERSION, &mInfo_X.SwitchFwVersion_UL);
  Read(GWPROP_SWITCH_CFG_STATUS, &mInfo_X.SwitchCfgStatus_UB);
  ReadVersion(GWPROP_SWITCH_CFG_REQUIRED, &mInfo_X.SwitchCfgRequired_UL);
  ReadVersion(GWPROP_SWITCH_CFG_VERSION, &mInfo_X.SwitchCfgVersion_UL);
  Read(GWPROP_UC_STATUS, &mInfo_X.UcStatus_UB);
  Read(GWPROP_UC_REQUIRED, &mInfo_X.UcRequired_UL);
  Read(GWPROP_UC_VERSION, &mInfo_X.UcVersion_UL);
  Read(GWPROP_350, &mInfo_X.Property350_UL);
  Read(GWPROP_CAPABILITIES, &mInfo_X.Capabilities_UL);
  return DriverStatus();
}

uint32_t CGatewayDrvIF::Board_LoadFWVersions() {
  // An unreadable count is taken as one micro-controller here, but as none in Board_ReadSSN.
  uint32_t NbUc_UL = PropertyOr(GWPROP_NB_UC, 1);
  if (GetBoardState() != GW_STATE_AFTER_UPGRADE)
    return DriverStatus();
  MRPC_GAS_READ_OUTPUT Switch_X{};
  if (!mpMrpc_X || !mpMrpc_X->GetGasOutput(&Switch_X))
    return DRV_STS_FAILED;
  DriverProperty_SetValue(GWPROP_SWITCH_FW_VERSION, Switch_X.FirmwareVersion_UL);
  DriverProperty_SetValue(GWPROP_SWITCH_CFG_VERSION, Switch_X.ConfigurationVersion_UL & ~VERSION_LOW_BITS);
  if (NbUc_UL == 0) {
    DriverProperty_SetValue(GWPROP_UC_VERSION, UC_VERSION_UNKNOWN);
    return DriverStatus();
  }
  _StatusInformation Base_X{};
  if (!mpMrpc_X->IAP_GetStatus(0, &Base_X))
    return DRV_STS_FAILED;
  DriverProperty_SetValue(GWPROP_UC_VERSION, Base_X.Version_UL);
  if (NbUc_UL == 2) {
    _StatusInformation Mezzanine_X{};
    if (!mpMrpc_X->IAP_GetStatus(1, &Mezzanine_X))
      return DRV_STS_FAILED;
    // Two micro-controllers at different versions have no one version.
    if (Mezzanine_X.Version_UL != Base_X.Version_UL)
      DriverProperty_SetValue(GWPROP_UC_VERSION, UC_VERSION_UNKNOWN);
  }
  return DriverStatus();
}

uint32_t CGatewayDrvIF::Board_SetupDriverState() {
  if (GetBoardState() != GW_STATE_AFTER_UPGRADE)
    return DriverStatus();
  uint32_t Disabled_UL = PropertyOr(DRVPROP_COMPONENT_REGISTER_KEY, 0);
  // A differing version counts unless its own bit waives the check. With 0x5 set and all three
  // differing, the firmware alone still makes a mismatch.
  bool Mismatch_B = (mInfo_X.SwitchFwRequired_UL != mInfo_X.SwitchFwVersion_UL && !(Disabled_UL & 0x2)) ||
                    (mInfo_X.SwitchCfgRequired_UL != mInfo_X.SwitchCfgVersion_UL && !(Disabled_UL & 0x4)) ||
                    (mInfo_X.UcRequired_UL != mInfo_X.UcVersion_UL && !(Disabled_UL & 0x1));
  // Both outcomes leave state 4, so later calls of this method and of Board_LoadFWVersions return
  // early until the next upgrade.
  SetBoardState(Mismatch_B ? GW_STATE_FW_MISMATCH : GW_STATE_READY);
  return DriverStatus();
}

uint32_t CGatewayDrvIF::TogglePartitionsIfReady() {
  ZEP_OPERATION;
  uint32_t Configuration_UL = 0, Firmware_UL = 0;
  uint32_t Status_UL = DriverProperty_GetValue(GWPROP_SWITCH_CFG_WRITTEN, &Configuration_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = DriverProperty_GetValue(GWPROP_SWITCH_FW_WRITTEN, &Firmware_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // One written image is enough when the other part is already at its required version: firmware
  // written and configuration matching gives a toggle of (1, 0). The flags are fresh from the
  // driver, the versions are those of the last property load.
  bool Toggle_B = (Configuration_UL && Firmware_UL) || mInfo_X.SwitchCfgVersion_UL == mInfo_X.SwitchCfgRequired_UL ||
                  mInfo_X.SwitchFwVersion_UL == mInfo_X.SwitchFwRequired_UL;
  if (!Toggle_B)
    return DRV_STS_SUCCESS;
  if (!mpMrpc_X || !mpMrpc_X->ToggleFlashPartition(Firmware_UL ? 1 : 0, Configuration_UL ? 1 : 0)) {
    ZEP_ERROR("\nError toggling partition(s)\n");
    return DRV_STS_FAILED;
  }
  // Cleared only after a successful toggle, so a failed one can be tried again.
  DriverProperty_SetValue(GWPROP_SWITCH_CFG_WRITTEN, 0);
  DriverProperty_SetValue(GWPROP_SWITCH_FW_WRITTEN, 0);
  return DRV_STS_SUCCESS;
}

uint32_t CGatewayDrvIF::Board_ReadSSN(uint32_t *pWord1_UL, uint32_t *pWord2_UL, uint32_t *pWord3_UL,
                                      uint32_t *pWord4_UL) {
  ZEP_OPERATION;
  if (!pWord1_UL || !pWord2_UL || !pWord3_UL || !pWord4_UL) {
    ZEP_ERROR("Invalid pointer(s) provided.");
    return DRV_STS_BAD_ARG;
  }
  if (!mpMrpc_X)
    return DRV_STS_FAILED;
  uint32_t NbUc_UL = 0;
  uint32_t Status_UL = DriverProperty_GetValue(GWPROP_NB_UC, &NbUc_UL);
  // An unreadable count falls back to the switch chip's serial number, and that path reports
  // success if the chip answers.
  if (Status_UL != DRV_STS_SUCCESS)
    NbUc_UL = 0;
  if (NbUc_UL == 0) {
    _MRPC_SERIAL_NUMBER_AND_SECURE_VERSIONS Serial_X{};
    if (mpMrpc_X->GetChipSerialNumberAndSecureVersions(&Serial_X) != DRV_STS_SUCCESS)
      return DRV_STS_FAILED;
    *pWord1_UL = Serial_X.pWord_UL[0];
    *pWord2_UL = *pWord3_UL = *pWord4_UL = 0;
    return DRV_STS_SUCCESS;
  }
  _StatusInformation Uc_X{};
  if (!mpMrpc_X->IAP_GetStatus(0, &Uc_X))
    return DRV_STS_FAILED;
  *pWord1_UL = Uc_X.pSerial_UL[0];
  *pWord2_UL = Uc_X.pSerial_UL[1];
  *pWord3_UL = Uc_X.Last_UL;
  *pWord4_UL = 0;
  // Still DRV_STS_SUCCESS here, because a failed count was turned into 0 and has already returned
  // above.
  return Status_UL;
}

} // namespace CGatewayDrvIF_NS
