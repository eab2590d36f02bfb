#pragma once
// A capture made of the driver's own requests, as the library makes them: a
// device node opened with its event, two user buffers registered and a
// receive queue of them opened and filled.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

struct CSimRawCapture {
  static constexpr uint32_t BYTES = 1 << 20;

  ~CSimRawCapture() {
    Close();
    FreeMemory();
  }
  // Call through ASSERT_NO_FATAL_FAILURE.
  void Open(const std::string &Node, uint64_t IntMask_ULL = 0) {
    using namespace SkelDrvProtocol_NS;
    File_i = open(Node.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_NE(-1, File_i) << Node;
    Event_X.Size_UL = sizeof(Event_X);
    Event_X.Operation_UL = IOCTL_OPEN_EVENT;
    ASSERT_EQ(0, ioctl(File_i, IOCTL_EVENT, &Event_X));
    EventHandle_ULL = Event_X.Handle_ULL;
    for (int Index_i = 0; Index_i < 2; Index_i++) {
      ppMemory_UB[Index_i] = static_cast<uint8_t *>(std::aligned_alloc(4096, BYTES));
      IOCTL_USER_DMA_BUFFER_PARAM Buffer_X{};
      Buffer_X.Size_UL = sizeof(Buffer_X);
      Buffer_X.Operation_UL = USER_DMA_BUFFER_REGISTER;
      Buffer_X.Address_ULL = reinterpret_cast<uintptr_t>(ppMemory_UB[Index_i]);
      Buffer_X.Length_UL = BYTES;
      ASSERT_EQ(0, ioctl(File_i, IOCTL_USER_DMA_BUFFER, &Buffer_X));
      pBuffer_UL[Index_i] = MakeDmaBufId(DMA_BUFFER_KIND_USER, Buffer_X.BufferNumber_UL);
    }
    auto *pOpen_X = new BUFFER_QUEUE_OPEN_PARAM();
    pOpen_X->EventHandle_ULL = EventHandle_ULL;
    pOpen_X->IntMask_ULL = IntMask_ULL;
    pOpen_X->pBufferSize_UL[0] = BYTES;
    const int Opened_i = ioctl(File_i, IOCTL_BUFFER_QUEUE_OPEN, pOpen_X);
    Queue_UL = *reinterpret_cast<uint32_t *>(pOpen_X);
    delete pOpen_X;
    ASSERT_EQ(0, Opened_i);
    Push_X.QueueHandle_UL = Queue_UL;
    Push_X.Info_X.pBufferSize_UL[0] = BYTES;
    for (uint32_t Buffer_UL : pBuffer_UL) {
      Push_X.BufferHandle_UL = Buffer_UL;
      ASSERT_EQ(0, ioctl(File_i, IOCTL_BUFFER_QUEUE_RX_PUSH, &Push_X));
    }
  }
  void Close() {
    if (File_i != -1)
      close(File_i);
    File_i = -1;
  }
  void FreeMemory() {
    for (uint8_t *&pMemory_UB : ppMemory_UB) {
      std::free(pMemory_UB);
      pMemory_UB = nullptr;
    }
  }

  int File_i = -1;
  SkelDrvProtocol_NS::IOCTL_EVENT_PARAM Event_X{};
  uint64_t EventHandle_ULL = 0;
  uint8_t *ppMemory_UB[2]{};
  uint32_t pBuffer_UL[2]{};
  uint32_t Queue_UL = 0;
  // The push of the last buffer: a test pushes again by changing its handle.
  SkelDrvProtocol_NS::BUFFER_QUEUE_RX_PUSH_PARAM Push_X{};
};
