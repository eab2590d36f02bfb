// The QuarlG TX mirroring component, on a test platform whose driver
// interface is the QuarlG one, against a simulated "kavra-quarlg" board.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Components/QuarlGTXMirroringComponent.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"
#include "sim/SimTestFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

using CQuarlGDrvIF_NS::CQuarlGDrvIF;
using CQuarlGDrvIF_NS::QUARLG_DRIVER_NAME;

// A board with the real QuarlG driver interface and fixed answers for the rest. The constructor's
// flag alone decides whether it has the mirroring component.
class CQuarlGTestBoard : public CBoard {
public:
  explicit CQuarlGTestBoard(bool Mirroring_B)
      : CBoard(BoardDescription(), CDriverDescription(QUARLG_DRIVER_NAME, 0x06020001, 12, QUARLG_DRIVER_NAME)),
        mMirroring_B(Mirroring_B) {
    ListHandle(LIST_ONLY);
  }
  // Closes here and not in the base destructor, because by then the overrides of this class no
  // longer apply and mpDrvIF is already destroyed.
  ~CQuarlGTestBoard() override { CloseBoard(); }

  uint32_t GetBoardTime(int64_t *, uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t RearmWatchdog() override { return 0; }
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SupportsFrameAccuracyType(uint32_t) override { return 0; }
  CQuarlGDrvIF *DrvIF() { return mpDrvIF.get(); }

protected:
  // Has to run before CreateBoardSpecificComponents, which dereferences mpDrvIF.
  void CreateDrvIF() override { mpDrvIF = std::make_unique<CQuarlGDrvIF>(GetBoardDescription()); }
  void DestroyDrvIF() override { mpDrvIF.reset(); }
  // The board has one stream interface, at index 0. The pointer is borrowed: mpDrvIF keeps
  // ownership, and it is gone after DestroyDrvIF.
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override { return Index_UL == 0 ? mpDrvIF.get() : nullptr; }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override {
    return {};
  }
  // The platform creates the component when the board mirrors (capability
  // bit 20 on a real board).
  void CreateBoardSpecificComponents() override {
    // Inserted at index 0, where the test looks it up. The component is given references to the
    // board and the driver interface, so both must exist at this point.
    if (mMirroring_B)
      InsertComponent<ITXMirroringComponent>(std::make_unique<CQuarlGTXMirroringComponent>(*this, *mpDrvIF), 0);
  }
  // The tests do not look at these identity and version values, so zeros do.
  uint32_t ReadBoardType() override { return 0; }
  uint32_t ReadFirmwareRequestedVersion() override { return 0; }
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0; }
  uint32_t ReadCpldVersion() override { return 0; }
  uint32_t ReadSerialNb(uint32_t *) override { return 0; }
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 0; }
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override { return 0; }

private:
  bool mMirroring_B;
  std::unique_ptr<CQuarlGDrvIF> mpDrvIF;
};

class QuarlGMirroring : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
    // Board files named after this process, so that parallel runs never share them.
    ASSERT_TRUE(SimControl_NS::PokeProperty(NODE, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex()));
  }
  void TearDown() override {
    std::string FileMap = "/dev/shm/filemap-" + Name();
    // ftok needs the file to exist, so the shared block has to be found and removed before the
    // file is unlinked. With no file the key is -1 and there is nothing to remove.
    key_t Key_X = ftok(FileMap.c_str(), 'A');
    // Without IPC_CREAT this only looks up an existing block, and gives -1 if there is none.
    int Id_i = Key_X == -1 ? -1 : shmget(Key_X, 0, 0);
    if (Id_i != -1)
      shmctl(Id_i, IPC_RMID, nullptr);
    unlink(FileMap.c_str());
    for (uint32_t Id_UL = 0; Id_UL <= 8; ++Id_UL)
      unlink(("/dev/shm/mutex-" + Name() + "-" + std::to_string(Id_UL)).c_str());
  }
  static constexpr const char *NODE = "kavra-quarlg0";
  // Process 4321 gets index 5321. SetUp and TearDown both work it out from the process number, so
  // the names removed are those the board used. NODE keeps its own number 0 whatever this index
  // is.
  static uint32_t DriverIndex() { return 1000 + static_cast<uint32_t>(getpid()); }
  static std::string Name() { return std::string(QUARLG_DRIVER_NAME) + std::to_string(DriverIndex()); }
};

TEST_F(QuarlGMirroring, ComponentAcceptsAndChangesNothing) {
  // Local to the test body, so it is closed before TearDown removes its files.
  CQuarlGTestBoard Board(true);
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  auto *pMirroring = Board.GetComponent<ITXMirroringComponent>(0);
  ASSERT_NE(nullptr, pMirroring);
  EXPECT_EQ(0u, pMirroring->GetSharedInfoSize());
  // Drops the requests made while opening, so that the log shows only what the mirroring calls
  // send.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(0u, pMirroring->EnableMirroring(ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_EQ(0u, pMirroring->DisableMirroring(ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_TRUE(SimControl_NS::RequestLog().empty()); // nothing reached the board

  // The same operations through the public calls, which start from the board's handle. The log is
  // still empty from the check above and must stay so.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_EnableTXMirroring(Board.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DisableTXMirroring(Board.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_TRUE(SimControl_NS::RequestLog().empty());
}

TEST_F(QuarlGMirroring, BoardWithoutTheComponentRefuses) {
  CQuarlGTestBoard Board(false);
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  Trelvane::Dbg::ClearErrorMessage();
  // The board opens normally without the component; only the mirroring calls fail, and both give
  // the same error.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_EnableTXMirroring(Board.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_DisableTXMirroring(Board.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX1));
}

} // namespace
