// The ANC playlist demultiplexer over any bytes a board may have written into
// a receive slot's playlist buffer. The slot is a real one of the simulated
// board (test-only SDI platform with ANC playlists); the bytes past
// what the board wrote are poisoned, so that a read beyond the playlist is
// caught even inside the slot's buffer.

#include "sdi/AncSdiTestBoard.h"

#include "core/Slot/AncBrdSlot.h"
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

// The access object of a store that the demultiplexer fills, with nothing
// of its own to check.
class CStoreOnly : public IAncSlotProvider {
public:
  uint32_t AncCheck(int, ZEP_SAMPLETYPE *) override { return ZEPERR_NOERROR; }
  bool IsAncMode() override { return true; }
  uint32_t DemuxPlaylist() override { return ZEPERR_NOERROR; }
  uint32_t GetAncBufferSize(uint32_t, uint32_t *pSize_UL, uint32_t *pDataType_UL) override {
    *pSize_UL = 0;
    *pDataType_UL = 0xFFFFFFFF;
    return ZEPERR_NOERROR;
  }
};

std::string GL_Namespace;
uint32_t GL_DriverIndex_UL = 0;
CAncSdiTestBoard *GL_pBoard = nullptr;
CBrdSlot *GL_pSlot = nullptr;

[[noreturn]] void SetupFailed(const char *pWhat_c) {
  std::fprintf(stderr, "ANC playlist fuzzer: %s: %s\n", pWhat_c, Trelvane::Dbg::GetErrorMessage());
  std::exit(2);
}

// The board's named files and the namespace go with the process.
void CleanUp() {
  const std::string Name = std::string(CTestBoard::DRIVER_NAME) + std::to_string(GL_DriverIndex_UL);
  for (uint32_t Id_UL = 0; Id_UL <= 8; ++Id_UL)
    unlink(("/dev/shm/mutex-" + Name + "-" + std::to_string(Id_UL)).c_str());
  unlink(("/dev/shm/filemap-" + Name).c_str());
  SimControl_NS::Remove(GL_Namespace);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  using namespace SkelDrvProtocol_NS;
  GL_Namespace = SimControl_NS::TestNamespaceName("fuzz-anc-playlist");
  // The board set names a driver without its "kavra-" prefix.
  const std::string Driver = CTestBoard::DRIVER_NAME;
  if (!SimControl_NS::Reset(GL_Namespace, Driver.substr(Driver.find('-') + 1)))
    SetupFailed("no simulated board");
  GL_DriverIndex_UL = static_cast<uint32_t>(getpid()) * 2;
  std::atexit(CleanUp);
  const std::string Node = std::string(CTestBoard::DRIVER_NAME) + "0";
  bool Poked_B = SimControl_NS::PokeProperty(Node, DRVPROP_BOARD_INDEX, GL_DriverIndex_UL);
  for (uint32_t c = 0; c < 2; ++c) {
    Poked_B &= SimControl_NS::PokeProperty(Node, DRVPROP_RX_CHANNEL_TYPE_0 + c, 2); // HD-SDI
    Poked_B &= SimControl_NS::PokeProperty(Node, DRVPROP_TX_CHANNEL_TYPE_0 + c, 2);
  }
  for (uint32_t Property_UL : {DRVPROP_VIDEO_STANDARDS, DRVPROP_VIDEO_STANDARDS_4K, DRVPROP_VIDEO_STANDARDS_8K})
    Poked_B &= SimControl_NS::PokeProperty(Node, Property_UL, 0xFFFFFFFF);
  if (!Poked_B)
    SetupFailed("board properties");
  GL_pBoard = new CAncSdiTestBoard;
  if (GL_pBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR)
    SetupFailed("board open");
  void *Rx = nullptr, *Slot = nullptr;
  int32_t Lock_i = 0;
  if (ZEP_OpenStreamHandle(GL_pBoard->GetHandle(), ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Rx, nullptr) !=
          ZEPERR_NOERROR ||
      ZEP_StartStream(Rx) != ZEPERR_NOERROR)
    SetupFailed("stream start");
  SimControl_NS::AdvanceClockFrames(1);
  if (ZEP_LockSlotHandle(Rx, &Slot) != ZEPERR_NOERROR)
    SetupFailed("slot lock");
  GL_pSlot = CBrdSlot::ValidateHandle(Slot);
  IDMABuffer *pDma_X = GL_pSlot ? GL_pSlot->GetDMABufferByDataType(CAncSdiTestBoard::ANC_C_DATA_TYPE) : nullptr;
  if (!pDma_X || !pDma_X->GetBuffer() || pDma_X->GetSize() == 0)
    SetupFailed("no playlist buffer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size_sz) {
  // The C playlist holds the input, the Y playlist nothing (the stream's
  // standard may be one without it).
  IDMABuffer *pDma_X = GL_pSlot->GetDMABufferByDataType(CAncSdiTestBoard::ANC_C_DATA_TYPE);
  uint8_t *pBuffer_UB = static_cast<uint8_t *>(pDma_X->GetBuffer());
  const uint32_t Capacity_UL = pDma_X->GetSize();
  const uint32_t Size_UL = static_cast<uint32_t>(std::min<size_t>(Size_sz, Capacity_UL));
  if (Size_UL)
    std::memcpy(pBuffer_UB, pData_UB, Size_UL);
  GL_pSlot->GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_C_DATA_TYPE] = Size_UL;
  GL_pSlot->GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_Y_DATA_TYPE] = 0;

  CStoreOnly Provider;
  CAncBrdSlot Anc(Provider);
  std::vector<ZEP_SAMPLETYPE> Types;
  for (int t = 0; t < 48; t++)
    Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
  Anc.GetBlankingData().Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, Types, 1);
  ANC_DEMUX_PLAYLIST_PARAMS_IN Params_X = {GL_pSlot, &Anc, 0, 1, 1, 1, 1, SDI_SAMPLE_RATE_HD,
                                           0,        0,    0, 0, 1920, 1080, 1125, 0};
  ASAN_POISON_MEMORY_REGION(pBuffer_UB + Size_UL, Capacity_UL - Size_UL);
  GL_pBoard->Playlists()->DemuxPlaylist(Params_X);
  ASAN_UNPOISON_MEMORY_REGION(pBuffer_UB + Size_UL, Capacity_UL - Size_UL);
  Trelvane::Dbg::ClearErrorMessage();
  return 0;
}
