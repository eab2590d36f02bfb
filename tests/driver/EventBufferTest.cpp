// Driver events, user and common DMA buffers, common-buffer mapping.

#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class DriverEvents : public CDrvIFTest {
protected:
  // A fatal failure here makes GoogleTest skip the test body, so no case runs with a board that
  // did not open.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlf", "kavra-quarlf")); }
};

TEST_F(DriverEvents, ManualResetEventWithTimedAndUntimedWaits) {
  DRVEVENT Event_X;
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
  ASSERT_NE(0u, Event_X.Handle_ULL);
  // A wait answers 0 when the event is set and 1 when the time ran out. The time-out is in
  // milliseconds, and 0xFFFFFFFF means no limit.
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 1));
  EXPECT_EQ(0u, mpDrvIF_X->SetDrvEvent(&Event_X));
  // Stays set until reset.
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0xFFFFFFFF));
  EXPECT_EQ(0u, mpDrvIF_X->ResetDrvEvent(&Event_X));
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0));

  // An untimed wait ends when another thread sets the event.
  std::thread Setter_X([&] { mpDrvIF_X->SetDrvEvent(&Event_X); });
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0xFFFFFFFF));
  Setter_X.join();

  // Closing sets the handle to 0. That is how the second close can answer 4 and the wait 3 without
  // a request, as the empty log confirms.
  EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&Event_X, 0));
  EXPECT_EQ(0u, Event_X.Handle_ULL);
  ClearRequestLog();
  EXPECT_EQ(4u, mpDrvIF_X->CloseDrvEvent(&Event_X, 0));
  EXPECT_EQ(4u, mpDrvIF_X->CloseDrvEvent(nullptr, 0));
  EXPECT_EQ(3u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0));
  EXPECT_TRUE(RequestLog().empty());
  EXPECT_EQ(3u, mpDrvIF_X->CreateDrvEvent(nullptr, 0, 0, 0, nullptr));
  // A handle the driver does not know.
  EXPECT_EQ(2u, mpDrvIF_X->SetEvent(0x7777));
  // For an unknown handle a timed wait answers 1, as for a time-out, and only the untimed one
  // answers 2. A 1 therefore does not prove that the event exists.
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnEvent(0x7777, 0));
  EXPECT_EQ(2u, mpDrvIF_X->WaitOnEvent(0x7777, 0xFFFFFFFF));
}

TEST_F(DriverEvents, InterruptsSetAssociatedEventsInTheDeferredMask) {
  DRVEVENT WithDpc_X, WithoutDpc_X;
  // The third argument holds the interrupt sources and the fourth says whether they also go into
  // the deferred mask.
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&WithDpc_X, 0, 0x3, 1, nullptr));
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&WithoutDpc_X, 0, 0x10, 0, nullptr));
  EXPECT_EQ(0x3u, WithDpc_X.IntMask_ULL);
  // 0x12 raises bits 1 and 4. Bit 1 belongs to the first event and bit 4 to the second, so both
  // sources fire, but only the event whose bits are in the deferred mask gets set.
  ASSERT_TRUE(RaiseInterrupt(mNode, 0x12));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&WithDpc_X, 0));
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&WithoutDpc_X, 0));

  // Frame interrupts follow the virtual clock.
  EXPECT_EQ(0u, mpDrvIF_X->ResetDrvEvent(&WithDpc_X));
  // The virtual clock stands still, so no frame is due until the test moves it by one.
  ASSERT_TRUE(SetFrameInterrupt(mNode, 0x1, SimState_NS::SIM_DEFAULT_FRAME_NS));
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&WithDpc_X, 0));
  AdvanceClockFrames(1);
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&WithDpc_X, 0));

  // Closing detaches the sources and takes them out of the deferred mask.
  EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&WithDpc_X, 1));
  EXPECT_EQ(0x3u, WithDpc_X.IntMask_ULL);
  ASSERT_TRUE(WithDevice(mNode, [](SimState_NS::SimDevice &Device_X) { EXPECT_EQ(0u, Device_X.DpcMask_ULL); }));
  EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&WithoutDpc_X, 0));
}

// A timed wait on an event that only a request sets (no interrupt source, no
// queue) is a pause on the driver's clock: the virtual clock that only the
// test moves lets it pass at once and stays where it was. An event of an
// interrupt source (a frame the test may raise meanwhile), and any event on
// the real clock, waits its time-out in real time.
TEST_F(DriverEvents, TimedWaitOnAnEventOnlyARequestSetsPassesAtOnceOnTheVirtualClock) {
  // Each case gives the event's sources, the clock in use and whether the wait is expected to
  // return without spending its time-out.
  struct CASE {
    const char *pName_c;
    uint64_t Mask_ULL;
    bool RealClock_B, AtOnce_B;
  };
  for (const CASE &C_X : {CASE{"no source, virtual clock", 0, false, true},
                          CASE{"an interrupt source, virtual clock", 0x1, false, false},
                          CASE{"no source, real clock", 0, true, false}}) {
    SCOPED_TRACE(C_X.pName_c);
    DRVEVENT Event_X;
    ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, C_X.Mask_ULL, 1, nullptr));
    UseRealClock(C_X.RealClock_B);
    const uint64_t ClockNs_ULL = LocalClockNs();
    const auto Start_X = std::chrono::steady_clock::now();
    // The case that should pass at once asks for 60 s and must finish in under 20 s, which a real
    // wait could not do even on a slow machine. The other two ask for 50 ms and must spend at
    // least that.
    EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, C_X.AtOnce_B ? 60000 : 50));
    const auto Elapsed_X = std::chrono::steady_clock::now() - Start_X;
    if (C_X.AtOnce_B) {
      EXPECT_LT(Elapsed_X, std::chrono::seconds(20));
      EXPECT_EQ(ClockNs_ULL, LocalClockNs());
      // Set, it answers as before.
      EXPECT_EQ(0u, mpDrvIF_X->SetDrvEvent(&Event_X));
      EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 60000));
    } else {
      EXPECT_GE(Elapsed_X, std::chrono::milliseconds(50));
    }
    // The clock setting outlasts the event, so it is put back before the next case begins.
    UseRealClock(false);
    EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&Event_X, 0));
  }
}

TEST_F(DriverEvents, RemovalEndsAWait) {
  DRVEVENT Event_X;
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
  std::thread Remover_X([&] {
    // Removal is held back until a second event request is logged, so that it comes around the
    // wait and not before the event exists. The limit of 10 s keeps the thread from spinning
    // forever, and it removes the device even then, which frees the waiting main thread.
    auto Limit_X = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CountRequests(IOCTL_EVENT) < 2 && std::chrono::steady_clock::now() < Limit_X)
      std::this_thread::yield();
    SetRemoved(mNode, true);
  });
  // The wait has no limit, so it can end only by the event or by a failure. Nobody sets the event,
  // and the expected 2 is the failure.
  EXPECT_EQ(2u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0xFFFFFFFF));
  Remover_X.join();
}

TEST_F(DriverEvents, EventsAreOpenedDirectlyEvenInStickyStates) {
  // One EBUSY puts the client into its sticky low-power state with status 17. Creating, setting
  // and waiting must still work, since those calls do not go through the funnel that checks the
  // state.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EBUSY, 0, 1));
  uint32_t Value_UL = 0;
  EXPECT_EQ(17u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  DRVEVENT Event_X;
  EXPECT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
  EXPECT_EQ(0u, mpDrvIF_X->SetDrvEvent(&Event_X));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0));
  // Close goes through the funnel and is refused.
  EXPECT_EQ(17u, mpDrvIF_X->CloseDrvEvent(&Event_X, 0));
}

class DmaBuffers : public DriverEvents {};

TEST_F(DmaBuffers, UserBuffersAreAlignedAndRegistered) {
  // 1000 is 3 * 256 + 232, so it is refused before a buffer exists.
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(1000, IDMABuffer::TYPE_USER_SPACE, nullptr, 0));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("The buffer size must be a multiple of 256"));

  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(1024, IDMABuffer::TYPE_USER_DEFAULT, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  // The memory starts on a page boundary even though the buffer is only a quarter of a page long.
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pBuffer_X->GetBuffer()) % 4096);
  EXPECT_EQ(1024u, pBuffer_X->GetSize());
  EXPECT_EQ(2u, pBuffer_X->GetDMABufType());
  // TYPE_USER_DEFAULT is only a way to ask; the buffer reports itself as TYPE_USER_SPACE.
  EXPECT_EQ(IDMABuffer::TYPE_USER_SPACE, pBuffer_X->GetType());
  EXPECT_EQ(MakeDmaBufId(2, pBuffer_X->GetID()), pBuffer_X->GetDMABufID());
  // The flags word works both ways: it brings in the bits to change and returns the resulting set.
  // Setting 0x3 gives 0x3, and clearing 0x1 then leaves 0x2, which the driver's own copy must
  // match.
  uint32_t Flags_UL = 0x3;
  EXPECT_EQ(0u, mpDrvIF_X->DMABuf_SetBitFlags(pBuffer_X->GetDMABufID(), &Flags_UL));
  EXPECT_EQ(0x3u, Flags_UL);
  Flags_UL = 0x1;
  EXPECT_EQ(0u, mpDrvIF_X->DMABuf_ClrBitFlags(pBuffer_X->GetDMABufID(), &Flags_UL));
  EXPECT_EQ(0x2u, Flags_UL);
  ASSERT_TRUE(PeekDmaBufferFlags(mNode, pBuffer_X->GetDMABufID(), &Flags_UL));
  EXPECT_EQ(0x2u, Flags_UL);

  // Caller memory: 4 KB alignment, 64 KB with RDMA.
  void *pMemory = std::aligned_alloc(0x10000, 0x30000);
  ASSERT_NE(nullptr, pMemory);
  // One page into the block, the address is a multiple of 4 KB but not of 64 KB. It is therefore
  // accepted as a plain buffer and refused for RDMA, while the address at 0x10000 below suits
  // both.
  uint8_t *pPage_UB = static_cast<uint8_t *>(pMemory) + 0x1000;
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, pPage_UB + 8, 0));
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, pPage_UB, 1));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("The provided buffer is not page aligned"));
  IDMABuffer *pCaller_X = mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, pPage_UB, 0);
  ASSERT_NE(nullptr, pCaller_X);
  EXPECT_EQ(pPage_UB, pCaller_X->GetBuffer());
  IDMABuffer *pRdma_X = mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE,
                                                  static_cast<uint8_t *>(pMemory) + 0x10000, 1);
  ASSERT_NE(nullptr, pRdma_X);
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, nullptr, 1));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("RDMA is only available with Application Buffer"));
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(4096, static_cast<IDMABuffer::TYPE>(5), nullptr, 0));

  EXPECT_EQ(0u, mpDrvIF_X->LinkDMABuffer(pBuffer_X, pCaller_X));
  EXPECT_EQ(3u, mpDrvIF_X->LinkDMABuffer(pBuffer_X, nullptr));
  mpDrvIF_X->DestroyDMABuffer(pRdma_X, 0);
  mpDrvIF_X->DestroyDMABuffer(pCaller_X, 0);
  // Saved now because the buffer object must not be used after it is destroyed. The failed peek
  // then shows that the driver has forgotten the identifier.
  uint32_t DmaBufId_UL = pBuffer_X->GetDMABufID();
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  EXPECT_FALSE(PeekDmaBufferFlags(mNode, DmaBufId_UL, &Flags_UL));
  // Destroying the buffers does not free the caller's memory; it goes back here, after the last
  // buffer in it was released.
  std::free(pMemory);
}

// Whether the mapping that holds this address is left out of child
// processes ("dc" in its flags).
bool KeptFromChildren(const void *pAddress) {
  // The file lists each mapping as a header line with its address range, followed by "Name: value"
  // lines. If it cannot be read, the loop never runs and the answer is false.
  std::ifstream Maps_X("/proc/self/smaps");
  const uintptr_t Address_UL = reinterpret_cast<uintptr_t>(pAddress);
  bool Inside_B = false;
  for (std::string Line; std::getline(Maps_X, Line);) {
    unsigned long Start_UL = 0, End_UL = 0;
    // A header has its first space before any colon, while a value line such as "Size: 4 kB" has
    // the colon first. The range is half open: the end address belongs to the next mapping. The
    // space added to the flags line lets "dc" match when it is the last flag.
    if (std::sscanf(Line.c_str(), "%lx-%lx ", &Start_UL, &End_UL) == 2 && Line.find(':') > Line.find(' '))
      Inside_B = Address_UL >= Start_UL && Address_UL < End_UL;
    else if (Inside_B && Line.rfind("VmFlags:", 0) == 0)
      return (Line + " ").find(" dc ") != std::string::npos;
  }
  return false;
}

// Buffer pages are left out of child processes while the device may write
// them, and only then: memory the library gives back to the heap, or the
// caller's memory once released, is copied into later children again.
TEST_F(DmaBuffers, BufferPagesAreKeptFromChildrenOnlyWhileRegistered) {
  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(512, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  // After the destroy this pointer serves only as an address to look up; the memory behind it is
  // not read.
  const uint8_t *pMemory_UB = static_cast<const uint8_t *>(pBuffer_X->GetBuffer());
  EXPECT_TRUE(KeptFromChildren(pMemory_UB));
  // The mark covers the whole page: no other heap data may share it.
  EXPECT_TRUE(KeptFromChildren(pMemory_UB + 4095));
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  EXPECT_FALSE(KeptFromChildren(pMemory_UB));

  // Two pages, with the second one checked, so a mark that covered only the first page would fail.
  void *pCaller = std::aligned_alloc(4096, 8192);
  ASSERT_NE(nullptr, pCaller);
  IDMABuffer *pCaller_X = mpDrvIF_X->CreateDMABuffer(8192, IDMABuffer::TYPE_USER_SPACE, pCaller, 0);
  ASSERT_NE(nullptr, pCaller_X);
  EXPECT_TRUE(KeptFromChildren(static_cast<uint8_t *>(pCaller) + 4096));
  mpDrvIF_X->DestroyDMABuffer(pCaller_X, 0);
  EXPECT_FALSE(KeptFromChildren(static_cast<uint8_t *>(pCaller) + 4096));
  std::free(pCaller);
}

TEST_F(DmaBuffers, CommonBuffersAreMappedSharedAndZeroed) {
  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(8192, IDMABuffer::TYPE_COMMON_BUFFER, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  EXPECT_EQ(1u, pBuffer_X->GetDMABufType());
  EXPECT_EQ(8192u, pBuffer_X->GetSize());
  auto *pBytes_UB = static_cast<uint8_t *>(pBuffer_X->GetBuffer());
  ASSERT_NE(nullptr, pBytes_UB);
  EXPECT_EQ(0, pBytes_UB[0]);
  EXPECT_EQ(0, pBytes_UB[8191]);
  // A mark written through the first mapping, which the second mapping must show at the same
  // offset.
  pBytes_UB[100] = 0x5A;

  // A second mapping of the same buffer sees the same memory.
  COMMON_BUFFER_DESCR Descr_X;
  ASSERT_EQ(0u, mpDrvIF_X->GetCommonBuffer(pBuffer_X->GetID(), &Descr_X));
  EXPECT_EQ(8192u, Descr_X.Size_UL);
  // The expectation macros take their arguments by reference, which cannot bind to a field of a
  // packed record, so the address is copied out first.
  uint64_t BusAddress_ULL = Descr_X.BusAddress_ULL; // the record is packed
  EXPECT_NE(0u, BusAddress_ULL);
  auto *pSecond_UB = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(Descr_X.UserAddress_ULL));
  EXPECT_EQ(0x5A, pSecond_UB[100]);
  EXPECT_EQ(0u, mpDrvIF_X->ReleaseCommonBuffer(pBuffer_X->GetID(), &Descr_X));
  EXPECT_EQ(10u, mpDrvIF_X->ReleaseCommonBuffer(pBuffer_X->GetID(), nullptr));

  IDMABuffer *pUser_X = mpDrvIF_X->CreateDMABuffer(256, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  ASSERT_NE(nullptr, pUser_X);
  ClearRequestLog();
  // A common buffer and a user buffer cannot be linked. The client sees the mismatch itself and
  // answers 11 without asking the driver.
  EXPECT_EQ(11u, mpDrvIF_X->LinkDMABuffer(pBuffer_X, pUser_X));
  EXPECT_TRUE(RequestLog().empty());

  uint32_t Id_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->AllocateCommonBuffer(4096, &Id_UL));
  // The record begins with its own size, followed by the two common-buffer identifiers to link.
  IOCTL_LINK_COMMON_BUFFER_PARAM Link_X = {sizeof(Link_X), pBuffer_X->GetID(), Id_UL};
  EXPECT_EQ(0u, mpDrvIF_X->LinkCommonBuffer(&Link_X));
  EXPECT_EQ(3u, mpDrvIF_X->LinkCommonBuffer(nullptr));
  EXPECT_EQ(0u, mpDrvIF_X->FreeCommonBuffer(Id_UL));
  EXPECT_EQ(3u, mpDrvIF_X->FreeCommonBuffer(Id_UL));

  mpDrvIF_X->DestroyDMABuffer(pUser_X, 1);
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 0);
  // The three are the free of Id_UL, its refused repeat, which is logged all the same, and the one
  // made by destroying pBuffer_X.
  EXPECT_EQ(3u, CountRequests(IOCTL_COMMON_BUFFER_FREE, mNode));
}

// A freed buffer's memory may serve a smaller one: what the new buffer shows
// is its own size, zeros, its own identifier and bus address.
TEST_F(DmaBuffers, ACommonBufferAfterALargerFreedOneIsItsOwn) {
  long Page_l = sysconf(_SC_PAGESIZE);
  uint32_t First_UL = 0, Second_UL = 0;
  // With 4096-byte pages this is 12388 bytes, which occupy four pages. The fill below covers all
  // four, including the tail beyond the requested size.
  ASSERT_EQ(0u, mpDrvIF_X->AllocateCommonBuffer(3 * Page_l + 100, &First_UL));
  COMMON_BUFFER_DESCR Descr_X;
  ASSERT_EQ(0u, mpDrvIF_X->GetCommonBuffer(First_UL, &Descr_X));
  uint64_t FirstBus_ULL = Descr_X.BusAddress_ULL;
  std::memset(reinterpret_cast<void *>(static_cast<uintptr_t>(Descr_X.UserAddress_ULL)), 0xA5, 4 * Page_l);
  EXPECT_EQ(0u, mpDrvIF_X->ReleaseCommonBuffer(First_UL, &Descr_X));
  EXPECT_EQ(0u, mpDrvIF_X->FreeCommonBuffer(First_UL));

  // With 4096-byte pages this is 8392 bytes, so three pages. The size must come back as 8392 and
  // not rounded up, while all three pages, tail included, must be zero despite the 0xA5 left
  // before.
  ASSERT_EQ(0u, mpDrvIF_X->AllocateCommonBuffer(2 * Page_l + 200, &Second_UL));
  EXPECT_NE(First_UL, Second_UL);
  ASSERT_EQ(0u, mpDrvIF_X->GetCommonBuffer(Second_UL, &Descr_X));
  EXPECT_EQ(static_cast<uint32_t>(2 * Page_l + 200), Descr_X.Size_UL);
  uint64_t SecondBus_ULL = Descr_X.BusAddress_ULL;
  EXPECT_NE(FirstBus_ULL, SecondBus_ULL);
  const auto *pBytes_UB = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(Descr_X.UserAddress_ULL));
  EXPECT_EQ(std::vector<uint8_t>(3 * Page_l, 0), std::vector<uint8_t>(pBytes_UB, pBytes_UB + 3 * Page_l));
  // No more than its own pages can be mapped.
  int File_i = open(("/dev/" + mNode).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_NE(-1, File_i);
  // The mapping offset names the buffer: its page number is 0x1000 with the identifier's low 12
  // bits. Identifier 5 gives page 0x1005, and the factor Page_l keeps the offset a multiple of the
  // page size, as mmap demands.
  off_t Cookie_l = static_cast<off_t>(Page_l) * (0x1000 | (Second_UL & 0xFFF));
  void *pMap = mmap(nullptr, 3 * Page_l, PROT_READ, MAP_SHARED, File_i, Cookie_l);
  EXPECT_NE(MAP_FAILED, pMap);
  if (pMap != MAP_FAILED)
    munmap(pMap, 3 * Page_l);
  // Three pages were mapped above, so a fourth is one beyond the buffer and must be refused.
  EXPECT_EQ(MAP_FAILED, mmap(nullptr, 4 * Page_l, PROT_READ, MAP_SHARED, File_i, Cookie_l));
  EXPECT_EQ(EINVAL, errno);
  close(File_i);
  EXPECT_EQ(0u, mpDrvIF_X->ReleaseCommonBuffer(Second_UL, &Descr_X));
  EXPECT_EQ(0u, mpDrvIF_X->FreeCommonBuffer(Second_UL));
}

// A buffer of a freed one's size gets its memory and may get the mapping the
// program gave back: it shows zeros all the same, at its own identifier, and
// a mapping of another length is a new one.
TEST_F(DmaBuffers, ACommonBufferOfAFreedOnesSizeShowsZeros) {
  long Page_l = sysconf(_SC_PAGESIZE);
  const uint32_t Size_UL = static_cast<uint32_t>(5 * Page_l);
  uint32_t Id_UL = 0;
  // Read only by the address check, which is compiled out under the thread sanitizer; the
  // attribute silences the warning there.
  [[maybe_unused]] uint64_t Address_ULL = 0;
  for (int Round_i = 0; Round_i < 3; Round_i++) {
    SCOPED_TRACE(Round_i);
    uint32_t Before_UL = Id_UL;
    ASSERT_EQ(0u, mpDrvIF_X->AllocateCommonBuffer(Size_UL, &Id_UL));
    // In the first round Before_UL is 0, so this also requires the first identifier to be other
    // than 0.
    EXPECT_NE(Before_UL, Id_UL);
    COMMON_BUFFER_DESCR Descr_X;
    ASSERT_EQ(0u, mpDrvIF_X->GetCommonBuffer(Id_UL, &Descr_X));
    auto *pBytes_UB = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(Descr_X.UserAddress_ULL));
    EXPECT_EQ(std::vector<uint8_t>(Size_UL, 0), std::vector<uint8_t>(pBytes_UB, pBytes_UB + Size_UL));
#if !defined(__SANITIZE_THREAD__) // where the simulator keeps no mapping
    // The first round has no earlier address to compare with. From the second on, the same address
    // is expected back, still holding the 0x5A pattern unless it was cleared, so the zeros above
    // are a real test.
    if (Round_i > 0) {
      EXPECT_EQ(Address_ULL, Descr_X.UserAddress_ULL);
    }
#endif
    Address_ULL = Descr_X.UserAddress_ULL;
    std::memset(pBytes_UB, 0x5A, Size_UL);
    // A second mapping of the buffer sees what the first wrote.
    int File_i = open(("/dev/" + mNode).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_NE(-1, File_i);
    off_t Cookie_l = static_cast<off_t>(Page_l) * (0x1000 | (Id_UL & 0xFFF));
    void *pMap = mmap(nullptr, 2 * Page_l, PROT_READ | PROT_WRITE, MAP_SHARED, File_i, Cookie_l);
    // A mapping outlives the descriptor it was made from, so the file can be closed at once.
    close(File_i);
    ASSERT_NE(MAP_FAILED, pMap);
    // The first mapping is still in use here, so this shorter one must lie elsewhere and yet show
    // its bytes, up to the end of the second page.
    EXPECT_NE(pMap, static_cast<void *>(pBytes_UB));
    EXPECT_EQ(0x5A, static_cast<uint8_t *>(pMap)[2 * Page_l - 1]);
    EXPECT_EQ(0, munmap(pMap, 2 * Page_l));
    EXPECT_EQ(0u, mpDrvIF_X->ReleaseCommonBuffer(Id_UL, &Descr_X));
    EXPECT_EQ(0u, mpDrvIF_X->FreeCommonBuffer(Id_UL));
  }
}

TEST_F(DmaBuffers, FailedMappingIsAFailure) {
  // The fault hits the mapping and not a driver request, so the buffer has already been created
  // when the call fails.
  ASSERT_TRUE(InjectFault(SimState_NS::SIM_REQUEST_MMAP, ENOMEM, 0, 1));
  ALLOC_MEM_DESCR Descr_X;
  std::memset(&Descr_X, 0, sizeof(Descr_X));
  ClearRequestLog();
  EXPECT_EQ(2u, mpDrvIF_X->AllocateMemory(4096, &Descr_X));
  EXPECT_EQ(nullptr, Descr_X.pUserAddress);
  uint64_t UserAddress_ULL = Descr_X.Descr_X.UserAddress_ULL;
  EXPECT_EQ(0u, UserAddress_ULL);
  // The buffer the driver created is given back.
  EXPECT_EQ(1u, CountRequests(IOCTL_COMMON_BUFFER_CREATE));
  // Exactly one free for the one create: without it the caller would be left with a buffer whose
  // identifier it was never given.
  EXPECT_EQ(1u, CountRequests(IOCTL_COMMON_BUFFER_FREE));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Unable to get Common buffer descriptor"));

  // The earlier fault was used up by its one mapping, so it has to be set again.
  ASSERT_TRUE(InjectFault(SimState_NS::SIM_REQUEST_MMAP, ENOMEM, 0, 1));
  EXPECT_EQ(nullptr, mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_COMMON_BUFFER, nullptr, 0));
  // A buffer the driver does not know cannot be mapped either.
  COMMON_BUFFER_DESCR Unknown_X;
  EXPECT_EQ(2u, mpDrvIF_X->GetCommonBuffer(4000, &Unknown_X));
  EXPECT_EQ(2u, mpDrvIF_X->GetCommonBuffer(1, nullptr));
}

TEST_F(DmaBuffers, CommonBufferRequestsAndPreallocation) {
  ClearRequestLog();
  EXPECT_EQ(2u, mpDrvIF_X->AllocateCommonBuffer(4096, nullptr));
  EXPECT_TRUE(RequestLog().empty());
  uint32_t Id_UL = 0;
  ASSERT_TRUE(InjectFault(IOCTL_COMMON_BUFFER_CREATE, 0, 4, 1));
  // The driver's status 4 is not passed on: this call answers 10 and marks the identifier with
  // 0xFFFFFFFF, the same value FreeMemory refuses below.
  EXPECT_EQ(10u, mpDrvIF_X->AllocateCommonBuffer(4096, &Id_UL));
  EXPECT_EQ(0xFFFFFFFFu, Id_UL);
  EXPECT_EQ(2u, mpDrvIF_X->AllocateMemory(4096, nullptr));
  ALLOC_MEM_DESCR Bad_X;
  std::memset(&Bad_X, 0, sizeof(Bad_X));
  Bad_X.CommonBufferId_UL = 0xFFFFFFFF;
  EXPECT_EQ(2u, mpDrvIF_X->FreeMemory(&Bad_X));
  EXPECT_EQ(2u, mpDrvIF_X->FreeMemory(nullptr));

  IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM Info_X;
  // Filled with ones so that the zero pool sizes can only come from the request.
  std::memset(&Info_X, 0xFF, sizeof(Info_X));
  EXPECT_EQ(0u, mpDrvIF_X->GetMemMngrInfo(&Info_X));
  EXPECT_EQ(196u, Info_X.Size_UL);
  for (uint32_t Pool_UL : Info_X.pPoolSize_UL)
    EXPECT_EQ(0u, Pool_UL);
  // The two ends of the range: pool 0 begins at type 3, and pool 15 with second argument 1 ends at
  // 34, which makes 32 types for 16 pools with two each. Pool 16 is out of range and gives 0.
  EXPECT_EQ(3u, CDMABuffer::GetTypeFromPool(0, 0));
  EXPECT_EQ(34u, CDMABuffer::GetTypeFromPool(15, 1));
  EXPECT_EQ(0u, CDMABuffer::GetTypeFromPool(16, 0));
}

TEST_F(DmaBuffers, BufferInUseIsReleasedOnlyWhenTheDriverIsDone) {
  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  uint32_t DmaBufId_UL = pBuffer_X->GetDMABufID();
  ASSERT_TRUE(PokeDmaBufferFlags(mNode, DmaBufId_UL, DMA_BUFFER_FLAG_IN_USE));
  // Cleared after the setup, so the first logged request is the first one made by the destroy
  // call.
  ClearRequestLog();
  // The driver finishes with the buffer once the client has seen it busy.
  std::thread Driver_X([&] {
    // The flag is cleared only after a flags request has been logged, which proves that the client
    // looked at the buffer while it was busy. The limit keeps the thread from spinning forever if
    // no such request comes.
    auto Limit_X = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CountRequests(IOCTL_DMA_BUFFER_FLAGS) == 0 && std::chrono::steady_clock::now() < Limit_X)
      std::this_thread::yield();
    PokeDmaBufferFlags(mNode, DmaBufId_UL, 0);
  });
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  Driver_X.join();
  std::vector<uint32_t> Codes_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    Codes_X.push_back(Entry_X.Code_UL);
  // At least one busy read, one idle read and the release. The number of reads between them
  // depends on timing, so only the two ends of the list are checked; the assertion also keeps the
  // index size() - 2 valid.
  ASSERT_GE(Codes_X.size(), 3u);
  EXPECT_EQ(IOCTL_DMA_BUFFER_FLAGS, Codes_X[0]);
  // The request just before the release must be a flags read: the memory may be given up only
  // after the driver was seen to be done with it.
  EXPECT_EQ(IOCTL_DMA_BUFFER_FLAGS, Codes_X[Codes_X.size() - 2]);
  EXPECT_EQ(IOCTL_USER_DMA_BUFFER, Codes_X.back());
}

TEST_F(DmaBuffers, RemovedDeviceSkipsTheBusyWaitAndTheRelease) {
  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  ASSERT_TRUE(PokeDmaBufferFlags(mNode, pBuffer_X->GetDMABufID(), DMA_BUFFER_FLAG_IN_USE));
  ASSERT_TRUE(SetRemoved(mNode, true));
  uint32_t Flags_UL = 0;
  // This request is how the client learns of the removal, and status 14 becomes sticky. The in-use
  // flag can no longer be cleared by anyone, so a destroy that still polled for it would not end.
  EXPECT_EQ(14u, mpDrvIF_X->DMABuf_GetFlags(pBuffer_X->GetDMABufID(), &Flags_UL));
  ClearRequestLog();
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  EXPECT_TRUE(RequestLog().empty());
}

TEST_F(DmaBuffers, RealClockWakesAWaiterForTheNextFrame) {
  UseRealClock(true);
  DRVEVENT Event_X;
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, 0x4, 1, nullptr));
  // The period is in nanoseconds: 2000000 is 2 ms, so on the real clock the untimed wait ends by
  // itself after about one frame.
  ASSERT_TRUE(SetFrameInterrupt(mNode, 0x4, 2000000));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0xFFFFFFFF));
  uint64_t Source_ULL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->GetIntSrc(&Source_ULL));
  // Only the bit under test is compared, so another source raised meanwhile does not fail the
  // check.
  EXPECT_EQ(0x4u, Source_ULL & 0x4);
  EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&Event_X, 1));
}

TEST_F(DmaBuffers, ClockReconstructionParametersReachTheDriver) {
  CClockReconstructionDrvIF Clock_X(mpDrvIF_X.get());
  // 1 << 40 does not fit in 32 bits and -25 needs its sign, so a narrowed or unsigned field on the
  // way to the driver would show here.
  EXPECT_EQ(0u, Clock_X.SetClockReconstructionParameters(1ull << 40, -25));
  ASSERT_TRUE(WithDevice(mNode, [](SimState_NS::SimDevice &Device_X) {
    EXPECT_EQ(1ull << 40, Device_X.ClockSlope_ULL);
    EXPECT_EQ(-25, Device_X.ClockOffset_LL);
  }));
}

} // namespace
