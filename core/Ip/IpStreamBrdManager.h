#pragma once
// The network half of both IP board extensions: keeps, in a slice of the
// board shared block, the two Ethernet ports and the network side of every
// channel the application set, and pushes them to the board through IIpBrd.
// Board-level part: board properties and capabilities of family 0x05000000,
// Ethernet port properties, DHCP, IGMP membership and source filters, LLDP,
// the board reset. Channel part: one item of a channel's per-port network
// configuration with the push of its whole record, the ARP wait of a unicast
// destination, the channel defaults and the status reads.
//
// State: the slice is set by the owner's SetSharedInfoPtr and initialised by
// ResetPropManager (first handle of the board); the values outlive streams.
//
// Thread class: no lock of its own. Setters take the board lock (named board
// mutex 0) themselves; the *Locked forms are for a caller that already
// holds it (the off-line stream properties). Reads take no lock.

#include "core/Ip/IIpBrd.h"

#include <cstdint>

class CStreamingBrdExt;

constexpr uint32_t IP_NB_PORTS = 2;
constexpr uint32_t IP_NB_CHANNELS = 2048; // one entry per _ZEP_STREAMTYPE value

struct IPSTREAMBRDMANAGER_SHAREDINFO {
  uint32_t pIpAddress_UL[IP_NB_PORTS];
  uint32_t pSubnetMask_UL[IP_NB_PORTS];
  uint32_t pGateway_UL[IP_NB_PORTS];
  uint64_t pFactoryMac_ULL[IP_NB_PORTS];
  uint64_t pCustomMac_ULL[IP_NB_PORTS];
  uint32_t pUseCustomMac_UL[IP_NB_PORTS];
  uint32_t pRxUdpPort_UL[IP_NB_CHANNELS];
  uint32_t pRxSpsUdpPort_UL[IP_NB_CHANNELS];
  uint32_t pRxSsrc_UL[IP_NB_CHANNELS];
  uint32_t pTxSsrc_UL[IP_NB_CHANNELS];
  uint8_t pTtl_UB[IP_NB_PORTS][IP_NB_CHANNELS];
  uint8_t pTos_UB[IP_NB_PORTS][IP_NB_CHANNELS];
  uint64_t pMacDst_ULL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pIpDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pPortDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pPortSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pIpSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t ArpTimeoutMs_UL;
  uint32_t IgmpVersion_E;
  uint32_t pFilterMask_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint8_t pPayloadType_UB[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pEnable_UL[IP_NB_PORTS][IP_NB_CHANNELS];
};
static_assert(sizeof(IPSTREAMBRDMANAGER_SHAREDINFO) == 176200, "IP manager slice layout");

class CIpStreamBrdManager {
public:
  static constexpr uint32_t DEFAULT_ARP_TIMEOUT_MS = 10000;
  static constexpr uint32_t ARP_POLL_MS = 100;

  explicit CIpStreamBrdManager(CStreamingBrdExt *pOwner) : mpOwner(pOwner) {}
  virtual ~CIpStreamBrdManager() = default;
  CIpStreamBrdManager(const CIpStreamBrdManager &) = delete;
  CIpStreamBrdManager &operator=(const CIpStreamBrdManager &) = delete;

  // The manager of the IP extension of a board handle, or null.
  static CIpStreamBrdManager *ValidateHandle(void *BoardHandle);
  IIpBrd *GetIpBrd() const;
  CStreamingBrdExt *GetOwner() const { return mpOwner; }
  IPSTREAMBRDMANAGER_SHAREDINFO *GetSharedInfo() const { return mpInfo_X; }
  static int IP_GetPortId(int Port_i) { return Port_i ? 1 : 0; }

  // ---- Board level (5: not handled here) ----------------------------------------------------
  virtual uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL);
  virtual uint32_t GetBoardProperty(uint32_t Property_UL, uint32_t *pValue_UL);
  virtual uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL);
  virtual uint32_t GetSharedInfoSize();
  virtual void SetSharedInfoPtr(unsigned char *pStart);
  virtual uint32_t ResetPropManager();

  uint32_t SetEthernetPortProperty(uint32_t Port_E, uint32_t Property_UL, uint32_t Value_UL);
  uint32_t GetEthernetPortProperty(uint32_t Port_E, uint32_t Property_UL, uint32_t *pValue_UL);
  uint32_t IP_SetIPConfig(uint32_t PortIdx_UL);
  uint32_t IP_GetIPConfig(uint32_t PortIdx_UL);
  uint32_t IP_IsDHCPEnabled(uint32_t Port_E, int *pEnabled_i);
  uint32_t IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL);
  uint32_t IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL);
  uint32_t IP_SetMulticastFilterMode(uint32_t Port_E, uint32_t Group_UL, uint32_t Mode_E);
  uint32_t IP_AddMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL);
  uint32_t IP_RemoveMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL);
  uint32_t IP_SetMulticastVersion(uint32_t Version_E);
  uint32_t IP_GetMulticastVersion(uint32_t *pVersion_E);
  uint32_t IP_EnableLLDP(uint32_t Port_E, uint32_t Mode_E, const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X,
                         const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB);
  uint32_t IP_DisableLLDP(uint32_t Port_E, const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X);
  // A group of 224.0.0.0/4.
  static bool IsMulticastGroup(uint32_t Group_UL) { return Group_UL + 0x20000000u <= 0x0FFFFFFFu; }

  // ---- Channel records (no lock) ----------------------------------------------------------------
  uint32_t IP_PrefillTXChannelConfig(uint32_t StreamType_UL, uint32_t Port_E, IP_TXCHANNEL_CFG *pConfig_X);
  uint32_t IP_SetTXChannelConfig(uint32_t StreamType_UL, int AllEssences_i, uint8_t Port_UB, int Enable_i,
                                 int Apply_i);
  uint32_t IP_SetRXChannelConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);

  // ---- Channel setters, keyed by stream record (stream lock, value may change on line) ------------
  // TX: a non-zero port flag selects port 1. RX: the port index, 0 or 1.
  uint32_t IP_SetTXChannelTTL(uint32_t Record_UL, int PortFlag_i, uint8_t Value_UB);
  uint32_t IP_SetTXChannelTOS(uint32_t Record_UL, int PortFlag_i, uint8_t Value_UB);
  uint32_t IP_SetTXChannelMACDst_LSW(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL);
  uint32_t IP_SetTXChannelMACDst_MSW(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL);
  uint32_t IP_SetTXChannelIPDst(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL);
  uint32_t IP_SetTXChannelPortDst(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL);
  uint32_t IP_SetTXChannelPortSrc(uint32_t Record_UL, int PortFlag_i, uint32_t Value_UL);
  uint32_t IP_SetTXChannelSSRC(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t IP_SetRXChannelIPDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXChannelPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXIPAddressSource(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXFilterMask(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXChannelRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  // 19 on a board where the port-1 copy follows ST 2022-5; parameter lock.
  uint32_t IP_SetChannelEnable(uint32_t Record_UL, int PortFlag_i, int Value_i, int Apply_i);
  // The same setters for a caller that holds the board lock already.
  uint32_t IP_SetRXChannelIPDstLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXChannelPortSrcLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXIPAddressSourceLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetRXFilterMaskLocked(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB);
  uint32_t IP_SetChannelEnableLocked(uint32_t Record_UL, int PortFlag_i, int Value_i, int Apply_i);

  // ---- Channel getters (0 without writing for a null pointer) -------------------------------------
  uint32_t IP_GetTXChannelTTL(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelTOS(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelMACDst_LSW(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelMACDst_MSW(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelIPDst(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelPortDst(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelPortSrc(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);
  uint32_t IP_GetTXChannelSSRC(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t IP_GetRXChannelIPDst(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t IP_GetRXChannelPortSrc(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t IP_GetRXChannelIPSrc(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t IP_GetRXChannelFilteringMask(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t IP_GetRXRtpPayloadType(uint32_t Record_UL, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t IP_GetChannelEnable(uint32_t Record_UL, int PortFlag_i, uint32_t *pValue_UL);

  // ---- Status and channel life ------------------------------------------------------------------
  uint32_t IP_GetRXChannelStatus(uint32_t Record_UL, IP_RXCHANNEL_STS *pStatus_X);
  uint32_t IP_GetTXChannelStatus(uint32_t Record_UL, IP_TXCHANNEL_STS *pStatus_X);
  // Resets the channel's counters on both ports; always 0.
  uint32_t InitStream(uint32_t StreamType_UL);
  // The channel defaults; pushed to the board when Apply_i is set.
  uint32_t ResetStreamPropManager(uint32_t StreamType_UL, int Apply_i);

  // The read side of the IP stream properties (family 0x05000000) for the
  // stream of a record.
  uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                             uint32_t *pValue_UL);

private:
  // The stream type of a record, IP_NB_CHANNELS when it has none.
  uint32_t ChannelOf(uint32_t Record_UL);
  // Stream lock, store, push, unlock: the shape of every channel setter.
  template <class Action> uint32_t UnderStreamLock(uint32_t Record_UL, Action Do);
  uint32_t ArpWait(uint32_t StreamType_UL, uint32_t Port_UL);
  uint32_t RxBoardPropertyChannel(uint32_t StreamType_UL);
  uint32_t SetPortAddress(uint32_t PortIdx_UL, uint32_t *pField_UL, uint32_t Value_UL);
  uint32_t CheckLldp(const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X, uint32_t MaxChassisId_UL);

  CStreamingBrdExt *mpOwner;
  IPSTREAMBRDMANAGER_SHAREDINFO *mpInfo_X = nullptr;
};
