#pragma once

#include "wrapper/error.h"

namespace Trelvane::TroubleShooter {

// A failure of one device or channel on standard error: the message, then the
// core's error text (without the line end it carries, so that no empty line
// follows).
void report_api_error(const Wrapper::ApiException &error);

} // namespace Trelvane::TroubleShooter
