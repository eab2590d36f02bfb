// troubleshooter: the report of the boards, gateways and streams of this
// machine, and the switches of the debug logging.

#include "command_line.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv) {
  try {
    return Trelvane::TroubleShooter::run_command_line(argc, argv, Trelvane::TroubleShooter::Logging::Files());
  } catch (const std::exception &error) {
    std::cerr << "**Error: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "**Error: unexpected failure" << std::endl;
  }
  return Trelvane::TroubleShooter::kUnexpectedFailure;
}
