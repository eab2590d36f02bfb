// The enter and exit records of the SDI, timecode, HDR and index-based
// calls, read from the trace: records passed by value show their first
// words, a frame rate prints as a real number.

#include "core/Api/ApiFrame.h"
#include "support/ApiRecordTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace {

std::string Traced(const std::function<void()> &Call) { return TracedApiRecords(Call); }

// Matches a pointer by its shape, since the addresses of the test's local variables differ between
// runs.
const char HANDLE[] = "0x[0-9a-f]{16}";

// Most calls get a null handle and fail with 8, so no board is needed, yet both records are still
// written.
TEST(SdiApiRecords, ItemsOfTheRecords) {
  int Locked = 3;
  // The failing call leaves both start values alone, so the exit record shows them. The float
  // nearest to 29.97 lies just below it and prints as 29.969999.
  float Rate = 29.97f;
  ZEP_TIMECODE Tc{};
  std::string Trace = Traced([&] { ZEP_GetTimecode(nullptr, ZEP_TC_SRC_LTC_ONBOARD, &Locked, &Rate, &Tc); });
  EXPECT_TRUE(std::regex_search(
      Trace, std::regex(std::string("--> API:enter;ih:0x0{16};v:0x00000001;p:") + HANDLE + ";p:" + HANDLE + ";p:" + HANDLE + ";\n")))
      << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0x00000003;29.969999;\n"), std::string::npos) << Trace;
  // With null output pointers the exit record prints all ones and -1 in place of the values.
  Trace = Traced([&] { ZEP_GetTimecode(nullptr, ZEP_TC_SRC_LTC_ONBOARD, nullptr, nullptr, &Tc); });
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0xffffffff;-1.000000;\n"), std::string::npos) << Trace;

  ZEP_TIMECODESLOT Slot{};
  Slot.Type_E = ZEP_TIMECODE_RP188_VITC2;
  Slot.AncStream_E = 5;
  Trace = Traced([&] { ZEP_SlotEmbedTimecode(nullptr, Slot); });
  EXPECT_NE(Trace.find("--> API:enter;ih:0x0000000000000000;v:0x00000002;\n"), std::string::npos) << Trace;
  // The slot call showed 32 bits of this record, this one shows 64: AncStream_E, 5, in the upper
  // half and Type_E, 2, in the lower.
  Trace = Traced([&] { ZEP_EmbedTimecode(nullptr, nullptr, Slot); });
  EXPECT_NE(Trace.find(";p:0x0000000000000000;v:0x0000000500000002;\n"), std::string::npos) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;\n"), std::string::npos) << Trace;

  ZEP_HDRMETADATA_SLOT Hdr{};
  Hdr.Opaque_UL = 0xABCD;
  Trace = Traced([&] { ZEP_SlotEmbedHDRMetadata(nullptr, Hdr); });
  EXPECT_NE(Trace.find("--> API:enter;ih:0x0000000000000000;v:0x0000abcd;\n"), std::string::npos) << Trace;

  uint32_t Width = 0, Height = 0, Rate_UL = 0;
  int32_t Interlaced = 0;
  // This call takes no handle and succeeds. Its outputs trace in hex: 0x780 is 1920, 0x438 is
  // 1080, then 1 for interlaced and 0x19 for 25.
  Trace = Traced([&] {
    ZEP_GetVideoCharacteristics(ZEP_VIDEOSTD_S274M_1080i_50Hz, &Width, &Height, &Interlaced, &Rate_UL);
  });
  EXPECT_NE(Trace.find("<-- API:exit;0x00000000;0x00000780;0x00000438;0x00000001;0x00000019;\n"), std::string::npos)
      << Trace;

  ZEP_LEGACY_SLOT Record{};
  // The record pointer is valid here, so the null handle is what gives the 8.
  Trace = Traced([&] { ZEP_LockSlot(nullptr, &Record); });
  EXPECT_TRUE(std::regex_search(Trace, std::regex(std::string("--> API:enter;ih:0x0{16};p:") + HANDLE + ";\n"))) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;\n"), std::string::npos) << Trace;
}

} // namespace
