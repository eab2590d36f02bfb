// The exported capability calls and the internal maintenance calls (EEPROM,
// driver-interface parts, capability names) on test-platform boards.

#include "board/BoardTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/BoardCapabilities.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "Repository/Dbg/ErrorStack.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// Drives the library's C-style calls with the handles of test boards and checks return codes,
// output values and the error text they leave. Two small boards supply what the plain one lacks:
// genlocks, and a driver interface with a fabrication part. The error text outlives a single call,
// so it is read and cleared in one step here, and tests also call this just to drop old text
// before a check. Without that, a message from an earlier call could satisfy or spoil a later
// comparison.
std::string ErrorText() {
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  return Text;
}

class CGenlockBoard : public CTestBoard {
protected:
  uint32_t NumberOfGenlock() override { return 2; }
};

// A driver interface that also offers fabrication information.
class CFabInfoDrvIF : public CTestDrvIF, public IFabInfo {
public:
  using CTestDrvIF::CTestDrvIF;
  // The 4 is a marker: the test reads it back through the untyped pointer to show that the pointer
  // reaches this very interface.
  uint32_t IFabInfo_GetSizeInUlong() override { return 4; }
  uint32_t IFabInfo_Read(uint32_t *, uint32_t) override { return 0; }
  uint32_t IFabInfo_Write(uint32_t *, uint32_t) override { return 0; }
};

// Swaps the board's driver interface for one with the fabrication part by overriding its creation,
// destruction and lookup together. The three must agree on mpOwn, or the board would work on a
// different object than the test inspects.
class CFabInfoBoard : public CTestBoard {
public:
  // Does not own the object; valid only between CreateDrvIF and DestroyDrvIF.
  CFabInfoDrvIF *mpFab = nullptr;

protected:
  void CreateDrvIF() override {
    // Held by its full type first, because mpFab has to be taken before the move empties this
    // pointer.
    auto pDrvIF = std::make_unique<CFabInfoDrvIF>(DRIVER_NAME, GetBoardDescription().FamilyIndex_UL);
    mpFab = pDrvIF.get();
    mpOwn = std::move(pDrvIF);
  }
  void DestroyDrvIF() override { mpOwn.reset(); }
  // Index 0 is the only interface; any other index gives null, which the flash query with index 1
  // relies on.
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override { return Index_UL == 0 ? mpOwn.get() : nullptr; }

private:
  std::unique_ptr<CFabInfoDrvIF> mpOwn;
};

TEST_F(CBoardTest, CapabilityCallsThroughTheFrame) {
  CGenlockBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  const struct {
    uint32_t Id_UL, Error_UL, Value_UL;
  } CASES[] = {
      {ZEP_CORE_BOARD_CAP_GENLOCK, ZEPERR_NOERROR, 2},
      {0x10000003, ZEPERR_NOERROR, 0}, // a DV capability of a board without DV
      {0x01000025, ZEPERR_INVALIDCAPABILITY, 0},
      {0x11000000, ZEPERR_INVALIDCAPABILITY, 0},
  };
  for (const auto &One : CASES) {
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(One.Error_UL, ZEP_GetBoardCapability(Board.GetHandle(), One.Id_UL, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Value_UL, Value_UL) << std::hex << One.Id_UL;
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardCapability(Board.GetHandle(), ZEP_CORE_BOARD_CAP_GENLOCK, nullptr));

  uint32_t Value_UL = 0xAAAA;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoardCapability(nullptr, ZEP_CORE_BOARD_CAP_GENLOCK, &Value_UL));
  // A null handle leaves the output untouched, unlike a refused capability number, which sets it
  // to 0 in the loop above.
  EXPECT_EQ(0xAAAAu, Value_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
  int Capable_B = 7;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoardCapBufferPacking(nullptr, ZEP_BUFPACK_VIDEO_YUV422_8, &Capable_B));
  EXPECT_EQ(7, Capable_B);
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
}

TEST_F(CBoardTest, BufferPackingCallReadsTheDriverBits) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Packing 3 on property 176, packing 32 (bit 1) on 177.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_RX_BUFFER_PACKINGS, 1u << 3));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_TX_BUFFER_PACKINGS, 1u << 1));
  // Packings 3 and 2 share a property in which only bit 3 is set (value 8), so 3 answers 1 and 2
  // answers 0. The count itself is out of range and must turn the 7 into 0.
  const struct {
    uint32_t Packing_UL, Error_UL;
    int Capable_B;
  } CASES[] = {
      {3, ZEPERR_NOERROR, 1},
      {2, ZEPERR_NOERROR, 0},
      {32, ZEPERR_NOERROR, 1},
      {NB_ZEP_BUFPACKINGS, ZEPERR_INVALIDCAPABILITY, 0},
  };
  for (const auto &One : CASES) {
    int Capable_B = 7;
    EXPECT_EQ(One.Error_UL, ZEP_GetBoardCapBufferPacking(Board.GetHandle(),
                                                         static_cast<ZEP_BUFFERPACKING>(One.Packing_UL), &Capable_B))
        << One.Packing_UL;
    EXPECT_EQ(One.Capable_B, Capable_B) << One.Packing_UL;
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardCapBufferPacking(Board.GetHandle(), ZEP_BUFPACK_VIDEO_YUV422_8, nullptr));
}

TEST(BoardCapabilityInfoCalls, KindNameAndRange) {
  uint32_t Kind_UL = 9;
  const char *pName_c = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetBoardCapabilitiesInfo(0x01000000, &Kind_UL, &pName_c));
  EXPECT_EQ(uint32_t(BOARD_CAPABILITY_COUNT), Kind_UL);
  EXPECT_STREQ("Genlock", pName_c);
  // The kind pointer is required as well as the name pointer.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetBoardCapabilitiesInfo(0x01000000, nullptr, &pName_c));
  unsigned int End_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetBoardCapabilitiesNb(0x01000000, &End_UL));
  EXPECT_EQ(0x01000025u, End_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetBoardCapabilitiesNb(0x01000000, nullptr));
}

TEST_F(CBoardTest, EepromWithoutPlatformSupportAndBadHandles) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  uint8_t Buffer_UB[16] = {};
  uint32_t Size_UL = sizeof(Buffer_UB);
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEPI_EEPROMRead(Board.GetHandle(), Buffer_UB, &Size_UL, 0, 0));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEPI_EEPROMWrite(Board.GetHandle(), Buffer_UB, Size_UL, 0, 0));
  // Drops whatever the calls on the open board left, so the text read below comes from the null
  // handles alone.
  ErrorText();
  // The EEPROM calls report a null handle as a bad argument, where the capability calls report an
  // invalid handle.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_EEPROMRead(nullptr, Buffer_UB, &Size_UL, 0, 0));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_EEPROMWrite(nullptr, Buffer_UB, Size_UL, 0, 0));
  std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("Invalid received board handle"));
}

TEST_F(CBoardTest, DriverInterfacePartsByRunTimeType) {
  CTestBoard Plain;
  CFabInfoBoard Fab;
  ASSERT_EQ(ZEPERR_NOERROR, Plain.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Fab.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Drops text left by the two opens; the empty comparison below must cover only the part queries.
  ErrorText();
  // A driver interface without the part answers null and says nothing.
  EXPECT_EQ(nullptr, ZEPI_GetFabInfoInterface(Plain.GetHandle()));
  EXPECT_EQ(nullptr, ZEPI_GetFwUpdateInterface(Plain.GetHandle()));
  EXPECT_EQ(nullptr, ZEPI_GetIBoardIdentification(Plain.GetHandle()));
  EXPECT_EQ(nullptr, ZEPI_GetIFlash(Plain.GetHandle(), 0));
  EXPECT_EQ("", ErrorText());
  // The part is the interface sub-object, usable as such.
  void *pPart = ZEPI_GetFabInfoInterface(Fab.GetHandle());
  // The cast goes through IFabInfo first because, with two base classes, that sub-object can sit
  // at another address than the whole object. The getter returns void *, so a caller can only cast
  // back to IFabInfo, and the pointer must already be adjusted.
  ASSERT_EQ(static_cast<void *>(static_cast<IFabInfo *>(Fab.mpFab)), pPart);
  EXPECT_EQ(4u, static_cast<IFabInfo *>(pPart)->IFabInfo_GetSizeInUlong());
  EXPECT_EQ(nullptr, ZEPI_GetFwUpdateInterface(Fab.GetHandle()));
  // A driver-interface index the board does not have.
  EXPECT_EQ(nullptr, ZEPI_GetIFlash(Fab.GetHandle(), 1));
  EXPECT_EQ("", ErrorText());

  // The flash getter also takes an index and does not fit this signature, so it is checked
  // separately after the loop. A null handle leaves a message, while a missing part stays silent.
  void *(*const GETTERS[])(void *) = {ZEPI_GetFabInfoInterface, ZEPI_GetFwUpdateInterface,
                                      ZEPI_GetIBoardIdentification};
  for (auto Getter : GETTERS) {
    EXPECT_EQ(nullptr, Getter(nullptr));
    EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
  }
  EXPECT_EQ(nullptr, ZEPI_GetIFlash(nullptr, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
}

TEST_F(CBoardTest, BoardQueriesOfTheInternalCalls) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  int Mounted_i = 7;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_IsOsci148MHzMounted(Board.GetHandle(), &Mounted_i));
  EXPECT_EQ(0, Mounted_i);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_IsOsci148MHzMounted(Board.GetHandle(), nullptr));
  ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_IsOsci148MHzMounted(nullptr, &Mounted_i));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));

  // A board without dynamic bidirectional channels says so in the error
  // text's usual form, in the name of the question asked.
  ErrorText();
  EXPECT_EQ(0u, Board.IsDynamicBiDirSupported());
  // The match covers the whole text, so one leftover message would fail it. Only the line number
  // may vary; the function name, source file name and wording are fixed, and moving the function
  // to another file means changing this pattern.
  EXPECT_TRUE(std::regex_match(ErrorText(), std::regex("\\[IsDynamicBiDirSupported\\] \\[BoardChannels\\.cpp:\\d+\\] "
                                                       "Dynamic bidir is not supported on this board\\n")));
  EXPECT_EQ(0u, Board.NumberOfGpio());
  EXPECT_TRUE(std::regex_match(ErrorText(), std::regex("\\[NumberOfGpio\\] \\[BoardMaintenance\\.cpp:\\d+\\] "
                                                       "This board has no GPIO\\n")));

  // Boards that cannot be opened answer 0, also beyond the last board.
  for (int Index_i : {-1, 0, static_cast<int>(NB_BOARDS), 1000}) {
    // These two take a board index instead of a handle and return the answer directly, so 0 means
    // either "no" or "could not be opened".
    EXPECT_EQ(0u, ZEPI_IsDynamicBiDirSupported(Index_i)) << Index_i;
    EXPECT_EQ(0u, ZEPI_IsDynamicBiDirActived(Index_i)) << Index_i;
  }
}

TEST(InterfaceNameCalls, CountAndNames) {
  unsigned int Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetInterfaceNb(&Count_UL));
  EXPECT_EQ(32u, Count_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetInterfaceNb(nullptr));
  // The count used as a number, 32, gives the placeholder name rather than null.
  EXPECT_STREQ("Unknown interface", ZEPI_GetInterfaceName(static_cast<ZEP_INTERFACE>(Count_UL)));
  // Needed before the next check, since a null name would also count as different from "Unknown
  // interface" and pass.
  ASSERT_NE(nullptr, ZEPI_GetInterfaceName(ZEP_INTERFACE_SD_259));
  EXPECT_STRNE("Unknown interface", ZEPI_GetInterfaceName(ZEP_INTERFACE_SD_259));
}

} // namespace
