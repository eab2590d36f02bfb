// The Linux half of the driver client: the only code that calls open, ioctl,
// mmap and write on a device node. errno and the driver's positive status are
// mapped to a driver status here, where the call is made, and logged raw.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {
// Memory the device transfers into is not copied into a child process: a
// write of the parent after a fork would move the page away from the device.
// The mark covers whole pages; it is taken off again when the buffer is
// released, else pages handed back to the heap would be missing from every
// later child.
size_t WholePages(uint32_t Bytes_UL) { return (static_cast<size_t>(Bytes_UL) + 4095) & ~static_cast<size_t>(4095); }
void KeepFromChildren(void *pMemory, uint32_t Bytes_UL) { ::madvise(pMemory, WholePages(Bytes_UL), MADV_DONTFORK); }
void GiveBackToChildren(void *pMemory, uint32_t Bytes_UL) { ::madvise(pMemory, WholePages(Bytes_UL), MADV_DOFORK); }

void FormatNodePath(char (&pPath_c)[256], const char *pDriverName_c, uint32_t Node_UL) {
  std::snprintf(pPath_c, sizeof(pPath_c), "/dev/%s%u", pDriverName_c != nullptr ? pDriverName_c : "",
                Node_UL);
}
} // namespace

// ---- Device nodes -----------------------------------------------------------------

int CSkelDrvIF::FindBoard(const char *pDriverName_c, uint32_t Node_UL, uint32_t, bool *pPresent_B) {
  ZEP_OPERATION;
  char pPath_c[256];
  FormatNodePath(pPath_c, pDriverName_c, Node_UL);
  int File_i = ::open(pPath_c, O_RDWR | O_SYNC | O_CLOEXEC);
  bool Present_B = true;
  if (File_i == -1) {
    int Errno_i = errno;
    // A removed board keeps its node number so the others do not shift.
    Present_B = Errno_i == ENODEV;
    ZEP_ERROR("open failed on %s (errno=%d)", pPath_c, Errno_i);
  }
  if (pPresent_B != nullptr)
    *pPresent_B = Present_B;
  return File_i;
}

uint32_t CSkelDrvIF::ProbeNodes(const char *pDriverName_c, int32_t *pNodes_i) {
  // An absent node is no failure of the caller's call: the refusals of the
  // scan go to the trace only.
  const Trelvane::Dbg::CExpectedRefusals Refusals_O;
  uint32_t Count_UL = 0;
  for (uint32_t Node_UL = 0; Node_UL < MAX_NODES; Node_UL++) {
    bool Present_B = false;
    int File_i = FindBoard(pDriverName_c, Node_UL, 0, &Present_B);
    if (File_i != -1)
      ::close(File_i);
    if (!Present_B)
      continue;
    if (pNodes_i != nullptr)
      pNodes_i[Count_UL] = static_cast<int32_t>(Node_UL);
    Count_UL++;
  }
  return Count_UL;
}

uint32_t CSkelDrvIF::GetNbBoard(const char *pDriverName_c, uint32_t) {
  return ProbeNodes(pDriverName_c, nullptr);
}

uint32_t CSkelDrvIF::GetMappedBoardIndexes(const char *pDriverName_c, uint32_t, int32_t *pNodes_i) {
  if (pNodes_i == nullptr)
    return 0;
  for (uint32_t Node_UL = 0; Node_UL < MAX_NODES; Node_UL++)
    pNodes_i[Node_UL] = -1;
  return ProbeNodes(pDriverName_c, pNodes_i);
}

// ---- Life ---------------------------------------------------------------------------

CSkelDrvIF::CSkelDrvIF(const char *pDriverName_c, uint32_t BoardIndex_UL, uint32_t FirstBoardIndex_UL,
                       uint32_t, uint32_t, uint32_t ExpectedInterfaceVersion_UL)
    : mpDriverName_c(pDriverName_c), mBoardIndex_UL(BoardIndex_UL),
      mExpectedInterfaceVersion_UL(ExpectedInterfaceVersion_UL) {
  Open(BoardIndex_UL - FirstBoardIndex_UL);
}

void CSkelDrvIF::Open(uint32_t BoardIndex_UL) {
  ZEP_OPERATION;
  int32_t pNodes_i[MAX_NODES];
  for (int32_t &Node_i : pNodes_i)
    Node_i = -1;
  uint32_t Count_UL = GetMappedBoardIndexes(mpDriverName_c, 0, pNodes_i);
  if (Count_UL == 0 || BoardIndex_UL >= MAX_NODES || pNodes_i[BoardIndex_UL] == -1) {
    ZEP_ERROR("No board detected");
    return;
  }
  bool Present_B = false;
  mDeviceFile_i = FindBoard(mpDriverName_c, static_cast<uint32_t>(pNodes_i[BoardIndex_UL]), 0, &Present_B);
  if (mDeviceFile_i == -1) {
    ZEP_ERROR("FindBoard failed");
    return;
  }
  uint32_t Version_UL = 0;
  uint32_t Status_UL = DriverProperty_GetValue(DRVPROP_INTERFACE_VERSION, &Version_UL);
  if (Status_UL != DRV_STS_SUCCESS || Version_UL != mExpectedInterfaceVersion_UL) {
    // Not an error of this library: the caller reports the mismatch, the
    // client writes nothing of it.
    mInterfaceMismatch_UL = 1;
    ::close(mDeviceFile_i);
    mDeviceFile_i = -1;
    return;
  }
  Register_CreateCache(REGISTER_CACHE_ROWS, REGISTER_CACHE_BYTES);
}

CSkelDrvIF::~CSkelDrvIF() {
  DBG_ENTER("");
  if (mDeviceFile_i != -1)
    ::close(mDeviceFile_i);
  mDeviceFile_i = -1;
  mpRegisterCache_X.reset();
  mRecorder_X.Clear();
  DBG_EXIT("");
}

// ---- The request funnel -------------------------------------------------------------

uint32_t CSkelDrvIF::DeviceIOCtl(uint32_t Code_UL, const void *pIn, uint32_t InSize_UL, void *pOut,
                                 uint32_t OutSize_UL) {
  ZEP_OPERATION;
  DBG_DEBUG("IOCTL:%08xh (OutSize:%08xh / InSize:%08xh)", Code_UL, InSize_UL, OutSize_UL);
  // No request reaches the driver once it reported one of these states.
  if (uint32_t State_UL = DriverStatus())
    return State_UL;

  // The driver works on one record in place; the caller's output is only
  // written on success. Records of the streaming path fit on the stack, so
  // a request allocates nothing; larger ones take the heap.
  constexpr uint32_t STACK_RECORD_BYTES = 8192;
  const uint32_t Bytes_UL = InSize_UL > OutSize_UL ? InSize_UL : OutSize_UL;
  alignas(8) uint8_t pStack_UB[STACK_RECORD_BYTES];
  std::vector<uint8_t> Heap_X;
  uint8_t *pRecord_UB = pStack_UB;
  if (Bytes_UL > STACK_RECORD_BYTES) {
    Heap_X.resize(Bytes_UL);
    pRecord_UB = Heap_X.data();
  }
  if (InSize_UL != 0 && pIn != nullptr)
    std::memcpy(pRecord_UB, pIn, InSize_UL);
  else
    InSize_UL = 0; // no input is sent as zeros, never as an earlier request's bytes
  if (Bytes_UL > InSize_UL)
    std::memset(pRecord_UB + InSize_UL, 0, Bytes_UL - InSize_UL);
  int Result_i = ::ioctl(mDeviceFile_i, static_cast<unsigned long>(Code_UL), Bytes_UL == 0 ? nullptr : pRecord_UB);
  if (Result_i == -1) {
    int Errno_i = errno;
    ZEP_ERROR("ioctl failed (errno=%d)", Errno_i);
    switch (Errno_i) {
    case ECONNRESET:
      DBG_DEBUG("Awakening detected");
      mAwakening_UL = 1;
      return DRV_STS_WAKE_UP_ACK;
    case ENODEV:
      DBG_DEBUG("Device removal detected");
      mRemoved_UL = 1;
      return DRV_STS_REMOVED;
    case EBUSY:
      DBG_DEBUG("Device low power detected");
      mLowPower_UL = 1;
      return DRV_STS_LOW_POWER;
    default:
      return DRV_STS_IO_ERROR;
    }
  }
  if (Result_i > 0) {
    // The driver's own status: passed through, nothing copied.
    DBG_DEBUG("IOCTL:%08xh driver status %d", Code_UL, Result_i);
    return static_cast<uint32_t>(Result_i);
  }
  if (OutSize_UL != 0 && pOut != nullptr)
    std::memcpy(pOut, pRecord_UB, OutSize_UL);
  return DRV_STS_SUCCESS;
}

// Event open, set, reset and wait bypass the device-state checks.
uint32_t CSkelDrvIF::DirectEventRequest(uint32_t Operation_UL, uint64_t Handle_ULL, uint64_t Value_ULL,
                                        uint64_t *pHandleOut_ULL) {
  ZEP_HELPER;
  IOCTL_EVENT_PARAM Param_X = {Value_ULL, sizeof(Param_X), Operation_UL, Handle_ULL};
  int Result_i = ::ioctl(mDeviceFile_i, static_cast<unsigned long>(IOCTL_EVENT), &Param_X);
  if (Result_i != 0) {
    const int Errno_i = errno;
    // The driver ends a timed wait that saw no event with ETIMEDOUT: a
    // time-out, not a refused request.
    if (Result_i == -1 && Errno_i == ETIMEDOUT && Operation_UL == IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT)
      return DRV_STS_TIMEOUT;
    if (Result_i == -1)
      DBG_DEBUG("event request %u failed (errno=%d)", Operation_UL, Errno_i);
    else
      DBG_DEBUG("event request %u driver status %d", Operation_UL, Result_i);
    return Result_i > 0 ? static_cast<uint32_t>(Result_i) : DRV_STS_IO_ERROR;
  }
  if (pHandleOut_ULL != nullptr)
    *pHandleOut_ULL = Param_X.Handle_ULL;
  return DRV_STS_SUCCESS;
}

// ---- Common buffers (describe and map, release) ------------------------------------

// Issued directly: the ioctl result as is.
int CSkelDrvIF::CommonBufferRequest(uint32_t Operation_UL, uint32_t Id_UL, IOCTL_COMMON_BUFFER_PARAM *pParam_X) {
  std::memset(pParam_X, 0, sizeof(*pParam_X));
  pParam_X->Code_UL = IOCTL_COMMON_BUFFER;
  pParam_X->Operation_UL = Operation_UL;
  pParam_X->Id_UL = Id_UL;
  return ::ioctl(mDeviceFile_i, static_cast<unsigned long>(IOCTL_COMMON_BUFFER), pParam_X);
}

uint32_t CSkelDrvIF::GetCommonBuffer(uint32_t Id_UL, COMMON_BUFFER_DESCR *pDescr_X) {
  ZEP_OPERATION;
  if (pDescr_X == nullptr)
    return DRV_STS_IO_ERROR;
  IOCTL_COMMON_BUFFER_PARAM Param_X;
  int Result_i = CommonBufferRequest(IOCTL_ALLOCATE_COMMON_BUFFER, Id_UL, &Param_X);
  DBG_DEBUG("ioctl(IOCTL_ALLOCATE_COMMON_BUFFER) sts:%d", Result_i);
  if (Result_i != 0) {
    if (Result_i == -1)
      ZEP_ERROR("ioctl(IOCTL_ALLOCATE_COMMON_BUFFER) failed (errno=%d)", errno);
    else
      ZEP_ERROR("ioctl(IOCTL_ALLOCATE_COMMON_BUFFER) driver status %d", Result_i);
    return DRV_STS_IO_ERROR;
  }
  std::memcpy(pDescr_X, &Param_X.Descr_X, sizeof(*pDescr_X));
  uint64_t PageSize_ULL = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  uint64_t Offset_ULL = CommonBufferMapOffset(Id_UL, PageSize_ULL);
  DBG_INFO("MMapCmd: id %u size %u offset %016llxh", Id_UL, pDescr_X->Size_UL,
           static_cast<unsigned long long>(Offset_ULL));
  void *pAddress = ::mmap(nullptr, pDescr_X->Size_UL, PROT_READ | PROT_WRITE, MAP_SHARED, mDeviceFile_i,
                          static_cast<off_t>(Offset_ULL));
  if (pAddress == MAP_FAILED) {
    // The caller must never see success with an unusable address.
    ZEP_ERROR("mmap of common buffer %u failed (errno=%d)", Id_UL, errno);
    pDescr_X->UserAddress_ULL = 0;
    return DRV_STS_IO_ERROR;
  }
  pDescr_X->UserAddress_ULL = reinterpret_cast<uintptr_t>(pAddress);
  DBG_DEBUG("Returned User Space Addr: %016lxh", static_cast<unsigned long>(pDescr_X->UserAddress_ULL));
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::ReleaseCommonBuffer(uint32_t Id_UL, COMMON_BUFFER_DESCR *pDescr_X) {
  ZEP_OPERATION;
  if (pDescr_X == nullptr)
    return DRV_STS_FAILED;
  void *pAddress = reinterpret_cast<void *>(static_cast<uintptr_t>(pDescr_X->UserAddress_ULL));
  if (::munmap(pAddress, pDescr_X->Size_UL) != 0) {
    ZEP_ERROR("Unable to unmap memory area");
    return DRV_STS_FAILED;
  }
  pDescr_X->UserAddress_ULL = 0;
  IOCTL_COMMON_BUFFER_PARAM Param_X;
  int Result_i = CommonBufferRequest(IOCTL_RELEASE_COMMON_BUFFER, Id_UL, &Param_X);
  if (Result_i != 0) {
    ZEP_ERROR("ioctl(IOCTL_RELEASE_COMMON_BUFFER) failed (result %d, errno=%d)", Result_i,
              Result_i == -1 ? errno : 0);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

// ---- DMA buffers (memory handling) -------------------------------------------------

IDMABuffer *CSkelDrvIF::CreateDMABuffer(uint32_t Size_UL, IDMABuffer::TYPE Type_E, void *pMemory,
                                        int Rdma_i) {
  ZEP_OPERATION;
  if (mDmaPaddingSize_UL != 0 && Size_UL % mDmaPaddingSize_UL != 0) {
    ZEP_ERROR("The buffer size must be a multiple of %d", mDmaPaddingSize_UL);
    return nullptr;
  }
  if (Type_E == IDMABuffer::TYPE_COMMON_BUFFER) {
    ALLOC_MEM_DESCR Descr_X;
    std::memset(&Descr_X, 0, sizeof(Descr_X));
    if (AllocateMemory(Size_UL, &Descr_X) != DRV_STS_SUCCESS)
      return nullptr;
    return new CDMABuf_CBuf(Descr_X);
  }
  if (Type_E != IDMABuffer::TYPE_USER_DEFAULT && Type_E != IDMABuffer::TYPE_USER_SPACE)
    return nullptr;
  if (pMemory != nullptr) {
    uintptr_t Alignment_UL = Rdma_i != 0 ? 0x10000 : 0x1000;
    if (reinterpret_cast<uintptr_t>(pMemory) % Alignment_UL != 0) {
      ZEP_ERROR("The provided buffer is not page aligned");
      return nullptr;
    }
    KeepFromChildren(pMemory, Size_UL);
    CDMABuf_USBuf *pBuffer_X = CreateUSBuffer(Size_UL, pMemory, Rdma_i);
    if (pBuffer_X == nullptr)
      GiveBackToChildren(pMemory, Size_UL);
    return pBuffer_X;
  }
  if (Rdma_i != 0) {
    ZEP_ERROR("RDMA is only available with Application Buffer");
    return nullptr;
  }
  // Whole pages of its own: no other heap data shares the marked pages.
  void *pAllocated = nullptr;
  int Error_i = ::posix_memalign(&pAllocated, 4096, WholePages(Size_UL));
  if (Error_i != 0 || pAllocated == nullptr) {
    if (Error_i != 0)
      ZEP_ERROR("posix_memalign failed (error=%d)", Error_i);
    ZEP_ERROR("Unable to allocate %d bytes", Size_UL);
    return nullptr;
  }
  KeepFromChildren(pAllocated, Size_UL);
  CDMABuf_USBuf *pBuffer_X = CreateUSBuffer(Size_UL, pAllocated, 0);
  if (pBuffer_X == nullptr) {
    GiveBackToChildren(pAllocated, Size_UL);
    std::free(pAllocated);
  }
  return pBuffer_X;
}

void CSkelDrvIF::DestroyDMABuffer(IDMABuffer *pBuffer_X, int FreeMemory_i) {
  ZEP_OPERATION;
  if (pBuffer_X == nullptr)
    return;
  // Wait while the driver still transfers into or out of the buffer. A
  // device that never lets go keeps the buffer: freeing memory it may still
  // write would be worse than losing it.
  uint32_t Flags_UL = 0;
  uint64_t Start_ULL = GetMilliCount();
  while (!mRemoved_UL && DMABuf_GetFlags(pBuffer_X->GetDMABufID(), &Flags_UL) == DRV_STS_SUCCESS &&
         (Flags_UL & DMA_BUFFER_FLAG_IN_USE) != 0) {
    if (GetMilliCount() - Start_ULL >= DRV_DEVICE_PROGRESS_WAIT_MS) {
      ZEP_ERROR("DMA buffer %08xh still in use after %u ms: not released", pBuffer_X->GetDMABufID(),
                DRV_DEVICE_PROGRESS_WAIT_MS);
      return;
    }
    MilliSleep(1000);
  }
  if (pBuffer_X->GetDMABufType() == DMA_BUFFER_KIND_USER) {
    auto *pUser_X = static_cast<CDMABuf_USBuf *>(pBuffer_X);
    void *pMemory = pUser_X->GetBuffer();
    const uint32_t Size_UL = pUser_X->GetSize();
    DestroyUSBuffer(pUser_X);
    GiveBackToChildren(pMemory, Size_UL);
    if (FreeMemory_i != 0)
      std::free(pMemory);
    return;
  }
  auto *pCommon_X = static_cast<CDMABuf_CBuf *>(pBuffer_X);
  FreeMemory(&pCommon_X->Descr());
  delete pCommon_X;
}

// ---- Raw write ----------------------------------------------------------------------

uint32_t CSkelDrvIF::WriteBuffer(uint8_t *pData_UB, uint32_t Bytes_UL) {
  ZEP_OPERATION;
  if (pData_UB == nullptr)
    return DRV_STS_BAD_ARG;
  bool Present_B = false;
  int File_i = FindBoard(mpDriverName_c, mBoardIndex_UL, 0, &Present_B);
  if (File_i == -1)
    return DRV_STS_IO_ERROR;
  ssize_t Written_sz = ::write(File_i, pData_UB, Bytes_UL);
  int Errno_i = errno;
  ::close(File_i);
  if (Written_sz != static_cast<ssize_t>(Bytes_UL)) {
    ZEP_ERROR("write failed on %s%u (%zd bytes, errno=%d)", mpDriverName_c, mBoardIndex_UL, Written_sz,
              Errno_i);
    return DRV_STS_IO_ERROR;
  }
  return DRV_STS_SUCCESS;
}
