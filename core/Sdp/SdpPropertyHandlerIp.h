#pragma once
// The network stream properties of an SDP text: session source and
// destination addresses (o= and c=), the active time (t=), the destination
// address, UDP port, RTP payload type and multicast time to live of the video
// and audio media descriptions, and the reference clock (ts-refclk) of the
// media descriptions.

#include "core/Sdp/SdpPropertyHandler.h"

class CSdpPropertyHandler_IP : public CSdpPropertyHandler {
public:
  explicit CSdpPropertyHandler_IP(CSdpParser &Parser) : CSdpPropertyHandler(Parser) {}
  ~CSdpPropertyHandler_IP() override = default;

  ERROR_CODE GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  ERROR_CODE GetSdpProperty(uint32_t Property_UL, std::string *pValue) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, const std::string &Value) override;

  // Four dotted parts, first in bits 31-24; SDPPROPERTY_NOTFOUND otherwise.
  static ERROR_CODE GetIPFromString(const std::string &Text, uint32_t *pAddress_UL);
  static std::string GetStringFromIP(uint32_t Address_UL);

  // Bytes from the last to the first as lowercase two-digit groups joined by
  // "-" (the separator argument is not used).
  static std::string GetHexString(const uint8_t *pBytes_UC, uint32_t Count_UL, const char *pSeparator_c);
  // The hexadecimal groups of Text, the last group in byte 0. *pCount_UL
  // holds the least number of groups wanted and receives the number found;
  // it becomes 0 and nothing is written when there are fewer than wanted, or
  // more than the Capacity_UL bytes of the buffer hold.
  static void DecodeHexString(const std::string &Text, uint8_t *pBytes_UC, uint32_t Capacity_UL,
                              uint32_t *pCount_UL, const char *pSeparator_c);

protected:
  ERROR_CODE GetIPAddress(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                          uint32_t Word_UL, std::string *pValue);
  ERROR_CODE SetIPAddress(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                          uint32_t Word_UL, const std::string &Value, const std::string &TemplatePrefix);
  ERROR_CODE GetMediaUdpDestinationPort(const std::string &MediaType, std::string *pPort);
  ERROR_CODE SetMediaUdpDestinationPort(const std::string &MediaType, const std::string &Port);
  ERROR_CODE GetMediaRtpPayloadId(const std::string &MediaType, std::string *pPayload);
  ERROR_CODE SetMediaRtpPayloadId(const std::string &MediaType, const std::string &Payload);
  ERROR_CODE SetStartEndTime(const std::string &Start, const std::string &End);

  // Reference clock: the getters read the ts-refclk attributes of every media
  // description (the last readable one wins); the setters write every media
  // description. A null pointer is a value not asked for or not given.
  ERROR_CODE GetPtpInformation(std::string *pMsb, std::string *pLsb, std::string *pDomain);
  ERROR_CODE SetPtpInformation(const std::string *pMsb, const std::string *pLsb, const std::string *pDomain);
  ERROR_CODE GetPtpIsTraceable(int *pTraceable_i);
  ERROR_CODE SetPtpIsTraceable(int Traceable_i);
  ERROR_CODE GetRefClockMac(std::string *pMsb, std::string *pLsb);
  ERROR_CODE SetRefClockMac(const std::string *pMsb, const std::string *pLsb);

private:
  ERROR_CODE GetMediaAddressPiece(uint32_t Piece_UL, std::string *pValue);
  ERROR_CODE SetVideoDestinationAddress(const std::string &Value);
  ERROR_CODE SetVideoPayloadId(const std::string &Value);
  ERROR_CODE SetVideoTimeToLive(const std::string &Value);
  // With no media description, one with an empty m= line (and the direct
  // media clock) so that the reference clock has a place to go.
  bool EnsureMediaDescription();
  // Writes Full as the reference clock of every media description: added
  // where there is none, in place of one of the other kind, and patched in
  // place by Edit where one of the same kind stands.
  template <typename Patch> ERROR_CODE WriteRefClock(const std::string &Full, const char *pOtherKind_c, Patch Edit);
};
