// What an SDI stream can carry and deliver, the CRC line errors the driver
// counted on its receive link and the phase of its extra links.

#include "core/Sdi/BrdSdiStream.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"

using namespace SkelDrvProtocol_NS;

// Answers questions about an SDI stream from its current interface, video standard and board
// state. The two capability queries put their yes or no in the output value and return an error
// code only when the question cannot be answered. The sample-type query starts from yes and lets
// independent tests turn it to no, while the buffer-type query intersects data-type masks. The CRC
// and phase queries apply to receive streams, and take their values from the main queue's driver
// status and from the board.
uint32_t CBrdSdiStream::GetStreamCapSampleTypeSupport(uint32_t SampleType_UL, int *pSupported_i) {
  if (!pSupported_i)
    return ZEPERR_INVALIDPOINTER;
  if (SampleType_UL >= NB_ZEP_SAMPLETYPES)
    return ZEPERR_BADARG;
  const uint32_t Type_UL = GetStreamType();
  const uint32_t Interface_UL = mpSdiExt->GetInterface(Type_UL);
  const bool Secondary_B = GetSdiBrd()->SDI_SupportsSecondaryANCPlaylists() != 0;
  bool Supported_B = true;
  // SD carries no luma ANC. The interface says so; a stream with no interface
  // chosen yet (0, which every kind test accepts) is judged by its standard.
  const bool Sd_B = Interface_UL == 0 ? GetSampleRate(mpSdiExt->GetVidStd(Type_UL)) == SDI_SAMPLE_RATE_SD
                                      : IsSDInterface(Interface_UL);
  if (Sd_B && SampleType_UL % 2 == 0)
    Supported_B = false;
  // Level-B sample types need both a level-B interface and a board with secondary ANC playlists;
  // either one missing rules them out.
  if (LevelBStreamSampleType(SampleType_UL) && (!Is3GLevelBInterface(Interface_UL) || !Secondary_B))
    Supported_B = false;
  // With one link only first-stream sample types remain, and with two the third and fourth streams
  // are still refused. Without secondary playlists, coupled channels are counted instead of
  // physical links.
  const uint32_t Links_UL = Secondary_B ? GetNbPhysicalLink(Type_UL, Interface_UL) : NbOfCoupledChn(Type_UL);
  const bool Second_B = NthStreamSampleType(2, SampleType_UL);
  const bool ThirdOrFourth_B = NthStreamSampleType(3, SampleType_UL) || NthStreamSampleType(4, SampleType_UL);
  if ((Links_UL <= 1 && (Second_B || ThirdOrFourth_B)) || (Links_UL == 2 && ThirdOrFourth_B))
    Supported_B = false;
  *pSupported_i = Supported_B ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiStream::GetStreamCapBufferTypeSupport(uint32_t BufferType_UL, int *pSupported_i) {
  if (!pSupported_i)
    return ZEPERR_INVALIDPOINTER;
  if (BufferType_UL >= NB_SDI_BUFFER_TYPES)
    return ZEPERR_BADARG;
  // A transmit stream gets an empty mask, so its answer is 0 with no error.
  uint32_t Mask_UL = 0;
  const uint32_t Error_UL = ComputeSdiDataMask(&Mask_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // While streams run, the data types the application muted are not
  // delivered.
  if (mpSdiExt->GetStartedStreamHandleCnt() != 0)
    Mask_UL &= ~mMutedDataMask_UL;
  *pSupported_i = (GetSdiDataTypeFromSdiBufferType(BufferType_UL) & Mask_UL) != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

// The CRC line-error refusals name the stream's source.
constexpr char STREAM_SOURCE[] = "BrdSdiStream";

uint32_t CBrdSdiStream::GetNbCrcLineErrors(uint32_t *pValue_UL) {
  ZEP_OPERATION;
  uint32_t Index_UL = 0;
  if (!GetSdiBrd()->SDI_SupportsCheckCrcLine(&Index_UL, nullptr)) {
    ZEP_ERROR_AS(STREAM_SOURCE, "This board doesn't handle CRC line check");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!IsRx()) {
    ZEP_ERROR_AS(STREAM_SOURCE, "CRC line check is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  BUFFER_QUEUE_STATUS Status_X{};
  const uint32_t Status_UL = GetMainQueue() ? GetMainQueue()->GetBufQStatus(&Status_X) : DRV_STS_BAD_STATE;
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(STREAM_SOURCE, "Cannot get driver buffer queue status");
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  // The index comes from the board, so it is checked against the status array's size before it is
  // used to read a counter.
  if (Index_UL >= BUFQ_STATUS_LINK_COUNT) {
    ZEP_ERROR_AS(STREAM_SOURCE, "CRC line error counter %u is outside the queue status", Index_UL);
    return ZEPERR_INCOHERENTBOARDSTATE;
  }
  *pValue_UL = Status_X.pCrcErrors_UL[Index_UL];
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiStream::GetRxiOffset(uint32_t Property_UL, uint32_t *pValue_UL) {
  const uint32_t Type_UL = GetStreamType();
  const uint32_t Links_UL = GetNbPhysicalLink(Type_UL, mpSdiExt->GetInterface(Type_UL));
  // Two or three links allow only the second link's offset; four allow the others too. This test
  // precedes the direction test, so a single-link transmit stream gets ZEPERR_BADARG, not
  // ZEPERR_INVALIDSTREAM.
  if (Links_UL < 2 || (Links_UL < 4 && Property_UL != ZEP_SDI_SP_RX_2_OFFSET))
    return ZEPERR_BADARG;
  const int Rx_i = IsRx() ? GetRxIdx(Type_UL) : -1;
  if (Rx_i < 0)
    return ZEPERR_INVALIDSTREAM;
  // The phase is measured from the stream's own first receive channel to the channel the property
  // selects relative to it.
  return GetSdiBrd()->SDI_RxGetPhase(static_cast<uint32_t>(RxChnIdx2SdiRef(Rx_i)),
                                     static_cast<uint32_t>(Rx_i + SpRxOffset2RxIdxOffset(Property_UL)), pValue_UL);
}
