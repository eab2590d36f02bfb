/*
 * Implements the identity readers, capability answers and simple hardware controls of a board
 * object that works through mpDrvIF_X. Fixed facts such as family, versions and feature bits come
 * from the driver interface's snapshot, while the CPLD version, bus type, relays and board time
 * are read from the driver at each call. FeatureA and FeatureB reduce the two feature words to 0
 * or 1, and the capability answers and relay calls build on them; with no driver interface they
 * answer 0. Calls that act on the hardware, such as SetWatchdogTimer, check the interface first
 * and pass the driver's status through Map to get a library error code.
 */
#include "core/Boards/QuarlC/QuarlCBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR0 = 0;
constexpr uint32_t BAR1 = 1;
constexpr uint32_t NO_MICROCONTROLLER_VERSION = 12;
// Inclusive limit: SetWatchdogTimer accepts 30000 and refuses 30001.
constexpr uint32_t WATCHDOG_MAX_MS = 30000;
constexpr uint32_t PROP_DYNAMIC_BIDIR = 366;
constexpr uint32_t INTERNAL_STD_PAL = 6;
constexpr uint32_t INTERNAL_STD_1080P25 = 0;

} // namespace

CDriverDescription CQuarlCBoard::DriverDescription() {
  return CDriverDescription(QUARLC_DRIVER_NAME, VERSION_WORD, QUARLC_MODEL_NUMBER, QUARLC_DRIVER_NAME);
}

CQuarlCBoard::CQuarlCBoard(const BoardDescription &Description_X)
    : CQuarlSdiBoardOn(Description_X, DriverDescription()) {
  // Module numbers start at 0, so an unconnected TX needs -1; zeroed entries would read as
  // connected to module 0.
  for (int32_t &Connection_i : mpKeyerConnection_i)
    Connection_i = -1;
}

// Closing here, and not in a base destructor, means virtual calls made while closing still reach
// this class's overrides and mpDrvIF_X is still alive.
CQuarlCBoard::~CQuarlCBoard() { CloseBoard(); }

// The first opener's reset: the timing registers copied, the codec reset on
// a board that encodes TICO, and the genlock settings back to the local
// clock.
uint32_t CQuarlCBoard::OnResetBoard() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(BAR1, 8, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 24, Value_UL);
  mpDrvIF_X->Register_Get(BAR1, 160, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 256, Value_UL);
  if (FeatureA(QUARLC_FEAT_TICO_TX))
    mpDrvIF_X->Tico_Codec_Reset();
  // The shared block is optional: without it the register and codec work above still counts as a
  // successful reset.
  if (mpShared_X) {
    // Both circuits are reset whatever NumberOfGenlock reports, so the second entry never keeps
    // old settings on a board with one circuit.
    for (uint32_t g = 0; g < 2; ++g) {
      mpShared_X->pGnlkOffset_UL[g] = 0;
      mpShared_X->pClkDiv_E[g] = 0;
      mpShared_X->pGnlkSrc_E[g] = 0;
      mpShared_X->pGnlkVidStd_E[g] = FeatureB(QUARLC_FEAT2_VIRTUAL_GENLOCK) ? INTERNAL_STD_PAL : INTERNAL_STD_1080P25;
    }
    mpShared_X->MtgRateClass_UL = 2;
  }
  return ZEPERR_NOERROR;
}

// ---- Facts --------------------------------------------------------------------------------------
uint32_t CQuarlCBoard::FeatureA(uint32_t Mask_UL) const {
  // The result is exactly 0 or 1, not the masked bits, because callers add results up or return
  // them as counts. A mask with several bits answers 1 as soon as one of them is set.
  return mpDrvIF_X && (mpDrvIF_X->GetSnapshot().mBoardFeatures_UL & Mask_UL) ? 1 : 0;
}
uint32_t CQuarlCBoard::FeatureB(uint32_t Mask_UL) const {
  return mpDrvIF_X && (mpDrvIF_X->GetSnapshot().mBoardFeatures2_UL & Mask_UL) ? 1 : 0;
}
bool CQuarlCBoard::Is3GKey2K4KBoard() const {
  // Needs the keyer with neither advanced feature, where Is3G2Key22or44Board needs both. A keyer
  // board with just one of them answers false to both tests.
  return FeatureA(QUARLC_FEAT_KEYER) && !FeatureB(QUARLC_FEAT2_KEYER_ADV_INPUT) && !FeatureB(QUARLC_FEAT2_KEYER_ADV_OUTPUT);
}
bool CQuarlCBoard::Is3G2Key22or44Board() const {
  return FeatureA(QUARLC_FEAT_KEYER) && FeatureB(QUARLC_FEAT2_KEYER_ADV_INPUT) && FeatureB(QUARLC_FEAT2_KEYER_ADV_OUTPUT);
}
uint32_t CQuarlCBoard::Is3G() const {
  const uint32_t Family_UL = mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mBoardType_UL : 0;
  return Family_UL == 1 || Family_UL == 4;
}

uint32_t CQuarlCBoard::ReadBoardType() {
  ZEP_OPERATION;
  // A missing driver interface gives family 0, which falls into the default case: a message and
  // all ones as the type.
  const uint32_t Family_UL = mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mBoardType_UL : 0;
  switch (Family_UL) {
  case 4: return 7;
  case 10: return 5;
  case 1: return 6;
  default: ZEP_ERROR("Invalid QUARLC_PRODUCT_FAMILY value (%08xh)", Family_UL); return 0xFFFFFFFF;
  }
}
uint32_t CQuarlCBoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mRequestedFpgaVersion_UL : 0;
}
uint32_t CQuarlCBoard::ReadFpgaFirmwareVersion() { return mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mFpgaVersion_UL : 0; }
uint32_t CQuarlCBoard::ReadRequestedArmMicrocodeVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mRequestedArmVersion_UL : 0;
}
uint32_t CQuarlCBoard::ReadCpldVersion() {
  uint32_t Value_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR0, 32, &Value_UL);
  return Value_UL;
}
// Fills four words, low half first, so the caller must provide room for four: serial
// 0x0000000100000002 gives 2, 1, 0, 0. A null pointer or a missing driver interface is no error
// and leaves the array untouched.
uint32_t CQuarlCBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  if (pSerial_UL == nullptr || !mpDrvIF_X)
    return ZEPERR_NOERROR;
  const uint64_t Serial_ULL = mpDrvIF_X->GetSnapshot().mSerialNumber_ULL;
  pSerial_UL[0] = static_cast<uint32_t>(Serial_ULL);
  pSerial_UL[1] = static_cast<uint32_t>(Serial_ULL >> 32);
  pSerial_UL[2] = 0;
  pSerial_UL[3] = 0;
  return ZEPERR_NOERROR;
}
uint32_t CQuarlCBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  if (!mpDrvIF_X || mpDrvIF_X->GetSnapshot().mMicrocontrollerKind_UL == NO_MICROCONTROLLER_VERSION)
    return ZEPERR_NOTFOUND;
  // The revision query runs under the register mutex. The result is kept in a local so that the
  // mutex is released on success and failure alike before returning.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  const uint32_t Error_UL = Map(mpDrvIF_X->Board_GetArmRevID(pVersion_UL));
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Error_UL;
}

uint32_t CQuarlCBoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Gsts_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR1, 0, &Gsts_UL);
  static const uint32_t pPlain_UL[4] = {3, 4, 5, 10}, pFlag_UL[4] = {6, 7, 8, 9};
  // Bits 20 and 21 pick the column and bit 22 picks the table. With bits 20-21 equal to 2, the
  // answer is 5 when bit 22 is clear and 8 when it is set. Without a driver interface the word
  // stays 0 and the answer is 3.
  const uint32_t Kind_UL = (Gsts_UL >> 20) & 3;
  *pBusType_UL = (Gsts_UL >> 22) & 1 ? pFlag_UL[Kind_UL] : pPlain_UL[Kind_UL];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::GetTxIdxOffsetForHwProcessing(uint32_t Type_UL) {
  switch (GetBoardModelULong()) {
  case 36:
  case 37: return 4;
  // On model 38 the 1 goes to any type other than these two, including types that are not
  // hardware-process streams; model 39 instead gives 0 to whatever it does not name.
  case 38: return Type_UL == ZEP_ST_RX1_HW_PROCESS || Type_UL == ZEP_ST_RX3_HW_PROCESS ? 0 : 1;
  case 39: return Type_UL == ZEP_ST_RX0_HW_PROCESS ? 1 : Type_UL == ZEP_ST_RX1_HW_PROCESS ? 2 : 0;
  default: return 0;
  }
}

uint32_t CQuarlCBoard::GetBufferMapping(uint32_t Type_UL, uint32_t Model_UL) {
  const bool Hw_B = IsHwProcessStream(Type_UL);
  if (Model_UL == 36 || Model_UL == 37)
    return Hw_B ? QUARLC_MAPPING_DELAY_36_37 : QUARLC_MAPPING_HOST_36_37;
  if (Model_UL == 38 || Model_UL == 39)
    return Hw_B ? QUARLC_MAPPING_DELAY_38_39 : QUARLC_MAPPING_HOST_38_39;
  return QUARLC_MAPPING_OTHER;
}

uint32_t CQuarlCBoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) {
  static const int32_t pMap_i[72] = {
      0,  3,  2,  1,  5,  4,  6,  8,  7,  9,  11, 10, 24, 25, 14, 13, 17, 16, 20, 19, 23, 22, 26, 27,
      0,  3,  6,  9,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,  28, 32, 3,  29, 33, 6,  30, 34, 9,  31, 35};
  // Unused entries hold -1, which the cast turns into 0xFFFFFFFF, the same answer as for a type of
  // 72 or more. Callers therefore have a single value to test; type 1, for instance, maps to 3.
  return Type_UL < 72 ? static_cast<uint32_t>(pMap_i[Type_UL]) : 0xFFFFFFFF;
}

uint32_t CQuarlCBoard::SupportsSdFieldMerging(uint32_t Packing_UL) {
  return Packing_UL != ZEP_BUFPACK_VIDEO_YUVK4224_8 && Packing_UL != ZEP_BUFPACK_VIDEO_YUVK4224_10 &&
         Packing_UL != ZEP_BUFPACK_VIDEO_YUV444_8;
}

// ---- Capabilities ----------------------------------------------------------------------------
uint32_t CQuarlCBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  switch (Type_UL) {
  case 0: return 1;
  case 1: return FeatureB(1u << 15);
  case 2: return FeatureB(1u << 14);
  default: return 0;
  }
}
uint32_t CQuarlCBoard::NumberOfGenlock() {
  // The second circuit's bit is tested first and is enough on its own to report 2.
  return FeatureA(QUARLC_FEAT_GENLOCK1) ? 2 : FeatureA(QUARLC_FEAT_GENLOCK0) ? 1 : 0;
}
uint32_t CQuarlCBoard::NumberOfRelay() {
  uint32_t Count_UL = 0;
  // The relay bits are consecutive, starting at QUARLC_FEAT2_RELAY0. This is a count, not a
  // highest index: with only relays 0 and 2 present it returns 2, yet SetBypassRelay accepts index
  // 2.
  for (uint32_t Relay_UL = 0; Relay_UL < 4; ++Relay_UL)
    Count_UL += FeatureB(QUARLC_FEAT2_RELAY0 << Relay_UL);
  return Count_UL;
}
uint32_t CQuarlCBoard::NumberOfBlackBurstConnector() {
  return FeatureB(QUARLC_FEAT2_BLACKBURST0) + FeatureB(QUARLC_FEAT2_BLACKBURST1);
}
uint32_t CQuarlCBoard::SupportsVcxoCtrl() {
  return GetBoardSharedInfo() && GetBoardSharedInfo()->NbOfPhysicalTx_UL != 0 ? 1 : 0;
}
uint32_t CQuarlCBoard::SupportsTickEvent(uint32_t Source_UL) {
  switch (Source_UL) {
  case ZEP_TIMER_SOURCE_GENLOCK: return FeatureB(1u << 16);
  case ZEP_TIMER_SOURCE_TX0: return FeatureB(1u << 17);
  default: return 0;
  }
}
// Gives the interrupt source as a one-bit 64-bit mask, 0 for an unknown source. Both bits lie
// above bit 31, so the constants must be 64-bit. The feature bits are not consulted here;
// SupportsTickEvent tells whether the board has the event.
uint64_t CQuarlCBoard::GetTickEventIntSrc(uint32_t Source_UL) {
  switch (Source_UL) {
  case ZEP_TIMER_SOURCE_GENLOCK: return 1ull << 53;
  case ZEP_TIMER_SOURCE_TX0: return 1ull << 35;
  default: return 0;
  }
}

uint32_t CQuarlCBoard::GetFPGALoopbackState(uint32_t *, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlCBoard::SetFPGALoopback(uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlCBoard::GetActiveLoopbackState(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlCBoard::SetActiveLoopback(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}

// ---- Configuration, bidirectional channels ---------------------------------------------------
uint32_t CQuarlCBoard::IsBoardConfigurable() {
  return CQuarlCDrvIF::Is8cCfg(GetBoardModelULong()) ? 1 : CBoard::IsBoardConfigurable();
}

uint32_t CQuarlCBoard::BoardWriteConfig(uint32_t Index_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Indices 0, 1 and 2 select models 60, 62 and 63; anything else selects 20. Limiting the index
  // to 0 to 3 is the job of ValidateInputBoardConfiguration.
  static const uint32_t pModel_UL[3] = {60, 62, 63};
  return Map(mpDrvIF_X->Board_Write8cCfg(Index_UL < 3 ? pModel_UL[Index_UL] : 20));
}

uint32_t CQuarlCBoard::IsDynamicBiDirActived() {
  uint32_t Value_UL = 0;
  // A property that cannot be read counts as inactive, the same as a value of 0.
  return mpDrvIF_X && mpDrvIF_X->DriverProperty_GetValue(PROP_DYNAMIC_BIDIR, &Value_UL) == DRV_STS_SUCCESS && Value_UL;
}

// Changes the split of the bidirectional channels. Config_UL is a small index, or all ones to ask
// for the dynamic mode, and is translated into the driver's own numbering before the call.
uint32_t CQuarlCBoard::SetBiDirCfg(uint32_t Config_UL) {
  if (!mpDrvIF_X || !IsBiDir())
    return ZEPERR_BADARG;
  // A count that cannot be read is the driver's failure, not a lock by
  // another handle.
  uint32_t Count_UL = 0;
  if (const uint32_t Status_UL = mpDrvIF_X->GetBoardRefCount(&Count_UL))
    return Map(Status_UL);
  // The caller must be the only one holding the board, since the change alters channels that
  // another opener could be using.
  if (Count_UL != 1)
    return ZEPERR_SETUPLOCKED;
  const bool Dynamic_B = Config_UL == 0xFFFFFFFF;
  // A four-channel board counts its channels halved while the dynamic mode
  // doubles them.
  uint32_t Channels_UL = mpDrvIF_X->GetSnapshot().mNbPhysicalRx_UC + mpDrvIF_X->GetSnapshot().mNbPhysicalTx_UC;
  // A four-channel board in dynamic mode reports 8; halving brings it back to 4, so it takes the
  // four-channel branch below and not the eight-channel one.
  if (IsDynamicBiDirActived())
    Channels_UL /= 2;
  uint32_t Driver_UL;
  // Up to four channels, configurations 0 to 4 pass unchanged. Larger boards accept 0 to 8 and
  // shift them by 5, so 3 becomes driver value 8. All ones marks a configuration out of range.
  if (Channels_UL <= 4)
    Driver_UL = Dynamic_B ? QUARLC_BIDIR_4_4_DYNAMIC : Config_UL <= 4 ? Config_UL : 0xFFFFFFFF;
  else
    Driver_UL = Dynamic_B ? QUARLC_BIDIR_8_8_DYNAMIC : Config_UL <= 8 ? Config_UL + 5 : 0xFFFFFFFF;
  // The range test comes first, so an invalid value never reaches the driver. A refusal by the
  // driver is also reported as a bad argument.
  if (Driver_UL == 0xFFFFFFFF || mpDrvIF_X->Board_BiDirCfg(Driver_UL, Dynamic_B ? 1 : 0) != DRV_STS_SUCCESS)
    return ZEPERR_BADARG;
  return ZEPERR_NOERROR;
}

// ---- Watchdog, relays, board time ---------------------------------------------------------------
uint32_t CQuarlCBoard::SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The type is checked even when the period is 0, so a request to disable the watchdog must still
  // pass 0 or 1.
  if (PeriodMs_UL > WATCHDOG_MAX_MS || Type_UL > 1)
    return ZEPERR_BADARG;
  if (GetBoardSharedInfo())
    GetBoardSharedInfo()->WatchdogPeriodInMs_UL = PeriodMs_UL;
  if (PeriodMs_UL == 0)
    return Map(mpDrvIF_X->Board_WatchdogDisable());
  // The driver's flag is the inverse of the public type: type 0 passes 1 and type 1 passes 0.
  return Map(mpDrvIF_X->Board_WatchdogEnable(PeriodMs_UL, Type_UL == 0 ? 1 : 0));
}
uint32_t CQuarlCBoard::RearmWatchdog() {
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogArm()) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
uint32_t CQuarlCBoard::ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogTimerRegister(pPeriodMs_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlCBoard::SetBypassRelay(uint32_t Index_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // The index test must come before the feature test: it keeps the shifted mask within the four
  // relay bits, where a larger index would test an unrelated feature.
  if (!mpDrvIF_X || Index_UL > 3 || !FeatureB(QUARLC_FEAT2_RELAY0 << Index_UL)) {
    ZEP_ERROR("Relay %i not available", static_cast<int>(Index_UL));
    return ZEPERR_INVALIDPROPERTY;
  }
  const uint32_t Status_UL = mpDrvIF_X->Board_SetBypassRelay(Index_UL, static_cast<int>(Value_UL));
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Set by-pass relay fails (%08xh)", Status_UL);
  return Map(Status_UL);
}
uint32_t CQuarlCBoard::GetBypassRelay(uint32_t Index_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || Index_UL > 3 || !FeatureB(QUARLC_FEAT2_RELAY0 << Index_UL)) {
    ZEP_ERROR("Relay %i not available", static_cast<int>(Index_UL));
    return ZEPERR_INVALIDPROPERTY;
  }
  // Checked after availability, so an absent relay answers ZEPERR_INVALIDPROPERTY even when the
  // pointer is null.
  if (pValue_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  int Enabled_i = 0;
  const uint32_t Status_UL = mpDrvIF_X->Board_GetBypassRelay(Index_UL, &Enabled_i);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Get by-pass relay fails (%08xh)", Status_UL);
  *pValue_UL = static_cast<uint32_t>(Enabled_i);
  return Map(Status_UL);
}

// Returns a tick count and the rate to divide it by: 13500000 ticks at 27000000 per second are
// half a second. Either pointer may be null, and the frequency is written even if reading the time
// fails.
uint32_t CQuarlCBoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (pFrequency_UL)
    *pFrequency_UL = 27000000;
  // The driver takes a long long pointer, and int64_t is plain long on some platforms, so the
  // value goes through a local instead of passing pTime_LL directly.
  long long Time_LL = 0;
  const uint32_t Error_UL = Map(mpDrvIF_X->Board_Get27MhzTime(&Time_LL));
  if (pTime_LL)
    *pTime_LL = Time_LL;
  return Error_UL;
}
uint32_t CQuarlCBoard::IsOsci148MHzMounted(uint32_t *pMounted_UL) {
  if (!mpDrvIF_X || pMounted_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Starts at 0 so that the copy below has a defined value even if the driver call fails without
  // writing it.
  int Mounted_i = 0;
  const uint32_t Status_UL = mpDrvIF_X->Board_IsOsci148MHzMounted(&Mounted_i);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Get by-pass relay fails (%08xh)", Status_UL);
  *pMounted_UL = static_cast<uint32_t>(Mounted_i);
  return Map(Status_UL);
}

