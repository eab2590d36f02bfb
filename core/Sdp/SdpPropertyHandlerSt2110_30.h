/*
 * Declares the handler that serves audio properties through a CSdpParser given at construction.
 * The virtual methods take a property number and work in text or in numbers, with the number pair
 * resting on the text pair, while the methods after them act on one attribute each. The static
 * converters need no object and can be used without an SDP.
 */
#pragma once
// The ST 2110-30 audio stream properties of an SDP text: sample encoding,
// sampling rate and channel count in the audio rtpmap attribute, the packet
// time in its ptime attribute and the channel order in its fmtp attribute.

#include "core/Sdp/SdpPropertyHandler.h"

class CSdpPropertyHandler_ST2110_30 : public CSdpPropertyHandler {
public:
  // The values index the split rtpmap text and follow the order in which it is joined again, so
  // renumbering them would change what is read and written.
  enum RTPMAP_AUDIO_ATTRIBUTES_INDEX : uint32_t {
    RTPMAP_AUDIO_ATTRIBUTE_FORMAT = 0,
    RTPMAP_AUDIO_ATTRIBUTE_SAMPLING_RATE = 1,
    RTPMAP_AUDIO_ATTRIBUTE_NB_CHANNELS = 2,
  };

  explicit CSdpPropertyHandler_ST2110_30(CSdpParser &Parser) : CSdpPropertyHandler(Parser) {}
  ~CSdpPropertyHandler_ST2110_30() override = default;

  ERROR_CODE GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  ERROR_CODE GetSdpProperty(uint32_t Property_UL, std::string *pValue) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, const std::string &Value) override;

  ERROR_CODE GetRtpMapAudioAttribute(RTPMAP_AUDIO_ATTRIBUTES_INDEX Part_E, std::string *pValue);
  // Takes a plain number and refuses 3 and above; SetRtpMapAudioAttribute forwards to it.
  ERROR_CODE SetAudioRtpmapAttribute(uint32_t Part_UL, const std::string &Value);
  ERROR_CODE SetRtpMapAudioAttribute(RTPMAP_AUDIO_ATTRIBUTES_INDEX Part_E, const std::string &Value);
  ERROR_CODE GetAudioPacketTime(std::string *pValue);
  ERROR_CODE SetAudioPacketTime(const std::string &Value);
  ERROR_CODE GetAudioFmtpAttribute(const std::string &Key, std::string *pValue);
  ERROR_CODE SetAudioFmtpAttribute(const std::string &Key, const std::string &Value);

  static ERROR_CODE SamplingRateFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE SamplingRateToString(uint32_t Value_UL, std::string *pText);
  static ERROR_CODE FormatFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE FormatToString(uint32_t Value_UL, std::string *pText);
  static ERROR_CODE PacketTimeFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE PacketTimeToString(uint32_t Value_UL, std::string *pText);
};
