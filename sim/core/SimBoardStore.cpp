/*
 * Keeps the lasting contents of one simulated board in a file: a state block at the start, then
 * the memory regions one after another. The constructor opens and sizes the file, maps the state
 * block and gives a new board its defaults. Read, Program, Store and Erase all reach their bytes
 * through Region, which checks the range and keeps one mapped window that it moves when needed.
 * Stored bytes are the complement of what callers see, so untouched file space reads as erased
 * flash.
 */
#include "sim/core/SimBoardStore.h"

#include "sim/core/SimLibc.h"
#include "sim/core/SimState.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SimBoardStore_NS {

namespace {

constexpr uint32_t STORE_MAGIC = 0x5A424F41; // "ZBOA"
// The first region starts at this offset, so a change moves every region and existing board files
// no longer match.
constexpr uint64_t STATE_BYTES = 1u << 20;

// Adds up the sizes of the regions before this one: flash 0 starts at 1 MB, flash 1 at 65 MB.
// SIM_REGION_COUNT gives the end of the last region, which TotalBytes uses.
uint64_t RegionOffset(SIM_REGION Region_E) {
  uint64_t Offset_ULL = STATE_BYTES;
  for (uint32_t Index_UL = 0; Index_UL < Region_E; Index_UL++)
    Offset_ULL += SIM_REGION_BYTES[Index_UL];
  return Offset_ULL;
}

uint64_t TotalBytes() { return RegionOffset(SIM_REGION_COUNT); }

static_assert(sizeof(SimBoardState) <= STATE_BYTES, "board state size");

} // namespace

std::string BoardStorePath(const char *pNamespace_c, uint32_t Device_UL) {
  return SimState_NS::StatePath(pNamespace_c) + ".board" + std::to_string(Device_UL);
}

namespace {
// The device's board file, made at its full size the first time: its
// descriptor, or -1.
int OpenSized(const std::string &Path) {
  int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (File_i == -1)
    return -1;
  struct stat Stat_X;
  // The file is grown when too short and never cut, so stored contents survive. The added space
  // reads as zeros.
  if (fstat(File_i, &Stat_X) != 0 || (static_cast<uint64_t>(Stat_X.st_size) < TotalBytes() &&
                                      ftruncate(File_i, static_cast<off_t>(TotalBytes())) != 0)) {
    SimLibc_NS::Close(File_i);
    return -1;
  }
  return File_i;
}
} // namespace

CSimBoardStore::CSimBoardStore(const char *pNamespace_c, uint32_t Device_UL)
    : CSimBoardStore(BoardStorePath(pNamespace_c, Device_UL), Device_UL) {}

// Members are initialised in the order the header declares them, so the file is open and at full
// size before its state block is mapped.
CSimBoardStore::CSimBoardStore(const std::string &Path, uint32_t Device_UL)
    : mFile_i(OpenSized(Path)), mState_O(Path.c_str(), mFile_i != -1 ? STATE_BYTES : 0, 0, false) {
  mpBase_UB = mState_O.Data();
  // A new file reads as zeros, so a missing magic number marks a board used for the first time.
  // Fields not set here start at zero.
  if (mpBase_UB != nullptr && State().Magic_UL != STORE_MAGIC) {
    // A board leaves the factory with its controller answering defaults.
    SimBoardState &State_X = State();
    State_X.Magic_UL = STORE_MAGIC;
    State_X.MicrocodeVersion_UL = 0x00010203;
    State_X.Arm_X.Revision_UL = 0x00000100;
    // Adding the device number gives each device a different serial: device 3 gets 0x41524D03.
    State_X.Arm_X.pSerial_UL[0] = 0x41524D00 + Device_UL;
    State_X.Arm_X.pSerial_UL[1] = 0x11111111;
    State_X.Arm_X.pSerial_UL[2] = 0x22222222;
  }
}

CSimBoardStore::~CSimBoardStore() {
  UnmapWindow();
  if (mFile_i != -1)
    SimLibc_NS::Close(mFile_i);
}

// Call it only when IsValid() is true, as it dereferences the mapping directly.
SimBoardState &CSimBoardStore::State() { return *reinterpret_cast<SimBoardState *>(mpBase_UB); }

void CSimBoardStore::UnmapWindow() {
  if (mpWindow_UB != nullptr)
    munmap(mpWindow_UB, mWindowSize_sz);
  mpWindow_UB = nullptr;
  mWindowSize_sz = 0;
}

// Returns the address of a region's bytes, or null when the range leaves the region or mapping
// fails. The pointer holds until a later call moves the window.
uint8_t *CSimBoardStore::Region(SIM_REGION Region_E, uint64_t Offset_ULL, uint64_t Bytes_ULL) {
  // Comparing with the space left after the offset avoids adding offset and length, a sum that
  // could wrap around.
  if (mpBase_UB == nullptr || Region_E >= SIM_REGION_COUNT || Offset_ULL > SIM_REGION_BYTES[Region_E] ||
      Bytes_ULL > SIM_REGION_BYTES[Region_E] - Offset_ULL)
    return nullptr;
  uint64_t Start_ULL = RegionOffset(Region_E) + Offset_ULL;
  uint64_t End_ULL = Start_ULL + Bytes_ULL;
  if (mpWindow_UB == nullptr || Start_ULL < mWindowOffset_ULL || End_ULL > mWindowOffset_ULL + mWindowSize_sz) {
    UnmapWindow();
    uint64_t Page_ULL = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap needs a page-aligned file offset, so the start is rounded down and the length up. With
    // 4096-byte pages, 8 bytes at offset 0x10 of flash 0 map one page from 0x100000.
    uint64_t First_ULL = Start_ULL / Page_ULL * Page_ULL;
    size_t Size_sz = static_cast<size_t>((End_ULL - First_ULL + Page_ULL - 1) / Page_ULL * Page_ULL);
    // An empty range on a page boundary rounds to length 0, which mmap refuses.
    if (Size_sz == 0)
      Size_sz = static_cast<size_t>(Page_ULL);
    void *pMap = SimLibc_NS::Mmap(nullptr, Size_sz, PROT_READ | PROT_WRITE, MAP_SHARED, mFile_i,
                                  static_cast<off_t>(First_ULL));
    if (pMap == MAP_FAILED)
      return nullptr;
    mpWindow_UB = static_cast<uint8_t *>(pMap);
    mWindowOffset_ULL = First_ULL;
    mWindowSize_sz = Size_sz;
  }
  return mpWindow_UB + (Start_ULL - mWindowOffset_ULL);
}

bool CSimBoardStore::Read(SIM_REGION Region_E, uint64_t Offset_ULL, void *pData, uint64_t Bytes_ULL) {
  uint8_t *pStored_UB = Region(Region_E, Offset_ULL, Bytes_ULL);
  if (pStored_UB == nullptr)
    return false;
  uint8_t *pOut_UB = static_cast<uint8_t *>(pData);
  for (uint64_t Index_ULL = 0; Index_ULL < Bytes_ULL; Index_ULL++)
    pOut_UB[Index_ULL] = static_cast<uint8_t>(~pStored_UB[Index_ULL]);
  return true;
}

bool CSimBoardStore::Program(SIM_REGION Region_E, uint64_t Offset_ULL, const void *pData, uint64_t Bytes_ULL) {
  uint8_t *pStored_UB = Region(Region_E, Offset_ULL, Bytes_ULL);
  if (pStored_UB == nullptr)
    return false;
  const uint8_t *pIn_UB = static_cast<const uint8_t *>(pData);
  // In complemented form, OR does the work of AND. Old 0xF0 is stored as 0x0F; programming 0x3C
  // ORs in 0xC3 and gives 0xCF, which reads back as 0x30, the AND of both.
  for (uint64_t Index_ULL = 0; Index_ULL < Bytes_ULL; Index_ULL++)
    pStored_UB[Index_ULL] = static_cast<uint8_t>(pStored_UB[Index_ULL] | ~pIn_UB[Index_ULL]);
  return true;
}

// Replaces the old bytes, so unlike Program it can turn a 0 bit back into 1.
bool CSimBoardStore::Store(SIM_REGION Region_E, uint64_t Offset_ULL, const void *pData, uint64_t Bytes_ULL) {
  uint8_t *pStored_UB = Region(Region_E, Offset_ULL, Bytes_ULL);
  if (pStored_UB == nullptr)
    return false;
  const uint8_t *pIn_UB = static_cast<const uint8_t *>(pData);
  for (uint64_t Index_ULL = 0; Index_ULL < Bytes_ULL; Index_ULL++)
    pStored_UB[Index_ULL] = static_cast<uint8_t>(~pIn_UB[Index_ULL]);
  return true;
}

bool CSimBoardStore::Erase(SIM_REGION Region_E, uint64_t Offset_ULL, uint64_t Bytes_ULL) {
  uint8_t *pStored_UB = Region(Region_E, Offset_ULL, Bytes_ULL);
  if (pStored_UB == nullptr)
    return false;
  // Stored zeros read back as 0xFF, the erased state.
  std::memset(pStored_UB, 0, Bytes_ULL);
  return true;
}

} // namespace SimBoardStore_NS
