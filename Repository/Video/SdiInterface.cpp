/*
 * Answers questions about an interface value from two sources: a constant table indexed by that
 * value, and fixed value sets written into the predicates. Row is the one way into the table and
 * swaps an out-of-range value for a fallback row, so the lookups built on it need no check of
 * their own. The merged and quadrant predicates first turn the interface into a scenario through
 * that table. No function keeps state, so calls may come in any order, but a new interface value
 * needs both a table row and a place in the value sets.
 */
#include "Repository/Video/SdiInterface.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {

struct InterfaceRow {
  int32_t Scenario_i;
  uint32_t Bandwidth_UL;
  uint32_t Links_UL;
  const char *pName_c;
};

constexpr InterfaceRow kInterfaces[] = {
#define SDI_INTERFACE_ROW(Interface, Scenario, Bandwidth, Links, Name) {Scenario, Bandwidth, Links, Name},
#include "Repository/Video/SdiInterfaces.def"
#undef SDI_INTERFACE_ROW
};
// The interface value is the array index, and the macro drops the Interface column, so rows must
// stand in interface order. This checks their number only; two swapped rows would still compile.
static_assert(std::size(kInterfaces) == SDI_NB_INTERFACES, "one row per interface");

// One link rather than zero, so that this row does not turn the product in GetNbPhysicalLink into
// 0.
constexpr InterfaceRow kUnknownInterface = {SDI_SCENARIO_SINGLE_LINK_HD, 0xFFFFFFFFu, 1, "Unknown interface"};

const InterfaceRow &Row(uint32_t Interface_UL) {
  return Interface_UL < SDI_NB_INTERFACES ? kInterfaces[Interface_UL] : kUnknownInterface;
}

// These two groups and the 6G and 12G sets split 0 to 31 without overlap. A value above 31 is in
// none of them, so no channel type supports it.
bool IsSdOrHdKind(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {0, 1, 2, 3, 5, 7, 16, 22}); }
bool Is3GKind(uint32_t Interface_UL) {
  return IsOneOf(Interface_UL, {4, 6}) || IsBetween(Interface_UL, 8, 15) || IsBetween(Interface_UL, 17, 21) ||
         Interface_UL == 25;
}

} // namespace

uint32_t ScenarioToZEPInterface(SDI_SCENARIO Scenario_E) { return SDI_ScenarioToInterfaceValue(Scenario_E); }

SDI_SCENARIO ZEPInterfaceToScenario(uint32_t Interface_UL) {
  return static_cast<SDI_SCENARIO>(Row(Interface_UL).Scenario_i);
}

// The deprecated interface 0 counts as SD, HD and 3G alike.
bool IsSDInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {0, 1, 7}); }
bool IsHDInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {0, 2, 3, 5, 16, 22}); }
bool Is3GInterface(uint32_t Interface_UL) { return Interface_UL == 0 || Is3GKind(Interface_UL); }
bool Is6GInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {23, 26, 28, 30}); }
bool Is12GInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {24, 27, 29, 31}); }
bool Is6GOr12GInterface(uint32_t Interface_UL) { return Is6GInterface(Interface_UL) || Is12GInterface(Interface_UL); }
bool IsTicoInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {21, 22}); }
bool IsDualLinkInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {9, 10, 13, 14, 19, 20}); }
bool IsDualStreamInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {11, 15, 25}); }
// Exactly the dual-link and dual-stream sets joined; a value added to either belongs here too.
bool Is3GLevelBInterface(uint32_t Interface_UL) { return IsOneOf(Interface_UL, {9, 10, 11, 13, 14, 15, 19, 20, 25}); }

bool IsDualInterface(uint32_t Interface_UL) {
  return IsOneOf(Interface_UL, {3, 7, 8, 28, 29}) || IsBetween(Interface_UL, 14, 20);
}

// A subset of IsDualInterface, so a value added here must also be added there.
bool IsDualInterfaceFillKey4K(uint32_t Interface_UL) {
  return IsBetween(Interface_UL, 17, 20) || IsOneOf(Interface_UL, {28, 29});
}

bool NeedPayloadDuplication(uint32_t Interface_UL) {
  return IsOneOf(Interface_UL, {4, 6, 8, 12, 17, 18, 21, 24, 27, 29, 31});
}

// An interface above 31 is judged here as the single-link HD scenario of the fallback row.
bool Is4kMergedInterface(uint32_t Interface_UL) { return SDI_Is4kMergedScenario(ZEPInterfaceToScenario(Interface_UL)); }
bool Is8kMergedInterface(uint32_t Interface_UL) { return SDI_Is8kMergedScenario(ZEPInterfaceToScenario(Interface_UL)); }
bool Is4kQuadrantInterface(uint32_t Interface_UL) { return SDI_Is4kQuadrantScenario(ZEPInterfaceToScenario(Interface_UL)); }
bool Is8kQuadrantInterface(uint32_t Interface_UL) { return SDI_Is8kQuadrantScenario(ZEPInterfaceToScenario(Interface_UL)); }
bool Is4k8kQuadrantInterface(uint32_t Interface_UL) {
  return Is4kQuadrantInterface(Interface_UL) || Is8kQuadrantInterface(Interface_UL);
}

// The five standards are those of kHalfRate in GetCarrierVidStd.
bool IsHDDualMap1(uint32_t Interface_UL, uint32_t VideoStd_UL) {
  return Interface_UL == ZEP_INTERFACE_HD_DUAL && (IsOneOf(VideoStd_UL, {9, 10}) || IsBetween(VideoStd_UL, 23, 25));
}

bool Is3GOver2HDLinks(uint32_t Interface_UL, uint32_t Packing_UL, int Force_B) {
  if (IsDualLinkInterface(Interface_UL))
    return true;
  // HD dual link counts only while the buffer has no alpha, unless Force_B overrides the packing
  // test.
  if (Interface_UL == ZEP_INTERFACE_HD_DUAL)
    return Force_B || !BufferPackingHasAlpha(Packing_UL);
  return false;
}

uint32_t GetInterfaceNbPhysicalLink(uint32_t Interface_UL) { return Row(Interface_UL).Links_UL; }

uint32_t GetNbPhysicalLink(uint32_t StreamType_UL, uint32_t Interface_UL) {
  return GetInterfaceNbPhysicalLink(Interface_UL) * NbOfCoupledChn(StreamType_UL);
}

// Tries three groups of standards that share no value, so the order of the searches does not
// change the result. A standard in none of them is carried unchanged. Standard 9, for example,
// stays 9 on ZEP_INTERFACE_3G_A_425_1 and becomes 13 on any other interface.
uint32_t GetCarrierVidStd(uint32_t Interface_UL, uint32_t VideoStd_UL) {
  struct Carried {
    uint32_t Std_UL;
    uint32_t PerLink_UL;
  };
  // High-rate 1080p and 2048p: as they are on 3G level A, else the psf of
  // half their rate.
  static constexpr Carried kHalfRate[] = {{9, 13}, {10, 12}, {23, 22}, {24, 21}, {25, 20}};
  // These mappings ignore the interface: standard 26 gives 8 on all of them.
  static constexpr Carried k4K[] = {{26, 8},  {27, 0},  {28, 1},  {31, 17}, {32, 18}, {33, 19},
                                    {43, 11}, {44, 12}, {45, 13}, {46, 20}, {47, 21}, {48, 22}};
  // High-rate 4K: the full-rate per-link standard where the links run at
  // 3G level A or faster, else its half-rate psf.
  static constexpr Carried kHighRate4KFull[] = {{29, 10}, {30, 9}, {34, 25}, {35, 24}, {36, 23}};
  static constexpr Carried kHighRate4KPsf[] = {{29, 12}, {30, 13}, {34, 20}, {35, 21}, {36, 22}};
  // Writes the result only on a match, so a miss leaves PerLink_UL as it was for the next search.
  auto Find = [VideoStd_UL](const auto &Table, uint32_t *pOut_UL) {
    for (const Carried &Entry_X : Table)
      if (Entry_X.Std_UL == VideoStd_UL) {
        *pOut_UL = Entry_X.PerLink_UL;
        return true;
      }
    return false;
  };
  uint32_t PerLink_UL = VideoStd_UL;
  if (Find(kHalfRate, &PerLink_UL))
    return Interface_UL == ZEP_INTERFACE_3G_A_425_1 ? VideoStd_UL : PerLink_UL;
  if (Find(k4K, &PerLink_UL))
    return PerLink_UL;
  // Standard 29 gives 10 on interface 6 but 12 on interface 5. Both tables list the same five
  // standards, so the choice changes the result, not whether there is a match.
  const bool FullRateLinks_B = IsOneOf(Interface_UL, {6, 12, 21, 23, 24});
  if (Find(FullRateLinks_B ? kHighRate4KFull : kHighRate4KPsf, &PerLink_UL))
    return PerLink_UL;
  return VideoStd_UL;
}

uint32_t GetInterfaceBandwidth(uint32_t Interface_UL) { return Row(Interface_UL).Bandwidth_UL; }

uint32_t VidStdAndChSts2Interface(uint32_t VideoStd_UL, uint32_t ChannelStatus_UL) {
  if (IsOneOf(VideoStd_UL, {6, 7, 37}))
    return ZEP_INTERFACE_SD_259;
  if (IsOneOf(VideoStd_UL, {9, 10}) || IsBetween(VideoStd_UL, 23, 25)) {
    // Bit 0x4000 is tested first and wins when both are set: status 0x4100 gives HD dual link,
    // 0x0100 gives 3G level B, and 0 gives level A.
    if (ChannelStatus_UL & 0x4000)
      return ZEP_INTERFACE_HD_DUAL;
    if (ChannelStatus_UL & 0x100)
      return ZEP_INTERFACE_3G_B_DL_425_1;
    return ZEP_INTERFACE_3G_A_425_1;
  }
  // Standard 37 has already returned as SD above, which is why the range stops at 36 and the
  // comparison starts after 37.
  if (IsBetween(VideoStd_UL, 26, 36) || VideoStd_UL > 37)
    return SDI_NB_INTERFACES;
  return ZEP_INTERFACE_HD_292_1;
}

uint32_t GetInterfaceNb(unsigned int *pCount_UL) {
  if (!pCount_UL)
    return ZEPERR_INVALIDPOINTER;
  *pCount_UL = SDI_NB_INTERFACES;
  return ZEPERR_NOERROR;
}

// Support is cumulative: 3G channels add the 3G group to SD and HD, and 12G channels add 6G and
// 12G to that. The ASI variants share the case of their plain type, and a channel type not listed
// supports nothing.
bool IsInterfaceCapableOnChannelType(uint32_t Interface_UL, uint32_t ChannelType_UL) {
  switch (ChannelType_UL) {
  case ZEP_CHNTYPE_HDSDI:
    return IsSdOrHdKind(Interface_UL);
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_3GSDI_ASI:
    return IsSdOrHdKind(Interface_UL) || Is3GKind(Interface_UL);
  case ZEP_CHNTYPE_12GSDI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    return IsSdOrHdKind(Interface_UL) || Is3GKind(Interface_UL) || Is6GOr12GInterface(Interface_UL);
  default:
    return false;
  }
}

// Each listed mode names only the combinations it refuses. Both frame-fraction modes restrict just
// the two planar 4:2:0 8-bit packings, while the data-block mode ignores packing and refuses psf
// standards on 4K or 8K quadrant interfaces.
bool IsLowLatencyCombinationAuthorized(LOW_LATENCY_COMBINATION Combination_X, int Force_B) {
  const uint32_t Std_UL = Combination_X.VideoStd_UL;
  const uint32_t Packing_UL = Combination_X.BufferPacking_UL;
  const bool Planar420_8_B =
      Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8 || Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8;
  switch (Combination_X.LowLatencyMode_UL) {
  case ZEP_LLM_QUARTER_FRAME_DEPRECATED:
    return !(Planar420_8_B && IsNtsc(Std_UL));
  case ZEP_LLM_EIGHTH_FRAME_DEPRECATED:
    if (!Planar420_8_B)
      return true;
    return !(IsVideoStd1080(Std_UL) || IsVideoStd2048(Std_UL) || Std_UL == ZEP_VIDEOSTD_S259M_PAL || IsNtsc(Std_UL) ||
             Is3GOver2HDLinks(Combination_X.Interface_UL, Packing_UL, Force_B));
  case ZEP_LLM_DATA_BLOCK:
    return !(IsVideoStdPsf(Std_UL) && Is4k8kQuadrantInterface(Combination_X.Interface_UL));
  // A mode without its own case is allowed, so a new mode with limits needs a case above.
  default:
    return true;
  }
}

const char *Interface2Str(uint32_t Interface_UL) { return Row(Interface_UL).pName_c; }
