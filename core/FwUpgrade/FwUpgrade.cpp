/*
 * Installs firmware images on a board, moves a configurable board to another model of its set, and
 * reports versions, image file names and pending restarts. An upgrade checks the image against its
 * own header and the board's model, has CBoard write it, then goes to AfterUpgrade, which records
 * a needed restart and marks the board ready once its versions match. A configuration change is
 * first mapped to a model, then checked, written and noted in a driver property. AfterUpgrade
 * reads that property later, which is how the two operations affect each other. The model tables
 * come from one .def file, included several times with a different row macro.
 */
#include "core/FwUpgrade/FwUpgrade.h"
#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Firmware/FwImageHeader.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

// As a requested version, this value is treated like 0 in GetBoardFirmwareInfo: no image file is
// named.
constexpr uint32_t NO_VERSION = 0xFFFFFFFF;
// Passed to the board in place of an index when the configuration set is outside 1 to 7.
constexpr uint32_t CONFIG_INDEX_NONE = 0xFFFFFFFF;
constexpr uint32_t CONFIG_SET_IP_BOARDS = 1;
constexpr uint32_t CONFIG_SET_LAST = 7;
constexpr uint32_t BOARD_STATE_READY = 0;
constexpr uint32_t BOARD_STATE_NEEDS_RESTART = 3;
// Driver property: the board configuration was changed.
constexpr uint32_t DRVPROP_CONFIGURATION_CHANGED = 15;

// Both ends of the model range are included. The ids are compared with the first byte of an image.
struct AcceptRow {
  uint32_t FirstModel_UL;
  uint32_t LastModel_UL;
  std::vector<uint32_t> Ids_UL;
};
// Wraps a list of ids so that its commas do not split it into several arguments of the row macro.
#define IDS(...) std::vector<uint32_t>{__VA_ARGS__}
const std::vector<AcceptRow> &AcceptTable() {
  // Built on the first call, so it is ready whenever another function needs it, static set-up
  // included.
  static const std::vector<AcceptRow> TABLE = {
#define FW_ACCEPT(First, Last, Ids) {First, Last, Ids},
#include "core/FwUpgrade/FwUpgradeTables.def"
#undef FW_ACCEPT
  };
  return TABLE;
}
#undef IDS

uint32_t ModelSet(uint32_t Model_UL) {
  // Set 0 means that the model is in no set. A model listed twice would not compile, because its
  // case label would repeat.
  switch (Model_UL) {
#define FW_SET(Model, Set)                                                                                            \
  case Model:                                                                                                         \
    return Set;
#include "core/FwUpgrade/FwUpgradeTables.def"
#undef FW_SET
  default:
    return 0;
  }
}

#define MODELS(...) {__VA_ARGS__}
// The position in pModels_UL is the configuration index, 0 to 3. Places a row leaves out are zero,
// which callers read as "no model".
struct ConfigModelsRow {
  uint32_t Set_UL;
  uint32_t pModels_UL[4];
};
constexpr ConfigModelsRow CONFIG_MODELS[] = {
#define FW_CONFIG_MODELS(Set, Models) {Set, Models},
#include "core/FwUpgrade/FwUpgradeTables.def"
#undef FW_CONFIG_MODELS
};
#undef MODELS

struct MicrocodeGroup {
  uint32_t FirstModel_UL;
  uint32_t LastModel_UL;
  const char *pName_c;
};
constexpr MicrocodeGroup MICROCODE_GROUPS[] = {
#define FW_MICROCODE_GROUP(First, Last, Name) {First, Last, Name},
#include "core/FwUpgrade/FwUpgradeTables.def"
#undef FW_MICROCODE_GROUP
};

// The names of the images one per model: FPGA images of every model of the
// compatibility table, system-controller microcode of the models that have
// one, and the second FPGA and switch images of model 100.
const std::map<std::pair<uint32_t, uint32_t>, std::string> &ModelNames() {
  // The map lives until the program ends and is not changed once built. GetFwName hands out
  // pointers into its strings, so both must stay true.
  static const std::map<std::pair<uint32_t, uint32_t>, std::string> NAMES = [] {
    std::map<std::pair<uint32_t, uint32_t>, std::string> Names;
    // The accept table decides which models have an FPGA name; a row for 50 to 53 would give four
    // names, from "kavra-m50-fpga.bin" to "kavra-m53-fpga.bin". Overlapping rows just store the
    // same name again.
    for (const AcceptRow &Row_X : AcceptTable())
      for (uint32_t Model_UL = Row_X.FirstModel_UL; Model_UL <= Row_X.LastModel_UL; ++Model_UL)
        Names[{CFwUpgrade::BRD_FW_FPGA_0, Model_UL}] = "kavra-m" + std::to_string(Model_UL) + "-fpga.bin";
    for (uint32_t Model_UL : {50u, 51u, 52u, 53u, 64u, 65u})
      Names[{CFwUpgrade::BRD_FW_SCP_MICROCODE, Model_UL}] = "kavra-m" + std::to_string(Model_UL) + "-scp.bin";
    Names[{CFwUpgrade::BRD_FW_FPGA_1, 100}] = "kavra-m100-fpga1.bin";
    Names[{CFwUpgrade::BRD_FW_SWITCH, 100}] = "kavra-m100-switch.bin";
    Names[{CFwUpgrade::BRD_FW_SWITCH_CONFIG, 100}] = "kavra-m100-switch-config.bin";
    return Names;
  }();
  return NAMES;
}

// The bit of a board firmware type in the restart and shutdown words.
uint32_t TypeBit(uint32_t Type_UL) {
  // Both FPGA types share bit 0, so a flag raised for one is also reported for the other. The two
  // switch types share bit 3 in the same way.
  switch (Type_UL) {
  case CFwUpgrade::BRD_FW_FPGA_0:
  case CFwUpgrade::BRD_FW_FPGA_1:
    return 0x1;
  case CFwUpgrade::BRD_FW_ARM_MICROCODE:
    return 0x2;
  case CFwUpgrade::BRD_FW_SCP_MICROCODE:
    return 0x4;
  default:
    return 0x8;
  }
}

} // namespace

uint32_t CFwUpgrade::GetFwType(uint32_t FwId_UL) {
  // The first byte of an image selects its type. The ids 10, 21, 29, 51 to 53, 56 and those above
  // 67 belong to no type.
  if ((FwId_UL <= 9) || (FwId_UL >= 11 && FwId_UL <= 20) || (FwId_UL >= 22 && FwId_UL <= 28) ||
      (FwId_UL >= 30 && FwId_UL <= 41) || FwId_UL == 54 || FwId_UL == 55 || (FwId_UL >= 57 && FwId_UL <= 64))
    return BRD_FW_FPGA_0;
  if (FwId_UL >= 42 && FwId_UL <= 44)
    return BRD_FW_SCP_MICROCODE;
  if (FwId_UL >= 45 && FwId_UL <= 50)
    return BRD_FW_ARM_MICROCODE;
  switch (FwId_UL) {
  case 65:
    return BRD_FW_FPGA_1;
  case 66:
    return BRD_FW_SWITCH;
  case 67:
    return BRD_FW_SWITCH_CONFIG;
  default:
    return BRD_FW_NONE;
  }
}

int CFwUpgrade::CheckFwCompatibility(const uint8_t *pData_UB, uint32_t Size_UL) {
  if (pData_UB == nullptr || Size_UL == 0)
    return 0;
  const uint32_t Model_UL = mBoard_X.GetBoardModelULong();
  // The search goes on after a row that covers the model but lacks the id, so overlapping rows add
  // up their ids.
  for (const AcceptRow &Row_X : AcceptTable())
    if (Model_UL >= Row_X.FirstModel_UL && Model_UL <= Row_X.LastModel_UL)
      for (uint32_t Id_UL : Row_X.Ids_UL)
        if (Id_UL == pData_UB[0])
          return 1;
  return 0;
}

uint32_t CFwUpgrade::FirmwareUpgrade(uint8_t *pData_UB, uint32_t DataSize_UL,
                                     void (*pCompletionCallback)(unsigned int)) {
  ZEP_OPERATION;
  DBG_ENTER("DataSize_UL=%u", DataSize_UL);
  // The whole image (size, header, integrity value) is checked before
  // anything is erased.
  if (pData_UB == nullptr || DataSize_UL == 0 || !CheckFwIntegrity(pData_UB, DataSize_UL) ||
      !CheckFwCompatibility(pData_UB, DataSize_UL))
    return ZEPERR_INCOHERENTDATA;
  // The type also decides what follows the write: switch images return at once, so AfterUpgrade
  // with its restart bit and version check runs just for the other types.
  const uint32_t Type_UL = GetFwType(pData_UB[0]);
  // Switch images go whole to the board's switch, which checks them again.
  if (Type_UL == BRD_FW_SWITCH || Type_UL == BRD_FW_SWITCH_CONFIG)
    return mBoard_X.BoardFirmwareUpgrade(Type_UL, pData_UB, DataSize_UL, pCompletionCallback);
  // While the main FPGA runs in failsafe mode, microcode is refused but FPGA images still pass.
  if (mBoard_X.GetBoardFailsafeEnabled(BRD_FW_FPGA_0) &&
      (Type_UL == BRD_FW_ARM_MICROCODE || Type_UL == BRD_FW_SCP_MICROCODE))
    return ZEPERR_FAILSAFE;
  // The payload size is read from the image itself, so this must stay behind the integrity check.
  // The header is not sent to the board.
  const FwImageHeader Header_X = FwImageHeader::Read(pData_UB);
  uint32_t Result_UL = mBoard_X.BoardFirmwareUpgrade(Type_UL, pData_UB + FW_IMAGE_HEADER_SIZE,
                                                     Header_X.PayloadSize_UL, pCompletionCallback);
  // After a failed write no restart is requested and the board state is left alone.
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  Result_UL = AfterUpgrade(Type_UL);
  DBG_EXIT("Result_UL=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CFwUpgrade::AfterUpgrade(uint32_t Type_UL) {
  ZEP_HELPER;
  CSkelDrvIF *pDrvIF = mBoard_X.GetDrvIF(63);
  // The image is already written at this point, so this error does not mean that the old firmware
  // is still in place.
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  // Starts at 0 because the result of the read is not tested: if the driver leaves it untouched,
  // the configuration counts as unchanged. Disabled_UL below works the same way.
  uint32_t Changed_UL = 0;
  pDrvIF->DriverProperty_GetValue(DRVPROP_CONFIGURATION_CHANGED, &Changed_UL);
  // Microcode needs a restart only after a configuration change.
  bool Restart_B = Type_UL == BRD_FW_FPGA_0 || Type_UL == BRD_FW_FPGA_1 || Changed_UL != 0;
  // One set-bits request, so a bit another process sets meanwhile stays.
  if (Restart_B)
    pDrvIF->DriverProperty_SetBit(DRVPROP_COMPONENT_NEED_RESTART, TypeBit(Type_UL));
  // Must come before the comparison below, which would otherwise use the versions from before the
  // upgrade.
  mBoard_X.ReadFwVersionsAfterUpgrade();
  uint32_t Disabled_UL = 0;
  pDrvIF->DriverProperty_GetValue(DRVPROP_COMPONENT_REGISTER_KEY, &Disabled_UL);
  bool Ready_B = true;
  // The four types are compared, not just the one written, so after several upgrades in a row the
  // board becomes ready with the last one. A type whose bit is set in Disabled_UL may differ: 0x2
  // excuses the ARM microcode, 0x1 both FPGAs.
  for (uint32_t Checked_UL : {BRD_FW_FPGA_0, BRD_FW_FPGA_1, BRD_FW_ARM_MICROCODE, BRD_FW_SCP_MICROCODE})
    if (mBoard_X.GetFwVersion(Checked_UL) != mBoard_X.GetRequestedFwVersion(Checked_UL) &&
        !(Disabled_UL & TypeBit(Checked_UL)))
      Ready_B = false;
  // A remaining mismatch is not an error: the board state stays as it was and the upgrade still
  // succeeds.
  if (Ready_B && pDrvIF->SetBoardState(BOARD_STATE_READY) != DRV_STS_SUCCESS) {
    ZEP_ERROR("\nError board state setup\n");
    return ZEPERR_OPERATIONFAILED;
  }
  return ZEPERR_NOERROR;
}

uint32_t CFwUpgrade::GetBoardSet() { return ModelSet(mBoard_X.GetBoardModelULong()); }

uint32_t CFwUpgrade::BrdConfigToSkelBrdModel(ZEP_BRD_CONFIG_VALUE Config_X) {
  // In this set the answer depends on the current model, because 50 and 52 form one pair and 51
  // and 53 another. Index 1 gives 52 on a board that is 50, but 53 on one that is 51; index 0
  // leads back.
  if (Config_X.ConfigSet_UL == CONFIG_SET_IP_BOARDS) {
    const uint32_t Model_UL = mBoard_X.GetBoardModelULong();
    const bool First_B = Model_UL == 50 || Model_UL == 52;
    const bool Second_B = Model_UL == 51 || Model_UL == 53;
    if (Config_X.Config_UL == 0)
      return First_B ? 50 : Second_B ? 51 : 0;
    if (Config_X.Config_UL == 1)
      return First_B ? 52 : Second_B ? 53 : 0;
    return 0;
  }
  // The other sets have fixed models. An index of 4 or more gives 0 instead of reading past the
  // row.
  for (const ConfigModelsRow &Row_X : CONFIG_MODELS)
    if (Row_X.Set_UL == Config_X.ConfigSet_UL)
      return Config_X.Config_UL < 4 ? Row_X.pModels_UL[Config_X.Config_UL] : 0;
  return 0;
}

uint32_t CFwUpgrade::SetBoardConfig(ZEP_BRD_CONFIG_VALUE Config_X) {
  ZEP_OPERATION;
  if (!mBoard_X.IsBoardConfigurable())
    return ZEPERR_BADCONFIG;
  // The configuration must give a model of the board's own set: another
  // set's index would be written to this board and make it another model.
  const uint32_t BoardSet_UL = GetBoardSet();
  const uint32_t Model_UL = BrdConfigToSkelBrdModel(Config_X);
  // The zero test is needed on its own: a board in no set has set 0, and so has a model that is
  // not listed, so comparing sets alone could let an invalid configuration through.
  if (Model_UL == 0 || ModelSet(Model_UL) != BoardSet_UL) {
    ZEP_ERROR("Board configuration (set %u, index %u) is not one of this board's (set %u)", Config_X.ConfigSet_UL,
              Config_X.Config_UL, BoardSet_UL);
    return ZEPERR_BADCONFIG;
  }
  const uint32_t Index_UL = Config_X.ConfigSet_UL >= CONFIG_SET_IP_BOARDS && Config_X.ConfigSet_UL <= CONFIG_SET_LAST
                                ? Config_X.Config_UL
                                : CONFIG_INDEX_NONE;
  if (!mBoard_X.ValidateInputBoardConfiguration(Index_UL))
    return ZEPERR_BADCONFIG;
  // Nothing has been changed before this write, so a failure here or earlier leaves the model and
  // the driver property as they were.
  uint32_t Result_UL = mBoard_X.BoardWriteConfig(Index_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  CSkelDrvIF *pDrvIF = mBoard_X.GetDrvIF(63);
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  // The new configuration is already on the board, so the model and the property are updated even
  // if this call fails; its error is still returned.
  Result_UL = CBoard::DrvSts2ZEPErr(pDrvIF->SetBoardState(BOARD_STATE_NEEDS_RESTART));
  mBoard_X.SetBoardModel(Model_UL);
  // AfterUpgrade reads this property and then asks for a restart after microcode upgrades too.
  pDrvIF->DriverProperty_SetValue(DRVPROP_CONFIGURATION_CHANGED, 1);
  return Result_UL;
}

// Returns an empty string, not null, when there is no name, so callers can pass the result to
// strlen. The text has static lifetime and must not be freed.
const char *CFwUpgrade::GetFwName(uint32_t Type_UL, uint32_t Model_UL) {
  if (Type_UL == BRD_FW_ARM_MICROCODE) {
    for (const MicrocodeGroup &Group_X : MICROCODE_GROUPS)
      if (Model_UL >= Group_X.FirstModel_UL && Model_UL <= Group_X.LastModel_UL)
        return Group_X.pName_c;
    return "";
  }
  auto It = ModelNames().find({Type_UL, Model_UL});
  return It != ModelNames().end() ? It->second.c_str() : "";
}

uint32_t CFwUpgrade::GetBoardConfigFWName(uint32_t Type_UL, ZEP_BRD_CONFIG_VALUE Config_X, const char **ppFileName_c,
                                          uint32_t *pFileNameLength_UL) {
  // Past this test the call succeeds even when no image matches; a length of 0 is the sign of
  // that.
  if (ppFileName_c == nullptr || pFileNameLength_UL == nullptr)
    return ZEPERR_OPERATIONFAILED;
  *ppFileName_c = GetFwName(Type_UL, BrdConfigToSkelBrdModel(Config_X));
  *pFileNameLength_UL = static_cast<uint32_t>(std::strlen(*ppFileName_c));
  return ZEPERR_NOERROR;
}

uint32_t CFwUpgrade::GetBoardFirmwareInfo(uint32_t Type_UL, uint32_t *pVersion_UL, uint32_t *pRequestedVersion_UL,
                                          const char **ppFileName_c, uint32_t *pFileNameLength_UL,
                                          int *pRestartNeeded_i, int *pShutdownNeeded_i) {
  if (!pVersion_UL || !pRequestedVersion_UL || !ppFileName_c || !pFileNameLength_UL || !pRestartNeeded_i ||
      !pShutdownNeeded_i)
    return ZEPERR_BADARG;
  *pVersion_UL = mBoard_X.GetFwVersion(Type_UL);
  *pRequestedVersion_UL = mBoard_X.GetRequestedFwVersion(Type_UL);
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (Type_UL <= BRD_FW_SWITCH_CONFIG) {
    CSkelDrvIF *pDrvIF = mBoard_X.GetDrvIF(63);
    // Both words start at 0, so without a driver interface neither a restart nor a shutdown is
    // reported.
    uint32_t Restart_UL = 0, Shutdown_UL = 0;
    if (pDrvIF) {
      pDrvIF->DriverProperty_GetValue(DRVPROP_COMPONENT_NEED_RESTART, &Restart_UL);
      pDrvIF->DriverProperty_GetValue(DRVPROP_COMPONENT_NEED_SHUTDOWN, &Shutdown_UL);
    }
    *pRestartNeeded_i = (Restart_UL & TypeBit(Type_UL)) != 0 ? 1 : 0;
    *pShutdownNeeded_i = (Shutdown_UL & TypeBit(Type_UL)) != 0 ? 1 : 0;
  } else {
    // The two flags are not written for such a type, but the versions and the file name are still
    // filled in.
    Result_UL = ZEPERR_BADARG;
  }
  // The board must request a real version before a file is named; 0 and NO_VERSION both give an
  // empty name of length 0.
  if (*pRequestedVersion_UL != 0 && *pRequestedVersion_UL != NO_VERSION) {
    *ppFileName_c = GetFwName(Type_UL, mBoard_X.GetBoardModelULong());
  } else {
    *ppFileName_c = "";
  }
  *pFileNameLength_UL = static_cast<uint32_t>(std::strlen(*ppFileName_c));
  return Result_UL;
}
