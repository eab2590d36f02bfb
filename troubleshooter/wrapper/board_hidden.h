#pragma once
// The core library's internal services for an open board: streams that any
// process has opened, found by their record index; recording of the board's
// low-level accesses (kept per thread by the core: start, stop and read on
// the thread whose accesses are wanted); the board's debug text; whether the
// firmware version check of a firmware part is switched off. Built on the
// stack next to its board, never outliving it.

#include "core/Api/ZephrinHD_Internal.h"
#include "wrapper/board.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Trelvane::Wrapper {

struct StreamStateInfo {
  bool in_use = false;
  uint32_t state = 0;
  uint64_t processing_mode = 0;
  ZEP_STREAMTYPE type = NB_ZEP_STREAMTYPES;
  uint64_t process_guid = 0;
};

class Board::Hidden {
public:
  explicit Hidden(Board &board) : board_(board) {}

  bool get_register_key_status(ZEP_BRD_FIRMWARE_TYPE firmware) const;
  void start_low_level_access_recording() const;
  void stop_low_level_access_recording() const;
  ZEP_LOW_LEVEL_RECORD_LIST get_low_level_access_records() const;
  std::string get_debug_info() const;
  std::pair<uint64_t, uint64_t> get_stream_index_and_base(ZEP_STREAMTYPE type) const;
  uint64_t get_stream_property(unsigned long index, unsigned long base, unsigned long id, bool detect) const;
  StreamStateInfo get_stream_state(unsigned long index, unsigned long base) const;

private:
  void *handle() const { return board_.handles_->get(); }

  Board &board_;
};

} // namespace Trelvane::Wrapper
