#pragma once
// On-board addresses of the SDI channels: video, second video path and the
// Y and C ancillary buffers (with their B copies) of each link and buffer.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"

#include <cstdint>

// "UNKNOWN" for a value outside 0 to 7.
const char *XSdiBrdChnDataTypeName(uint32_t Type_UL);

inline constexpr uint32_t XSDIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP = 21; // 7 words per buffer
inline constexpr uint32_t NB_XSDIBRD_CHN_DATA_TYPE = 8;

struct SdiBoardAddressesMngrParamsIn {
  uint32_t BoardValue_UL;   // carried only
  const char *pBoardName_c; // carried only
  uint32_t BufferCount_UL;
  uint32_t ChannelSlots_UL;
  uint8_t FirstChannelIdx_UB;
  uint32_t Rx_UL;
  uint32_t VideoLinks_UL;
  uint32_t AncLinks_UL;
  uint32_t AncB_UL;
  SDI_VIDEOSTD VideoStd_E;
  _CORE_DATA_FORMAT DataFormat_E;
  uint32_t Word_UL; // carried only
  uint32_t Quadrant4K_UL;
  uint32_t SecondVideoPath_UL;
  uint32_t AdvancedLowLatency_UL;
  _CORE_LLM LowLatencyMode_E;
  uint32_t ByteSize_UL; // S
  uint32_t TxChannelOffset_UL;
  uint32_t MappingRequest_UL;
  uint32_t MemoryUnits_UL; // board memory in 64 MiB units
};

namespace OnBoardAddressesNS {

class CSdiOnBoardAddressesMngr : public COnBoardAddresses {
public:
  // The links one queue describes (the user-parameter blocks hold four).
  enum : uint32_t { NB_MAPPINGS = 2, MAX_LINKS = 4 };

  CSdiOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X, AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                           _MM32_REGISTER *pParamsRomA_X, _MM32_REGISTER *pParamsRomD_X,
                           const SdiBoardAddressesMngrParamsIn &Params_X);

  uint32_t IOnBoardAddressesFillUserParams(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParams_X) override;
  uint32_t IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) override;

  uint32_t GetBufferMapping() const { return mMapping_UL; }
  // Address of (type, buffer, link); the planar types log and give the
  // region start; ONBRD_INVALID_ADDRESS for a mapping outside 0 and 1 or no
  // channel slots.
  uint32_t GetOnBoardAddress(uint32_t Type_UL, uint32_t BufIdx_UL, uint32_t Link_UL) const;

private:
  // 0 when every buffer and link has its user words and a place, else 3.
  uint32_t CheckPlan(const char *pName_c) const;
  // The spacing of video links among the ANC links.
  uint32_t LinkSpacing() const;

  _MM32_REGISTER *mpParamsRomA_X;
  _MM32_REGISTER *mpParamsRomD_X;
  SdiBoardAddressesMngrParamsIn mParams_X;
  uint32_t mMapping_UL;
};

} // namespace OnBoardAddressesNS
