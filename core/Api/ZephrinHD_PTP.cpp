// Exported PTP calls of IP boards (always Ethernet port 0) and the data sets
// of a PTP profile.

#include "core/Api/ApiFrame.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Ip/IpConverters.h"
#include "core/Ip/IpStreamBrdManager.h"
#include "Repository/Dbg/CallText.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_PTP"

namespace {
// The board contract of a PTP-capable IP board; 8 with a message otherwise.
template <class Op> uint32_t OnPtpBoard(void *Handle, Op Operation) {
  CIpStreamBrdManager *pManager = CIpStreamBrdManager::ValidateHandle(Handle);
  if (!pManager) {
    ZEP_ERROR("Invalid board handle");
    return ZEPERR_INVALIDHANDLE;
  }
  IIpBrd *pBrd = pManager->GetIpBrd();
  // Asked before Operation runs, so the operations below can use the board's PTP methods without
  // asking again. The code is the same as for a bad handle; only the message tells the two cases
  // apart.
  if (!pBrd->IP_SupportsPtp()) {
    ZEP_ERROR("PTP not supported on this board");
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pBrd);
}

// Reports and returns in one step, so an exported call can assign the code to its result and still
// reach the frame's end.
uint32_t InvalidPointers() {
  ZEP_ERROR("Invalid input pointers");
  return ZEPERR_INVALIDPOINTER;
}

constexpr uint32_t PTP_PORT = 0;

// The same checks for the internal calls, reported under their source.
template <class Op> uint32_t OnPtpBoardInternal(void *Handle, Op Operation) {
  // Keeps the order and the codes of OnPtpBoard, so a change to the contract belongs in both.
  CIpStreamBrdManager *pManager = CIpStreamBrdManager::ValidateHandle(Handle);
  if (!pManager) {
    ZEPI_ERROR_TEXT("Invalid board handle");
    return ZEPERR_INVALIDHANDLE;
  }
  IIpBrd *pBrd = pManager->GetIpBrd();
  if (!pBrd->IP_SupportsPtp()) {
    ZEPI_ERROR_TEXT("PTP not supported on this board");
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pBrd);
}
} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetPTPPortState(void *BoardHandle, ZEP_PTP_PORT_STATE *pState_E, uint32_t *pLocked_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetPTPPortState, Result_UL, (BoardHandle, pState_E, pLocked_UL), (pState_E, pLocked_UL))
  if (!pState_E || !pLocked_UL) {
    Result_UL = InvalidPointers();
  } else {
    // The status goes to a local first, and both outputs are written together only if the query
    // succeeds; after a failure they are as the caller left them.
    Result_UL = OnPtpBoard(BoardHandle, [&](IIpBrd &B) {
      IP_CONFIG_STATUS Status_X{};
      uint32_t Error_UL = B.IP_GetIPStatus(PTP_PORT, 0, &Status_X);
      if (Error_UL == ZEPERR_NOERROR) {
        *pState_E = static_cast<ZEP_PTP_PORT_STATE>(IpConverters_NS::IP2ZEP_PtpPortState(Status_X.PtpSyncStatus_UL));
        *pLocked_UL = Status_X.PtpLocked_UL;
      }
      return Error_UL;
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetPTPTime(void *BoardHandle, uint32_t *pSeconds_UL, uint32_t *pNanoseconds_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetPTPTime, Result_UL, (BoardHandle, pSeconds_UL, pNanoseconds_UL),
                      (pSeconds_UL, pNanoseconds_UL))
  if (!pSeconds_UL || !pNanoseconds_UL) {
    Result_UL = InvalidPointers();
  } else {
    Result_UL = OnPtpBoard(BoardHandle, [&](IIpBrd &B) {
      // The board gives 64-bit seconds while the exported output has 32 bits, so the cast below
      // keeps the low half. Values below 4294967296 come through unchanged.
      uint64_t Seconds_ULL = 0;
      uint32_t Nanoseconds_UL = 0;
      uint32_t Error_UL = B.IP_GetPTPTime(PTP_PORT, &Seconds_ULL, &Nanoseconds_UL);
      if (Error_UL == ZEPERR_NOERROR) {
        *pSeconds_UL = static_cast<uint32_t>(Seconds_ULL);
        *pNanoseconds_UL = Nanoseconds_UL;
      }
      return Error_UL;
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetPTPOffset(void *BoardHandle, uint32_t *pSeconds_UL, uint32_t *pNanoseconds_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetPTPOffset, Result_UL, (BoardHandle, pSeconds_UL, pNanoseconds_UL),
                      (pSeconds_UL, pNanoseconds_UL))
  if (!pSeconds_UL || !pNanoseconds_UL) {
    Result_UL = InvalidPointers();
  } else {
    // In other port states the call still returns the query's success but writes neither output,
    // so a program that wants a known value then must set both before calling.
    Result_UL = OnPtpBoard(BoardHandle, [&](IIpBrd &B) {
      IP_CONFIG_STATUS Status_X{};
      uint32_t Error_UL = B.IP_GetIPStatus(PTP_PORT, 0, &Status_X);
      // Only an uncalibrated or slave port has a master to be offset from.
      if (Error_UL == ZEPERR_NOERROR && (Status_X.PtpSyncStatus_UL == ZEP_PTP_PORT_STATE_UNCALIBRATED ||
                                         Status_X.PtpSyncStatus_UL == ZEP_PTP_PORT_STATE_SLAVE)) {
        *pSeconds_UL = Status_X.PtpOffsetSeconds_UL;
        *pNanoseconds_UL = Status_X.PtpOffsetNanoseconds_UL;
      }
      return Error_UL;
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Passes a fixed 0 and 1 as the last two arguments of IP_SetPTPProfile, where
// ZEPI_SetPTPConfiguration passes its caller's Value and 0. The two calls are therefore not
// interchangeable.
uint32_t ZEP_SetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION Configuration_X) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The record passed by value is recorded by its first 32 bits.
  uint32_t First_UL = Configuration_X.MulticastAddress_UL;
  ZEP_API_FRAME_BEGIN(ZEP_SetPTPConfiguration, Result_UL, (BoardHandle, First_UL), ())
  Result_UL = OnPtpBoard(BoardHandle, [&](IIpBrd &B) { return B.IP_SetPTPProfile(PTP_PORT, Configuration_X, 0, 1); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The board's method fills the caller's record directly, with no local copy in between as in the
// status calls.
uint32_t ZEP_GetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION *pConfiguration_X) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetPTPConfiguration, Result_UL, (BoardHandle, pConfiguration_X), ())
  if (!pConfiguration_X)
    Result_UL = InvalidPointers();
  else
    Result_UL = OnPtpBoard(BoardHandle, [&](IIpBrd &B) { return B.IP_GetPTPProfile(PTP_PORT, pConfiguration_X); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Works from constants alone and needs no board. A profile other than the two handled below gets
// the shared fields and a success code, while the remaining fields keep what the caller had in
// them.
uint32_t ZEP_CreatePTPDSFromProfile(ZEP_PTP_PROFILE Profile, ZEP_PTP_DEFAULT_DS *pDefaultDS_X, ZEP_PTP_PORT_DS *pPortDS_X) {
  const uint32_t Profile_E = static_cast<uint32_t>(Profile);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CreatePTPDSFromProfile, Result_UL, (Profile_E, pDefaultDS_X, pPortDS_X), ())
  if (!pDefaultDS_X || !pPortDS_X) {
    Result_UL = InvalidPointers();
  } else {
    // What every profile shares.
    pDefaultDS_X->NumberPorts_UW = 1;
    pDefaultDS_X->ClockAccuracy_UB = 0xFE;
    pDefaultDS_X->OffsetScaledLogVariance_UW = 1000;
    pPortDS_X->PortIdentity_UW = 0;
    pPortDS_X->DelayMechanism_E = ZEP_PTP_DELAYMECHANISM_E2E;
    pPortDS_X->VersionNumber_UB = 2;
    const bool St2059_B = Profile_E == ZEP_PTP_PROFILE_ST2059_2;
    // Both profiles write the same set of fields. Inside this branch a false St2059_B means AES67,
    // so each choice below reads as ST 2059-2 first, AES67 second.
    if (St2059_B || Profile_E == ZEP_PTP_PROFILE_AES67) {
      pDefaultDS_X->ClockClass_UB = 255;
      // In PTP the lower priority value wins the choice of master, so 255 places an AES67 clock
      // last and 128 in the middle.
      pDefaultDS_X->Priority1_UB = St2059_B ? 128 : 255;
      pDefaultDS_X->Priority2_UB = St2059_B ? 128 : 255;
      pDefaultDS_X->DomainNumber_UB = St2059_B ? 127 : 0;
      // The interval fields hold base-2 logarithms of seconds and may be negative: -3 means 0.125
      // s, or 8 messages a second, and 0 means one second.
      pPortDS_X->LogMinDelayReqInterval_B = St2059_B ? -3 : 0;
      pPortDS_X->PeerMeanPathDelay_UL = 0;
      // -2 is an announcement every 0.25 s and 1 is one every 2 s. With the timeout of 3 intervals
      // below, that makes 0.75 s or 6 s of silence.
      pPortDS_X->LogAnnounceInterval_B = St2059_B ? -2 : 1;
      pPortDS_X->AnnounceReceiptTimeout_UB = 3;
      pPortDS_X->LogSyncInterval_B = -3;
      pPortDS_X->LogMinPDelayReqInterval_B = -3;
    }
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// ---- Internal calls ---------------------------------------------------------------------------------

uint32_t ZEPI_SetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION Configuration, uint32_t Value) {
  // The internal calls have no frame end to reach, so they can return straight from their checks.
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnPtpBoardInternal(BoardHandle, [&](IIpBrd &B) {
    return B.IP_SetPTPProfile(PTP_PORT, Configuration, static_cast<int>(Value), 0);
  });
}

uint32_t ZEPI_GetPTPReceivedPackets(void *BoardHandle, uint32_t *pCount) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Tested before the handle, as in the exported calls, since the operation below writes through
  // pCount without asking.
  if (!pCount) {
    ZEPI_ERROR_TEXT("Invalid input pointers");
    return ZEPERR_INVALIDPOINTER;
  }
  return OnPtpBoardInternal(BoardHandle, [&](IIpBrd &B) {
    IP_CONFIG_STATUS Status_X{};
    uint32_t Error_UL = B.IP_GetIPStatus(PTP_PORT, 0, &Status_X);
    if (Error_UL == ZEPERR_NOERROR)
      *pCount = Status_X.PtpRxPackets_UL;
    return Error_UL;
  });
}

// Both values reach the board in the order given; the checks made here concern only the handle and
// PTP support.
uint32_t ZEPI_SetPTPTime(void *BoardHandle, uint32_t Time, uint32_t Second) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnPtpBoardInternal(BoardHandle, [&](IIpBrd &B) { return B.IP_SetPTPTime(PTP_PORT, Time, Second); });
}

ZEP_EXTERN_C_END
