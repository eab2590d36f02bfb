// Network services of the QuarlMb board: every setting travels as a
// MicroBlaze record under board mutex 2; the PTP time under the board lock.

#include "core/Boards/QuarlMb/QuarlMbBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace CQuarlMbDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// Runs the network side of the two ports by exchanging byte-addressed records with the MicroBlaze
// through mpDrvIF_X. A typical call turns the public port value into an index, fills a record,
// sends it under an opcode and converts the driver status with Map. OnMicroblaze and
// OnPortMicroblaze wrap such exchanges, while ReadIPStatusLocked, SendLldpTlvs and
// ApplyRxEthernetFilteringConfig rely on a caller that is already inside one. Shared memory
// carries what later calls need: the PTP mode that decides whether a manual time is accepted, the
// joined multicast groups, and the RX filters stored but not yet applied.
constexpr uint32_t BAR1 = 1;
// Bit 30 of QUARLMB_REG_STATUS, the second sign of a PTP lock beside the sync status item.
constexpr uint32_t PTP_LOCK_BIT = 1u << 30;
// Value of status item 10 that counts as locked in ReadIPStatusLocked.
constexpr uint32_t PTP_SYNC_LOCKED = 5;
// Number of slots used in the shared pMulticastGroup_UL table; a slot holding 0 is free.
constexpr uint32_t NB_GROUPS = 16;
// The board takes an applied filter within this time.
constexpr auto FILTER_SETTLE = std::chrono::milliseconds(200);
// Type codes of the LLDP standard for the TLVs built here. Optional TLVs bring their own code in
// Type_UW.
enum LLDP_TLV_TYPE : uint32_t { TLV_END = 0, TLV_CHASSIS = 1, TLV_PORT = 2, TLV_TTL = 3 };
} // namespace

// ---- MAC, IP configuration and status ---------------------------------------------------------

uint32_t CQuarlMbBoard::IP_UseMACAddr(int Custom_i, uint32_t Port_E, uint64_t Mac_ULL, int Apply_i) {
  ZEP_OPERATION;
  // Three cases: a nonzero address with Custom_i set goes out as given; Custom_i of 0 reads the
  // flash whatever address was passed; address 0 with Custom_i set also reads the flash, but with
  // the second argument true. The work is done on the copy Mac_X because the flash read overwrites
  // it.
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    uint64_t Mac_X = Mac_ULL;
    // A given address is replaced by the factory one unless it is the custom one.
    if (Mac_X == 0 || Custom_i == 0) {
      const uint32_t Status_UL = mpDrvIF_X->Board_ReadMACAddrFromFlash(Port_UL, Mac_X == 0 && Custom_i != 0, &Mac_X);
      // A failed flash read ends the call before anything is sent, so the port's current address
      // is not replaced by an unread one.
      if (Status_UL != DRV_STS_SUCCESS)
        return Map(Status_UL);
    }
    return Map(
        mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_MAC, MakeMacConfig(Port_UL, Mac_X, static_cast<uint32_t>(Apply_i))));
  });
}

// The record is both question and answer: byte 1 names the port before the read, and the reply is
// taken from the same record. The three addresses start 16 bytes apart, at 4, 20 and 36, and one
// word of each is used. A null pConfig_X still performs the exchange and returns its status.
uint32_t CQuarlMbBoard::IP_GetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_IP_Config R;
    R.Byte(1, Port_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_IP_READ, &R);
    if (Status_UL == DRV_STS_SUCCESS && pConfig_X != nullptr)
      *pConfig_X = IP_EPIP_CONFIG{R.GetWord(4), R.GetWord(20), R.GetWord(36)};
    return Map(Status_UL);
  });
}

// Writes the same offsets that IP_GetIPConfig reads. Address, mask and gateway travel together, so
// a caller changing just one of them must first read the other two and pass them back.
uint32_t CQuarlMbBoard::IP_SetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG Config_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_IP_Config R;
    R.Byte(1, Port_UL);
    R.Word(4, Config_X.IpAddress_UL);
    R.Word(20, Config_X.SubnetMask_UL);
    R.Word(36, Config_X.Gateway_UL);
    return Map(mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_IP_WRITE, R));
  });
}

// Byte 4 of the answer is handed over as it is. On failure the caller's value stays untouched.
uint32_t CQuarlMbBoard::IP_GetPhyStatus(uint32_t Port_E, uint32_t *pConnected_UL) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_PHY_Status R;
    R.Byte(1, Port_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_PHY_STATUS, &R);
    if (Status_UL == DRV_STS_SUCCESS && pConnected_UL != nullptr)
      *pConnected_UL = R.GetByte(4);
    return Map(Status_UL);
  });
}

uint32_t CQuarlMbBoard::IP_SetDHCPEnable(uint32_t Port_E, int Enable_i) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_DHCP_Config R;
    R.Byte(1, Port_UL);
    // Any nonzero Enable_i is reduced to 1 before it goes into the record.
    R.Byte(4, Enable_i != 0 ? 1 : 0);
    return Map(mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_DHCP, R));
  });
}

// Bytes 4 and 7 of the answer form the public status; the state in byte 6 is traced and not
// returned.
uint32_t CQuarlMbBoard::IP_GetDHCPStatus(uint32_t Port_E, ZEP_IP_DHCP_STATUS *pStatus_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_DHCP_Config R;
    R.Byte(1, Port_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_DHCP_STATUS, &R);
    if (Status_UL == DRV_STS_SUCCESS) {
      DBG_INFO("DHCP State : %d", static_cast<int>(R.GetByte(6)));
      if (pStatus_X != nullptr)
        *pStatus_X = ZEP_IP_DHCP_STATUS{R.GetByte(4), R.GetByte(7)};
    }
    return Map(Status_UL);
  });
}

// Takes no lock itself: the caller must hold BOARD_MUTEX_SCP, as IP_GetIPStatus does. All items of
// the port and channel are read in one driver call and then spread over the public fields by
// index. On failure, or with a null pStatus_X, no field is written and only the status comes back.
uint32_t CQuarlMbBoard::ReadIPStatusLocked(uint32_t Port_UL, uint32_t Channel_UL, IP_CONFIG_STATUS *pStatus_X) {
  ZEP_HELPER;
  DBG_ENTER("IP_GetIPStatus: Port %d, Channel %d", static_cast<int>(Port_UL), static_cast<int>(Channel_UL));
  uint32_t It_UL[QUARLMB_NB_STATUS_ITEMS] = {};
  const uint32_t Status_UL = mpDrvIF_X->Mailbox_ReadAllDynamicStatuses(Port_UL, Channel_UL, It_UL);
  if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr) {
    uint32_t Board_UL = 0;
    mpDrvIF_X->Register_Get(BAR1, QUARLMB_REG_STATUS, &Board_UL);
    IP_CONFIG_STATUS &S = *pStatus_X;
    // Cleared first so that fields without a matching item read 0 instead of keeping the caller's
    // old content.
    S = IP_CONFIG_STATUS{};
    S.TxPackets_UL = It_UL[0];
    S.RxPackets_UL = It_UL[1];
    S.ArpTxPackets_UL = It_UL[2];
    S.ArpRxPackets_UL = It_UL[3];
    S.ArpStatus_UL = It_UL[4];
    S.PtpTxPackets_UL = It_UL[8];
    S.PtpRxPackets_UL = It_UL[9];
    S.PtpSyncStatus_UL = It_UL[10];
    S.PtpOffsetSeconds_UL = It_UL[11];
    S.PtpOffsetNanoseconds_UL = It_UL[12];
    S.PtpDriftNanoseconds_UL = It_UL[14];
    // Either sign is enough: sync status 5, or bit 30 of the board register. A sync status of 3
    // with the bit set therefore still reports 1.
    S.PtpLocked_UL = S.PtpSyncStatus_UL == PTP_SYNC_LOCKED || (Board_UL & PTP_LOCK_BIT) ? 1 : 0;
    // Each path owns four consecutive items from 20 + 4 * k: path 0 uses 20, 21 and 23, path 1
    // uses 24, 25 and 27. p[2] is the flushed-packet count and is skipped; p[3] is reduced to a 0
    // or 1 flag.
    for (uint32_t k = 0; k < 2; k++) {
      const uint32_t *p = &It_UL[20 + 4 * k];
      S.pPathDelay_X[k] = IP_PATH_DELAY{p[0], p[1], p[3] != 0 ? 1u : 0u};
    }
    auto Lu = [](uint32_t Value_UL) { return static_cast<unsigned long>(Value_UL); };
    const int Port_i = static_cast<int>(Port_UL), Channel_i = static_cast<int>(Channel_UL);
    DBG_DEBUG("IP_GetIPStatus: Port %d, Channel %d, SentPackets=%lu, ReceivedPackets=%lu, ArpSentPackets=%lu, "
              "ArpReceivedPackets=%lu, ArpStatus=%d, PtpSentPackets=%lu, PtpReceivedPackets=%lu, PtpSyncStatus=%d, "
              "PtpOffsetInSec=%lu, PtpOffsetInNano=%lu, PtpDriftInNano=%lu, PtpLocked=%d",
              Port_i, Channel_i, Lu(S.TxPackets_UL), Lu(S.RxPackets_UL), Lu(S.ArpTxPackets_UL), Lu(S.ArpRxPackets_UL),
              static_cast<int>(S.ArpStatus_UL), Lu(S.PtpTxPackets_UL), Lu(S.PtpRxPackets_UL),
              static_cast<int>(S.PtpSyncStatus_UL), Lu(S.PtpOffsetSeconds_UL), Lu(S.PtpOffsetNanoseconds_UL),
              Lu(S.PtpDriftNanoseconds_UL), static_cast<int>(S.PtpLocked_UL));
    // The flushed-packet counts (items 22 and 26) have no field in the
    // status record: they are traced only.
    DBG_DEBUG("IP_GetIPStatus: Port %d, Channel %d, 2022_7_Stream_0: Delay=%lu, ReceivedPackets=%lu, "
              "FlushedPackets=%lu",
              Port_i, Channel_i, Lu(It_UL[20]), Lu(It_UL[21]), Lu(It_UL[22]));
    DBG_DEBUG("IP_GetIPStatus: Port %d, Channel %d, 2022_7_Stream_1: Delay=%lu, ReceivedPackets=%lu, "
              "FlushedPackets=%lu",
              Port_i, Channel_i, Lu(It_UL[24]), Lu(It_UL[25]), Lu(It_UL[26]));
  }
  return Map(Status_UL);
}

// Locks by hand around ReadIPStatusLocked. The port and the driver are checked before the lock, so
// those early returns have nothing to release.
uint32_t CQuarlMbBoard::IP_GetIPStatus(uint32_t Port_E, uint8_t Channel_UB, IP_CONFIG_STATUS *pStatus_X) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (LockMutex(BOARD_MUTEX_SCP) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  // The result is kept in a variable so that the mutex is released on success and failure alike.
  const uint32_t Result_UL = ReadIPStatusLocked(Port_UL, Channel_UB, pStatus_X);
  UnlockMutex(BOARD_MUTEX_SCP);
  return Result_UL;
}

// ---- PTP ---------------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_GetPTPTime(uint32_t, uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL) {
  // The port argument is ignored: both ports give the same board time. Both output pointers are
  // required, and they are checked before the board lock is taken.
  if (pSeconds_ULL == nullptr || pNanoseconds_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  const uint32_t Result_UL = Map(mpDrvIF_X->GetPTPTime(pSeconds_ULL, pNanoseconds_UL));
  UnlockBoard();
  return Result_UL;
}

uint32_t CQuarlMbBoard::IP_SetPTPTime(uint32_t, uint64_t Seconds_ULL, uint32_t Nanoseconds_UL) {
  // Like the other operations that reach the MicroBlaze, refused first
  // without one.
  if (!Board_HasMicroBlaze())
    return ZEPERR_NOTIMPLEMENTED;
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  // This stays the answer when the shared block is absent or the stored PTP mode is not 0. That
  // mode is the one IP_SetPTPConfig recorded, so a configuration with mode 0 has to succeed before
  // a manual time is accepted.
  uint32_t Result_UL = ZEPERR_BADCONFIG;
  // A manual time only while the board does not follow a PTP master.
  if (GetQuarlMSharedInfo() != nullptr && GetQuarlMSharedInfo()->PtpMode_UL == 0)
    Result_UL = Map(mpDrvIF_X->SetPTPTime(Seconds_ULL, Nanoseconds_UL));
  UnlockBoard();
  return Result_UL;
}

// Unlike IP_GetIPConfig, a null pointer is refused before any exchange. IP_GetPTPProfile and
// IP_SetPTPProfile build on this read.
uint32_t CQuarlMbBoard::IP_GetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (pConfig_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  return OnMicroblaze([&] {
    Internal_NET_PTP_Config R;
    R.Byte(1, Port_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_PTP_READ, &R);
    // The 64-bit value is joined from two words, the low half at 24 and the high half at 28.
    // Widening to 64 bits comes before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    if (Status_UL == DRV_STS_SUCCESS)
      *pConfig_X = IP_PTP_CONFIG{R.GetByte(4), R.GetWord(8), static_cast<uint64_t>(R.GetWord(28)) << 32 | R.GetWord(24)};
    return Map(Status_UL);
  });
}

// Sends mode, event multicast address and the 64-bit word to one port, in the layout
// IP_GetPTPConfig reads back.
uint32_t CQuarlMbBoard::IP_SetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG Config_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_PTP_Config R;
    R.Byte(1, Port_UL);
    R.Byte(4, Config_X.Mode_UL);
    R.Word(8, Config_X.EventMulticastAddress_UL);
    // Low half first: 0x0011223344556677 puts 0x44556677 at 24 and 0x00112233 at 28.
    R.Word(24, static_cast<uint32_t>(Config_X.Word_ULL));
    R.Word(28, static_cast<uint32_t>(Config_X.Word_ULL >> 32));
    const uint32_t Result_UL = Map(mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_PTP_WRITE, R));
    // The mode is remembered only once the board has accepted it, because IP_SetPTPTime decides by
    // this copy whether a manual time is allowed.
    if (Result_UL == ZEPERR_NOERROR && GetQuarlMSharedInfo() != nullptr)
      GetQuarlMSharedInfo()->PtpMode_UL = Config_X.Mode_UL;
    return Result_UL;
  });
}

// Combines two reads: the multicast address comes from the PTP configuration, the rest from the
// profile record. The configuration is read first and outside the lambda because IP_GetPTPConfig
// makes its own OnMicroblaze call. The caller's structure is filled only when both reads succeed.
uint32_t CQuarlMbBoard::IP_GetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION *pConfiguration_X) {
  ZEP_OPERATION;
  if (pConfiguration_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  IP_PTP_CONFIG Config_X{};
  if (uint32_t Error_UL = IP_GetPTPConfig(Port_E, &Config_X))
    return Error_UL;
  uint32_t Port_UL = 0;
  // The result can be ignored here, since IP_GetPTPConfig has just converted the same Port_E
  // without error.
  PortIndex(Port_E, &Port_UL);
  return OnMicroblaze([&] {
    Internal_NET_PTP_Profile R;
    R.Byte(1, Port_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_PTP_PROFILE_READ, &R);
    if (Status_UL == DRV_STS_SUCCESS) {
      ZEP_PTP_CONFIGURATION &C = *pConfiguration_X;
      const uint32_t *w = R.Words();
      C.MulticastAddress_UL = Config_X.EventMulticastAddress_UL;
      C.Mode_UL = R.GetByte(5);
      C.DefaultDS_X.NumberPorts_UW = static_cast<uint16_t>(w[3]);
      C.DefaultDS_X.ClockAccuracy_UB = static_cast<uint8_t>(w[4]);
      C.DefaultDS_X.ClockClass_UB = static_cast<uint8_t>(w[5]);
      C.DefaultDS_X.OffsetScaledLogVariance_UW = static_cast<uint16_t>(w[6]);
      C.DefaultDS_X.Priority1_UB = static_cast<uint8_t>(w[7]);
      C.DefaultDS_X.Priority2_UB = static_cast<uint8_t>(w[8]);
      C.DefaultDS_X.DomainNumber_UB = static_cast<uint8_t>(w[9]);
      C.PortDS_X.PortIdentity_UW = static_cast<uint16_t>(w[11]);
      // Log intervals are signed and carried in the low byte of their word: 0xFD narrows to -3.
      // The same holds for words 14, 16 and 18.
      C.PortDS_X.LogMinDelayReqInterval_B = static_cast<int8_t>(w[12]);
      C.PortDS_X.PeerMeanPathDelay_UL = w[13];
      C.PortDS_X.LogAnnounceInterval_B = static_cast<int8_t>(w[14]);
      C.PortDS_X.AnnounceReceiptTimeout_UB = static_cast<uint8_t>(w[15]);
      C.PortDS_X.LogSyncInterval_B = static_cast<int8_t>(w[16]);
      C.PortDS_X.DelayMechanism_E = w[17];
      C.PortDS_X.LogMinPDelayReqInterval_B = static_cast<int8_t>(w[18]);
      C.PortDS_X.VersionNumber_UB = static_cast<uint8_t>(w[19]);
    }
    return Map(Status_UL);
  });
}

// Works in three steps: read the present configuration, write the profile record, then write the
// configuration with the new mode and multicast address. The first read is there to keep Word_ULL,
// which the profile structure does not supply and the final write would otherwise lose.
uint32_t CQuarlMbBoard::IP_SetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION C, int A_i, int B_i) {
  ZEP_OPERATION;
  IP_PTP_CONFIG Read_X{};
  if (uint32_t Error_UL = IP_GetPTPConfig(Port_E, &Read_X))
    return Error_UL;
  uint32_t Port_UL = 0;
  PortIndex(Port_E, &Port_UL);
  const uint32_t Result_UL = OnMicroblaze([&] {
    Internal_NET_PTP_Profile R;
    R.Byte(1, Port_UL);
    R.Byte(5, C.Mode_UL);
    uint32_t *w = R.Words();
    // A_i travels only in this word. B_i goes into word 10 and is also the mode of the closing
    // IP_SetPTPConfig call, so it ends up as the stored PTP mode.
    w[2] = static_cast<uint32_t>(A_i);
    w[3] = C.DefaultDS_X.NumberPorts_UW;
    w[4] = C.DefaultDS_X.ClockAccuracy_UB;
    w[5] = C.DefaultDS_X.ClockClass_UB;
    w[6] = C.DefaultDS_X.OffsetScaledLogVariance_UW;
    w[7] = C.DefaultDS_X.Priority1_UB;
    w[8] = C.DefaultDS_X.Priority2_UB;
    w[9] = C.DefaultDS_X.DomainNumber_UB;
    w[10] = static_cast<uint32_t>(B_i);
    // Fixed at 1; the caller's PortIdentity_UW is not sent, although IP_GetPTPProfile fills it
    // from this word.
    w[11] = 1;
    // The cast through uint8_t stops sign extension: -3 is sent as 0x000000FD and not as
    // 0xFFFFFFFD, which is the form IP_GetPTPProfile narrows back.
    w[12] = static_cast<uint8_t>(C.PortDS_X.LogMinDelayReqInterval_B);
    w[13] = C.PortDS_X.PeerMeanPathDelay_UL;
    w[14] = static_cast<uint8_t>(C.PortDS_X.LogAnnounceInterval_B);
    w[15] = C.PortDS_X.AnnounceReceiptTimeout_UB;
    w[16] = static_cast<uint8_t>(C.PortDS_X.LogSyncInterval_B);
    w[17] = C.PortDS_X.DelayMechanism_E;
    w[18] = static_cast<uint8_t>(C.PortDS_X.LogMinPDelayReqInterval_B);
    w[19] = C.PortDS_X.VersionNumber_UB;
    return Map(mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_PTP_PROFILE_WRITE, R));
  });
  // With the profile refused, the configuration and the remembered PTP mode stay as they were.
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  return IP_SetPTPConfig(Port_E, IP_PTP_CONFIG{static_cast<uint32_t>(B_i), C.MulticastAddress_UL, Read_X.Word_ULL});
}

// ---- IGMP ----------------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::SendIgmp(uint32_t Port_E, uint32_t Group_UL, uint32_t Operation_UL, int LeaveAll_i,
                                 uint32_t Mode_UL, uint32_t Version_UL, uint32_t Source_UL) {
  // Common path of the multicast operations: one record to the board, then the shared group table
  // brought into line. Filter mode and source operations match none of the branches below and
  // leave the table alone.
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    const uint32_t Result_UL = Map(mpDrvIF_X->MailboxCommand_Set(
        QUARLMB_OP_IGMP, MakeIgmp(Port_UL, Group_UL, Operation_UL, LeaveAll_i, Mode_UL, Version_UL, Source_UL)));
    QUARLM_SHARED_INFO *pShared_X = GetQuarlMSharedInfo();
    // The table follows the board, so a refused command must not change it.
    if (Result_UL != ZEPERR_NOERROR || pShared_X == nullptr)
      return Result_UL;
    // The table changes under the same mutex as the board's membership.
    uint32_t *pTable_UL = pShared_X->pMulticastGroup_UL;
    // Tested before the operation because leaving all groups also arrives as QUARLMB_IGMP_LEAVE,
    // with group 0. In the leave branch that group would match just the free slots and clear
    // nothing.
    if (LeaveAll_i) {
      std::memset(pTable_UL, 0, NB_GROUPS * 4);
    } else if (Operation_UL == QUARLMB_IGMP_LEAVE) {
      for (uint32_t i = 0; i < NB_GROUPS; i++)
        if (pTable_UL[i] == Group_UL)
          pTable_UL[i] = 0;
    } else if (Operation_UL == QUARLMB_IGMP_JOIN) {
      // The group goes into the first free slot; without the break it would fill every free one.
      // With slots {A, 0, B, 0}, joining C gives {A, C, B, 0}.
      for (uint32_t i = 0; i < NB_GROUPS; i++)
        if (pTable_UL[i] == 0) {
          pTable_UL[i] = Group_UL;
          break;
        }
    }
    return Result_UL;
  });
}

// GetDrvIGMPVersion passes 0 to 2 through and turns anything higher into 3, so an out-of-range
// version is sent as 3 and not refused. The two leave calls below do the same.
uint32_t CQuarlMbBoard::IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, Group_UL, QUARLMB_IGMP_JOIN, 0, 0, GetDrvIGMPVersion(Version_E), 0);
}
uint32_t CQuarlMbBoard::IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, Group_UL, QUARLMB_IGMP_LEAVE, 0, 0, GetDrvIGMPVersion(Version_E), 0);
}
// Group 0 is only a filler here; the flag of 1 is what selects all groups.
uint32_t CQuarlMbBoard::IP_LeaveAllMulticastGroup(uint32_t Port_E, uint32_t Version_E) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, 0, QUARLMB_IGMP_LEAVE, 1, 0, GetDrvIGMPVersion(Version_E), 0);
}
// The mode is limited to 2 by GetDrvIGMPFilterMode. The version field does not apply to filter and
// source operations and is sent as 0.
uint32_t CQuarlMbBoard::IP_SetMulticastFilterMode(uint32_t Port_E, uint32_t Group_UL, uint32_t Mode_E) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, Group_UL, QUARLMB_IGMP_FILTER_MODE, 0, GetDrvIGMPFilterMode(Mode_E), 0, 0);
}
uint32_t CQuarlMbBoard::IP_AddMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, Group_UL, QUARLMB_IGMP_ADD_SOURCE, 0, 0, 0, Source_UL);
}
uint32_t CQuarlMbBoard::IP_RemoveMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  ZEP_OPERATION;
  return SendIgmp(Port_E, Group_UL, QUARLMB_IGMP_REMOVE_SOURCE, 0, 0, 0, Source_UL);
}

// The question carries port and group; the state comes back in byte 20 of the same record. A null
// pStatus_X drops the state but still returns the status.
uint32_t CQuarlMbBoard::IP_GetMulticastStatus(uint32_t Port_E, uint32_t Group_UL, MULTICAST_STATUS *pStatus_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    Internal_NET_Multicast_Status R;
    R.Byte(1, Port_UL);
    R.Word(4, Group_UL);
    const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_MULTICAST_STATUS, &R);
    if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr)
      pStatus_X->State_UL = R.GetByte(20);
    return Map(Status_UL);
  });
}

// ---- LLDP ----------------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::SendLldpTlvs(uint32_t Port_UL, const ZEP_IP_LLDP_MANDATORY_TLV &M, bool Enable_B,
                                     const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB) {
  // Sends one TLV per exchange and stops at the first failure, so TLVs already sent stay with the
  // board. It must run inside the caller's OnMicroblaze, and it returns the raw driver status,
  // which the caller converts with Map.
  auto Send = [&](const Internal_NET_LLDPTLV_Config &R) { return mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_LLDP_TLV, R); };
  // Chassis and port identifiers: the subtype, then the value and what
  // follows it in the public record, up to the record's end.
  auto Identifier = [&](uint32_t Type_UL, uint32_t Subtype_UL, uint16_t Length_UW, const uint8_t *pValue_UB) {
    Internal_NET_LLDPTLV_Config R = MakeLldpTlv(Port_UL, Type_UL, Length_UW, nullptr, 0);
    R.Byte(9, Subtype_UL);
    const uint8_t *pEnd_UB = reinterpret_cast<const uint8_t *>(&M) + sizeof(M);
    // The copy length is the distance from the value to the end of the record, capped at 510
    // bytes. It is independent of Length_UW, which is what states the TLV's length.
    const size_t Count = std::min<size_t>(510, static_cast<size_t>(pEnd_UB - pValue_UB));
    R.Bytes_(10, pValue_UB, Count);
    return Send(R);
  };
  // LLDP fixes the order: chassis, port and time to live come first, optional TLVs follow, and the
  // end marker closes the list. Each step below runs only if the previous one succeeded.
  uint32_t Status_UL = Identifier(TLV_CHASSIS, M.ChassisIdSubtype_E, M.ChassisIdLength_UW, M.pChassisId_UB);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Identifier(TLV_PORT, M.PortIdSubtype_E, M.PortIdLength_UW, M.pPortId_UB);
  if (Status_UL == DRV_STS_SUCCESS) {
    Internal_NET_LLDPTLV_Config R = MakeLldpTlv(Port_UL, TLV_TTL, 2, nullptr, 0);
    // The caller's time to live is entered only when enabling; when switching off, the TLV goes
    // out without it.
    if (Enable_B) {
      R.Word(9, static_cast<uint32_t>(M.TimeToLive_UW) >> 8);
      R.Word(13, M.TimeToLive_UW);
    }
    Status_UL = Send(R);
  }
  // Optional TLVs belong to enabling only. With a count of 0 the pointer is never read, which lets
  // IP_DisableLLDP pass null.
  for (uint32_t i = 0; Status_UL == DRV_STS_SUCCESS && Enable_B && i < Count_UB; i++)
    Status_UL = Send(MakeLldpTlv(Port_UL, pOptional_X[i].Type_UW, pOptional_X[i].Length_UW, pOptional_X[i].pValue_UB,
                                 sizeof(pOptional_X[i].pValue_UB)));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Send(MakeLldpTlv(Port_UL, TLV_END, 0, nullptr, 0));
  return Status_UL;
}

// Loads the TLVs first and switches LLDP on last, so the port does not start announcing before its
// content is in place. If a TLV fails, the switch-on command is not sent.
uint32_t CQuarlMbBoard::IP_EnableLLDP(uint32_t Port_E, uint32_t Mode_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X,
                                      const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  // A null list is accepted as long as the count is 0.
  if (Count_UB != 0 && pOptional_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return OnMicroblaze([&] {
    uint32_t Status_UL = SendLldpTlvs(Port_UL, Mandatory_X, true, pOptional_X, Count_UB);
    // The configuration goes under the LLDP configuration opcode, as when
    // switching it off.
    if (Status_UL == DRV_STS_SUCCESS)
      Status_UL = mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_LLDP, MakeLldp(Port_UL, 1, Mode_E));
    return Map(Status_UL);
  });
}

// Mirrors IP_EnableLLDP: the mandatory TLVs are sent again without optional ones, then the
// configuration goes out with enable and mode both 0. The identifiers are therefore needed for
// switching off too.
uint32_t CQuarlMbBoard::IP_DisableLLDP(uint32_t Port_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    uint32_t Status_UL = SendLldpTlvs(Port_UL, Mandatory_X, false, nullptr, 0);
    if (Status_UL == DRV_STS_SUCCESS)
      Status_UL = mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_LLDP, MakeLldp(Port_UL, 0, 0));
    return Map(Status_UL);
  });
}

// ---- RX filters and TX headers ---------------------------------------------------------------------

uint32_t CQuarlMbBoard::SetRXChannelConfig(uint32_t StreamType_E, uint32_t Essence_UL, const IP_RXCHANNEL_CFG &C,
                                           uint8_t Port_UB, int Apply_i) {
  // Shared by the video, audio and ANC entry points, which differ only in the essence. Setting a
  // filter and applying it are separate commands; with Apply_i of 0 the filter is stored on the
  // board and left pending.
  const int Rx_i = GetRxIdx(StreamType_E);
  // The limits match the pending table, which has 2 ports and 2048 stream types, so nothing out of
  // range reaches Pending.
  if (Rx_i < 0 || Port_UB > 1 || StreamType_E >= 2048 || mpQuarlMbSharedInfo == nullptr)
    return ZEPERR_BADARG;
  // Port 0 takes the main destination address and UDP port, port 1 the Sps pair. Source, payload
  // type, mask and enable are common to both.
  const RX_FILTER Filter_X{Port_UB == 0 ? C.IpDst_UL : C.SpsIpDst_UL,
                           Port_UB == 0 ? C.PortDst_UL : C.SpsPortDst_UL,
                           C.IpSrc_UL,
                           C.PortSrc_UL,
                           C.PayloadType_UL,
                           C.FilterMask_UL,
                           C.Enable_UL};
  const auto Record_X = MakeEthernetFiltering(static_cast<uint32_t>(Rx_i), Port_UB, Essence_UL, Filter_X);
  return OnMicroblaze([&] {
    uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_RX_FILTER, Record_X);
    // Raised inside the exchange so that ApplyRxEthernetFilteringConfig can find the filter later,
    // and lowered again below if the apply succeeds at once.
    Pending(Port_UB, StreamType_E, Essence_UL) = 1;
    if (Apply_i && Status_UL == DRV_STS_SUCCESS) {
      Status_UL = mpDrvIF_X->MailboxCommand_Apply(QUARLMB_OP_RX_FILTER_APPLY, Record_X);
      if (Status_UL == DRV_STS_SUCCESS)
        Pending(Port_UB, StreamType_E, Essence_UL) = 0;
    }
    return Map(Status_UL);
  });
}

uint32_t CQuarlMbBoard::IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                              int Apply_i) {
  return SetRXChannelConfig(StreamType_E, QUARLMB_ESSENCE_VIDEO, Config_X, Port_UB, Apply_i);
}
uint32_t CQuarlMbBoard::IP_2110_SetRXChannelAudioConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X,
                                                        uint8_t Port_UB, int Apply_i) {
  return SetRXChannelConfig(StreamType_E, QUARLMB_ESSENCE_AUDIO, Config_X, Port_UB, Apply_i);
}
uint32_t CQuarlMbBoard::IP_2110_SetRXChannelAncConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X,
                                                      uint8_t Port_UB, int Apply_i) {
  return SetRXChannelConfig(StreamType_E, QUARLMB_ESSENCE_ANC, Config_X, Port_UB, Apply_i);
}

// Having nothing to do counts as success: a stream type without a receive index, a missing shared
// block and a flag of 0 all return without touching the board. It does not lock, so board mutex 2
// must already be held.
uint32_t CQuarlMbBoard::ApplyRxEthernetFilteringConfig(uint32_t Port_UL, uint32_t StreamType_UL, uint32_t Essence_UL) {
  const int Rx_i = GetRxIdx(StreamType_UL);
  if (Rx_i < 0 || mpQuarlMbSharedInfo == nullptr || Pending(Port_UL, StreamType_UL, Essence_UL) == 0)
    return ZEPERR_NOERROR;
  // Only receive index, port and essence are needed, because the filter values went to the board
  // with the earlier set command.
  Internal_NET_EthernetFiltering_Config R;
  R.Byte(1, static_cast<uint32_t>(Rx_i));
  R.Byte(2, Port_UL);
  R.Byte(3, Essence_UL);
  const uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Apply(QUARLMB_OP_RX_FILTER_APPLY, R);
  // The flag stays raised on failure, so a later call tries the same filter again.
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  Pending(Port_UL, StreamType_UL, Essence_UL) = 0;
  // The pause runs while the caller still holds the mutex, so other MicroBlaze exchanges wait for
  // these 200 ms as well.
  std::this_thread::sleep_for(FILTER_SETTLE);
  return ZEPERR_NOERROR;
}

// With IP_DATA_TYPE_ALL and three pending filters the settle pauses alone add up to 600 ms;
// essences with nothing pending add none. A failure skips the remaining essences, whose flags stay
// raised. A data type matching no branch returns success.
uint32_t CQuarlMbBoard::ApplyRxEthernetFilteringConfigForDataType(uint32_t Port_UL, uint32_t StreamType_UL,
                                                                  uint32_t DataType_UL) {
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (DataType_UL == IP_DATA_TYPE_AUDIO || DataType_UL == IP_DATA_TYPE_ALL)
    Result_UL = ApplyRxEthernetFilteringConfig(Port_UL, StreamType_UL, QUARLMB_ESSENCE_AUDIO);
  if (Result_UL == ZEPERR_NOERROR && (DataType_UL == IP_DATA_TYPE_ANC || DataType_UL == IP_DATA_TYPE_ALL))
    Result_UL = ApplyRxEthernetFilteringConfig(Port_UL, StreamType_UL, QUARLMB_ESSENCE_ANC);
  if (Result_UL == ZEPERR_NOERROR && (DataType_UL == IP_DATA_TYPE_VIDEO || DataType_UL == IP_DATA_TYPE_ALL))
    Result_UL = ApplyRxEthernetFilteringConfig(Port_UL, StreamType_UL, QUARLMB_ESSENCE_VIDEO);
  return Result_UL;
}

// The TX counterpart of SetRXChannelConfig, with the same split between set and apply. No pending
// flag is kept for TX: with Apply_i of 0 nothing here remembers that an apply is outstanding.
uint32_t CQuarlMbBoard::SetTXChannelConfig(uint32_t StreamType_E, uint32_t Essence_UL, const IP_TXCHANNEL_CFG &C,
                                           uint8_t Port_UB, int Apply_i) {
  if (Port_UB > 1)
    return ZEPERR_BADARG;
  const TX_HEADER Header_X{C.MacSrc_ULL, C.MacDst_ULL, C.IpSrc_UL, C.IpDst_UL, C.PortSrc_UL, C.PortDst_UL, C.Enable_UL};
  const auto Record_X = MakeTxEthernetHeader(Port_UB, GetTxIdxEx(StreamType_E), Essence_UL, Header_X);
  return OnMicroblaze([&] {
    uint32_t Status_UL = mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_TX_HEADER, Record_X);
    if (Apply_i && Status_UL == DRV_STS_SUCCESS)
      Status_UL = mpDrvIF_X->MailboxCommand_Apply(QUARLMB_OP_TX_HEADER_APPLY, Record_X);
    return Map(Status_UL);
  });
}

// pConfigs_X is an array indexed by port, so a call for port 1 needs at least two entries. Video
// is sent first; audio and ANC follow through the ST 2110 extension when AllEssences_i is set.
uint32_t CQuarlMbBoard::IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X,
                                              int AllEssences_i, uint8_t Port_UB, int Enable_i, int Apply_i) {
  if (pConfigs_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Checked here as well as in SetTXChannelConfig because Port_UB indexes the array before that
  // call is made.
  if (Port_UB > 1)
    return ZEPERR_BADARG;
  uint32_t Result_UL = SetTXChannelConfig(StreamType_E, QUARLMB_ESSENCE_VIDEO, pConfigs_X[Port_UB], Port_UB, Apply_i);
  CIp2110BrdExt *pExt = Ip2110Ext();
  // Without the extension only video is configured and the call still succeeds. Enable_i reaches
  // just the audio and ANC calls; the video header takes its enable from the configuration entry.
  if (Result_UL == ZEPERR_NOERROR && AllEssences_i && pExt != nullptr) {
    Result_UL = pExt->IP_SetTXChannelAudioConfig(StreamType_E, Port_UB, Enable_i, Apply_i);
    if (Result_UL == ZEPERR_NOERROR)
      Result_UL = pExt->IP_SetTXChannelAncConfig(StreamType_E, Port_UB, Enable_i, Apply_i);
  }
  return Result_UL;
}

uint32_t CQuarlMbBoard::IP_2110_SetTXChannelAudioConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X,
                                                        uint8_t Port_UB, int Apply_i) {
  return SetTXChannelConfig(StreamType_E, QUARLMB_ESSENCE_AUDIO, Config_X, Port_UB, Apply_i);
}
uint32_t CQuarlMbBoard::IP_2110_SetTXChannelAncConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X,
                                                      uint8_t Port_UB, int Apply_i) {
  return SetTXChannelConfig(StreamType_E, QUARLMB_ESSENCE_ANC, Config_X, Port_UB, Apply_i);
}

// ---- Receive statuses --------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_GetRXChannelStatus(uint32_t StreamType_E, IP_RXCHANNEL_STS *pStatus_X) {
  // Fills the status by treating it as an array of 32-bit words, each read from the board
  // separately within one OnMicroblaze call.
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    uint32_t *w = reinterpret_cast<uint32_t *>(pStatus_X);
    // One row per status word: where it goes, then the essence, item and port to read it from.
    struct Read {
      uint32_t Word_UL, Essence_UL, Item_UL, Port_UL;
    };
    // The word numbers depend on the layout of IP_RXCHANNEL_STS, so a change to that structure
    // must be matched here. {12, 2, 5, 1} reads item 5 of audio on port 1 into word 12. The rows
    // cover words 0 to 7 and 10 to 21; 8 and 9 are set afterwards.
    static constexpr Read kReads[] = {
        {0, 0, 8, 0},  {1, 0, 9, 0},  {2, 0, 8, 1},  {3, 0, 9, 1},  {4, 0, 5, 0},  {6, 0, 5, 1},  {5, 0, 1, 0},
        {7, 0, 1, 1},  {10, 2, 5, 0}, {12, 2, 5, 1}, {11, 2, 1, 0}, {13, 2, 1, 1}, {14, 2, 8, 0}, {15, 2, 8, 1},
        {16, 1, 5, 0}, {18, 1, 5, 1}, {17, 1, 1, 0}, {19, 1, 1, 1}, {20, 1, 8, 0}, {21, 1, 8, 1},
    };
    for (const Read &R : kReads) {
      const uint32_t Status_UL = mpDrvIF_X->Channel_ReadDynamicStatus(R.Essence_UL, R.Item_UL, R.Port_UL,
                                                                      static_cast<uint32_t>(Rx_i), &w[R.Word_UL]);
      // Stops at the first failure, when earlier words are already written and not yet scaled, so
      // the record is meaningful only on success.
      if (Status_UL != DRV_STS_SUCCESS)
        return Map(Status_UL);
    }
    w[8] = 1;
    w[9] = 1;
    // Inter-arrival times are counted in units of 6.4 ns.
    for (uint32_t Word_UL : {4u, 6u, 10u, 12u, 16u, 18u})
      w[Word_UL] = static_cast<uint32_t>(w[Word_UL] * 6.4);
    // The lambda has no declared return type, so its returns must all have one type; the
    // conversion makes this constant match what Map returns.
    return uint32_t(ZEPERR_NOERROR);
  });
}
