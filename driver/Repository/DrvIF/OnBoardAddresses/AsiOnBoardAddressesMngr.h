#pragma once
// On-board addresses of the ASI channels: two 32 MiB transport-stream
// buffers per channel.

#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"

#include <cstdint>

inline constexpr uint32_t XASIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_TS_BASE = 13;
inline constexpr uint32_t XASIBRD_CHN_DATA_TYPE_TS = 0;

struct AsiBoardAddressesMngrParamsIn {
  uint32_t BoardValue_UL;   // carried only
  const char *pBoardName_c; // carried only
  uint32_t BufferCount_UL;
  uint8_t ChannelIdx_UB;
  CORE_CHANNEL_DIRECTION Direction_E;
  uint32_t DynamicBiDir_UL; // carried only: the board's channels turn round
  _MM32_REGISTER *pParamsRomA_X;
  _MM32_REGISTER *pParamsRomD_X;
};

namespace OnBoardAddressesNS {

class CAsiOnBoardAddressesMngr : public COnBoardAddresses {
public:
  // Channels whose two buffers fit the 32-bit board address space.
  enum : uint32_t { MAX_CHANNELS = 64 };

  CAsiOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X, AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                           const AsiBoardAddressesMngrParamsIn &Params_X);

  uint32_t IOnBoardAddressesFillUserParams(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParams_X) override;
  uint32_t IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) override;

  // ONBRD_INVALID_ADDRESS for a channel from 64 on.
  uint32_t GetOnBoardAddress(uint32_t BufIdx_UL) const;

private:
  uint32_t CheckPlan(const char *pName_c) const;

  AsiBoardAddressesMngrParamsIn mParams_X;
};

} // namespace OnBoardAddressesNS
