// The library and board calls through the public header and the shared
// library, against the simulated driver.

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"
#include "support/PublicSimTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string LastError() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

class BoardApiTest : public CPublicSimTest {};

} // namespace

TEST_F(BoardApiTest, BoardsAreNumberedAcrossTheFamilies) {
  // Every driver reports another interface version: the boards are counted
  // and numbered like the others (the factory's list shows the order) but
  // none opens, and each open says why.
  ASSERT_NO_FATAL_FAILURE(UseBoards("brennb:ifversion=1,brenna-dp:ifversion=1,brenna-dp:ifversion=1,"
                                    "quarla:ifversion=1,gwy"));
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(nullptr, &Count_UL));
  EXPECT_EQ(4u, Count_UL); // the gateway is not a board
  for (uint32_t i = 0; i < Count_UL; ++i) {
    void *Handle = &Count_UL;
    EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_OpenBoardHandle(i, &Handle, nullptr, 0)) << i;
    EXPECT_EQ(nullptr, Handle);
    EXPECT_NE(std::string::npos, LastError().find("Library version doesn't match the driver version")) << LastError();
  }
  void *Handle = &Count_UL;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_OpenBoardHandle(Count_UL, &Handle, nullptr, 0));
  EXPECT_EQ(nullptr, Handle);
  EXPECT_NE(std::string::npos, LastError().find("pBrd_O is NULL"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_OpenBoardHandle(0, nullptr, nullptr, 0));
  // The library object makes the check, under its own name.
  EXPECT_NE(std::string::npos, LastError().find("[CreateBoard] [Api.cpp:")) << LastError();
  EXPECT_NE(std::string::npos, LastError().find("] Invalid ppBrd_O pointer\n")) << LastError();

  EXPECT_EQ(nullptr, ZEP_GetBoardModel(Count_UL));
  EXPECT_EQ(nullptr, ZEP_GetBoardModel(0));
  char pText_c[64] = "untouched";
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetPCIeIdentificationString(Count_UL, pText_c));
  EXPECT_STREQ("untouched", pText_c);
  // The board is opened before the buffer is looked at.
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_GetPCIeIdentificationString(0, nullptr));
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetPCIeIdentificationString(Count_UL, nullptr));
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SetBiDirCfg(Count_UL, 0));
}

TEST_F(BoardApiTest, ApiInfoPointerRules) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetApiInfo(nullptr, nullptr));
  uint32_t Version_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(&Version_UL, nullptr));
  EXPECT_EQ(0x06200001u, Version_UL);
  uint32_t Count_UL = 0;
  Version_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(&Version_UL, &Count_UL));
  EXPECT_EQ(0x06200001u, Version_UL);
  EXPECT_EQ(1u, Count_UL);
}

TEST(BoardApi, HandleChecks) {
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseBoardHandle(nullptr));
  EXPECT_NE(std::string::npos, LastError().find("Invalid board handle"));
  uint32_t NotABoard_UL[4] = {};
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseBoardHandle(NotABoard_UL));
  int64_t Time_LL = 5;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoard27MhzTime(nullptr, &Time_LL));
  EXPECT_EQ(5, Time_LL);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_RearmWatchdog(nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetStartTime(nullptr, 0));
  EXPECT_NE(std::string::npos, LastError().find("Invalid received board handle"));
}

TEST(BoardApi, BufferSizes) {
  const struct {
    uint32_t Width_UL;
    uint32_t Height_UL;
    uint32_t Packing_UL;
    uint32_t Size_UL;
  } CASES[] = {
      {1920, 1080, ZEP_BUFPACK_VIDEO_YUV422_8, 4147200},
      {1080, 1920, ZEP_BUFPACK_VIDEO_YUV422_8, 4147200},
      {1, 1, ZEP_BUFPACK_VIDEO_YUV422_10, 0xFFFFFFFF}, // not a whole pixel group
      {1920, 1080, 34, 0},                            // no such packing
      {1920, 1080, 0xFFFFFFFF, 0},                    // nor any integer a C caller may pass
      {1920, 1080, 0x7FFFFFFF, 0},
  };
  for (const auto &One : CASES) {
    uint32_t Size_UL = 12345;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBufferSize(One.Width_UL, One.Height_UL,
                                                static_cast<ZEP_BUFFERPACKING>(One.Packing_UL), &Size_UL));
    EXPECT_EQ(One.Size_UL, Size_UL) << One.Width_UL << "x" << One.Height_UL << " packing " << One.Packing_UL;
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBufferSize(16, 16, ZEP_BUFPACK_VIDEO_YUV422_8, nullptr));
  EXPECT_EQ("", LastError());
}

TEST_F(BoardApiTest, BoardInfoOfAnIndexOpensTheBoardFirst) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp:ifversion=1,brennb:ifversion=1"));
  ZEP_BOARDINFO Info_X;
  std::memset(&Info_X, 0xA5, sizeof(Info_X));
  const ZEP_BOARDINFO Before_X = Info_X;
  // Neither board opens (both drivers report another interface version):
  // the open's refusal comes back and the record stays as it was; past the
  // last board the open's 5.
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_GetBoardInfo(0, &Info_X));
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetBoardInfo(2, &Info_X));
  EXPECT_EQ(0, std::memcmp(&Before_X, &Info_X, sizeof(Info_X)));
  ZEP_BOARDINFO_EX InfoEx_X;
  std::memset(&InfoEx_X, 0x5A, sizeof(InfoEx_X));
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_GetBoardInfoEx(1, &InfoEx_X));
  EXPECT_EQ(0x5A5A5A5Au, InfoEx_X.NbTxChannels_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardInfo(0, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardInfoEx(0, nullptr));
}

TEST_F(BoardApiTest, EveryCoreBoardPropertyRefusesANullValuePointerOnEveryBoard) {
  // The launcher's default set: one board of every driver and two QuarlK.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:loopback=1,quarlk:tx=0,quarlk:tx=0,quarlc,quarlma:loopback=1,"
                                    "quarle:loopback=1,quarlf:loopback=1,quarlmb:loopback=1,quarlf-hmi:loopback=1,"
                                    "quarlf-asisdi:loopback=1,quarlg:loopback=1,brenna-dp:loopback=1,"
                                    "brenna-hmi:loopback=1,brennb:loopback=1,gwy"));
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(nullptr, &Count_UL));
  ASSERT_EQ(14u, Count_UL); // the gateway is not a board
  for (uint32_t Index_UL = 0; Index_UL < Count_UL; ++Index_UL) {
    void *Board = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &Board, nullptr, 0))
        << "board " << Index_UL << " " << LastError();
    // Those the board leaves to its extensions too (pool 16, watchdog type):
    // the pointer is refused before any route is taken.
    for (uint32_t Id_UL = ZEP_CORE_BP_DRIVER_VERSION; Id_UL < NB_ZEP_CORE_BOARDPROPERTIES; ++Id_UL) {
      const uint32_t Expected_UL = Id_UL == ZEP_CORE_BP_REF_COUNT ? ZEPERR_BADARG : ZEPERR_INVALIDPOINTER;
      EXPECT_EQ(Expected_UL, ZEP_GetBoardProperty(Board, Id_UL, nullptr))
          << "board " << Index_UL << " property " << std::hex << Id_UL;
      EXPECT_EQ(Expected_UL, ZEP_GetBoardPropertyEx(Board, Id_UL, 0, nullptr))
          << "board " << Index_UL << " property " << std::hex << Id_UL;
    }
    // With a value pointer those two still take the extension route.
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_WATCHDOGTYPE, &Value_UL));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_PREALLOCPOOL16SIZE, &Value_UL));
    EXPECT_EQ(0xAAAAu, Value_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
  }
}
