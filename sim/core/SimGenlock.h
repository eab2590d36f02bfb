#pragma once
// The genlock circuit of a simulated board: a reference input whose
// presence, format and lock a test sets, the genlock status registers that
// report it, and a record of the words written to the timing-generator and
// offset registers. The register places are the board's: a test (later a
// board model) gives them with the layout. A device without a layout has
// no genlock model and its registers behave as plain memory.
//
// State: one file per device, "/dev/shm/zephrinhd-sim-<ns>.genlock<device>",
// made by the control API and removed with the namespace. Every access runs
// under the namespace's state lock.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimFileMaps.h"

#include <cstdint>
#include <string>

namespace SimGenlock_NS {

constexpr uint32_t SIM_GENLOCK_RECORDED_REGISTERS = 8;
constexpr uint32_t SIM_GENLOCK_RECORD_WORDS = 1024;

// How the reference's lock is decided.
enum SIM_GENLOCK_LOCK : uint32_t {
  // Locked while the reference is present and the board's genlock asks for
  // its format: the controller's genlock-enable command with the reference's
  // chip code, or a user configuration naming the reference's source
  // identifier and controller format code.
  SIM_GENLOCK_LOCK_FOLLOW = 0,
  SIM_GENLOCK_LOCK_FORCED_ON = 1,
  SIM_GENLOCK_LOCK_FORCED_OFF = 2,
};

struct SimGenlockRegister {
  uint32_t Bar_UL;
  uint32_t Offset_UL;
};

struct SimGenlockLayout {
  // Status register: reference-present and genlock-locked bits.
  uint32_t HasStatus_UL;
  SimGenlockRegister Status_X;
  uint32_t PresentMask_UL;
  uint32_t LockedMask_UL;
  // Second status register of the controller-programmed boards: the
  // configured source identifier and the detected black-burst and
  // multi-card-sync format codes (controller numbering).
  uint32_t HasStatus2_UL;
  SimGenlockRegister Status2_X;
  uint32_t SourceIdMask_UL;
  uint32_t BlackburstFormatMask_UL;
  uint32_t MulticardSyncFormatMask_UL;
  // Registers whose writes are recorded, in order.
  uint32_t RecordedCount_UL;
  SimGenlockRegister pRecorded_X[SIM_GENLOCK_RECORDED_REGISTERS];
};

struct SimGenlockReference {
  uint32_t Present_UL;
  uint32_t ChipFormat_UL;  // the genlock chip's code of the reference format
  uint32_t ScpFormat_UL;   // the controller's code of the same format
  uint32_t SourceId_UL;    // controller source identifier: 1-4 RX0-RX3, 9 black burst, 10 multi-card sync
  uint32_t Lock_UL;        // SIM_GENLOCK_LOCK
};

struct SimGenlockRecord {
  uint32_t Count_UL; // words written since the record was cleared (may exceed the kept ones)
  uint32_t pWord_UL[SIM_GENLOCK_RECORD_WORDS];
};

struct SimGenlockState {
  uint32_t Magic_UL;
  SimGenlockLayout Layout_X;
  SimGenlockReference Reference_X;
  SimGenlockRecord pRecord_X[SIM_GENLOCK_RECORDED_REGISTERS];
};

std::string GenlockStatePath(const char *pNamespace_c, uint32_t Device_UL);

// A mapping of one device's genlock state for one access. With Create_B
// false a device without a genlock model gives an invalid mapping.
class CSimGenlockStore {
public:
  CSimGenlockStore(const char *pNamespace_c, uint32_t Device_UL, bool Create_B);
  ~CSimGenlockStore();
  CSimGenlockStore(const CSimGenlockStore &) = delete;
  CSimGenlockStore &operator=(const CSimGenlockStore &) = delete;
  bool IsValid() const { return mpState_X != nullptr; }
  SimGenlockState &State() { return *mpState_X; }

private:
  CSimGenlockStore(const std::string &Path, bool Create_B);
  int mFile_i = -1;
  // This process's mapping of the file, kept between accesses.
  SimFileMaps_NS::CSimMappedFile mState_O;
  SimGenlockState *mpState_X = nullptr;
};

// Whether the reference is locked now (the board file gives what the
// controller was asked for).
bool IsLocked(const char *pNamespace_c, uint32_t Device_UL, const SimGenlockState &State_X);

// A register access: records a write to a recorded register (the access then
// goes on as usual), answers a read of a status register. True when the
// access was answered here, with the driver status in *pResult_i. Asked only
// for a device whose GenlockModel_UL is set.
bool GenlockRegister(const char *pNamespace_c, uint32_t Device_UL,
                     SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);

} // namespace SimGenlock_NS
