/*
 * Forwards each request to one function of the core library, passing the open board's handle, or
 * its index for the register key query. Where the library returns a status, api_error_to_exception
 * checks it with a fixed context text; the register key and access record queries hand back the
 * library's own answer. Numeric outputs land in 32-bit locals first and are converted on return.
 * The handle is fetched from the board at each call, so nothing here caches it.
 */
#include "wrapper/board_hidden.h"

#include "wrapper/error.h"
#include "wrapper/helper_hidden.h"

namespace Trelvane::Wrapper {

bool Board::Hidden::get_register_key_status(ZEP_BRD_FIRMWARE_TYPE firmware) const {
  // Goes by board index instead of handle; a nonzero answer of any value reads as true.
  return ZEPI_GetBoardRegisterKeyStatus(static_cast<int>(board_.index_), firmware) != 0;
}

void Board::Hidden::start_low_level_access_recording() const {
  api_error_to_exception(ZEPI_StartLowLevelAccessesRecording(handle()), "Failed to start low-level access recording");
}

void Board::Hidden::stop_low_level_access_recording() const {
  api_error_to_exception(ZEPI_StopLowLevelAccessesRecording(handle()), "Failed to stop low-level access recording");
}

ZEP_LOW_LEVEL_RECORD_LIST Board::Hidden::get_low_level_access_records() const {
  return ZEPI_GetLowLevelAccessesRecords(handle());
}

std::string Board::Hidden::get_debug_info() const {
  // The lambda captures nothing and fits the core function to the callback shape the helper calls
  // with a buffer and its size.
  return get_debug_info_helper(
      [](void *board, char *buffer, unsigned int *size) { return ZEPI_GetDebugBoardInfo(board, buffer, size); },
      handle());
}

std::pair<uint64_t, uint64_t> Board::Hidden::get_stream_index_and_base(ZEP_STREAMTYPE type) const {
  // The core writes through 32-bit pointers, so the 64-bit pair cannot receive the values
  // directly; they widen on return.
  uint32_t index = 0;
  uint32_t base = 0;
  api_error_to_exception(ZEPI_GetStreamIndexAndBaseFromStreamType(handle(), type, &index, &base),
                         "Failed to get stream index and base");
  return {index, base};
}

uint64_t Board::Hidden::get_stream_property(unsigned long index, unsigned long base, unsigned long id,
                                            bool detect) const {
  uint32_t value = 0;
  // The three numbers are narrowed to 32 bits, so callers must keep them within that range.
  api_error_to_exception(ZEPI_GetStreamPropertyFromIndex(handle(), static_cast<uint32_t>(index),
                                                         static_cast<uint32_t>(base), static_cast<uint32_t>(id),
                                                         detect ? 1 : 0, &value),
                         "Failed to get stream property");
  return value;
}

StreamStateInfo Board::Hidden::get_stream_state(unsigned long index, unsigned long base) const {
  uint32_t in_use = 0;
  uint32_t state = 0;
  uint32_t processing_mode = 0;
  // Starts at the same default as StreamStateInfo::type, because zero could be mistaken for a
  // stream type.
  uint32_t type = NB_ZEP_STREAMTYPES;
  uint32_t process_guid = 0;
  api_error_to_exception(ZEPI_GetStreamState(handle(), static_cast<uint32_t>(index), static_cast<uint32_t>(base),
                                             &in_use, &state, &processing_mode, &type, &process_guid),
                         "Failed to get stream state");
  StreamStateInfo info;
  info.in_use = in_use != 0;
  info.state = state;
  info.processing_mode = processing_mode;
  info.type = static_cast<ZEP_STREAMTYPE>(type);
  info.process_guid = process_guid;
  return info;
}

} // namespace Trelvane::Wrapper
