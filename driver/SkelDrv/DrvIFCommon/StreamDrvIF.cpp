/*
 * Turns buffer queue and DMA calls into fixed-layout protocol records, sends each through
 * DeviceIOCtl and hands the resulting status back. The constructor sets up the two DMA queues and
 * keeps any failure in mDmaQueueFailed_UL, which the DMA request methods test before they build or
 * send anything; the buffer queue calls do not look at it. A transfer from a buffer starts in
 * BaseRequest, gets its plain or chunk-mode fields, and goes through SendDMARequest, which queues
 * it and may then wait on its event. The channel property numbers are plain arithmetic and need no
 * open board.
 */
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

CStreamDrvIF::CStreamDrvIF(uint32_t BoardIndex_UL, const CDriverDescription &Driver_X,
                           uint32_t DmaQueueParameter_UL)
    : CSkelDrvIF(Driver_X.mpDriverName_c, BoardIndex_UL, 0, 63, Driver_X.mModelNumber_UL,
                 Driver_X.mInterfaceVersion_UL) {
  // Without an open board nothing is sent and both members keep their initial 0, so a failed flag
  // of 0 does not prove that the queues exist.
  if (!BoardIsOpened())
    return;
  DriverProperty_GetValue(DRVPROP_STREAM_FEATURES, &mStreamFeatures_UL);
  DriverProperty_GetValue(DRVPROP_STREAM_DRVIF_WORD, &mDriverProperty1_UL);
  mDmaQueueFailed_UL = 0;
  // During construction a virtual call reaches this class's own version, so an override in a
  // platform class has no part in the set-up.
  if (DMAQueueSetup(BUFQ_DIRECTION_RX, 0, DmaQueueParameter_UL, 0) != DRV_STS_SUCCESS) {
    mDmaQueueFailed_UL = 1;
    ZEP_ERROR("FAIL SETUP DMAQueueSetup RX");
  }
  // Sent even when the receive queue was refused. Both directions share one flag, so one failure
  // blocks transfers both ways.
  if (DMAQueueSetup(BUFQ_DIRECTION_TX, 0, DmaQueueParameter_UL, 0) != DRV_STS_SUCCESS) {
    mDmaQueueFailed_UL = 1;
    ZEP_ERROR("FAIL SETUP DMAQueueSetup TX");
  }
  if (!mDmaQueueFailed_UL)
    DBG_INFO("SUCCESS SETUP DMAQueueSetup");
}

// A record that only travels to the driver.
template <typename RecordType>
uint32_t CStreamDrvIF::SendRecord(uint32_t Code_UL, const RecordType *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The length follows from the record type, for instance 980 bytes for a push and 8 for a disable
  // record, so callers must pass the exact protocol type.
  return DeviceIOCtl(Code_UL, pParam_X, sizeof(*pParam_X), nullptr, 0);
}

CStreamDrvIF::CStreamDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X,
                           uint32_t DmaQueueParameter_UL)
    : CStreamDrvIF(Board_X.FamilyIndex_UL, Driver_X, DmaQueueParameter_UL) {}

std::unique_ptr<IBufferQueue> CStreamDrvIF::CreateBufferQueue() { return std::make_unique<CBufferQueue>(*this); }

uint32_t CStreamDrvIF::BufferQueueOpen(const BUFFER_QUEUE_OPEN_PARAM *pParam_X, uint32_t *pHandle_UL) {
  if (pParam_X == nullptr || pHandle_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // 4068 bytes go in and only the 4-byte queue handle comes back.
  return DeviceIOCtl(IOCTL_BUFFER_QUEUE_OPEN, pParam_X, sizeof(*pParam_X), pHandle_UL, sizeof(*pHandle_UL));
}

uint32_t CStreamDrvIF::BufferQueueClose(uint32_t Handle_UL) {
  return DeviceIOCtl(IOCTL_BUFFER_QUEUE_CLOSE, &Handle_UL, sizeof(Handle_UL), nullptr, 0);
}

uint32_t CStreamDrvIF::BufferQueueSetUserData(const BUFFER_QUEUE_SET_USER_DATA_PARAM *pParam_X) {
  return SendRecord(IOCTL_BUFFER_QUEUE_SET_USER_DATA, pParam_X);
}

uint32_t CStreamDrvIF::BufferQueueSetDisable(const BUFFER_QUEUE_SET_DISABLE_PARAM *pParam_X) {
  return SendRecord(IOCTL_BUFFER_QUEUE_SET_DISABLE, pParam_X);
}

uint32_t CStreamDrvIF::BufferQueueGetStatus(uint32_t Handle_UL, BUFFER_QUEUE_STATUS *pStatus_X) {
  if (pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  return DeviceIOCtl(IOCTL_BUFFER_QUEUE_GET_STATUS, &Handle_UL, sizeof(Handle_UL), pStatus_X, sizeof(*pStatus_X));
}

uint32_t CStreamDrvIF::BufferQueueRxPush(const BUFFER_QUEUE_RX_PUSH_PARAM *pParam_X) {
  return SendRecord(IOCTL_BUFFER_QUEUE_RX_PUSH, pParam_X);
}

// The receive and transmit push records are two names for one type, so the compiler cannot catch a
// mix-up; only the request code tells the directions apart.
uint32_t CStreamDrvIF::BufferQueueTxPush(const BUFFER_QUEUE_TX_PUSH_PARAM *pParam_X) {
  return SendRecord(IOCTL_BUFFER_QUEUE_TX_PUSH, pParam_X);
}

uint32_t CStreamDrvIF::BufferQueueRxPop(uint32_t Handle_UL, BUFFER_QUEUE_RX_POP_PARAM *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  std::memset(pParam_X, 0, sizeof(*pParam_X));
  // The first word is used both ways: the queue handle goes out in it (4 bytes sent) and the
  // answer of up to 980 bytes comes back over it. After a failed request it may still hold the
  // queue handle, so check the status before reading Index_UL.
  pParam_X->Index_UL = Handle_UL;
  return DeviceIOCtl(IOCTL_BUFFER_QUEUE_RX_POP, pParam_X, sizeof(Handle_UL), pParam_X, sizeof(*pParam_X));
}

uint32_t CStreamDrvIF::BufferQueueTxPop(uint32_t Handle_UL, BUFFER_QUEUE_TX_POP_PARAM *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  pParam_X->Index_UL = Handle_UL;
  // Not part of the 4 bytes sent. It keeps a record the driver did not fill from showing a stale
  // buffer handle.
  pParam_X->BufferHandle_UL = BUFQ_NONE;
  return DeviceIOCtl(IOCTL_BUFFER_QUEUE_TX_POP, pParam_X, sizeof(Handle_UL), pParam_X, sizeof(*pParam_X));
}

// ---- DMA ----------------------------------------------------------------------------

uint32_t CStreamDrvIF::DMAQueueSetup(uint32_t Direction_UL, uint32_t Word8_UL, uint32_t Parameter_UL,
                                     uint32_t Word16_UL) {
  IOCTL_DMA_QUEUE_SETUP_PARAM Param_X;
  // Also clears the 16 trailing bytes, which have no parameter of their own.
  std::memset(&Param_X, 0, sizeof(Param_X));
  Param_X.Size_UL = sizeof(Param_X);
  Param_X.Direction_UL = Direction_UL;
  Param_X.Word8_UL = Word8_UL;
  Param_X.Parameter_UL = Parameter_UL;
  Param_X.Word16_UL = Word16_UL;
  return DeviceIOCtl(IOCTL_DMA_QUEUE_SETUP, &Param_X, sizeof(Param_X), nullptr, 0);
}

uint32_t CStreamDrvIF::AbortDMA() {
  IOCTL_ABORT_DMA_PARAM Param_X = {sizeof(Param_X)};
  return DeviceIOCtl(IOCTL_ABORT_DMA, &Param_X, sizeof(Param_X), nullptr, 0);
}

uint32_t CStreamDrvIF::AddDMARequest(DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) {
  // Tested before the pointer, so after a failed set-up even a null request answers
  // DRV_STS_FAILED.
  if (mDmaQueueFailed_UL)
    return DRV_STS_FAILED;
  if (pRequest_X == nullptr)
    return DRV_STS_IO_ERROR;
  IOCTL_ADD_DMA_REQUEST_PARAM Param_X;
  // No clearing is needed, as the three assignments fill the whole record: 4 + 4 + 96 = 104 bytes.
  Param_X.Size_UL = sizeof(Param_X);
  Param_X.Selector_UL = Selector_UL;
  Param_X.Request_X = *pRequest_X;
  return DeviceIOCtl(IOCTL_ADD_DMA_REQUEST, &Param_X, sizeof(Param_X), nullptr, 0);
}

namespace {
// Fills what plain and chunk-mode requests share. Fields not set here stay 0 unless the caller
// sets them. The buffer is dereferenced, so callers must rule out null first.
DMA_REQUEST_USER BaseRequest(IDMABuffer *pBuffer_X, uint32_t Direction_UL, uint32_t ByteArgument_UL,
                             DRVEVENT *pEvent_X) {
  DMA_REQUEST_USER Request_X;
  std::memset(&Request_X, 0, sizeof(Request_X));
  Request_X.DmaBufId_UL = pBuffer_X->GetDMABufID();
  Request_X.BufferSize_UL = pBuffer_X->GetSize();
  // Direction 1 with byte argument 0x12 gives 0x1201; an argument of 0x1FF is cut to 0xFF.
  // Direction_UL itself is not masked, so its bits 8 to 15 must be clear.
  Request_X.Direction_UL = Direction_UL | ((ByteArgument_UL & 0xFF) << 8);
  Request_X.EventHandle_ULL = pEvent_X != nullptr ? pEvent_X->Handle_ULL : 0;
  for (uint32_t &Word_UL : Request_X.pWord28_UL)
    Word_UL = 0xFFFFFFFF;
  Request_X.Word48_UL = 0xFFFFFFFF;
  return Request_X;
}
} // namespace

uint32_t CStreamDrvIF::SendDMARequest(DMA_REQUEST_USER *pRequest_X, DRVEVENT *pEvent_X, uint32_t WaitMs_UL,
                                      uint32_t Selector_UL) {
  ZEP_HELPER;
  uint32_t Status_UL = AddDMARequest(pRequest_X, Selector_UL);
  // With no wait, success means only that the request was accepted, not that the data has moved.
  if (Status_UL != DRV_STS_SUCCESS || WaitMs_UL == 0)
    return Status_UL;
  // A wait asked for without an event cannot be honoured: the caller learns
  // it (3) instead of believing the transfer done.
  if (pEvent_X == nullptr)
    return WaitOnDrvEvent(pEvent_X, WaitMs_UL);
  // A transfer that never completes must not hang the caller.
  uint32_t Bound_UL = WaitMs_UL == 0xFFFFFFFF ? DRV_DEVICE_PROGRESS_WAIT_MS : WaitMs_UL;
  // A timeout does not withdraw the request: nothing here calls AbortDMA.
  Status_UL = WaitOnDrvEvent(pEvent_X, Bound_UL);
  if (Status_UL == DRV_STS_TIMEOUT && WaitMs_UL == 0xFFFFFFFF)
    ZEP_ERROR("DMA transfer not completed after %u ms", Bound_UL);
  return Status_UL;
}

uint32_t CStreamDrvIF::AddDMARequest(IDMABuffer *pBuffer_X, uint32_t BoardAddress_UL, uint32_t Bytes_UL,
                                     uint32_t Direction_UL, DRVEVENT *pEvent_X, uint32_t WaitMs_UL,
                                     uint32_t ByteArgument_UL, uint32_t Selector_UL, ADVLP_PARAM *pAdvlp_X,
                                     uint32_t Argument_UL) {
  ZEP_OPERATION;
  if (mDmaQueueFailed_UL)
    return DRV_STS_FAILED;
  // Must come before BaseRequest, which reads the buffer's identifier and size.
  if (pBuffer_X == nullptr)
    return DRV_STS_IO_ERROR;
  DMA_REQUEST_USER Request_X = BaseRequest(pBuffer_X, Direction_UL, ByteArgument_UL, pEvent_X);
  Request_X.BoardAddress_UL = BoardAddress_UL;
  Request_X.Type_UL = DMA_REQUEST_PLAIN;
  Request_X.Bytes_UL = Bytes_UL;
  Request_X.Argument_UL = Argument_UL;
  if (pAdvlp_X != nullptr)
    Request_X.Advlp_X = *pAdvlp_X;
  return SendDMARequest(&Request_X, pEvent_X, WaitMs_UL, Selector_UL);
}

uint32_t CStreamDrvIF::AddDMAChunkModeRequest(IDMABuffer *pBuffer_X, uint32_t DescriptorAddress_UL,
                                              uint32_t Address_UL, uint32_t, uint32_t Direction_UL,
                                              DRVEVENT *pEvent_X, uint32_t WaitMs_UL, uint32_t ByteArgument_UL,
                                              uint32_t Selector_UL) {
  ZEP_OPERATION;
  if (mDmaQueueFailed_UL)
    return DRV_STS_FAILED;
  if (pBuffer_X == nullptr)
    return DRV_STS_IO_ERROR;
  DMA_REQUEST_USER Request_X = BaseRequest(pBuffer_X, Direction_UL, ByteArgument_UL, pEvent_X);
  Request_X.BoardAddress_UL = Address_UL;
  Request_X.Type_UL = DMA_REQUEST_CHUNK_MODE;
  // Bytes_UL carries an address here, so the request holds no transfer length. Type_UL tells the
  // two meanings apart.
  Request_X.Bytes_UL = DescriptorAddress_UL;
  return SendDMARequest(&Request_X, pEvent_X, WaitMs_UL, Selector_UL);
}

uint32_t CStreamDrvIF::StreamFeatures_Check(uint32_t Mask_UL) {
  // Every bit of the mask must be present: with features 5, mask 4 gives 1 and mask 6 gives 0. An
  // empty mask gives 1.
  return (mStreamFeatures_UL & Mask_UL) == Mask_UL ? 1 : 0;
}

uint32_t CStreamDrvIF::StreamFeatures_Get() { return mStreamFeatures_UL; }

// ---- Per-channel property numbers ---------------------------------------------------

namespace {
// Transmit status of channel 3 is 65 + 3 = 68. The bound matters because families adjoin: channel
// 12 would give 77, the transmit state of channel 0.
uint32_t ChannelProperty(uint32_t First_UL, uint32_t Channel_UL) {
  return Channel_UL < DRVPROP_CHANNEL_COUNT ? First_UL + Channel_UL : BUFQ_NONE;
}
} // namespace

uint32_t CStreamDrvIF::GetChnStsPropertyIdx(int Rx_i, uint32_t Channel_UL) {
  return ChannelProperty(Rx_i ? DRVPROP_RX_CHN_STATUS_0 : DRVPROP_TX_CHN_STATUS_0, Channel_UL);
}
// The distance between the transmit and receive families varies (48 for status, 72 for state), so
// one cannot be derived from the other by a fixed offset.
uint32_t CStreamDrvIF::GetChnStatePropertyIdx(int Rx_i, uint32_t Channel_UL) {
  return ChannelProperty(Rx_i ? DRVPROP_RX_CHN_STATE_0 : DRVPROP_TX_CHN_STATE_0, Channel_UL);
}
// For receive this is the overrun counter: channel 4 gives 129, against 93 for transmit underruns.
uint32_t CStreamDrvIF::GetChnUnderrunCntPropertyIdx(int Rx_i, uint32_t Channel_UL) {
  return ChannelProperty(Rx_i ? DRVPROP_RX_CHN_OVERRUN_0 : DRVPROP_TX_CHN_UNDERRUN_0, Channel_UL);
}
uint32_t CStreamDrvIF::GetChnDiscardedCntPropertyIdx(uint32_t Channel_UL) {
  return ChannelProperty(DRVPROP_TX_CHN_DISCARDED_0, Channel_UL);
}
uint32_t CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(uint32_t Channel_UL) {
  return ChannelProperty(DRVPROP_CHN_ONBRD_FILLED_0, Channel_UL);
}
uint32_t CStreamDrvIF::GetTXIntPendingPropertyIdx(uint32_t Channel_UL) {
  return ChannelProperty(DRVPROP_TX_INT_PENDING_0, Channel_UL);
}
uint32_t CStreamDrvIF::GetChnModePropertyIdx(uint32_t Channel_UL) {
  return ChannelProperty(DRVPROP_CHN_MODE_0, Channel_UL);
}
uint32_t CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(int Rx_i, uint32_t Channel_UL) {
  // There is no receive family, so a receive channel answers BUFQ_NONE whatever its number; test
  // for it before using the result.
  return Rx_i ? BUFQ_NONE : ChannelProperty(DRVPROP_TX_CHN_DMA_ABORTED_0, Channel_UL);
}
