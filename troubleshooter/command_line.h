#pragma once
// The troubleshooter's command line: parses the arguments and runs one
// command, whose status is the exit code.
//
// Exit codes: 0 success; "info": 1 no system information, 2 invalid device
// index, 3 no device; "logging": 1 a mask could not be read or written;
// 4 an unexpected failure (main); 100 and above: the command line was refused.

#include "logging.h"

namespace Trelvane::TroubleShooter {

constexpr const char *kVersion = "2.1.0";
constexpr int kUnexpectedFailure = 4;

// The whole program but for the last-resort catch of main; the mask files
// are those given (the system's in main).
int run_command_line(int argc, const char *const *argv, const Logging::Files &files);

} // namespace Trelvane::TroubleShooter
