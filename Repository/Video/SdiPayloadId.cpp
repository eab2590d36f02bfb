/*
 * Builds the 32-bit SMPTE payload identifier of one link from a standard, a scenario and signal
 * options, and reads identifiers back into a standard, a frame size and a rate. The encoder
 * searches the rows of the scenario's class first and a base table second, then adds option bits;
 * these tables come from one .def file included with different macros. Byte order differs: the
 * encoder and SDI_SmpteStd2VideoStd keep byte 1 in the top 8 bits, while the SDI_Vpid functions
 * expect it in the lowest 8, so a value must be byte-swapped between them.
 */
#include "Repository/Video/SdiPayloadId.h"

#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {

// How a link number enters the payload; LinkNumberBits holds the arithmetic.
enum LinkBits { SDI_LINKBITS_NONE, SDI_LINKBITS_ODD_0x40, SDI_LINKBITS_SHIFT6, SDI_LINKBITS_SHIFT5 };

// A longer scenario list in the .def fails to compile; a shorter one is filled with zeros, which
// ClassOf skips.
constexpr int kMaxScenariosPerClass = 4;

// Scenarios that share one set of payload rows, with the link bits, second line and aspect bit
// that go with it. A Line2_UL of 0 means the class sets no second line.
struct ScenarioClass {
  LinkBits LinkBits_e;
  uint32_t Line2_UL;
  uint32_t AspectBit_UL;
  int32_t Scenarios_i[kMaxScenariosPerClass];
};

// The macro drops the Class argument, so a class is known by its position here. The Class_i of the
// scenario rows is compared with that position, and the order in the .def must agree with it.
constexpr ScenarioClass kClasses[] = {
#define SDI_SMPTE_SCENARIO_CLASS(Class, Bits, Line2, Aspect, ...) {Bits, Line2, Aspect, {__VA_ARGS__}},
#define SDI_SMPTE_BASE_ROW(Std, Payload, Line1, Line2)
#define SDI_SMPTE_SCENARIO_ROW(Class, Std, Payload)
#include "Repository/Video/SdiPayloadId.def"
#undef SDI_SMPTE_SCENARIO_CLASS
#undef SDI_SMPTE_BASE_ROW
#undef SDI_SMPTE_SCENARIO_ROW
};

struct BaseRow {
  int32_t Std_i;
  uint32_t Payload_UL;
  uint32_t Line1_UL;
  uint32_t Line2_UL;
};

} // namespace

// {standard, payload, field-1 line, field-2 line}
const uint32_t GL_pSMPTESTD_2_SDI_VIDEOSTD_LUT_X[][4] = {
#define SDI_SMPTE_SCENARIO_CLASS(Class, Bits, Line2, Aspect, ...)
#define SDI_SMPTE_BASE_ROW(Std, Payload, Line1, Line2) {Std, Payload, Line1, Line2},
#define SDI_SMPTE_SCENARIO_ROW(Class, Std, Payload)
#include "Repository/Video/SdiPayloadId.def"
#undef SDI_SMPTE_SCENARIO_CLASS
#undef SDI_SMPTE_BASE_ROW
#undef SDI_SMPTE_SCENARIO_ROW
};
static_assert(std::size(GL_pSMPTESTD_2_SDI_VIDEOSTD_LUT_X) == 41, "41 base payload rows");

namespace {

struct ScenarioRow {
  int32_t Class_i;
  int32_t Std_i;
  uint32_t Payload_UL;
};

constexpr ScenarioRow kScenarioRows[] = {
#define SDI_SMPTE_SCENARIO_CLASS(Class, Bits, Line2, Aspect, ...)
#define SDI_SMPTE_BASE_ROW(Std, Payload, Line1, Line2)
#define SDI_SMPTE_SCENARIO_ROW(Class, Std, Payload) {Class, Std, Payload},
#include "Repository/Video/SdiPayloadId.def"
#undef SDI_SMPTE_SCENARIO_CLASS
#undef SDI_SMPTE_BASE_ROW
#undef SDI_SMPTE_SCENARIO_ROW
};

// Writes pClass_i only on a match. A null result is normal and sends the encoder to the base
// table.
const ScenarioClass *ClassOf(SDI_SCENARIO Scenario_E, int32_t *pClass_i) {
  for (int32_t Class_i = 0; Class_i < static_cast<int32_t>(std::size(kClasses)); Class_i++) {
    for (int32_t Member_i : kClasses[Class_i].Scenarios_i) {
      // Unused slots of the scenario list are zero-filled; scenario 0 has
      // no class.
      if (Member_i != 0 && Member_i == Scenario_E) {
        *pClass_i = Class_i;
        return &kClasses[Class_i];
      }
    }
  }
  return nullptr;
}

// Link numbers start at 0, so the limits 0, 1, 3 and 7 stand for one, two, four and eight links.
// The limit also keeps shifted link bits inside their byte: link 4 shifted by 6 would be 0x100.
bool LinkInRange(SDI_SCENARIO Scenario_E, uint32_t Link_UL) {
  if (IsBetween(Scenario_E, 0, 2))
    return Link_UL == 0;
  if (IsOneOf(Scenario_E, {3, 5, 6, 7, 16}))
    return Link_UL <= 1;
  if (IsBetween(Scenario_E, 8, 13) || IsBetween(Scenario_E, 17, 20) || IsOneOf(Scenario_E, {23, 24, 27, 28}))
    return Link_UL <= 3;
  if (IsOneOf(Scenario_E, {14, 15, 21, 22}))
    return Link_UL <= 7;
  // Scenarios 4, 25 and 26 and values above 28 reach this line and accept any link number.
  return true;
}

// Link 3 gives 0x40 in the odd form, 0xC0 shifted by 6 and 0x60 shifted by 5.
uint32_t LinkNumberBits(LinkBits Bits_e, uint32_t Link_UL) {
  switch (Bits_e) {
  case SDI_LINKBITS_ODD_0x40:
    return (Link_UL & 1) ? 0x40 : 0;
  case SDI_LINKBITS_SHIFT6:
    return Link_UL << 6;
  case SDI_LINKBITS_SHIFT5:
    return Link_UL << 5;
  default:
    return 0;
  }
}

// The same eight standards that SDI_SmpteStd2VideoStd returns for byte 1 of 0x84. These are
// SDI_VIDEOSTD numbers, which differ from the public ones: 37 is SD there but not here.
bool Is720Line(SDI_VIDEOSTD Std_E) { return IsOneOf(Std_E, {4, 5, 9, 14, 15, 16, 17, 18}); }

// Option bits: 'A' places UHDTV colorimetry at 0x8000, 'B' at 0x2000.
char OptionClass(SDI_SCENARIO Scenario_E, SDI_VIDEOSTD Std_E) {
  if (IsOneOf(Scenario_E, {3, 6, 8, 11, 14, 15, 16, 17, 18, 21, 22}))
    return 'A';
  // The result 0 means that no transfer, colorimetry or packing bits are written, here for 720
  // lines or fewer.
  if (Scenario_E == SDI_SCENARIO_SINGLE_LINK_HD)
    return SDI_GetVidStdCharacteristics(Std_E, 0)->ActiveLines > 720 ? 'A' : 0;
  if (Scenario_E == SDI_SCENARIO_SINGLE_LINK_3GB_DS)
    return Is720Line(Std_E) || SDI_VideoStandardIsSd(Std_E) ? 0 : 'A';
  if (IsOneOf(Scenario_E, {2, 7, 9, 10, 12, 13, 19, 20, 23, 24, 25, 26, 27, 28}))
    return 'B';
  return 0;
}

} // namespace

// Either line pointer may be null. A link out of range returns before the lines are written, but a
// standard without a payload can return after a class has already set them.
uint32_t SDI_VideoStd2SmpteStd(_SDI_SMPTE_PARAM Param_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL) {
  const SDI_VIDEOSTD Std_E = Param_X.VideoStd_E;
  const SDI_SCENARIO Scenario_E = Param_X.Scenario_E;
  const uint32_t Link_UL = Param_X.LinkNumber_UL;
  if (!LinkInRange(Scenario_E, Link_UL))
    return SDI_SMPTE_NO_PAYLOAD;

  // Stays at this value both when the scenario has no class and when its class has no row for the
  // standard, so both cases go on to the base table.
  uint32_t Payload_UL = SDI_SMPTE_NO_PAYLOAD;
  uint32_t AspectBit_UL = 0x8000;
  int32_t Class_i = -1;
  if (const ScenarioClass *pClass_X = ClassOf(Scenario_E, &Class_i)) {
    if (pLine1_UL)
      *pLine1_UL = 10;
    // Set before the row search; if that finds nothing, a match in the base table overwrites both
    // lines.
    if (pLine2_UL && pClass_X->Line2_UL != 0)
      *pLine2_UL = pClass_X->Line2_UL;
    for (const ScenarioRow &Row_X : kScenarioRows) {
      if (Row_X.Class_i == Class_i && Row_X.Std_i == Std_E) {
        Payload_UL = Row_X.Payload_UL | LinkNumberBits(pClass_X->LinkBits_e, Link_UL);
        AspectBit_UL = pClass_X->AspectBit_UL;
        break;
      }
    }
  }
  // Link bits are not added on this path; only the 3GB_DS step below marks the link.
  if (Payload_UL == SDI_SMPTE_NO_PAYLOAD) {
    for (const auto &Row_X : GL_pSMPTESTD_2_SDI_VIDEOSTD_LUT_X) {
      if (static_cast<int32_t>(Row_X[0]) == Std_E) {
        Payload_UL = Row_X[1];
        if (pLine1_UL)
          *pLine1_UL = Row_X[2];
        if (pLine2_UL)
          *pLine2_UL = Row_X[3];
        break;
      }
    }
  }
  // No payload stays no payload: the option and depth bits below would
  // otherwise turn the all-ones value into something that looks valid.
  if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
    return SDI_SMPTE_NO_PAYLOAD;

  // Standards 32 to 36, which the decoder also reads as wide, get no aspect bit.
  if (Param_X.Aspect2048As16x9_B && (IsBetween(Std_E, 27, 31) || IsBetween(Std_E, 37, 41)))
    Payload_UL |= AspectBit_UL;

  // Replaces byte 1 according to the standard and marks the stream by the parity of the link:
  // links 1 and 3 set 0x40, links 0 and 2 clear whatever the table row held there.
  if (Scenario_E == SDI_SCENARIO_SINGLE_LINK_3GB_DS) {
    const uint32_t Byte1_UL = Is720Line(Std_E) ? 0x8B : SDI_VideoStandardIsSd(Std_E) ? 0x8D : 0x8C;
    Payload_UL = (Payload_UL & 0x00FFFFFF) | (Byte1_UL << 24);
    Payload_UL = (Link_UL & 1) ? (Payload_UL | 0x40) : (Payload_UL & ~0x40u);
  }

  // The transfer bits lie in byte 2 between the rate (0x0F) and scan (0xC0) bits, so
  // SDI_SmpteStd2VideoStd masks them out. Values other than those tested add no bit.
  if (const char Class_c = OptionClass(Scenario_E, Std_E)) {
    if (Param_X.TransChara_E == SDI_TRANSCHARA_HLG)
      Payload_UL |= 0x100000;
    else if (Param_X.TransChara_E == SDI_TRANSCHARA_PQ)
      Payload_UL |= 0x200000;
    if (Param_X.Colorimetry_E == SDI_COLORIMETRY_UHDTV)
      Payload_UL |= Class_c == 'A' ? 0x8000 : 0x2000;
    if (Param_X.SignalPacking_E == SDI_SIGNALPACKING_ICTCP422_10)
      Payload_UL |= 0x10;
  }

  // Bit 0 marks 10-bit samples. It is cleared only if the scenario supports 8 bits on the cable;
  // otherwise a request for 8 bits still gives 1.
  if (SDI_Supports8bitDepthOnCable(Scenario_E) && !Param_X.TenBit_B)
    Payload_UL &= ~1u;
  else
    Payload_UL |= 1u;
  return Payload_UL;
}

// Needs no scenario, but knows only four values of byte 1. For example, 0x85C60001 has scan 0xC0
// and rate 6 and gives standard 11; with 0x4000 also set it gives 30.
SDI_VIDEOSTD SDI_SmpteStd2VideoStd(uint32_t Payload_UL) {
  const uint32_t Byte1_UL = Payload_UL >> 24;
  const uint32_t Byte2_UL = (Payload_UL >> 16) & 0xFF;
  const uint32_t Rate_UL = Byte2_UL & 0x0F;
  const uint32_t Scan_UL = Byte2_UL & 0xC0;
  const bool Wide_B = (Payload_UL & 0x4000) != 0;
  // Walks both lists in step without checking the end of Stds, so each pair must have the same
  // length.
  auto Pick = [Rate_UL](std::initializer_list<uint32_t> Rates, std::initializer_list<int32_t> Stds) {
    auto pStd_i = Stds.begin();
    for (uint32_t R_UL : Rates) {
      if (R_UL == Rate_UL)
        return static_cast<SDI_VIDEOSTD>(*pStd_i);
      ++pStd_i;
    }
    return SDI_VIDSTD_INVALID;
  };
  switch (Byte1_UL) {
  case 0x81:
    return Pick({5, 6}, {6, 7});
  case 0x84:
    return Pick({2, 3, 5, 6, 7, 9, 10, 11}, {14, 15, 16, 17, 18, 4, 9, 5});
  case 0x85:
    // Scan 0xC0 is progressive, 0x40 is a progressive picture on an interlaced transport (psf) and
    // 0 is interlaced. Scan 0x80 and wide interlaced pictures are invalid.
    if (Scan_UL == 0xC0)
      return Wide_B ? Pick({2, 3, 5, 6, 7}, {27, 28, 29, 30, 31}) : Pick({2, 3, 5, 6, 7}, {13, 12, 0, 11, 1});
    if (Scan_UL == 0x40)
      return Wide_B ? Pick({2, 3, 5, 6, 7}, {32, 33, 34, 35, 36}) : Pick({2, 3, 5, 6, 7}, {22, 23, 24, 25, 26});
    if (Scan_UL == 0 && !Wide_B)
      return Pick({5, 6, 7}, {2, 10, 3});
    return SDI_VIDSTD_INVALID;
  case 0x89:
    if (Scan_UL != 0xC0)
      return SDI_VIDSTD_INVALID;
    // Rate codes 4 and 8, the two 48 Hz rates, are accepted only with the wide bit.
    return Wide_B ? Pick({4, 8, 9, 10, 11}, {41, 40, 39, 38, 37}) : Pick({9, 10, 11}, {21, 20, 19});
  default:
    return SDI_VIDSTD_INVALID;
  }
}

// An unknown byte 1 gives 0 by 0 and not progressive. Each output pointer may be null.
void SDI_Vpid_DecodeFormat(uint32_t Vpid_UL, uint32_t *pWidth_UL, uint32_t *pHeight_UL, int *pProgressive_B) {
  const uint32_t Byte1_UL = Vpid_UL & 0xFF;
  uint32_t Width_UL = 0;
  uint32_t Height_UL = 0;
  int Progressive_B = 0;
  if (Byte1_UL == 0x84) {
    Width_UL = 1280;
    Height_UL = 720;
  } else if (IsOneOf(Byte1_UL, {0x85, 0x87, 0x89, 0x8A, 0x96, 0x97, 0x98, 0xC0, 0xCE})) {
    // The same bit of byte 3 as 0x4000 in SDI_SmpteStd2VideoStd, seen in the opposite byte order.
    Width_UL = (Vpid_UL & 0x400000) ? 2048 : 1920;
    Height_UL = 1080;
  }
  // Both bits are required, so psf counts as not progressive.
  if (Width_UL != 0)
    Progressive_B = (Vpid_UL & 0xC000) == 0xC000;
  if (pWidth_UL)
    *pWidth_UL = Width_UL;
  if (pHeight_UL)
    *pHeight_UL = Height_UL;
  if (pProgressive_B)
    *pProgressive_B = Progressive_B;
}

// Gives the nominal rate: code 10 gives 60, and SDI_Vpid_DecodeClock then returns 1 to make it
// 60/1.001. Codes 0, 1 and 12 to 15 give 0.
uint32_t SDI_Vpid_DecodeFramerate(uint32_t Vpid_UL) {
  static constexpr uint32_t kRates[] = {0, 0, 24, 24, 48, 25, 30, 30, 48, 50, 60, 60};
  return Trelvane::Video::LookUp(kRates, (Vpid_UL >> 8) & 0x0F, 0u);
}

int SDI_Vpid_DecodeClock(uint32_t Vpid_UL) { return IsOneOf((Vpid_UL >> 8) & 0x0F, {2, 4, 6, 10}); }

// With 2 links per connector, link 5 is on connector 2 at position 1. A count of 0 gives connector
// 0, position 0, instead of dividing by zero.
uint32_t SDI_LinkAssign2PhysConnector(uint32_t Link_UL, uint32_t LinksPerConnector_UL,
                                      uint32_t *pLinkInConnector_UL) {
  if (LinksPerConnector_UL == 0) {
    if (pLinkInConnector_UL)
      *pLinkInConnector_UL = 0;
    return 0;
  }
  if (pLinkInConnector_UL)
    *pLinkInConnector_UL = Link_UL % LinksPerConnector_UL;
  return Link_UL / LinksPerConnector_UL;
}

namespace {
// Valid values pass through unchanged in both directions, so each conversion is only a range check
// with Last_i included.
int32_t KeepOrInvalid(int32_t Value_i, int32_t Last_i) { return Value_i >= 0 && Value_i <= Last_i ? Value_i : -1; }
} // namespace

int32_t SDI2ZEP_TransChara(int32_t Value_i) { return KeepOrInvalid(Value_i, 2); }
int32_t ZEP2SDI_TransChara(int32_t Value_i) { return KeepOrInvalid(Value_i, 2); }
int32_t SDI2ZEP_Colorimetry(int32_t Value_i) { return KeepOrInvalid(Value_i, 2); }
int32_t ZEP2SDI_Colorimetry(int32_t Value_i) { return KeepOrInvalid(Value_i, 2); }
int32_t SDI2ZEP_SignalPacking(int32_t Value_i) { return KeepOrInvalid(Value_i, 1); }
int32_t ZEP2SDI_SignalPacking(int32_t Value_i) { return KeepOrInvalid(Value_i, 1); }

SDI_TRANSFER_CHARACTERISTICS SDI_SmpteTransChara2TransChara(uint32_t Code_UL) {
  return Code_UL <= 2 ? static_cast<SDI_TRANSFER_CHARACTERISTICS>(Code_UL) : SDI_TRANSCHARA_UNKNOWN;
}

// Unknown is written as 0, so it reads back as code 0 rather than as unknown.
uint32_t SDI_TransChara2SmpteTransChara(SDI_TRANSFER_CHARACTERISTICS Value_E) {
  return Value_E == SDI_TRANSCHARA_HLG || Value_E == SDI_TRANSCHARA_PQ ? static_cast<uint32_t>(Value_E) : 0;
}

// A cast would not do: UHDTV is code 2 here but index 1 in the name table. Codes 1 and 3 give
// unknown.
SDI_COLORIMETRY SDI_SmpteColorimetry2Colorimetry(uint32_t Code_UL) {
  if (Code_UL == 0)
    return SDI_COLORIMETRY_REC709;
  return Code_UL == 2 ? SDI_COLORIMETRY_UHDTV : SDI_COLORIMETRY_UNKNOWN;
}

uint32_t SDI_Colorimetry2SmpteColorimetry(SDI_COLORIMETRY Value_E) { return Value_E == SDI_COLORIMETRY_UHDTV ? 2 : 0; }

// A nonzero Unknown_B overrides the code, even a valid one.
SDI_SIGNALPACKING SDI_SmpteSignalPacking2SignalPacking(uint32_t Unknown_B, uint32_t Code_UL) {
  if (Unknown_B || Code_UL > 1)
    return SDI_SIGNALPACKING_UNKNOWN;
  return static_cast<SDI_SIGNALPACKING>(Code_UL);
}

uint32_t SDI_SignalPacking2SmpteSignalPacking(SDI_SIGNALPACKING Value_E) {
  return Value_E == SDI_SIGNALPACKING_ICTCP422_10 ? 1 : 0;
}

// Indexed by the enum value, so the names must keep the order of the enum.
const char *SDI_GetTransferCharacteristicsName(SDI_TRANSFER_CHARACTERISTICS Value_E) {
  static constexpr const char *kNames[] = {"SDR_TV", "HLG", "PQ"};
  return Trelvane::Video::LookUp(kNames, Value_E, "UNKNOWN");
}

const char *SDI_GetColorimetryName(SDI_COLORIMETRY Value_E) {
  static constexpr const char *kNames[] = {"REC_709", "UHDTV"};
  return Trelvane::Video::LookUp(kNames, Value_E, "UNKNOWN");
}

const char *SDI_GetSignalPackingName(SDI_SIGNALPACKING Value_E) {
  static constexpr const char *kNames[] = {"YUV_422_10", "ICTCP_422_10"};
  return Trelvane::Video::LookUp(kNames, Value_E, "UNKNOWN");
}
