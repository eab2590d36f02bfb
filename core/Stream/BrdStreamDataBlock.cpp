// The data-block low-latency mode of a board stream: the board reads and
// writes the slots' buffers through scatter-gather descriptors kept in its
// own memory, and learns from the buffer fillings how far each buffer is.

#include "core/Stream/BrdStream.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"

using namespace SkelDrvProtocol_NS;

namespace {
enum : uint32_t {
  // The descriptors of one buffer: 256 bytes per started 128 KiB of it.
  DESCRIPTOR_BLOCK_BYTES = 256,
  DESCRIPTOR_SPAN_BYTES = 128 * 1024,
  DESCRIPTOR_DMA_WAIT_MS = 1000,
};
} // namespace

uint32_t CBrdStream::TransferBufferDescriptors(CDmaSlot &Slot_X) {
  ZEP_OPERATION;
  CStreamDrvIF *pDrvIF = GetDrvIF();
  if (!pDrvIF) {
    ZEP_ERROR("No stream driver interface");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  DRVEVENT Event_X{};
  uint32_t Status_UL = pDrvIF->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to create driver event (%08xh)", Status_UL);
    return Convert(Status_UL);
  }
  CBoard *pBoard = GetBoard();
  uint32_t Result_UL = pBoard->LockBoard();
  if (Result_UL == ZEPERR_NOERROR) {
    uint32_t Type_UL = GetStreamType();
    pBoard->EnableLowLatencyDataBlock(1);
    uint32_t Address_UL = pBoard->GetNextAvailableDDRAddressForDescriptors(Type_UL);
    for (uint32_t d = 0; d < NB_DATA_TYPES && Result_UL == ZEPERR_NOERROR; ++d) {
      auto *pBuffer_X = dynamic_cast<CDMABuf_USBuf *>(Slot_X.GetDMABufferByDataType(d));
      if (!pBuffer_X)
        continue;
      // The event is manual-reset: a set left by the previous transfer would
      // end the wait before this one is done.
      pDrvIF->ResetDrvEvent(&Event_X);
      Status_UL = pDrvIF->AddDMAChunkModeRequest(pBuffer_X, Address_UL, 0, 0, DMA_DIRECTION_TO_BOARD, &Event_X, 0, 0, 0);
      if (Status_UL != DRV_STS_SUCCESS) {
        ZEP_ERROR("Impossible to add DMA Request (%08xh)", Status_UL);
        Result_UL = Convert(Status_UL);
        break;
      }
      Status_UL = pDrvIF->WaitOnDrvEvent(&Event_X, DESCRIPTOR_DMA_WAIT_MS);
      if (Status_UL != DRV_STS_SUCCESS) {
        ZEP_ERROR("Waiting on DMA Request fails (%08xh)", Status_UL);
        Result_UL = Convert(Status_UL);
        break;
      }
      Slot_X.GetBufferInfo().pOnBoardAddress_UL[d] = Address_UL;
      Address_UL += DESCRIPTOR_BLOCK_BYTES * (pBuffer_X->GetSize() / DESCRIPTOR_SPAN_BYTES + 1);
    }
    pBoard->SetNextAvailableDDRAddressForDescriptors(Address_UL, Type_UL);
    pBoard->UnlockBoard();
  }
  Status_UL = pDrvIF->CloseDrvEvent(&Event_X, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    Result_UL = Convert(Status_UL);
  return Result_UL;
}

uint32_t CBrdStream::OnPush(CBrdSlot *pSlot) {
  if (mpExt->GetLowLatencyMode(GetStreamType()) != ZEP_LLM_DATA_BLOCK)
    return ZEPERR_NOERROR;
  for (const auto &Pair : mBufferTypes) {
    uint32_t Size_UL = 0;
    pSlot->GetDataType(Pair.second, &Size_UL);
    if (!pSlot->ValidateBufferType(Pair.first) || Size_UL == 0)
      continue;
    uint32_t Error_UL = pSlot->SignalBufferFillingFull(Pair.first);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return ZEPERR_NOERROR;
}
