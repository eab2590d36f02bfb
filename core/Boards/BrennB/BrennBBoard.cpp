/*
 * Adapts the generic board interface to the BrennB driver: it creates the driver interface and the
 * board's components, answers capability questions, and forwards configuration, watchdog and
 * EEPROM requests. CreateDrvIF fills mpDrvIF_X, and the methods that forward to the driver test it
 * for null before use and translate its status with Map. Component creation also consults the
 * driver, so it has to come after CreateDrvIF for the genlock components to appear. Operations the
 * board does not offer end in a fixed result after a message, most of them through Refuse.
 */
#include "core/Boards/BrennB/BrennBBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/GenlockComponent.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The limit is inclusive: SetWatchdogTimer accepts 30000 ms and refuses 30001.
constexpr uint32_t MAX_WATCHDOG_MS = 30000;
constexpr uint32_t EVENT_USER_MASK = 0x4000000;

// The genlock components take the family's vertical-pulse offsets.
const CGenlockComponent::PulseOffsetTable &PulseOffsets() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid for every genlock component.
  static const CGenlockComponent::PulseOffsetTable Table_X =
      CGenlockComponent::PulseOffsetsOf(GL_Quarl_ppV_PulseOffset_i);
  return Table_X;
}

} // namespace

CBrennBBoard::CBrennBBoard(const BoardDescription &Description_X)
    : CBrennBoardOn(Description_X, CBrennBDrvIF::DriverDescription()) {}

// Closing belongs here, while virtual calls still resolve to this class and mpDrvIF_X has not yet
// been destroyed.
CBrennBBoard::~CBrennBBoard() { CloseBoard(); }

uint32_t CBrennBBoard::GetNbOfBoard() { return CBrennBDrvIF::GetNbBoard(); }

// ---- Creation steps -----------------------------------------------------------------------------

void CBrennBBoard::CreateDrvIF() { mpDrvIF_X = std::make_unique<CBrennBDrvIF>(GetBoardDescription()); }

// The board passes itself for both constructor arguments, and ownership of the extension moves
// into AddBrdExt.
void CBrennBBoard::CreateBrdExts() { AddBrdExt(std::make_unique<CSdiBrdExt>(this, this), {BRDEXT_ID}); }

// The list has a single entry, the SDI reservation component, and its ownership passes to the
// caller.
std::vector<std::unique_ptr<IChannelReservationComponent>> CBrennBBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List;
  List.push_back(std::make_unique<CSdiChannelReservationComponent>(this, this));
  return List;
}

void CBrennBBoard::CreateBoardSpecificComponents() {
  // Inserted unconditionally at index 0. The captureless lambdas adapt the signatures of the
  // conversion helpers: the second drops an argument its helper does not take, and the casts turn
  // the results into plain 32-bit numbers.
  InsertComponent<IAncPlaylistComponent>(
      std::make_unique<CAncPlaylistComponent>(
          this, &CBrennBBoard::AncPlaylistIdxToBufQDataType,
          [](uint32_t Type_UL) { return AncBufferType(Type_UL) ? 1u : 0u; },
          [](uint32_t Type_UL, uint32_t) { return static_cast<uint32_t>(ZepBufferTypeToPlaylistType(Type_UL)); },
          [](uint32_t Type_UL, uint32_t Subframe_UL) {
            return static_cast<uint32_t>(GetPlaylistTypeFromBufTypeAndSubframeIndex(Type_UL, Subframe_UL));
          }),
      0);
  // Without a driver interface, or with one that offers no genlock part, no genlock component is
  // added and no error is raised. Otherwise each component gets its circuit number both as a
  // constructor argument and as its index.
  if (mpDrvIF_X && mpDrvIF_X->GetIGenlockDrvIF())
    for (uint32_t i = 0; i < NumberOfGenlock(); ++i)
      InsertComponent<IGenlockComponent>(std::make_unique<CGenlockComponent>(i, *this, *this,
                                                                             *mpDrvIF_X->GetIGenlockDrvIF(), GetRxDelay,
                                                                             GetTxDelay, PulseOffsets()),
                                         i);
  // Depends on the genlock circuitry of the board, not on the driver test above, so the tracker
  // can exist without genlock components.
  if (SDI_HasGenlockCircuitry())
    InsertComponent<IEventUserTrackerComponent>(std::make_unique<EventUserTrackerComponent>(*this, 0, EVENT_USER_MASK),
                                                0);
}

// ---- Facts and capabilities ---------------------------------------------------------------------

uint32_t CBrennBBoard::ReadSerialNbExt() {
  ZEP_OPERATION;
  // Reports the refusal and returns 0, so a caller sees an extension of 0 rather than an error
  // code.
  return Refuse("Serial Nb Ext", 0);
}
uint32_t CBrennBBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL));
}

uint32_t CBrennBBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  // Type 0 is always available. Types 1 and 2 depend on features 26 and 25, which run in the
  // opposite order to the types, so the feature number cannot be found by adding the type to a
  // base.
  switch (Type_UL) {
  case 0: return 1;
  case 1: return Feature(mA, 26);
  case 2: return Feature(mA, 25);
  default: return 0;
  }
}
uint32_t CBrennBBoard::SupportsTickEvent(uint32_t Source_UL) {
  // Accepts the same two sources as GetTickEventIntSrc; keep both in step when adding one.
  return Source_UL == 0 ? Feature(mA, 27) : Source_UL == 1 ? Feature(mA, 28) : 0;
}
uint64_t CBrennBBoard::GetTickEventIntSrc(uint32_t Source_UL) {
  // Source 0 uses a bit above the low 32, so the result must stay 64 bits wide in callers; source
  // 1 uses bit 31. An unknown source gives 0, which selects no interrupt.
  return Source_UL == 0 ? 0x80000000000000ull : Source_UL == 1 ? 0x80000000ull : 0;
}
uint32_t CBrennBBoard::SupportsSdFieldMerging(uint32_t Packing_UL) {
  // Field merging in general is required first; then the three packings listed here are excluded.
  return SupportsFieldMerging() && Packing_UL != ZEP_BUFPACK_VIDEO_YUVK4224_8 &&
                 Packing_UL != ZEP_BUFPACK_VIDEO_YUVK4224_10 && Packing_UL != ZEP_BUFPACK_VIDEO_YUV444_8
             ? 1
             : 0;
}
uint32_t CBrennBBoard::NumberOfFPGALoopback() {
  // With loopback supported there is one per physical receiver; without support or without a
  // driver the answer is 0.
  return SupportsFirmwareLoopback() && mpDrvIF_X ? mpDrvIF_X->BoardBrennB_GetInfo().NbPhysicalRx_UB : 0;
}
// Card type 0 is the one type accepted, and it is reported as absent with a successful return. The
// output pointer may be null.
uint32_t CBrennBBoard::DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) {
  if (CardType_UL != 0)
    return ZEPERR_BADARG;
  if (pPresent_i)
    *pPresent_i = 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) {
  static const uint32_t MAP[28] = {0,  3,  2,  1,  5,  4,  6,  8,  7,  9,  11, 10, 24, 25,
                                   14, 13, 17, 16, 20, 19, 23, 22, 26, 27, 0,  3,  6,  9};
  // The bound must match the table's 28 entries, as the test protects the lookup; from 28 on the
  // result is 0xFFFFFFFF. The mapping cannot be inverted: type 1 and type 25 both give 3.
  return Type_UL < 28 ? MAP[Type_UL] : 0xFFFFFFFF;
}

// Either pointer may be null when the caller wants just the other value or the plain yes.
uint32_t CBrennBBoard::SDI_SupportsCheckCrcLine(uint32_t *pFirst_UL, uint32_t *pCount_UL) {
  if (pFirst_UL)
    *pFirst_UL = 0;
  if (pCount_UL)
    *pCount_UL = 7;
  return 1;
}
uint32_t CBrennBBoard::SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) {
  // The channel is ignored because every channel maps to circuit 0.
  if (pCircuit_UL == nullptr)
    return ZEPERR_BADARG;
  *pCircuit_UL = 0;
  return ZEPERR_NOERROR;
}
uint32_t CBrennBBoard::SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t) {
  // The dual interfaces named here are tested before the numeric range below, so they take offset
  // 1 whatever their numbers are. Interface 14, for example, reaches the second test and gives 4,
  // and interfaces matching neither test give 0.
  if (Interface_UL == ZEP_INTERFACE_HD_DUAL || Interface_UL == ZEP_INTERFACE_SD_DUAL ||
      Interface_UL == ZEP_INTERFACE_3G_A_DUAL)
    return 1;
  if ((Interface_UL >= 14 && Interface_UL <= 20) || Interface_UL == ZEP_INTERFACE_6G_2081_10_DUAL ||
      Interface_UL == ZEP_INTERFACE_12G_2082_10_DUAL)
    return 4;
  return 0;
}
uint32_t CBrennBBoard::SDI_Get6Gor12GTransportMode(uint32_t Interface_UL) {
  const bool SixG_B = Is6GInterface(Interface_UL);
  const uint32_t pByte_UL[4] = {4, SixG_B ? 2u : 4u, SixG_B ? 1u : 2u, 4};
  // Packs four bytes with the first in the lowest position: a 6G interface gives 4, 2, 1, 4 and so
  // 0x04010204, any other gives 4, 4, 2, 4 and so 0x04020404.
  return pByte_UL[0] | pByte_UL[1] << 8 | pByte_UL[2] << 16 | pByte_UL[3] << 24;
}

// ---- Refusals -----------------------------------------------------------------------------------

uint32_t CBrennBBoard::Refuse(const char *pOperation_c, uint32_t Result_UL, const char *pCaller_c) {
  // Reports under the caller's name, so the message points at the refused operation rather than at
  // this helper. The result is passed in because callers differ: those returning an error code
  // give ZEPERR_INVALIDHANDLE, those returning a value or a yes/no give 0.
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("%s not supported on %s board", pOperation_c, GetDriverName());
  return Result_UL;
}
uint32_t CBrennBBoard::GetBypassRelay(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  // The output parameter is unnamed and stays unwritten, as in the other refusals that take
  // pointers; callers must check the result before reading it.
  return Refuse("GetBypassRelay", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SetBypassRelay(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("SetBypassRelay", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SetBiDirCfg(uint32_t) {
  ZEP_OPERATION;
  return Refuse("SetBiDirCfg", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SetIntMask(uint64_t) {
  ZEP_OPERATION;
  return Refuse("SetIntMask", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::ClrIntMask(uint64_t) {
  ZEP_OPERATION;
  return Refuse("ClrIntMask", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::GetTxIdxOffsetForHwProcessing(uint32_t) {
  ZEP_OPERATION;
  return Refuse("GetTxIdxOffsetForHwProcessing", 0);
}
uint32_t CBrennBBoard::IsStateChangeEventSupported() {
  ZEP_OPERATION;
  // The 0 doubles as the answer "not supported", so callers can use it directly.
  return Refuse("IsStateChangeEventSupported", 0);
}
uint64_t CBrennBBoard::ZEP2DRV_IntSrc(uint32_t) {
  ZEP_OPERATION;
  // The 32-bit 0 widens to an empty 64-bit interrupt mask.
  return Refuse("ZEP2DRV_IntSrc", 0);
}
uint32_t CBrennBBoard::SDI_BlackFramePreload(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("BlackFramePreload", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("SetHDMISource", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SDI_DetectHDMISts(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  return Refuse("SDI_DetectHDMISts", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) {
  ZEP_OPERATION;
  return Refuse("SDI_HDMIReadEDID", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennBBoard::SDI_SetVCXO(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("SDI_SetVCXO", ZEPERR_INVALIDHANDLE);
}

uint32_t CBrennBBoard::GetMRRSValue(uint32_t *) {
  ZEP_OPERATION;
  // This group leaves an informational message instead of raising an error through Refuse, but the
  // caller still gets a failing code.
  DBG_INFO("No supported on a BrennB");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CBrennBBoard::SetMRRSValue(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a BrennB");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CBrennBBoard::SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a BrennB");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CBrennBBoard::SDI_SetMultiCardSyncOutputSrc(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  // The multi-card sync methods answer ZEPERR_INVALIDPROPERTY, not the ZEPERR_INVALIDHANDLE of the
  // other refusals, so callers can tell them apart.
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CBrennBBoard::SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}

// ---- Configuration ------------------------------------------------------------------------------

uint32_t CBrennBBoard::IsBoardConfigurable() {
  const uint32_t Model_UL = GetBoardModelULong();
  // Two models count as configurable, and they are the same two that BoardWriteConfig can write,
  // so a board remains configurable after a switch.
  return Model_UL == MODEL_CONFIG_10 || Model_UL == MODEL_CONFIG_01 ? 1 : 0;
}
uint32_t CBrennBBoard::ValidateInputBoardConfiguration(uint32_t Config_UL) {
  // Mirrors the checks in BoardWriteConfig: a configurable model and a configuration of 0 or 1.
  // Change both together.
  return IsBoardConfigurable() && Config_UL <= 1 ? 1 : 0;
}
uint32_t CBrennBBoard::BoardWriteConfig(uint32_t Config_UL) {
  if (!IsBoardConfigurable() || !mpDrvIF_X || Config_UL > 1)
    return ZEPERR_BADARG;
  // Configuration 0 selects MODEL_CONFIG_10 and 1 selects MODEL_CONFIG_01; larger numbers were
  // refused above.
  SKEL_BOARD_MODEL_TYPE Model_X = Config_UL == 0 ? MODEL_CONFIG_10 : MODEL_CONFIG_01;
  return Map(mpDrvIF_X->GetIBoardCfg()->IBoardCfg_Write(Model_X));
}

// ---- Watchdog -----------------------------------------------------------------------------------

uint32_t CBrennBBoard::SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  DBG_ENTER("PeriodInMs_UL=%08xh", PeriodMs_UL);
  // A missing driver interface is answered here with ZEPERR_BADARG, like a period that is too
  // long, whereas RearmWatchdog answers ZEPERR_INCOHERENTLIBSTATE.
  if (PeriodMs_UL > MAX_WATCHDOG_MS || !mpDrvIF_X) {
    DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_BADARG));
    return ZEPERR_BADARG;
  }
  // Stored before the driver is called, so the shared value is the requested period even when the
  // driver then reports a failure. The shared block may be absent, in which case this step is
  // skipped.
  if (GetBoardSharedInfo())
    GetBoardSharedInfo()->WatchdogPeriodInMs_UL = PeriodMs_UL;
  // A period of 0 turns the watchdog off, and Type_UL is then ignored. Otherwise the driver gets a
  // boolean that is true for type 0 and false for every other type.
  const uint32_t Status_UL = PeriodMs_UL == 0 ? mpDrvIF_X->Board_WatchdogDisable()
                                              : mpDrvIF_X->Board_WatchdogEnable(PeriodMs_UL, Type_UL == 0);
  const uint32_t Error_UL = Map(Status_UL);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}
uint32_t CBrennBBoard::RearmWatchdog() {
  ZEP_OPERATION;
  DBG_ENTER("");
  // The cast gives both branches of the conditional the same 32-bit type as the result of Map.
  const uint32_t Error_UL = mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogArm()) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}
uint32_t CBrennBBoard::ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Board_WatchdogTimerRegister(pPeriodMs_UL));
}
uint32_t CBrennBBoard::WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  // Support comes first: a board with neither watchdog feature answers ZEPERR_NOTSUPPORTED even
  // when the driver interface is missing. One of the two features is enough to go on.
  if (!SupportsWatchdogTxTristate() && !SupportsWatchdogRxTxPassthrough())
    return ZEPERR_NOTSUPPORTED;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Board_WatchdogHasTriggered(pTriggered_UL));
}

// ---- Maintenance --------------------------------------------------------------------------------

uint32_t CBrennBBoard::EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t Address_UL, uint32_t Value_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Address, size and Value_UL go to the driver unchanged, with no range check at this level; the
  // same holds for EEPROMWrite.
  return Map(mpDrvIF_X->EEPROMRead(pBuffer_UB, pSize_UL, Address_UL, Value_UL));
}
uint32_t CBrennBBoard::EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Address_UL,
                                   uint32_t Value_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->EEPROMWrite(pBuffer_UB, Size_UL, Address_UL, Value_UL));
}

