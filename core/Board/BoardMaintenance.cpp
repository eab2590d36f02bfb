// The maintenance services of the board: firmware versions and update
// status, product version and model, bus type, fan speed, watchdog type, the
// per-channel driver counters, and the base answers of the features a
// platform may have (it overrides the operation when it has the feature).

#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <algorithm>
#include <iterator>

namespace {

// Returned in place of a version, with no separate status, when the shared board part is absent or
// the type has no stored version. It differs from 0, which ReadBoardFWVersions stores for a
// component that gives none.
constexpr uint32_t INVALID_FW_VERSION = 0xFFFFFFFF;
// The last valid index of BUS_TYPES, not a count: the table has 19 entries, so the range checks
// use "greater than" and 18 itself is accepted.
constexpr uint32_t MAX_DRIVER_BUS_TYPE = 18;

// Per driver bus type: lanes and public bus type.
struct BusTypeInfo {
  // 0 for the three PCI entries, so a lane count of 0 does not by itself mean an invalid bus type.
  uint32_t Lanes_UL;
  uint32_t ZepBusType_UL;
};
// Indexed directly by the driver's bus type, so the position of a row is its key and inserting one
// shifts those after it. The order is not regular: index 9 is {8, 2}, while index 10 is {8, 1},
// the eight-lane row of public type 1 placed after the rows of type 2.
constexpr BusTypeInfo BUS_TYPES[MAX_DRIVER_BUS_TYPE + 1] = {
    {0, ZEP_BUSTYPE_PCI}, {0, ZEP_BUSTYPE_PCI}, {0, ZEP_BUSTYPE_PCI},
    {1, 1}, {2, 1}, {4, 1},
    {1, 2}, {2, 2}, {4, 2}, {8, 2},
    {8, 1},
    {1, 3}, {2, 3}, {4, 3}, {8, 3},
    {1, 4}, {2, 4}, {4, 4}, {8, 4},
};

uint32_t NotOnThisBoard() { return ZEPERR_NOTIMPLEMENTED; }

} // namespace

// ---- Versions and update status ---------------------------------------------------

uint32_t CBoard::GetFwVersion(uint32_t Type_UL) {
  const BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  if (!pInfo)
    return INVALID_FW_VERSION;
  // The answer comes from the words ReadBoardFWVersions stored, without asking the hardware. Types
  // 0 to 2 have such a word; type 3, although it has a bit in the driver's status words, gets
  // 0xFFFFFFFF here.
  switch (Type_UL) {
  case 0:
    return pInfo->FpgaFwVersion_UL;
  case 1:
    return pInfo->ArmMicrocodeVersion_UL;
  case 2:
    return pInfo->ScpMicrocodeVersion_UL;
  default:
    return INVALID_FW_VERSION;
  }
}

uint32_t CBoard::GetRequestedFwVersion(uint32_t Type_UL) {
  const BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  if (!pInfo)
    return INVALID_FW_VERSION;
  // The type numbers are those of GetFwVersion, although the fields for types 1 and 2 are named
  // differently from their installed counterparts.
  switch (Type_UL) {
  case 0:
    return pInfo->RequestedFpgaFwVersion_UL;
  case 1:
    return pInfo->RequesteduCVersion_UL;
  case 2:
    return pInfo->RequestedMicrocodeVersion_UL;
  default:
    return INVALID_FW_VERSION;
  }
}

// Refreshes the shared words that GetFwVersion serves. It returns ZEPERR_NOERROR in every case:
// without the board part nothing is read, and a component that refuses shows up as version 0, not
// as a status.
uint32_t CBoard::ReadBoardFWVersions() {
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  if (!pInfo)
    return ZEPERR_NOERROR;
  pInfo->FpgaFwVersion_UL = ReadFpgaFirmwareVersion();
  // A platform without the component leaves its version 0.
  pInfo->ArmMicrocodeVersion_UL = 0;
  // The status is dropped on purpose of the 0 stored just before: a refusal such as the base
  // answer leaves the version at 0.
  ReadArmMicrocodeVersion(&pInfo->ArmMicrocodeVersion_UL);
  pInfo->ScpMicrocodeVersion_UL = 0;
  ReadScpMicrocodeVersion(&pInfo->ScpMicrocodeVersion_UL);
  return ZEPERR_NOERROR;
}

// The output is cleared before the refusal, so a caller that ignores the status reads 0 and not an
// old value. A null pointer is accepted.
uint32_t CBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  if (pVersion_UL)
    *pVersion_UL = 0;
  return ZEPERR_NOTIMPLEMENTED;
}

// Types 0 to 3 use the bit of the same number. The marker 0xFFFFFFFF must be tested before
// shifting, because shifting a 32-bit word by 32 or more is undefined in C++.
uint32_t CBoard::FWTypeBitShiftValue(uint32_t Type_UL) { return Type_UL <= 3 ? Type_UL : 0xFFFFFFFF; }

namespace {
// Bit Type_UL of one of the driver's component status words; 0 with an
// error line for a type without a bit.
uint32_t ComponentStatusBit(CSkelDrvIF *pDrvIF, uint32_t (CSkelDrvIF::*Word)(), uint32_t Type_UL) {
  ZEP_HELPER;
  if (CBoard::FWTypeBitShiftValue(Type_UL) == 0xFFFFFFFF) {
    ZEP_ERROR("Invalid firmware type %d", static_cast<int>(Type_UL));
    return 0;
  }
  // With a word of 0x5, type 2 gives (0x5 >> 2) & 1 = 1 and type 1 gives 0. Without a driver
  // interface the answer is also 0, which the caller cannot tell from a clear bit.
  return pDrvIF ? ((pDrvIF->*Word)() >> Type_UL) & 1 : 0;
}
} // namespace

uint32_t CBoard::GetBoardDeviceComponentNeedRestartStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  return ComponentStatusBit(MainDrvIF(), &CSkelDrvIF::GetDeviceComponentNeedRestartStatus, Type_UL);
}

uint32_t CBoard::GetBoardDeviceComponentNeedShutdownStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  return ComponentStatusBit(MainDrvIF(), &CSkelDrvIF::GetDeviceComponentNeedShutdownStatus, Type_UL);
}

// Unlike ComponentStatusBit, a type without a bit gets 0 here with no error line.
uint32_t CBoard::IsFwCheckDisabled(uint32_t Type_UL) {
  uint32_t Shift_UL = FWTypeBitShiftValue(Type_UL);
  CSkelDrvIF *pDrvIF = MainDrvIF();
  // The && binds tighter than the conditional operator, so both the type and the driver interface
  // are checked before the driver is called and its word shifted.
  return Shift_UL != 0xFFFFFFFF && pDrvIF ? (pDrvIF->GetComponentRegisterKeyStatus() >> Shift_UL) & 1 : 0;
}

// The text is handed out from the shared board part without a copy, so the pointer must not be
// used once that part is gone. Without the part the caller gets an empty string, not null.
const char *CBoard::GetDriverStringVersion() const {
  ZEP_OPERATION;
  if (!mpBoardSharedInfo_X)
    return "";
  // The reset writes the text zero-terminated within its field.
  const char *pText_c = mpBoardSharedInfo_X->pDriverVersion_c;
  DBG_RETAIL("Driver version: %s", pText_c);
  return pText_c;
}

uint32_t CBoard::ReadFabInfo(uint32_t *, uint32_t) { return NotOnThisBoard(); }

// Finds the first of three words whose top byte is 0x01 and returns its middle 16 bits: 0x01002305
// gives 0x0023. The result is 0 when the words cannot be read, as with the base ReadFabInfo, or
// when none has that top byte.
uint32_t CBoard::GetProductVersion() {
  // Zeroed so that a word a platform leaves unfilled has a top byte of 0 and cannot match the
  // search below.
  uint32_t pWords_UL[3] = {};
  if (ReadFabInfo(pWords_UL, 3) != ZEPERR_NOERROR)
    return 0;
  for (uint32_t Word_UL : pWords_UL)
    if ((Word_UL >> 24) == 0x01)
      return (Word_UL >> 8) & 0xFFFF;
  return 0;
}

// ---- Model and bus ------------------------------------------------------------------

uint32_t CBoard::GetBoardModelULong() const { return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->BoardModel_UL : 0; }

uint32_t CBoard::SetBoardModel(uint32_t Model_UL) {
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF || !mpBoardSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // The driver goes first and the shared copy follows only on success, so GetBoardModelULong does
  // not report a model the driver refused.
  uint32_t Status_UL = pDrvIF->DriverProperty_SetValue(SkelDrvProtocol_NS::DRVPROP_BOARD_MODEL, Model_UL);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    return DrvSts2ZEPErr(Status_UL);
  mpBoardSharedInfo_X->BoardModel_UL = Model_UL;
  return ZEPERR_NOERROR;
}

uint32_t CBoard::IsRxUhd10BitLinePadding128Support() const {
  static constexpr uint32_t MODELS[] = {18, 36, 37, 38, 39, 55, 60, 62, 63, 66, 67, 69, 70, 71, 72,
                                        75, 78, 79, 80, 81, 84, 85, 86, 90, 91, 92, 93, 94, 95, 96,
                                        97, 98, 100, 103};
  // Without the shared board part the model reads as 0, which is not in the list, so the answer is
  // then 0.
  uint32_t Model_UL = GetBoardModelULong();
  return std::find(std::begin(MODELS), std::end(MODELS), Model_UL) != std::end(MODELS) ? 1 : 0;
}

uint32_t CBoard::BusType2NbOfLanes(uint32_t BusType_UL) {
  ZEP_OPERATION;
  if (BusType_UL > MAX_DRIVER_BUS_TYPE) {
    ZEP_ERROR("Invalid bus type (%08xh)", BusType_UL);
    return 0;
  }
  return BUS_TYPES[BusType_UL].Lanes_UL;
}

uint32_t CBoard::StreamBusType2ZepBusType(uint32_t BusType_UL) {
  ZEP_OPERATION;
  if (BusType_UL > MAX_DRIVER_BUS_TYPE) {
    ZEP_ERROR("Invalid bus type (%08xh)", BusType_UL);
    // The return value is a bus type and not a status, so a refusal shows only as this 5 and the
    // error line. BusType2NbOfLanes answers 0 in the same case.
    return 5;
  }
  return BUS_TYPES[BusType_UL].ZepBusType_UL;
}

uint32_t CBoard::GetRefCnt(uint32_t *pCount_UL) {
  if (!pCount_UL)
    return ZEPERR_BADARG;
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  uint32_t Status_UL = pDrvIF->GetBoardNoAwakeRefCount(pCount_UL);
  if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    return ZEPERR_NOERROR;
  // These two driver states keep their own translated error so that callers can recognise them;
  // the other failures become ZEPERR_OPERATIONFAILED. The reference count property in
  // ReadBoardProperty follows the same mapping.
  if (Status_UL == SkelDrvProtocol_NS::DRV_STS_WAKE_UP_ACK || Status_UL == SkelDrvProtocol_NS::DRV_STS_REMOVED)
    return DrvSts2ZEPErr(Status_UL);
  return ZEPERR_OPERATIONFAILED;
}

// ---- Per-channel driver counters ---------------------------------------------------------

namespace {
// Common path of the three channel reads below. The pointer is checked before the driver
// interface, so a null pointer gives ZEPERR_INVALIDPOINTER even on a board without one.
uint32_t ReadChannelProperty(CSkelDrvIF *pDrvIF, uint32_t Property_UL, uint32_t *pValue_UL) {
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  uint32_t Status_UL = pDrvIF->DriverProperty_GetValue(Property_UL, pValue_UL);
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR) : CBoard::DrvSts2ZEPErr(Status_UL);
}
} // namespace

// The driver interface is looked up with the same fixed value 63 for each channel; direction and
// index travel only in the property index. That index is computed as an argument, before
// ReadChannelProperty checks anything.
uint32_t CBoard::StreamGetChannelUnderrunCount(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(GetDrvIF(63), CStreamDrvIF::GetChnUnderrunCntPropertyIdx(Rx_B, Index_UL), pValue_UL);
}

uint32_t CBoard::StreamGetChannelDmaAbortedCount(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(GetDrvIF(63), CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(Rx_B, Index_UL), pValue_UL);
}

uint32_t CBoard::StreamGetChannelStatus(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(GetDrvIF(63), CStreamDrvIF::GetChnStsPropertyIdx(Rx_B, Index_UL), pValue_UL);
}

// ---- Fan ---------------------------------------------------------------------------------

uint32_t CBoard::Board_ApplyFanSpeed(uint32_t, uint32_t) { return ZEPERR_NOTSUPPORTED; }

uint32_t CBoard::Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTemperature_UL) {
  // Both outputs are written or neither: if one pointer is null, the other word stays as it was.
  // The status is the same either way.
  if (pMode_UL && pTemperature_UL)
    *pMode_UL = *pTemperature_UL = 0xFFFFFFFF;
  return ZEPERR_NOTSUPPORTED;
}

namespace {
// Applies a new fan mode or target under the board lock; stores the word
// that changed only when the platform took it.
template <class Apply>
uint32_t ApplyFan(CBoard &Board_X, bool Supported_B, Apply Apply_X) {
  // These checks come before the lock is taken, so returning here leaves nothing to unlock.
  if (!Supported_B || !Board_X.GetBoardSharedInfo())
    return ZEPERR_NOTSUPPORTED;
  // Whatever the reason the lock fails, the caller sees ZEPERR_RESOURCELOCKED.
  if (Board_X.LockBoardToSetParam(false) != ZEPERR_NOERROR)
    return ZEPERR_RESOURCELOCKED;
  // The callback runs with the lock held because it reads one stored fan word and may replace the
  // other. Its status is kept so that the unlock follows on success and refusal alike.
  uint32_t Error_UL = Apply_X(*Board_X.GetBoardSharedInfo());
  Board_X.UnlockBoard();
  return Error_UL;
}
} // namespace

uint32_t CBoard::ApplyFanSpeedMode(uint32_t Mode_UL) {
  return ApplyFan(*this, SupportsControlFanSpeed() != 0, [&](BOARD_SHAREDINFO &Info) {
    // The platform takes mode and temperature as a pair, so the new mode goes with the stored
    // temperature: mode 2 with a stored 60 calls Board_ApplyFanSpeed(2, 60). The base version
    // refuses, and then nothing is stored.
    uint32_t Error_UL = Board_ApplyFanSpeed(Mode_UL, Info.FanSpeedTemperature_UL);
    if (Error_UL == ZEPERR_NOERROR)
      Info.FanSpeedMode_E = Mode_UL;
    return Error_UL;
  });
}

uint32_t CBoard::ApplyFanSpeedTemperature(uint32_t Temperature_UL) {
  return ApplyFan(*this, SupportsControlFanSpeed() != 0, [&](BOARD_SHAREDINFO &Info) {
    // The mirror case: the stored mode goes with the new temperature, and the temperature word
    // changes only if the platform accepts the pair.
    uint32_t Error_UL = Board_ApplyFanSpeed(Info.FanSpeedMode_E, Temperature_UL);
    if (Error_UL == ZEPERR_NOERROR)
      Info.FanSpeedTemperature_UL = Temperature_UL;
    return Error_UL;
  });
}

namespace {
// A stored fan word: 64 without fan control, 7 for a null pointer.
uint32_t ReadFanWord(bool Supported_B, const BOARD_SHAREDINFO *pInfo, uint32_t BOARD_SHAREDINFO::*pWord,
                     uint32_t *pValue_UL) {
  // Fan support is tested before the pointer, so a null pointer on a board without fan control
  // gives ZEPERR_NOTSUPPORTED. The read takes no board lock.
  if (!Supported_B || !pInfo)
    return ZEPERR_NOTSUPPORTED;
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  *pValue_UL = pInfo->*pWord;
  return ZEPERR_NOERROR;
}
} // namespace

// Gives the shared word that ApplyFanSpeedMode maintains, not a reading taken from the fan.
uint32_t CBoard::GetCurrentFanSpeedMode(uint32_t *pMode_UL) {
  return ReadFanWord(SupportsControlFanSpeed() != 0, mpBoardSharedInfo_X, &BOARD_SHAREDINFO::FanSpeedMode_E,
                     pMode_UL);
}

uint32_t CBoard::GetCurrentFanSpeedTemp(uint32_t *pTemperature_UL) {
  return ReadFanWord(SupportsControlFanSpeed() != 0, mpBoardSharedInfo_X, &BOARD_SHAREDINFO::FanSpeedTemperature_UL,
                     pTemperature_UL);
}

// ---- Watchdog ------------------------------------------------------------------------------

uint32_t CBoard::SetWatchdogType(uint32_t Type_UL) {
  // A type must be one of these two and also be supported by the platform; any other value is
  // refused before the stored type changes.
  bool Supported_B = (Type_UL == ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH && SupportsWatchdogRxTxPassthrough()) ||
                     (Type_UL == ZEP_WATCHDOG_TYPE_TX_TRISTATE && SupportsWatchdogTxTristate());
  if (!Supported_B || !mpBoardSharedInfo_X)
    return ZEPERR_NOTIMPLEMENTED;
  mpBoardSharedInfo_X->WatchdogType_E = Type_UL;
  // The timer is set again with the stored period, so a change of type needs no new period from
  // the caller.
  return SetWatchdogTimer(mpBoardSharedInfo_X->WatchdogPeriodInMs_UL, Type_UL);
}

// Stores the period without touching the timer. The value is used when SetWatchdogType next sets
// the timer.
void CBoard::SetWatchdogTimerValue(uint32_t PeriodMs_UL) {
  if (mpBoardSharedInfo_X)
    mpBoardSharedInfo_X->WatchdogPeriodInMs_UL = PeriodMs_UL;
}

uint32_t CBoard::GetWatchdogType() const { return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->WatchdogType_E : 0; }

uint32_t CBoard::WatchdogHasTriggered(uint32_t *) { return ZEPERR_NOTSUPPORTED; }

uint32_t CBoard::SetWatchdogTimer(uint32_t, uint32_t) { return NotOnThisBoard(); }

// ---- Base answers of the optional features ----------------------------------------------------
// A board without the feature answers 0 and says so in the name of the
// question asked.

uint32_t CBoard::GetDipSwitchAddr(uint32_t *) {
  ZEP_OPERATION;
  // The output pointer is left untouched, so a caller must preset its value; ReadBoardProperty
  // does so for the board address.
  ZEP_ERROR("This board has no Dip switch address selector");
  return ZEPERR_NOTIMPLEMENTED;
}

// The first pointer is ignored, even when null; only the second is checked and cleared.
uint32_t CBoard::GetDbgInfo(uint32_t *, uint32_t *pSecond_UL) {
  if (!pSecond_UL)
    return ZEPERR_INVALIDPOINTER;
  *pSecond_UL = 0;
  return ZEPERR_NOERROR;
}

uint32_t CBoard::ReadScpMicrocodeVersion(uint32_t *pVersion_UL) {
  if (pVersion_UL)
    *pVersion_UL = 0;
  return ZEPERR_NOTIMPLEMENTED;
}

// Not having the oscillator is a valid answer here: the base board reports 0 with ZEPERR_NOERROR
// and does not refuse.
uint32_t CBoard::IsOsci148MHzMounted(uint32_t *pMounted_UL) {
  if (!pMounted_UL)
    return ZEPERR_INVALIDPOINTER;
  *pMounted_UL = 0;
  return ZEPERR_NOERROR;
}

// The base rule is that thumbnails use the packing of their stream, so the value passes through
// unchanged and unchecked.
uint32_t CBoard::GetThumbnailsBufPackForStreamBufPack(uint32_t Packing_UL, uint32_t *pPacking_UL) {
  if (!pPacking_UL)
    return ZEPERR_INVALIDPOINTER;
  *pPacking_UL = Packing_UL;
  return ZEPERR_NOERROR;
}

// For this group of feature questions 0 is the answer itself, not a status, and the error line is
// what tells the reader of the log which question was asked.
uint32_t CBoard::IsConfigurableThumbnailsSupported() {
  ZEP_OPERATION;
  ZEP_ERROR("Configurable thumbnails is not supported on this board");
  return 0;
}
uint32_t CBoard::SupportsThumbnailsFrameDecimation() {
  ZEP_OPERATION;
  ZEP_ERROR("Thumbnails frame decimation is not supported on this board");
  return 0;
}
// The member pointer fits questions without arguments, such as NumberOfGpio.
// ValidateInputBoardConfiguration takes an argument and cannot be asked this way.
uint32_t CBoard::AskQuietly(uint32_t (CBoard::*pQuestion)()) { return Trelvane::Dbg::AskQuietly(this, pQuestion); }
uint32_t CBoard::NumberOfActiveLoopBack() {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no active loop back");
  return 0;
}
uint32_t CBoard::NumberOfGpio() {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no GPIO");
  return 0;
}
uint32_t CBoard::MaxDelayForDelayLine() {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no DelayLine");
  return 0;
}
uint32_t CBoard::IsBoardConfigurable() {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no board set configuration");
  return 0;
}
uint32_t CBoard::ValidateInputBoardConfiguration(uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no board set configuration");
  return 0;
}
uint32_t CBoard::IsSt2110BoardConfigurable() {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no 2110 board set configuration");
  return 0;
}

uint32_t CBoard::BoardFirmwareUpgrade(uint32_t, uint8_t *, uint32_t, void (*)(uint32_t)) {
  ZEP_OPERATION;
  ZEP_ERROR("This board writes no firmware");
  return ZEPERR_NOTIMPLEMENTED;
}

uint32_t CBoard::BoardWriteConfig(uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("This board has no board set configuration");
  // The refusal code differs from the ZEPERR_NOTIMPLEMENTED of BoardFirmwareUpgrade, so a caller
  // that looks for a missing feature must not test for one code alone.
  return ZEPERR_NOTSUPPORTED;
}

uint32_t CBoard::SupportsGenlockSourceMulticard() {
  ZEP_OPERATION;
  // A warning and not an error line, unlike the feature questions above.
  DBG_WARN("This board has no support for genlock source multicard");
  return 0;
}

// The refusals in this group write nothing through their pointers, so a caller must check the
// status before using the value.
uint32_t CBoard::GetBusType(uint32_t *) { return NotOnThisBoard(); }
uint32_t CBoard::GetTemperature(uint32_t *) { return NotOnThisBoard(); }
uint32_t CBoard::GetBypassRelay(uint32_t, uint32_t *) { return NotOnThisBoard(); }
uint32_t CBoard::SetBypassRelay(uint32_t, uint32_t) { return NotOnThisBoard(); }
uint32_t CBoard::GetMRRSValue(uint32_t *) { return NotOnThisBoard(); }
uint32_t CBoard::SetMRRSValue(uint32_t) { return NotOnThisBoard(); }
// The value comes first and the loopback index second, in the setter too; the bypass relay pair
// above takes the relay first.
uint32_t CBoard::GetFPGALoopbackState(uint32_t *, uint32_t) { return NotOnThisBoard(); }
uint32_t CBoard::SetFPGALoopback(uint32_t, uint32_t) { return NotOnThisBoard(); }
uint32_t CBoard::GetActiveLoopbackState(uint32_t *) { return NotOnThisBoard(); }
uint32_t CBoard::SetActiveLoopback(uint32_t) { return NotOnThisBoard(); }

// ---- GPIO pins and switches: none on the base board ---------------------------------------

uint32_t CBoard::SetGpioState(ZEP_GPIO, ZEP_GPIO_STATE) { return NotOnThisBoard(); }
uint32_t CBoard::GetGpioState(ZEP_GPIO, ZEP_GPIO_STATE *) { return NotOnThisBoard(); }
uint32_t CBoard::SetGpioDirection(ZEP_GPIO, ZEP_GPIO_DIR) { return NotOnThisBoard(); }
uint32_t CBoard::GetGpioDirection(ZEP_GPIO, ZEP_GPIO_DIR *) { return NotOnThisBoard(); }
uint32_t CBoard::SetSwitchPosition(ZEP_SWITCH, ZEP_SWITCH_POSITION) { return NotOnThisBoard(); }
uint32_t CBoard::GetSwitchPosition(ZEP_SWITCH, ZEP_SWITCH_POSITION *) { return NotOnThisBoard(); }
