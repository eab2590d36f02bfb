// The filling of buffers while they are captured or played in the data-block
// low-latency mode, the switch of that mode and the DMA engine's numbering of
// buffer-queue data types.
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

namespace CQuarlFDrvIF_NS {

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t LAST_FILLING = 0x80000000;
// The request words the kernel driver expects around the selector.
constexpr uint32_t FILLING_WORD = 200;
constexpr uint32_t TX_FILLING_ADDRESS = 0x5E8;
constexpr uint32_t TX_FILLING_VALUE = 0x5F0;

constexpr uint8_t TYPE_INDEX[52] = {
    1, 7, 6, 1, 7, 6, 1, 7, 6, 1, 7, 6, // link 0-3, ANC set 0
    1, 9, 8, 1, 9, 8, 1, 9, 8, 1, 9, 8, // link 0-3, ANC set 1
    5, 5, 5, 5,                         // thumbnails
    7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, // ANC sets 2 and 3, links 0-3
    2, 3, 2, 3, 2, 3, 2, 3,             // U and V planes
};

} // namespace

uint32_t CQuarlFDrvIF::GetChunkModeTypeIndex(uint32_t DataType_UL, bool Flag_B) {
  return Flag_B && DataType_UL < 52 ? TYPE_INDEX[DataType_UL] : 0;
}

uint32_t CQuarlFDrvIF::TxPcieBridgeIndexToTypeIndex(uint32_t TypeIndex_UL) {
  static constexpr uint32_t TX[9] = {0, 1, 2, 3, 8, 4, 5, 6, 7};
  return TypeIndex_UL >= 1 && TypeIndex_UL <= 9 ? TX[TypeIndex_UL - 1] : 8;
}

uint32_t CQuarlFDrvIF::RxPcieBridgeIndexToTypeIndex(uint32_t TypeIndex_UL) {
  return TypeIndex_UL >= 1 && TypeIndex_UL <= 9 ? TypeIndex_UL - 1 : 9;
}

uint32_t CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(uint32_t DataType_UL, bool Flag_B, uint32_t NbSubLinks_UL) {
  const bool Quad_B = Flag_B && NbSubLinks_UL == 4;
  switch (DataType_UL) {
  case 3: case 15: case 25: case 46: case 47:
    return 1;
  case 4: case 5: case 16: case 17:
    return Quad_B ? 2 : 1;
  case 6: case 18: case 26: case 48: case 49:
    return 2;
  case 7: case 8: case 19: case 20:
    return Quad_B ? 4 : 2;
  case 9: case 21: case 27: case 50: case 51:
    return 3;
  case 10: case 11: case 22: case 23:
    return Quad_B ? 6 : 3;
  default:
    break;
  }
  if (DataType_UL >= 28 && DataType_UL <= 43) {
    const uint32_t Link_UL = (DataType_UL - 28) / 4;
    return Flag_B ? 2 * Link_UL + 1 : Link_UL;
  }
  return 0;
}

uint32_t CQuarlFDrvIF::RxFillingSelector(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL) {
  const uint32_t Type_UL = GetChunkModeTypeIndex(DataType_UL, true);
  if (Type_UL < 1 || Type_UL > 9)
    return 0xFFFFFFFF;
  return (Type_UL - 1) + 9 * (n + GetBufQueueDataTypeChannelOffset(DataType_UL, true, NbSubLinks_UL));
}

uint32_t CQuarlFDrvIF::GetBufferFilling(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL,
                                        uint32_t BufferHandle_UL, uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  const uint32_t Selector_UL = RxFillingSelector(DataType_UL, n, NbSubLinks_UL);
  if (pFilling_UL == nullptr || pInfo_X == nullptr || Selector_UL == 0xFFFFFFFF)
    return DRV_STS_BAD_ARG;
  uint32_t pRequest_UL[6] = {BufferHandle_UL, 0, FILLING_WORD, Selector_UL, 0, FILLING_WORD};
  uint8_t pReply_UB[sizeof(_BUFFER_INFO) + sizeof(uint32_t)] = {};
  static_assert(sizeof(pReply_UB) == 976, "filling reply");
  uint32_t Status_UL =
      DeviceIOCtl(IOCTL_GET_BUFFER_FILLING, pRequest_UL, sizeof(pRequest_UL), pReply_UB, sizeof(pReply_UB));
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  const uint32_t SlotId_UL = pInfo_X->SlotId_UL;
  std::memcpy(pInfo_X, pReply_UB, sizeof(*pInfo_X));
  pInfo_X->SlotId_UL = SlotId_UL;
  std::memcpy(pFilling_UL, pReply_UB + sizeof(*pInfo_X), sizeof(*pFilling_UL));
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlFDrvIF::SetBufferFilling(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL,
                                        uint32_t Filling_UL, uint32_t IsLast_UL) {
  const uint32_t Type_UL = GetChunkModeTypeIndex(DataType_UL, true);
  const uint32_t TxType_UL = TxPcieBridgeIndexToTypeIndex(Type_UL);
  if (Type_UL < 1 || Type_UL > 9 || TxType_UL == 8)
    return DRV_STS_BAD_ARG;
  const uint32_t Link_UL = n + GetBufQueueDataTypeChannelOffset(DataType_UL, true, NbSubLinks_UL);
  uint32_t pRequest_UL[6] = {1, TX_FILLING_ADDRESS, ((Link_UL * 8) & 0x78) | (TxType_UL & 7), 1, TX_FILLING_VALUE,
                             IsLast_UL != 0 ? Filling_UL | LAST_FILLING : Filling_UL};
  return DeviceIOCtl(IOCTL_SET_BUFFER_FILLING, pRequest_UL, sizeof(pRequest_UL), nullptr, 0);
}

uint32_t CQuarlFDrvIF::SetDataBlockMode(bool Enable_B) {
  uint32_t Value_UL = 0;
  return Enable_B ? ShadowReg32_SetBit(QUARLF_SHADOW_GCMD, DATA_BLOCK_MODE_BIT, &Value_UL)
                  : ShadowReg32_ClrBit(QUARLF_SHADOW_GCMD, DATA_BLOCK_MODE_BIT, &Value_UL);
}

uint32_t CQuarlFDrvIF::SetAncBlockSize(uint32_t Size_UL) {
  return Register_Set(BAR1, ANC_BLOCK_SIZE_REGISTER, Size_UL);
}

uint32_t CQuarlFDrvIF::AddDMARequest(DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) {
  ZEP_OPERATION;
  if (pRequest_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Gcmd_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(QUARLF_SHADOW_GCMD, &Gcmd_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (((Gcmd_UL & DATA_BLOCK_MODE_BIT) != 0) != (pRequest_X->Type_UL != 0)) {
    ZEP_ERROR("Cannot add DMA request (ULL state does not match DMA request type)");
    return DRV_STS_BAD_STATE;
  }
  return CStreamDrvIF::AddDMARequest(pRequest_X, Selector_UL);
}

} // namespace CQuarlFDrvIF_NS
