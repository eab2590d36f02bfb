#pragma once
// The ST 2110-20 video stream properties of an SDP text, all held in the
// parameter list of the video media description's fmtp attribute: the video
// standard (width, height, exactframerate, interlace), sampling, depth,
// colorimetry, TCS and the ST 2110-21 traffic-shaping parameters.

#include "core/Sdp/SdpPropertyHandler.h"

class CSdpPropertyHandler_ST2110_20 : public CSdpPropertyHandler {
public:
  explicit CSdpPropertyHandler_ST2110_20(CSdpParser &Parser) : CSdpPropertyHandler(Parser) {}
  ~CSdpPropertyHandler_ST2110_20() override = default;

  ERROR_CODE GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  ERROR_CODE GetSdpProperty(uint32_t Property_UL, std::string *pValue) override;
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, const std::string &Value) override;

  ERROR_CODE SetVideoStandard(uint32_t Standard_UL);
  ERROR_CODE GetVideoStandard(uint32_t *pStandard_UL);
  ERROR_CODE SetVideoFmtpAttribute(const std::string &Key, const std::string &Value);
  ERROR_CODE GetVideoFmtpAttribute(const std::string &Key, std::string *pValue);

  // A from-text converter given an unknown text stores the enumeration's
  // count; a to-text converter given an unknown number empties the text.
  static ERROR_CODE VideoSamplingFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE VideoSamplingToString(uint32_t Value_UL, std::string *pText);
  static ERROR_CODE VideoDepthFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE VideoDepthToString(uint32_t Value_UL, std::string *pText);
  static ERROR_CODE VideoTrafficShapingSenderTypeFromString(const std::string &Text, uint32_t *pValue_UL);
  static ERROR_CODE VideoTrafficShapingSenderTypeToString(uint32_t Value_UL, std::string *pText);
};
