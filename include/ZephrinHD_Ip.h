/*
 * ZephrinHD SDK: the network side of IP boards (Ethernet ports, DHCP, IGMP
 * multicast membership and source filters, LLDP) and PTP. IPv4 addresses are
 * 32-bit numbers with the first dotted byte in the top bits. Calls on a
 * handle that is not a board with an IP extension answer
 * ZEPERR_INVALIDHANDLE.
 */
#ifndef ZEPHRINHD_IP_H
#define ZEPHRINHD_IP_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

/* DHCP on one Ethernet port: enabled (non-zero) and the board's state. */
typedef struct _ZEP_IP_DHCP_STATUS {
  uint32_t Enabled_UL;
  uint32_t State_UL;
} ZEP_IP_DHCP_STATUS;

/* The three mandatory LLDP TLVs (IEEE 802.1AB). */
typedef struct _ZEP_IP_LLDP_MANDATORY_TLV {
  uint32_t ChassisIdSubtype_E; /* _ZEP_IP_BRD_LLDP_TLV_CHASSIS_ID_SUBTYPE */
  uint16_t ChassisIdLength_UW; /* bytes */
  uint8_t pChassisId_UB[258];
  uint32_t PortIdSubtype_E; /* _ZEP_IP_BRD_LLDP_TLV_PORT_ID_SUBTYPE */
  uint16_t PortIdLength_UW; /* bytes */
  uint8_t pPortId_UB[258];
  uint16_t TimeToLive_UW; /* seconds */
} ZEP_IP_LLDP_MANDATORY_TLV;

/* One optional LLDP TLV. */
typedef struct _ZEP_IP_LLDP_OPTIONAL_TLV {
  uint16_t Type_UW; /* _ZEP_IP_BRD_LLDP_TLV_OPTIONAL_NAMES */
  uint16_t Length_UW; /* bytes */
  uint8_t pValue_UB[512];
} ZEP_IP_LLDP_OPTIONAL_TLV;

/* The default data set of a PTP clock (IEEE 1588). */
typedef struct _ZEP_PTP_DEFAULT_DS {
  uint16_t NumberPorts_UW;
  uint8_t ClockClass_UB;
  uint8_t ClockAccuracy_UB;
  uint16_t OffsetScaledLogVariance_UW;
  uint8_t Priority1_UB;
  uint8_t Priority2_UB;
  uint8_t DomainNumber_UB;
} ZEP_PTP_DEFAULT_DS;

/* The port data set of a PTP port (IEEE 1588). */
typedef struct _ZEP_PTP_PORT_DS {
  uint16_t PortIdentity_UW; /* reported by the board, never sent */
  int8_t LogMinDelayReqInterval_B;
  uint32_t PeerMeanPathDelay_UL;
  int8_t LogAnnounceInterval_B;
  uint8_t AnnounceReceiptTimeout_UB;
  int8_t LogSyncInterval_B;
  uint32_t DelayMechanism_E; /* _ZEP_PTP_DELAYMECHANISM */
  int8_t LogMinPDelayReqInterval_B;
  uint8_t VersionNumber_UB;
} ZEP_PTP_PORT_DS;

/* The PTP set-up of Ethernet port 0. */
typedef struct _ZEP_PTP_CONFIGURATION {
  uint32_t MulticastAddress_UL;
  uint32_t Mode_UL; /* the board's own meaning */
  ZEP_PTP_DEFAULT_DS DefaultDS_X;
  ZEP_PTP_PORT_DS PortDS_X;
} ZEP_PTP_CONFIGURATION;

ZEP_EXTERN_C_BEGIN

/* Ethernet port properties (_ZEP_IP_BRD_ETHERNETPORTPROPERTY). ZEPERR_BADARG
 * for a port the board does not have, ZEPERR_INVALIDPROPERTY for an unknown
 * property, ZEPERR_READONLYPROPERTY for a counter or a factory address,
 * ZEPERR_BADCONFIG for an address while DHCP is on, ZEPERR_INVALIDPOINTER for
 * a null value. */
ZEP_EXPORT uint32_t ZEP_SetEthernetPortProperty(void *BoardHandle, ZEP_IP_BRD_ETHERNETPORT Port_E,
                                                ZEP_IP_BRD_ETHERNETPORTPROPERTY Property_E, uint32_t Value_UL);
ZEP_EXPORT uint32_t ZEP_GetEthernetPortProperty(void *BoardHandle, ZEP_IP_BRD_ETHERNETPORT Port_E,
                                                ZEP_IP_BRD_ETHERNETPORTPROPERTY Property_E, uint32_t *pValue_UL);
ZEP_EXPORT uint32_t ZEP_EnableDHCP(void *BoardHandle, uint32_t Port_E);
ZEP_EXPORT uint32_t ZEP_DisableDHCP(void *BoardHandle, uint32_t Port_E);
ZEP_EXPORT uint32_t ZEP_GetDHCPStatus(void *BoardHandle, uint32_t Port_E, ZEP_IP_DHCP_STATUS *pStatus_X);
/* IGMP membership of a group (224.0.0.0/4, else ZEPERR_BADARG); checked by
 * the membership state afterwards (ZEPERR_OPERATIONFAILED when it did not
 * take). */
ZEP_EXPORT uint32_t ZEP_JoinMulticastGroup(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL);
ZEP_EXPORT uint32_t ZEP_LeaveMulticastGroup(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL);
ZEP_EXPORT uint32_t ZEP_SetMulticastFilterMode(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL,
                                               ZEP_IP_BRD_FILTERMODEMULTICAST Mode_E);
ZEP_EXPORT uint32_t ZEP_AddMulticastSource(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL,
                                           uint32_t Source_UL);
ZEP_EXPORT uint32_t ZEP_RemoveMulticastSource(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL,
                                              uint32_t Source_UL);
/* The IGMP report version of later joins and leaves, on both ports. */
ZEP_EXPORT uint32_t ZEP_SetMulticastVersion(void *BoardHandle, ZEP_IP_BRD_IGMP_VERSION Version_E);
ZEP_EXPORT uint32_t ZEP_GetMulticastVersion(void *BoardHandle, ZEP_IP_BRD_IGMP_VERSION *pVersion_E);
/* LLDP on a port. ZEPERR_BADARG for a time to live of 0, an identifier or
 * optional TLV longer than its field, or a count of optional TLVs without an
 * array (ZEPERR_INVALIDPOINTER). */
ZEP_EXPORT uint32_t ZEP_EnableLLDP(void *BoardHandle, uint32_t Port_E, ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE MacAddressMode_E,
                                   ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X, ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X,
                                   uint8_t NbOptional_UB);
ZEP_EXPORT uint32_t ZEP_DisableLLDP(void *BoardHandle, uint32_t Port_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X);

/* PTP on Ethernet port 0. ZEPERR_INVALIDPOINTER for a null output,
 * ZEPERR_INVALIDHANDLE for a board without an IP extension or without PTP. */
ZEP_EXPORT uint32_t ZEP_GetPTPPortState(void *BoardHandle, ZEP_PTP_PORT_STATE *pState_E, uint32_t *pLocked_UL);
ZEP_EXPORT uint32_t ZEP_GetPTPTime(void *BoardHandle, uint32_t *pSeconds_UL, uint32_t *pNanoseconds_UL);
/* The offset from the master; left untouched unless the port is
 * uncalibrated or slave. */
ZEP_EXPORT uint32_t ZEP_GetPTPOffset(void *BoardHandle, uint32_t *pSeconds_UL, uint32_t *pNanoseconds_UL);
ZEP_EXPORT uint32_t ZEP_SetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION Configuration_X);
ZEP_EXPORT uint32_t ZEP_GetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION *pConfiguration_X);
/* The two data sets with the defaults of a profile (_ZEP_PTP_PROFILE); an
 * unknown profile writes only the fields every profile shares. */
ZEP_EXPORT uint32_t ZEP_CreatePTPDSFromProfile(ZEP_PTP_PROFILE Profile_E, ZEP_PTP_DEFAULT_DS *pDefaultDS_X,
                                               ZEP_PTP_PORT_DS *pPortDS_X);

/* ST 2110: the video standard, sampling or depth detected on an input
 * (ZEPERR_RXPROPERTY on a transmit stream, ZEPERR_NOTIMPLEMENTED for another
 * property, ZEPERR_BADINPUTSIGNAL when no video arrives), and the RTP
 * timestamps the board recorded for a slot's video, audio and ancillary
 * packets. ZEPERR_INVALIDHANDLE for a handle of another kind. */
ZEP_EXPORT uint32_t ZEP_ST2110_20_AutoDetect(void *StreamHandle, uint32_t Property_E, uint32_t *pValue_UL);
ZEP_EXPORT uint32_t ZEP_GetSlotRTPTimeStamp(void *SlotHandle, uint32_t *pValue_UL);
ZEP_EXPORT uint32_t ZEP_GetSlotRTPAudioTimeStamp(void *SlotHandle, uint32_t *pValue_UL);
ZEP_EXPORT uint32_t ZEP_GetSlotRTPAncTimeStamp(void *SlotHandle, uint32_t *pValue_UL);

ZEP_EXTERN_C_END

#endif
