#pragma once

#include "wrapper/error.h"

#include <exception>

namespace Trelvane::TroubleShooter {

// A failure of one device or channel on standard error: the message, then the
// core's error text (without the line end it carries, so that no empty line
// follows).
void report_api_error(const Wrapper::ApiException &error);
// A failure of another kind while one device is read, on standard error.
void report_device_error(const std::exception &error);
void report_device_error();

} // namespace Trelvane::TroubleShooter
