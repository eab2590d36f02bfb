#pragma once
// Stream types, channel types and the core board properties that name a
// channel: which RX and TX channel a stream type uses, which channels a
// coupled type spans, which board extension serves a channel type and which
// firmware a property reports. Pure functions.
//
// Public enumeration values are taken as plain integers: they come from
// applications, shared memory and hardware, and a value outside the
// enumeration must reach the function to get its sentinel.

#include "ZephrinHD.h"

#include <cstdint>

// Board extension identifiers; the top byte of a processing mode.
constexpr uint32_t BRDEXT_ID_SDI = 0x02000000;
constexpr uint32_t BRDEXT_ID_KEYER = 0x03000000;
constexpr uint32_t BRDEXT_ID_ASI = 0x04000000;
constexpr uint32_t BRDEXT_ID_DV = 0x10000000;
constexpr uint32_t BRDEXT_ID_IP = 0x20000000;

// Stream types (_ZEP_STREAMTYPE). 1024 to 2047 are RX-modify-TX codes:
// 1024 + RX index x 32 + TX index.
int GetRxIdx(uint32_t StreamType_UL);
int GetTxIdx(uint32_t StreamType_UL);
bool IsSwModifyStream(uint32_t StreamType_UL);
bool IsHwProcessStream(uint32_t StreamType_UL);
bool IsCoupledStream(uint32_t StreamType_UL);
bool Is4KCoupledStream(uint32_t StreamType_UL);
uint32_t NbOfCoupledChn(uint32_t StreamType_UL);
uint32_t GetNbCoupledLink(uint32_t StreamType_UL);
uint32_t GetCoupledSpacing(uint32_t StreamType_UL);
// Channel index of the (n + 1)-th partner link; -1 when there is none.
int GetCoupledIdx(uint32_t StreamType_UL, uint32_t N_UL);
// RX0..RX11 and TX0..TX11; NB_ZEP_STREAMTYPES for any other index.
_ZEP_STREAMTYPE GetRxStreamType(int Index_i);
_ZEP_STREAMTYPE GetTxStreamType(int Index_i);

// Channel types (_ZEP_CHANNELTYPE) and modes (_ZEP_CHANNEL_MODE).
// 0 for a type no extension serves.
uint32_t GetBrdExtIdOfChnType(uint32_t ChannelType_UL, uint32_t ChannelMode_UL);
bool IsSdiChnType(uint32_t ChannelType_UL, uint32_t ChannelMode_UL);
bool IsDvChnType(uint32_t ChannelType_UL);
bool IsMixedChannelType(uint32_t ChannelType_UL);
bool IsStreamProcModeCompatibleWithChannelMode(uint32_t ProcessingMode_UL, uint32_t ChannelMode_UL);

// Core board properties (_ZEP_CORE_BOARDPROPERTY) to channel indexes; -1
// for any other property.
int BpRxStatus2RxChnIdx(uint32_t Property_UL);
int BpTxStatus2TxChnIdx(uint32_t Property_UL);
int BpRxType2RxChnIdx(uint32_t Property_UL);
int BpTxType2TxChnIdx(uint32_t Property_UL);
int BpRxChannelMode2RxChnIdx(uint32_t Property_UL);

// Firmware reported by a property; the no-firmware value
// (NB_ZEP_BRD_FIRMWARE_TYPE, NB_ZEP_GTW_FIRMWARE_TYPE) for any other.
_ZEP_BRD_FIRMWARE_TYPE CoreBP_FWVersion_ToFirmwareType(uint32_t Property_UL);
_ZEP_BRD_FIRMWARE_TYPE CoreBP_FWRequestedVersion_ToFirmwareType(uint32_t Property_UL);
_ZEP_BRD_FIRMWARE_TYPE CoreBP_RestartNeeded_ToFirmwareType(uint32_t Property_UL);
_ZEP_BRD_FIRMWARE_TYPE CoreBP_ShutdownNeeded_ToFirmwareType(uint32_t Property_UL);
_ZEP_GTW_FIRMWARE_TYPE CoreGP_RestartNeeded_ToFirmwareType(uint32_t Property_UL);
_ZEP_GTW_FIRMWARE_TYPE CoreGP_ShutdownNeeded_ToFirmwareType(uint32_t Property_UL);
