/*
 * Translates the mailbox records between named fields and 32-bit words, and turns them into text
 * for traces. In each record, FillParams and ExtractParams mirror each other: a field moved in one
 * must move in the other, or a round trip loses it. Both work through ByteOf and AtByte for packed
 * bytes, while full-word fields are copied directly. FillParams starts with Clear, so words
 * without a field go out as zero. The text helpers return one finished piece per field, and
 * ToString joins them in a fixed order.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaMailboxRecords.h"

#include <cinttypes>
#include <cstdio>

namespace CQuarlMaDrvIF_NS {

namespace {
// The cast drops everything above the wanted byte: ByteOf(0x0201, 1) gives 2. n must stay in 0 to
// 3, as shifting a 32-bit word by 32 or more is undefined.
uint8_t ByteOf(uint32_t Word_UL, unsigned n) { return static_cast<uint8_t>(Word_UL >> (8 * n)); }
// Widening before the shift keeps a byte of 0x80 or more at n = 3 out of the sign bit of an int.
// Results for different n do not overlap, so callers join them with OR.
uint32_t AtByte(uint8_t Value_UB, unsigned n) { return static_cast<uint32_t>(Value_UB) << (8 * n); }

// Counters print unsigned: a count past 2^31 is not negative.
std::string Dec(const std::string &Prefix, const char *pLabel_c, uint32_t Value_UL, const std::string &Suffix) {
  return Prefix + pLabel_c + ": " + std::to_string(Value_UL) + Suffix;
}
// The PTP offsets and drift are signed: an offset behind the master prints
// negative.
std::string SignedDec(const std::string &Prefix, const char *pLabel_c, uint32_t Value_UL, const std::string &Suffix) {
  // The cast reads the same 32 bits as two's complement: 0xFFFFFFFE prints as -2.
  return Prefix + pLabel_c + ": " + std::to_string(static_cast<int32_t>(Value_UL)) + Suffix;
}
// Pads to eight digits, so 0x12 prints as 00000012h; nine characters and the terminator fit the
// 16-byte buffer.
std::string Hex(const std::string &Prefix, const char *pLabel_c, uint32_t Value_UL, const std::string &Suffix) {
  char pText_c[16];
  std::snprintf(pText_c, sizeof(pText_c), "%08xh", Value_UL);
  return Prefix + pLabel_c + ": " + pText_c + Suffix;
}
// Prints all 64 bits, so a 48-bit address shows four leading zeros after 0x. The 19 characters and
// the terminator fit in 24 bytes.
std::string Mac(const std::string &Prefix, const char *pLabel_c, uint64_t Value_ULL, const std::string &Suffix) {
  char pText_c[24];
  std::snprintf(pText_c, sizeof(pText_c), "0x%016" PRIx64 "h", Value_ULL);
  return Prefix + pLabel_c + ": " + pText_c + Suffix;
}
} // namespace

// Zeroes exactly the word count that the record's constructor gave its base. A field placed beyond
// that count would be neither cleared here nor covered by the size NbWords() announces.
void QuarlMa_MAILBOX_RECORD::Clear(uint32_t *pWords_UL) const {
  for (uint32_t i = 0; i < mNbWords_UL; ++i)
    pWords_UL[i] = 0;
}

// ---- Read mailbox -------------------------------------------------------------------------------

void QuarlMa_READ_MAILBOX_PARAMS_IN::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Address_UB, 0);
}
// Assigning a default-constructed record resets the fields; the word count stays right because the
// same constructor supplies it again.
void QuarlMa_READ_MAILBOX_PARAMS_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Address_UB = ByteOf(w[0], 0);
}
std::string QuarlMa_READ_MAILBOX_PARAMS_IN::ToString(const std::string &P, const std::string &S) const {
  return Hex(P, "Address", Address_UB, S);
}

// ---- Ethernet PHY configuration -----------------------------------------------------------------

void QuarlMa_GET_ETHERNET_PHY_CONFIG_IN::FillParams(uint32_t *w) const {
  Clear(w);
  // The port travels in byte 1, not byte 0: port 1 gives 0x00000100.
  w[0] = AtByte(Port_UB, 1);
}
void QuarlMa_GET_ETHERNET_PHY_CONFIG_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
}
std::string QuarlMa_GET_ETHERNET_PHY_CONFIG_IN::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S);
}

void QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
  // The address is split low word first: 0x001122334455 gives 0x22334455 here and 0x0011 in the
  // next word. The mask there drops anything above 48 bits.
  w[1] = static_cast<uint32_t>(MacAddress_ULL);
  w[2] = static_cast<uint32_t>(MacAddress_ULL >> 32) & 0xFFFF;
  // The two flags sit in bytes 0 and 2, so with both at 1 the word is 0x00010001.
  w[3] = AtByte(InterfaceEnabled_UB, 0) | AtByte(ControlPacketEnabled_UB, 2);
}
void QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
  // The upper part must be widened to 64 bits before the shift, since shifting a 32-bit value by
  // 32 is undefined. The mask ignores the upper half of word 2.
  MacAddress_ULL = w[1] | static_cast<uint64_t>(w[2] & 0xFFFF) << 32;
  InterfaceEnabled_UB = ByteOf(w[3], 0);
  ControlPacketEnabled_UB = ByteOf(w[3], 2);
}
std::string QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S) + Mac(P, "MAC Address", MacAddress_ULL, S) +
         Dec(P, "Interface enabled", InterfaceEnabled_UB, S) +
         Dec(P, "Control packet enabled", ControlPacketEnabled_UB, S);
}

// ---- IP status ----------------------------------------------------------------------------------

void QuarlMa_GET_IP_STATUS_IN::FillParams(uint32_t *w) const {
  Clear(w);
  // Channel 2 on port 1 gives 0x00000102; the upper two bytes stay zero.
  w[0] = AtByte(Channel_UB, 0) | AtByte(Port_UB, 1);
}
void QuarlMa_GET_IP_STATUS_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Channel_UB = ByteOf(w[0], 0);
  Port_UB = ByteOf(w[0], 1);
}
std::string QuarlMa_GET_IP_STATUS_IN::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Channel", Channel_UB, S) + Dec(P, "Port", Port_UB, S);
}

void QuarlMa_GET_IP_STATUS_OUT::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Channel_UB, 0) | AtByte(Port_UB, 1);
  w[1] = SentPackets_UL;
  w[2] = ReceivedPackets_UL;
  w[3] = ArpSentPackets_UL;
  w[4] = ArpReceivedPackets_UL;
  // The index jumps from 4 to 6 here. Word 5 keeps the zero from Clear, and closing the gap would
  // shift every later field.
  w[6] = ArpStatus_UL;
  w[7] = PtpSentPackets_UL;
  w[8] = PtpReceivedPackets_UL;
  w[9] = PtpSyncStatus_UL;
  w[10] = PtpLocalSeconds_UL;
  w[11] = PtpLocalNanoseconds_UL;
  w[12] = PtpOffsetSeconds_UL;
  w[13] = PtpOffsetNanoseconds_UL;
  w[14] = PtpDriftNanoseconds_UL;
}
// Reads up to w[14], so the caller must supply 15 words even though some carry no field.
void QuarlMa_GET_IP_STATUS_OUT::ExtractParams(const uint32_t *w) {
  *this = {};
  Channel_UB = ByteOf(w[0], 0);
  Port_UB = ByteOf(w[0], 1);
  SentPackets_UL = w[1];
  ReceivedPackets_UL = w[2];
  ArpSentPackets_UL = w[3];
  ArpReceivedPackets_UL = w[4];
  ArpStatus_UL = w[6];
  PtpSentPackets_UL = w[7];
  PtpReceivedPackets_UL = w[8];
  PtpSyncStatus_UL = w[9];
  PtpLocalSeconds_UL = w[10];
  PtpLocalNanoseconds_UL = w[11];
  PtpOffsetSeconds_UL = w[12];
  PtpOffsetNanoseconds_UL = w[13];
  PtpDriftNanoseconds_UL = w[14];
}
// The PTP offsets and drift are stored as plain unsigned words; their sign appears only in this
// text, so code that computes with the fields must cast them itself.
std::string QuarlMa_GET_IP_STATUS_OUT::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Channel", Channel_UB, S) + Dec(P, "Port", Port_UB, S) + Dec(P, "Sent packets", SentPackets_UL, S) +
         Dec(P, "Received packets", ReceivedPackets_UL, S) + Dec(P, "ARP sent packets", ArpSentPackets_UL, S) +
         Dec(P, "ARP received packets", ArpReceivedPackets_UL, S) + Dec(P, "ARP status", ArpStatus_UL, S) +
         Dec(P, "PTP sent packets", PtpSentPackets_UL, S) + Dec(P, "PTP received packets", PtpReceivedPackets_UL, S) +
         Dec(P, "PTP sync status", PtpSyncStatus_UL, S) +
         Dec(P, "PTP local timestamp (sec)", PtpLocalSeconds_UL, S) +
         Dec(P, "PTP local timestamp (nano)", PtpLocalNanoseconds_UL, S) +
         SignedDec(P, "PTP offset (sec)", PtpOffsetSeconds_UL, S) +
         SignedDec(P, "PTP offset (nano)", PtpOffsetNanoseconds_UL, S) +
         SignedDec(P, "PTP drift (nano)", PtpDriftNanoseconds_UL, S);
}

// ---- IP configuration ---------------------------------------------------------------------------

void QuarlMa_GET_IP_CONFIG_IN::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
}
void QuarlMa_GET_IP_CONFIG_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
}
std::string QuarlMa_GET_IP_CONFIG_IN::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S);
}

// The three addresses start four words apart, at 1, 5 and 9. The words between them and those
// after 9, up to 13, are sent as zero.
void QuarlMa_GET_IP_CONFIG_OUT::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
  w[1] = IpAddress_UL;
  w[5] = SubnetMask_UL;
  w[9] = Gateway_UL;
}
// Words between the addresses are ignored, so whatever they held is gone if the record is filled
// again.
void QuarlMa_GET_IP_CONFIG_OUT::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
  IpAddress_UL = w[1];
  SubnetMask_UL = w[5];
  Gateway_UL = w[9];
}
std::string QuarlMa_GET_IP_CONFIG_OUT::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S) + Hex(P, "IP address", IpAddress_UL, S) + Hex(P, "Subnet mask", SubnetMask_UL, S) +
         Hex(P, "Gateway address", Gateway_UL, S);
}

// ---- Multicast ----------------------------------------------------------------------------------

void QuarlMa_SET_MULTICAST_CONFIG_IN::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
  w[1] = IpAddress_UL;
  // Both flags share word 5: Join_UB = 1 alone gives 0x001, LeaveAll_UB = 1 alone gives 0x100.
  w[5] = AtByte(Join_UB, 0) | AtByte(LeaveAll_UB, 1);
}
void QuarlMa_SET_MULTICAST_CONFIG_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
  IpAddress_UL = w[1];
  Join_UB = ByteOf(w[5], 0);
  LeaveAll_UB = ByteOf(w[5], 1);
}
std::string QuarlMa_SET_MULTICAST_CONFIG_IN::ToString(const std::string &P, const std::string &S) const {
  // The address is printed as an unsigned decimal: 0xE0000001 appears as 3758096385.
  return Dec(P, "Port", Port_UB, S) + Dec(P, "IP address", IpAddress_UL, S) + Dec(P, "Join?", Join_UB, S) +
         Dec(P, "leave all?", LeaveAll_UB, S);
}

// The fields end at word 1, but the record is five words long, so words 2 to 4 are cleared and
// belong to the request.
void QuarlMa_GET_MULTICAST_STATUS_IN::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
  w[1] = IpAddress_UL;
}
void QuarlMa_GET_MULTICAST_STATUS_IN::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
  IpAddress_UL = w[1];
}
std::string QuarlMa_GET_MULTICAST_STATUS_IN::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S) + Dec(P, "IP address", IpAddress_UL, S);
}

void QuarlMa_GET_MULTICAST_STATUS_OUT::FillParams(uint32_t *w) const {
  Clear(w);
  w[0] = AtByte(Port_UB, 1);
  w[1] = IpAddress_UL;
  // The status byte takes byte 0 of word 5, the place of the join flag in the configuration
  // record.
  w[5] = AtByte(IgmpStatus_UB, 0);
}
void QuarlMa_GET_MULTICAST_STATUS_OUT::ExtractParams(const uint32_t *w) {
  *this = {};
  Port_UB = ByteOf(w[0], 1);
  IpAddress_UL = w[1];
  IgmpStatus_UB = ByteOf(w[5], 0);
}
std::string QuarlMa_GET_MULTICAST_STATUS_OUT::ToString(const std::string &P, const std::string &S) const {
  return Dec(P, "Port", Port_UB, S) + Dec(P, "IP address", IpAddress_UL, S) + Dec(P, "IGMP status", IgmpStatus_UB, S);
}

} // namespace CQuarlMaDrvIF_NS
