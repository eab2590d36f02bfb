// The GPIO and switch calls, the maintenance parts of a board's driver
// interface, the pre-allocated pool sizes and the extension route of the
// board properties, and the firmware and product versions the first opener
// stores.

#include "board/BoardTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/BrdExt/BrdExt.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "Repository/Dbg/ErrorStack.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A platform with one GPIO pin and one switch that remember what they were
// given.
class CGpioBoard : public CTestBoard {
public:
  // The fields start at 0xFF, a value no test passes in, so a call that never reaches its override
  // still shows. Starting at 0 would let the switch check for position 0 pass without a call.
  uint32_t mGpio_UL = 0xFF, mState_UL = 0xFF, mDirection_UL = 0xFF, mSwitch_UL = 0xFF, mPosition_UL = 0xFF;

  // Both arguments are stored, so a test can check that the pin and the state arrived unchanged
  // and in the right order.
  uint32_t SetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE State_E) override {
    mGpio_UL = Gpio_E;
    mState_UL = State_E;
    return ZEPERR_NOERROR;
  }
  // One state is kept for the whole board: the pin argument is ignored and the value last given to
  // SetGpioState comes back. A null pointer is refused before anything is written.
  uint32_t GetGpioState(ZEP_GPIO, ZEP_GPIO_STATE *pState_E) override {
    if (!pState_E)
      return ZEPERR_INVALIDPOINTER;
    *pState_E = static_cast<ZEP_GPIO_STATE>(mState_UL);
    return ZEPERR_NOERROR;
  }
  // The direction has a field of its own and the pin is not recorded, so mGpio_UL keeps the pin of
  // the last SetGpioState call.
  uint32_t SetGpioDirection(ZEP_GPIO, ZEP_GPIO_DIR Direction_E) override {
    mDirection_UL = Direction_E;
    return ZEPERR_NOERROR;
  }
  uint32_t GetGpioDirection(ZEP_GPIO, ZEP_GPIO_DIR *pDirection_E) override {
    *pDirection_E = static_cast<ZEP_GPIO_DIR>(mDirection_UL);
    return ZEPERR_NOERROR;
  }
  // The arguments are stored before the refusal, so a test can see both that the call arrived and
  // that its error code came back.
  uint32_t SetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION Position_E) override {
    mSwitch_UL = Switch_E;
    mPosition_UL = Position_E;
    return ZEPERR_BADARG; // the platform's own answer goes back unchanged
  }
};

// The same six calls run twice, first on an open board that overrides none of them and then on a
// null handle, to keep the two refusals apart: not implemented against invalid handle.
TEST_F(CBoardTest, GpioAndSwitchCallsWithoutPlatformSupport) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  void *Handles[] = {Board.GetHandle(), nullptr};
  // Paired with Handles by index: entry 0 belongs to the open board, entry 1 to the null handle.
  const uint32_t EXPECTED[] = {ZEPERR_NOTIMPLEMENTED, ZEPERR_INVALIDHANDLE};
  for (uint32_t k = 0; k < 2; ++k) {
    ZEP_GPIO_STATE State_E = ZEP_GPIO_STATE_0;
    ZEP_GPIO_DIR Direction_E = ZEP_GPIO_DIR_0;
    ZEP_SWITCH_POSITION Position_E = ZEP_SWITCH_POSITION_0;
    // Drops text left by earlier calls, so that what is taken after the six calls comes from them
    // alone.
    TakeErrorText();
    EXPECT_EQ(EXPECTED[k], ZEP_SetGpioState(Handles[k], ZEP_GPIO_1, ZEP_GPIO_STATE_1)) << k;
    EXPECT_EQ(EXPECTED[k], ZEP_GetGpioState(Handles[k], ZEP_GPIO_1, &State_E)) << k;
    EXPECT_EQ(EXPECTED[k], ZEP_SetGpioDirection(Handles[k], ZEP_GPIO_1, ZEP_GPIO_DIR_1)) << k;
    EXPECT_EQ(EXPECTED[k], ZEP_GetGpioDirection(Handles[k], ZEP_GPIO_1, &Direction_E)) << k;
    EXPECT_EQ(EXPECTED[k], ZEP_SetSwitchPosition(Handles[k], ZEP_SWITCH_0, ZEP_SWITCH_POSITION_1)) << k;
    EXPECT_EQ(EXPECTED[k], ZEP_GetSwitchPosition(Handles[k], ZEP_SWITCH_0, &Position_E)) << k;
    std::string Text = TakeErrorText();
    if (EXPECTED[k] == ZEPERR_INVALIDHANDLE) {
      // Each call's text starts empty: the last refusal's line alone.
      size_t Lines_sz = 0;
      // Searching on from At + 1 steps past the match just found. Six calls are refused in this
      // round, so a count of 1 shows that the earlier five lines were cleared; text that piled up
      // would give 6.
      for (size_t At = Text.find("Invalid received board handle"); At != std::string::npos;
           At = Text.find("Invalid received board handle", At + 1))
        ++Lines_sz;
      EXPECT_EQ(1u, Lines_sz) << Text;
    }
  }
  // The debug words of the same source: the base leaves the first word.
  uint32_t First_UL = 7, Second_UL = 7;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetDbgInfo(Board.GetHandle(), &First_UL, &Second_UL));
  // Both words went in as 7, so 7 here means untouched, while the 0 below means that the second
  // word was written.
  EXPECT_EQ(7u, First_UL);
  EXPECT_EQ(0u, Second_UL);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetDbgInfo(nullptr, &First_UL, &Second_UL));
  // This call words its refusal differently from the GPIO calls, which say "Invalid received board
  // handle"; a search for one text does not find the other.
  EXPECT_NE(std::string::npos, TakeErrorText().find("Invalid board handle"));
}

// Follows values through the exported calls into CGpioBoard and back, and checks that the
// platform's return codes pass through as they are.
TEST_F(CBoardTest, GpioAndSwitchCallsReachThePlatform) {
  CGpioBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetGpioState(Board.GetHandle(), ZEP_GPIO_3, ZEP_GPIO_STATE_1));
  // Pin 3 differs from the starting 0xFF and from 0, so neither a missing call nor a dropped
  // argument could give this value.
  EXPECT_EQ(3u, Board.mGpio_UL);
  ZEP_GPIO_STATE State_E = ZEP_GPIO_STATE_0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGpioState(Board.GetHandle(), ZEP_GPIO_3, &State_E));
  // State_E started as ZEP_GPIO_STATE_0, so state 1 can only be what the earlier set call stored
  // in the board.
  EXPECT_EQ(ZEP_GPIO_STATE_1, State_E);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetGpioState(Board.GetHandle(), ZEP_GPIO_3, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetGpioDirection(Board.GetHandle(), ZEP_GPIO_0, ZEP_GPIO_DIR_1));
  ZEP_GPIO_DIR Direction_E = ZEP_GPIO_DIR_0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGpioDirection(Board.GetHandle(), ZEP_GPIO_0, &Direction_E));
  EXPECT_EQ(ZEP_GPIO_DIR_1, Direction_E);
  // The error is the override's own answer, given after it stored its arguments; that is why the
  // two fields below hold 0 and 1 although the call failed.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetSwitchPosition(Board.GetHandle(), ZEP_SWITCH_0, ZEP_SWITCH_POSITION_1));
  EXPECT_EQ(0u, Board.mSwitch_UL);
  EXPECT_EQ(1u, Board.mPosition_UL);
  // Not overridden: the base answer.
  ZEP_SWITCH_POSITION Position_E = ZEP_SWITCH_POSITION_0;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_GetSwitchPosition(Board.GetHandle(), ZEP_SWITCH_0, &Position_E));
  // Calls without frame start their text empty too: a call that succeeds
  // after a refusal leaves nothing of it.
  ZEP_SetGpioState(nullptr, ZEP_GPIO_0, ZEP_GPIO_STATE_0);
  // The text is read here without being taken. Taking it would empty it, and the check after the
  // next call would then prove nothing about that call clearing it.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid received board handle"));
  ZEP_SetGpioState(Board.GetHandle(), ZEP_GPIO_0, ZEP_GPIO_STATE_0);
  EXPECT_EQ("", TakeErrorText());
}

// A driver interface with every maintenance part; each answers with its own
// number so that a part reached through the wrong address shows.
class CMaintenanceDrvIF : public CTestDrvIF,
                          public IArmUpdateOldWay,
                          public IMacAddr,
                          public INorFlashInterface,
                          public IGSPIIF,
                          public ISPIInterface {
public:
  using CTestDrvIF::CTestDrvIF;
  // The port is put into the low byte, which is 00 in the constant: port 1 gives an address ending
  // in EE01. The result thus shows that the port argument arrived.
  uint32_t Board_ReadMACAddrFromFlash(uint32_t Port_UL, int, uint64_t *pAddress_ULL) override {
    *pAddress_ULL = 0x0000AABBCCDDEE00ull | Port_UL;
    return 0;
  }
  uint32_t Board_WriteMACAddrInFlash(uint32_t, int, uint64_t) override { return 10; }
  // The block and buffer operations just answer 0; the test that uses this class calls
  // FLASH_ReadWord alone from the flash part.
  int FLASH_BlockUnlock(uint32_t, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_BlockLock(uint32_t, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_BlockErase(uint32_t, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_BlockBlankCheck(uint32_t, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_Write(uint32_t, uint16_t *, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_Read(uint32_t, uint16_t *, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_Check(uint32_t, uint16_t *, uint32_t, INotifyProgressFunctor *) override { return 0; }
  int FLASH_WriteWord(uint32_t, uint16_t) override { return 0; }
  // The answer depends on the address, so 0x40 gives 0x41. The cast keeps the low 16 bits: address
  // 0xFFFF would give 0.
  uint16_t FLASH_ReadWord(uint32_t Address_UL) override { return static_cast<uint16_t>(Address_UL + 1); }
};

// Puts a CMaintenanceDrvIF in place of the test board's usual driver interface. The board owns it
// through mpOwn and shows it to the test through mpDrvIF.
class CMaintenanceBoard : public CTestBoard {
public:
  using CTestBoard::CTestBoard;
  // A plain view of the object that mpOwn holds. It is null until CreateDrvIF runs and is not
  // reset by DestroyDrvIF, so use it only while the board is open.
  CMaintenanceDrvIF *mpDrvIF = nullptr;

protected:
  // The family index comes from the board's description, so the interface addresses the same
  // device as the board it belongs to.
  void CreateDrvIF() override {
    mpOwn = std::make_unique<CMaintenanceDrvIF>(DRIVER_NAME, GetBoardDescription().FamilyIndex_UL);
    mpDrvIF = mpOwn.get();
  }
  void DestroyDrvIF() override { mpOwn.reset(); }
  // There is a single driver interface, found at index 0; a null answer for other indexes tells
  // the caller that there are no more.
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override { return Index_UL == 0 ? mpOwn.get() : nullptr; }

private:
  std::unique_ptr<CMaintenanceDrvIF> mpOwn;
};

// Checks the five getters first on a board whose driver interface has none of the parts, then on
// one that has them all.
TEST_F(CBoardTest, MaintenancePartsOfTheDriverInterface) {
  // The order must match PARTS further down, since the two arrays are compared index by index; a
  // new getter also needs the loop bound of 5 raised.
  void *(*const GETTERS[])(void *) = {ZEPI_GetArmUpdateOldWayInterface, ZEPI_GetMacAddrInterface,
                                      ZEPI_GetNorFlashInterface, ZEPI_GetGspiInterface, ZEPI_GetSpiInterface};
  CTestBoard Plain;
  ASSERT_EQ(ZEPERR_NOERROR, Plain.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  for (auto Getter : GETTERS) {
    TakeErrorText();
    EXPECT_EQ(nullptr, Getter(Plain.GetHandle()));
    EXPECT_EQ("", TakeErrorText()); // a missing part is not an error
    // A missing part and a bad handle both give null, so the error text is the only thing that
    // tells them apart.
    EXPECT_EQ(nullptr, Getter(nullptr));
    EXPECT_NE(std::string::npos, TakeErrorText().find("Invalid received board handle"));
  }

  // Plain is still open on board 0, so this one uses board 1, with the same index given to the
  // constructor and to OpenBoard.
  CMaintenanceBoard Board(1);
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(1, nullptr, 0, 0, nullptr, 0));
  // Read after the open, because CreateDrvIF sets the pointer.
  CMaintenanceDrvIF *pDrvIF = Board.mpDrvIF;
  // With several base classes, each cast moves the pointer to that base's own part of the object,
  // so the addresses differ. The getters return void pointers, and casting one back is valid only
  // if it holds exactly this adjusted address.
  const void *PARTS[] = {static_cast<IArmUpdateOldWay *>(pDrvIF), static_cast<IMacAddr *>(pDrvIF),
                         static_cast<INorFlashInterface *>(pDrvIF), static_cast<IGSPIIF *>(pDrvIF),
                         static_cast<ISPIInterface *>(pDrvIF)};
  for (size_t k = 0; k < 5; ++k)
    EXPECT_EQ(PARTS[k], GETTERS[k](Board.GetHandle())) << k;
  // The parts work through the addresses handed out.
  uint64_t Mac_ULL = 0;
  // A cast from a void pointer adjusts nothing: had the getter returned the start of the whole
  // object, the call below would go through the wrong function table.
  auto *pMac = static_cast<IMacAddr *>(ZEPI_GetMacAddrInterface(Board.GetHandle()));
  EXPECT_EQ(0u, pMac->Board_ReadMACAddrFromFlash(1, 0, &Mac_ULL));
  EXPECT_EQ(0x0000AABBCCDDEE01ull, Mac_ULL);
  auto *pNor = static_cast<INorFlashInterface *>(ZEPI_GetNorFlashInterface(Board.GetHandle()));
  EXPECT_EQ(0x41, pNor->FLASH_ReadWord(0x40));
}

// A platform whose flash sits behind the board's flash registers.
class CNorFlashDrvIF : public CTestDrvIF, public CNorFlashRegisterIF {
public:
  // Bases are initialised before members, so the flash base is handed mReg_X before that member
  // has been set up.
  CNorFlashDrvIF(const char *pDriverName_c, uint32_t FamilyIndex_UL)
      : CTestDrvIF(pDriverName_c, FamilyIndex_UL), CNorFlashRegisterIF(mReg_X) {
    using namespace BoardProtocol_NS;
    // The registers are assigned in the body because the member's own initialiser, which empties
    // it, runs after the base constructors. The four entries share NOR_FLASH_REG_BAR and follow
    // the order control, address, data, status.
    mReg_X = {Register_Factory(NOR_FLASH_REG_BAR, NOR_FLASH_REG_CONTROL),
              Register_Factory(NOR_FLASH_REG_BAR, NOR_FLASH_REG_ADDRESS),
              Register_Factory(NOR_FLASH_REG_BAR, NOR_FLASH_REG_DATA),
              Register_Factory(NOR_FLASH_REG_BAR, NOR_FLASH_REG_STATUS)};
  }

private:
  _NOR_FLASH_REG mReg_X = {};
};

using CNorFlashBoard = CTestBoardOf<CNorFlashDrvIF>;

// Keeps the reports in the order they arrive, so a test can ask whether there were any and what
// the last one was.
class CPercentLog : public INotifyProgressFunctor {
public:
  void operator()(uint32_t Percent_UL) override { mPercent_X.push_back(Percent_UL); }
  std::vector<uint32_t> mPercent_X;
};

// The flash calls answer non-zero for success and 0 for failure, the reverse of the ZEPERR codes,
// hence the checks against 0.
TEST_F(CBoardTest, NorFlashPartWorksOnTheBoardsFlash) {
  CNorFlashBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  auto *pNor = static_cast<INorFlashInterface *>(ZEPI_GetNorFlashInterface(Board.GetHandle()));
  ASSERT_NE(nullptr, pNor);
  // This platform adds the flash part alone, so asking for another part still gives null.
  EXPECT_EQ(nullptr, ZEPI_GetMacAddrInterface(Board.GetHandle()));

  CPercentLog Erase_X;
  // Unlocking and erasing come before the write: programming NOR flash can only turn 1 bits into
  // 0, so the words need an erased block.
  ASSERT_NE(0, pNor->FLASH_BlockUnlock(0x20000, 2, nullptr));
  ASSERT_NE(0, pNor->FLASH_BlockErase(0x20000, 2, &Erase_X));
  EXPECT_FALSE(Erase_X.mPercent_X.empty()); // the caller's listener hears the sequence
  EXPECT_EQ(100u, Erase_X.mPercent_X.back());
  uint16_t pWords_UW[3] = {0x1111, 0x2222, 0x3333};
  ASSERT_NE(0, pNor->FLASH_Write(0x20010, pWords_UW, 3, nullptr));
  // Addresses count 16-bit words, not bytes: the write began at 0x20010, so its second word,
  // 0x2222, is at 0x20011.
  EXPECT_EQ(0x2222, pNor->FLASH_ReadWord(0x20011));
  uint16_t pRead_UW[3] = {};
  ASSERT_NE(0, pNor->FLASH_Read(0x20010, pRead_UW, 3, nullptr));
  // The buffer was zeroed beforehand, so the last word must have come from the flash, and the read
  // covered the full count of 3.
  EXPECT_EQ(0x3333, pRead_UW[2]);
  EXPECT_NE(0, pNor->FLASH_Check(0x20010, pWords_UW, 3, nullptr));
  // Only the buffer changes; the flash still holds 0x2222 at that word, so the same check must now
  // fail.
  pWords_UW[1] = 0;
  EXPECT_EQ(0, pNor->FLASH_Check(0x20010, pWords_UW, 3, nullptr));
  EXPECT_EQ(0, pNor->FLASH_BlockErase(0x8000, 1, nullptr)); // not a block address
}

// A family extension that answers its board properties.
class CFamilyExt : public CBrdExt {
public:
  using CBrdExt::CBrdExt;
  uint32_t mSet_UL = 0;
  // The answer is the property number plus one, so 0x07000005 gives 0x07000006. This shows that
  // the extension receives the full number, family part included.
  uint32_t GetBoardProperty(uint32_t Property_UL, int, uint32_t *pValue_UL) override {
    *pValue_UL = Property_UL + 1;
    return ZEPERR_NOERROR;
  }
  // The property number is not kept; the stored value alone proves that the call was routed here.
  uint32_t SetBoardProperty(uint32_t, uint32_t Value_UL) override {
    mSet_UL = Value_UL;
    return ZEPERR_NOERROR;
  }
};

class CExtBoard : public CTestBoard {
public:
  // Not an owner: the extension is handed over to the board in CreateBrdExts.
  CFamilyExt *mpExt = nullptr;

protected:
  void CreateBrdExts() override {
    auto pExt = std::make_unique<CFamilyExt>(this);
    // Taken before the move below, which leaves pExt null.
    mpExt = pExt.get();
    AddBrdExt(std::move(pExt), {0x07000000});
  }
};

TEST_F(CBoardTest, PoolSizesComeFromTheDriverAndOtherFamiliesFromTheirExtension) {
  CExtBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // The sizes are set after the board was opened, so the expected values also show that they are
  // fetched when asked for. Pool k gets k + 1 times 0x100000: pool 3 has 0x400000 and pool 15 has
  // 0x1000000.
  ASSERT_TRUE(SimControl_NS::WithDevice(Node(0), [](SimState_NS::SimDevice &Device_X) {
    for (uint32_t Pool_UL = 0; Pool_UL < 16; ++Pool_UL)
      Device_X.pPreallocPoolSize_UL[Pool_UL] = 0x100000 * (Pool_UL + 1);
  }));
  const struct {
    uint32_t Id_UL, Error_UL, Value_UL;
  } CASES[] = {
      {ZEP_CORE_BP_PREALLOCPOOL0SIZE, ZEPERR_NOERROR, 0x100000},
      {ZEP_CORE_BP_PREALLOCPOOL3SIZE, ZEPERR_NOERROR, 0x400000},
      {ZEP_CORE_BP_PREALLOCPOOL4SIZE, ZEPERR_NOERROR, 0x500000},
      {ZEP_CORE_BP_PREALLOCPOOL15SIZE, ZEPERR_NOERROR, 0x1000000},
      {ZEP_CORE_BP_PREALLOCPOOL16SIZE, ZEPERR_INVALIDPROPERTY, 0xAAAA},
      {0x07000005, ZEPERR_NOERROR, 0x07000006},   // the extension of the family
      {0x02000001, ZEPERR_INVALIDPROPERTY, 0xAAAA}, // a family without extension
  };
  for (const auto &One : CASES) {
    // A marker that no pool has as its size; where a property is refused, it must still be there
    // afterwards.
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(One.Error_UL, Board.GetBoardProperty(One.Id_UL, 1, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Value_UL, Value_UL) << std::hex << One.Id_UL;
  }
  // A pool size is a known property that cannot be set, so the answer is read-only; the unknown
  // family below gets invalid property instead.
  EXPECT_EQ(ZEPERR_READONLYPROPERTY, Board.SetBoardProperty(ZEP_CORE_BP_PREALLOCPOOL2SIZE, 1));
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(0x07000005, 42));
  EXPECT_EQ(42u, Board.mpExt->mSet_UL);
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board.SetBoardProperty(0x02000001, 42));

  // A driver that cannot report its pools: the mapped status and the reason.
  TakeErrorText();
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_GETPREALLOCINFO_COMMON_BUFFER, 0,
                                         SkelDrvProtocol_NS::DRV_STS_TIMEOUT, 1));
  uint32_t Value_UL = 0xAAAA;
  // The driver's DRV_STS_TIMEOUT comes back as the library's own ZEPERR_TIMEOUT, and the caller's
  // value stays at its marker.
  EXPECT_EQ(ZEPERR_TIMEOUT, Board.GetBoardProperty(ZEP_CORE_BP_PREALLOCPOOL1SIZE, 1, &Value_UL));
  EXPECT_EQ(0xAAAAu, Value_UL);
  EXPECT_NE(std::string::npos, TakeErrorText().find("Impossible to get memory manager info (00000001h)"));
  // Cleared so that the last refusal comes from the index and not from the fault. Pools run from 0
  // to 15; 16 is a bad argument here, but an invalid property when asked for by property number.
  SimControl_NS::ClearFaults();
  EXPECT_EQ(ZEPERR_BADARG, Board.GetPreallocPoolSize(16, &Value_UL));
}

// The defaults of the extension base: each refusal gives its code and one
// line of the error text in the usual "[function] [file:line] " form.
TEST_F(CBoardTest, TheExtensionBaseRefusesWithItsCodesAndTexts) {
  CExtBoard Board;
  // Built directly and never added to the board, so the calls below go straight to the base
  // class's own answers.
  CBrdExt Base(&Board);
  uint32_t Value_UL = 0;
  // The four calls run while the array is being filled, in the order written. Their texts pile up
  // and are taken once afterwards, so no call that clears the text may come in between.
  const struct {
    uint32_t Error_UL, Expected_UL;
    const char *pLine_c;
  } CASES[] = {
      {Base.SetBoardProperty(1, 1), ZEPERR_INVALIDPROPERTY, "[SetBoardProperty] [BrdExt.cpp:"},
      {Base.GetChannelProperty(0, 0, 1, 1, &Value_UL), ZEPERR_INVALIDPROPERTY, "[GetChannelProperty] [BrdExt.cpp:"},
      {Base.GetStreamProperty(0, 1, 1, &Value_UL), ZEPERR_NOTSUPPORTED, "[GetStreamProperty] [BrdExt.cpp:"},
      {Base.GetBoardCapability(1, &Value_UL), ZEPERR_INVALIDCAPABILITY, "[GetBoardCapability] [BrdExt.cpp:"},
  };
  const std::string Text = TakeErrorText();
  for (const auto &One : CASES) {
    EXPECT_EQ(One.Expected_UL, One.Error_UL) << One.pLine_c;
    EXPECT_NE(std::string::npos, Text.find(One.pLine_c)) << Text;
  }
  EXPECT_NE(std::string::npos, Text.find("] Unsupported property\n")) << Text;
}

// A platform that reads firmware versions and fabrication words.
class CVersionBoard : public CTestBoard {
public:
  // The expected product version 0x1234 is the middle 16 bits of the second word: 0x01123400
  // shifted right by 8 is 0x011234, whose low 16 bits are 0x1234.
  uint32_t mFab_UL[3] = {0x02000000, 0x01123400, 0};

protected:
  // Returned directly, with no error code beside it, unlike the two microcode versions below.
  uint32_t ReadFpgaFirmwareVersion() override { return 0x00020011; }
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override {
    *pVersion_UL = 0x31;
    return ZEPERR_NOERROR;
  }
  uint32_t ReadScpMicrocodeVersion(uint32_t *pVersion_UL) override {
    *pVersion_UL = 0x42;
    return ZEPERR_NOERROR;
  }
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override {
    // Copies at most the three words there are; if more are asked for, the rest of the caller's
    // buffer stays as it was.
    for (uint32_t i = 0; i < Count_UL && i < 3; ++i)
      pWords_UL[i] = mFab_UL[i];
    return ZEPERR_NOERROR;
  }
};

// Compares a board that can read its versions with one that cannot, both open at once on different
// devices. A version that cannot be read is reported as 0 without an error.
TEST_F(CBoardTest, FirstOpenerStoresFirmwareAndProductVersions) {
  CVersionBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  CTestBoard Plain(1);
  ASSERT_EQ(ZEPERR_NOERROR, Plain.OpenBoard(1, nullptr, 0, 0, nullptr, 0));
  const struct {
    uint32_t Id_UL, Versioned_UL, Plain_UL;
  } CASES[] = {
      {ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, 0x00020011, 0},
      {ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION, 0x31, 0},
      {ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION, 0x42, 0},
      {ZEP_CORE_BP_PRODUCT_VERSION, 0x1234, 0},
  };
  for (const auto &One : CASES) {
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardProperty(One.Id_UL, 1, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Versioned_UL, Value_UL) << std::hex << One.Id_UL;
    // Set back to the marker, as the first query has overwritten it; the 0 expected from Plain
    // must be written by the call.
    Value_UL = 0xAAAA;
    EXPECT_EQ(ZEPERR_NOERROR, Plain.GetBoardProperty(One.Id_UL, 1, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Plain_UL, Value_UL) << std::hex << One.Id_UL;
  }
  // A later handle of the same board reads what the first one stored.
  CTestBoard Later;
  // Board is still open, so this is not the first opener. Later is a plain CTestBoard, which would
  // yield 0 by its own means as Plain does, so 0x1234 must come from what Board stored.
  ASSERT_EQ(ZEPERR_NOERROR, Later.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Later.GetBoardProperty(ZEP_CORE_BP_PRODUCT_VERSION, 1, &Value_UL));
  EXPECT_EQ(0x1234u, Value_UL);
}

} // namespace
