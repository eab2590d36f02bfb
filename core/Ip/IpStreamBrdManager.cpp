/*
 * Keeps the network settings of an IP board in a slice of the board shared block and passes each
 * change on to the board. Settings exist per Ethernet port, per channel, or per port and channel;
 * a setter writes its field first, then a send method builds the complete record from the slice
 * and hands it over. Setters keyed by a stream record run under a lock, and the methods ending in
 * Locked expect the caller to hold it. Most getters read the slice without asking the board.
 * SetSharedInfoPtr must come first, then ResetPropManager, which fills in the defaults and sends
 * them.
 */
#include "core/Ip/IpStreamBrdManager.h"

#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Ip/IpConverters.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Time/CTime.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <unistd.h>

// Every line of the manager, its traces too, names its source without its
// extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "IpStreamBrdManager"

using namespace IpConverters_NS;

namespace {

constexpr uint32_t BRDEXT_ID_IP_BOARD = 0x05000000;
// Base value only: each channel adds 16 times its index, so index 0 gets 0x12345600 and index 1
// gets 0x12345610.
constexpr uint32_t DEFAULT_SSRC = 0x12345600;
constexpr uint32_t DEFAULT_TTL = 128;
constexpr uint32_t DEFAULT_PAYLOAD_TYPE = 96;
// A MAC address is kept as one 48-bit number but travels through the properties as two words. For
// 0xAABBCCDDEEFF the low word is 0xCCDDEEFF and the high word is 0xAABB; each mask keeps the half
// that a write must leave alone.
constexpr uint64_t MAC_LOW_MASK = 0xFFFFFFFFull;
constexpr uint64_t MAC_HIGH_MASK = 0xFFFF00000000ull;
constexpr uint32_t MAX_LLDP_OPTIONAL_LENGTH = 512;

// Time and sleep come from one object, so ArpWait measures its time-out on the same clock it
// sleeps on.
class CSystemWaitClock : public IIpWaitClock {
public:
  uint64_t NowMs() override {
    Trelvane::Time::CTime Now;
    Now.GetTime();
    return Trelvane::Time::CTime::TimeToMilli(Now);
  }
  // usleep counts microseconds, hence the factor: 5 ms become 5000.
  void SleepMs(uint32_t Ms_UL) override { usleep(Ms_UL * 1000); }
};

// 0 or 1 for a TX port flag.
uint32_t TxPort(int PortFlag_i) { return PortFlag_i ? 1 : 0; }
// A port index that can index the per-port arrays (0 or 1).
bool ValidPortIdx(uint32_t Port_UL) { return Port_UL < IP_NB_PORTS; }

} // namespace

// The local static is built on the first call and shared by the whole process. Callers get a
// reference to it and must not delete it.
IIpWaitClock &IpSystemWaitClock() {
  static CSystemWaitClock Clock;
  return Clock;
}

// ---- Handles ---------------------------------------------------------------------------------------

CIpStreamBrdManager *CIpStreamBrdManager::ValidateHandle(void *BoardHandle) {
  // Works for any extension registered under the identifier that implements IIpBrdExt, not for one
  // class alone. The manager returned belongs to that extension and lives no longer than it does.
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  if (pBoard == nullptr)
    return nullptr;
  auto *pExt = dynamic_cast<IIpBrdExt *>(pBoard->FindBrdExt(BRDEXT_ID_IP_BOARD));
  return pExt ? pExt->GetIpStreamBrdManager() : nullptr;
}

// Null when the board class does not implement IIpBrd. The methods here use the result without a
// test, so the owner must be an extension of an IP board.
IIpBrd *CIpStreamBrdManager::GetIpBrd() const { return dynamic_cast<IIpBrd *>(mpOwner->GetBoard()); }

uint32_t CIpStreamBrdManager::GetSharedInfoSize() {
  // Rounds up to a multiple of 8 so that the slice placed behind this one stays aligned: 13 would
  // give 16, and 16 stays 16.
  return (sizeof(IPSTREAMBRDMANAGER_SHAREDINFO) + 7) & ~7u;
}

// Only attaches the slice and writes nothing to it. What the block held before stays visible until
// ResetPropManager, which makes use of that for the port addresses.
void CIpStreamBrdManager::SetSharedInfoPtr(unsigned char *pStart) {
  mpInfo_X = reinterpret_cast<IPSTREAMBRDMANAGER_SHAREDINFO *>(pStart);
}

// ---- Board properties and capabilities ------------------------------------------------------------

uint32_t CIpStreamBrdManager::RxBoardPropertyChannel(uint32_t StreamType_UL) {
  // Answers the stream type itself, or IP_NB_CHANNELS as the mark for no usable channel. On a
  // board with two logical RX channels, the property of RX index 2 exists but ends here, and the
  // callers turn the mark into ZEPERR_INVALIDPROPERTY.
  int Rx_i = GetRxIdx(StreamType_UL);
  if (StreamType_UL >= IP_NB_CHANNELS || Rx_i < 0 ||
      static_cast<uint32_t>(Rx_i) >= mpOwner->GetBoard()->GetNbOfLogicalRx())
    return IP_NB_CHANNELS;
  return StreamType_UL;
}

// ZEPERR_NOTFOUND is the starting result and stays for a property that is not handled here, which
// tells the extension to try its base. A channel property is stored, then the channel's record is
// sent again with its present enable flag, so a new port number does not switch a channel on or
// off.
uint32_t CIpStreamBrdManager::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  const uint32_t UdpType_UL = GetUDPPortStreamType(Property_UL);
  const uint32_t SpsType_UL = GetSPSUDPPortStreamType(Property_UL);
  const uint32_t SsrcType_UL = GetSSRCStreamType(Property_UL);
  // Only the video rows are this manager's; the audio and ancillary rows
  // belong to the ST 2110 extension.
  auto IsVideoRow = [Property_UL](uint32_t (*Map)(uint32_t)) {
    for (uint32_t i = 0; i < 4; ++i)
      if (Map(i) == Property_UL)
        return true;
    return false;
  };
  // Nothing goes to the board for this value or the IGMP version. The time-out is read by ArpWait
  // during its loop, and the version by the next join or leave.
  if (Property_UL == ZEP_IP_BRD_BP_ARP_TIMEOUT) {
    mpInfo_X->ArpTimeoutMs_UL = Value_UL;
    Result_UL = ZEPERR_NOERROR;
  } else if (Property_UL == ZEP_IP_BRD_BP_IGMP_REPORT_VERSION) {
    mpInfo_X->IgmpVersion_E = Value_UL;
    Result_UL = ZEPERR_NOERROR;
  } else if (UdpType_UL != NO_STREAM_TYPE && IsVideoRow(GetUDPPortBP)) {
    uint32_t t = RxBoardPropertyChannel(UdpType_UL);
    if (t == IP_NB_CHANNELS) {
      Result_UL = ZEPERR_INVALIDPROPERTY;
    } else {
      mpInfo_X->pRxUdpPort_UL[t] = Value_UL;
      Result_UL = IP_SetRXChannelConfig(t, 0, mpInfo_X->pEnable_UL[0][t], 0);
    }
  } else if (SpsType_UL != NO_STREAM_TYPE && IsVideoRow(GetSPSUDPPortBP)) {
    uint32_t t = RxBoardPropertyChannel(SpsType_UL);
    // SPS support is tested before the channel, so a board without it answers ZEPERR_INVALIDHANDLE
    // for each of the four SPS properties, even one whose channel it lacks. The record is then
    // sent for port 1, where the other two kinds use port 0.
    if (!GetIpBrd()->IP_SupportsSps()) {
      Result_UL = ZEPERR_INVALIDHANDLE;
    } else if (t == IP_NB_CHANNELS) {
      Result_UL = ZEPERR_INVALIDPROPERTY;
    } else {
      mpInfo_X->pRxSpsUdpPort_UL[t] = Value_UL;
      Result_UL = IP_SetRXChannelConfig(t, 1, mpInfo_X->pEnable_UL[1][t], 0);
    }
  } else if (SsrcType_UL != NO_STREAM_TYPE && IsVideoRow(GetSSRCBP)) {
    uint32_t t = RxBoardPropertyChannel(SsrcType_UL);
    if (t == IP_NB_CHANNELS) {
      Result_UL = ZEPERR_INVALIDPROPERTY;
    } else {
      mpInfo_X->pRxSsrc_UL[t] = Value_UL;
      Result_UL = IP_SetRXChannelConfig(t, 0, mpInfo_X->pEnable_UL[0][t], 0);
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpStreamBrdManager::GetBoardProperty(uint32_t Property_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  auto IsVideoRow = [Property_UL](uint32_t (*Map)(uint32_t)) {
    for (uint32_t i = 0; i < 4; ++i)
      if (Map(i) == Property_UL)
        return true;
    return false;
  };
  // Shared by the three channel properties. A channel the board lacks is reported before a null
  // pointer, and in both cases nothing is written.
  auto Read = [&](uint32_t StreamType_UL, const uint32_t *pArray_UL) {
    uint32_t t = RxBoardPropertyChannel(StreamType_UL);
    if (t == IP_NB_CHANNELS)
      return static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY);
    if (pValue_UL == nullptr)
      return static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
    *pValue_UL = pArray_UL[t];
    return static_cast<uint32_t>(ZEPERR_NOERROR);
  };
  if (Property_UL == ZEP_IP_BRD_BP_ARP_TIMEOUT) {
    if (pValue_UL == nullptr) {
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else {
      *pValue_UL = mpInfo_X->ArpTimeoutMs_UL;
      Result_UL = ZEPERR_NOERROR;
    }
  } else if (IsVideoRow(GetUDPPortBP)) {
    Result_UL = Read(GetUDPPortStreamType(Property_UL), mpInfo_X->pRxUdpPort_UL);
  } else if (IsVideoRow(GetSPSUDPPortBP)) {
    // Same order as in SetBoardProperty: missing SPS support wins over a missing channel.
    Result_UL = GetIpBrd()->IP_SupportsSps() ? Read(GetSPSUDPPortStreamType(Property_UL), mpInfo_X->pRxSpsUdpPort_UL)
                                             : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  } else if (IsVideoRow(GetSSRCBP)) {
    Result_UL = Read(GetSSRCStreamType(Property_UL), mpInfo_X->pRxSsrc_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpStreamBrdManager::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  IIpBrd *pBrd = GetIpBrd();
  // The switch only picks which board method to call, so the pointer test and the call stand once
  // below instead of in each case. An unknown capability leaves this null and gives
  // ZEPERR_NOTFOUND even with a null pValue_UL, which lets the extension ask its base.
  uint32_t (IIpBrd::*Query)() = nullptr;
  switch (Capability_UL) {
  case ZEP_IP_BOARD_CAP_ST2022_6: Query = &IIpBrd::IP_SupportsSt2022_6; break;
  case ZEP_IP_BOARD_CAP_ST2022_5: Query = &IIpBrd::IP_SupportsSt2022_5; break;
  case ZEP_IP_BOARD_CAP_ST2022_7: Query = &IIpBrd::IP_SupportsSt2022_7; break;
  case ZEP_IP_BOARD_CAP_ARP_IGMP: Query = &IIpBrd::IP_SupportsARP_IGMP; break;
  case ZEP_IP_BOARD_CAP_ST2110_10: Query = &IIpBrd::IP_SupportsSt2110_10; break;
  case ZEP_IP_BOARD_CAP_ST2110_20: Query = &IIpBrd::IP_SupportsSt2110_20; break;
  case ZEP_IP_BOARD_CAP_ST2110_30: Query = &IIpBrd::IP_SupportsSt2110_30; break;
  case ZEP_IP_BOARD_CAP_ST2110_40: Query = &IIpBrd::IP_SupportsSt2110_40; break;
  case ZEP_IP_BOARD_CAP_SPS: Query = &IIpBrd::IP_SupportsSps; break;
  case ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS: Query = &IIpBrd::IP_GetNbEthernetPorts; break;
  case ZEP_IP_BOARD_CAP_PTP: Query = &IIpBrd::IP_SupportsPtp; break;
  case ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH:
    Query = &IIpBrd::IP_GetAudioOnBoardSampleBufferDepth;
    break;
  case ZEP_IP_BOARD_CAP_DHCP: Query = &IIpBrd::IP_SupportsDHCP; break;
  case ZEP_IP_BOARD_CAP_IGMPv3: Query = &IIpBrd::IP_SupportsIGMPv3; break;
  case ZEP_IP_BOARD_CAP_LLDP: Query = &IIpBrd::IP_SupportsLLDP; break;
  default: break;
  }
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  if (Query != nullptr && pValue_UL == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (Query != nullptr) {
    *pValue_UL = (pBrd->*Query)();
    Result_UL = ZEPERR_NOERROR;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Ethernet ports ----------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::IP_SetIPConfig(uint32_t PortIdx_UL) {
  // The board takes address, mask and gateway as one set, so changing one sends the stored values
  // of the other two with it. The values are matched to the fields by position.
  IP_EPIP_CONFIG Config_X{mpInfo_X->pIpAddress_UL[PortIdx_UL], mpInfo_X->pSubnetMask_UL[PortIdx_UL],
                          mpInfo_X->pGateway_UL[PortIdx_UL]};
  return GetIpBrd()->IP_SetIPConfig(PortIdx_UL, Config_X);
}

uint32_t CIpStreamBrdManager::IP_GetIPConfig(uint32_t PortIdx_UL) {
  IIpBrd *pBrd = GetIpBrd();
  // Without DHCP support the slice already holds what was set, so there is nothing to fetch. With
  // it the board may have obtained other values, and these replace the stored ones only after a
  // successful read.
  if (!pBrd->IP_SupportsDHCP())
    return ZEPERR_NOERROR;
  IP_EPIP_CONFIG Config_X{};
  uint32_t Error_UL = pBrd->IP_GetIPConfig(PortIdx_UL, &Config_X);
  if (Error_UL == ZEPERR_NOERROR) {
    mpInfo_X->pIpAddress_UL[PortIdx_UL] = Config_X.IpAddress_UL;
    mpInfo_X->pSubnetMask_UL[PortIdx_UL] = Config_X.SubnetMask_UL;
    mpInfo_X->pGateway_UL[PortIdx_UL] = Config_X.Gateway_UL;
  }
  return Error_UL;
}

// A board without DHCP support counts as a port with DHCP off and not as an error, which lets
// SetPortAddress use one test for both kinds of board. If the status read fails, the caller's
// variable is left as it was.
uint32_t CIpStreamBrdManager::IP_IsDHCPEnabled(uint32_t Port_E, int *pEnabled_i) {
  if (pEnabled_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  IIpBrd *pBrd = GetIpBrd();
  if (!pBrd->IP_SupportsDHCP()) {
    *pEnabled_i = 0;
    return ZEPERR_NOERROR;
  }
  ZEP_IP_DHCP_STATUS Status_X{};
  uint32_t Error_UL = pBrd->IP_GetDHCPStatus(Port_E, &Status_X);
  if (Error_UL == ZEPERR_NOERROR)
    *pEnabled_i = static_cast<int>(Status_X.Enabled_UL);
  return Error_UL;
}

// One path for address, mask and gateway: pField_UL points at the entry to change in the slice.
// With DHCP running the port's values come from the network, so a manual one is refused with
// ZEPERR_BADCONFIG before the lock is taken.
uint32_t CIpStreamBrdManager::SetPortAddress(uint32_t PortIdx_UL, uint32_t *pField_UL, uint32_t Value_UL) {
  int Dhcp_i = 0;
  uint32_t Error_UL = IP_IsDHCPEnabled(PortIdx_UL, &Dhcp_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (Dhcp_i)
    return ZEPERR_BADCONFIG;
  CBoard *pBoard = mpOwner->GetBoard();
  Error_UL = pBoard->LockBoardToSetParam(false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Writing the value already stored succeeds without a send.
  if (*pField_UL != Value_UL) {
    *pField_UL = Value_UL;
    Error_UL = IP_SetIPConfig(PortIdx_UL);
  }
  pBoard->UnlockBoard();
  return Error_UL;
}

uint32_t CIpStreamBrdManager::SetEthernetPortProperty(uint32_t Port_E, uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Ethernet port=%08x - Property_UL=%08xh - Value_UL=%08xh", Port_E, Property_UL, Value_UL);
  IIpBrd *pBrd = GetIpBrd();
  const int Port_i = GetPortIdx(Port_E);
  // Two tests in one: GetPortIdx gives -1 for an unknown port, and a known port may still be
  // missing on this board, as port 1 is on a board with one port. The cast is only reached for an
  // index of 0 or more.
  if (Port_i < 0 || static_cast<uint32_t>(Port_i) >= pBrd->IP_GetNbEthernetPorts()) {
    DBG_EXIT("Unsupported Ethernet port!");
    return ZEPERR_BADARG;
  }
  const uint32_t p = static_cast<uint32_t>(Port_i);
  CBoard *pBoard = mpOwner->GetBoard();
  uint32_t Result_UL = ZEPERR_NOERROR;
  switch (Property_UL) {
  case ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW:
    // Only stored: the high word's write sends the whole address.
    mpInfo_X->pCustomMac_ULL[p] = (mpInfo_X->pCustomMac_ULL[p] & MAC_HIGH_MASK) | Value_UL;
    break;
  case ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW:
    Result_UL = pBoard->LockBoardToSetParam(false);
    if (Result_UL != ZEPERR_NOERROR)
      break;
    // The value is widened before the shift, because shifting a 32-bit number by 32 is undefined.
    // A new address takes two writes, low word first: 0xCCDDEEFF is stored, then 0xAABB completes
    // it to 0xAABBCCDDEEFF and sends it.
    mpInfo_X->pCustomMac_ULL[p] = (static_cast<uint64_t>(Value_UL) << 32) | (mpInfo_X->pCustomMac_ULL[p] & MAC_LOW_MASK);
    Result_UL = pBrd->IP_WriteCustomMACAddr(p, mpInfo_X->pCustomMac_ULL[p]);
    // When the port already runs on its custom address, the board is told to use the new one at
    // once. Otherwise the address waits until the use property is switched on.
    if (Result_UL == ZEPERR_NOERROR && mpInfo_X->pUseCustomMac_UL[p])
      Result_UL = pBrd->IP_UseMACAddr(1, p, mpInfo_X->pCustomMac_ULL[p], 1);
    pBoard->UnlockBoard();
    break;
  case ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR:
    Result_UL = pBoard->LockBoardToSetParam(false);
    if (Result_UL != ZEPERR_NOERROR)
      break;
    // An unchanged flag sends nothing. Switching off passes 0 in place of the custom address,
    // which stays stored for the next time it is switched on.
    if (mpInfo_X->pUseCustomMac_UL[p] != Value_UL) {
      mpInfo_X->pUseCustomMac_UL[p] = Value_UL;
      Result_UL = pBrd->IP_UseMACAddr(static_cast<int>(Value_UL), p, Value_UL ? mpInfo_X->pCustomMac_ULL[p] : 0, 1);
    }
    pBoard->UnlockBoard();
    break;
  // These three cases take no lock of their own, since SetPortAddress locks and unlocks around its
  // store and send.
  case ZEP_IP_BRD_EP_IP_ADDR:
    Result_UL = SetPortAddress(p, &mpInfo_X->pIpAddress_UL[p], Value_UL);
    break;
  case ZEP_IP_BRD_EP_SUBNET_MASK:
    Result_UL = SetPortAddress(p, &mpInfo_X->pSubnetMask_UL[p], Value_UL);
    break;
  case ZEP_IP_BRD_EP_GATEWAY_ADDR:
    Result_UL = SetPortAddress(p, &mpInfo_X->pGateway_UL[p], Value_UL);
    break;
  case ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW:
  case ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW:
  case ZEP_IP_BRD_EP_PACKET_COUNT:
  case ZEP_IP_BRD_EP_PACKET_ERROR:
  case ZEP_IP_BRD_EP_SFP_CAGE_CONNECTED:
  case ZEP_IP_BRD_EP_TOTAL_BITRATE:
    ZEP_ERROR_AS("IpStreamBrdManager", "Read-only property");
    Result_UL = ZEPERR_READONLYPROPERTY;
    break;
  default:
    ZEP_ERROR_AS("IpStreamBrdManager", "Invalid property index");
    Result_UL = ZEPERR_INVALIDPROPERTY;
    break;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpStreamBrdManager::GetEthernetPortProperty(uint32_t Port_E, uint32_t Property_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Ethernet port=%08x - Property_UL=%08xh - pValue_UL=%16ph", Port_E, Property_UL,
            static_cast<void *>(pValue_UL));
  IIpBrd *pBrd = GetIpBrd();
  uint32_t Result_UL = ZEPERR_NOERROR;
  const int Port_i = GetPortIdx(Port_E);
  // The checks run from property to port to pointer, so a call with several bad arguments reports
  // the first of these. The switch below can then index the arrays and write through the pointer
  // without testing again.
  if (Property_UL >= NB_ZEP_IP_BRD_ETHERNETPORTPROPERTY) {
    ZEP_ERROR_AS("IpStreamBrdManager", "Invalid property index");
    Result_UL = ZEPERR_INVALIDPROPERTY;
  } else if (Port_i < 0 || static_cast<uint32_t>(Port_i) >= pBrd->IP_GetNbEthernetPorts()) {
    // The per-port arrays have two entries: another port must not reach them.
    Result_UL = ZEPERR_BADARG;
  } else if (pValue_UL == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    const uint32_t p = static_cast<uint32_t>(Port_i);
    switch (Property_UL) {
    case ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW:
      *pValue_UL = static_cast<uint32_t>(mpInfo_X->pFactoryMac_ULL[p] & MAC_LOW_MASK);
      break;
    case ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW:
      *pValue_UL = static_cast<uint32_t>((mpInfo_X->pFactoryMac_ULL[p] >> 32) & 0xFFFF);
      break;
    case ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW:
      *pValue_UL = static_cast<uint32_t>(mpInfo_X->pCustomMac_ULL[p] & MAC_LOW_MASK);
      break;
    case ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW:
      *pValue_UL = static_cast<uint32_t>((mpInfo_X->pCustomMac_ULL[p] >> 32) & 0xFFFF);
      break;
    case ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR:
      *pValue_UL = mpInfo_X->pUseCustomMac_UL[p];
      break;
    // The three address cases ask the board first, because with DHCP the stored values may be out
    // of date.
    case ZEP_IP_BRD_EP_IP_ADDR:
      IP_GetIPConfig(p); // a failed refresh leaves the stored value
      *pValue_UL = mpInfo_X->pIpAddress_UL[p];
      break;
    case ZEP_IP_BRD_EP_SUBNET_MASK:
      IP_GetIPConfig(p);
      *pValue_UL = mpInfo_X->pSubnetMask_UL[p];
      break;
    case ZEP_IP_BRD_EP_GATEWAY_ADDR:
      IP_GetIPConfig(p);
      *pValue_UL = mpInfo_X->pGateway_UL[p];
      break;
    case ZEP_IP_BRD_EP_PACKET_COUNT:
      Result_UL = pBrd->IP_GetPacketCount(p, 0, pValue_UL);
      break;
    case ZEP_IP_BRD_EP_PACKET_ERROR:
      Result_UL = pBrd->IP_GetPacketErrorCount(p, 0, pValue_UL);
      break;
    // The result is preset to 0, so that is what the caller reads when the board writes nothing.
    case ZEP_IP_BRD_EP_SFP_CAGE_CONNECTED:
      *pValue_UL = 0;
      Result_UL = pBrd->IP_GetPhyStatus(p, pValue_UL);
      break;
    case ZEP_IP_BRD_EP_TOTAL_BITRATE:
      Result_UL = pBrd->IP_GetTotalBitrate(p, 0, pValue_UL);
      break;
    default:
      break;
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Multicast and LLDP -------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL) {
  if (!IsMulticastGroup(Group_UL))
    return ZEPERR_BADARG;
  IIpBrd *pBrd = GetIpBrd();
  uint32_t Error_UL = pBrd->IP_JoinMulticastGroup(Port_E, Group_UL, mpInfo_X->IgmpVersion_E);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // An accepted request does not prove membership, so the board is asked for the group's state
  // afterwards. States 1 and 2 count as success, and another state gives ZEPERR_OPERATIONFAILED
  // although the request itself went through.
  MULTICAST_STATUS Status_X{};
  Error_UL = pBrd->IP_GetMulticastStatus(Port_E, Group_UL, &Status_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  return (Status_X.State_UL == 1 || Status_X.State_UL == 2) ? ZEPERR_NOERROR : ZEPERR_OPERATIONFAILED;
}

uint32_t CIpStreamBrdManager::IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL) {
  if (!IsMulticastGroup(Group_UL))
    return ZEPERR_BADARG;
  IIpBrd *pBrd = GetIpBrd();
  // The version in force now is used, which need not be the one the group was joined with if it
  // was changed in between.
  uint32_t Error_UL = pBrd->IP_LeaveMulticastGroup(Port_E, Group_UL, mpInfo_X->IgmpVersion_E);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  MULTICAST_STATUS Status_X{};
  Error_UL = pBrd->IP_GetMulticastStatus(Port_E, Group_UL, &Status_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The counterpart of the join test: only state 0 counts as having left.
  return Status_X.State_UL == 0 ? ZEPERR_NOERROR : ZEPERR_OPERATIONFAILED;
}

uint32_t CIpStreamBrdManager::IP_SetMulticastFilterMode(uint32_t Port_E, uint32_t Group_UL, uint32_t Mode_E) {
  return IsMulticastGroup(Group_UL) ? GetIpBrd()->IP_SetMulticastFilterMode(Port_E, Group_UL, Mode_E)
                                    : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CIpStreamBrdManager::IP_AddMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  return IsMulticastGroup(Group_UL) ? GetIpBrd()->IP_AddMulticastSource(Port_E, Group_UL, Source_UL)
                                    : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CIpStreamBrdManager::IP_RemoveMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  return IsMulticastGroup(Group_UL) ? GetIpBrd()->IP_RemoveMulticastSource(Port_E, Group_UL, Source_UL)
                                    : static_cast<uint32_t>(ZEPERR_BADARG);
}

// Takes effect with the next join or leave. Groups joined earlier are not joined again, and the
// value is stored without a check.
uint32_t CIpStreamBrdManager::IP_SetMulticastVersion(uint32_t Version_E) {
  mpInfo_X->IgmpVersion_E = Version_E;
  return ZEPERR_NOERROR;
}

uint32_t CIpStreamBrdManager::IP_GetMulticastVersion(uint32_t *pVersion_E) {
  if (pVersion_E == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pVersion_E = mpInfo_X->IgmpVersion_E;
  return ZEPERR_NOERROR;
}

// Refuses a time to live of 0 and identifiers that are too long. The chassis limit is a parameter
// because the callers differ: a chassis identifier of 255 bytes passes for enabling and fails for
// disabling. The port identifier may have 254 bytes in both.
uint32_t CIpStreamBrdManager::CheckLldp(const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X, uint32_t MaxChassisId_UL) {
  if (Mandatory_X.TimeToLive_UW == 0 || Mandatory_X.ChassisIdLength_UW > MaxChassisId_UL ||
      Mandatory_X.PortIdLength_UW > 254)
    return ZEPERR_BADARG;
  return ZEPERR_NOERROR;
}

uint32_t CIpStreamBrdManager::IP_EnableLLDP(uint32_t Port_E, uint32_t Mode_E,
                                            const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X,
                                            const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB) {
  if (CheckLldp(Mandatory_X, 255) != ZEPERR_NOERROR)
    return ZEPERR_BADARG;
  // Has to come before the loop, which reads through the pointer. With a count of 0 a null pointer
  // is fine, and the board is then given null whatever the caller passed.
  if (Count_UB != 0 && pOptional_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // All optional entries are checked before the board is called, so one bad entry means that
  // nothing is sent. A length of 512 passes and 513 fails.
  for (uint32_t i = 0; i < Count_UB; ++i)
    if (pOptional_X[i].Length_UW > MAX_LLDP_OPTIONAL_LENGTH)
      return ZEPERR_BADARG;
  return GetIpBrd()->IP_EnableLLDP(Port_E, Mode_E, Mandatory_X, Count_UB ? pOptional_X : nullptr, Count_UB);
}

uint32_t CIpStreamBrdManager::IP_DisableLLDP(uint32_t Port_E, const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X) {
  if (CheckLldp(Mandatory_X, 254) != ZEPERR_NOERROR)
    return ZEPERR_BADARG;
  return GetIpBrd()->IP_DisableLLDP(Port_E, Mandatory_X);
}

// ---- Board reset ---------------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::ResetPropManager() {
  // The order of the steps matters: port data and the IGMP version first, then the multicast
  // groups and DHCP, and last the channels, whose records are built from what the earlier steps
  // stored.
  IIpBrd *pBrd = GetIpBrd();
  CBoard *pBoard = mpOwner->GetBoard();
  const uint32_t NbRx_UL = pBoard->GetNbOfPhysicalRx();
  const uint32_t NbTx_UL = pBoard->GetNbOfPhysicalTx();
  for (uint32_t i = 0; i < NbRx_UL; ++i) {
    pBrd->IP_ResetEthCount(0, i);
    pBrd->IP_ResetEthCount(1, i);
  }
  // Both addresses of each port are read from the board before a channel is reset, since the
  // factory or the custom one becomes the source MAC in each TX record sent further down.
  for (uint32_t p = 0; p < IP_NB_PORTS; ++p)
    pBrd->IP_ReadMACAddr(0, p, &mpInfo_X->pFactoryMac_ULL[p]);
  for (uint32_t p = 0; p < IP_NB_PORTS; ++p)
    pBrd->IP_ReadMACAddr(1, p, &mpInfo_X->pCustomMac_ULL[p]);
  // The custom address is switched off both in the slice and on the board, so that the flag and
  // the hardware agree. The address read above stays available for a later switch.
  for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
    mpInfo_X->pUseCustomMac_UL[p] = 0;
    pBrd->IP_UseMACAddr(0, p, 0, 1);
  }
  mpInfo_X->ArpTimeoutMs_UL = DEFAULT_ARP_TIMEOUT_MS;
  // Set before the groups are left, because the leave call below takes the version from the slice.
  mpInfo_X->IgmpVersion_E = pBrd->IP_SupportsIGMPv3() ? ZEP_IP_BRD_IGMP_VERSION_V3 : ZEP_IP_BRD_IGMP_VERSION_V2;
  // The addresses are those the slice already held. A port whose address is still 0 is passed
  // over.
  for (uint32_t p = 0; p < IP_NB_PORTS; ++p)
    if (mpInfo_X->pIpAddress_UL[p] != 0)
      pBrd->IP_LeaveAllMulticastGroup(p, mpInfo_X->IgmpVersion_E);
  if (pBrd->IP_SupportsDHCP()) {
    pBrd->IP_SetDHCPEnable(0, 0);
    pBrd->IP_SetDHCPEnable(1, 0);
  }
  // Index and stream type are two numberings: i is the physical RX channel and t the row in the
  // arrays. RX 0 gets UDP port 16 and SSRC 0x12345600, RX 1 gets 32 and 0x12345610, so the
  // channels start out different from each other.
  for (uint32_t i = 0; i < NbRx_UL; ++i) {
    const uint32_t t = GetRxStreamType(static_cast<int>(i));
    if (t >= IP_NB_CHANNELS)
      continue;
    mpInfo_X->pRxUdpPort_UL[t] = mpInfo_X->pRxSpsUdpPort_UL[t] = 16 * (i + 1);
    mpInfo_X->pRxSsrc_UL[t] = DEFAULT_SSRC + 16 * i;
    // Must follow the two assignments above, because it sends the RX record, which contains the
    // UDP ports and the SSRC.
    ResetStreamPropManager(t, 1);
  }
  for (uint32_t i = 0; i < NbTx_UL; ++i) {
    const uint32_t t = GetTxStreamType(static_cast<int>(i));
    if (t < IP_NB_CHANNELS)
      ResetStreamPropManager(t, 1);
  }
  return ZEPERR_NOERROR;
}

// ---- Channel records -------------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::IP_PrefillTXChannelConfig(uint32_t StreamType_UL, uint32_t Port_E,
                                                        IP_TXCHANNEL_CFG *pConfig_X) {
  // Copies the stored settings of one port and channel into a record and sends nothing. A failed
  // check leaves the caller's record untouched.
  if (pConfig_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const int Port_i = GetPortIdx(Port_E);
  if (Port_i < 0 || StreamType_UL >= IP_NB_CHANNELS)
    return ZEPERR_BADARG;
  const uint32_t p = static_cast<uint32_t>(Port_i), t = StreamType_UL;
  const IPSTREAMBRDMANAGER_SHAREDINFO &I = *mpInfo_X;
  pConfig_X->Ttl_UB = I.pTtl_UB[p][t];
  pConfig_X->Tos_UB = I.pTos_UB[p][t];
  pConfig_X->MacDst_ULL = I.pMacDst_ULL[p][t];
  pConfig_X->IpDst_UL = I.pIpDst_UL[p][t];
  pConfig_X->PortDst_UL = I.pPortDst_UL[p][t];
  // Source MAC and source IP belong to the port, not to the channel. They are looked up each time
  // a record is built, so a changed port address enters a channel's record at that channel's next
  // send.
  pConfig_X->MacSrc_ULL = I.pUseCustomMac_UL[p] ? I.pCustomMac_ULL[p] : I.pFactoryMac_ULL[p];
  pConfig_X->IpSrc_UL = I.pIpAddress_UL[p];
  pConfig_X->PortSrc_UL = I.pPortSrc_UL[p][t];
  pConfig_X->Ssrc_UL = I.pTxSsrc_UL[t];
  pConfig_X->Enable_UL = I.pEnable_UL[p][t];
  return ZEPERR_NOERROR;
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelConfig(uint32_t StreamType_UL, int AllEssences_i, uint8_t Port_UB,
                                                    int Enable_i, int Apply_i) {
  // The board gets the records of both ports on every call, and Port_UB tells it which one is
  // meant. Both must therefore be filled in, even for a change on one port.
  IP_TXCHANNEL_CFG pConfigs_X[IP_NB_PORTS]{};
  uint32_t Error_UL = IP_PrefillTXChannelConfig(StreamType_UL, 0, &pConfigs_X[0]);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = IP_PrefillTXChannelConfig(StreamType_UL, 1, &pConfigs_X[1]);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  return GetIpBrd()->IP_SetTXChannelConfig(StreamType_UL, pConfigs_X, AllEssences_i, Port_UB, Enable_i, Apply_i);
}

uint32_t CIpStreamBrdManager::IP_SetRXChannelConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i,
                                                    int Apply_i) {
  // Port_UB indexes the per-port arrays directly, so a value above 1 has to be stopped here.
  if (!ValidPortIdx(Port_UB) || StreamType_UL >= IP_NB_CHANNELS)
    return ZEPERR_BADARG;
  const uint32_t p = Port_UB, t = StreamType_UL;
  const IPSTREAMBRDMANAGER_SHAREDINFO &I = *mpInfo_X;
  // The values are matched to the fields by position. The destinations of both ports go into one
  // record, while source address, source port and filter mask are those of the port being sent.
  // The enable flag comes from the caller and is not read from the slice.
  IP_RXCHANNEL_CFG Config_X{I.pIpDst_UL[0][t],      I.pIpDst_UL[1][t], I.pRxUdpPort_UL[t], I.pRxSpsUdpPort_UL[t],
                            I.pRxSsrc_UL[t],        I.pIpSrc_UL[p][t], I.pPortSrc_UL[p][t], I.pPayloadType_UB[0][t],
                            I.pFilterMask_UL[p][t], static_cast<uint32_t>(Enable_i)};
  return GetIpBrd()->IP_SetRXChannelConfig(t, Config_X, Port_UB, Apply_i);
}

// ---- Channel setters ----------------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::ChannelOf(uint32_t Record_UL) {
  // Folds every type without a channel into IP_NB_CHANNELS, so that callers need to compare with
  // one value only.
  const uint32_t t = mpOwner->GetStreamType(Record_UL);
  return t < IP_NB_CHANNELS ? t : IP_NB_CHANNELS;
}

// Common frame of the channel setters: find the channel, lock, run the action with the channel's
// index, unlock. The action's result is kept across the unlock and returned. Since the lock is
// already held inside, an action that needs another setter calls its Locked form, as the RX
// setters below do.
template <class Action> uint32_t CIpStreamBrdManager::UnderStreamLock(uint32_t Record_UL, Action Do) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS)
    return ZEPERR_BADARG;
  uint32_t Error_UL = mpOwner->LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = Do(t);
  mpOwner->GetBoard()->UnlockBoard();
  return Error_UL;
}

// Pattern of the plain TX setters: store the field, then send the channel with its stored enable
// flag, so the setting changes but the channel's on or off state does not. TxPort turns each
// non-zero flag into port 1, so a TX call cannot name a bad port.
uint32_t CIpStreamBrdManager::IP_SetTXChannelTTL(uint32_t Record_UL, int PortFlag_i, uint8_t Value_UB) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pTtl_UB[p][t] = Value_UB;
    return IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 0);
  });
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelTOS(uint32_t Record_UL, int PortFlag_i, uint8_t Value_UB) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pTos_UB[p][t] = Value_UB;
    return IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 0);
  });
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelMACDst_LSW(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    // Only stored: the high word's write sends the whole address.
    mpInfo_X->pMacDst_ULL[p][t] = (mpInfo_X->pMacDst_ULL[p][t] & MAC_HIGH_MASK) | Value_UL;
    return static_cast<uint32_t>(ZEPERR_NOERROR);
  });
}

// Completes the address begun with the low word and sends it. For 0xAABBCCDDEEFF write 0xCCDDEEFF
// as the low word first; in the other order the board would get the new high word with the old low
// word.
uint32_t CIpStreamBrdManager::IP_SetTXChannelMACDst_MSW(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pMacDst_ULL[p][t] = (static_cast<uint64_t>(Value_UL) << 32) | (mpInfo_X->pMacDst_ULL[p][t] & MAC_LOW_MASK);
    return IP_SetTXChannelConfig(t, 1, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 0);
  });
}

// Polls the board until the destination's MAC is resolved. The caller holds the board lock the
// whole time, so other setters that need it may wait as long as the ARP time-out. Running out of
// time gives ZEPERR_OPERATIONFAILED, while a failed status read returns the board's own error.
uint32_t CIpStreamBrdManager::ArpWait(uint32_t StreamType_UL, uint32_t Port_UL) {
  ZEP_HELPER;
  IIpBrd *pBrd = GetIpBrd();
  IIpWaitClock &Clock = pBrd->IP_GetWaitClock();
  const uint64_t Start_ULL = Clock.NowMs();
  for (;;) {
    IP_STATUS Status_X{};
    uint32_t Error_UL = pBrd->IP_GetTXStreamIPStatus(StreamType_UL, static_cast<uint8_t>(Port_UL), &Status_X);
    // A time-out reported by the board ends the wait in the same way as the manager's own, so the
    // caller sees ZEPERR_OPERATIONFAILED for both.
    if (Error_UL == ZEPERR_TIMEOUT)
      break;
    if (Error_UL != ZEPERR_NOERROR) {
      DBG_DEBUG("IP_SetTXChannelIPDst: Error getting ARP status: %08xh", Error_UL);
      return Error_UL;
    }
    if (Status_X.ArpState_UL == IP_ARP_STATE_STABLE) {
      DBG_DEBUG("IP_SetTXChannelIPDst: ARP status stable");
      return ZEPERR_NOERROR;
    }
    DBG_DEBUG("IP_SetTXChannelIPDst: ARP status not stable : value=%d", static_cast<int>(Status_X.ArpState_UL));
    // The time is tested after the sleep, so there is at least one status read: with a time-out of
    // 0 the loop reads once, sleeps once and gives up.
    Clock.SleepMs(ARP_POLL_MS);
    // The time-out is read again: another process may change it meanwhile.
    if (Clock.NowMs() - Start_ULL >= mpInfo_X->ArpTimeoutMs_UL)
      break;
  }
  DBG_DEBUG("IP_SetTXChannelIPDst: ARP status not stable after timeout (%d ms)",
            static_cast<int>(mpInfo_X->ArpTimeoutMs_UL));
  return ZEPERR_OPERATIONFAILED;
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelIPDst(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL) {
  ZEP_OPERATION;
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pIpDst_UL[p][t] = Value_UL;
    // Sent with the apply flag set, unlike the plain setters, because the wait below depends on
    // the board acting on the new address now.
    uint32_t Error_UL = IP_SetTXChannelConfig(t, 1, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 1);
    // A unicast destination whose MAC the board must resolve: wait for ARP,
    // still under the board lock.
    const bool Unicast_B = (Value_UL & 0xE0000000u) != 0xE0000000u;
    // Multicast needs no ARP, and with a stored MAC the board has nothing to resolve. The mask
    // looks at the top three bits: a first byte of 0xC0 stays 0xC0 and is unicast, while 0xEF
    // becomes 0xE0 and is not.
    if (Error_UL == ZEPERR_NOERROR && mpInfo_X->pMacDst_ULL[p][t] == 0 && Unicast_B)
      Error_UL = ArpWait(t, p);
    return Error_UL;
  });
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelPortDst(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pPortDst_UL[p][t] = Value_UL;
    return IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 0);
  });
}

uint32_t CIpStreamBrdManager::IP_SetTXChannelPortSrc(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL) {
  const uint32_t p = TxPort(PortFlag_i);
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pPortSrc_UL[p][t] = Value_UL;
    return IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), mpInfo_X->pEnable_UL[p][t], 0);
  });
}

// The SSRC is kept once per channel, not per port. The send puts it into the records of both
// ports, though it names port 0 and uses that port's enable flag.
uint32_t CIpStreamBrdManager::IP_SetTXChannelSSRC(uint32_t Record_UL, uint32_t Value_UL) {
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pTxSsrc_UL[t] = Value_UL;
    return IP_SetTXChannelConfig(t, 0, 0, mpInfo_X->pEnable_UL[0][t], 0);
  });
}

// The caller must hold the stream lock. Unlike the TX side, the port is a number and not a flag: 2
// is refused here, where TxPort would turn it into port 1.
uint32_t CIpStreamBrdManager::IP_SetRXChannelIPDstLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS || !ValidPortIdx(Port_UB))
    return ZEPERR_BADARG;
  mpInfo_X->pIpDst_UL[Port_UB][t] = Value_UL;
  return IP_SetRXChannelConfig(t, Port_UB, mpInfo_X->pEnable_UL[Port_UB][t], 0);
}

uint32_t CIpStreamBrdManager::IP_SetRXChannelPortSrcLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS || !ValidPortIdx(Port_UB))
    return ZEPERR_BADARG;
  mpInfo_X->pPortSrc_UL[Port_UB][t] = Value_UL;
  return IP_SetRXChannelConfig(t, Port_UB, mpInfo_X->pEnable_UL[Port_UB][t], 0);
}

uint32_t CIpStreamBrdManager::IP_SetRXIPAddressSourceLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS || !ValidPortIdx(Port_UB))
    return ZEPERR_BADARG;
  mpInfo_X->pIpSrc_UL[Port_UB][t] = Value_UL;
  return IP_SetRXChannelConfig(t, Port_UB, mpInfo_X->pEnable_UL[Port_UB][t], 0);
}

// The mask also decides the enable flag: 0 stores a disabled port, and any other value an enabled
// one, even if the port had been switched off before. Later setters send that stored flag, so a
// port stopped this way stays off until it gets a new mask or is enabled again.
uint32_t CIpStreamBrdManager::IP_SetRXFilterMaskLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS || !ValidPortIdx(Port_UB))
    return ZEPERR_BADARG;
  // No criterion left: the port's copy is switched off with it.
  mpInfo_X->pFilterMask_UL[Port_UB][t] = Value_UL;
  mpInfo_X->pEnable_UL[Port_UB][t] = Value_UL != 0;
  return IP_SetRXChannelConfig(t, Port_UB, Value_UL != 0, 1);
}

// The action ignores the channel it is given, because the Locked form takes the record and finds
// the channel itself. That form also checks the port, so a bad port is reported only after the
// lock was taken and is released again.
uint32_t CIpStreamBrdManager::IP_SetRXChannelIPDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  return UnderStreamLock(Record_UL, [&](uint32_t) { return IP_SetRXChannelIPDstLocked(Record_UL, Value_UL, Port_UB); });
}

uint32_t CIpStreamBrdManager::IP_SetRXChannelPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  return UnderStreamLock(Record_UL,
                         [&](uint32_t) { return IP_SetRXChannelPortSrcLocked(Record_UL, Value_UL, Port_UB); });
}

uint32_t CIpStreamBrdManager::IP_SetRXIPAddressSource(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  return UnderStreamLock(Record_UL,
                         [&](uint32_t) { return IP_SetRXIPAddressSourceLocked(Record_UL, Value_UL, Port_UB); });
}

uint32_t CIpStreamBrdManager::IP_SetRXFilterMask(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  return UnderStreamLock(Record_UL, [&](uint32_t) { return IP_SetRXFilterMaskLocked(Record_UL, Value_UL, Port_UB); });
}

// The value is stored in one byte, so 256 would turn into 0 without this test. Both arguments are
// checked before the lock is taken.
uint32_t CIpStreamBrdManager::IP_SetRXChannelRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB) {
  if (Value_UL > 255)
    return ZEPERR_BADARG;
  if (!ValidPortIdx(Port_UB))
    return ZEPERR_BADARG;
  return UnderStreamLock(Record_UL, [&](uint32_t t) {
    mpInfo_X->pPayloadType_UB[Port_UB][t] = static_cast<uint8_t>(Value_UL);
    return IP_SetRXChannelConfig(t, Port_UB, mpInfo_X->pEnable_UL[Port_UB][t], 0);
  });
}

uint32_t CIpStreamBrdManager::IP_SetChannelEnableLocked(uint32_t Record_UL, int PortFlag_i, int Value_i,
                                                        int Apply_i) {
  const uint32_t t = ChannelOf(Record_UL);
  if (t == IP_NB_CHANNELS)
    return ZEPERR_BADARG;
  const uint32_t p = TxPort(PortFlag_i);
  // Setting the flag it already has sends nothing, not even when Apply_i is set.
  if (mpInfo_X->pEnable_UL[p][t] == static_cast<uint32_t>(Value_i))
    return ZEPERR_NOERROR;
  mpInfo_X->pEnable_UL[p][t] = static_cast<uint32_t>(Value_i);
  // A receive-modify-transmit type has both channels: the RX record goes
  // first, then the TX record, whose result is the answer.
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (GetRxIdx(t) != -1)
    Error_UL = IP_SetRXChannelConfig(t, static_cast<uint8_t>(p), Value_i, Apply_i);
  if (GetTxIdx(t) != -1)
    Error_UL = IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), Value_i, Apply_i);
  return Error_UL;
}

uint32_t CIpStreamBrdManager::IP_SetChannelEnable(uint32_t Record_UL, int PortFlag_i, int Value_i, int Apply_i) {
  // With ST 2022-5 the port-1 copy follows the board, not the application.
  if (GetIpBrd()->IP_SupportsSt2022_5())
    return ZEPERR_READONLYPROPERTY;
  CBoard *pBoard = mpOwner->GetBoard();
  // Locked with the call that the port addresses use, not through UnderStreamLock. The record is
  // checked inside the Locked form, so a bad one still passes through lock and unlock.
  uint32_t Error_UL = pBoard->LockBoardToSetParam(false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = IP_SetChannelEnableLocked(Record_UL, PortFlag_i, Value_i, Apply_i);
  pBoard->UnlockBoard();
  return Error_UL;
}

// ---- Channel getters ------------------------------------------------------------------------------------------

namespace {
// Reads one stored value: 0 without writing for a null pointer or a record
// without a channel.
template <class Read> uint32_t ReadStored(uint32_t t, uint32_t *pValue_UL, Read Get) {
  if (pValue_UL != nullptr && t < IP_NB_CHANNELS)
    *pValue_UL = Get(t);
  return ZEPERR_NOERROR;
}
} // namespace

// The getters from here on report what was last stored, without asking the board or taking the
// lock. One-byte settings are widened to 32 bits for the caller.
uint32_t CIpStreamBrdManager::IP_GetTXChannelTTL(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) { return mpInfo_X->pTtl_UB[TxPort(PortFlag_i)][t]; });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelTOS(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) { return mpInfo_X->pTos_UB[TxPort(PortFlag_i)][t]; });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelMACDst_LSW(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) {
    return static_cast<uint32_t>(mpInfo_X->pMacDst_ULL[TxPort(PortFlag_i)][t] & MAC_LOW_MASK);
  });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelMACDst_MSW(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) {
    // The high word has 16 bits, so anything above bit 47 of the stored number is cut off:
    // 0xAABBCCDDEEFF gives 0x0000AABB.
    return static_cast<uint32_t>((mpInfo_X->pMacDst_ULL[TxPort(PortFlag_i)][t] >> 32) & 0xFFFF);
  });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelIPDst(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) { return mpInfo_X->pIpDst_UL[TxPort(PortFlag_i)][t]; });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelPortDst(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL,
                    [&](uint32_t t) { return mpInfo_X->pPortDst_UL[TxPort(PortFlag_i)][t]; });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelPortSrc(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL,
                    [&](uint32_t t) { return mpInfo_X->pPortSrc_UL[TxPort(PortFlag_i)][t]; });
}
uint32_t CIpStreamBrdManager::IP_GetTXChannelSSRC(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) { return mpInfo_X->pTxSsrc_UL[t]; });
}
uint32_t CIpStreamBrdManager::IP_GetRXChannelIPDst(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL) {
  // A bad port is an error here, while a record without a channel still gives success with nothing
  // written. The port has to be tested first because it indexes the array inside the lambda.
  return ValidPortIdx(Port_UB) ? ReadStored(ChannelOf(Record_UL), pValue_UL,
                                            [&](uint32_t t) { return mpInfo_X->pIpDst_UL[Port_UB][t]; })
                               : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CIpStreamBrdManager::IP_GetRXChannelPortSrc(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL) {
  return ValidPortIdx(Port_UB) ? ReadStored(ChannelOf(Record_UL), pValue_UL,
                                            [&](uint32_t t) { return mpInfo_X->pPortSrc_UL[Port_UB][t]; })
                               : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CIpStreamBrdManager::IP_GetRXChannelIPSrc(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL) {
  return ValidPortIdx(Port_UB) ? ReadStored(ChannelOf(Record_UL), pValue_UL,
                                            [&](uint32_t t) { return mpInfo_X->pIpSrc_UL[Port_UB][t]; })
                               : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CIpStreamBrdManager::IP_GetRXChannelFilteringMask(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL) {
  return ValidPortIdx(Port_UB) ? ReadStored(ChannelOf(Record_UL), pValue_UL,
                                            [&](uint32_t t) { return mpInfo_X->pFilterMask_UL[Port_UB][t]; })
                               : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CIpStreamBrdManager::IP_GetRXRtpPayloadType(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL) {
  return ValidPortIdx(Port_UB) ? ReadStored(ChannelOf(Record_UL), pValue_UL,
                                            [&](uint32_t t) { return mpInfo_X->pPayloadType_UB[Port_UB][t]; })
                               : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CIpStreamBrdManager::IP_GetChannelEnable(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL) {
  return ReadStored(ChannelOf(Record_UL), pValue_UL, [&](uint32_t t) { return mpInfo_X->pEnable_UL[TxPort(PortFlag_i)][t]; });
}

// ---- Status and channel life -------------------------------------------------------------------------------------

uint32_t CIpStreamBrdManager::IP_GetRXChannelStatus(uint32_t Record_UL, IP_RXCHANNEL_STS *pStatus_X) {
  const uint32_t t = ChannelOf(Record_UL);
  // A null pointer is reported before a missing channel. The status comes from the board at the
  // time of the call and not from the slice.
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return t == IP_NB_CHANNELS ? static_cast<uint32_t>(ZEPERR_BADARG) : GetIpBrd()->IP_GetRXChannelStatus(t, pStatus_X);
}

uint32_t CIpStreamBrdManager::IP_GetTXChannelStatus(uint32_t Record_UL, IP_TXCHANNEL_STS *pStatus_X) {
  const uint32_t t = ChannelOf(Record_UL);
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return t == IP_NB_CHANNELS ? static_cast<uint32_t>(ZEPERR_BADARG) : GetIpBrd()->IP_GetTXChannelStatus(t, pStatus_X);
}

uint32_t CIpStreamBrdManager::InitStream(uint32_t StreamType_UL) {
  IIpBrd *pBrd = GetIpBrd();
  // The RX index decides which counters are cleared: a type that has one gets its RX counters
  // cleared on both ports, and any other type its TX counters.
  const bool Rx_B = GetRxIdx(StreamType_UL) != -1;
  for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
    if (Rx_B)
      pBrd->IP_ResetRXStatusCount(p, StreamType_UL);
    else
      pBrd->IP_ResetTXStatusCount(p, StreamType_UL);
  }
  return ZEPERR_NOERROR;
}

// Puts a channel's stored settings back to their defaults and, when Apply_i is set, sends them. A
// type without a channel is accepted and ignored. The RX UDP ports and SSRC are not touched here,
// since they are board properties that ResetPropManager sets.
uint32_t CIpStreamBrdManager::ResetStreamPropManager(uint32_t StreamType_UL, int Apply_i) {
  if (StreamType_UL >= IP_NB_CHANNELS)
    return ZEPERR_NOERROR;
  IIpBrd *pBrd = GetIpBrd();
  IPSTREAMBRDMANAGER_SHAREDINFO &I = *mpInfo_X;
  const uint32_t t = StreamType_UL;
  // Default enable flag of port 1: on for a board that supports ST 2022-5, off for others. On the
  // first kind IP_SetChannelEnable refuses changes, so this default is what puts the second copy
  // in use.
  const uint32_t Sps_UL = pBrd->IP_SupportsSt2022_5() ? 1 : 0;
  const int Rx_i = GetRxIdx(t), Tx_i = GetTxIdx(t);
  if (Rx_i != -1) {
    for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
      I.pIpSrc_UL[p][t] = 0;
      I.pFilterMask_UL[p][t] = 1;
      I.pPayloadType_UB[p][t] = DEFAULT_PAYLOAD_TYPE;
    }
    pBrd->IP_ResetRXStatusCount(0, t);
    pBrd->IP_ResetRXStatusCount(1, t);
    I.pEnable_UL[0][t] = 1;
    I.pEnable_UL[1][t] = Sps_UL;
    // Sent only once both ports are filled in, because an RX record carries settings of both and
    // an earlier send would mix new values with old ones.
    if (Apply_i)
      for (uint32_t p = 0; p < IP_NB_PORTS; ++p)
        IP_SetRXChannelConfig(t, static_cast<uint8_t>(p), static_cast<int>(I.pEnable_UL[p][t]), 1);
  }
  if (Tx_i != -1) {
    // TX index 2 gets SSRC 0x12345620 here and, below, 48 as both source and destination port, on
    // either Ethernet port.
    I.pTxSsrc_UL[t] = DEFAULT_SSRC + 16 * static_cast<uint32_t>(Tx_i);
    for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
      I.pTtl_UB[p][t] = DEFAULT_TTL;
      I.pTos_UB[p][t] = 0;
      // A MAC of 0 leaves the address for the board to resolve: it is the value that makes
      // IP_SetTXChannelIPDst wait for ARP.
      I.pMacDst_ULL[p][t] = 0;
      I.pIpDst_UL[p][t] = 0;
      I.pPortDst_UL[p][t] = I.pPortSrc_UL[p][t] = 16 * (static_cast<uint32_t>(Tx_i) + 1);
      pBrd->IP_ResetTXStatusCount(p, t);
    }
    I.pEnable_UL[0][t] = 1;
    I.pEnable_UL[1][t] = Sps_UL;
    // A separate loop for the same reason as on the RX side: each send builds the records of both
    // ports.
    if (Apply_i)
      for (uint32_t p = 0; p < IP_NB_PORTS; ++p)
        IP_SetTXChannelConfig(t, 0, static_cast<uint8_t>(p), static_cast<int>(I.pEnable_UL[p][t]), 1);
  }
  return ZEPERR_NOERROR;
}
