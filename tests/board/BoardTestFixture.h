#pragma once
// Tests of the board object against the simulated driver. Board mutexes and
// shared blocks are named after the driver index (property 161), which the
// fixture makes unique to this process so that parallel runs never share
// them; it removes what the boards left under /dev/shm.

#include "board/TestBoard.h"
#include "core/QuietTest.h"
#include "sim/SimTestFixture.h"

#include <functional>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

class CBoardTest : public CSimTest {
protected:
  enum : uint32_t { NB_BOARDS = 2 };

  void SetUp() override {
    GL_DbgMask_UL = 0;
    sPid_UL = static_cast<uint32_t>(getpid());
    // A dead process that had this process's number may have left its lock
    // files and shared block behind.
    RemoveBoardObjects();
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk,quarlk"));
    for (uint32_t k = 0; k < NB_BOARDS; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex(k)));
  }
  void TearDown() override { RemoveBoardObjects(); }

  static void RemoveBoardObjects() {
    for (uint32_t k = 0; k < NB_BOARDS; ++k) {
      RemoveSegment(k);
      unlink(FileMapPath(k).c_str());
      for (uint32_t Id_UL = 0; Id_UL <= 8; ++Id_UL)
        unlink(LockFile(k, Id_UL).c_str());
    }
  }

  // Replaces the set with one whose first board loops TX back to RX, each
  // board numbered after this process and its first channels given the
  // driver's channel types.
  void UseLoopbackBoards(uint32_t NbChannels_UL, const std::function<uint32_t(uint32_t)> &RxType,
                         const std::function<uint32_t(uint32_t)> &TxType) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:loopback=1,quarlk"));
    for (uint32_t k = 0; k < NB_BOARDS; ++k) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex(k)));
      for (uint32_t c = 0; c < NbChannels_UL; ++c) {
        ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_RX_CHANNEL_TYPE_0 + c, RxType(c)));
        ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_TX_CHANNEL_TYPE_0 + c, TxType(c)));
      }
    }
  }

  static std::string Node(uint32_t k) { return std::string(CTestBoard::DRIVER_NAME) + std::to_string(k); }
  // The test's process, also in its forked children.
  static inline uint32_t sPid_UL = 0;
  static uint32_t DriverIndex(uint32_t k) { return sPid_UL * NB_BOARDS + k; }
  static std::string Name(uint32_t k) { return std::string(CTestBoard::DRIVER_NAME) + std::to_string(DriverIndex(k)); }
  static std::string LockFile(uint32_t k, uint32_t Id_UL) {
    return "/dev/shm/mutex-" + Name(k) + "-" + std::to_string(Id_UL);
  }
  static std::string FileMapPath(uint32_t k) { return "/dev/shm/filemap-" + Name(k); }
  static bool Exists(const std::string &Path) { return access(Path.c_str(), F_OK) == 0; }
  // The board's shared block exists (some process created it and not every
  // process has closed it).
  static bool SegmentExists(uint32_t k) {
    key_t Key_X = ftok(FileMapPath(k).c_str(), 'A');
    return Key_X != -1 && shmget(Key_X, 0, 0) != -1;
  }
  static void RemoveSegment(uint32_t k) {
    key_t Key_X = ftok(FileMapPath(k).c_str(), 'A');
    int Id_i = Key_X == -1 ? -1 : shmget(Key_X, 0, 0);
    if (Id_i != -1)
      shmctl(Id_i, IPC_RMID, nullptr);
  }
  // The calling thread's error text, emptied for the next check.
  static std::string TakeErrorText() {
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    Trelvane::Dbg::ClearErrorMessage();
    return Text;
  }
  static uint32_t DriverRefCount(uint32_t k) {
    uint32_t Count_UL = 0xFFFFFFFF;
    SimControl_NS::DescriptorCount(Node(k), &Count_UL);
    return Count_UL;
  }
};
