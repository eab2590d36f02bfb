// Board capabilities: the core ones from the platform's support queries, the
// family ones from the family's board extension, plus the capability of a
// buffer packing, a timer source and a timecode source, and the table of
// capability names and kinds.

#include "core/Board/BoardCapabilities.h"
#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {

// pName_c is handed to callers as it stands, without a copy, so it has to point at text that lives
// as long as the program.
struct CapabilityRow {
  uint32_t Id_UL;
  uint32_t Kind_UL;
  const char *pName_c;
};

// Each entry of the .def file expands to one row here, so a capability gets its identifier, kind
// and name in a single place. The macro is undefined straight afterwards so that it can't leak
// into later code.
constexpr CapabilityRow CAPABILITIES[] = {
#define ZEP_BOARD_CAPABILITY(Id, Kind, Name) {Id, Kind, Name},
#include "core/Board/BoardCapabilities.def"
#undef ZEP_BOARD_CAPABILITY
};

// Per family: its base and the identifier one past its last capability.
struct CapabilityFamily {
  uint32_t Base_UL;
  uint32_t End_UL;
};
// Each range is half open. The top byte of a base selects the family, and GetBoardCapability masks
// an identifier with 0xFF000000 to find the extension, so a base must keep its lower 24 bits at
// zero.
constexpr CapabilityFamily FAMILIES[] = {
    {0x01000000, 0x01000025}, // core
    {0x02000000, 0x02000013}, // SDI
    {0x03000000, 0x03000005}, // keyer
    {0x04000000, 0x04000006}, // ASI
    {0x05000000, 0x0500000F}, // IP
    {0x10000000, 0x1000000A}, // DV
};

// Relies on the core family staying first in FAMILIES; the static_assert at the end of the file
// compares this value with the last core capability.
constexpr uint32_t CORE_FAMILY_END = FAMILIES[0].End_UL;
// Both maxima are inclusive, so the range checks below use a plain greater-than.
constexpr uint32_t MAX_BUFFER_PACKING = NB_ZEP_BUFPACKINGS - 1;
constexpr uint32_t MAX_TIMER_SOURCE = NB_ZEP_TIMER_SOURCE - 1;

// Linear search in which the first matching row wins. The result points into the constant table
// and must not be freed; it is null when the identifier has no row, which callers have to test.
const CapabilityRow *FindCapability(uint32_t Id_UL) {
  for (const CapabilityRow &Row_X : CAPABILITIES)
    if (Row_X.Id_UL == Id_UL)
      return &Row_X;
  return nullptr;
}

} // namespace

const char *GetBoardCapabilityName(uint32_t Capability_UL) {
  const CapabilityRow *pRow_X = FindCapability(Capability_UL);
  return pRow_X ? pRow_X->pName_c : "Unknown board capability";
}

// An identifier without a row is not an error here: it yields the flag kind, the "Unknown board
// capability" text and ZEPERR_NOERROR. Both pointers are checked before either is written, so a
// refused call changes nothing.
uint32_t GetBoardCapabilitiesInfo(uint32_t Capability_UL, uint32_t *pKind_UL, const char **ppName_c) {
  if (!pKind_UL || !ppName_c)
    return ZEPERR_INVALIDPOINTER;
  const CapabilityRow *pRow_X = FindCapability(Capability_UL);
  *pKind_UL = pRow_X ? pRow_X->Kind_UL : static_cast<uint32_t>(BOARD_CAPABILITY_FLAG);
  *ppName_c = GetBoardCapabilityName(Capability_UL);
  return ZEPERR_NOERROR;
}

// Despite the name, the output is an end identifier and not a count: 0x02000000 yields 0x02000013.
// The base must match exactly, so 0x02000001 gives ZEPERR_BADARG and leaves *pEnd_UL untouched.
uint32_t GetBoardCapabilitiesNb(uint32_t FamilyBase_UL, uint32_t *pEnd_UL) {
  if (!pEnd_UL)
    return ZEPERR_INVALIDPOINTER;
  for (const CapabilityFamily &Family_X : FAMILIES)
    if (Family_X.Base_UL == FamilyBase_UL) {
      *pEnd_UL = Family_X.End_UL;
      return ZEPERR_NOERROR;
    }
  return ZEPERR_BADARG;
}

// The end is excluded: 0x02000012 belongs to a family, 0x02000013 does not. This tests only the
// ranges, not whether the capability table has a row for the identifier.
bool IsBoardCapabilityFamily(uint32_t Capability_UL) {
  for (const CapabilityFamily &Family_X : FAMILIES)
    if (Capability_UL >= Family_X.Base_UL && Capability_UL < Family_X.End_UL)
      return true;
  return false;
}

// Picks the driver property to read and the bit to test in it. A packing above 33 leaves the mask
// at 0, which GetBoardCapBufferPacking turns into "not capable". Both pointers are written
// unchecked, so they must be valid.
void ZEP2DRV_BufferPacking(uint32_t Packing_UL, uint32_t *pProperty_UL, uint32_t *pMask_UL) {
  *pProperty_UL = SkelDrvProtocol_NS::DRVPROP_RX_BUFFER_PACKINGS;
  *pMask_UL = 0;
  // These packings use their own number as the bit. The gap from 22 to 27 is mirrored, so 22 lands
  // on bit 27 and 27 on bit 22, while 31 to 33 restart at bit 0 of the TX property.
  if (Packing_UL <= 21 || (Packing_UL >= 28 && Packing_UL <= 30)) {
    *pMask_UL = 1u << Packing_UL;
  } else if (Packing_UL >= 22 && Packing_UL <= 27) {
    // These six sit in reverse order below bit 28.
    *pMask_UL = 1u << (49 - Packing_UL);
  } else if (Packing_UL >= 31 && Packing_UL <= 33) {
    *pProperty_UL = SkelDrvProtocol_NS::DRVPROP_TX_BUFFER_PACKINGS;
    *pMask_UL = 1u << (Packing_UL - 31);
  }
}

// Maps a video standard to a single bit, but bits are reused: 0, 26 and 38 all give bit 0. The
// caller must therefore know which group the standard belongs to, as the mask alone doesn't tell.
// Values above 54 return 0.
uint32_t ZEP2DRV_VideoStandard(uint32_t VideoStandard_UL) {
  uint32_t Bit_UL;
  // The order of the tests matters, because each branch takes its lower limit from the ones before
  // it. For example, 43 gives bit 11, 49 gives bit 5 and 54 gives bit 10.
  if (VideoStandard_UL <= 25)
    Bit_UL = VideoStandard_UL;
  else if (VideoStandard_UL <= 36)
    Bit_UL = VideoStandard_UL - 26;
  else if (VideoStandard_UL == 37)
    Bit_UL = 26;
  else if (VideoStandard_UL <= 42)
    Bit_UL = VideoStandard_UL - 38;
  else if (VideoStandard_UL <= 48)
    Bit_UL = VideoStandard_UL - 32;
  else if (VideoStandard_UL <= 54)
    Bit_UL = VideoStandard_UL - 44;
  else
    return 0;
  return 1u << Bit_UL;
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so larger interfaces get an empty
// mask.
uint32_t GetStreamInterfaceProperty(uint32_t Interface_UL) { return Interface_UL <= 31 ? 1u << Interface_UL : 0; }

// Here a large value wraps instead of giving 0: 33 yields bit 1, so the result always has exactly
// one bit set.
uint32_t GetStreamCableBitSamplingProperty(uint32_t Sampling_UL) { return 1u << (Sampling_UL & 31); }

uint32_t CBoard::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  if (!pValue_UL) {
    DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_INVALIDPOINTER));
    return ZEPERR_INVALIDPOINTER;
  }
  *pValue_UL = 0;
  // The value is already zeroed at this point, so a caller that ignores ZEPERR_INVALIDCAPABILITY
  // still reads 0.
  if (!IsBoardCapabilityFamily(Capability_UL)) {
    DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_INVALIDCAPABILITY));
    return ZEPERR_INVALIDCAPABILITY;
  }
  uint32_t Value_UL = 0;
  // The NumberOf queries deliver a count and the others a support answer, all through the same
  // integer. An in-range core identifier without a case also goes to the default branch.
  switch (Capability_UL) {
  case ZEP_CORE_BOARD_CAP_GENLOCK: Value_UL = NumberOfGenlock(); break;
  case ZEP_CORE_BOARD_CAP_CLOCK_ADJUST: Value_UL = SupportsVcxoCtrl(); break;
  case ZEP_CORE_BOARD_CAP_RX_PHASE_MEASURE: Value_UL = SupportsRxPhaseMeasure(); break;
  case ZEP_CORE_BOARD_CAP_PER_CHN_TX_OFFSET: Value_UL = SupportsPerChnTxOffset(); break;
  case ZEP_CORE_BOARD_CAP_TIMESTAMP: Value_UL = SupportsHardwareTimeStamp(); break;
  case ZEP_CORE_BOARD_CAP_LTC_COMPANION_CARD: Value_UL = SupportsCompanionLTC(); break;
  case ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK: Value_UL = NumberOfRelay(); break;
  case ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH: Value_UL = SupportsWatchdogRxTxPassthrough(); break;
  case ZEP_CORE_BOARD_CAP_HDMI_MONITORING: Value_UL = SupportsHdmiMonitoring(); break;
  case ZEP_CORE_BOARD_CAP_THUMBNAILS: Value_UL = SupportsThumbnails(); break;
  case ZEP_CORE_BOARD_CAP_DELAY_LINE: Value_UL = SupportsDelayLine(); break;
  case ZEP_CORE_BOARD_CAP_INPUT_CSC: Value_UL = SupportsInputCsc(); break;
  case ZEP_CORE_BOARD_CAP_OUTPUT_CSC: Value_UL = SupportsOutputCsc(); break;
  case ZEP_CORE_BOARD_CAP_FIELD_MODE: Value_UL = SupportsFieldMode(); break;
  case ZEP_CORE_BOARD_CAP_LINE_PADDING: Value_UL = SupportsLinePadding(); break;
  case ZEP_CORE_BOARD_CAP_FIELD_MERGING: Value_UL = SupportsFieldMerging(); break;
  case ZEP_CORE_BOARD_CAP_BIDIR: Value_UL = IsBiDir(); break;
  case ZEP_CORE_BOARD_CAP_TEMPERATURE_MONITORING: Value_UL = SupportsTemperatureMonitoring(); break;
  case ZEP_CORE_BOARD_CAP_ACTIVE_LOOPBACK: Value_UL = NumberOfActiveLoopBack(); break;
  case ZEP_CORE_BOARD_CAP_GPIO: Value_UL = NumberOfGpio(); break;
  case ZEP_CORE_BOARD_CAP_LOWLATENCY: Value_UL = SupportsLowLatency(); break;
  case ZEP_CORE_BOARD_CAP_LTC_ONBOARD: Value_UL = SupportsOnBoardLTC(); break;
  case ZEP_CORE_BOARD_CAP_GENLOCK_SELECTION: Value_UL = SupportsGenlockSelection(); break;
  case ZEP_CORE_BOARD_CAP_BLACKBURST: Value_UL = NumberOfBlackBurstConnector(); break;
  case ZEP_CORE_BOARD_CAP_BIDIR_DYNAMIC: Value_UL = IsDynamicBiDirSupported(); break;
  case ZEP_CORE_BOARD_CAP_FRAME_DECIMATION: Value_UL = SupportsFrameDecimation(); break;
  case ZEP_CORE_BOARD_CAP_WATCHDOG_TX_TRISTATE: Value_UL = SupportsWatchdogTxTristate(); break;
  // This capability and the next share one query; the argument selects the frame accuracy type.
  case ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_ZENTO: Value_UL = SupportsFrameAccuracyType(1); break;
  case ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_PCSYNC: Value_UL = SupportsFrameAccuracyType(2); break;
  case ZEP_CORE_BOARD_CAP_12G_BIDIR_DYNAMIC: Value_UL = IsDynamicBiDir12GSupported(); break;
  case ZEP_CORE_BOARD_CAP_CONFIGURABLE_THUMBNAILS: Value_UL = IsConfigurableThumbnailsSupported(); break;
  case ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION: Value_UL = SupportsThumbnailsFrameDecimation(); break;
  case ZEP_CORE_BOARD_CAP_CONTROL_MRRS: Value_UL = SupportsControlMRRS(); break;
  case ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE: Value_UL = SupportsControlFanSpeed(); break;
  case ZEP_CORE_BOARD_CAP_FIRMWARE_LOOPBACK: Value_UL = NumberOfFPGALoopback(); break;
  default:
    // The family's board extension answers; a board without it simply
    // lacks the capability (0, result 0).
    if (CBrdExt *pExt = GetBrdExt(Capability_UL & 0xFF000000)) {
      // The extension writes the caller's value itself and its result is passed on unchanged.
      // Returning here matters, since the assignment after the switch would overwrite that value
      // with 0.
      const uint32_t Error_UL = pExt->GetBoardCapability(Capability_UL, pValue_UL);
      DBG_EXIT("Value_UL=%u (%08xh)", *pValue_UL, Error_UL);
      return Error_UL;
    }
    break;
  }
  *pValue_UL = Value_UL;
  DBG_EXIT("Value_UL=%u", Value_UL);
  return ZEPERR_NOERROR;
}

uint32_t CBoard::GetBoardCapBufferPacking(uint32_t Packing_UL, int *pCapable_B) {
  ZEP_OPERATION;
  DBG_ENTER("Packing_E=%08xh - pIsCapable_B=%16ph", Packing_UL, static_cast<void *>(pCapable_B));
  if (!pCapable_B)
    return ZEPERR_INVALIDPOINTER;
  *pCapable_B = 0;
  if (Packing_UL > MAX_BUFFER_PACKING)
    return ZEPERR_INVALIDCAPABILITY;
  // With no driver interface the answer stays 0 and the call still succeeds.
  CSkelDrvIF *pDrvIF = GetDrvIF(63);
  if (!pDrvIF)
    return ZEPERR_NOERROR;
  uint32_t Property_UL = 0, Mask_UL = 0, Value_UL = 0;
  ZEP2DRV_BufferPacking(Packing_UL, &Property_UL, &Mask_UL);
  // A failed property read also ends as "not capable" with ZEPERR_NOERROR, so the result code
  // doesn't reveal it. Packing 31, for instance, tests bit 0 of the TX property.
  if (pDrvIF->DriverProperty_GetValue(Property_UL, &Value_UL) == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    *pCapable_B = (Value_UL & Mask_UL) != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

// Follows the same contract as the buffer packing query, with the output cleared before the range
// check, but asks the board directly and not the driver.
uint32_t CBoard::GetBoardCapTimerSource(uint32_t Source_UL, int *pCapable_B) {
  if (!pCapable_B)
    return ZEPERR_INVALIDPOINTER;
  *pCapable_B = 0;
  if (Source_UL > MAX_TIMER_SOURCE)
    return ZEPERR_INVALIDCAPABILITY;
  *pCapable_B = SupportsTickEvent(Source_UL) ? 1 : 0;
  return ZEPERR_NOERROR;
}

// Asked on the way of the time-code reads, which refuse with their own cause.
uint32_t CBoard::TimeCodeSourceAvailability(uint32_t Source_UL) {
  // Sources 0 and 1 use the same support queries as the companion card and onboard LTC
  // capabilities, passed as member pointers to AskQuietly. Any other source returns 0 rather than
  // an error code.
  switch (Source_UL) {
  case 0:
    return AskQuietly(&CBoard::SupportsCompanionLTC);
  case 1:
    return AskQuietly(&CBoard::SupportsOnBoardLTC);
  default:
    return 0;
  }
}

// Adding a core capability after this one means moving both the core end in FAMILIES and this
// check. The other families have no such check here, so their ends must be kept in step by hand.
static_assert(CORE_FAMILY_END == ZEP_CORE_BOARD_CAP_FIRMWARE_LOOPBACK + 1, "core capability family");
