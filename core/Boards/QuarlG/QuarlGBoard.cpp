/*
 * Runs a QuarlG board on top of CBoard by turning library calls into calls on a single driver
 * interface, mpDrvIF_X, and passing the driver's status codes through Map on the way back. The
 * driver's board information decides which of the DV, SDI and keyer companions exist. The
 * companions are owned here and their extensions get plain pointers to them, so the driver
 * interface, the companions, their extensions and the reservation components have to come into
 * being in that order. Slot queries ask no driver: they decode words kept in the slot's buffer
 * information. State common to several processes sits in the shared block, this class's slice
 * first and the base class's behind it.
 */
#include "core/Boards/QuarlG/QuarlGBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"

#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "kernel/core/QuarlBufferInfo.h"
#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "core/Boards/QuarlG/QuarlGKeyerBoard.h"
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Components/QuarlGTXMirroringComponent.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "core/Slot/BrdSlot.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include <cstddef>

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGBoard"

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR0 = 0, BAR1 = 1;
// These two are indexes of the driver's shadow registers, not offsets in a BAR: the first is
// written at every board reset, the second through SetMRRSValue.
constexpr uint32_t SHADOW_DDR_BOUND = 69;
constexpr uint32_t SHADOW_MRRS = 62;
// Values of the driver's Info344_UL word that ReadBoardType can translate; with any other value it
// reports an invalid family.
constexpr uint32_t FAMILY_HDMI20 = 3, FAMILY_12G = 9;
constexpr uint32_t MODEL_FULL_HEIGHT = 99;

} // namespace

CDriverDescription CQuarlGBoard::DriverDescription() {
  return CDriverDescription(QUARLG_DRIVER_NAME, VERSION_WORD, QUARLG_MODEL_NUMBER, QUARLG_DRIVER_NAME);
}

CQuarlGBoard::CQuarlGBoard(const BoardDescription &Description_X) : CBoard(Description_X, DriverDescription()) {}

// Closing comes first, while the companions and this class's overrides still exist: once the base
// destructor runs, virtual calls no longer reach this class.
CQuarlGBoard::~CQuarlGBoard() {
  CloseBoard();
  mpKeyer_X.reset();
  mpDv_X.reset();
  mpSdi_X.reset();
}

// ---- Driver interface, companions, extensions and components ------------------------------------
void CQuarlGBoard::CreateDrvIF() { mpDrvIF_X = std::make_unique<CQuarlGDrvIF>(GetBoardDescription()); }
void CQuarlGBoard::DestroyDrvIF() { mpDrvIF_X.reset(); }
// The board is a single device, so index 0 alone has a stream interface; the answer is also null
// for index 0 while no driver interface exists.
CStreamDrvIF *CQuarlGBoard::GetStreamDrvIFByIndex(uint32_t Index_UL) {
  return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
}

ISdiBrd *CQuarlGBoard::GetSdiBrd() { return mpSdi_X.get(); }
// The three DV getters return the same companion under different interfaces, so they are either
// all null (no HDMI) or all set.
IDvBrd *CQuarlGBoard::GetDvBrd() { return mpDv_X.get(); }
IRxDvBrd *CQuarlGBoard::GetRXDvBrd() { return mpDv_X.get(); }
ITxDvBrd *CQuarlGBoard::GetTXDvBrd() { return mpDv_X.get(); }
CKeyerBrd *CQuarlGBoard::GetKeyerBrd() { return mpKeyer_X.get(); }

// Bit_UL is a bit position, not a mask: with FamilyFeatures_UL at 0x08, position 3 answers 1 and
// position 2 answers 0. Without a driver interface the answer is 0, so a caller that got 1 may use
// mpDrvIF_X without testing it again, as the loopback methods do.
uint32_t CQuarlGBoard::Capability(uint32_t Bit_UL) {
  return mpDrvIF_X && ((mpDrvIF_X->GetBoardInfo().FamilyFeatures_UL >> Bit_UL) & 1) ? 1 : 0;
}
// Asks whether at least n receivers can be bypassed: with the relay capability and 2 physical
// receivers, n = 2 answers 1 and n = 3 answers 0.
uint32_t CQuarlGBoard::HasPassiveLoopback(uint32_t n) {
  return Capability(CAP_BYPASS_RELAYS) && mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB >= n ? 1 : 0;
}

// The companions follow the driver's interface bits, decided once per open
// (HDMI, SDI, keyer), then each registers its extension (SDI, keyer, DV).
// A board opened again keeps no companion of its earlier open.
void CQuarlGBoard::CreateBrdExts() {
  mpKeyer_X.reset();
  mpDv_X.reset();
  mpSdi_X.reset();
  if (mpDrvIF_X && mpDrvIF_X->SupportsHDMI())
    mpDv_X = std::make_unique<CQuarlGDvBoard>(this);
  if (mpDrvIF_X && mpDrvIF_X->SupportsSDI())
    mpSdi_X = std::make_unique<CQuarlGSdiBoard>(this);
  if (mpDrvIF_X && mpDrvIF_X->GetBoardInfo().Info351_UL != 0)
    mpKeyer_X = std::make_unique<CQuarlGKeyerBoard>(this);
  // Each getter returns null when its companion was not created above, which keeps the extension
  // from being registered. The extension receives a plain pointer; ownership stays with the
  // companion member.
  if (GetSdiBrd() != nullptr)
    AddBrdExt(std::make_unique<CSdiBrdExt>(this, GetSdiBrd()), {BRDEXT_ID_SDI});
  if (GetKeyerBrd() != nullptr)
    AddBrdExt(std::make_unique<CKeyerBrdExt>(this, GetKeyerBrd()), {BRDEXT_ID_KEYER});
  if (GetDvBrd() != nullptr)
    AddBrdExt(std::make_unique<CDvBrdExt>(this, GetDvBrd()), {BRDEXT_ID_DV});
}

// One reservation component per extension family, SDI first; the
// extensions exist by now.
std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlGBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List;
  if (GetBrdExt(BRDEXT_ID_SDI) != nullptr)
    List.push_back(std::make_unique<CSdiChannelReservationComponent>(this, GetSdiBrd()));
  // The extension list hands out the base type, while the DV component needs the concrete one.
  // CreateBrdExts registers a CDvBrdExt under this identifier, which is what the cast relies on.
  if (CBrdExt *pDvExt_X = GetBrdExt(BRDEXT_ID_DV))
    List.push_back(std::make_unique<CDvChannelReservationComponent>(this, dynamic_cast<CDvBrdExt *>(pDvExt_X)));
  return List;
}

void CQuarlGBoard::CreateBoardSpecificComponents() {
  // The component takes the driver interface dereferenced, hence the test of the pointer beside
  // the capability.
  if (SupportMirroring() && mpDrvIF_X)
    InsertComponent<ITXMirroringComponent>(std::make_unique<CQuarlGTXMirroringComponent>(*this, *mpDrvIF_X), 0);
  if (mpSdi_X)
    mpSdi_X->CreateBoardSpecificComponents();
}

// The size reported here and the offset used in SetSharedInfoPtr must stay the same expression: if
// one changed alone, the base class's part would start at the wrong place or run past the end of
// the block.
uint32_t CQuarlGBoard::GetSharedInfoSize() {
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(QUARLGBOARD_SHAREDINFO))) + CBoard::GetSharedInfoSize();
}

// This class's slice lies at the start of the block, and the base class is handed the address just
// behind its padded size.
void CQuarlGBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpShared_X = reinterpret_cast<QUARLGBOARD_SHAREDINFO *>(pStart);
  CBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(QUARLGBOARD_SHAREDINFO)));
}

// The first opener's reset, after the base part: the system controller's
// microcode version (its answer is the result), the timing register copies,
// the platform block and the DDR bound of the kernel driver.
uint32_t CQuarlGBoard::OnResetBoard() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Version_UL = 0;
  // A failed version query does not stop the reset. The error is kept, the steps below still run,
  // and it is returned at the very end; failures of the later register accesses do not show in the
  // result.
  const uint32_t Error_UL = Map(mpDrvIF_X->IBoardIdentification_GetMicrocodeVersion(&Version_UL));
  if (GetBoardSharedInfo() != nullptr)
    GetBoardSharedInfo()->ScpMicrocodeVersion_UL = Version_UL;
  uint32_t Value_UL = 0;
  // Two registers are copied within BAR1, 0x08 to 0x18 and 0x40 to 0x60, each read just before it
  // is written.
  mpDrvIF_X->Register_Get(BAR1, 0x08, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x18, Value_UL);
  mpDrvIF_X->Register_Get(BAR1, 0x40, &Value_UL);
  mpDrvIF_X->Register_Set(BAR1, 0x60, Value_UL);
  // The slice is common to the processes using the board, so it goes back to its initial values in
  // the first opener's reset and not at each open.
  if (mpShared_X)
    *mpShared_X = QUARLGBOARD_SHAREDINFO{};
  mpDrvIF_X->ShadowReg32_Set(SHADOW_DDR_BOUND, mpDrvIF_X->GetDDRDataMaxAddress());
  return Error_UL;
}

// ---- Board information ----------------------------------------------------------------------------
uint32_t CQuarlGBoard::ReadBoardType() {
  ZEP_OPERATION;
  // Without a driver interface the family reads as 0, which matches neither known value and ends
  // in the error line below. A family of 9 can therefore only come from an existing interface, and
  // the HDMI test needs no pointer check of its own.
  const uint32_t Family_UL = mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().Info344_UL : 0;
  if (Family_UL == FAMILY_HDMI20)
    return ZEP_BOARDTYPE_HDMI20;
  if (Family_UL == FAMILY_12G)
    return mpDrvIF_X->SupportsHDMI() ? ZEP_BOARDTYPE_MIXEDINTERFACE : ZEP_BOARDTYPE_12G;
  ZEP_ERROR_AS("QuarlGBoard", "Invalid QUARLG_PRODUCT_FAMILY value (%08xh)", Family_UL);
  return 0xFFFFFFFF;
}
uint32_t CQuarlGBoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().RequestedFpgaFirmwareVersion_UL : 0;
}
uint32_t CQuarlGBoard::ReadFpgaFirmwareVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetBoardInfo().FpgaFirmwareVersion_UL : 0;
}
// Has no version to give on any board: the output is set to all ones and the result is
// ZEPERR_NOTFOUND, so callers must look at the result before using the value.
uint32_t CQuarlGBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  if (pVersion_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pVersion_UL = 0xFFFFFFFF;
  return ZEPERR_NOTFOUND;
}
// The status of the read is not passed on; 0 is the answer when there is no driver interface or
// when the read stores nothing.
uint32_t CQuarlGBoard::ReadCpldVersion() {
  uint32_t Value_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(BAR0, 0x20, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlGBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  if (pSerial_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->IBoardIdentification_GetSSN(pSerial_UL));
}
// The fabrication information lives in the system controller's flash.
uint32_t CQuarlGBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  IFabInfo *pFab_X = mpDrvIF_X->GetIFabInfo();
  // Without a system controller the driver interface refuses it, with its text.
  return Map(pFab_X != nullptr ? pFab_X->IFabInfo_Read(pWords_UL, Count_UL)
                               : mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL));
}
// Every model number other than 99 counts as low profile, including one this code does not know.
uint32_t CQuarlGBoard::IsLowProfile() { return GetBoardModel() == MODEL_FULL_HEIGHT ? 0 : 1; }

// ---- Capability answers -----------------------------------------------------------------------------
uint32_t CQuarlGBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  switch (Type_UL) {
  case ZEP_FRAME_ACCURACY_TYPE_NONE: return 1;
  case ZEP_FRAME_ACCURACY_TYPE_PCSYNC: return Capability(CAP_FRAME_ACCURACY_PC);
  default: return 0;
  }
}
// Names the packings that are refused; a packing not listed here answers 1, so a new one that
// cannot be merged has to be added to the list.
uint32_t CQuarlGBoard::SupportsSdFieldMerging(uint32_t Packing_UL) {
  return Packing_UL == ZEP_BUFPACK_VIDEO_YUVK4224_8 || Packing_UL == ZEP_BUFPACK_VIDEO_YUVK4224_10 ||
                 Packing_UL == ZEP_BUFPACK_VIDEO_YUV444_8
             ? 0
             : 1;
}
// Both tick sources depend on a transmitter: a board with receivers only answers 0 even for the
// genlock source.
uint32_t CQuarlGBoard::SupportsTickEvent(uint32_t Source_UL) {
  const bool Tx_B = mpDrvIF_X && mpDrvIF_X->GetBoardInfo().NbPhysicalTx_UB != 0;
  return Tx_B && (Source_UL == ZEP_TIMER_SOURCE_GENLOCK || Source_UL == ZEP_TIMER_SOURCE_TX0) ? 1 : 0;
}
// Returns a 64-bit mask with one bit set, bit 53 for genlock and bit 35 for TX0, or 0 for another
// source. It does not look at the board's transmitters; that is the part of SupportsTickEvent.
uint64_t CQuarlGBoard::GetTickEventIntSrc(uint32_t Source_UL) {
  if (Source_UL == ZEP_TIMER_SOURCE_GENLOCK)
    return 1ull << 53;
  if (Source_UL == ZEP_TIMER_SOURCE_TX0)
    return 1ull << 35;
  return 0;
}
uint32_t CQuarlGBoard::NumberOfActiveLoopBack() {
  return Capability(CAP_ACTIVE_LOOPBACK) ? mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB : 0;
}
uint32_t CQuarlGBoard::NumberOfFPGALoopback() {
  return SupportsFirmwareLoopback() ? mpDrvIF_X->GetBoardInfo().NbPhysicalRx_UB : 0;
}
uint32_t CQuarlGBoard::NumberOfGenlock() { return mpSdi_X ? mpSdi_X->NumberOfGenlock() : 0; }
uint32_t CQuarlGBoard::NumberOfBlackBurstConnector() { return mpSdi_X ? mpSdi_X->NumberOfBlackBurstConnector() : 0; }
// Uses the transmitter count in the shared block, not the driver's own, so the answer is 0 until
// that block is attached.
uint32_t CQuarlGBoard::SupportsVcxoCtrl() {
  return GetBoardSharedInfo() != nullptr && GetBoardSharedInfo()->NbOfPhysicalTx_UL != 0 ? 1 : 0;
}

// Translates the link width and speed codes of the status register into a bus type. The position
// of the width field depends on the model, while the speed is in bits 22 and 23. The width picks
// the row and the speed, less one, the column: width 1 with speed 2 gives TYPES[1][1], which is 7.
uint32_t CQuarlGBoard::BusTypeOfStatus(uint32_t Model_UL, uint32_t Gsts_UL) {
  const uint32_t Width_UL = QUARLG_GET_FIELD(Model_UL, BRD_GSTS_LINK_WIDTH, Gsts_UL);
  const uint32_t Speed_UL = (Gsts_UL >> 22) & 3;
  static constexpr uint32_t TYPES[4][3] = {{3, 6, 11}, {4, 7, 12}, {5, 8, 13}, {10, 9, 14}};
  // Speed code 0 has no column, and subtracting one from it would wrap around to a huge index; a
  // width above 3 has no row. Both answer 0.
  if (Speed_UL == 0 || Width_UL > 3)
    return 0;
  return TYPES[Width_UL][Speed_UL - 1];
}
uint32_t CQuarlGBoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Starting from zero matters: if the read stores nothing, the speed code is 0 and the bus type
  // comes out as 0.
  uint32_t Gsts_UL = 0;
  mpDrvIF_X->Register_Get(BAR1, 0, &Gsts_UL);
  *pBusType_UL = BusTypeOfStatus(GetBoardModelULong(), Gsts_UL);
  return ZEPERR_NOERROR;
}

// Data types go in threes per stream: stream k, counted from 0, has its picture at 3k and its two
// ancillary types at 3k + 1 and 3k + 2, so ZEP_SDI_BT_ANC_C_4 gives 3 * 3 + 2 = 11. Thumbnails sit
// apart at 24 + k. Video, raw and planar Y share one number, so the mapping cannot be reversed. An
// unknown type gives all ones.
uint32_t CQuarlGBoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) {
  switch (Type_UL) {
  case ZEP_SDI_BT_VIDEO:
  case ZEP_SDI_BT_RAW:
  case ZEP_SDI_BT_PLANAR_Y: return 0;
  case ZEP_SDI_BT_ANC_Y: return 1;
  case ZEP_SDI_BT_ANC_C: return 2;
  case ZEP_SDI_BT_VIDEO_2:
  case ZEP_SDI_BT_RAW_2:
  case ZEP_SDI_BT_PLANAR_Y_2: return 3;
  case ZEP_SDI_BT_ANC_Y_2: return 4;
  case ZEP_SDI_BT_ANC_C_2: return 5;
  case ZEP_SDI_BT_VIDEO_3:
  case ZEP_SDI_BT_RAW_3:
  case ZEP_SDI_BT_PLANAR_Y_3: return 6;
  case ZEP_SDI_BT_ANC_Y_3: return 7;
  case ZEP_SDI_BT_ANC_C_3: return 8;
  case ZEP_SDI_BT_VIDEO_4:
  case ZEP_SDI_BT_RAW_4:
  case ZEP_SDI_BT_PLANAR_Y_4: return 9;
  case ZEP_SDI_BT_ANC_Y_4: return 10;
  case ZEP_SDI_BT_ANC_C_4: return 11;
  case ZEP_SDI_BT_THUMBNAIL: return 24;
  case ZEP_SDI_BT_THUMBNAIL_2: return 25;
  case ZEP_SDI_BT_THUMBNAIL_3: return 26;
  case ZEP_SDI_BT_THUMBNAIL_4: return 27;
  default: return 0xFFFFFFFF;
  }
}

uint32_t CQuarlGBoard::FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Value_UL, uint32_t Llm_UL,
                                              int Flag_i, uint32_t NoFilled_UL, uint32_t Spare_UL, uint8_t Top_UB) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL =
      mpDrvIF_X->FillTXDriverProperties(static_cast<uint32_t>(Tx_i), Format_UL, Value_UL, Llm_UL,
                                        static_cast<uint32_t>(Flag_i), NoFilled_UL, Spare_UL, Top_UB);
  // The driver's own code goes into the error line here, because the caller sees only the mapped
  // one.
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGBoard", "CQuarlGDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Starts the descriptors at the same address that OnResetBoard writes to the kernel driver as the
// DDR bound.
uint32_t CQuarlGBoard::ResetNextAvailableDDRAddressForDescriptors() {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return SetNextAvailableDDRAddressForDescriptors(mpDrvIF_X->GetDDRDataMaxAddress(), 0xFFFFFFFF);
}

// ---- Slots -----------------------------------------------------------------------------------------

namespace {
// The buffer information record and the queue description as the driver's
// 32-bit words.
uint32_t *Words(_BUFFER_INFO *pInfo_X) { return reinterpret_cast<uint32_t *>(pInfo_X); }
const uint32_t *Words(const BUFFERQUEUE_PARAM *pParam_X) { return reinterpret_cast<const uint32_t *>(pParam_X); }
// These are indexes of 32-bit words, not byte offsets. Word 123 lies 8 words behind word 115,
// where pDriverWord_UL begins, so it is pDriverWord_UL[8].
constexpr uint32_t INFO_SUBFRAME_INDEX = 115, INFO_SUBFRAME_SIZE = 123;
constexpr uint32_t INFO_SIZE_0 = 3, PARAM_SIZE_0 = 11, SIZES_COPIED = 30;
// The copy in UpdateTxBufferInfo addresses both structures by word number. These checks stop the
// build when a field moves, where the copy would otherwise quietly write to the wrong words.
static_assert(offsetof(_BUFFER_INFO, pBufferSize_UL) == 4 * INFO_SIZE_0, "buffer information words");
static_assert(offsetof(_BUFFER_INFO, pDriverWord_UL) == 4 * INFO_SUBFRAME_INDEX, "buffer information words");
static_assert(offsetof(BUFFERQUEUE_PARAM, pBufferSize_UL) == 4 * PARAM_SIZE_0, "queue description words");
} // namespace

uint32_t CQuarlGBoard::GetThumbnailsBufPackForStreamBufPack(uint32_t Packing_UL, uint32_t *pPacking_UL) {
  ZEP_OPERATION;
  if (pPacking_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The choice follows the stream's colour space, not its packing: RGB gets 32-bit RGB thumbnails,
  // YUV and ICtCp get 8-bit 4:2:2. For any other space the output is left unwritten.
  const _CORE_COLOR_SPACE Space_E = Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL));
  if (Space_E == CORE_CS_RGB) {
    *pPacking_UL = ZEP_BUFPACK_VIDEO_RGB_32;
    return ZEPERR_NOERROR;
  }
  if (Space_E == CORE_CS_YUV || Space_E == CORE_CS_ICTCP) {
    *pPacking_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
    return ZEPERR_NOERROR;
  }
  ZEP_ERROR_AS("QuarlGBoard", "Invalid color space %08xh for buffer packing %08xh", static_cast<uint32_t>(Space_E), Packing_UL);
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t CQuarlGBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = InfoSubframeIndex(pSlot->GetBufferInfo());
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGBoard::IsSlotFullyCaptured(CBrdSlot *pSlot, int *pFull_i) {
  if (pSlot == nullptr || pFull_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFull_i = InfoFullyCaptured(pSlot->GetBufferInfo());
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGBoard::InfoSubframeIndex(const _BUFFER_INFO &Info_X) {
  return Info_X.pDriverWord_UL[QGINFO_SUBFRAME];
}
int CQuarlGBoard::InfoFullyCaptured(const _BUFFER_INFO &Info_X) {
  return static_cast<int>(Info_X.pDriverWord_UL[QGINFO_FULLY_CAPTURED]);
}
// The high word is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. A high word of 1 and a low word of 5 give 4294967301.
int64_t CQuarlGBoard::InfoHardwareTimeStamp(const _BUFFER_INFO &Info_X) {
  return static_cast<int64_t>(static_cast<uint64_t>(Info_X.pDriverWord_UL[QGINFO_TS27_HIGH]) << 32 |
                              Info_X.pDriverWord_UL[QGINFO_TS27_LOW]);
}
uint32_t CQuarlGBoard::InfoTimeCode(const _BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_HELPER;
  // Bit 0 of the status word is the lock flag. When it is clear, the function returns before
  // pTimeCode_X is written, so the caller's structure keeps its old content.
  const uint32_t Low_UL = Info_X.pDriverWord_UL[QGINFO_LTC_LOW];
  const uint32_t High_UL = Info_X.pDriverWord_UL[QGINFO_LTC_HIGH];
  const uint32_t Status_UL = Info_X.pDriverWord_UL[QGINFO_LTC_STATUS];
  // An unlocked reader's words are not worth a trace.
  if ((Status_UL & 1) == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  DBG_INFO("LTC status %u", Status_UL);
  DBG_INFO("LTC value %llu", static_cast<unsigned long long>(static_cast<uint64_t>(High_UL) << 32 | Low_UL));
  return LtcWordsToTimeCode(High_UL, Low_UL, Status_UL, pTimeCode_X);
}

// The slot is not used; the buffer is identified by its handle, receiver and data type. The query
// belongs to the DV driver interface, so a board without one answers ZEPERR_NOTSUPPORTED, as does
// a board without any driver interface.
uint32_t CQuarlGBoard::GetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                                        uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = mpDrvIF_X ? mpDrvIF_X->GetQuarlGDvDrvIF() : nullptr;
  if (pDv_X == nullptr)
    return ZEPERR_NOTSUPPORTED;
  return Map(pDv_X->GetBufferFilling(DataType_UL, Rx_UL, BufferHandle_UL, pFilling_UL, pInfo_X));
}

// The data-type sizes of the queue go to the set; in low latency each
// sub-frame has its own size (the last one may differ).
uint32_t CQuarlGBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *pParam_X, uint32_t Llm_UL,
                                          uint32_t Subframe_UL) {
  if (pInfo_X == nullptr || pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t *pI_UL = Words(pInfo_X);
  const uint32_t *pP_UL = Words(pParam_X);
  // Copies words 11 to 40 of the queue description to words 3 to 32 of the set, one size for each
  // data type from 0 to 29. It has to run before the low-latency part, which overwrites some of
  // these words.
  for (uint32_t k = 0; k < SIZES_COPIED; ++k)
    pI_UL[INFO_SIZE_0 + k] = pP_UL[PARAM_SIZE_0 + k];
  if (Llm_UL == 0) {
    pI_UL[INFO_SUBFRAME_SIZE] = pP_UL[75];
    return ZEPERR_NOERROR;
  }
  // Sub-frames count from 0: if the mode divides a frame into 4, index 3 is the last one, because
  // 3 + 1 equals 4.
  const bool Last_B = HelperMaxNumberOfSubFrame(Llm_UL, 0) == Subframe_UL + 1;
  // Each size comes as a pair in the queue description, the regular value first and that of the
  // last sub-frame behind it: words 75 and 76 for C_UL, 73 and 74 for B_UL.
  const uint32_t C_UL = Last_B ? pP_UL[76] : pP_UL[75];
  const uint32_t B_UL = Last_B ? pP_UL[74] : pP_UL[73];
  pI_UL[INFO_SUBFRAME_SIZE] = C_UL;
  // Words 3, 6, 9 and 12 hold the sizes of data types 0, 3, 6 and 9, the pictures of the four
  // streams as numbered by ZepBufferTypeToDataType. The full-frame size just copied is replaced by
  // the sub-frame's.
  pI_UL[3] = B_UL;
  // A zero size means the queue has no buffer of that type, and it must stay zero. Streams 3 and 4
  // are handled as a pair, decided by the size of stream 3.
  if (pI_UL[6] != 0)
    pI_UL[6] = B_UL;
  if (pI_UL[9] != 0)
    pI_UL[9] = pI_UL[12] = B_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGBoard::SetMRRSValue(uint32_t Mrrs_UL) {
  // The capability is tested before the driver interface, so a board without this control answers
  // ZEPERR_INVALIDCAPABILITY in either state.
  if (!SupportsControlMRRS())
    return ZEPERR_INVALIDCAPABILITY;
  return mpDrvIF_X ? Map(mpDrvIF_X->ShadowReg32_Set(SHADOW_MRRS, Mrrs_UL))
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
uint32_t CQuarlGBoard::GetMRRSValue(uint32_t *pMrrs_UL) {
  if (!SupportsControlMRRS())
    return ZEPERR_INVALIDCAPABILITY;
  if (pMrrs_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return mpDrvIF_X ? Map(mpDrvIF_X->ShadowReg32_Get(SHADOW_MRRS, pMrrs_UL))
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Board services ---------------------------------------------------------------------------------
uint32_t CQuarlGBoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The time first; its clock only once the time was read.
  uint64_t Time_ULL = 0;
  uint32_t Status_UL = mpDrvIF_X->Board_GetBrdTime(&Time_ULL);
  // Either output may be null. The time is stored even when the read failed, and is then 0 unless
  // the driver wrote something, so only the result tells whether it counts. The frequency is left
  // alone after a failed read.
  if (pTime_LL != nullptr)
    *pTime_LL = static_cast<int64_t>(Time_ULL);
  if (Status_UL == DRV_STS_SUCCESS && pFrequency_UL != nullptr)
    Status_UL = mpDrvIF_X->Board_GetBrdTimeClockFrequency(pFrequency_UL);
  return Map(Status_UL);
}
uint32_t CQuarlGBoard::RearmWatchdog() {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t Error_UL =
      mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogArm()) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}
uint32_t CQuarlGBoard::DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) {
  if (pPresent_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver interface writes the answer only when it read one.
  return Map(mpDrvIF_X->Board_DetectCompanionCard(ZEP2DRV_CompanionCardType(CardType_UL), pPresent_i));
}
uint32_t CQuarlGBoard::GetTemperature(uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return ZEPERR_BADARG;
  ITemperatureDrvIF *pTemperature_X = GetTemperatureDrvIF();
  if (pTemperature_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver reports signed degrees but the output is unsigned, so a reading of -5 arrives as
  // 4294967291 and the caller has to convert it back to a signed value. After a failed read the
  // output is not touched.
  int32_t Celsius_i = 0;
  const uint32_t Status_UL = pTemperature_X->ITemperatureDrvIF_GetTemperature(&Celsius_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  *pValue_UL = static_cast<uint32_t>(Celsius_i);
  return ZEPERR_NOERROR;
}
// A board with neither watchdog kind has no trigger to report.
uint32_t CQuarlGBoard::WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  if (!SupportsWatchdogTxTristate() && !SupportsWatchdogRxTxPassthrough())
    return ZEPERR_NOTSUPPORTED;
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogHasTriggered(pTriggered_UL))
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
// Only adds the entry and exit traces; the checks and the driver calls are in ApplyWatchdogTimer,
// whose several early returns all pass through the one exit trace this way.
uint32_t CQuarlGBoard::SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  DBG_ENTER("PeriodInMs_UL=%08xh", PeriodMs_UL);
  const uint32_t Error_UL = ApplyWatchdogTimer(PeriodMs_UL, Type_UL);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}
// Both checks come before the shared block is written, so a refused period never replaces the
// recorded one. The record is made before the driver is called and therefore holds what was asked
// for, whatever the driver answers.
uint32_t CQuarlGBoard::ApplyWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (PeriodMs_UL > WATCHDOG_MAX_PERIOD_MS)
    return ZEPERR_BADARG;
  // The RX-TX passthrough type, else the TX tristate one; the driver
  // programs whichever the board was asked for.
  const bool Passthrough_B = Type_UL == ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH;
  // The last period any process set.
  if (GetBoardSharedInfo() != nullptr)
    GetBoardSharedInfo()->WatchdogPeriodInMs_UL = PeriodMs_UL;
  // A period of 0 is the request to switch the watchdog off, and the type then plays no part.
  if (PeriodMs_UL == 0)
    return Map(mpDrvIF_X->Board_WatchdogDisable());
  return Map(mpDrvIF_X->Board_WatchdogEnable(PeriodMs_UL, Passthrough_B ? 1 : 0));
}
uint32_t CQuarlGBoard::ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogTimerRegister(pPeriodMs_UL))
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Timecode ---------------------------------------------------------------------------------------
// The companion card's LTC is read only while the card is there; the
// on-board reader only on boards that have one.
uint32_t CQuarlGBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pLocked_i == nullptr || pRate_f == nullptr || pTimeCode_X == nullptr)
    return ZEPERR_BADARG;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Stays 0 for the on-board source, which looks for no card, so the error line below prints 0 for
  // it whether or not a card is plugged in.
  int Present_i = 0;
  bool Readable_B = false;
  if (Source_UL == ZEP_TC_SRC_LTC_COMPANION_CARD && SupportsCompanionLTC()) {
    // A card that cannot be looked for is no absent card.
    const uint32_t Error_UL = DetectCompanionCard(ZEP_LTC_COMPANION_CARD, &Present_i);
    if (Error_UL != ZEPERR_NOERROR) {
      ZEP_ERROR_AS("QuarlGBoard", "Cannot detect the companion card (%08xh)", Error_UL);
      return Error_UL;
    }
    Readable_B = Present_i != 0;
  } else if (Source_UL == ZEP_TC_SRC_LTC_ONBOARD)
    Readable_B = SupportsOnBoardLTC() != 0;
  // Several cases end here with the same result: an unknown source, an on-board reader the board
  // lacks, a board without companion LTC support, and a companion card that is absent.
  if (!Readable_B) {
    ZEP_ERROR_AS("QuarlGBoard", "Invalid combination of source and companion card presence (source=%08xh, companion card=%d)",
              Source_UL, Present_i);
    return ZEPERR_BADARG;
  }
  // A failed request writes no locked flag (it stays at NOT_READ); a reader
  // without a rate code writes the flag but no rate: an unlocked one is
  // answered as such, a locked one as the failed read it is.
  constexpr int32_t NOT_READ = -1;
  uint64_t Ltc_ULL = 0;
  int32_t Locked_i = NOT_READ;
  // The rate goes straight into the caller's variable, while the lock flag takes a detour through
  // a local one so that a flag never written can be told from an unlocked reader.
  const uint32_t Status_UL = mpDrvIF_X->Board_GetTimeCode(&Locked_i, pRate_f, &Ltc_ULL);
  // A driver that reports success without writing the flag is turned into a failure; otherwise the
  // caller would get ZEPERR_NOERROR with no timecode behind it.
  if (Locked_i == NOT_READ)
    return Map(Status_UL != DRV_STS_SUCCESS ? Status_UL : static_cast<uint32_t>(DRV_STS_FAILED));
  *pLocked_i = Locked_i;
  if (Locked_i == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Reached only with a locked reader and a successful read, since the rate the driver just stored
  // is needed to convert the timecode word.
  return Map(LtcSignalToTimeCode(*pRate_f, pTimeCode_X, LtcWordToParams(Ltc_ULL)));
}

// The driver stamps each captured set with the LTC at its frame.
uint32_t CQuarlGBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pTimeCode_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Nothing is read from the board here: the answer belongs to the captured frame, whereas
  // GetTimeCode gives the reader's present value.
  return InfoTimeCode(pSlot->GetBufferInfo(), pTimeCode_X);
}
