// The QuarlMa board's ANC playlist walk over any bytes a board may have
// written into a receive slot's playlist buffer. The slot is a real one of
// the simulated QuarlMa; the bytes past what the board wrote are poisoned,
// so that a read beyond the playlist is caught even inside the slot's
// buffer.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Slot/AncBrdSlot.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t ANC_Y = 1, ANC_C = 2; // the two playlists of an HD link
const char *const NODE = "kavra-quarlma0";

std::string GL_Namespace;
uint32_t GL_DriverIndex_UL = 0;
void *GL_Board = nullptr;
CQuarlMaBoard *GL_pBoard = nullptr;
CBrdSdiSlot *GL_pSlot = nullptr;

[[noreturn]] void SetupFailed(const char *pWhat_c) {
  std::fprintf(stderr, "QuarlMa playlist fuzzer: %s: %s\n", pWhat_c, Trelvane::Dbg::GetErrorMessage());
  std::exit(2);
}

// The board's named files and the namespace go with the process.
void CleanUp() {
  const std::string Name = std::string("kavra-quarlma") + std::to_string(GL_DriverIndex_UL);
  for (uint32_t Id_UL = 0; Id_UL <= 8; ++Id_UL)
    unlink(("/dev/shm/mutex-" + Name + "-" + std::to_string(Id_UL)).c_str());
  unlink(("/dev/shm/filemap-" + Name).c_str());
  SimControl_NS::Remove(GL_Namespace);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  GL_Namespace = SimControl_NS::TestNamespaceName("fuzz-quarlma-playlist");
  if (!SimControl_NS::Reset(GL_Namespace, "quarlma"))
    SetupFailed("no simulated board");
  GL_DriverIndex_UL = static_cast<uint32_t>(getpid()) * 4;
  std::atexit(CleanUp);
  if (!SimControl_NS::PokeProperty(NODE, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, GL_DriverIndex_UL))
    SetupFailed("board properties");
  if (ZEPI_Create_ZephrinHD() != 1 || ZEP_OpenBoardHandle(0, &GL_Board, nullptr, 0) != ZEPERR_NOERROR)
    SetupFailed("board open");
  GL_pBoard = dynamic_cast<CQuarlMaBoard *>(CBoard::ValidateHandle(GL_Board));
  void *Rx = nullptr, *Slot = nullptr;
  int32_t Lock_i = 0;
  if (GL_pBoard == nullptr ||
      ZEP_OpenStreamHandle(GL_Board, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Rx, nullptr) != ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) != ZEPERR_NOERROR ||
      ZEP_StartStream(Rx) != ZEPERR_NOERROR)
    SetupFailed("stream start");
  SimControl_NS::AdvanceClockFrames(1);
  if (ZEP_LockSlotHandle(Rx, &Slot) != ZEPERR_NOERROR)
    SetupFailed("slot lock");
  GL_pSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(Slot));
  IDMABuffer *pDma_X = GL_pSlot ? GL_pSlot->GetDMABufferByDataType(ANC_Y) : nullptr;
  if (!pDma_X || !pDma_X->GetBuffer() || pDma_X->GetSize() == 0)
    SetupFailed("no playlist buffer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size_sz) {
  // The Y playlist holds the input, the C playlist nothing.
  IDMABuffer *pDma_X = GL_pSlot->GetDMABufferByDataType(ANC_Y);
  uint8_t *pBuffer_UB = static_cast<uint8_t *>(pDma_X->GetBuffer());
  const uint32_t Capacity_UL = pDma_X->GetSize();
  const uint32_t Size_UL = static_cast<uint32_t>(std::min<size_t>(Size_sz, Capacity_UL));
  if (Size_UL)
    std::memcpy(pBuffer_UB, pData_UB, Size_UL);
  GL_pSlot->GetBufferInfo().pBufferSize_UL[ANC_Y] = Size_UL;
  GL_pSlot->GetBufferInfo().pBufferSize_UL[ANC_C] = 0;
  std::vector<ZEP_SAMPLETYPE> Types;
  for (int t = 0; t < 16; t++)
    Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
  GL_pSlot->GetAncBrdSlot().GetBlankingData().Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, Types, 1);
  ASAN_POISON_MEMORY_REGION(pBuffer_UB + Size_UL, Capacity_UL - Size_UL);
  GL_pBoard->SDI_DemuxPlaylist(GL_pSlot);
  ASAN_UNPOISON_MEMORY_REGION(pBuffer_UB + Size_UL, Capacity_UL - Size_UL);
  Trelvane::Dbg::ClearErrorMessage();
  return 0;
}
