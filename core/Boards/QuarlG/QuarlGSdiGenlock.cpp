// Genlock of the QuarlG SDI companion: the board's single genlock circuit
// through its genlock component, the output offsets, the genlock
// configuration stored on the board, the VCXO, the phase of an SDI input
// against the genlock reference or another input, and the components the
// companion creates when the board opens.

#include "core/Boards/QuarlG/QuarlGSdiBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/GenlockComponent.h"

#include <memory>

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr const char *SOURCE = "QuarlGSdiBoard";
// Samples added to an input's phase count, indexed by SDI_SAMPLE_RATE. Only the first three rates
// have an entry; GetRxDelay answers 0 for the others, so a new rate needs both a larger table and
// a larger bound there.
constexpr int32_t RX_DELAY[3] = {6, 19, 16};
constexpr int32_t TX_DELAY[3] = {17, 43, 50};
// Stands in for both the fixed 2 and the rate delay on a map-1 input. It equals 2 plus the 19 of
// rate index 1, so those values belong together when one is changed.
constexpr int32_t MAP1_PHASE_OFFSET = 21;
// No phase: a phase register that could not be read (no count of samples
// reaches it).
constexpr int32_t NO_PHASE = INT32_MIN;
// The converted source value that SDI_GetGnlkSrc reports as a failed operation.
constexpr uint32_t NO_GENLOCK_SOURCE = 22;
constexpr uint32_t NO_MTG_DIVISOR = 2;
constexpr uint32_t NB_REFERENCES = 13; // the genlock input, then RX0 to RX11
constexpr uint32_t NB_RX_CHANNELS = 12;
constexpr uint32_t EVENT_USER_MASK = 0x02000000;
// The rates SDI_SetTxOffset imposes from the interface alone, without looking at the standard's
// row. Both lie beyond the delay tables, so their delay is 0.
constexpr uint32_t TX_RATE_6G = 3, TX_RATE_12G = 4;

// Builds the table once, on the first call, from the rows of the .def file, and hands out the same
// static object afterwards, so the reference stays valid for the components that receive it. The
// table starts zeroed: a standard without a row in the .def file has offsets of 0.
const CGenlockComponent::PulseOffsetTable &PulseOffsets() {
  static const CGenlockComponent::PulseOffsetTable Table_X = [] {
    CGenlockComponent::PulseOffsetTable T_X{};
#define QUARLG_PULSE_OFFSET_ROW(Std, First, Second) T_X[Std] = {First, Second};
#include "core/Boards/QuarlG/QuarlGPulseOffsets.def"
#undef QUARLG_PULSE_OFFSET_ROW
    return T_X;
  }();
  return Table_X;
}

// Looks up the raster and rate of a driver standard. Alternate_B asks for the map-1 row, whose
// rate can differ from the standard's own row, so callers must choose the row that fits the count
// they are handling. The cast through int32_t turns 0xFFFFFFFF back into the enum's -1.
const SDI_VIDEOSTD_CHARACTERISTICS *Row(uint32_t Std_UL, bool Alternate_B = false) {
  return SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Std_UL)), Alternate_B ? 1 : 0);
}
SDI_SAMPLE_RATE RateOf(const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X) {
  return static_cast<SDI_SAMPLE_RATE>(pRow_X->SampleRate_E);
}

} // namespace

// Also given to each genlock component as a callback, so the components and the phase measurement
// below use the same delays.
int32_t CQuarlGSdiBoard::GetRxDelay(SDI_SAMPLE_RATE Rate_E) { return Rate_E < 3 ? RX_DELAY[Rate_E] : 0; }
int32_t CQuarlGSdiBoard::GetTxDelay(SDI_SAMPLE_RATE Rate_E) { return Rate_E < 3 ? TX_DELAY[Rate_E] : 0; }
// Uses the first of the two offsets in the standard's row. The bound also catches an invalid
// standard: -1 arrives as 0xFFFFFFFF and gives 0 instead of indexing outside the table.
int32_t CQuarlGSdiBoard::PulseOffset(uint32_t Std_UL) {
  return Std_UL < CGenlockComponent::NB_PULSE_STANDARDS ? PulseOffsets()[Std_UL][0] : 0;
}

// ---- Components -------------------------------------------------------------------------------

void CQuarlGSdiBoard::CreateBoardSpecificComponents() {
  // The playlist component receives its buffer-type conversions as functions, which keeps the
  // board's own type numbering out of the component. They are stateless lambdas and capture
  // nothing from this object.
  mpBoard_X->InsertComponent<IAncPlaylistComponent>(
      std::make_unique<CAncPlaylistComponent>(
          mpBoard_X, [](uint32_t Index_UL, uint32_t) { return AncPlaylistIdxToBufQDataType(Index_UL); },
          [](uint32_t Type_UL) { return AncBufferType(Type_UL) ? 1u : 0u; },
          [](uint32_t Type_UL, uint32_t) { return static_cast<uint32_t>(ZepBufferTypeToPlaylistType(Type_UL)); },
          [](uint32_t Type_UL, uint32_t Subframe_UL) {
            return static_cast<uint32_t>(GetPlaylistTypeFromBufTypeAndSubframeIndex(Type_UL, Subframe_UL));
          }),
      0);
  // Without the SDI driver interface no genlock component is inserted. The genlock calls below
  // therefore look the component up each time and have an answer ready for a null result.
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X != nullptr)
    for (uint32_t i = 0; i < NumberOfGenlock(); ++i)
      mpBoard_X->InsertComponent<IGenlockComponent>(
          std::make_unique<CGenlockComponent>(i, *mpBoard_X, *this, pSdi_X->GetIGenlockDrvIF(), GetRxDelay, GetTxDelay,
                                              PulseOffsets()),
          i);
  // Depends on the genlock circuitry, not on whether a genlock component could be created above.
  if (SDI_HasGenlockCircuitry())
    mpBoard_X->InsertComponent<IEventUserTrackerComponent>(
        std::make_unique<EventUserTrackerComponent>(*mpBoard_X, 0, EVENT_USER_MASK), 0);
}

// ---- Genlock component calls ------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Index_UL) {
  // The pattern of the calls in this section: find the component by genlock index, convert public
  // values to driver values, and convert the driver status back to a public error. An index
  // without a component is a bad argument.
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  return mpBoard_X->DrvSts2ZEPErr(
      pG_X->SetGenlockSource(static_cast<GENLOCK_CLOCK_SOURCE>(ZEP2DRV_GenlockClockSource(Source_UL))));
}

uint32_t CQuarlGSdiBoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Index_UL) {
  if (pSource_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  *pSource_UL = DRV2ZEP_GenlockClockSource(pG_X->GetGenlockSource());
  // The output has already been written here, so on failure the caller finds 22 in it rather than
  // its old value.
  return *pSource_UL == NO_GENLOCK_SOURCE ? ZEPERR_OPERATIONFAILED : ZEPERR_NOERROR;
}

uint32_t CQuarlGSdiBoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // The offset is recorded in the board's shared information for genlocks 0 and 1 before the
  // component is asked to apply it, so the stored value does not depend on the component's answer.
  QUARLGBOARD_SHAREDINFO *pShared_X = mpBoard_X->GetPlatformSharedInfo();
  if (pShared_X != nullptr && Index_UL < 2)
    pShared_X->GenlockOffset_UL[Index_UL] = Offset_UL;
  return mpBoard_X->DrvSts2ZEPErr(pG_X->SetGenlockOffset(Offset_UL));
}

uint32_t CQuarlGSdiBoard::SDI_SetGnlkVidStd(uint32_t Standard_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // The divisor in force is read first and passed back unchanged, so that choosing a standard does
  // not alter it. It also takes part in the conversion, because the same public standard can map
  // to different driver standards. The component gets the standard both without and with the
  // downgrade.
  const GENLOCK_CLOCK_DIVISOR d = pG_X->GetGenlockClockDivisor();
  const uint32_t Divisor_UL = DRV2ZEP_GenlockClockDivisor(d);
  return mpBoard_X->DrvSts2ZEPErr(pG_X->SetGenlockVideoStd(ZEP2SDI_VideoStdNoDowngrade(Standard_UL, Divisor_UL),
                                                           ZEP2SDI_VideoStd(Standard_UL, Divisor_UL), d));
}

uint32_t CQuarlGSdiBoard::SDI_SetMtgVidStd(uint32_t Standard_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  // Unlike SDI_SetGnlkVidStd, a missing component counts as success here: there is no timing
  // generator to program.
  if (pG_X == nullptr)
    return ZEPERR_NOERROR;
  const uint32_t Divisor_UL = DRV2ZEP_GenlockClockDivisor(pG_X->GetGenlockClockDivisor());
  return mpBoard_X->DrvSts2ZEPErr(pG_X->SetMtgVideoStd(ZEP2SDI_VideoStd(Standard_UL, Divisor_UL), 1));
}

uint32_t CQuarlGSdiBoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) {
  // A board without a genlock circuit accepts any divisor and does nothing. Once genlock 0 exists,
  // an index without a component becomes a bad argument.
  if (NumberOfGenlock() == 0 || mpBoard_X->GetComponent<IGenlockComponent>(0) == nullptr)
    return ZEPERR_NOERROR;
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  int32_t Unused_i = 0;
  // The driver standard depends on the divisor, so the current one is taken back to its public
  // value and converted again with the new divisor. Passing the old driver standard along
  // unchanged would leave it tied to the old divisor.
  const SDI_VIDEOSTD s = ZEP2SDI_VideoStd(
      static_cast<uint32_t>(SDI2ZEP_VideoStd(pG_X->GetGenlockVideoStandard(), &Unused_i)), Divisor_UL);
  return mpBoard_X->DrvSts2ZEPErr(pG_X->SetGenlockVideoStd(
      s, SDI_VideoStdDowngrade(s), static_cast<GENLOCK_CLOCK_DIVISOR>(ZEP2DRV_GenlockClockDivisor(Divisor_UL))));
}

uint32_t CQuarlGSdiBoard::SDI_GetMtgClockDivisor(uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  // Without a component the answer is 2, a plain value rather than an error code, since the return
  // value is the divisor itself.
  return pG_X ? DRV2ZEP_GenlockClockDivisor(pG_X->GetMtgClockDivisor()) : NO_MTG_DIVISOR;
}

uint32_t CQuarlGSdiBoard::SDI_DetectGenlockVideoStd(uint32_t *pStandard_UL, uint32_t *pDivisor_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // Both start as invalid, so a detection that fails without setting them hands the caller
  // converted invalid values and not uninitialised ones.
  SDI_VIDEOSTD s = SDI_VIDSTD_INVALID;
  GENLOCK_CLOCK_DIVISOR d = GENLOCK_CLOCK_DIVISOR_INVALID;
  const uint32_t Status_UL = pG_X->DetectGenlockVideoStd(&s, &d);
  // The outputs are written also when the detection failed.
  if (pStandard_UL != nullptr)
    *pStandard_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(s, nullptr));
  if (pDivisor_UL != nullptr)
    *pDivisor_UL = DRV2ZEP_GenlockClockDivisor(d);
  return mpBoard_X->DrvSts2ZEPErr(Status_UL);
}

uint32_t CQuarlGSdiBoard::SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pStatus_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // Zero means not locked. SDI_RxGetPhase ignores this method's return value and relies on the
  // lock output alone, passing null for the status it does not need.
  int Locked_i = 0, Status_i = 0;
  const uint32_t Status_UL = pG_X->DetectGenlockStatus(&Locked_i, &Status_i);
  if (pLocked_UL != nullptr)
    *pLocked_UL = static_cast<uint32_t>(Locked_i);
  if (pStatus_UL != nullptr)
    *pStatus_UL = static_cast<uint32_t>(Status_i);
  return mpBoard_X->DrvSts2ZEPErr(Status_UL);
}

uint32_t CQuarlGSdiBoard::SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  return pG_X ? mpBoard_X->DrvSts2ZEPErr(pG_X->SetVirtualGenlockIncrement(Increment_UL))
              : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CQuarlGSdiBoard::SDI_DisableVirtualGnlkIncrement(uint32_t Index_UL) {
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(Index_UL);
  return pG_X ? mpBoard_X->DrvSts2ZEPErr(pG_X->DisableVirtualGenlockIncrement()) : static_cast<uint32_t>(ZEPERR_BADARG);
}

// 13.5 MHz in a 32-bit accumulator clocked at 300 MHz, give or take 25000.
uint32_t CQuarlGSdiBoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pP_X) {
  // The nominal increment is 13.5 / 300 x 2^32 = 193273528.32, cut to 193273528. In the
  // initialiser the lower and upper bounds, 193248528 and 193298528, come before the nominal
  // value.
  if (pP_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pP_X = {300000000.0, 32, 193248528, 193298528, 193273528};
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGSdiBoard::SDI_SetTxOffset(uint32_t Channel_UL, const SDI_TX_OFFSET_PARAM *pP_X) {
  if (pP_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Outputs are offset from genlock 0, whatever their channel.
  IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(0);
  // Without a genlock circuit the outputs have no reference to be offset
  // from: nothing to program, and the transmitter still starts.
  if (pG_X == nullptr)
    return ZEPERR_NOERROR;
  // A map-1 HD dual link is described by the alternate row, so this must be known before the rate
  // is looked up. The flag is also passed on to the component.
  const bool Map1_B = IsHDDualMap1(pP_X->Interface_E, pP_X->VideoStd_E);
  // A 6G or 12G interface fixes the rate by itself, with 12G as the starting value that is left in
  // place. Any other interface takes the rate from the standard's row, converted with divisor 0.
  uint32_t Rate_UL = TX_RATE_12G;
  if (Is6GInterface(pP_X->Interface_E))
    Rate_UL = TX_RATE_6G;
  else if (!Is12GInterface(pP_X->Interface_E))
    Rate_UL = Row(static_cast<uint32_t>(ZEP2SDI_VideoStd(pP_X->VideoStd_E, 0)), Map1_B)->SampleRate_E;
  return mpBoard_X->DrvSts2ZEPErr(pG_X->SetTxOffset(Channel_UL,
                                                    GetNbPhysicalLink(pP_X->StreamType_E, pP_X->Interface_E), 1,
                                                    pP_X->TxOffset_UL, static_cast<SDI_SAMPLE_RATE>(Rate_UL),
                                                    Map1_B ? 1 : 0, Is3GLevelBInterface(pP_X->Interface_E) ? 1 : 0));
}

// The channel is ignored: with a single genlock circuit, each channel belongs to genlock 0.
uint32_t CQuarlGSdiBoard::SDI_GetGenlockIdx(uint32_t, uint32_t *pIndex_UL) {
  if (pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGSdiBoard::SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF::Board_SetVCXO", pSdi_X->SDI_SetVCXO(static_cast<int>(Index_UL), Value_UL),
                PRINTED::DRIVER);
}

uint32_t CQuarlGSdiBoard::SDI_GetInitialGenlockUserConfig(uint32_t *pSource_UL, uint32_t *pStandard_UL, int *pValue_i,
                                                          uint32_t *pDivisor_UL) {
  ZEP_OPERATION;
  if (pSource_UL == nullptr || pStandard_UL == nullptr || pValue_i == nullptr || pDivisor_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver fills these locals, and the caller's four outputs are written only after it
  // succeeds. On failure they keep their previous contents.
  GENLOCK_CLOCK_DIVISOR d = GENLOCK_CLOCK_DIVISOR_INVALID;
  GENLOCK_CLOCK_SOURCE Source_E = GENLOCK_CLOCK_SOURCE_LOCAL;
  SDI_VIDEOSTD s = SDI_VIDSTD_INVALID;
  int Value_i = 0;
  const uint32_t Status_UL = pSdi_X->Board_GenlockGetUserConfig(&d, &Source_E, &s, &Value_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF::Board_GetInitialGenlockConfig", Status_UL, PRINTED::DRIVER);
  *pSource_UL = DRV2ZEP_GenlockClockSource(Source_E);
  *pStandard_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(s, nullptr));
  *pValue_i = Value_i;
  *pDivisor_UL = DRV2ZEP_GenlockClockDivisor(d);
  return ZEPERR_NOERROR;
}

// ---- RX phase -----------------------------------------------------------------------------------

int32_t CQuarlGSdiBoard::GetRxChannelPhase(uint32_t Channel_UL, SDI_VIDEOSTD Std_E, bool DualLink_B, bool Map1_B) {
  // Turns the raw phase register of one input into a count at the sample rate of its standard,
  // corrected for the input delay. SDI_RxGetPhase must have latched the phase and must hold the
  // board lock. At rate index 1 on a single link, a raw 100 becomes 100 + 2 + 19 = 121.
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  const uint32_t Raw_UL = pDrvIF_X ? pDrvIF_X->GetRxPhase(Channel_UL) : 0;
  // Tested before the cast to signed, where all ones would become -1 and pass for a real count.
  if (Raw_UL == 0xFFFFFFFF)
    return NO_PHASE;
  int32_t p = static_cast<int32_t>(Raw_UL);
  if (Map1_B)
    return p + MAP1_PHASE_OFFSET;
  // Each link counts at the HD rate while the standard's own row gives the rate of the whole
  // picture. The count is rescaled first, because the delay added below is in samples of that row.
  if (DualLink_B)
    p = ConvertPhase(p, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
  return p + 2 + GetRxDelay(RateOf(Row(static_cast<uint32_t>(Std_E))));
}

uint32_t CQuarlGSdiBoard::SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Channel_UL, uint32_t *pPhase_UL) {
  ZEP_OPERATION;
  if (pPhase_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Reference 0 is the genlock input and 1 to 12 are RX0 to RX11, while channels run from 0 to 11.
  if (Reference_UL >= NB_REFERENCES || Channel_UL >= NB_RX_CHANNELS)
    return ZEPERR_BADARG;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  if (pSdi_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An input's lock, standard and link layout; a locked input whose
  // standard the decoder could not name has nothing to measure.
  struct INPUT {
    bool Locked_B;
    uint32_t Std_UL;
    bool Dual_B, Map1_B;
  };
  // Shared by the measured input and an input used as reference, so both are judged by the same
  // rules. On a driver failure the INPUT is left untouched and the converted error is returned;
  // zero means success.
  auto Read = [&](uint32_t Rx_UL, INPUT *pIn_X) {
    _SDI_RX_GET_CHANNEL_STATUS S_X{};
    const uint32_t Status_UL = pSdi_X->Sdi_Channel_Rx_GetStatus(static_cast<uint8_t>(Rx_UL), &S_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS(SOURCE, "Cannot detect RX%d standard (%08xh)", static_cast<int>(Rx_UL), Status_UL);
      return mpBoard_X->DrvSts2ZEPErr(Status_UL);
    }
    const uint32_t Interface_UL = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(S_X.Scenario_E));
    // IsHDDualMap1 works on public standards, so the driver's value is converted before the test.
    const int32_t Public_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(S_X.VideoStd_E)), nullptr);
    *pIn_X = INPUT{S_X.Locked_B != 0 && S_X.VideoStd_E != 0xFFFFFFFF, S_X.VideoStd_E, IsDualLinkInterface(Interface_UL),
                   IsHDDualMap1(Interface_UL, static_cast<uint32_t>(Public_i))};
    return static_cast<uint32_t>(ZEPERR_NOERROR);
  };
  INPUT Rx_X{}, Ref_X{};
  if (uint32_t Error_UL = Read(Channel_UL, &Rx_X))
    return Error_UL;
  if (!Rx_X.Locked_B)
    return ZEPERR_BADINPUTSIGNAL;
  // A negative index means the reference is the genlock input and not an RX channel. The same test
  // selects the phase source further down.
  const int RefRx_i = SdiRef2RxChnIdx(Reference_UL);
  if (RefRx_i >= 0) {
    if (uint32_t Error_UL = Read(static_cast<uint32_t>(RefRx_i), &Ref_X))
      return Error_UL;
  } else {
    // Stays 0 when there is no genlock component, which then ends as a bad reference signal below.
    // The genlock input has neither dual link nor map 1.
    uint32_t Locked_UL = 0;
    SDI_VIDEOSTD R_E = SDI_VIDSTD_INVALID;
    SDI_DetectGnlkSts(&Locked_UL, nullptr, 0);
    pSdi_X->GetIGenlockDrvIF().IGenlockDrvIF_GetGenlockInputFormat(0, &R_E);
    Ref_X = INPUT{Locked_UL != 0 && R_E != SDI_VIDSTD_INVALID, static_cast<uint32_t>(R_E), false, false};
  }
  if (!Ref_X.Locked_B)
    return ZEPERR_BADREFERENCESIGNAL;
  // The rates are compared on the standards' own rows (a 1080p50 picture on
  // an HD dual link runs at 50 Hz, not at its links' psf 25); the phase is
  // counted on the input's map-1 row.
  const SDI_VIDEOSTD_CHARACTERISTICS *pSOwn_X = Row(Rx_X.Std_UL);
  const SDI_VIDEOSTD_CHARACTERISTICS *pS_X = Row(Rx_X.Std_UL, Rx_X.Map1_B);
  const SDI_VIDEOSTD_CHARACTERISTICS *pR_X = Row(Ref_X.Std_UL);
  // Both signals must agree on the 1/1.001 clock, and the input's frame rate must be a multiple of
  // the reference's: 50 against 25 passes, 25 against 50 does not. The zero test has to come
  // before the remainder, which would otherwise divide by zero.
  if (pSOwn_X->Clock1001_B != pR_X->Clock1001_B || pR_X->FrameRate_UL == 0 ||
      pSOwn_X->FrameRate_UL % pR_X->FrameRate_UL != 0)
    return ZEPERR_INCOMPATIBLESYSTEM;
  // Held from the latch to the last phase read, so that another user of the board lock cannot
  // latch again between the two reads. Nothing below may return before UnlockBoard.
  if (uint32_t Error_UL = mpBoard_X->LockBoard())
    return Error_UL;
  uint32_t Error_UL = ZEPERR_NOERROR;
  // Both RX phases must be read after this one latch, or they would not belong to the same moment.
  // If it fails, no phase is read and the caller's output keeps its value.
  if (uint32_t Status_UL = pDrvIF_X->LatchPhase()) {
    ZEP_ERROR_AS(SOURCE, "Cannot latch the RX phase (%08xh)", Status_UL);
    Error_UL = mpBoard_X->DrvSts2ZEPErr(Status_UL);
  } else {
    const int32_t x = GetRxChannelPhase(Channel_UL, static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Rx_X.Std_UL)),
                                        Rx_X.Dual_B, Rx_X.Map1_B);
    int32_t y = 0;
    if (RefRx_i >= 0) {
      y = GetRxChannelPhase(static_cast<uint32_t>(RefRx_i), static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Ref_X.Std_UL)),
                            Ref_X.Dual_B, Ref_X.Map1_B);
    } else {
      // The master timing generator counts at its own standard's rate; one
      // that has none yet counts at the reference's.
      IGenlockComponent *pG_X = mpBoard_X->GetComponent<IGenlockComponent>(0);
      // Read as signed so that a missing standard shows up as a negative number; a missing
      // component gives the same -1.
      const int32_t Mtg_i = pG_X ? static_cast<int32_t>(pG_X->GetMtgVideoStd()) : -1;
      const SDI_SAMPLE_RATE MtgRate_E = Mtg_i >= 0 ? RateOf(Row(static_cast<uint32_t>(Mtg_i))) : RateOf(pR_X);
      // The counter is rescaled to the reference's rate, then raised by one reference frame and
      // lowered by the pulse offset. On a raster of 1125 lines of 2640 samples the added frame is
      // 2970000 samples. It does not shift the result, since the input's frame rate is a multiple
      // of the reference's and the wrap below removes whole frames.
      const int32_t m = static_cast<int32_t>(pSdi_X->Genlock_GetMTGPhase(0));
      y = ConvertPhase(m + 1, MtgRate_E, RateOf(pR_X), pR_X->Clock1001_B ? 1 : 0) +
          static_cast<int32_t>(uint32_t{pR_X->TotalLines} * pR_X->TotalSamples) - PulseOffset(Ref_X.Std_UL);
    }
    // Must precede the conversion below, which would turn the marker into an ordinary number.
    if (x == NO_PHASE || y == NO_PHASE) {
      ZEP_ERROR_AS(SOURCE, "Cannot read the RX phase");
      Error_UL = mpBoard_X->DrvSts2ZEPErr(DRV_STS_FAILED);
    } else {
      // An input reference's phase is counted on its own map-1 row, as the
      // input's is: the same picture on both reads the same phase.
      const int32_t y2 =
          ConvertPhase(y, RateOf(Row(Ref_X.Std_UL, Ref_X.Map1_B)), RateOf(pS_X), pS_X->Clock1001_B ? 1 : 0);
      // One frame of the input, in 64 bits so that neither the product nor the difference below
      // can overflow.
      const int64_t F = int64_t{pS_X->TotalSamples} * pS_X->TotalLines;
      // The remainder keeps the sign of d, so a frame is added and the remainder taken again,
      // giving 0 to F - 1. With F = 2970000, y2 = 200 and x = 500, d is -300 and the phase is
      // 2969700. An empty raster gives 0 instead of a division by zero.
      const int64_t d = int64_t{y2} - x;
      // A difference of more than one frame still lands inside the frame.
      *pPhase_UL = static_cast<uint32_t>(F > 0 ? ((d % F) + F) % F : 0);
    }
  }
  // Reached after success, a failed latch and an unreadable phase alike.
  mpBoard_X->UnlockBoard();
  return Error_UL;
}
