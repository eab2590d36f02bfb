/*
 * Writes device failures to standard error, flushing line by line, and trims every trailing CR or
 * LF from a copy of the detail, since the exception is const.
 */
#include "helper.h"

#include <iostream>

namespace Trelvane::TroubleShooter {

void report_api_error(const Wrapper::ApiException &error) {
  std::string detail = error.detail;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r'))
    detail.pop_back();
  std::cerr << error.what() << std::endl;
  std::cerr << detail << std::endl;
}

void report_device_error(const std::exception &error) { std::cerr << "**Error: " << error.what() << std::endl; }

void report_device_error() { std::cerr << "**Error: unexpected failure" << std::endl; }

} // namespace Trelvane::TroubleShooter
