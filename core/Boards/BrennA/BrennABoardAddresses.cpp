// The on-board buffer addresses of the BrennA streams.

#include "core/Boards/BrennA/BrennABoard.h"

#include "core/Boards/BrennCommon/BrennOnBoardAddresses.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/DvOnBoardAddressesMngr.h"

using namespace CBrennADrvIF_NS;
using namespace SkelDrvProtocol_NS;

// Collects the channel's format, geometry and board constants in one record, builds an address
// manager from it on the stack, and lets BrennPlaceOnBoardBuffers write the result into the queue
// description. DV_FillBufQParam calls it once the buffer sizes are known. The callback gives the
// shared routine this board's own parameter ROM layout through GetParamRomA. The value returned is
// that of the shared routine, or ZEPERR_INCOHERENTLIBSTATE without a driver interface.
uint32_t CBrennABoard::PlaceOnBoardBuffers(bool Rx_B, uint32_t Channel_UL, uint32_t Width_UL, uint32_t Height_UL,
                                           uint32_t LineBytes_UL, _CORE_DATA_FORMAT Format_E, uint32_t FieldMerge_UL,
                                           uint32_t LowLatency_UL, uint32_t PlanarSeparate_UL,
                                           BUFFERQUEUE_PARAM *pParam_X) {
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  // The test must come first, because the two ROM registers and the register access manager are
  // all fetched through this pointer.
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DvBoardAddressesMngrParamsIn In_X{};
  In_X.pParamsRomA_X = pDrvIF_X->Register_Factory(1, BRENNA_REG_PARAM_ROM_A);
  In_X.pParamsRomD_X = pDrvIF_X->Register_Factory(1, BRENNA_REG_PARAM_ROM_D);
  In_X.MemorySize_UL = BRENNA_MEMORY_BYTES;
  In_X.BaseAddress_UL = 0;
  In_X.BufferStride_UL = BRENNA_BUFFER_STRIDE;
  In_X.ChannelSlots_UL = BRENNA_CHANNEL_SLOTS;
  In_X.BoardValue_UL = GetBoardIndex();
  In_X.pBoardName_c = GetDriverName();
  In_X.BufferCount_UL = 16;
  In_X.Rx_UL = Rx_B ? 1 : 0;
  // The narrowing loses nothing for DV_FillBufQParam, which masks the channel to 0 to 31.
  In_X.ChannelIdx_UB = static_cast<uint8_t>(Channel_UL);
  In_X.ActiveWidth_UL = Width_UL;
  In_X.ActiveHeight_UL = Height_UL;
  In_X.LineSize_UL = LineBytes_UL;
  In_X.DataFormat_E = Format_E;
  In_X.AdvancedLowLatency_UL = FieldMerge_UL;
  In_X.LowLatencyMode_E = static_cast<_CORE_LLM>(LowLatency_UL);
  In_X.Planar_UL = PlanarSeparate_UL;
  In_X.MappingRequest_UL = 0;
  In_X.MappingCompanion_UL = 0;
  OnBoardAddressesNS::CDvOnBoardAddressesMngr Addresses_X(pDrvIF_X, pDrvIF_X->GetAtomicRegisterAccessMngr(), In_X);
  return BrennPlaceOnBoardBuffers(*this, Addresses_X, pParam_X,
                                  [](CORE_CHANNEL_DIRECTION Direction_E, unsigned Channel_UL, unsigned Type_UL,
                                     unsigned Buffer_UL, unsigned *pSlot_UL) {
                                    return CBrennADrvIF::GetParamRomA(Direction_E, Channel_UL, Type_UL, Buffer_UL,
                                                                      pSlot_UL);
                                  });
}
