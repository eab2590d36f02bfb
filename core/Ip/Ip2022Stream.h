#pragma once
// A stream of an ST 2022-6 board: an SDI stream that also answers the ST
// 2022 stream properties (0x07000000: FEC settings of TX channels, FEC and
// media-header status of RX channels) and the IP stream properties.

#include "core/Ip/IpStreamPropertyManager.h"
#include "core/Sdi/BrdSdiStream.h"

class CIpSdiBrdExt;

class CIp2022Stream : public CBrdSdiStream {
public:
  CIp2022Stream(CIpSdiBrdExt *pExt, uint32_t StreamIndex_UL, void *pUserData);
  ~CIp2022Stream() override;

  CIpSdiBrdExt *GetIpSdiBrdExt() const { return mpIpExt; }
  CIpStreamPropertyManager &GetIpStreamPropertyManager() { return mProperties; }

  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;

private:
  CIpSdiBrdExt *mpIpExt;
  CIpStreamPropertyManager mProperties;
};
