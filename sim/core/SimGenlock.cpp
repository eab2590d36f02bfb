/*
 * Answers genlock register reads, and records register writes, from a small state file mapped for
 * each device. An access opens that file without creating it, so a missing or too short file means
 * the device has no model and the access is left to the caller. A SET is compared with the
 * recorded registers and its value kept, while a GET of a status register builds its word afresh.
 * That word combines the reference a test has set with what the board store says the genlock was
 * asked for, so a change in either shows at the next read.
 */
#include "sim/core/SimGenlock.h"

#include "sim/core/SimBoardStore.h"
#include "sim/core/SimLibc.h"
#include "sim/core/SimState.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

namespace SimGenlock_NS {

namespace {
constexpr uint32_t GENLOCK_MAGIC = 0x5A474E4C; // "ZGNL"
constexpr uint32_t SOURCE_ID_BLACKBURST = 9;
constexpr uint32_t SOURCE_ID_MULTICARD_SYNC = 10;

bool Same(const SimGenlockRegister &Register_X, const IOCTL_REGISTER_ACCESS_PARAM &Param_X) {
  return Register_X.Bar_UL == Param_X.Bar_UL && Register_X.Offset_UL == Param_X.Offset_UL;
}

// Shifts the value up to the mask's lowest set bit and cuts off what does not fit: 9 with mask
// 0xF00 gives 0x900. A zero mask is handled first because __builtin_ctz(0) is undefined, so a
// field the layout leaves out reads as 0.
uint32_t Place(uint32_t Value_UL, uint32_t Mask_UL) {
  return Mask_UL == 0 ? 0 : (Value_UL << __builtin_ctz(Mask_UL)) & Mask_UL;
}
} // namespace

std::string GenlockStatePath(const char *pNamespace_c, uint32_t Device_UL) {
  return SimState_NS::StatePath(pNamespace_c) + ".genlock" + std::to_string(Device_UL);
}

namespace {
// The device's genlock file (made at its full size the first time when
// Create_B): its descriptor, or -1.
int OpenGenlockFile(const std::string &Path, bool Create_B) {
  int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CLOEXEC | (Create_B ? O_CREAT : 0), 0600);
  if (File_i == -1)
    return -1;
  struct stat Stat_X;
  // A file shorter than the structure must not be mapped at full size, since touching pages past
  // its end raises SIGBUS. Only a creating caller may grow it, and ftruncate fills the added bytes
  // with zeros.
  if (fstat(File_i, &Stat_X) != 0 ||
      (static_cast<size_t>(Stat_X.st_size) < sizeof(SimGenlockState) &&
       (!Create_B || ftruncate(File_i, static_cast<off_t>(sizeof(SimGenlockState))) != 0))) {
    SimLibc_NS::Close(File_i);
    return -1;
  }
  return File_i;
}
} // namespace

CSimGenlockStore::CSimGenlockStore(const char *pNamespace_c, uint32_t Device_UL, bool Create_B)
    : CSimGenlockStore(GenlockStatePath(pNamespace_c, Device_UL), Create_B) {}

// mFile_i is declared before mState_O and so is initialised first, which lets the mapping length
// depend on whether the open succeeded. Keep that member order.
CSimGenlockStore::CSimGenlockStore(const std::string &Path, bool Create_B)
    : mFile_i(OpenGenlockFile(Path, Create_B)),
      mState_O(Path.c_str(), mFile_i != -1 ? sizeof(SimGenlockState) : 0, 0, false) {
  mpState_X = reinterpret_cast<SimGenlockState *>(mState_O.Data());
  // Only the magic is set here. The other fields are already zero in a file that was just grown,
  // and 0 is SIM_GENLOCK_LOCK_FOLLOW.
  if (mpState_X != nullptr && mpState_X->Magic_UL != GENLOCK_MAGIC) {
    // A new model: no reference, lock following it.
    mpState_X->Magic_UL = GENLOCK_MAGIC;
  }
}

CSimGenlockStore::~CSimGenlockStore() {
  if (mFile_i != -1)
    SimLibc_NS::Close(mFile_i);
}

bool IsLocked(const char *pNamespace_c, uint32_t Device_UL, const SimGenlockState &State_X) {
  const SimGenlockReference &Reference_X = State_X.Reference_X;
  // Tested before presence, so a forced lock reads as locked even with no reference.
  if (Reference_X.Lock_UL == SIM_GENLOCK_LOCK_FORCED_ON)
    return true;
  if (Reference_X.Lock_UL == SIM_GENLOCK_LOCK_FORCED_OFF || !Reference_X.Present_UL)
    return false;
  SimBoardStore_NS::CSimBoardStore Board_X(pNamespace_c, Device_UL);
  if (!Board_X.IsValid())
    return false;
  const SimBoardStore_NS::SimBoardState &Board_State_X = Board_X.State();
  // The two routes use different numberings: the enable command is compared with the chip's format
  // code, the user configuration with the source identifier and the controller's format code.
  // Either match is enough.
  bool ByCommand_B = Board_State_X.GenlockEnabled_UL && Board_State_X.GenlockFormat_UL == Reference_X.ChipFormat_UL;
  bool ByUserConfig_B = Board_State_X.pGenlockUserConfig_UL[0] == Reference_X.SourceId_UL &&
                        Board_State_X.pGenlockUserConfig_UL[1] == Reference_X.ScpFormat_UL;
  return ByCommand_B || ByUserConfig_B;
}

bool GenlockRegister(const char *pNamespace_c, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
                     int *pResult_i) {
  CSimGenlockStore Store_X(pNamespace_c, Device_UL, false);
  if (!Store_X.IsValid())
    return false;
  SimGenlockState &State_X = Store_X.State();
  const SimGenlockLayout &Layout_X = State_X.Layout_X;
  if (pParam_X->Operation_UL == REGISTER_ACCESS_SET) {
    // The count comes from the mapped file, so the array size bounds the loop as well.
    for (uint32_t Index_UL = 0; Index_UL < Layout_X.RecordedCount_UL && Index_UL < SIM_GENLOCK_RECORDED_REGISTERS;
         Index_UL++) {
      if (!Same(Layout_X.pRecorded_X[Index_UL], *pParam_X))
        continue;
      SimGenlockRecord &Record_X = State_X.pRecord_X[Index_UL];
      // The count goes on rising after the buffer is full: after 1025 writes it is 1025, and the
      // first 1024 words are kept.
      if (Record_X.Count_UL < SIM_GENLOCK_RECORD_WORDS)
        Record_X.pWord_UL[Record_X.Count_UL] = pParam_X->Value_UL;
      Record_X.Count_UL++;
    }
    return false;
  }
  if (pParam_X->Operation_UL != REGISTER_ACCESS_GET)
    return false;
  const SimGenlockReference &Reference_X = State_X.Reference_X;
  if (Layout_X.HasStatus_UL && Same(Layout_X.Status_X, *pParam_X)) {
    uint32_t Word_UL = 0;
    if (Reference_X.Present_UL)
      Word_UL |= Layout_X.PresentMask_UL;
    if (IsLocked(pNamespace_c, Device_UL, State_X))
      Word_UL |= Layout_X.LockedMask_UL;
    pParam_X->Value_UL = Word_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (Layout_X.HasStatus2_UL && Same(Layout_X.Status2_X, *pParam_X)) {
    // The controller reports the source it was configured with, and the
    // format it detects on that source when the reference is there.
    uint32_t SourceId_UL = 0;
    {
      SimBoardStore_NS::CSimBoardStore Board_X(pNamespace_c, Device_UL);
      if (Board_X.IsValid())
        SourceId_UL = Board_X.State().pGenlockUserConfig_UL[0];
    }
    uint32_t Word_UL = Place(SourceId_UL, Layout_X.SourceIdMask_UL);
    // Format bits need the reference on the configured source. With source 9 configured and a
    // present reference on 9, the black-burst field carries ScpFormat_UL; with source 1 only the
    // identifier is reported.
    bool Detected_B = Reference_X.Present_UL && Reference_X.SourceId_UL == SourceId_UL;
    if (Detected_B && SourceId_UL == SOURCE_ID_BLACKBURST)
      Word_UL |= Place(Reference_X.ScpFormat_UL, Layout_X.BlackburstFormatMask_UL);
    if (Detected_B && SourceId_UL == SOURCE_ID_MULTICARD_SYNC)
      Word_UL |= Place(Reference_X.ScpFormat_UL, Layout_X.MulticardSyncFormatMask_UL);
    pParam_X->Value_UL = Word_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  return false;
}

} // namespace SimGenlock_NS
