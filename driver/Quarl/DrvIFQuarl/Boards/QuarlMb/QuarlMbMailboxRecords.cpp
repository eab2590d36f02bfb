/*
 * Translates driver settings into the fixed byte layouts that go out through the mailbox. Every
 * builder follows one path: it starts from a zeroed record, places bytes and little-endian words
 * at literal offsets, and returns the record by value, so nothing is shared between calls. Offsets
 * skipped by a builder stay zero. Byte() keeps the low 8 bits of its argument, so a wider value is
 * cut silently unless the builder limits it first. Builders do no validation and report no errors;
 * callers must pass sensible values.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbMailboxRecords.h"

namespace CQuarlMbDrvIF_NS {

// The mask bits are scattered, one flag per byte, and not in bit order: bit 4 goes to byte 6, bit
// 3 to 9, bit 1 to 10, bit 2 to 11 and bit 0 to 12. A mask of 0x12 therefore sets bytes 6 and 10
// only. Keep the crossed order of bits 1 and 2 when editing.
Internal_NET_EthernetFiltering_Config MakeEthernetFiltering(uint32_t RxChannel_UL, uint32_t Port_UL,
                                                            uint32_t Essence_UL, const RX_FILTER &F) {
  Internal_NET_EthernetFiltering_Config R;
  R.Byte(1, RxChannel_UL);
  R.Byte(2, Port_UL);
  R.Byte(3, Essence_UL);
  R.Byte(6, (F.Mask_UL >> 4) & 1);
  R.Byte(9, (F.Mask_UL >> 3) & 1);
  R.Byte(10, (F.Mask_UL >> 1) & 1);
  R.Byte(11, (F.Mask_UL >> 2) & 1);
  R.Byte(12, F.Mask_UL & 1);
  R.Byte(15, F.Enable_UL);
  R.Byte(32, F.PayloadType_UL);
  R.Word(36, F.IpSrc_UL);
  R.Word(52, F.IpDst_UL);
  R.Word(68, F.PortSrc_UL);
  R.Word(72, F.PortDst_UL);
  return R;
}

Internal_NET_TX_EthernetHeader_Config MakeTxEthernetHeader(uint32_t Port_UL, uint32_t TxChannel_UL,
                                                           uint32_t Essence_UL, const TX_HEADER &H) {
  Internal_NET_TX_EthernetHeader_Config R;
  R.Byte(1, Port_UL);
  R.Byte(2, TxChannel_UL);
  R.Byte(3, Essence_UL);
  R.Byte(4, H.Enable_UL);
  // Each 48-bit MAC address takes two words, low 32 bits first, then the upper 16 bits. For
  // 0x112233445566 the words are 0x33445566 and 0x00001122; the 0xFFFF mask drops anything above
  // bit 47.
  R.Word(8, static_cast<uint32_t>(H.MacSrc_ULL));
  R.Word(12, static_cast<uint32_t>(H.MacSrc_ULL >> 32) & 0xFFFF);
  R.Word(16, static_cast<uint32_t>(H.MacDst_ULL));
  R.Word(20, static_cast<uint32_t>(H.MacDst_ULL >> 32) & 0xFFFF);
  R.Word(24, H.IpSrc_UL);
  R.Word(40, H.IpDst_UL);
  R.Word(56, H.PortSrc_UL);
  R.Word(60, H.PortDst_UL);
  return R;
}

Internal_NET_MAC_Config MakeMacConfig(uint32_t Port_UL, uint64_t Mac_ULL, uint32_t Value_UL) {
  Internal_NET_MAC_Config R;
  R.Byte(1, Port_UL);
  R.Word(4, static_cast<uint32_t>(Mac_ULL));
  R.Word(8, static_cast<uint32_t>(Mac_ULL >> 32) & 0xFFFF);
  R.Word(12, Value_UL);
  return R;
}

// Bytes 22 to 27 depend on the operation: a field is filled only for the operations that use it,
// and stays zero otherwise even if the caller passed a value. A join, for example, carries the
// version but neither filter mode nor source.
Internal_NET_IGMP_Config MakeIgmp(uint32_t Port_UL, uint32_t Group_UL, uint32_t Operation_UL, int LeaveAll_i,
                                  uint32_t FilterMode_UL, uint32_t Version_UL, uint32_t Source_UL) {
  Internal_NET_IGMP_Config R;
  R.Byte(1, Port_UL);
  R.Word(4, Group_UL);
  R.Byte(20, Operation_UL);
  R.Byte(21, LeaveAll_i ? 1 : 0);
  // Filter modes 0, 1 and 2 pass unchanged and larger ones are clamped, so 5 is sent as 2.
  if (Operation_UL == QUARLMB_IGMP_FILTER_MODE)
    R.Byte(22, FilterMode_UL > 2 ? 2 : FilterMode_UL);
  if (Operation_UL == QUARLMB_IGMP_LEAVE || Operation_UL == QUARLMB_IGMP_JOIN)
    R.Byte(23, Version_UL > 2 ? 3 : Version_UL);
  if (Operation_UL == QUARLMB_IGMP_ADD_SOURCE || Operation_UL == QUARLMB_IGMP_REMOVE_SOURCE)
    R.Word(24, Source_UL);
  return R;
}

// The length is split over two bytes, low part first: 300 (0x12C) gives 0x2C at offset 5 and 0x01
// at offset 6. It is written as passed and is not derived from ValueBytes_UL, so the caller keeps
// the two consistent.
Internal_NET_LLDPTLV_Config MakeLldpTlv(uint32_t Port_UL, uint32_t Type_UL, uint32_t Length_UL,
                                        const uint8_t *pValue_UB, uint32_t ValueBytes_UL) {
  Internal_NET_LLDPTLV_Config R;
  R.Byte(1, Port_UL);
  R.Byte(4, Type_UL);
  R.Byte(5, Length_UL);
  R.Byte(6, Length_UL >> 8);
  // A null value leaves the value area zero. The copy stops at 512 bytes because 9 + 512 = 521 is
  // the size of the record.
  if (pValue_UB != nullptr)
    R.Bytes_(9, pValue_UB, ValueBytes_UL < 512 ? ValueBytes_UL : 512);
  return R;
}

// Disabling also forces the mode byte to 0, whatever MacMode_UL holds.
Internal_NET_LLDP_Config MakeLldp(uint32_t Port_UL, int Enable_i, uint32_t MacMode_UL) {
  Internal_NET_LLDP_Config R;
  R.Byte(1, Port_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(5, Enable_i ? MacMode_UL : 0);
  return R;
}

// Both field line counts are taken from the row as they stand, whereas MakeTxVideo rearranges them
// for progressive standards.
Internal_TX_IP_SMPTE2059_Config MakeSmpte2059(uint32_t Channel_UL, uint32_t TrafficShaping_UL, int TenBit_i,
                                              const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X) {
  Internal_TX_IP_SMPTE2059_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, 1);
  R.Byte(5, TrafficShaping_UL);
  R.Byte(6, TenBit_i ? 1 : 0);
  R.Byte(7, Row_X.Progressive_B);
  R.Byte(8, Row_X.FrameRate);
  R.Byte(9, Row_X.Clock1001_B);
  R.Word(12, Row_X.ActiveSamples);
  R.Word(16, Row_X.TotalSamples);
  R.Word(20, Row_X.Field1ActiveLines);
  R.Word(24, Row_X.Field2ActiveLines);
  R.Word(28, Row_X.TotalLines);
  R.Word(32, Row_X.HSyncStart);
  R.Word(36, Row_X.PixelClock);
  return R;
}

// Shares the layout of MakeTxVideo up to offset 15, except that byte 5 stays zero here; offset 16
// holds active lines, not total samples.
Internal_RX_IP_Video_Config MakeRxVideo(uint32_t Channel_UL, int Enable_i, int TenBit_i,
                                        const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X) {
  Internal_RX_IP_Video_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(6, TenBit_i ? 1 : 0);
  R.Byte(7, Row_X.Progressive_B);
  R.Byte(8, Row_X.FrameRate);
  R.Byte(9, Row_X.Clock1001_B);
  R.Word(12, Row_X.ActiveSamples);
  R.Word(16, Row_X.ActiveLines);
  return R;
}

Internal_RX_IP_Audio_Config MakeRxAudio(uint32_t Channel_UL, int Enable_i, uint32_t NbChannels_UL,
                                        uint32_t Format_UL) {
  Internal_RX_IP_Audio_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(5, NbChannels_UL);
  // Formats 0 and 1 pass through and every larger value becomes 2; MakeTxAudio applies the same
  // rule, so change both together.
  R.Byte(6, Format_UL > 1 ? 2 : Format_UL);
  return R;
}

Internal_RX_IP_ANC_Config MakeRxAnc(uint32_t Channel_UL, int Enable_i, uint32_t TotalSamples_UL) {
  Internal_RX_IP_ANC_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Word(8, TotalSamples_UL);
  return R;
}

Internal_TX_IP_Video_Config MakeTxVideo(uint32_t Channel_UL, int Enable_i, const TX_VIDEO &V,
                                        const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X) {
  Internal_TX_IP_Video_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(5, V.TrafficShaping_UL);
  R.Byte(6, V.TenBit_i ? 1 : 0);
  R.Byte(7, Row_X.Progressive_B);
  R.Byte(8, Row_X.FrameRate);
  R.Byte(9, Row_X.Clock1001_B);
  R.Word(12, Row_X.ActiveSamples);
  R.Word(16, Row_X.TotalSamples);
  // A progressive picture is described as a single field: with 1080 active lines the two words are
  // 1080 and 0. An interlaced row supplies its own count for each field.
  R.Word(20, Row_X.Progressive_B ? Row_X.ActiveLines : Row_X.Field1ActiveLines);
  R.Word(24, Row_X.Progressive_B ? 0 : Row_X.Field2ActiveLines);
  R.Word(28, Row_X.TotalLines);
  R.Word(32, V.PayloadType_UL);
  R.Word(36, V.Ssrc_UL);
  R.Word(40, V.TrOffset_UL);
  return R;
}

Internal_TX_IP_Audio_Config MakeTxAudio(uint32_t Channel_UL, int Enable_i, uint32_t NbChannels_UL, uint32_t Format_UL,
                                        uint32_t SamplingRate_UL, uint32_t PacketTime_UL, uint32_t PayloadType_UL,
                                        uint32_t Ssrc_UL) {
  Internal_TX_IP_Audio_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(5, NbChannels_UL);
  R.Byte(6, Format_UL > 1 ? 2 : Format_UL);
  // The enumerated rate and packet time are turned into plain quantities: hertz here, and
  // microseconds in the next word, so 1 ms is sent as 1000.
  R.Word(8, SamplingRate_UL == uint32_t(IP_2110_30_AUDIO_SAMPLING_RATE_48K)   ? 48000
            : SamplingRate_UL == uint32_t(IP_2110_30_AUDIO_SAMPLING_RATE_96K) ? 96000
                                                                       : 0);
  R.Word(12, PacketTime_UL == uint32_t(IP_2110_30_AUDIO_PACKET_TIME_1MS)    ? 1000
             : PacketTime_UL == uint32_t(IP_2110_30_AUDIO_PACKET_TIME_125US) ? 125
                                                                   : 0);
  R.Word(16, PayloadType_UL);
  R.Word(20, Ssrc_UL);
  return R;
}

Internal_TX_IP_ANC_Config MakeTxAnc(uint32_t Channel_UL, int Enable_i, int Progressive_i, uint32_t Field1Lines_UL,
                                    uint32_t PayloadType_UL, uint32_t Ssrc_UL) {
  Internal_TX_IP_ANC_Config R;
  R.Byte(0, Channel_UL);
  R.Byte(4, Enable_i ? 1 : 0);
  R.Byte(5, Progressive_i ? 1 : 0);
  R.Word(8, Field1Lines_UL);
  R.Word(12, PayloadType_UL);
  R.Word(16, Ssrc_UL);
  return R;
}

} // namespace CQuarlMbDrvIF_NS
