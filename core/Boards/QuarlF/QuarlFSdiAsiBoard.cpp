/*
 * Runs the ASI transport stream side of a QuarlF board on top of the SDI base class. Calls taking
 * a channel index go through ValidChannel, then to the one driver interface, with per-channel
 * settings kept in a slice of the board's shared block. A start reads the integration periods and
 * bit rate sources stored there, and writes back the bit rate and packet type that the status and
 * bit rate calls later need. Stopping usually means restarting in autodetection, so measurements
 * go on without a stream. OnResetBoard must fill the slice before the other calls rely on it.
 */
#include "core/Boards/QuarlF/QuarlFSdiAsiBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Asi/AsiBrdExt.h"
#include "core/Asi/AsiSlot.h"
#include "core/Asi/AsiStream.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/AsiOnBoardAddressesMngr.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "kernel/core/QuarlBufferInfo.h"

#include <cstring>
#include <iterator>

using namespace CQuarlFDrvIF_NS;
using namespace CQuarlFSdiAsiDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// User parameters of an ASI queue description.
enum : uint32_t {
  // These are indices into pUserParam_UL. ASI_FillBufQParam writes all five for the main queue and
  // all but UP_CHANNEL_BIT for a linked one.
  UP_DATA_CONTENT = 0,
  UP_CHANNEL = 2,
  UP_CHANNEL_BIT = 3,
  UP_PRELOAD = 4,
  UP_ONBOARD_BUFFERS = 5,
};
constexpr uint32_t ONBOARD_BUFFERS = 16;
constexpr uint32_t PARAM_ROM_A = 0xE0, PARAM_ROM_D = 0xE8;
// Both bounds are inclusive, but ASI_BufferSizeIsValid also wants a multiple of 64, so the largest
// size that passes is 33416128, not BUFFER_MAX itself.
constexpr uint32_t BUFFER_MIN = 2048, BUFFER_MAX = 33416184;
constexpr uint32_t CHNMODE_ASI = 1;
// Marks a stored setting that was out of range, and a bit rate source that has no receive channel.
constexpr int32_t INVALID = -1;
// Receive bit rates are passed to the driver and stored in whole millions: 38500000 is kept as 38
// and counts as 38000000 when ASI_GetBitrate rebuilds the base.
constexpr uint64_t MILLION = 1000000;

// Keeps a public enum value up to and including Max_UL and turns a larger one into -1. Callers
// that cast the result back to unsigned hand 0xFFFFFFFF to the driver.
int32_t Stored(uint32_t Value_UL, uint32_t Max_UL) { return Value_UL <= Max_UL ? static_cast<int32_t>(Value_UL) : INVALID; }
// Scales a byte difference by the stored integration period: each step up in the period code
// divides the factor by ten. A period stored as -1 gives 0, so ASI_GetBitrate then returns the
// base rate alone.
uint32_t PeriodFactor(int32_t Period_i) {
  switch (Period_i) {
  case 0: return 1000;
  case 1: return 100;
  case 2: return 10;
  case 3: return 1;
  default: return 0;
  }
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CQuarlFSdiAsiBoard::CQuarlFSdiAsiBoard(const BoardDescription &Description_X)
    : CQuarlFBoard(Description_X, CQuarlFSdiAsiDrvIF::DriverDescription()) {}

CQuarlFSdiAsiBoard::~CQuarlFSdiAsiBoard() {
  // Close while this class's parts are still there.
  CloseBoard();
}

uint32_t CQuarlFSdiAsiBoard::GetNbOfBoard() { return CQuarlFSdiAsiDrvIF::GetNbBoard(); }

// The concrete type made here is what allows the static_cast in GetQuarlFSdiAsiDrvIF; change both
// together.
std::unique_ptr<CQuarlFDrvIF> CQuarlFSdiAsiBoard::CreateDeviceDrvIF(const BoardDescription &Device_X, uint8_t) {
  return std::make_unique<CQuarlFSdiAsiDrvIF>(Device_X);
}

// A null from GetDrvIFByIndex stays null through the cast. Callers either test for it or rely on
// ValidChannel having done so.
CQuarlFSdiAsiDrvIF *CQuarlFSdiAsiBoard::GetQuarlFSdiAsiDrvIF() {
  return static_cast<CQuarlFSdiAsiDrvIF *>(GetDrvIFByIndex(0));
}

void CQuarlFSdiAsiBoard::CreateDrvIF() {
  CQuarlFBoard::CreateDrvIF();
  ClearMasterDevice();
}

void CQuarlFSdiAsiBoard::CreateBrdExts() {
  AddBrdExt(std::make_unique<CAsiBrdExt>(this), {ASI_BRDEXT_ID});
  CQuarlFBoard::CreateBrdExts();
}

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlFSdiAsiBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List_X = CQuarlFBoard::CreateChannelReservationComponents();
  List_X.push_back(std::make_unique<CAsiChannelReservationComponent>(this));
  return List_X;
}

// The block holds this class's slice first and the QuarlF slices behind it. The size here and the
// offset in SetSharedInfoPtr must use the same structure, or the base class would run past the end
// of the block.
uint32_t CQuarlFSdiAsiBoard::GetSharedInfoSize() {
  return static_cast<uint32_t>(sizeof(QUARLFSDIASIBOARD_SHAREDINFO)) + CQuarlFBoard::GetSharedInfoSize();
}
void CQuarlFSdiAsiBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpAsiShared_X = reinterpret_cast<QUARLFSDIASIBOARD_SHAREDINFO *>(pStart);
  CQuarlFBoard::SetSharedInfoPtr(pStart + sizeof(QUARLFSDIASIBOARD_SHAREDINFO));
}

// Common refusal for calls this board does not offer. The error is reported under the caller's
// name, passed in pCaller_c, and the result is ZEPERR_INVALIDHANDLE whatever the call was.
uint32_t CQuarlFSdiAsiBoard::NotSupported(const char *pWhat_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("%s not supported on %s board", pWhat_c, GetDriverBoardDescription().mpDriverName_c);
  return ZEPERR_INVALIDHANDLE;
}

// Besides the index range, this checks that the shared slice is attached and the driver interface
// exists. After a true result callers dereference both without testing them again. A missing slice
// or interface is reported with the same message as a bad index.
bool CQuarlFSdiAsiBoard::ValidChannel(int Channel_i, const char *pCall_c) {
  ZEP_HELPER;
  // Only channels 0 to 7 have ASI registers; nothing is written for another
  // index (the extension passes -1 for a stream type without a channel).
  if (Channel_i >= 0 && static_cast<uint32_t>(Channel_i) < QUARLF_ASI_CHANNELS && mpAsiShared_X != nullptr &&
      GetQuarlFSdiAsiDrvIF() != nullptr)
    return true;
  ZEP_ERROR("%s: invalid ASI channel (%08xh)", pCall_c, static_cast<uint32_t>(Channel_i));
  return false;
}

// Sources RX0 and RX1 are matched one by one because only RX2 to RX7 are treated as a consecutive
// run. Within that run the offset from RX2 plus 2 is the channel, so RX2 + 3 gives 5. Any other
// source gives -1.
int32_t CQuarlFSdiAsiBoard::BrSrcToChnIdx(uint32_t Source_UL) {
  switch (Source_UL) {
  case ZEP_ASI_BR_SRC_RX0: return 0;
  case ZEP_ASI_BR_SRC_RX1: return 1;
  default:
    return Source_UL >= ZEP_ASI_BR_SRC_RX2 && Source_UL <= ZEP_ASI_BR_SRC_RX7
               ? static_cast<int32_t>(Source_UL - ZEP_ASI_BR_SRC_RX2 + 2)
               : INVALID;
  }
}

// With dynamic bidirectional mode supported and active, receive n and transmit n are partners: the
// index stays and only the direction flips. Otherwise the channel is its own partner and comes
// back unchanged.
CHN_AVAILABILITY_CHANNEL CQuarlFSdiAsiBoard::GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  if (IsDynamicBiDirSupported() && IsDynamicBiDirActived())
    return {Channel_X.Index_UL, Channel_X.Rx_B ? 0u : 1u};
  return Channel_X;
}

uint32_t CQuarlFSdiAsiBoard::ZEP2DRV_GnlkSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  // Input group << 24 | member, by public genlock source 0 to 11.
  static constexpr uint32_t CODES[] = {0,          0x03000000, 0x03000001, 0x01000000, 0x04000000, 0x04000001,
                                       0x05000000, 0x05000001, 0x06000000, 0x06000001, 0x07000000, 0};
  // The table index is the public source value: source 2 gives 0x03000001, group 3 and member 1.
  // Sources 0 and 11 both give 0. The failure value 0xFFFFFFFF is not in the table, so callers can
  // tell it apart.
  if (Source_UL < std::size(CODES))
    return CODES[Source_UL];
  ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
  return 0xFFFFFFFF;
}

uint32_t CQuarlFSdiAsiBoard::SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL) {
  ZEP_OPERATION;
  // Refused here, before the base class handles the request. Indices from QUARLF_NB_CHANNELS up
  // are left to the base class, as is any mode other than ASI.
  if (Channel_UL >= QUARLF_ASI_CHANNELS && Channel_UL < QUARLF_NB_CHANNELS && Mode_UL == CHNMODE_ASI) {
    ZEP_ERROR("Channel %u has no ASI registers: it runs SDI only", Channel_UL);
    return ZEPERR_BADARG;
  }
  return CQuarlFBoard::SetChnMode(Channel_UL, Mode_UL);
}

uint32_t CQuarlFSdiAsiBoard::SetBoardChnMode(uint32_t Channel_UL, uint32_t Mode_UL) {
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The reset sets every physical channel to SDI: a channel without ASI
  // registers already is.
  if (Channel_UL >= QUARLF_ASI_CHANNELS && Mode_UL != CHNMODE_ASI)
    return ZEPERR_NOERROR;
  return Map(pDrvIF_X->Channel_SetMode(Channel_UL, CORE2DRV_ChnMode(Mode_UL)));
}

// ---- Reset and autodetection -------------------------------------------------------------------

uint32_t CQuarlFSdiAsiBoard::OnResetBoard() {
  // The base reset comes first, and its failure ends the call with the ASI slice untouched. The
  // channel types and modes read further down come from the base class's shared information.
  uint32_t Error_UL = CQuarlFBoard::OnResetBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (mpAsiShared_X == nullptr || GetBoardSharedInfo() == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  QUARLFSDIASIBOARD_SHAREDINFO &S_X = *mpAsiShared_X;
  // Clearing the slice also drops any armed preload, stored bit rates and packet types. The
  // periods and sources need their defaults before the loops below, because
  // StopAndStartForAsiAutodection reads them.
  std::memset(&S_X, 0, sizeof(S_X));
  for (uint32_t i = 0; i < NB_SLICE_CHANNELS; ++i) {
    S_X.pRxIntPeriod_i[i] = ZEP_ASI_INTPER_100;
    S_X.pTxIntPeriod_i[i] = ZEP_ASI_INTPER_100;
    S_X.pTxBitrateSrc_i[i] = ZEP_ASI_BR_SRC_LOCAL;
  }
  const BOARD_SHAREDINFO &B_X = *GetBoardSharedInfo();
  // A channel counts as ASI when its type is ASI only, or when it is switchable and its current
  // mode is ASI. A switchable channel in SDI mode is left alone.
  auto IsAsi = [&](uint32_t Type_UL, uint32_t i) {
    return Type_UL == ZEP_CHNTYPE_ASI ||
           ((Type_UL == ZEP_CHNTYPE_3GSDI_ASI || Type_UL == ZEP_CHNTYPE_12GSDI_ASI) && B_X.pChnMode_E[i] == CHNMODE_ASI);
  };
  // Channels from 8 up have no ASI registers to restart.
  for (uint32_t i = 0; i < QUARLF_ASI_CHANNELS && Error_UL == ZEPERR_NOERROR; ++i)
    if (IsAsi(B_X.pRxChnType_E[i], i))
      Error_UL = StopAndStartForAsiAutodection(true, i);
  for (uint32_t i = 0; i < QUARLF_ASI_CHANNELS && Error_UL == ZEPERR_NOERROR; ++i)
    if (IsAsi(B_X.pTxChnType_E[i], i))
      Error_UL = StopAndStartForAsiAutodection(false, i);
  return Error_UL;
}

// Puts a channel in its idle state: stopped, then started again with ChannelEnable_UL left at 0,
// so that it measures without carrying a stream. It serves reset, both stop calls and the setters
// for period and bit rate source.
uint32_t CQuarlFSdiAsiBoard::StopAndStartForAsiAutodection(bool IsRx_B, uint32_t n) {
  ZEP_OPERATION;
  if (!ValidChannel(static_cast<int>(n), __func__))
    return ZEPERR_BADARG;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  QUARLFSDIASIBOARD_SHAREDINFO &S_X = *mpAsiShared_X;
  if (IsRx_B) {
    uint32_t Status_UL = pDrvIF_X->Channel_AsiRx_Stop(n);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlFSdiAsiDrvIF::AsiRxChannel_Stop() failed (%08xh)", Status_UL);
      return Map(Status_UL);
    }
    // The stored type and rate belonged to the stream just stopped. With the rate at 0,
    // ASI_GetBitrate reports the measured difference alone, and ASI_RxGetStatus reads the packet
    // size against type 0.
    S_X.pRxPktType_i[n] = 0;
    S_X.pRxBitrate_UL[n] = 0;
    RX_CHANNEL_START_PARAM R_X{};
    // Bitrate_UL stays 0 and the deviation is the maximum, so the restart imposes no expected rate
    // on the input.
    R_X.AllowedDeviation_UL = QUARLF_ASI_BITRATE_MAX;
    R_X.Threshold_UL = AUTODETECT_THRESHOLD;
    R_X.IntegrationPeriod_UL = static_cast<uint32_t>(S_X.pRxIntPeriod_i[n]);
    R_X.Polarity_UL = POLARITY_AUTO;
    Status_UL = pDrvIF_X->Channel_AsiRx_Start(n, R_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlFSdiAsiDrvIF::AsiRxChannel_Start() failed (%08xh)", Status_UL);
      return Map(Status_UL);
    }
    return ZEPERR_NOERROR;
  }
  uint32_t Status_UL = pDrvIF_X->Channel_AsiTx_Stop(n);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFSdiAsiDrvIF::AsiTxChannel_Stop() failed (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // A transmitter on the local source has no incoming rate to measure, so it stays stopped. After
  // a reset each transmitter ends here, since the default source is local.
  if (S_X.pTxBitrateSrc_i[n] == ZEP_ASI_BR_SRC_LOCAL)
    return ZEPERR_NOERROR;
  S_X.pTxBitrate_ULL[n] = 0;
  TX_CHANNEL_START_PARAM T_X{};
  T_X.BackupBitrateEnable_UL = 1;
  T_X.Threshold_UL = AUTODETECT_THRESHOLD;
  T_X.IntegrationPeriod_UL = static_cast<uint32_t>(S_X.pTxIntPeriod_i[n]);
  T_X.BitrateSource_UL = static_cast<uint32_t>(S_X.pTxBitrateSrc_i[n]);
  Status_UL = pDrvIF_X->Channel_AsiTx_Start(n, T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFSdiAsiDrvIF::AsiTxChannel_Start() failed (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Streams ----------------------------------------------------------------------------------------

uint32_t CQuarlFSdiAsiBoard::ASI_RxStart(int Channel_i, ASI_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  const uint32_t n = static_cast<uint32_t>(Channel_i);
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  QUARLFSDIASIBOARD_SHAREDINFO &S_X = *mpAsiShared_X;
  uint32_t Status_UL = pDrvIF_X->Channel_AsiRx_Stop(n);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFSdiAsiDrvIF()->Channel_AsiRx_Stop failed (%08xh)", Status_UL);
    // The call gives up only if the driver status maps to a library error; a status that maps to
    // no error is logged and the start goes on.
    if (Map(Status_UL) != ZEPERR_NOERROR)
      return Map(Status_UL);
  }
  const int32_t Count_i = pParam_X->NbOfPIDFilters_i;
  RX_CHANNEL_START_PARAM R_X{};
  R_X.ChannelEnable_UL = 1;
  R_X.TimestampEnable_UL = pParam_X->RxTimestamp_B;
  // Filtering is switched on only for a positive PID count, and the driver takes the count minus
  // one: 3 PIDs give 2. No PIDs also gives 0, the same as one PID, so the enable flags are what
  // tell the two apart.
  R_X.PidFilterLoad_UL = R_X.PidFilterEnable_UL = Count_i > 0 ? 1 : 0;
  R_X.InterruptEnable_UL = 1;
  R_X.PidCountMinusOne_UB = static_cast<uint8_t>(Count_i > 0 ? Count_i - 1 : 0);
  R_X.pPids_i = pParam_X->pPIDFilters_i;
  R_X.PidCount_i = Count_i;
  R_X.AllowedDeviation_UL = pParam_X->AllowedBitrateDev_UL;
  R_X.Bitrate_UL = static_cast<uint32_t>(pParam_X->Bitrate_ULL / MILLION);
  // The same driver field that autodetection fills with AUTODETECT_THRESHOLD carries the stream's
  // buffer size here.
  R_X.Threshold_UL = pParam_X->BufferSize_UL;
  R_X.PacketType_UL = static_cast<uint32_t>(Stored(pParam_X->PktType_E, ZEP_ASI_PKT_RAW));
  R_X.IntegrationPeriod_UL = static_cast<uint32_t>(S_X.pRxIntPeriod_i[n]);
  R_X.Polarity_UL = pParam_X->Polarity_E;
  Status_UL = pDrvIF_X->Channel_AsiRx_Start(n, R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFSdiAsiDrvIF()->Channel_AsiRx_Start failed (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // Saved only once the start has succeeded. ASI_GetBitrate adds the measured difference to this
  // rate, and ASI_RxGetStatus interprets the packet size flag against this type, so both must
  // match what the driver was given.
  S_X.pRxBitrate_UL[n] = R_X.Bitrate_UL;
  S_X.pRxPktType_i[n] = Stored(pParam_X->PktType_E, ZEP_ASI_PKT_RAW);
  return ZEPERR_NOERROR;
}

// The receiver is not left idle: it restarts in autodetection, so status and bit rate can still be
// read between streams.
uint32_t CQuarlFSdiAsiBoard::ASI_RxStop(int Channel_i) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  return StopAndStartForAsiAutodection(true, static_cast<uint32_t>(Channel_i));
}

// Programs and enables a transmitter, using the period and bit rate source stored earlier by
// ASI_SetBitrateIntPeriod and ASI_TxSetBitrateSrc. It works with or without a preceding
// ASI_EngagePreload.
uint32_t CQuarlFSdiAsiBoard::ASI_TxStart(int Channel_i, ASI_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("Channel=%d", Channel_i);
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  const uint32_t n = static_cast<uint32_t>(Channel_i);
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  QUARLFSDIASIBOARD_SHAREDINFO &S_X = *mpAsiShared_X;
  // An armed channel starts without a stop: its preloaded data stays.
  if (!S_X.pTxPreloadArmed_i[n]) {
    const uint32_t Status_UL = pDrvIF_X->Channel_AsiTx_Stop(n);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlFSdiAsiDrvIF()->Channel_AsiTx_Stop failed (%08xh)", Status_UL);
      if (Map(Status_UL) != ZEPERR_NOERROR)
        return Map(Status_UL);
    } else {
      S_X.pTxPreloadArmed_i[n] = 0;
    }
  }
  TX_CHANNEL_START_PARAM T_X{};
  T_X.ChannelEnable_UL = 1;
  T_X.BackupBitrateEnable_UL = pParam_X->BkpBitrate_B;
  T_X.AllowedDeviation_UL = pParam_X->AllowedBitrateDev_UL;
  T_X.Threshold_UL = pParam_X->BufferSize_UL;
  T_X.Bitrate_ULL = pParam_X->Bitrate_ULL;
  T_X.PacketType_UL = static_cast<uint32_t>(Stored(pParam_X->PktType_E, ZEP_ASI_PKT_RAW));
  T_X.IntegrationPeriod_UL = static_cast<uint32_t>(S_X.pTxIntPeriod_i[n]);
  T_X.BitrateSource_UL = static_cast<uint32_t>(S_X.pTxBitrateSrc_i[n]);
  // The driver's flags are the inverse of the public ones: byte mode off means packet mode on, and
  // asking for the local oscillator means NoLocalAsiClock_UL is 0.
  T_X.PacketMode_UL = pParam_X->ByteMode_B == 0 ? 1 : 0;
  T_X.Polarity_UL = pParam_X->Polarity_E;
  T_X.NoLocalAsiClock_UL = pParam_X->LocalOscillatorSrc_B == 0 ? 1 : 0;
  if (pParam_X->LocalOscillatorSrc_B) {
    // Mounted_UL starts at 0, so if the query does not set it the channel also falls back to the
    // SDI oscillator. A missing oscillator is logged but does not fail the start.
    uint32_t Mounted_UL = 0;
    IsOsci148MHzMounted(&Mounted_UL);
    if (!Mounted_UL) {
      T_X.NoLocalAsiClock_UL = 1;
      ZEP_ERROR("ASI oscillator is not mounted, fall back on SDI local oscillator");
    }
  }
  const uint32_t Status_UL = pDrvIF_X->Channel_AsiTx_Start(n, T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFSdiAsiDrvIF()->Channel_AsiTx_Start failed (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  S_X.pTxBitrate_ULL[n] = T_X.Bitrate_ULL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_TxStop(int Channel_i) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  // The armed flag must go before the channel is reused: while it is set, ASI_TxStart skips its
  // own stop.
  mpAsiShared_X->pTxPreloadArmed_i[Channel_i] = 0;
  return StopAndStartForAsiAutodection(false, static_cast<uint32_t>(Channel_i));
}

// Stops the transmitter, then arms it so that data can be loaded ahead of ASI_TxStart. The armed
// flag is set only after both driver calls succeed. Failures come back as ZEPERR_OPERATIONFAILED
// instead of the mapped driver status.
uint32_t CQuarlFSdiAsiBoard::ASI_EngagePreload(int Channel_i) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  uint32_t Status_UL = pDrvIF_X->Channel_AsiTx_Stop(static_cast<uint32_t>(Channel_i));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFSdiAsiDrvIF::AsiTxChannel_Stop() fails (%08xh)", Status_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  Status_UL = pDrvIF_X->Channel_AsiTx_ArmPreload(static_cast<uint32_t>(Channel_i));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFSdiAsiDrvIF::Channel_SdiTx_ArmPreload fails (%08xh)", Status_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  mpAsiShared_X->pTxPreloadArmed_i[Channel_i] = 1;
  return ZEPERR_NOERROR;
}

// ---- Status, bit rates, clocks -----------------------------------------------------------------------

uint32_t CQuarlFSdiAsiBoard::ASI_RxGetStatus(int Channel_i, ASI_RX_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  uint32_t X_UL = 0;
  const uint32_t Status_UL = GetQuarlFSdiAsiDrvIF()->Channel_AsiRx_GetStatus(
      static_cast<uint32_t>(Channel_i), &pStatus_X->Error1_B, &pStatus_X->Flag4_B, &pStatus_X->NoSignal_B,
      &pStatus_X->Error2_B, &pStatus_X->ByteMode_B, &X_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed (%08xh)", "ASI_RxGetStatus", Status_UL);
    return Map(Status_UL);
  }
  // Without a signal PktType_E is not written, so the caller's value stays. With one, Error1_B
  // means raw; otherwise Error2_B says the packets differ from the stored type. Stored 0 gives 188
  // when it is clear and 204 when set; a nonzero stored type gives 204 when clear and 188 when
  // set.
  if (pStatus_X->NoSignal_B == 0) {
    const int32_t Stored_i = mpAsiShared_X->pRxPktType_i[Channel_i];
    if (pStatus_X->Error1_B)
      pStatus_X->PktType_E = ZEP_ASI_PKT_RAW;
    else if ((pStatus_X->Error2_B && Stored_i == 0) || (!pStatus_X->Error2_B && Stored_i != 0))
      pStatus_X->PktType_E = ZEP_ASI_PKT_204;
    else
      pStatus_X->PktType_E = ZEP_ASI_PKT_188;
  }
  pStatus_X->Polarity_E = X_UL ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_TxGetStatus(int Channel_i, ASI_TX_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  const uint32_t Status_UL = GetQuarlFSdiAsiDrvIF()->Channel_AsiTx_GetStatus(static_cast<uint32_t>(Channel_i),
                                                                            &pStatus_X->Error_B, &pStatus_X->Flag4_B);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed (%08xh)", "ASI_TxGetStatus", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X) {
  ZEP_OPERATION;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  if (pTimeStamp_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Msw_UL = 0, Lsw_UL = 0;
  const uint32_t Status_UL = pDrvIF_X->GetStc(&Msw_UL, &Lsw_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed (%08xh)", "ASI_GetSTC", Status_UL);
    return Map(Status_UL);
  }
  DBG_DEBUG("MSW=%08xh - LSW=%08xh", Msw_UL, Lsw_UL);
  // The counter is split into a 9-bit extension and a 33-bit base. Lsw_UL bits 9 to 31 become base
  // bits 0 to 22, Msw_UL bits 0 to 8 become bits 23 to 31, and Msw_UL bit 9 is the top bit. For
  // Msw 1 and Lsw 0x200 the extension is 0 and BaseLsb_UL is 0x00800001.
  pTimeStamp_X->Extension_UW = static_cast<uint16_t>(Lsw_UL & 0x1FF);
  pTimeStamp_X->BaseLsb_UL = Lsw_UL >> 9 | Msw_UL << 23;
  pTimeStamp_X->BaseMsb_UB = static_cast<uint8_t>((Msw_UL >> 9) & 1);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_GetBitrate(int IsRx_i, int Channel_i, uint64_t *pBitrate_ULL) {
  ZEP_OPERATION;
  if (pBitrate_ULL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  const QUARLFSDIASIBOARD_SHAREDINFO &S_X = *mpAsiShared_X;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  const uint32_t n = static_cast<uint32_t>(Channel_i);
  // The difference is signed, as a stream can run below its nominal rate, so the sum is done in
  // signed 64-bit arithmetic before it is returned as unsigned.
  int32_t Diff_i = 0;
  uint64_t Base_ULL = 0;
  int32_t Period_i = 0;
  uint32_t Status_UL;
  // The receive base is stored in millions and scaled up here, while the transmit base is stored
  // as it was given to ASI_TxStart.
  if (IsRx_i) {
    Status_UL = pDrvIF_X->Channel_AsiRx_GetBytesDiff(n, &Diff_i);
    Base_ULL = uint64_t{S_X.pRxBitrate_UL[n]} * MILLION;
    Period_i = S_X.pRxIntPeriod_i[n];
  } else {
    Status_UL = pDrvIF_X->Channel_AsiTx_GetBytesDiff(n, &Diff_i);
    Base_ULL = S_X.pTxBitrate_ULL[n];
    Period_i = S_X.pTxIntPeriod_i[n];
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFSdiAsiDrvIF::AsixxChannel_GetBytesDiff() failed (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  *pBitrate_ULL = static_cast<uint64_t>(static_cast<int64_t>(Base_ULL) +
                                        int64_t{Diff_i} * PeriodFactor(Period_i) * 8000000);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_TxSetBitrate(int Channel_i, uint64_t Bitrate_ULL) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  return Map(GetQuarlFSdiAsiDrvIF()->Channel_AsiTx_SetBitrate(static_cast<uint8_t>(Channel_i), Bitrate_ULL));
}

// Stores the period for one direction and restarts the channel in autodetection, so the new value
// applies to measurement at once. That restart leaves ChannelEnable_UL at 0: set the period before
// starting a stream, which then picks it up.
uint32_t CQuarlFSdiAsiBoard::ASI_SetBitrateIntPeriod(int IsRx_i, int Channel_i, uint32_t Period_E) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  (IsRx_i ? mpAsiShared_X->pRxIntPeriod_i : mpAsiShared_X->pTxIntPeriod_i)[Channel_i] =
      Stored(Period_E, ZEP_ASI_INTPER_1000);
  return StopAndStartForAsiAutodection(IsRx_i != 0, static_cast<uint32_t>(Channel_i));
}

uint32_t CQuarlFSdiAsiBoard::BitrateSrcAvailability(int Channel_i, uint32_t Source_E) {
  ZEP_OPERATION;
  if (Source_E == ZEP_ASI_BR_SRC_EXT0) {
    ZEP_ERROR("%s -> ZEP_ASI_BR_SRC_EXT0 is not supported", __func__);
    return ZEPERR_BADARG;
  }
  // In bidirectional mode receive n and transmit n are partners, so a transmitter cannot take its
  // rate from its own index. Sources without a receive channel map to -1, which no channel
  // accepted by ValidChannel can equal.
  if (BrSrcToChnIdx(Source_E) == Channel_i && IsDynamicBiDirActived()) {
    ZEP_ERROR("%s -> Channel index cannot be set as bitrate source because it is the current stream", __func__);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_TxSetBitrateSrc(int Channel_i, uint32_t Source_E) {
  ZEP_OPERATION;
  if (!ValidChannel(Channel_i, __func__))
    return ZEPERR_BADARG;
  if (const uint32_t Error_UL = BitrateSrcAvailability(Channel_i, Source_E))
    return Error_UL;
  // Stored only after the source has been accepted, then applied by the restart. Choosing the
  // local source leaves the transmitter stopped; a receive source starts it measuring.
  mpAsiShared_X->pTxBitrateSrc_i[Channel_i] = Stored(Source_E, ZEP_ASI_BR_SRC_RX7);
  return StopAndStartForAsiAutodection(false, static_cast<uint32_t>(Channel_i));
}

uint32_t CQuarlFSdiAsiBoard::ASI_SetClkSrc(uint32_t Source_E) {
  ZEP_OPERATION;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (Source_E > ZEP_ASI_CLKSRC_RX7) {
    ZEP_ERROR("Invalid clock source value (%08xh)", Source_E);
    return ZEPERR_BADARG;
  }
  uint32_t Mounted_UL = 0;
  // The oscillator query runs for every source, so its failure ends the call before any reference
  // is selected.
  if (uint32_t Error_UL = IsOsci148MHzMounted(&Mounted_UL))
    return Error_UL;
  if (Source_E != ZEP_ASI_CLKSRC_LOCAL)
    return pDrvIF_X->SetRefClock(Source_E) == DRV_STS_SUCCESS ? ZEPERR_NOERROR : ZEPERR_BADARG;
  if (!Mounted_UL) {
    ZEP_ERROR("Local ASI oscillator is not mounted");
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_DetectClkSts(int *pLocked_i) {
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  if (pLocked_i == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The selected clock reference is present: genlock circuit 0's presence.
  uint32_t Present_UL = 0;
  // Present_UL starts at 0 and the output is written even if the driver call fails, so callers
  // must check the returned status before trusting a 0.
  const uint32_t Status_UL = pDrvIF_X->Genlock_GetStatus(&Present_UL, nullptr, 0);
  *pLocked_i = Present_UL != 0 ? 1 : 0;
  return Map(Status_UL);
}

// ---- Buffer queues and slots -------------------------------------------------------------------------

bool CQuarlFSdiAsiBoard::ASI_BufferSizeIsValid(uint32_t Size_UL) {
  return Size_UL >= BUFFER_MIN && Size_UL <= BUFFER_MAX && Size_UL % 64 == 0;
}

uint32_t CQuarlFSdiAsiBoard::ASI_FillBufQParam(uint32_t StreamType_UL, uint32_t BufferSize_UL, int Preload_i,
                                               BUFFERQUEUE_PARAM *pMain_X, BUFFERQUEUE_PARAM *pLinked_X) {
  ZEP_OPERATION;
  CQuarlFSdiAsiDrvIF *pDrvIF_X = GetQuarlFSdiAsiDrvIF();
  if (pMain_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const int Tx_i = GetTxIdx(StreamType_UL);
  // A receive index takes precedence; a stream type without one is treated as transmit, and
  // ValidChannel below rejects it if that index is missing too.
  const bool IsRx_B = Rx_i >= 0;
  const int c_i = IsRx_B ? Rx_i : Tx_i;
  // A stream type without a channel (index -1) describes no queue: nothing
  // is written, rather than shifts by the index.
  if (!ValidChannel(c_i, __func__))
    return ZEPERR_BADARG;
  const uint32_t c = static_cast<uint32_t>(c_i);
  // The word is inverted: no preload gives 1, preload gives 0. A receive main queue gets
  // 0xFFFFFFFF instead, as preload applies to transmit only.
  const uint32_t PreloadWord_UL = Preload_i == 0 ? 1 : 0;
  uint32_t *pUser_UL = pMain_X->pUserParam_UL;
  pMain_X->Word4_UW = 0;
  pUser_UL[UP_CHANNEL] = c;
  pUser_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
  pMain_X->pBufferSize_UL[0] = BufferSize_UL;
  pUser_UL[UP_DATA_CONTENT] = 1;
  // Receive interrupts count up from bit 0 and transmit interrupts count down from bit 35: channel
  // 2 uses bit 2 or bit 33. The channel bit below differs, with transmit placed 8 bits above
  // receive, so channel 2 gives 0x4 or 0x400.
  pMain_X->IntMask_ULL = IsRx_B ? 1ull << c : 0x800000000ull >> c;
  pUser_UL[UP_CHANNEL_BIT] = IsRx_B ? 1u << c : 1u << (c + 8);
  pUser_UL[UP_PRELOAD] = IsRx_B ? 0xFFFFFFFF : PreloadWord_UL;
  // Only a hardware processing stream has a second queue to describe, and a caller may pass none.
  // Its buffer size goes to entry 1, whereas the main queue uses entry 0.
  if (IsHwProcessStream(StreamType_UL) && pLinked_X != nullptr) {
    pLinked_X->pUserParam_UL[UP_CHANNEL] = c;
    pLinked_X->pUserParam_UL[UP_DATA_CONTENT] = pUser_UL[UP_DATA_CONTENT];
    pLinked_X->pUserParam_UL[UP_PRELOAD] = PreloadWord_UL;
    pLinked_X->pBufferSize_UL[1] = BufferSize_UL;
    pLinked_X->pUserParam_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
  }
  // The address manager completes the description: it is given the channel, direction and register
  // factories, and fills the remaining user parameters after the fields above are set.
  AsiBoardAddressesMngrParamsIn Params_X{};
  Params_X.BoardValue_UL = GetBoardIndex();
  Params_X.pBoardName_c = GetDriverBoardDescription().mpDriverName_c;
  Params_X.BufferCount_UL = ONBOARD_BUFFERS;
  Params_X.ChannelIdx_UB = static_cast<uint8_t>(c);
  Params_X.Direction_E = IsRx_B ? CORE_CHANNEL_DIRECTION_RX : CORE_CHANNEL_DIRECTION_TX;
  Params_X.DynamicBiDir_UL = IsDynamicBiDirActived();
  Params_X.pParamsRomA_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_A);
  Params_X.pParamsRomD_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_D);
  OnBoardAddressesNS::CAsiOnBoardAddressesMngr Mngr_X(pDrvIF_X, pDrvIF_X->GetAtomicRegisterAccessMngr(), Params_X);
  Mngr_X.IOnBoardAddressesFillUserParams(pMain_X);
  Mngr_X.IOnBoardAddressesHwRegisters([](CORE_CHANNEL_DIRECTION Direction_E, unsigned int Channel_UL,
                                         unsigned int Type_UL, unsigned int Buffer_UL, unsigned int *pSlot_UL) {
    uint32_t Word_UL = 0;
    const int Done_i = CQuarlFSdiAsiDrvIF::GetParamRomA(Direction_E, Channel_UL, Type_UL, Buffer_UL, &Word_UL);
    // The slot is written only when the lookup succeeded, so a failed one leaves the manager's
    // value alone, and the result tells it which case applies.
    if (Done_i && pSlot_UL != nullptr)
      *pSlot_UL = Word_UL;
    return Done_i;
  });
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Enable_UL) {
  // Only data type 0, the transport stream, exists.
  return SetEnabledDataType(pQueue, Enable_UL & 1);
}

uint32_t CQuarlFSdiAsiBoard::ASI_GetSlotBuffer(CAsiSlot *pSlot, uint32_t, uint8_t **ppBuffer, uint32_t *pSize_UL) {
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *ppBuffer = pSlot->GetDataType(0, pSize_UL);
  // The DMA buffer is padded to whole pages; the queue plays its own size,
  // so an application filling the padding would lose those bytes.
  const BUFFERQUEUE_PARAM *pQueue_X = pSlot->GetBrdStream() ? pSlot->GetBrdStream()->GetBufQParam() : nullptr;
  // A queue of 2112 bytes in a 4096-byte page is reported as 2112. Without a queue, or with a
  // queue size of 0, the full buffer size stands.
  if (pQueue_X != nullptr && pQueue_X->pBufferSize_UL[0] != 0 && *pSize_UL > pQueue_X->pBufferSize_UL[0])
    *pSize_UL = pQueue_X->pBufferSize_UL[0];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFSdiAsiBoard::ASI_GetSlotStatus(CAsiSlot *pSlot, ZEP_ASI_SLOTSTATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const BUFFERQUEUE_PARAM *pQueue_X = pSlot->GetBrdStream() ? pSlot->GetBrdStream()->GetBufQParam() : nullptr;
  if (pQueue_X == nullptr) {
    // No queue behind the slot, so no buffer information either.
    ZEP_ERROR("CBufferQueue::GetBufferHeader failed");
    return ZEPERR_OPERATIONFAILED;
  }
  // Buffer information is read only for queues whose Direction_UL is 0; the others get a fixed
  // status. For those read, any nonzero subframe word is reduced to 1.
  if (pQueue_X->Direction_UL != 0) {
    *pStatus_X = {8, 0};
    return ZEPERR_NOERROR;
  }
  *pStatus_X = {8, pSlot->GetBufferInfo().pDriverWord_UL[QFINFO_SUBFRAME] != 0 ? 1u : 0u};
  return ZEPERR_NOERROR;
}
