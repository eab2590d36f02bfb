#pragma once
// The SDI call of a stream that the capture-line calls reach through its
// handle.

#include "core/Sdi/SdiBrdRecords.h"

#include <cstdint>

class ISdiStream {
public:
  virtual ~ISdiStream() = default;
  // A table of 64 lines to capture on one link of the stream (0 to 3).
  virtual uint32_t VbiSetCaptureLines(SDI_VBILINE *pLines_X, int Channel_i) = 0;
};
