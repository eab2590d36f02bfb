/*
 * Adds HDMI inputs to a QuarlF board: it describes their buffer queues, starts and stops their
 * receive channels, transfers E-EDIDs, and reports signal status and infoframes. Hardware calls go
 * to device 0, and the driver's status words come back to the caller as library error codes. A
 * capture begins with DV_FillBufQParam, which sizes the buffers and places them on the board;
 * DV_RxStart then turns the caller's parameters into a driver record, and the slot getters read
 * what the driver stored with a captured frame. Slots that are not CDvSlot objects are passed on
 * to CQuarlFBoard. CScpHold puts the board mutex around single controller calls such as E-EDID
 * transfers and HDR infoframe reads.
 */
#include "core/Boards/QuarlF/QuarlFHmiBoard.h"
#include "core/Boards/Common/DvHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/Cea861.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvRxStartRecord.h"
#include "core/Dv/DvSlot.h"
#include "core/Sdi/TimeCodeHelper.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/DvOnBoardAddressesMngr.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "kernel/core/QuarlBufferInfo.h"

#include <cstring>

using namespace CQuarlFDrvIF_NS;
using namespace CQuarlFHmiDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {

// Shared bytes this class keeps in front of the base class's area. GetSharedInfoSize and
// SetSharedInfoPtr both round it up with Get64bitPaddedSize before use.
constexpr uint32_t PLATFORM_SLICE_BYTES = 1;
// User parameters of a QuarlF queue description.
enum : uint32_t {
  // Bit mask of the data in a buffer, where the bit number matches the index in pBufferSize_UL:
  // bit 0 video, 1 audio, 2 thumbnail, 3 to 5 the separate planes. Planar video sets bit 0 as
  // well, although its sizes are in entries 3 to 5.
  UP_DATA_CONTENT = 0,
  UP_CHANNEL = 2,
  UP_CHANNEL_BIT = 3,
  UP_ALL_ONES = 4,
  UP_ONBOARD_BUFFERS = 5,
  UP_FRAME_SIZE = 6,
  UP_TRANSFER_SIZE = 7,
  UP_PADDED_SIZE = 8,
  UP_SECOND_PADDED_SIZE = 9,
  // First of several words: a whole ADVLP_PARAM is copied from this index on, so no other
  // parameter may be placed within its length.
  UP_ADVLP = 12,
};
constexpr uint32_t ONBOARD_MEMORY = 0x10000000, ONBOARD_BASE = 0x10000000, ONBOARD_STRIDE = 0x04000000;
constexpr uint32_t ONBOARD_BUFFERS = 16;
constexpr uint32_t PARAM_ROM_A = 0xE0, PARAM_ROM_D = 0xE8;
constexpr uint32_t CAPABILITY_B_CABLE_BIT_SAMPLING = 20;
// Color encoding answered by GetColorEncoding for an input without an AVI infoframe.
constexpr uint32_t ENCODING_NONE = 18;

// Holds board mutex 2 (the system controller) for one controller call.
class CScpHold {
public:
  // The lock is taken on construction and may fail, so a user has to test Error() before it talks
  // to the controller. mBoard_X must stay declared ahead of mError_UL, as members are initialized
  // in declaration order.
  explicit CScpHold(CBoard &Board_X) : mBoard_X(Board_X), mError_UL(Board_X.LockMutex(BOARD_MUTEX_SCP)) {}
  ~CScpHold() { Release(); }
  CScpHold(const CScpHold &) = delete;
  CScpHold &operator=(const CScpHold &) = delete;
  uint32_t Error() const { return mError_UL; }
  // Messages are written after the controller is free for the others.
  void Release() {
    // A lock that was never obtained is not given back, and a second call does nothing. That lets
    // the destructor run after an explicit Release, and still unlocks on an early return.
    if (mError_UL == ZEPERR_NOERROR && !mReleased_B) {
      mBoard_X.UnlockMutex(BOARD_MUTEX_SCP);
      mReleased_B = true;
    }
  }

private:
  CBoard &mBoard_X;
  uint32_t mError_UL;
  bool mReleased_B = false;
};

// Keeps the low 8 bits, so -1 becomes 255 and 256 becomes 0; the index has to be a valid input
// number before it gets here.
uint8_t ChannelOf(int Rx_i) { return static_cast<uint8_t>(Rx_i); }

} // namespace

// ---- Construction ------------------------------------------------------------------------------

CQuarlFHmiBoard::CQuarlFHmiBoard(const BoardDescription &Description_X)
    : CQuarlFBoard(Description_X, CQuarlFHmiDrvIF::DriverDescription()) {}

// Virtual calls made after this body has run resolve to the base class, so a close left to the
// base destructor would miss this class's overrides.
CQuarlFHmiBoard::~CQuarlFHmiBoard() {
  // Close while this class's parts are still there.
  CloseBoard();
}

uint32_t CQuarlFHmiBoard::GetNbOfBoard() { return CQuarlFHmiDrvIF::GetNbBoard(); }

// The device objects must be of this type, because GetQuarlFHmiDrvIF casts device 0 to it without
// a run-time check.
std::unique_ptr<CQuarlFDrvIF> CQuarlFHmiBoard::CreateDeviceDrvIF(const BoardDescription &Device_X, uint8_t) {
  return std::make_unique<CQuarlFHmiDrvIF>(Device_X);
}

// A null device stays null through the cast, which is what the callers test for. The cast is valid
// as long as CreateDeviceDrvIF builds CQuarlFHmiDrvIF objects.
CQuarlFHmiDrvIF *CQuarlFHmiBoard::GetQuarlFHmiDrvIF() { return static_cast<CQuarlFHmiDrvIF *>(GetDrvIFByIndex(0)); }

// This getter and the three after it answer null when the board has no device, so their callers
// need a null test of their own.
ICscDrvIF *CQuarlFHmiBoard::GetCscDrvIF() {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->GetICscDrvIF() : nullptr;
}
IBoardIdentification *CQuarlFHmiBoard::GetBoardIdDrvIF() {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->GetIBoardIdentification() : nullptr;
}
IFlash *CQuarlFHmiBoard::GetFlashDrvIF() {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->GetIFlash() : nullptr;
}
IFabInfo *CQuarlFHmiBoard::GetFabInfoDrvIF() {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->GetIFabInfo() : nullptr;
}

// DvExt finds the extension under the id it is registered with here, then narrows it to CDvBrdExt;
// another type under that id would give null.
void CQuarlFHmiBoard::CreateBrdExts() {
  AddBrdExt(std::make_unique<CDvBrdExt>(this, static_cast<IDvBrd *>(this)), {DV_BRDEXT_ID});
  CQuarlFBoard::CreateBrdExts();
}
CDvBrdExt *CQuarlFHmiBoard::DvExt() { return dynamic_cast<CDvBrdExt *>(GetBrdExt(DV_BRDEXT_ID)); }

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlFHmiBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List_X = CQuarlFBoard::CreateChannelReservationComponents();
  // The extension is looked up at this moment, so one registered later would not reach this
  // component.
  List_X.push_back(std::make_unique<CDvChannelReservationComponent>(this, DvExt()));
  return List_X;
}

// Has to add up exactly what SetSharedInfoPtr lays out: the padded slice, then the base class's
// area. A change to one without the other would make the base class run past the shared block or
// leave a gap.
uint32_t CQuarlFHmiBoard::GetSharedInfoSize() {
  return static_cast<uint32_t>(Get64bitPaddedSize(PLATFORM_SLICE_BYTES)) + CQuarlFBoard::GetSharedInfoSize();
}
// The base class starts at the padded offset, not right after the one byte, so its area keeps the
// alignment the padding gives.
void CQuarlFHmiBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpShared_UB = pStart;
  CQuarlFBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(PLATFORM_SLICE_BYTES));
}

// The QuarlF reset, then hot plug enabled on every HDMI input, so a source
// sees a sink as soon as the board is open; the first failure is answered
// but does not keep the other inputs low.
uint32_t CQuarlFHmiBoard::OnResetBoard() {
  // The base reset comes first, and its failure ends the call before any hot plug line is touched.
  uint32_t Error_UL = CQuarlFBoard::OnResetBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  const uint32_t NbRx_UL = pDrvIF_X->GetDeviceInfo().NbPhysicalRx_UB;
  // Inputs are numbered from QUARLF_HMI_FIRST_INPUT up to the device's channel count, exclusive. A
  // count below the first number is an error; a count equal to it leaves the loop empty and the
  // reset succeeds.
  if (NbRx_UL < QUARLF_HMI_FIRST_INPUT)
    return ZEPERR_INVALIDHANDLE;
  for (uint32_t n = QUARLF_HMI_FIRST_INPUT; n < NbRx_UL; ++n) {
    const uint32_t Result_UL = DV_SetRXHPDState(static_cast<uint8_t>(n), ZEP_DV_HPDSTATE_ENABLE);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = Result_UL;
  }
  return Error_UL;
}

// Without a device the compile-time maximum is answered, so a caller can still size its buffer.
uint32_t CQuarlFHmiBoard::DV_MaxEDIDSizeValue() {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->Dv_Rx_GetMaxEdidSize() : QUARLF_HMI_MAX_EDID_BYTES;
}

bool CQuarlFHmiBoard::DV_SupportCableBitSampling() {
  CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(0);
  // The constant is a bit number, not a mask: a capability word of 0x00100000 shifted right by 20
  // gives 1, hence true. The & binds tighter than the &&, so the null test still guards the whole
  // read.
  return pDrvIF_X != nullptr && (pDrvIF_X->GetDeviceInfo().CapabilitiesB_UL >> CAPABILITY_B_CABLE_BIT_SAMPLING) & 1;
}

// ---- Buffer queues -----------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                           uint32_t Packing_UL, uint32_t, uint32_t LowLatencyMode_UL,
                                           uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                           uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X, uint32_t) {
  // The order matters: channel words first, then the buffer sizes, then the on-board addresses,
  // and the line padding last, which rewrites the padded sizes. Size entries are written just for
  // the data types asked for, so the caller has to pass a zeroed parameter block.
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // An index of -1 means the stream is not a receive stream, and the transmit index is taken
  // instead. The mask keeps the channel within 0 to 31.
  const int Rx_i = GetRxIdx(StreamType_UL);
  const uint32_t c = static_cast<uint32_t>(Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL)) & 0x1F;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  pUser_UL[UP_ALL_ONES] = 0xFFFFFFFF;
  pUser_UL[UP_CHANNEL] = c;
  // The 64-bit constant keeps the shift in the width of the interrupt mask.
  pParam_X->IntMask_ULL = 1ull << c;
  // Bits 8 to 15 are skipped: channel 7 gives 0x80, channel 8 gives 0x10000.
  pUser_UL[UP_CHANNEL_BIT] = c <= 7 ? 1u << c : 1u << (c + 8);
  pUser_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
  pUser_UL[UP_DATA_CONTENT] = 0;

  // A format is described as a number of bytes for a group of pixels, so sizes are width times
  // bytes divided by pixels. Bytes_UB starts at 0, so a format that leaves it unset is refused
  // below, before Pixels_UB is used as a divisor.
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t Bytes_UB = 0, Pixels_UB = 1;
  Core_GetDataFormatFactors(Format_E, &Bytes_UB, &Pixels_UB);
  if (Bytes_UB == 0 || Pixels_UB == 0) {
    // Every size stays 0: the stream refuses to open such a queue.
    ZEP_ERROR("Invalid packing (%08xh)", Packing_UL);
    return ZEPERR_BADARG;
  }
  const uint32_t B_UL = Bytes_UB, P_UL = Pixels_UB;
  // Bytes of one line without padding: 1920 pixels at 4 bytes for 2 pixels give 3840. A height of
  // 0 gives 0 instead of a division by zero.
  const uint32_t LineBytes_UL = Height_UL != 0 ? Height_UL * B_UL * Width_UL / P_UL / Height_UL : 0;
  const bool Planar_B = PlanarSeparate_UL && Core_DataFormatIsPlanar(Format_E);
  if (VideoMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 1;
    // Rounds each line up to the padding, which must be a power of two for the mask to work: a
    // line of 1000 bytes with a padding of 64 becomes 1063 & ~63 = 1024. A padding of 0 needs its
    // own branch, as the mask would turn every size into 0.
    uint32_t Size_UL = LinePadding_UL != 0 ? Height_UL * ((LineBytes_UL + LinePadding_UL - 1) & ~(LinePadding_UL - 1))
                                           : Height_UL * Width_UL * B_UL / P_UL;
    // In a mode with sub-frames a buffer holds one share of the frame. The division comes after
    // the line padding, so the share includes it.
    Size_UL /= HelperMaxNumberOfSubFrame(LowLatencyMode_UL, 0);
    uint32_t Y_UL = Size_UL;
    if (Planar_B) {
      pUser_UL[UP_DATA_CONTENT] |= 0x38;
      // The first plane takes its ratio of the total and the two others split the rest evenly.
      // With a ratio of one half, 4147200 bytes become 2073600 for the first plane and 1036800 for
      // each of the others.
      Y_UL = static_cast<uint32_t>(Size_UL * Core_DataFormatGetPlanarRatio(Format_E));
      pSize_UL[3] = Y_UL;
      pSize_UL[4] = pSize_UL[5] = (Size_UL - Y_UL) / 2;
    } else {
      pSize_UL[0] = Size_UL;
    }
    // With separate planes these words describe the first plane, otherwise the whole picture. The
    // two padded sizes are starting values; Core_FillADVLPParam gets their addresses further down.
    pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_TRANSFER_SIZE] = pUser_UL[UP_PADDED_SIZE] =
        pUser_UL[UP_SECOND_PADDED_SIZE] = Y_UL;
  }
  if (AudioMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 2;
    // A fixed size, whatever the video format or low-latency mode.
    pSize_UL[1] = AUDIO_BUFFER_BYTES;
  }
  if (DV_ThumbnailMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 4;
    // One sixteenth of the unpadded frame: 1920 by 1080 at 4 bytes for 2 pixels is 4147200 bytes,
    // so the thumbnail gets 259200. Sub-frames and line padding play no part here.
    pSize_UL[2] = Height_UL * Width_UL * B_UL / P_UL / 16;
  }

  // Input for the on-board address manager. It is given the unpadded line size; the line padding
  // enters separately through the block at the end of this method.
  DvBoardAddressesMngrParamsIn Addresses_X{};
  Addresses_X.pParamsRomA_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_A);
  Addresses_X.pParamsRomD_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_D);
  Addresses_X.MemorySize_UL = ONBOARD_MEMORY;
  Addresses_X.BaseAddress_UL = ONBOARD_BASE;
  Addresses_X.BufferStride_UL = ONBOARD_STRIDE;
  Addresses_X.ChannelSlots_UL = 1;
  Addresses_X.BoardValue_UL = GetBoardIndex();
  Addresses_X.pBoardName_c = GetDriverBoardDescription().mpDriverName_c;
  Addresses_X.BufferCount_UL = ONBOARD_BUFFERS;
  Addresses_X.Rx_UL = 1;
  Addresses_X.ChannelIdx_UB = static_cast<uint8_t>(c);
  Addresses_X.ActiveWidth_UL = Width_UL;
  Addresses_X.ActiveHeight_UL = Height_UL;
  Addresses_X.LineSize_UL = LineBytes_UL;
  Addresses_X.DataFormat_E = Format_E;
  Addresses_X.AdvancedLowLatency_UL = FieldMerge_UL;
  Addresses_X.LowLatencyMode_E = static_cast<_CORE_LLM>(LowLatencyMode_UL);
  Addresses_X.Planar_UL = PlanarSeparate_UL;
  OnBoardAddressesNS::CDvOnBoardAddressesMngr Mngr_X(pDrvIF_X, pDrvIF_X->GetAtomicRegisterAccessMngr(), Addresses_X);
  // A queue whose buffers have no place on the board would capture into
  // nothing: the failure goes back to the stream.
  uint32_t Status_UL = Mngr_X.IOnBoardAddressesFillUserParams(pParam_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "IOnBoardAddressesFillUserParams", Status_UL);
    return Map(Status_UL);
  }
  // The manager asks this callback for the location of a buffer. The slot is written just when the
  // driver's lookup succeeds and a slot was given, so a failed lookup leaves the manager's value
  // alone and is reported through the return value.
  Status_UL = Mngr_X.IOnBoardAddressesHwRegisters([](CORE_CHANNEL_DIRECTION Direction_E, unsigned int Channel_UL,
                                         unsigned int Type_UL, unsigned int Buffer_UL, unsigned int *pSlot_UL) {
    uint32_t Address_UL = 0;
    const int Done_i = CQuarlFHmiDrvIF::GetParamRomA(Direction_E, Channel_UL, Type_UL, Buffer_UL, &Address_UL);
    if (Done_i && pSlot_UL != nullptr)
      *pSlot_UL = Address_UL;
    return Done_i;
  });
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "IOnBoardAddressesHwRegisters", Status_UL);
    return Map(Status_UL);
  }

  // Padding of the lines: the frame's lines give the padded frame, half the
  // lines each the two padded halves of a half-frame capture.
  _Core_FillAdvlpParamsIn In_X{};
  In_X.ModeB_B = FieldMerge_UL;
  In_X.PlanarPlanes_B = Planar_B;
  In_X.Lines_UL = Height_UL;
  // Lines of one half-frame: 540 for a height of 1080.
  In_X.MultiplierA_UL = In_X.MultiplierB_UL = Height_UL / 2;
  In_X.PixelsPerLine_UL = Width_UL;
  In_X.LineSize_UL = LineBytes_UL;
  // True when the width is not a whole number of pixel groups. With 6 pixels in a group, 1280
  // leaves 2 over and sets it, while 1920 divides evenly and does not.
  In_X.ForcePadding_B = (Width_UL % P_UL) != 0;
  In_X.Alignment_UL = LinePadding_UL;
  In_X.TwoSizes_B = LowLatencyMode_UL == 1;
  In_X.Unused_UL = Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Height_UL, LinePadding_UL, FieldMerge_UL);
  In_X.DataFormat_UL = Format_E;
  ADVLP_PARAM Advlp_X{};
  _Core_FillAdvlpParamsOut Out_X{};
  // The results go straight into the queue's user words, over the unpadded sizes stored there
  // earlier. This is why the call has to follow the size computation.
  Out_X.pPlane0Size_UL = &pUser_UL[UP_PADDED_SIZE];
  Out_X.pExtraSizeA_UL = &pUser_UL[UP_SECOND_PADDED_SIZE];
  Out_X.pPlane0Param_X = &Advlp_X;
  Core_FillADVLPParam(In_X, Out_X);
  // Copied as raw words, so the driver has to read the same ADVLP_PARAM layout from this index.
  std::memcpy(&pUser_UL[UP_ADVLP], &Advlp_X, sizeof(Advlp_X));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // Video switches the frame bit and the three plane bits together, so the same request serves
  // packed and planar queues. A mask of 5, video and thumbnail, gives 0x39 | 4 = 0x3D.
  const uint32_t Word_UL = (Mask_UL & 1 ? 0x39 : 0) | (Mask_UL & 2 ? 2 : 0) | (Mask_UL & 4 ? 4 : 0);
  // The word is set as a whole, so a data type missing from the mask is switched off.
  const uint32_t Status_UL = pQueue->SetUserData(UP_DATA_CONTENT, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "pBufQ_O->SetUserData", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Slots ------------------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                           uint32_t *pSize_UL) {
  // Success means the arguments were usable, not that the frame holds this kind of data: the
  // pointer and size are passed on as the slot gives them, so the caller has to look at them.
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *ppBuffer = pSlot->GetDataType(DV_ZepBufferTypeToDataType(BufferType_UL, 1), pSize_UL);
  return ZEPERR_NOERROR;
}
// Like the two getters after it, this answers from the words the driver stored with the frame, so
// the value belongs to that frame and not to the signal now on the input.
uint32_t CQuarlFHmiBoard::DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) {
  if (pSlot == nullptr || pType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pType_UL = pSlot->GetBufferInfo().pDriverWord_UL[QFDVINFO_AUDIO_TYPE];
  return ZEPERR_NOERROR;
}
// The channel status spans two consecutive driver words, returned in their stored order.
uint32_t CQuarlFHmiBoard::DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[QFDVINFO_AUDIO_CHANNEL_STATUS];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[QFDVINFO_AUDIO_CHANNEL_STATUS + 1];
  return ZEPERR_NOERROR;
}
uint32_t CQuarlFHmiBoard::DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME + 1];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pIndex_UL == nullptr) {
    ZEP_ERROR("Invalid pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  // HDMI frames keep the sub-frame index in their own driver word, so the slot's type decides who
  // reads it. Any other slot goes to the base class.
  if (CDvSlot *pDv_X = dynamic_cast<CDvSlot *>(pSlot)) {
    *pIndex_UL = InfoDvSubframeIndex(pDv_X->GetBufferInfo());
    return ZEPERR_NOERROR;
  }
  return CQuarlFBoard::GetSlotRXSubframeIndex(pSlot, pIndex_UL);
}

uint32_t CQuarlFHmiBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  // A null slot also gives null here and so ends up in the base class, which then decides the
  // answer.
  CDvSlot *pDv_X = dynamic_cast<CDvSlot *>(pSlot);
  if (pDv_X == nullptr)
    return CQuarlFBoard::GetSlotTimeCode(pSlot, pTimeCode_X);
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver fills a local record first, so the caller's time code stays unchanged when the read
  // fails.
  _LTC_TIMECODE Driver_X{};
  const uint32_t Status_UL = pDrvIF_X->GetILtcDrvIF()->ILtcDrvIF_GetSlotTimeCode(pDv_X->GetBufferInfo(), &Driver_X);
  if (Status_UL == DRV_STS_SUCCESS)
    *pTimeCode_X = DRV2ZEP_Timecode(Driver_X);
  return Map(Status_UL);
}

uint32_t CQuarlFHmiBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  // A null slot is not taken for an HDMI one; it goes to the base class with the other slots.
  if (dynamic_cast<CDvSlot *>(pSlot) == nullptr)
    return CQuarlFBoard::GetSlotHardwareTimeStamp(pSlot, pStamp_LL, pFrequency_UL);
  ZEP_ERROR("An HDMI input's frame carries no hardware time stamp");
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t CQuarlFHmiBoard::IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) {
  if (pSlot == nullptr || pCaptured_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (CDvSlot *pDv_X = dynamic_cast<CDvSlot *>(pSlot)) {
    *pCaptured_i = InfoDvFullyCaptured(pDv_X->GetBufferInfo());
    return ZEPERR_NOERROR;
  }
  return CQuarlFBoard::IsSlotFullyCaptured(pSlot, pCaptured_i);
}

// What a DV set's record says of its frame, where the kernel driver's board
// object writes it.
uint32_t CQuarlFHmiBoard::InfoDvSubframeIndex(const _BUFFER_INFO &Info_X) {
  return Info_X.pDriverWord_UL[QFDVINFO_SUBFRAME];
}
int CQuarlFHmiBoard::InfoDvFullyCaptured(const _BUFFER_INFO &Info_X) {
  return static_cast<int>(Info_X.pDriverWord_UL[QFDVINFO_FULLY_CAPTURED]);
}

// ---- Fixed answers ---------------------------------------------------------------------------------

bool CQuarlFHmiBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  // Presets exist for HDMI and DVI-D. For another mode the answer is false and the caller's value
  // stays as it was.
  if (pPreset_UL == nullptr)
    return false;
  if (Mode_UL == ZEP_DV_MODE_HDMI) {
    *pPreset_UL = ZEP_DV_EEDID_HDMI_12GxC_HMI;
    return true;
  }
  if (Mode_UL == ZEP_DV_MODE_DVI_D) {
    *pPreset_UL = ZEP_DV_EEDID_DVID_12GxC_HMI;
    return true;
  }
  return false;
}
// Sets every bit without asking the device; whether the board can sample cable bits at all is
// answered by DV_SupportCableBitSampling.
uint32_t CQuarlFHmiBoard::DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) {
  if (pMask_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = 0xFFFFFFFF;
  return ZEPERR_NOERROR;
}
// The query is refused without touching the output structure, so a caller must not read it after
// this error. The HDMI link status below behaves the same way.
uint32_t CQuarlFHmiBoard::DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) {
  ZEP_OPERATION;
  ZEP_ERROR("DP link status not supported on %s board", GetDriverBoardDescription().mpDriverName_c);
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlFHmiBoard::DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) {
  ZEP_OPERATION;
  ZEP_ERROR("HDMI link status not supported on %s board", GetDriverBoardDescription().mpDriverName_c);
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlFHmiBoard::DV_RxShift(int, int32_t, int32_t) {
  ZEP_OPERATION;
  DBG_INFO("RX shift not supported on a this board");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlFHmiBoard::DV_DetectGnlkSts(int32_t *) {
  ZEP_OPERATION;
  DBG_INFO("DV genlock not available");
  return ZEPERR_INVALIDPROPERTY;
}
// Marks item 0 as supported, the one item DV_RxGetChannelStatus fills in; the two have to be
// changed together. The other items stay zero, that is, not valid.
DV_RX_CHANNEL_STATUS CQuarlFHmiBoard::DV_RxGetSupportedChannelStatuses() {
  DV_RX_CHANNEL_STATUS Status_X{};
  Status_X.pItem_X[0].Valid_UB = 1;
  return Status_X;
}

// ---- Receive channels ----------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::ConvertParamsForDrvIF(uint8_t, const DV_RX_START_PARAM &Param_X,
                                                _DV_RX_CHANNEL_START_PARAM *pRecord_X) {
  return DvConvertRxStartParams(Param_X, pRecord_X);
}

uint32_t CQuarlFHmiBoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Everything is prepared and checked in a local record, so bad parameters are refused before the
  // channel is touched.
  _DV_RX_CHANNEL_START_PARAM Record_X{};
  if (ConvertParamsForDrvIF(ChannelOf(Rx_i), *pParam_X, &Record_X) != ZEPERR_NOERROR)
    return ZEPERR_BADARG;
  // A matrix is needed just when the conversion asked for color conversion. The second argument
  // tells whether the active width is at least 1280: true for 1280, false for 720.
  if (Record_X.CscEnable_i &&
      !DV_FillCscMatrixIn(static_cast<_CORE_COLOR_ENCODING>(pParam_X->CableColorEncoding_E),
                          pParam_X->Timing_X.Hact > 1279,
                          static_cast<_CORE_COLOR_SPACE>(Record_X.ColorSpace_UL), &Record_X.CscMatrix_X))
    return ZEPERR_BADARG;
  // Has to come after the matrix is filled in, so that the check sees the record exactly as the
  // driver will get it.
  if (!CQuarlFHmiDrvIF::ParamsAreConsistent(Record_X))
    return ZEPERR_BADARG;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_Start(ChannelOf(Rx_i), Record_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF().Dv_Channel_Rx_Start", Map(Status_UL));
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_RxStop(int Rx_i) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_Stop(ChannelOf(Rx_i), _DV_RX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF().Dv_Channel_Rx_Stop", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The driver's bits sit one place higher than the caller's: 1 becomes 2, 5 becomes 10 and 7
  // becomes 14. Bits above the three data types are dropped.
  const uint32_t Status_UL = pDrvIF_X->Channel_DvRx_EnableDataType(ChannelOf(Rx_i), (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "GetQuarlFHmiDrvIF().Channel_DvRx_EnableDataType", Status_UL);
  return Map(Status_UL);
}
uint32_t CQuarlFHmiBoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The same mask shift as in DV_RxEnableDataType; if they differed, a type switched on there
  // could not be switched off here.
  const uint32_t Status_UL =
      pDrvIF_X->Channel_DvRx_DisableDataType(ChannelOf(Rx_i), (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "GetQuarlFHmiDrvIF().Channel_DvRx_DisableDataType", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlFHmiBoard::DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                          bool Wide_B) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The HDMI inputs are the only DV channels: the matrix converts into the
  // buffer. A receive channel's matrix is the first of its pair, the one its
  // start loads.
  bool Enable_B = false;
  _CORE_CSC_MATRIX Matrix_X{};
  if (uint32_t Error_UL = DvHelpers_NS::CscMatrix(true, ColorSpace_UL, Packing_UL, Wide_B, &Enable_B, &Matrix_X))
    return Error_UL;
  // No conversion needed counts as success, and the matrix already loaded in the hardware is left
  // as it is.
  if (!Enable_B)
    return ZEPERR_NOERROR;
  return Map(pDrvIF_X->GetICscDrvIF()->ICscDrvIF_Configure(Channel_UL, &Matrix_X, Rx_B ? 0 : 1));
}

// A board without hot plug control answers success, so the loop in OnResetBoard does not fail on
// it. Any state other than ENABLE drives the line to 0.
uint32_t CQuarlFHmiBoard::DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) {
  if (!DV_SupportHPDControl())
    return ZEPERR_NOERROR;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(pDrvIF_X->Dv_Channel_Rx_SetHpdState(Rx_UB, State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1 : 0));
}

// ---- E-EDID ---------------------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Other users of the controller wait from here until Release. The explicit Release comes before
  // EdidResult because that call may write a message.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  const uint32_t Status_UL = pDrvIF_X->Dv_Rx_WriteEdid(ChannelOf(Rx_i), pBlock_UB, Size_UL, nullptr);
  Hold_X.Release();
  return EdidResult(Status_UL, "GetDvDrvIF().Dv_WriteEdid");
}

uint32_t CQuarlFHmiBoard::DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  const uint32_t Status_UL = pDrvIF_X->Dv_Rx_ReadEdid(ChannelOf(Rx_i), pBuffer_UB, pSize_UL);
  Hold_X.Release();
  return EdidResult(Status_UL, "GetDvDrvIF().Dv_ReadEdid");
}

// A busy E-EDID memory is a time-out for the caller, who may try again.
uint32_t CQuarlFHmiBoard::EdidResult(uint32_t Status_UL, const char *pCall_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("%s: E-EDID PROM is busy (%08xh)", pCall_c, Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", pCall_c, Status_UL);
  return Map(Status_UL);
}

// ---- Status and detection -------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pStatus_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  _DV_RX_GET_CHANNEL_STATUS Driver_X{};
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_GetStatus(ChannelOf(Rx_i), &Driver_X);
  Hold_X.Release();
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF().Dv_Channel_Rx_GetStatus", Status_UL);
    return Map(Status_UL);
  }
  // The driver's byte is reduced to 0 or 1. Just item 0 is written, so the other items keep what
  // the caller had in them.
  pStatus_X->pItem_X[0].Value_UL = Driver_X.SignalPresent_UB != 0 ? 1 : 0;
  pStatus_X->pItem_X[0].Valid_UB = 1;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pMode_UL == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  uint8_t Locked_UB = 0;
  uint32_t Mode_UL = 0;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_GetMode(ChannelOf(Rx_i), &Locked_UB, &Mode_UL);
  Hold_X.Release();
  // The driver status is not tested here: the helper gets it with the lock flag and the mode, and
  // turns the three into one answer.
  return DvHelpers_NS::DetectedMode(Status_UL, "GetDvDrvIF().Dv_Channel_Rx_GetMode", Locked_UB, Mode_UL, pMode_UL);
}

uint32_t CQuarlFHmiBoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_RX_GET_CHANNEL_STATUS S_X{};
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_GetStatus(ChannelOf(Rx_i), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF().Dv_Channel_Rx_GetStatus", Status_UL);
    return Map(Status_UL);
  }
  // Without a signal the call ends before anything is written, so the caller's record is
  // unchanged.
  if (S_X.SignalPresent_UB == 0)
    return ZEPERR_BADINPUTSIGNAL;
  // Words the controller does not report read 0; interlacing is bit 0 of
  // the scan byte.
  DvHelpers_NS::FillDetectedDigitalInfo(S_X, (S_X.ScanFlags_UB & 1) != 0, pInfo_X);
  // Reuses the status just read, so both halves of the record describe the same moment.
  return DV_RxDetectInterfaceDependantDigitalInfo(Rx_i, S_X, pInfo_X);
}

uint32_t CQuarlFHmiBoard::DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &Status_X,
                                                                   DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  // From hertz to megahertz: 148500000 becomes 148.5.
  pInfo_X->PxlClk_d = Status_X.PixelClock_UL / 1000000.0;
  pInfo_X->DualLink_B = 0;
  pInfo_X->PhysicalCoding_UL = 0;
  pInfo_X->FrlLaneCount_UB = 0;
  pInfo_X->FrlLinkSpeed_UL = 0;
  // The color encoding is read after the 3D mode succeeds. If either read fails, the fields set
  // before it stay in the caller's record along with the error.
  uint32_t Error_UL = Get3DMode(Rx_i, &pInfo_X->Mode3D_UL);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = GetColorEncoding(Rx_i, &pInfo_X->ColorEncoding_E);
  return Error_UL;
}

// ---- Infoframes ------------------------------------------------------------------------------------------

uint32_t CQuarlFHmiBoard::ReadAviInfoframe(int Rx_i, _DV_HDMI_AVI_INFOFRAME *pFrame_X) {
  ZEP_HELPER;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  int Present_i = 0;
  const uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetAviInfoframe(ChannelOf(Rx_i), pFrame_X, &Present_i);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed (%08xh)", "GetRxDvHdmiDrvIF()->DvHdmi_RxGetAviInfoframe", Status_UL);
    return Map(Status_UL);
  }
  // An absent infoframe has its own code, apart from a failed read. DV_RxGetHDMIAVIInfo and
  // GetColorEncoding both rely on telling them apart.
  return Present_i ? ZEPERR_NOERROR : ZEPERR_NOTFOUND;
}

uint32_t CQuarlFHmiBoard::DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  _DV_HDMI_AVI_INFOFRAME Frame_X{};
  const uint32_t Error_UL = ReadAviInfoframe(Rx_i, &Frame_X);
  // Only a failed read clears the caller's record; an absent infoframe
  // leaves it as it was.
  if (Error_UL != ZEPERR_NOERROR && Error_UL != ZEPERR_NOTFOUND)
    std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Copies the shorter of the two sizes, so neither record is overrun. The bytes go over as
  // received, which requires the public structure to follow the infoframe's byte layout.
  std::memcpy(pInfoFrame_X, Frame_X.Data_UC, std::min(sizeof(*pInfoFrame_X), sizeof(Frame_X.Data_UC)));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::ReadHdrInfoframe(int Rx_i, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pPresent_i) {
  ZEP_HELPER;
  // The lock is taken and released within this call, so DV_RxGetHDMIHDRInfo, which gets here
  // twice, holds nothing in between. The device pointer is not tested below; callers have to
  // establish first that there is a device.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  const uint32_t Status_UL = GetQuarlFHmiDrvIF()->DvHdmi_RxGetHdrInfoframe(ChannelOf(Rx_i), pFrame_X, pPresent_i);
  Hold_X.Release();
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvHdmiDrvIF().DvHdmi_GetHdrInfoframe", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pStatus_i) {
  ZEP_OPERATION;
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pStatus_i == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_HDR_INFOFRAME Frame_X{};
  int Present_i = 0;
  if (uint32_t Error_UL = ReadHdrInfoframe(Rx_i, &Frame_X, &Present_i))
    return Error_UL;
  // HDR when the input receives the infoframe, whatever transfer function
  // it names (a version of 0 is no infoframe).
  *pStatus_i = Present_i && Frame_X.Header_X.Version_UC != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  int32_t Hdr_i = 0;
  // This first read also covers the missing device and the infoframe with version 0, neither of
  // which is tested again below.
  uint32_t Error_UL = DV_RxGetHDMIHDRStatus(Rx_i, &Hdr_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (!Hdr_i)
    return ZEPERR_NOTFOUND;
  DV_HDMI_HDR_INFOFRAME Frame_X{};
  int Present_i = 0;
  if (uint32_t Error_UL = ReadHdrInfoframe(Rx_i, &Frame_X, &Present_i))
    return Error_UL;
  // The infoframe may have vanished since the status was read, as these are two separate reads.
  if (!Present_i)
    return ZEPERR_NOTFOUND;
  _ZEP_DV_HDMI_HDR_INFOFRAME Out_X{};
  Out_X.Version = Frame_X.Header_X.Version_UC;
  Out_X.Length = Frame_X.Header_X.Length_UC;
  // Just the low three bits carry the value: 0x0A gives 2. The descriptor id is masked the same
  // way.
  Out_X.Eotf = Frame_X.Eotf_UC & 7;
  Out_X.StaticMetadataDescriptorId = Frame_X.Descriptor_UC & 7;
  std::memcpy(HdrMetadataBytes(Out_X), Frame_X.Metadata_UC, DV_HDR_METADATA_BYTES);
  *pInfoFrame_X = Out_X;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::GetColorEncoding(int Rx_i, uint32_t *pEncoding_UL) {
  ZEP_OPERATION;
  if (pEncoding_UL == nullptr)
    return ZEPERR_BADARG;
  _DV_HDMI_AVI_INFOFRAME Frame_X{};
  const uint32_t Error_UL = ReadAviInfoframe(Rx_i, &Frame_X);
  // An input without an AVI infoframe is a normal case, so it gets a value of its own and success,
  // and the digital info can still be completed.
  if (Error_UL == ZEPERR_NOTFOUND) {
    *pEncoding_UL = ENCODING_NONE;
    return ZEPERR_NOERROR;
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  _CORE_COLOR_ENCODING Encoding_E = CORE_CE_NONE;
  const uint32_t Result_UL = CCEA_861::GetInstance().GetDvColorEncoding(Frame_X, &Encoding_E);
  // A frame that matches no known encoding is an error, and the caller's value is not written.
  if (Result_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("%s doesn't correspond to any color encoding", "AviInfoframe_X");
    return Result_UL;
  }
  *pEncoding_UL = Encoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFHmiBoard::Get3DMode(int Rx_i, uint32_t *pMode_UL) {
  CQuarlFHmiDrvIF *pDrvIF_X = GetQuarlFHmiDrvIF();
  if (pMode_UL == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_VS_INFOFRAME Frame_X{};
  int Present_i = 0;
  // Without a vendor infoframe the mode is 0 and the call succeeds. With one, the top bits of two
  // payload bytes are used: 0x40 >> 5 gives a video format of 2, and 0x80 >> 4 gives a 3D
  // structure of 8.
  const uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetVendorInfoframe(ChannelOf(Rx_i), &Frame_X, &Present_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Payload bytes 4 and 5: the HDMI video format and the 3D structure.
  *pMode_UL = Present_i ? GetHdmi3DMode(Frame_X.Data_UC[3] >> 5, Frame_X.Data_UC[4] >> 4) : 0;
  return ZEPERR_NOERROR;
}
