// Per-thread recording of register and shadow-register accesses.

#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"

#include <cerrno>
#include <thread>
#include <variant>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Checks what the driver interface keeps of its low-level accesses once recording is switched on.
// The first test switches it on and off around a mix of writes, reads and a refused read, then
// compares the resulting list entry by entry. The second runs the same loop in two threads on one
// interface and expects each thread to read back its own accesses alone. The list holds variants,
// so a reader must know which kind of record stands at each position.
class Recorder : public CDrvIFTest {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlg", "kavra-quarlg")); }
};

// The index must be below the list's size, since std::advance checks no bounds. std::get throws if
// the entry is a shadow-register record.
ZEP_REGISTER_RECORD RegisterAt(const ZEP_LOW_LEVEL_RECORD_LIST &List_X, size_t Index_sz) {
  auto It = List_X.begin();
  std::advance(It, Index_sz);
  return std::get<ZEP_REGISTER_RECORD>(*It);
}

TEST_F(Recorder, RecordsRegisterAndShadowAccessesWhileOn) {
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Set(0, 0x10, 0x1u);
  EXPECT_TRUE(mpDrvIF_X->Recorder().GetRecordList().empty());

  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  mpDrvIF_X->Register_Set(0, 0x10, 0xAAu);
  mpDrvIF_X->Register_Get(1, 0x20, &Value_UL);
  ASSERT_TRUE(InjectFault(IOCTL_REGISTER_ACCESS, EIO, 0, 1));
  // A marker for the refused read: the record must show 0x77, not a value left by the read before
  // it.
  Value_UL = 0x77;
  EXPECT_EQ(2u, mpDrvIF_X->Register_Get(1, 0x24, &Value_UL));
  // Starting from 0x01, setting bit 0x10 gives 0x11, so the record's old and new values differ.
  ASSERT_TRUE(PokeShadowRegister("kavra-quarlg0", 9, 0x01));
  mpDrvIF_X->ShadowReg32_SetBit(9, 0x10, nullptr);
  mpDrvIF_X->ShadowReg32_Get(9, &Value_UL);
  mpDrvIF_X->ShadowReg32_Get(9, &Value_UL, 1);
  mpDrvIF_X->SetLowLevelAccessesRecording(0);
  mpDrvIF_X->Register_Set(0, 0x10, 0x2u);

  ZEP_LOW_LEVEL_RECORD_LIST List_X = mpDrvIF_X->Recorder().GetRecordList();
  // Three register calls, one SetBit and two shadow gets were made while on, yet five records are
  // expected: just one of the gets leaves a record.
  ASSERT_EQ(5u, List_X.size());
  ZEP_REGISTER_RECORD Write_X = RegisterAt(List_X, 0);
  EXPECT_EQ(1u, Write_X.Write_UL);
  EXPECT_EQ(0u, Write_X.Bar_UL);
  EXPECT_EQ(0x10u, Write_X.Offset_UL);
  EXPECT_EQ(0xAAu, Write_X.Value_UL);
  EXPECT_EQ(0u, RegisterAt(List_X, 1).Write_UL);
  // A refused read is recorded with the value that was sent.
  EXPECT_EQ(0x24u, RegisterAt(List_X, 2).Offset_UL);
  EXPECT_EQ(0x77u, RegisterAt(List_X, 2).Value_UL);
  auto It = std::next(List_X.begin(), 3);
  const auto &SetBit_X = std::get<ZEP_SHADOW_REGISTER_RECORD>(*It);
  EXPECT_EQ(1u, SetBit_X.Write_UL);
  EXPECT_EQ(9u, SetBit_X.Index_UL);
  EXPECT_EQ(0x11u, SetBit_X.Value_UL);
  EXPECT_EQ(0x01u, SetBit_X.PreviousValue_UL);
  EXPECT_TRUE(SetBit_X.Flag_B);
  const auto &Get_X = std::get<ZEP_SHADOW_REGISTER_RECORD>(*std::next(It));
  EXPECT_EQ(0u, Get_X.Write_UL);
  EXPECT_EQ(0x11u, Get_X.Value_UL);
  EXPECT_EQ(0u, Get_X.PreviousValue_UL);

  // Records survive stopping; starting again discards them.
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  EXPECT_TRUE(mpDrvIF_X->Recorder().GetRecordList().empty());
}

TEST_F(Recorder, EachThreadGetsItsOwnRecordsInOrder) {
  // Switched on once, before the second thread exists; that thread records without a call of its
  // own.
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  auto Work = [&](uint32_t Bar_UL, std::vector<uint32_t> *pOffsets_X) {
    for (uint32_t Index_UL = 0; Index_UL < 50; Index_UL++)
      mpDrvIF_X->Register_Set(Bar_UL, Index_UL * 4, Index_UL);
    for (const ZEP_LOW_LEVEL_RECORD &Record_X : mpDrvIF_X->Recorder().GetRecordList()) {
      const auto &Register_X = std::get<ZEP_REGISTER_RECORD>(Record_X);
      // The BAR number marks the thread: a record from the other one becomes 0xFFFFFFFF, which
      // matches no expected offset (0 to 196).
      if (Register_X.Bar_UL == Bar_UL)
        pOffsets_X->push_back(Register_X.Offset_UL);
      else
        pOffsets_X->push_back(0xFFFFFFFF);
    }
  };
  std::vector<uint32_t> First_X, Second_X;
  // Each thread fills its own vector, and both are read after the join, so they need no lock.
  std::thread Thread_X(Work, 1, &Second_X);
  Work(0, &First_X);
  Thread_X.join();
  ASSERT_EQ(50u, First_X.size());
  ASSERT_EQ(50u, Second_X.size());
  for (uint32_t Index_UL = 0; Index_UL < 50; Index_UL++) {
    EXPECT_EQ(Index_UL * 4, First_X[Index_UL]);
    EXPECT_EQ(Index_UL * 4, Second_X[Index_UL]);
  }
  // A thread that made no access gets an empty list.
  std::thread Idle_X([&] { EXPECT_TRUE(mpDrvIF_X->Recorder().GetRecordList().empty()); });
  Idle_X.join();
}

} // namespace
