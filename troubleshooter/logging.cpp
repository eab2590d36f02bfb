// The logging command: combining flags, read-modify-write of a mask, and the
// listing of a mask by flag name.

#include "logging.h"

namespace Trelvane::TroubleShooter::Logging {

namespace {

// ORs the flags together, so duplicates and overlaps change nothing: WARNING and ERROR of ApiFlag
// give 0x100 | 0x200 = 0x300. An empty list selects all 32 bits, named or not, so disabling with
// no flag clears the whole mask to 0.
template <typename Flag> unsigned combine(const std::vector<Flag> &flags) {
  if (flags.empty())
    return 0xFFFFFFFFu; // no flag named: all of them
  unsigned mask = 0;
  for (Flag flag : flags)
    mask |= static_cast<unsigned>(flag);
  return mask;
}

} // namespace

// print_dbg_mask passes one bit at a time, so the two-bit API_RECORDING is never matched from
// there: a mask of 0x3000 is listed as API_RECORDING_ENTER and API_RECORDING_EXIT.
const char *api_flag_to_string(ApiFlag flag) {
  switch (flag) {
  case ApiFlag::ENTER: return "ENTER";
  case ApiFlag::EXIT: return "EXIT";
  case ApiFlag::DEBUG: return "DEBUG";
  case ApiFlag::INFO: return "INFO";
  case ApiFlag::WARNING: return "WARNING";
  case ApiFlag::ERROR: return "ERROR";
  case ApiFlag::RETAIL: return "RETAIL";
  case ApiFlag::TRACE: return "TRACE";
  case ApiFlag::API_RECORDING_ENTER: return "API_RECORDING_ENTER";
  case ApiFlag::API_RECORDING_EXIT: return "API_RECORDING_EXIT";
  case ApiFlag::API_RECORDING: return "API_RECORDING";
  }
  // Reached for a value that is no enumerator, such as bit 0x1; print_dbg_mask prints no line for
  // a null name.
  return nullptr;
}

// Not interchangeable with the library version: 0x10 is DEBUG here but ENTER in ApiFlag. Bits
// above TRACE_DMA (0x8000000) yield null.
const char *driver_flag_to_string(DriverFlag flag) {
  switch (flag) {
  case DriverFlag::RETAIL: return "RETAIL";
  case DriverFlag::ERROR: return "ERROR";
  case DriverFlag::WARNING: return "WARNING";
  case DriverFlag::INFO: return "INFO";
  case DriverFlag::DEBUG: return "DEBUG";
  case DriverFlag::TRACE: return "TRACE";
  case DriverFlag::ENTER: return "ENTER";
  case DriverFlag::EXIT: return "EXIT";
  case DriverFlag::ISR_RETAIL: return "ISR_RETAIL";
  case DriverFlag::ISR_ERROR: return "ISR_ERROR";
  case DriverFlag::ISR_WARNING: return "ISR_WARNING";
  case DriverFlag::ISR_INFO: return "ISR_INFO";
  case DriverFlag::ISR_DEBUG: return "ISR_DEBUG";
  case DriverFlag::ISR_TRACE: return "ISR_TRACE";
  case DriverFlag::ISR_ENTER: return "ISR_ENTER";
  case DriverFlag::ISR_EXIT: return "ISR_EXIT";
  case DriverFlag::DPC_RETAIL: return "DPC_RETAIL";
  case DriverFlag::DPC_ERROR: return "DPC_ERROR";
  case DriverFlag::DPC_WARNING: return "DPC_WARNING";
  case DriverFlag::DPC_INFO: return "DPC_INFO";
  case DriverFlag::DPC_DEBUG: return "DPC_DEBUG";
  case DriverFlag::DPC_TRACE: return "DPC_TRACE";
  case DriverFlag::DPC_ENTER: return "DPC_ENTER";
  case DriverFlag::DPC_EXIT: return "DPC_EXIT";
  case DriverFlag::IOCTL: return "IOCTL";
  case DriverFlag::TRACE_ISR: return "TRACE_ISR";
  case DriverFlag::TRACE_ALLOC: return "TRACE_ALLOC";
  case DriverFlag::TRACE_DMA: return "TRACE_DMA";
  }
  return nullptr;
}

const char *driver_to_string(Driver driver) {
  switch (driver) {
  case Driver::KAVRA: return "KAVRA";
  case Driver::ZENTO: return "ZENTO";
  }
  return nullptr;
}

Status set(bool enable, unsigned mask, std::function<unsigned()> read, std::function<void(unsigned)> write) {
  unsigned current = 0;
  try {
    current = read();
  } catch (...) {
    current = 0; // an unreadable mask is started afresh
  }
  // Bits outside mask keep the value read. With current 0x300 and mask 0x100, enabling gives 0x300
  // and disabling gives 0x200.
  const unsigned updated = enable ? (current | mask) : (current & ~mask);
  try {
    write(updated);
  } catch (const std::exception &error) {
    std::cerr << "Failed to write flags mask (" << std::dec << mask << ")" << std::endl;
    std::cerr << error.what() << std::endl;
    return Failure;
  }
  return Success;
}

Status set_api(bool enable, const std::vector<ApiFlag> &flags, const Files &files) {
  Status status = set(
      enable, combine(flags), [&] { return read_api_debug_mask(files); },
      [&](unsigned mask) { write_api_debug_mask(mask, files); });
  // The listing reads the file again, so it shows what was stored rather than what was computed,
  // and a failed reading turns the status into Failure.
  return status != Success ? status : print_api(files);
}

Status print_api(const Files &files) {
  return print_dbg_mask<ApiFlag>([&] { return read_api_debug_mask(files); }, api_flag_to_string);
}

// Drivers are written in order and the first failure ends the loop, so earlier drivers keep their
// new masks and nothing is listed. An empty driver list writes nothing and succeeds.
Status set_driver(bool enable, const std::vector<Driver> &drivers, const std::vector<DriverFlag> &flags,
                  const Files &files) {
  const unsigned mask = combine(flags);
  for (Driver driver : drivers) {
    Status status = set(
        enable, mask, [&] { return read_driver_debug_mask(driver, files); },
        [&](unsigned value) { write_driver_debug_mask(driver, value, files); });
    if (status != Success)
      return status;
  }
  return print_driver(drivers, files);
}

Status print_driver(const std::vector<Driver> &drivers, const Files &files) {
  for (Driver driver : drivers) {
    const char *name = driver_to_string(driver);
    // Streaming a null char pointer is undefined behaviour, hence the empty text for a driver
    // without a name. The heading comes before the read, so it appears even if the read fails.
    std::cout << (name ? name : "") << std::endl;
    Status status =
        print_dbg_mask<DriverFlag>([&] { return read_driver_debug_mask(driver, files); }, driver_flag_to_string);
    if (status != Success)
      return status;
  }
  return Success;
}

} // namespace Trelvane::TroubleShooter::Logging
