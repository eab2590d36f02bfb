#pragma once
// The "logging" command: the debug mask of the libraries (in their
// configuration file) and of the kernel driver modules (as their "DbgMask"
// module option), shown by flag name and changed flag by flag.

#include "Repository/Dbg/ConfigFile.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <iomanip>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace Trelvane::TroubleShooter::Logging {

enum class ApiFlag : uint32_t {
  ENTER = 0x10,
  EXIT = 0x20,
  DEBUG = 0x40,
  INFO = 0x80,
  WARNING = 0x100,
  ERROR = 0x200,
  RETAIL = 0x400,
  TRACE = 0x800,
  API_RECORDING_ENTER = 0x1000,
  API_RECORDING_EXIT = 0x2000,
  API_RECORDING = 0x3000,
};

// The driver flags share words with the library flags but not their bits.
enum class DriverFlag : uint32_t {
  RETAIL = 0x1,
  ERROR = 0x2,
  WARNING = 0x4,
  INFO = 0x8,
  DEBUG = 0x10,
  TRACE = 0x20,
  ENTER = 0x40,
  EXIT = 0x80,
  ISR_RETAIL = 0x100,
  ISR_ERROR = 0x200,
  ISR_WARNING = 0x400,
  ISR_INFO = 0x800,
  ISR_DEBUG = 0x1000,
  ISR_TRACE = 0x2000,
  ISR_ENTER = 0x4000,
  ISR_EXIT = 0x8000,
  DPC_RETAIL = 0x10000,
  DPC_ERROR = 0x20000,
  DPC_WARNING = 0x40000,
  DPC_INFO = 0x80000,
  DPC_DEBUG = 0x100000,
  DPC_TRACE = 0x200000,
  DPC_ENTER = 0x400000,
  DPC_EXIT = 0x800000,
  IOCTL = 0x1000000,
  TRACE_ISR = 0x2000000,
  TRACE_ALLOC = 0x4000000,
  TRACE_DMA = 0x8000000,
};

enum class Driver : uint32_t { KAVRA = 0, ZENTO = 1 };

enum Status : int { Success = 0, Failure = 1 };

// Where the masks live: the system's files, or the same layout under another
// root (a fixture, an image being prepared).
struct Files {
  std::string config_file = ZEP_CONFIG_FILE_PATH;
  std::string modprobe_dir = "/etc/modprobe.d";

  static Files under(const std::string &root) { return {root + ZEP_CONFIG_FILE_PATH, root + "/etc/modprobe.d"}; }
};

// Storage. Failures throw: std::runtime_error with a short text,
// std::filesystem::filesystem_error for an option directory that cannot be
// listed, std::out_of_range for a number too long to be a mask.
unsigned read_api_debug_mask(const Files &files = Files());
void write_api_debug_mask(unsigned mask, const Files &files = Files());
unsigned read_driver_debug_mask(Driver driver, const Files &files = Files());
void write_driver_debug_mask(Driver driver, unsigned mask, const Files &files = Files());
std::string get_driver_name(Driver driver);
std::regex get_driver_debug_regex(Driver driver);
std::string mask_to_string(unsigned mask);

// Operations of the command; each returns its exit status.
Status set_api(bool enable, const std::vector<ApiFlag> &flags, const Files &files = Files());
Status print_api(const Files &files = Files());
Status set_driver(bool enable, const std::vector<Driver> &drivers, const std::vector<DriverFlag> &flags,
                  const Files &files = Files());
Status print_driver(const std::vector<Driver> &drivers, const Files &files = Files());
Status set(bool enable, unsigned mask, std::function<unsigned()> read, std::function<void(unsigned)> write);

const char *api_flag_to_string(ApiFlag flag);
const char *driver_flag_to_string(DriverFlag flag);
const char *driver_to_string(Driver driver);

template <typename Flag>
Status print_dbg_mask(std::function<unsigned()> read, std::function<const char *(Flag)> name) {
  try {
    const unsigned mask = read();
    std::cout << "Debug mask: 0x" << std::hex << std::nouppercase << std::setw(8) << std::setfill('0') << mask
              << std::dec << std::setfill(' ') << std::endl;
    if (mask == 0xFFFFFFFFu) {
      std::cout << "\tAll flags are enabled" << std::endl;
    } else if (mask == 0) {
      std::cout << "\tNo flags are enabled" << std::endl;
    } else {
      for (unsigned bit = 0; bit < 32; ++bit) {
        const unsigned value = 1u << bit;
        if (!(mask & value))
          continue;
        if (const char *text = name(static_cast<Flag>(value)))
          std::cout << "\t" << text << ": enabled" << std::endl;
      }
    }
  } catch (const std::exception &error) {
    std::cerr << error.what() << std::endl;
    return Failure;
  }
  return Success;
}

} // namespace Trelvane::TroubleShooter::Logging
