/*
 * Answers questions about stream types, channel types and board properties from constant tables,
 * without keeping state. Stream type queries go through Row, which substitutes a neutral
 * single-link record for values past the table, while codes 1024 to 2047 carry their RX and TX
 * indexes in their own bits and are decoded before the table is consulted. Channel types are
 * classified by one switch that the SDI and DV tests reuse. Board properties are mapped either by
 * runs of consecutive values to a channel index, or by key and value pairs to a firmware type.
 */
#include "Repository/Video/StreamTypeHelpers.h"

#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IndexInRuns;
using Trelvane::Video::IndexRun;
using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;
using Trelvane::Video::LookUp;

namespace {

// Everything the stream type queries return for one type. Rx_c and Tx_c hold the channel index, or
// -1 when the type does not use that direction.
struct StreamTypeRow {
  int8_t Rx_c;
  int8_t Tx_c;
  bool SwModify_B;
  bool HwProcess_B;
  bool Coupled_B;
  // Makes GetCoupledIdx read all three partner entries; it has an effect there only when Coupled_B
  // is set too.
  bool FourLink_B;
  uint8_t Links_UB;
  uint8_t Spacing_UB;
  // Channel indexes of the partner links, the stream's own first link excluded. Coupled types
  // without FourLink_B use entry 0 alone.
  int8_t Partners_c[3];
};

// Indexed by stream type value. The macro discards Value, so the order of the .def rows is what
// binds a row to its type; the numeric flags become bool through the != 0 tests.
constexpr StreamTypeRow kStreamTypes[] = {
#define STREAM_TYPE_ROW(Value, Rx, Tx, Sw, Hw, Coupled, Four, Links, Spacing, P0, P1, P2) \
  {Rx, Tx, Sw != 0, Hw != 0, Coupled != 0, Four != 0, Links, Spacing, {P0, P1, P2}},
#include "Repository/Video/StreamTypes.def"
#undef STREAM_TYPE_ROW
};
// Ties the table length to ZEP_ST_COUPLED_RX04 as the last named type. A type added after it needs
// both a row and a change here; swapped rows go unnoticed.
static_assert(std::size(kStreamTypes) == ZEP_ST_COUPLED_RX04 + 1, "one row per named stream type");

// Stands in for unknown types: no channel, no flags, no partners, but one link and spacing 1, so
// that counts and spacing never come back as zero from this row.
constexpr StreamTypeRow kPlainType = {-1, -1, false, false, false, false, 1, 1, {-1, -1, -1}};

constexpr uint32_t kRxModifyTxFirst = 1024;
constexpr uint32_t kRxModifyTxLast = 2047;

bool IsRxModifyTx(uint32_t StreamType_UL) {
  return StreamType_UL >= kRxModifyTxFirst && StreamType_UL <= kRxModifyTxLast;
}

// The reference points to constant data with static lifetime, so callers may keep it.
const StreamTypeRow &Row(uint32_t StreamType_UL) {
  return StreamType_UL < std::size(kStreamTypes) ? kStreamTypes[StreamType_UL] : kPlainType;
}

// Position is the channel index, so the lookup does not depend on the enumerators being
// consecutive. The TX table below follows the same rule.
constexpr _ZEP_STREAMTYPE kRxTypes[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3,
                                        ZEP_ST_RX4, ZEP_ST_RX5, ZEP_ST_RX6, ZEP_ST_RX7,
                                        ZEP_ST_RX8, ZEP_ST_RX9, ZEP_ST_RX10, ZEP_ST_RX11};
constexpr _ZEP_STREAMTYPE kTxTypes[] = {ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_TX2, ZEP_ST_TX3,
                                        ZEP_ST_TX4, ZEP_ST_TX5, ZEP_ST_TX6, ZEP_ST_TX7,
                                        ZEP_ST_TX8, ZEP_ST_TX9, ZEP_ST_TX10, ZEP_ST_TX11};

// Stores the firmware as a plain integer so that one entry type serves both the board and the
// gateway enumerations.
struct FirmwareOfProperty {
  uint32_t Property_UL;
  uint32_t Firmware_UL;
};

// Linear search in which the first match wins. The return type R is deduced from None_E, so the
// sentinel passed by the caller also selects the enumeration the result is cast to.
template <typename R, std::size_t N>
R FirmwareOf(const FirmwareOfProperty (&Map)[N], uint32_t Property_UL, R None_E) {
  for (const FirmwareOfProperty &Entry_X : Map)
    if (Entry_X.Property_UL == Property_UL)
      return static_cast<R>(Entry_X.Firmware_UL);
  return None_E;
}

} // namespace

int GetRxIdx(uint32_t StreamType_UL) {
  if (IsRxModifyTx(StreamType_UL))
    return static_cast<int>((StreamType_UL >> 5) & 0x1F);
  return Row(StreamType_UL).Rx_c;
}

int GetTxIdx(uint32_t StreamType_UL) {
  if (IsRxModifyTx(StreamType_UL))
    return static_cast<int>(StreamType_UL & 0x1F);
  return Row(StreamType_UL).Tx_c;
}

bool IsSwModifyStream(uint32_t StreamType_UL) {
  // The code range is tested first because these codes modify in software by definition, whatever
  // Row would return.
  return IsRxModifyTx(StreamType_UL) || Row(StreamType_UL).SwModify_B;
}

// This query and the next five read the table only; a value past its end gets false, or 1 for the
// link count and the spacing.
bool IsHwProcessStream(uint32_t StreamType_UL) { return Row(StreamType_UL).HwProcess_B; }
bool IsCoupledStream(uint32_t StreamType_UL) { return Row(StreamType_UL).Coupled_B; }
bool Is4KCoupledStream(uint32_t StreamType_UL) { return Row(StreamType_UL).FourLink_B; }
uint32_t NbOfCoupledChn(uint32_t StreamType_UL) { return Row(StreamType_UL).Links_UB; }
uint32_t GetNbCoupledLink(uint32_t StreamType_UL) { return NbOfCoupledChn(StreamType_UL); }
uint32_t GetCoupledSpacing(uint32_t StreamType_UL) { return Row(StreamType_UL).Spacing_UB; }

// Picks one of three answers by the kind of coupling. Both branches that use N_UL as an offset or
// subscript limit it to 0 to 2, which also keeps the read inside Partners_c.
int GetCoupledIdx(uint32_t StreamType_UL, uint32_t N_UL) {
  const StreamTypeRow &Row_X = Row(StreamType_UL);
  if (!Row_X.Coupled_B)
    return -1;
  if (Row_X.FourLink_B)
    return N_UL < 3 ? Row_X.Partners_c[N_UL] : -1;
  // The 4-5 and 8-9 pairs answer as the first two links of their
  // four-link group.
  if (IsOneOf(StreamType_UL, {ZEP_ST_COUPLED_RX45, ZEP_ST_COUPLED_TX45, ZEP_ST_COUPLED_RX89, ZEP_ST_COUPLED_TX89}))
    return N_UL < 3 ? Row_X.Partners_c[0] + static_cast<int>(N_UL) : -1;
  // For the remaining pairs N_UL plays no part; the single partner is returned.
  return Row_X.Partners_c[0];
}

// LookUp compares the index as a signed number, so a negative index gets the fallback just as one
// above 11 does.
_ZEP_STREAMTYPE GetRxStreamType(int Index_i) { return LookUp(kRxTypes, Index_i, NB_ZEP_STREAMTYPES); }
_ZEP_STREAMTYPE GetTxStreamType(int Index_i) { return LookUp(kTxTypes, Index_i, NB_ZEP_STREAMTYPES); }

// The channel mode matters only for the two types that combine SDI and ASI; for the others the
// type alone decides.
uint32_t GetBrdExtIdOfChnType(uint32_t ChannelType_UL, uint32_t ChannelMode_UL) {
  switch (ChannelType_UL) {
  case ZEP_CHNTYPE_HDSDI:
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_12GSDI:
    return BRDEXT_ID_SDI;
  case ZEP_CHNTYPE_DVI:
  case ZEP_CHNTYPE_HDMI_TMDS:
  case ZEP_CHNTYPE_DISPLAYPORT:
  case ZEP_CHNTYPE_HDMI_FRL3:
  case ZEP_CHNTYPE_HDMI_FRL4:
  case ZEP_CHNTYPE_HDMI_FRL5:
  case ZEP_CHNTYPE_HDMI_FRL6:
    return BRDEXT_ID_DV;
  case ZEP_CHNTYPE_ASI:
    return BRDEXT_ID_ASI;
  case ZEP_CHNTYPE_IP_2110:
    return BRDEXT_ID_IP;
  case ZEP_CHNTYPE_3GSDI_ASI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    // Any mode other than ASI, including an unknown one, counts as SDI.
    return ChannelMode_UL == ZEP_CHANNEL_MODE_ASI ? BRDEXT_ID_ASI : BRDEXT_ID_SDI;
  default:
    return 0;
  }
}

bool IsSdiChnType(uint32_t ChannelType_UL, uint32_t ChannelMode_UL) {
  return GetBrdExtIdOfChnType(ChannelType_UL, ChannelMode_UL) == BRDEXT_ID_SDI;
}

// Passing mode 0 is harmless: the mode can only switch between ASI and SDI, and neither is DV.
bool IsDvChnType(uint32_t ChannelType_UL) { return GetBrdExtIdOfChnType(ChannelType_UL, 0) == BRDEXT_ID_DV; }

bool IsMixedChannelType(uint32_t ChannelType_UL) {
  return ChannelType_UL == ZEP_CHNTYPE_3GSDI_ASI || ChannelType_UL == ZEP_CHNTYPE_12GSDI_ASI;
}

bool IsStreamProcModeCompatibleWithChannelMode(uint32_t ProcessingMode_UL, uint32_t ChannelMode_UL) {
  // Exactly BRDEXT_ID_ASI calls for the ASI mode; every other processing mode calls for SDI.
  const uint32_t Needed_UL = ProcessingMode_UL == BRDEXT_ID_ASI ? ZEP_CHANNEL_MODE_ASI : ZEP_CHANNEL_MODE_SDI;
  return ChannelMode_UL == Needed_UL;
}

int BpRxStatus2RxChnIdx(uint32_t Property_UL) {
  // Each run holds its first property, its last property and the channel of the first, so
  // ZEP_CORE_BP_RX4_STATUS is channel 4. Three runs are used because the property values need to
  // be consecutive only within a group of four. The next three functions are built alike.
  static constexpr IndexRun kRuns[] = {{ZEP_CORE_BP_RX0_STATUS, ZEP_CORE_BP_RX3_STATUS, 0},
                                          {ZEP_CORE_BP_RX4_STATUS, ZEP_CORE_BP_RX7_STATUS, 4},
                                          {ZEP_CORE_BP_RX8_STATUS, ZEP_CORE_BP_RX11_STATUS, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpTxStatus2TxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{ZEP_CORE_BP_TX0_STATUS, ZEP_CORE_BP_TX3_STATUS, 0},
                                          {ZEP_CORE_BP_TX4_STATUS, ZEP_CORE_BP_TX7_STATUS, 4},
                                          {ZEP_CORE_BP_TX8_STATUS, ZEP_CORE_BP_TX11_STATUS, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpRxType2RxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{ZEP_CORE_BP_RX0_TYPE, ZEP_CORE_BP_RX3_TYPE, 0},
                                          {ZEP_CORE_BP_RX4_TYPE, ZEP_CORE_BP_RX7_TYPE, 4},
                                          {ZEP_CORE_BP_RX8_TYPE, ZEP_CORE_BP_RX11_TYPE, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpTxType2TxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{ZEP_CORE_BP_TX0_TYPE, ZEP_CORE_BP_TX3_TYPE, 0},
                                          {ZEP_CORE_BP_TX4_TYPE, ZEP_CORE_BP_TX7_TYPE, 4},
                                          {ZEP_CORE_BP_TX8_TYPE, ZEP_CORE_BP_TX11_TYPE, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpRxChannelMode2RxChnIdx(uint32_t Property_UL) {
  // One run covers all eight channels here, so RX0_MODE to RX7_MODE must be consecutive values.
  static constexpr IndexRun kRuns[] = {{ZEP_CORE_BP_RX0_MODE, ZEP_CORE_BP_RX7_MODE, 0}};
  return IndexInRuns(kRuns, Property_UL);
}

_ZEP_BRD_FIRMWARE_TYPE CoreBP_FWVersion_ToFirmwareType(uint32_t Property_UL) {
  // The PCI switch firmware and its configuration have separate versions and map to separate
  // firmware types.
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, ZEP_BRD_FIRMWARE_FPGA_0},
      {ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION, ZEP_BRD_FIRMWARE_ARM_MICROCODE},
      {ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_BRD_FIRMWARE_SCP_MICROCODE},
      {ZEP_CORE_BP_FIRMWARE_FPGA_1_VERSION, ZEP_BRD_FIRMWARE_FPGA_1},
      {ZEP_CORE_BP_FIRMWARE_PCI_SWITCH_VERSION, ZEP_BRD_FIRMWARE_SWITCH},
      {ZEP_CORE_BP_CONFIG_PCI_SWITCH_VERSION, ZEP_BRD_FIRMWARE_SWITCH_CONFIG}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_BRD_FIRMWARE_TYPE);
}

_ZEP_BRD_FIRMWARE_TYPE CoreBP_FWRequestedVersion_ToFirmwareType(uint32_t Property_UL) {
  // Same firmware types as the map above, keyed by the requested version properties; a firmware
  // added to one map usually needs an entry in the other.
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION, ZEP_BRD_FIRMWARE_FPGA_0},
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_ARM_MICROCODE_VERSION, ZEP_BRD_FIRMWARE_ARM_MICROCODE},
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_BRD_FIRMWARE_SCP_MICROCODE},
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_1_VERSION, ZEP_BRD_FIRMWARE_FPGA_1},
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_PCI_SWITCH_VERSION, ZEP_BRD_FIRMWARE_SWITCH},
      {ZEP_CORE_BP_REQUESTED_CONFIG_PCI_SWITCH_VERSION, ZEP_BRD_FIRMWARE_SWITCH_CONFIG}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_BRD_FIRMWARE_TYPE);
}

_ZEP_BRD_FIRMWARE_TYPE CoreBP_RestartNeeded_ToFirmwareType(uint32_t Property_UL) {
  // The switch configuration has no entry, so no property yields ZEP_BRD_FIRMWARE_SWITCH_CONFIG
  // here.
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_BP_FPGA_RESTART_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_FPGA_0},
      {ZEP_CORE_BP_ARM_RESTART_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_ARM_MICROCODE},
      {ZEP_CORE_BP_SCP_RESTART_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_SCP_MICROCODE},
      {ZEP_CORE_BP_FPGA_1_RESTART_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_FPGA_1},
      {ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_SWITCH}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_BRD_FIRMWARE_TYPE);
}

_ZEP_BRD_FIRMWARE_TYPE CoreBP_ShutdownNeeded_ToFirmwareType(uint32_t Property_UL) {
  // Covers the same five firmware types as the restart map. The entry order differs, which has no
  // effect because the keys are distinct properties.
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_BP_FPGA_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_FPGA_0},
      {ZEP_CORE_BP_FPGA_1_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_FPGA_1},
      {ZEP_CORE_BP_ARM_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_ARM_MICROCODE},
      {ZEP_CORE_BP_SCP_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_SCP_MICROCODE},
      {ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_BRD_FIRMWARE_SWITCH}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_BRD_FIRMWARE_TYPE);
}

_ZEP_GTW_FIRMWARE_TYPE CoreGP_RestartNeeded_ToFirmwareType(uint32_t Property_UL) {
  // Uses the gateway enumeration and its own sentinel, whose numbers must not be mixed with those
  // of the board firmware types.
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_GP_SWITCH_RESTART_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_SWITCH},
      {ZEP_CORE_GP_SWITCH_CONFIG_RESTART_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_SWITCH_CONFIG},
      {ZEP_CORE_GP_UC_RESTART_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_MICROCONTROLLER}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_GTW_FIRMWARE_TYPE);
}

_ZEP_GTW_FIRMWARE_TYPE CoreGP_ShutdownNeeded_ToFirmwareType(uint32_t Property_UL) {
  static constexpr FirmwareOfProperty kMap[] = {
      {ZEP_CORE_GP_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_SWITCH},
      {ZEP_CORE_GP_SWITCH_CONFIG_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_SWITCH_CONFIG},
      {ZEP_CORE_GP_UC_SHUTDOWN_NEEDED_AFTER_UPDATE, ZEP_GTW_FIRMWARE_MICROCONTROLLER}};
  return FirmwareOf(kMap, Property_UL, NB_ZEP_GTW_FIRMWARE_TYPE);
}
