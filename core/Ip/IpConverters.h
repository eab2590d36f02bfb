#pragma once
// Stateless helpers of the IP streaming layer: predicates on the ST 2110
// processing modes, maps between IP board properties, RX indexes and stream
// types, converters between the public ST 2110 values and the internal IP
// ones (Repository/Ip), buffer sizes, the ancillary playlist callbacks and
// a few texts. Nothing here fails loudly: a value outside a table answers
// the sentinel written beside the function.

#include "Repository/Ip/Ip2110.h"

#include <cstdint>

// A namespace of their own: the SDI and DV helpers use some of the same
// names for their own processing modes.
namespace IpConverters_NS {

// Stream type of no channel (the count value of _ZEP_STREAMTYPE).
constexpr uint32_t NO_STREAM_TYPE = 2048;

// Processing modes (_ZEP_ST2110_STREAMPROCMODE) that carry video, audio,
// ancillary data: the disjoined mode of the essence or the joined one.
bool VideoMode(uint32_t ProcMode_UL);
bool AudioMode(uint32_t ProcMode_UL);
bool AncMode(uint32_t ProcMode_UL);

// The 3840x2160 and 4096x2160 public standards.
bool Is4K(uint32_t Standard_UL);
// Index of an Ethernet port (_ZEP_IP_BRD_ETHERNETPORT); -1 for none.
int GetPortIdx(uint32_t Port_UL);

// RX index (0 to 3) to its board property; the count value of
// _ZEP_IP_BRD_BOARDPROPERTY above 3.
uint32_t GetUDPPortBP(uint32_t RxIdx_UL);
uint32_t GetSPSUDPPortBP(uint32_t RxIdx_UL);
uint32_t GetSSRCBP(uint32_t RxIdx_UL);
uint32_t GetAudioUDPPortBP(uint32_t RxIdx_UL);
uint32_t GetAudioSSRCBP(uint32_t RxIdx_UL);

// Board property to the RX stream type it configures (video, audio and
// ancillary rows alike); NO_STREAM_TYPE for any other property.
uint32_t GetUDPPortStreamType(uint32_t Property_UL);
uint32_t GetSPSUDPPortStreamType(uint32_t Property_UL);
uint32_t GetSSRCStreamType(uint32_t Property_UL);
// A UDP port property (board or stream property) given a value that no
// 16-bit port field can carry.
bool UdpPortOutOfRange(bool BoardProperty_B, uint32_t Property_UL, uint32_t Value_UL);

// Public value to internal value (ZEP2IP_) and back (IP2ZEP_).
int32_t ZEP2IP_VideoStd(uint32_t Standard_UL);   // -1 above 44
uint32_t IP2ZEP_VideoStd(uint32_t Standard_UL);  // 45 above 44
uint32_t ZEP2IP_VideoSampling(uint32_t Value_UL);
uint32_t IP2ZEP_VideoSampling(uint32_t Value_UL);
uint32_t ZEP2IP_VideoDepth(uint32_t Value_UL);
uint32_t IP2ZEP_VideoDepth(uint32_t Value_UL);
// Linear and gapped are numbered the other way round inside.
uint32_t ZEP2IP_VideoTrafficShapingMode(uint32_t Value_UL);
uint32_t IP2ZEP_VideoTrafficShapingMode(uint32_t Value_UL);
uint32_t ZEP2IP_AudioFormat(uint32_t Value_UL);
uint32_t IP2ZEP_AudioFormat(uint32_t Value_UL);
uint32_t ZEP2IP_AudioSamplingRate(uint32_t Value_UL);
uint32_t IP2ZEP_AudioSamplingRate(uint32_t Value_UL);
uint32_t ZEP2IP_AudioPacketTime(uint32_t Value_UL);
uint32_t IP2ZEP_AudioPacketTime(uint32_t Value_UL);
int32_t ZEP2IP_PtpPortState(uint32_t Value_UL);  // -1 above 8
uint32_t IP2ZEP_PtpPortState(uint32_t Value_UL); // 9 above 8
// Buffer packing to IP data format: 8-bit and 10-bit 4:2:2 only, else -1.
int32_t ZEP2IP_VideoPack(uint32_t Packing_UL);
// Processing mode to the board's data type 1 to 4; 5 for any other.
uint32_t ZEP2IP_DataType(uint32_t ProcMode_UL);

// Buffer types (_ZEP_ST2110_BUFFERTYPE).
bool IP_VideoBufferType(uint32_t Type_UL);
bool IP_AudioBufferType(uint32_t Type_UL);
bool IP_AncBufferType(uint32_t Type_UL);

// Bytes of a frame (WholeFrame_i non-zero) or of one field of a public
// standard in a packing; 0 for an unknown standard or a packing that has
// no IP data format.
uint32_t GetVideoSize(uint32_t Standard_UL, uint32_t Packing_UL, int WholeFrame_i, int FirstField_i);
// Bytes of the ancillary buffer of a public standard (both streams of an
// SD standard); 0 for an unknown standard.
uint32_t IP_GetAncSize(uint32_t Standard_UL);
// Sample clock in Hz of a public standard; 0 for an unknown one.
uint32_t IP_GetSampleRate(uint32_t Standard_UL);

// Ancillary playlist callbacks: buffer type to playlist type, and the
// playlist type of a buffer type and sub-frame; -1 when there is none.
int32_t IP_ZepBufferTypeToPlaylistType(uint32_t Type_UL);
int32_t IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(uint32_t Type_UL, uint32_t Subframe_UL);

// Constant texts, never freed.
const char *IpStreamProcMode2Str(uint32_t ProcMode_UL);
const char *IpVidStd2Str(uint32_t Standard_UL);
const char *LLDPMandatoryChassisIDSubtype2Str(uint32_t Subtype_UL);
const char *LLDPMandatoryPortIDSubtype2Str(uint32_t Subtype_UL);
const char *LLDPMandatoryMacAddrMode2Str(uint32_t Mode_UL);

} // namespace IpConverters_NS
