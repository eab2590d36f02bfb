#pragma once
// On-board addresses of the DV channels (HDMI, DisplayPort): video, audio,
// the two chroma planes of planar video and the input thumbnail of each
// buffer, placed by one of five memory mappings chosen at construction.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"

#include <cstdint>

enum XDVBRD_CHN_DATA_TYPE : uint32_t {
  XDVBRD_CHN_DATA_TYPE_VIDEO = 0,
  XDVBRD_CHN_DATA_TYPE_AUDIO = 1,
  XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U = 2,
  XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V = 3,
  XDVBRD_CHN_DATA_TYPE_THUMBNAIL = 4,
  NB_XDVBRD_CHN_DATA_TYPE = 5,
};
// "UNKNOWN" for any other value.
const char *XDvBrdChnDataTypeName(uint32_t Type_UL);

// User-parameter words of the DV buffer queues (16 buffers each).
enum : uint32_t {
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP = 39, // 7 words per buffer
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_BASE = 151,
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_AUDIO_BASE = 167,
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_THUMBNAIL_BASE = 183,
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_Y_BASE = 199,
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_U_BASE = 215,
  XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_V_BASE = 231,
};

struct DvBoardAddressesMngrParamsIn {
  _MM32_REGISTER *pParamsRomA_X;
  _MM32_REGISTER *pParamsRomD_X;
  uint32_t MemorySize_UL;    // M
  uint32_t BaseAddress_UL;
  uint32_t BufferStride_UL;  // P
  uint32_t ChannelSlots_UL;  // C
  uint32_t BoardValue_UL;    // carried only
  const char *pBoardName_c;  // carried only
  uint32_t BufferCount_UL;   // B
  uint32_t Rx_UL;
  uint8_t ChannelIdx_UB;
  uint32_t ActiveWidth_UL;
  uint32_t ActiveHeight_UL;
  uint32_t LineSize_UL; // bytes
  _CORE_DATA_FORMAT DataFormat_E;
  uint32_t AdvancedLowLatency_UL;
  _CORE_LLM LowLatencyMode_E;
  uint32_t Planar_UL;
  uint32_t MappingRequest_UL;
  uint32_t MappingCompanion_UL;
};

namespace OnBoardAddressesNS {

class CDvOnBoardAddressesMngr : public COnBoardAddresses {
public:
  enum : uint32_t { NB_MAPPINGS = 5 };

  CDvOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X, AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                          const DvBoardAddressesMngrParamsIn &Params_X);

  uint32_t IOnBoardAddressesFillUserParams(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParams_X) override;
  uint32_t IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) override;

  uint32_t GetBufferMapping() const { return mMapping_UL; }
  // Address of video, audio or thumbnail of buffer b; another type logs and
  // gives the video address; ONBRD_INVALID_ADDRESS when the buffer cannot
  // be placed (mapping, channel slots or channel out of range).
  uint32_t GetOnBoardAddress(uint32_t Type_UL, uint32_t BufIdx_UL) const;
  // Address of chroma plane 2 (U) or 3 (V) of buffer b; 0 for another plane.
  uint32_t GetOnBoardAddressPlanar(uint32_t Plane_UL, uint32_t BufIdx_UL) const;

private:
  static uint32_t SelectBufferMapping(const DvBoardAddressesMngrParamsIn &Params_X);
  // 0 when every buffer of the description has a place, else 3 after logging.
  uint32_t CheckPlan(const char *pName_c) const;

  DvBoardAddressesMngrParamsIn mParams_X;
  uint32_t mMapping_UL;
};

} // namespace OnBoardAddressesNS
