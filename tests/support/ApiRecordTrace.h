#pragma once
// The enter and exit records an exported call writes to the trace: the call
// runs with the two record bits of the debug mask set, and the mask is
// cleared afterwards.

#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <functional>
#include <string>

inline std::string TracedApiRecords(const std::function<void()> &Call) {
  GL_DbgMask_UL = 0x3000;
  StderrCapture Capture;
  Call();
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  return Trace;
}
