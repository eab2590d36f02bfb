// The network side of the QuarlMa board, run by its MicroBlaze: MAC use,
// IP configuration and status, multicast membership, the RX and TX channel
// filters and headers, their statuses, ST 2022-5 FEC and the ST 2022-6
// media header; the network services the board does not have are refused.

#include "core/Boards/QuarlMa/QuarlMaBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace CQuarlMaDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
constexpr uint32_t PTP_SYNC_LOCKED = 5;
constexpr uint32_t GSTS_PTP_BIT = 30;
// Goes out as the sixth and last word of both RX records that IP_SetRXChannelConfig builds, for
// port 0 and port 1 alike.
constexpr uint32_t RX_FILTER_FLAGS = 0x30;
} // namespace

// Packs In into a word array, sends it and unpacks the answer into pOut. A null pOut asks for no
// answer words; NbOut_UL of 0 means the whole record, any other value a shorter answer. It takes
// no lock itself, so holding the board is left to the caller, as IP_GetMulticastStatus does with
// BOARD_MUTEX_SCP.
uint32_t CQuarlMaBoard::MailboxRecord(uint32_t Opcode_UL, const QuarlMa_MAILBOX_RECORD &In,
                                      QuarlMa_MAILBOX_RECORD *pOut, uint32_t NbOut_UL) {
  std::vector<uint32_t> InWords_UL(In.NbWords());
  In.FillParams(InWords_UL.data());
  if (pOut == nullptr)
    return mpDrvIF_X->MailboxCommand(Opcode_UL, InWords_UL.data(), In.NbWords(), nullptr, 0);
  if (NbOut_UL == 0)
    NbOut_UL = pOut->NbWords();
  // Room for the whole record even when the answer is shorter.
  std::vector<uint32_t> OutWords_UL(std::max(NbOut_UL, pOut->NbWords()));
  // NbOut_UL tells the board how much to answer, while the buffer may be longer. Its words start
  // at zero, so ExtractParams, which is given no length, finds zeros in whatever the answer leaves
  // unwritten instead of reading past the end.
  const uint32_t Status_UL =
      mpDrvIF_X->MailboxCommand(Opcode_UL, InWords_UL.data(), In.NbWords(), OutWords_UL.data(), NbOut_UL);
  // On failure pOut keeps what it held before, so callers test the status before they use the
  // record.
  if (Status_UL == DRV_STS_SUCCESS)
    pOut->ExtractParams(OutWords_UL.data());
  return Status_UL;
}

// Chooses the address first, then sends it with the enable state in one PHY configuration command.
// A caller's address is used only when Custom_i is set and Mac_ULL is not 0; the other cases read
// the flash, and a failed flash read ends the call before the port is touched.
uint32_t CQuarlMaBoard::IP_UseMACAddr(int Custom_i, uint32_t Port_E, uint64_t Mac_ULL, int Enable_i) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  // No address, or a factory one asked for: the flash's.
  if (Mac_ULL == 0 || Custom_i == 0) {
    uint64_t Flash_ULL = 0;
    // The second argument is 1 only for a custom request without an address. Custom_i = 1 with
    // Mac_ULL = 0 gives 1; Custom_i = 0 gives 0 whatever Mac_ULL holds, and the address passed in
    // is then replaced.
    if (mpDrvIF_X->Board_ReadMACAddrFromFlash(Port_UL, Mac_ULL == 0 && Custom_i != 0 ? 1 : 0, &Flash_ULL) !=
        DRV_STS_SUCCESS)
      return ZEPERR_OPERATIONFAILED;
    Mac_ULL = Flash_ULL;
  }
  return OnMicroblaze([&] {
    // The record named for the answer of the get command also serves as the input of the set
    // command, so a change to its layout affects what is sent here.
    QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT Config_X;
    Config_X.Port_UB = static_cast<uint8_t>(Port_UL);
    Config_X.MacAddress_ULL = Mac_ULL;
    // Both flags follow Enable_i, so disabling the interface turns its control packets off as
    // well; any nonzero Enable_i counts as 1.
    Config_X.InterfaceEnabled_UB = Config_X.ControlPacketEnabled_UB = Enable_i ? 1 : 0;
    return Map(MailboxRecord(QUARLMA_MB_PHY_CONFIG, Config_X, nullptr));
  });
}

// Does the work of IP_GetIPStatus with a port index already resolved, and takes no lock of its
// own: it must be called where the mailbox may be used, as from OnPortMicroblaze. A null pStatus_X
// still sends the command and returns its result.
uint32_t CQuarlMaBoard::ReadIPStatusLocked(uint32_t Port_UL, uint32_t Channel_UL, IP_CONFIG_STATUS *pStatus_X) {
  QuarlMa_GET_IP_STATUS_IN In_X;
  In_X.Channel_UB = static_cast<uint8_t>(Channel_UL);
  In_X.Port_UB = static_cast<uint8_t>(Port_UL);
  QuarlMa_GET_IP_STATUS_OUT Out_X;
  // Asks for NB_ANSWER_WORDS rather than the record's full length; MailboxRecord still allocates
  // room for the whole record.
  const uint32_t Status_UL =
      MailboxRecord(QUARLMA_MB_IP_STATUS, In_X, &Out_X, QuarlMa_GET_IP_STATUS_OUT::NB_ANSWER_WORDS);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  if (pStatus_X != nullptr) {
    // The status is built in a zeroed local and copied out whole at the end, so fields not set
    // here read 0 and the caller never sees a half-filled structure.
    IP_CONFIG_STATUS S_X = {};
    S_X.TxPackets_UL = Out_X.SentPackets_UL;
    S_X.RxPackets_UL = Out_X.ReceivedPackets_UL;
    S_X.ArpTxPackets_UL = Out_X.ArpSentPackets_UL;
    S_X.ArpRxPackets_UL = Out_X.ArpReceivedPackets_UL;
    S_X.ArpStatus_UL = Out_X.ArpStatus_UL;
    S_X.PtpTxPackets_UL = Out_X.PtpSentPackets_UL;
    S_X.PtpRxPackets_UL = Out_X.PtpReceivedPackets_UL;
    S_X.PtpSyncStatus_UL = Out_X.PtpSyncStatus_UL;
    S_X.PtpLocalSeconds_UL = Out_X.PtpLocalSeconds_UL;
    S_X.PtpLocalNanoseconds_UL = Out_X.PtpLocalNanoseconds_UL;
    S_X.PtpOffsetSeconds_UL = Out_X.PtpOffsetSeconds_UL;
    S_X.PtpOffsetNanoseconds_UL = Out_X.PtpOffsetNanoseconds_UL;
    S_X.PtpDriftNanoseconds_UL = Out_X.PtpDriftNanoseconds_UL;
    // Two sources can report the lock: the MicroBlaze's sync status, or failing that a bit of the
    // GSTS register. The register is read only when the status is not 5.
    if (Out_X.PtpSyncStatus_UL == PTP_SYNC_LOCKED)
      S_X.PtpLocked_UL = 1;
    else {
      uint32_t Gsts_UL = 0;
      // The result of the read is not tested; Gsts_UL starts at 0, so a read that leaves it alone
      // reports not locked. With 0x40000000 in the register, the shift by 30 and the mask give 1.
      mpDrvIF_X->Register_Get(1, QUARLMA_REG_GSTS, &Gsts_UL);
      S_X.PtpLocked_UL = (Gsts_UL >> GSTS_PTP_BIT) & 1;
    }
    *pStatus_X = S_X;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::IP_GetIPStatus(uint32_t Port_E, uint8_t Channel_UB, IP_CONFIG_STATUS *pStatus_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) { return ReadIPStatusLocked(Port_UL, Channel_UB, pStatus_X); });
}

uint32_t CQuarlMaBoard::IP_GetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    QuarlMa_GET_IP_CONFIG_IN In_X;
    In_X.Port_UB = static_cast<uint8_t>(Port_UL);
    QuarlMa_GET_IP_CONFIG_OUT Out_X;
    const uint32_t Status_UL = MailboxRecord(QUARLMA_MB_GET_IP_CONFIG, In_X, &Out_X);
    // The three values are assigned in the order address, mask, gateway, which must match the
    // field order of IP_EPIP_CONFIG. On failure the caller's structure is left as it was.
    if (Status_UL == DRV_STS_SUCCESS && pConfig_X != nullptr)
      *pConfig_X = {Out_X.IpAddress_UL, Out_X.SubnetMask_UL, Out_X.Gateway_UL};
    return Map(Status_UL);
  });
}

uint32_t CQuarlMaBoard::IP_SetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG Config_X) {
  ZEP_OPERATION;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    // As in IP_UseMACAddr, the get command's answer record is the set command's input. All three
    // addresses go out together, so a caller who wants to change one must first read the others
    // with IP_GetIPConfig.
    QuarlMa_GET_IP_CONFIG_OUT Out_X;
    Out_X.Port_UB = static_cast<uint8_t>(Port_UL);
    Out_X.IpAddress_UL = Config_X.IpAddress_UL;
    Out_X.SubnetMask_UL = Config_X.SubnetMask_UL;
    Out_X.Gateway_UL = Config_X.Gateway_UL;
    return Map(MailboxRecord(QUARLMA_MB_SET_IP_CONFIG, Out_X, nullptr));
  });
}

// Takes the board mutex by hand instead of going through OnPortMicroblaze. The port is resolved
// before the lock, so a bad port returns with nothing to release.
uint32_t CQuarlMaBoard::IP_GetMulticastStatus(uint32_t Port_E, uint32_t Group_UL, MULTICAST_STATUS *pStatus_X) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  if (LockMutex(BOARD_MUTEX_SCP) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  QuarlMa_GET_MULTICAST_STATUS_IN In_X;
  In_X.Port_UB = static_cast<uint8_t>(Port_UL);
  In_X.IpAddress_UL = Group_UL;
  QuarlMa_GET_MULTICAST_STATUS_OUT Out_X;
  const uint32_t Status_UL = MailboxRecord(QUARLMA_MB_MULTICAST_STATUS, In_X, &Out_X);
  // Released before the status is examined: the answer is already in the local Out_X, and both
  // outcomes pass through this single unlock.
  UnlockMutex(BOARD_MUTEX_SCP);
  if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr)
    pStatus_X->State_UL = Out_X.IgmpStatus_UB;
  return Map(Status_UL);
}

// Common path of the join, leave and leave-all calls: it sends one command to the board and, if
// that succeeds, mirrors the change in the shared group table. LeaveAll_UL takes precedence over
// Join_UL in the table update.
uint32_t CQuarlMaBoard::Multicast(uint32_t Port_E, uint32_t Group_UL, uint32_t Join_UL, uint32_t LeaveAll_UL) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  if (LockMutex(BOARD_MUTEX_SCP) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  QuarlMa_SET_MULTICAST_CONFIG_IN In_X;
  In_X.Port_UB = static_cast<uint8_t>(Port_UL);
  In_X.IpAddress_UL = Group_UL;
  In_X.Join_UB = static_cast<uint8_t>(Join_UL);
  In_X.LeaveAll_UB = static_cast<uint8_t>(LeaveAll_UL);
  const uint32_t Error_UL =
      Map(mpDrvIF_X->MailboxCommand_Set<QuarlMa_SET_MULTICAST_CONFIG_IN>(QUARLMA_MB_MULTICAST_CONFIG, In_X));
  // The table changes in the same hold as the command, so two processes
  // never interleave their updates.
  QUARLM_SHARED_INFO *pShared_X = GetQuarlMSharedInfo();
  // The table follows the board, so a refused command leaves it unchanged. Without a shared block
  // the command still counts as done and its result is returned.
  if (Error_UL == ZEPERR_NOERROR && pShared_X != nullptr) {
    uint32_t *pTable_UL = pShared_X->pMulticastGroup_UL;
    // The size is taken from the array member, not from pTable_UL, whose sizeof would be that of a
    // pointer and would clear only the first entries.
    if (LeaveAll_UL)
      std::memset(pTable_UL, 0, sizeof(pShared_X->pMulticastGroup_UL));
    else if (Join_UL) {
      // An entry of 0 is free, and the join takes the first one. No search for the same group is
      // made, so joining it twice fills two entries; the leave branch therefore walks the whole
      // table and clears every match.
      for (uint32_t &Entry_UL : pShared_X->pMulticastGroup_UL)
        if (Entry_UL == 0) {
          Entry_UL = Group_UL;
          break;
        }
    } else
      for (uint32_t &Entry_UL : pShared_X->pMulticastGroup_UL)
        if (Entry_UL == Group_UL)
          Entry_UL = 0;
  }
  UnlockMutex(BOARD_MUTEX_SCP);
  return Error_UL;
}

uint32_t CQuarlMaBoard::IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t) {
  return Multicast(Port_E, Group_UL, 1, 0);
}
uint32_t CQuarlMaBoard::IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t) {
  return Multicast(Port_E, Group_UL, 0, 0);
}
// The group is passed as 0 because the leave-all flag alone selects what is cleared.
uint32_t CQuarlMaBoard::IP_LeaveAllMulticastGroup(uint32_t Port_E, uint32_t) { return Multicast(Port_E, 0, 0, 1); }

// ---- Channels ------------------------------------------------------------------------------------

uint32_t CQuarlMaBoard::IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG C_X, uint8_t, int) {
  // The RX records built below have no place for a source address, so a request to filter on one
  // is refused instead of being silently ignored.
  if (C_X.IpSrc_UL != 0 || !Board_HasMicroBlaze())
    return ZEPERR_NOTIMPLEMENTED;
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    // Port 0 takes the main destination address and UDP port, port 1 the Sps ones, while the SSRC
    // is common to both. The record is a plain word array, so the order of the values matters.
    IP_RX_CHANNEL_CONFIG R_X = {{C_X.IpDst_UL, 0, C_X.PortDst_UL, 0, C_X.Ssrc_UL, RX_FILTER_FLAGS}};
    uint32_t Status_UL = mpDrvIF_X->Board_SetIPRXChannelConfig(0, static_cast<uint32_t>(Rx_i), R_X);
    // Port 1 is written only after port 0 succeeds. If port 1 then fails, the error is returned
    // and port 0 keeps its new filter.
    if (Status_UL == DRV_STS_SUCCESS) {
      R_X = {{C_X.SpsIpDst_UL, 0, C_X.SpsPortDst_UL, 0, C_X.Ssrc_UL, RX_FILTER_FLAGS}};
      Status_UL = mpDrvIF_X->Board_SetIPRXChannelConfig(1, static_cast<uint32_t>(Rx_i), R_X);
    }
    return Map(Status_UL);
  });
}

// pConfigs_X must point to two entries, one per port, even when the caller cares about one path
// only: the loop reads both. The other parameters are ignored.
uint32_t CQuarlMaBoard::IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X, int, uint8_t,
                                              int, int) {
  if (pConfigs_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_E);
  if (Tx_UL >= NB_TX_OUTPUTS)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    uint32_t Status_UL = DRV_STS_SUCCESS;
    // The status in the loop condition stops at the first failure, so an error on port 0 leaves
    // port 1 untouched, and an error on port 1 leaves port 0 already changed.
    for (uint32_t Port_UL = 0; Port_UL < 2 && Status_UL == DRV_STS_SUCCESS; ++Port_UL) {
      const IP_TXCHANNEL_CFG &C_X = pConfigs_X[Port_UL];
      const IP_TX_CHANNEL_CONFIG T_X{C_X.Ttl_UB,     C_X.Tos_UB,      C_X.MacDst_ULL, C_X.MacSrc_ULL, C_X.IpDst_UL,
                                     C_X.IpSrc_UL,   C_X.PortDst_UL,  C_X.PortSrc_UL, C_X.Ssrc_UL};
      Status_UL = mpDrvIF_X->Board_SetIPTXChannelConfig(Port_UL, Tx_UL, T_X);
    }
    return Map(Status_UL);
  });
}

// Reads both ports of a receive channel into pStatus_X, which must have room for two records and
// may not be null. Reset_UL is handed on to the driver for both; the status calls in this file
// pass 0.
uint32_t CQuarlMaBoard::ReadRxChannelStatus(uint32_t StreamType_E, IP_RX_CHANNEL_STATUS *pStatus_X,
                                            uint32_t Reset_UL) {
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    // A failure on port 1 returns with the first record possibly filled already. The callers pass
    // a local array and drop it on error, so their own output stays unchanged.
    for (uint32_t Port_UL = 0; Port_UL < 2; ++Port_UL)
      if (mpDrvIF_X->Board_GetIPRXChannelStatus(Port_UL, static_cast<uint32_t>(Rx_i), static_cast<int>(Reset_UL),
                                                &pStatus_X[Port_UL]) != DRV_STS_SUCCESS)
        return uint32_t(ZEPERR_OPERATIONFAILED);
    return uint32_t(ZEPERR_NOERROR);
  });
}

uint32_t CQuarlMaBoard::IP_GetRXChannelStatus(uint32_t StreamType_E, IP_RXCHANNEL_STS *pStatus_X) {
  IP_RX_CHANNEL_STATUS S_X[2] = {};
  if (uint32_t Error_UL = ReadRxChannelStatus(StreamType_E, S_X, 0))
    return Error_UL;
  if (pStatus_X != nullptr) {
    IP_RXCHANNEL_STS R_X = {};
    // Words 4 and 5 of each port's record: TTL and TOS; then the inter-
    // arrival time and datagram count of port 0.
    R_X.Ttl_UL = S_X[0].pWord_UL[0];
    R_X.Tos_UL = S_X[0].pWord_UL[1];
    R_X.SpsTtl_UL = S_X[1].pWord_UL[0];
    R_X.SpsTos_UL = S_X[1].pWord_UL[1];
    R_X.Pit_UL = S_X[0].Word19_UL;
    R_X.DatagramCount_UL = S_X[0].Word18_UL;
    // Valid_UL is reduced to 0 or 1, whatever nonzero value the driver reports.
    R_X.MainValid_UL = S_X[0].Valid_UL != 0;
    R_X.SpsValid_UL = S_X[1].Valid_UL != 0;
    *pStatus_X = R_X;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::IP_GetTXChannelStatus(uint32_t StreamType_E, IP_TXCHANNEL_STS *pStatus_X) {
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_E);
  if (Tx_UL >= NB_TX_OUTPUTS)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    uint32_t Count_UL = 0;
    // The count is that of port 0 alone, read with a reset argument of 0 so that polling does not
    // clear it.
    const uint32_t Status_UL = mpDrvIF_X->Board_GetIPTXChannelStatus(0, Tx_UL, 0, &Count_UL);
    if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr)
      pStatus_X->DatagramCount_UL = Count_UL;
    return Map(Status_UL);
  });
}

uint32_t CQuarlMaBoard::IP_ResetRXStatusCount(uint32_t Port_E, uint32_t StreamType_E) {
  ZEP_OPERATION;
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    // Uses the status call with its reset argument at 1 and no record to fill. Only the given port
    // is reset, so clearing both paths takes two calls.
    return Map(mpDrvIF_X->Board_GetIPRXChannelStatus(Port_UL, static_cast<uint32_t>(Rx_i), 1, nullptr));
  });
}

uint32_t CQuarlMaBoard::IP_ResetTXStatusCount(uint32_t Port_E, uint32_t StreamType_E) {
  ZEP_OPERATION;
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_E);
  if (Tx_UL >= NB_TX_OUTPUTS)
    return ZEPERR_BADARG;
  return OnPortMicroblaze(Port_E, [&](uint32_t Port_UL) {
    return Map(mpDrvIF_X->Board_GetIPTXChannelStatus(Port_UL, Tx_UL, 1, nullptr));
  });
}

uint32_t CQuarlMaBoard::IP_2022_GetRXChannelStatus(uint32_t StreamType_E, IP_2022_RXCHANNEL_STS *pStatus_X) {
  IP_RX_CHANNEL_STATUS S_X[2] = {};
  if (uint32_t Error_UL = ReadRxChannelStatus(StreamType_E, S_X, 0))
    return Error_UL;
  if (pStatus_X != nullptr) {
    // Unlike IP_GetRXChannelStatus, this fills the caller's structure field by field, so members
    // not assigned here keep their old contents.
    pStatus_X->Map_UB = S_X[0].Map_UB;
    pStatus_X->Frame_UB = S_X[0].Frame_UB;
    pStatus_X->FRate_UB = S_X[0].Frate_UB;
    pStatus_X->Sample_UB = S_X[0].Sample_UB;
    pStatus_X->TimestampDiff_UL = S_X[0].Word20_UL;
    // The header is the main path's, read while that path receives; the
    // difference between the paths' time stamps needs both.
    pStatus_X->HeaderValid_UL = S_X[0].Valid_UL != 0;
    pStatus_X->TimestampDiffValid_UL = S_X[0].Valid_UL != 0 && S_X[1].Valid_UL != 0;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::IP_2022_GetRXChannelFECStatus(uint32_t StreamType_E, IP_2022_RXCHANNELFEC_STS *pStatus_X) {
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    IP_RX_CHANNEL_FEC_STATUS F_X = {};
    if (mpDrvIF_X->Board_GetIPRXChannelFECStatus(static_cast<uint32_t>(Rx_i), &F_X) != DRV_STS_SUCCESS)
      return uint32_t(ZEPERR_OPERATIONFAILED);
    // The three words are copied by position, so their order must match the fields of
    // IP_2022_RXCHANNELFEC_STS.
    if (pStatus_X != nullptr)
      *pStatus_X = {F_X.pWord_UL[0], F_X.pWord_UL[1], F_X.pWord_UL[2]};
    return uint32_t(ZEPERR_NOERROR);
  });
}

uint32_t CQuarlMaBoard::IP_2022_SetTXChannelFECConfig(uint32_t StreamType_E, IP_2022_TXCHANNEL_FEC_CFG C_X) {
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_E);
  if (Tx_UL >= NB_TX_OUTPUTS)
    return ZEPERR_BADARG;
  return OnMicroblaze([&] {
    // Only the exact value 1 turns a flag on: an Enable_UL of 2 is sent as 0. Columns and rows are
    // passed on unchecked.
    const IP_TX_CHANNEL_FEC_CONFIG F_X{C_X.Enable_UL == 1 ? 1u : 0u, C_X.LevelB_UL == 1 ? 1u : 0u,
                                       C_X.BlockAligned_UL == 1 ? 1u : 0u, C_X.Columns_UB, C_X.Rows_UB};
    return Map(mpDrvIF_X->Board_SetIPTXChannelFECConfig(Tx_UL, F_X));
  });
}

// ---- Refused -------------------------------------------------------------------------------------

namespace {
// Logs the reason and returns ZEPERR_INVALIDHANDLE without touching the board. The calls below all
// end here, so their output arguments are left unwritten.
uint32_t Refuse(const char *pWhat_c) {
  ZEP_HELPER;
  DBG_INFO("%s", pWhat_c);
  return ZEPERR_INVALIDHANDLE;
}
} // namespace
uint32_t CQuarlMaBoard::IP_SetDHCPEnable(uint32_t, int) { ZEP_OPERATION; return Refuse("No DHCP support on this card"); }
uint32_t CQuarlMaBoard::IP_GetDHCPStatus(uint32_t, ZEP_IP_DHCP_STATUS *) {
  ZEP_OPERATION;
  return Refuse("No DHCP support on this card");
}
uint32_t CQuarlMaBoard::IP_SetMulticastFilterMode(uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("No IGMPv3 support on this card");
}
uint32_t CQuarlMaBoard::IP_AddMulticastSource(uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("No IGMPv3 support on this card");
}
uint32_t CQuarlMaBoard::IP_RemoveMulticastSource(uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("No IGMPv3 support on this card");
}
uint32_t CQuarlMaBoard::IP_EnableLLDP(uint32_t, uint32_t, ZEP_IP_LLDP_MANDATORY_TLV, const ZEP_IP_LLDP_OPTIONAL_TLV *,
                                      uint8_t) {
  ZEP_OPERATION;
  return Refuse("No LLDP support on this card");
}
uint32_t CQuarlMaBoard::IP_DisableLLDP(uint32_t, ZEP_IP_LLDP_MANDATORY_TLV) {
  ZEP_OPERATION;
  return Refuse("No LLDP support on this card");
}
