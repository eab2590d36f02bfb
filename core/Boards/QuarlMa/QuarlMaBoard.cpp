/*
 * Sets up the board object: the hooks here create its driver interface, its SDI and IP extension
 * and its channel reservation component, and the remaining methods answer capability questions or
 * forward to the driver interface. Feature answers read bits through mpDrvIF_X and become 0 while
 * that pointer is empty. The shared block holds this class's slice first and the QuarlM slice
 * behind it. A reset runs the base reset before its own steps. SetTxOutput works on the modes and
 * codes in the slice, which channel start and stop also use.
 */
#include "core/Boards/QuarlMa/QuarlMaBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Ip/IpSdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CQuarlMaDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
constexpr uint32_t TX_OUTPUT_BITS = 0x0F;
} // namespace

CDriverDescription CQuarlMaBoard::DriverDescription() {
  return CDriverDescription(QUARLMA_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLMA_MODEL_NUMBER, QUARLMA_DRIVER_NAME);
}

CQuarlMaBoard::CQuarlMaBoard(const BoardDescription &Description_X)
    : CQuarlMBoard(Description_X, DriverDescription()) {}

// Closing here, while this class is still whole, lets virtual calls reach its overrides and keeps
// mpDrvIF_X alive; in a base destructor neither would hold.
CQuarlMaBoard::~CQuarlMaBoard() { CloseBoard(); }

uint32_t CQuarlMaBoard::GetNbOfBoard() { return CQuarlMaDrvIF::GetNbBoard(); }

// ---- Driver interface, extension, components ---------------------------------------------------

void CQuarlMaBoard::CreateDrvIF() { mpDrvIF_X = std::make_unique<CQuarlMaDrvIF>(GetBoardDescription()); }
void CQuarlMaBoard::DestroyDrvIF() { mpDrvIF_X.reset(); }

void CQuarlMaBoard::CreateBrdExts() {
  // A single extension object is registered with both ids; SDI_FillBufQParam later fetches it by
  // the SDI id to ask about the keyer.
  AddBrdExt(std::make_unique<CIpSdiBrdExt>(this, static_cast<ISdiBrd *>(this)), {BRDEXT_ID_SDI, BRDEXT_ID_IP});
}

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlMaBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List;
  List.push_back(std::make_unique<CSdiChannelReservationComponent>(this, static_cast<ISdiBrd *>(this)));
  return List;
}

// ---- Shared block and reset ----------------------------------------------------------------------

uint32_t CQuarlMaBoard::GetSharedInfoSize() {
  // The slice is 144 bytes, already a multiple of 8. SetSharedInfoPtr steps over the same padded
  // size to reach the base slice, so the two must change together.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(QUARLMA_SHARED_INFO))) + CQuarlMBoard::GetSharedInfoSize();
}

void CQuarlMaBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpShared_X = reinterpret_cast<QUARLMA_SHARED_INFO *>(pStart);
  CQuarlMBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(QUARLMA_SHARED_INFO)));
}

uint32_t CQuarlMaBoard::OnResetBoard() {
  // The QuarlM reset reads the MicroBlaze revision, copies the two
  // registers and clears the multicast table.
  const uint32_t Error_UL = CQuarlMBoard::OnResetBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (mpShared_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The board wants the two copies again once the base reset is done.
  CopyResetRegisters();
  if (Feature(QUARLMA_FEAT_TICO_TX))
    mpDrvIF_X->Tico_Codec_Reset();
  // Only the divisor and offset of the two genlock entries are zeroed here; the TX output modes
  // and codes are not touched by this loop.
  for (uint32_t g = 0; g < 2; ++g) {
    mpShared_X->pClockDivisor_UL[g] = 0;
    mpShared_X->pGnlkOffset_UL[g] = 0;
  }
  return ZEPERR_NOERROR;
}

// ---- Board facts and configuration ---------------------------------------------------------------

uint32_t CQuarlMaBoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) {
  // Indexed by public buffer type, giving the data type number used as a bit position in the
  // queue's data mask. Type 3 gives 1, an ANC buffer; types 24 to 27 give 0, 3, 6 and 9, the video
  // buffers of the links. Types from 28 up give all ones.
  static const uint32_t pMap_UL[28] = {0,  3,  2,  1,  5,  4,  6,  8,  7,  9,  11, 10, 24, 25,
                                       14, 13, 17, 16, 20, 19, 23, 22, 26, 27, 0,  3,  6,  9};
  return Type_UL < 28 ? pMap_UL[Type_UL] : 0xFFFFFFFF;
}

uint32_t CQuarlMaBoard::NumberOfBlackBurstConnector() {
  return Feature(QUARLMA_FEAT_BLACKBURST_0) + Feature(QUARLMA_FEAT_BLACKBURST_1);
}

uint32_t CQuarlMaBoard::SupportsVcxoCtrl() { return GetNbOfPhysicalTx() != 0 ? 1 : 0; }

uint32_t CQuarlMaBoard::Is3G() const {
  const uint32_t Family_UL = mpDrvIF_X ? mpDrvIF_X->Board_GetInfo().ProductFamily_UL : 0;
  return Family_UL == 1 || Family_UL == 4 ? 1 : 0;
}

uint32_t CQuarlMaBoard::SetTxOutput(int Tx_i, uint32_t Mode_UL) {
  // The shared block has twelve TX entries.
  if (Tx_i < 0 || static_cast<uint32_t>(Tx_i) >= NB_TX_OUTPUTS || !mpDrvIF_X || mpShared_X == nullptr)
    return ZEPERR_BADARG;
  const uint32_t Tx_UL = static_cast<uint32_t>(Tx_i);
  // The mode is remembered because SDI_TxStart reads it to choose between the test code and the
  // processing mode.
  mpShared_X->pTxOutputMode_UL[Tx_UL] = Mode_UL;
  const uint32_t Index_UL = mpDrvIF_X->GetTXCMDIdx(Tx_UL);
  // The four output bits are cleared first, since setting bits alone would merge codes: 2 over 5
  // would leave 7. A channel started with code 5 shows 2 in test mode and gets 5 back when the
  // mode changes again.
  mpDrvIF_X->ShadowReg32_ClrBit(Index_UL, TX_OUTPUT_BITS, nullptr);
  mpDrvIF_X->ShadowReg32_SetBit(
      Index_UL, Mode_UL == ZEP_OUTPUT_TEST ? 2u : mpShared_X->pTxOutputCode_UL[Tx_UL] & TX_OUTPUT_BITS, nullptr);
  return ZEPERR_NOERROR;
}

// The receiver of a receive-modify-transmit stream (all ones for none) is
// the value the driver interface stores for the transmitter.
uint32_t CQuarlMaBoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                               int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || Tx_i < 0)
    return ZEPERR_BADARG;
  const uint32_t Status_UL = mpDrvIF_X->FillTXDriverProperties(static_cast<uint32_t>(Tx_i), Rx_UL, LowLatencyMode_UL,
                                                               Blocks_i, NoPrefill_UL, Options_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("CQuarlMDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlMaBoard::SDI_SetTxOffset(uint32_t, const SDI_TX_OFFSET_PARAM *pParam_X) {
  // Only a zero offset is accepted: the board has no per-channel TX offset.
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return pParam_X->TxOffset_UL != 0 ? uint32_t(ZEPERR_NOTIMPLEMENTED) : uint32_t(ZEPERR_NOERROR);
}

uint32_t CQuarlMaBoard::SDI_SupportsCheckCrcLine(uint32_t *pA_UL, uint32_t *pB_UL) {
  if (pA_UL)
    *pA_UL = 0;
  if (pB_UL)
    *pB_UL = 5;
  return 1;
}

uint32_t CQuarlMaBoard::SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) {
  if (pCircuit_UL == nullptr)
    return ZEPERR_BADARG;
  *pCircuit_UL = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t) {
  if (Interface_UL == ZEP_INTERFACE_HD_DUAL || Interface_UL == ZEP_INTERFACE_SD_DUAL ||
      Interface_UL == ZEP_INTERFACE_3G_A_DUAL)
    return 1;
  if ((Interface_UL >= 14 && Interface_UL <= 20) || Interface_UL == 28 || Interface_UL == 29)
    return 4;
  return 0;
}
