// QuarlG board services: the fan speed mode and its target temperature in
// the fan-control shadow register, the by-pass relays, FPGA and active
// loopbacks, the DIP switch, the TX output, the low-latency data block, the
// slot time stamps and the stream families that exclude each other.

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlCommon/QuarlFan.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Slot/BrdSlot.h"
#include "Repository/Video/StreamTypeHelpers.h"

// Every line of the file names the board module, as its error lines do.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGBoard"

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t SHADOW_TX_CMD_0 = 6;
using QuarlFan_NS::SHADOW_FAN;
// The speed code sits in bits 0 to 2 and the temperature code in bits 16 to 25 of the same shadow
// register, so each write passes its own mask and leaves the other field alone.
constexpr uint32_t FAN_SPEED_MASK = 0x7;
constexpr uint32_t FAN_TEMPERATURE_SHIFT = 16, FAN_TEMPERATURE_MASK = 0x3FF0000;
// Speed code of each _ZEP_FAN_SPEED_MODE (off, 25, 50, 75, 100 %, auto).
constexpr uint32_t FAN_SPEED_CODE[6] = {4, 3, 2, 1, 0, 5};
// Reported as the mode when the register holds a speed code that is not in the table, which for
// three bits means 6 or 7.
constexpr uint32_t NO_MODE = 0xFFFFFFFF;
// The data block switch is bit 6 of this register. It is set and cleared on its own, so the other
// bits keep their values.
constexpr uint32_t SHADOW_GCMD = 1, GCMD_LOW_LATENCY_DATA_BLOCK = 0x40;
// Channel indexes the board core knows, and its type of an absent channel.
constexpr uint32_t MAX_CHANNELS = 12, NO_CHANNEL_TYPE = 16;

} // namespace

// The sensor's 10-bit code of a temperature and back, truncated toward zero.
uint32_t CQuarlGBoard::FanTemperatureCode(uint32_t Celsius_UL) {
  // For 50 degrees, (50 + 273.6777) * 1024 / 501.3743 is about 661.07, so the code is 661.
  return static_cast<uint32_t>((static_cast<double>(Celsius_UL) + 273.6777) * 1024.0 / 501.3743);
}
uint32_t CQuarlGBoard::FanTemperatureOfCode(uint32_t Code_UL) {
  // The value goes through a signed integer first, because converting a negative double straight
  // to an unsigned type is undefined. Code 0 gives -273, returned as its unsigned bit pattern.
  // Code 661 gives about 49.96 and so 49: a target of 50 reads back one degree lower.
  return static_cast<uint32_t>(static_cast<int32_t>(Code_UL * 501.3743 / 1024.0 - 273.6777));
}

uint32_t CQuarlGBoard::Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t TargetCelsius_UL) {
  // Two masked writes to the fan register, the target first and the mode second, so the target is
  // already in place when the mode changes. If the first write fails the mode is left as it was.
  ZEP_OPERATION;
  // The mode indexes the code table directly, so only 0 to 5 may pass this point.
  if (Mode_UL >= sizeof(FAN_SPEED_CODE) / sizeof(FAN_SPEED_CODE[0]))
    return Map(DRV_STS_BAD_ARG);
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Code_UL = FanTemperatureCode(TargetCelsius_UL);
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, (Code_UL << FAN_TEMPERATURE_SHIFT) & FAN_TEMPERATURE_MASK,
                                                     FAN_TEMPERATURE_MASK, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  Status_UL = mpDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, FAN_SPEED_CODE[Mode_UL], FAN_SPEED_MASK, nullptr);
  // The trace shows the register codes and not the arguments: mode 0 is logged as 4, and a target
  // of 50 as 661. It is written whether or not the second write succeeded.
  DBG_INFO("[FanSpeedControl] Speed mode = %lu | Target temp to set = %lu",
               static_cast<unsigned long>(FAN_SPEED_CODE[Mode_UL]), static_cast<unsigned long>(Code_UL));
  return Map(Status_UL);
}

uint32_t CQuarlGBoard::Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTargetCelsius_UL) {
  uint32_t Value_UL = 0;
  // Both output pointers are handed to the helper and nothing below tests them again, so a null
  // pointer has to come back as an error here.
  if (uint32_t Error_UL = QuarlFan_NS::ReadFanWord(mpDrvIF_X.get(), pMode_UL, pTargetCelsius_UL, &Value_UL))
    return Error_UL;
  *pMode_UL = NO_MODE;
  // Searches the table backwards, from code to mode. The codes are all different, so at most one
  // entry matches. A register value of 0x02950005 has speed code 5, which is mode 5, and
  // temperature code 0x295 = 661, which is 49 degrees.
  for (uint32_t Mode_UL = 0; Mode_UL < sizeof(FAN_SPEED_CODE) / sizeof(FAN_SPEED_CODE[0]); ++Mode_UL)
    if (FAN_SPEED_CODE[Mode_UL] == (Value_UL & FAN_SPEED_MASK))
      *pMode_UL = Mode_UL;
  *pTargetCelsius_UL = FanTemperatureOfCode((Value_UL & FAN_TEMPERATURE_MASK) >> FAN_TEMPERATURE_SHIFT);
  return ZEPERR_NOERROR;
}

// ---- Relays and loopbacks --------------------------------------------------------------------
uint32_t CQuarlGBoard::SetBypassRelay(uint32_t Relay_UL, uint32_t Enable_UL) {
  ZEP_OPERATION;
  DBG_ENTER("RelayId_i=%08xh - Enable_B=%08xh", Relay_UL, Enable_UL);
  // The result starts as the answer for a board that has no such relay, and is replaced only once
  // the request has reached the driver. The single exit lets the closing trace show the final
  // result.
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X || !Capability(CAP_BYPASS_RELAYS) ||
      static_cast<int32_t>(mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB) < static_cast<int32_t>(Relay_UL)) {
    ZEP_ERROR_AS("QuarlGBoard", "Relay %i not available", static_cast<int>(Relay_UL));
  } else {
    // The log line carries the raw driver status, while the caller gets the mapped error.
    const uint32_t Status_UL = mpDrvIF_X->Board_SetBypassRelay(Relay_UL, static_cast<int>(Enable_UL));
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Set by-pass relay fails (%08xh)", Status_UL);
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlGBoard::GetBypassRelay(uint32_t Relay_UL, uint32_t *pEnable_UL) {
  ZEP_OPERATION;
  DBG_ENTER("RelayId_i=%08xh - pEnable_B=%ph", Relay_UL, static_cast<void *>(pEnable_UL));
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  // The interface is tested first because the later operands go through it. Availability is tested
  // before the pointer, so a board without relays answers invalid property even when the pointer
  // is null.
  if (!mpDrvIF_X || !Capability(CAP_BYPASS_RELAYS) ||
      static_cast<int32_t>(mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB) < static_cast<int32_t>(Relay_UL)) {
    ZEP_ERROR_AS("QuarlGBoard", "Relay %i not available", static_cast<int>(Relay_UL));
  } else if (pEnable_UL == nullptr) {
    Error_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // The driver fills a local, so the caller's variable changes only on success.
    int32_t Enable_i = 0;
    const uint32_t Status_UL = mpDrvIF_X->Board_GetBypassRelay(Relay_UL, &Enable_i);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Get by-pass relay fails (%08xh)", Status_UL);
    else
      *pEnable_UL = static_cast<uint32_t>(Enable_i);
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlGBoard::SetFPGALoopback(uint32_t Enable_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%08xh - LoopbackIdx_UL=%08xh", Enable_UL, Index_UL);
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X || !SupportsFirmwareLoopback() || Index_UL >= NumberOfFPGALoopback()) {
    ZEP_ERROR_AS("QuarlGBoard", "FPGA loopback not available");
  } else {
    // The old state has to be read before the driver call changes it: genlock follows input 0 only
    // when loopback 0 goes from off to on. Enabling it again while it is on leaves the genlock
    // settings alone. If the read fails, the value stays 0 and counts as off.
    uint32_t Previous_UL = 0;
    GetFPGALoopbackState(&Previous_UL, Index_UL);
    const uint32_t Status_UL = mpDrvIF_X->Board_SetFPGALoopback(static_cast<int>(Enable_UL), Index_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Set PFGA loopback fails (%08xh)", Status_UL);
    else if (Index_UL == 0 && Enable_UL != 0 && Previous_UL == 0)
      FollowRx0Loopback();
    // The answer is that of the loopback switch alone. What happens while genlock is made to
    // follow is not part of it.
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

// Makes input 0 the genlock source, then gives genlock the video standard that input 0 is
// receiving, and last refreshes the default-configuration state. A board without the SDI extension
// has no genlock to adjust here, so nothing is done.
void CQuarlGBoard::FollowRx0Loopback() {
  ZEP_HELPER;
  CSdiBrdExt *pSdiExt_X = dynamic_cast<CSdiBrdExt *>(GetBrdExt(BRDEXT_ID_SDI));
  if (pSdiExt_X == nullptr)
    return;
  pSdiExt_X->SetGnlkSrc(ZEP_GENLOCK_RX0, 0);
  // Value-initialised, so that the standard passed on below is defined even when there is no SDI
  // board to ask.
  SDI_RX_STATUS Rx_X{};
  if (GetSdiBrd() != nullptr)
    GetSdiBrd()->SDI_RxGetStatus(0, &Rx_X);
  else
    ZEP_ERROR_AS("QuarlGBoard", "No SDI board available");
  pSdiExt_X->SetGnlkVidStd(Rx_X.VideoStd_E, 0, 0, 0);
  pSdiExt_X->UpdateIsGenlockDefaultConfig(0);
}

// SetFPGALoopback also calls this and ignores the result. It relies on the output staying
// untouched on every error path, so keep that when changing this method.
uint32_t CQuarlGBoard::GetFPGALoopbackState(uint32_t *pEnable_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  DBG_ENTER("pEnable_B=%ph - LoopbackIdx_UL=%08xh", static_cast<void *>(pEnable_UL), Index_UL);
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X || !SupportsFirmwareLoopback() || Index_UL >= NumberOfFPGALoopback()) {
    ZEP_ERROR_AS("QuarlGBoard", "FPGA loopback not available");
  } else if (pEnable_UL == nullptr) {
    Error_UL = ZEPERR_INVALIDPOINTER;
  } else {
    int32_t Enable_i = 0;
    const uint32_t Status_UL = mpDrvIF_X->Board_GetFPGALoopbackState(&Enable_i, Index_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Get PFGA loopback fails (%08xh)", Status_UL);
    else
      *pEnable_UL = static_cast<uint32_t>(Enable_i);
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

// ---- TX output -------------------------------------------------------------
// Channel 0's video, blanking and raw data stop whatever the mode asks;
// another channel has nothing to switch.
uint32_t CQuarlGBoard::SetTxOutput(int Tx_i, uint32_t) {
  if (Tx_i != 0 || !mpDrvIF_X)
    return ZEPERR_NOERROR;
  // The bit positions depend on the board model, so each mask is looked up for this model. Only
  // the three named bits are cleared, and the rest of the command register is kept.
  const uint32_t M = GetBoardModelULong();
  mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_TX_CMD_0, QUARLG_MASK(M, SDI_TX_CMD_VIDEO_ENABLE), nullptr);
  mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_TX_CMD_0, QUARLG_MASK(M, SDI_TX_CMD_BLANKING_ENABLE), nullptr);
  mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_TX_CMD_0, QUARLG_MASK(M, SDI_TX_CMD_RAW_ENABLE), nullptr);
  return ZEPERR_NOERROR;
}

// ---- Relays, loopbacks and the DIP switch -----------------------------------------------------
// One relay for each SDI input of the board.
uint32_t CQuarlGBoard::NumberOfRelay() {
  if (!mpDrvIF_X || !Capability(CAP_BYPASS_RELAYS))
    return 0;
  // Only inputs whose channel type and mode are SDI count: four physical inputs, one of them HDMI,
  // give 3.
  uint32_t Count_UL = 0;
  for (uint32_t Rx_UL = 0; Rx_UL < mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB; ++Rx_UL)
    if (IsSdiChnType(GetChnType(true, Rx_UL), GetChnMode(Rx_UL)))
      ++Count_UL;
  return Count_UL;
}

// The active loopback is the system controller's, reached through the SDI
// sub-interface.
uint32_t CQuarlGBoard::SetActiveLoopback(uint32_t Enable_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%08xh", Enable_UL);
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X || !Capability(CAP_ACTIVE_LOOPBACK)) {
    ZEP_ERROR_AS("QuarlGBoard", "Active loopback not available");
  } else {
    CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *pSdi_X = mpDrvIF_X->GetQuarlGSdiDrvIF();
    // A missing SDI sub-interface is treated as a failed driver call, so it is logged and mapped
    // in the same way.
    const uint32_t Status_UL =
        pSdi_X != nullptr ? pSdi_X->Board_SetActiveLoopback(static_cast<int>(Enable_UL)) : DRV_STS_FAILED;
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Set Active loopback fails (%08xh)", Status_UL);
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlGBoard::GetActiveLoopbackState(uint32_t *pEnable_UL) {
  ZEP_OPERATION;
  DBG_ENTER("pEnable_B=%ph", static_cast<void *>(pEnable_UL));
  uint32_t Error_UL = ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X || !Capability(CAP_ACTIVE_LOOPBACK)) {
    ZEP_ERROR_AS("QuarlGBoard", "Active loopback not available");
  } else if (pEnable_UL == nullptr) {
    Error_UL = ZEPERR_INVALIDPOINTER;
  } else {
    CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *pSdi_X = mpDrvIF_X->GetQuarlGSdiDrvIF();
    // As with the other getters, the state goes through a local and the caller's variable is
    // written only on success.
    int Enable_i = 0;
    const uint32_t Status_UL = pSdi_X != nullptr ? pSdi_X->Board_GetActiveLoopbackState(&Enable_i) : DRV_STS_FAILED;
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR_AS("QuarlGBoard", "Get Active loopback fails (%08xh)", Status_UL);
    else
      *pEnable_UL = static_cast<uint32_t>(Enable_i);
    Error_UL = Map(Status_UL);
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlGBoard::GetDipSwitchAddr(uint32_t *pAddress_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !SupportsDipSwitchAddr())
    return ZEPERR_INVALIDPROPERTY;
  if (pAddress_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t Value_UL = mpDrvIF_X->GetDIPSwitchValue();
  // A value of all ones means the switch could not be read. The caller's address is then left
  // unchanged.
  if (Value_UL == 0xFFFFFFFF) {
    ZEP_ERROR_AS("QuarlGBoard", "Cannot read the DIP switch");
    return Map(DRV_STS_FAILED);
  }
  *pAddress_UL = Value_UL;
  return ZEPERR_NOERROR;
}

// ---- Low latency, delayed starts and slot time stamps -----------------------------------------
uint32_t CQuarlGBoard::EnableLowLatencyDataBlock(int On_i) {
  // Switching the block off on a board that lacks it succeeds, since there is nothing to undo.
  // Only switching it on is refused.
  if (!SupportsLowLatency())
    return On_i ? static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY) : static_cast<uint32_t>(ZEPERR_NOERROR);
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(On_i ? mpDrvIF_X->ShadowReg32_SetBit(SHADOW_GCMD, GCMD_LOW_LATENCY_DATA_BLOCK, nullptr)
                  : mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_GCMD, GCMD_LOW_LATENCY_DATA_BLOCK, nullptr));
}

uint32_t CQuarlGBoard::GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) {
  // The period is the genlock one, owned by the SDI extension. Without that extension the answer
  // is an invalid handle.
  CSdiBrdExt *pSdiExt_X = dynamic_cast<CSdiBrdExt *>(GetBrdExt(BRDEXT_ID_SDI));
  return pSdiExt_X != nullptr ? pSdiExt_X->GetGenlockInterruptPeriod(pPeriod_ULL)
                              : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// The driver stamps each set with the board time at its frame.
uint32_t CQuarlGBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pStamp_LL == nullptr || pFrequency_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  *pStamp_LL = InfoHardwareTimeStamp(pSlot->GetBufferInfo());
  // The stamp has already been stored at this point, so after a failure here the caller holds a
  // stamp without a frequency and must go by the return value.
  const uint32_t Status_UL = mpDrvIF_X->Board_GetBrdTimeClockFrequency(pFrequency_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGBoard", "Board_GetBrdTimeClockFrequency fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Stream families that exclude each other ---------------------------------------------------
// On boards whose SDI and HDMI channels share the data path, a stream of one
// family is excluded by every opened stream of another family: the answer
// is the stream types holding those channels, TX channels first.
std::vector<uint32_t> CQuarlGBoard::GetExclusiveStreamTypes(uint32_t StreamType_UL) {
  std::vector<uint32_t> Types_X;
  if (!Capability(CAP_EXCLUSIVE_FAMILIES))
    return Types_X;
  // The type is tried as an input first and as an output next. A type that is neither gives a
  // negative index and an empty list.
  const int Rx_i = GetRxIdx(StreamType_UL);
  const int Channel_i = Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL);
  if (Channel_i < 0)
    return Types_X;
  const uint32_t Channel_UL = static_cast<uint32_t>(Channel_i);
  const uint32_t Type_UL = GetChnType(Rx_i != -1, Channel_UL);
  if (Type_UL == ZEP_CHNTYPE_DISABLE || Type_UL == NO_CHANNEL_TYPE)
    return Types_X;
  // A family is identified by the board extension that serves the channel's type and mode.
  const uint32_t Family_UL = GetBrdExtIdOfChnType(Type_UL, GetChnMode(Channel_UL));
  // False comes first, which puts the output channels ahead of the inputs in the result.
  for (const bool Rx_B : {false, true}) {
    for (uint32_t c = 0; c < MAX_CHANNELS; ++c) {
      // Indexes beyond the board's real channels are expected in this loop. They are skipped by
      // their type, as disabled channels are.
      const uint32_t Other_UL = GetChnType(Rx_B, c);
      if (Other_UL == ZEP_CHNTYPE_DISABLE || Other_UL == NO_CHANNEL_TYPE)
        continue;
      const uint32_t OtherFamily_UL = GetBrdExtIdOfChnType(Other_UL, GetChnMode(c));
      // Channels of the same family never exclude each other, and this also drops the channel
      // being asked about.
      if (OtherFamily_UL == Family_UL)
        continue;
      auto *pExt_X = dynamic_cast<CStreamingBrdExt *>(GetBrdExt(OtherFamily_UL));
      if (pExt_X == nullptr)
        continue;
      // Only channels with at least one open handle are listed. For an HDMI stream, with SDI
      // output 1 and SDI input 2 open, the result is the stream type of output 1 followed by that
      // of input 2.
      if ((Rx_B ? pExt_X->GetOpenedRxStreamHandleCnt(c) : pExt_X->GetOpenedTxStreamHandleCnt(c)) != 0)
        Types_X.push_back(GetChnStreamType(Rx_B, c));
    }
  }
  return Types_X;
}
