#pragma once
// The words the QuarlM boards' driver writes into the information of a
// received set, as indexes into _BUFFER_INFO::pDriverWord_UL (its first word
// is word 115 of the record): the sub-frame index (record word 115) and the
// 27 MHz board time of the set's start, low then high (words 116 and 117).

#include <cstdint>

namespace CQuarlMDrvIF_NS {

enum QUARLM_DRIVER_WORD : uint32_t {
  QMINFO_SUBFRAME = 0,
  QMINFO_TS27_LOW = 1,
  QMINFO_TS27_HIGH = 2,
};

} // namespace CQuarlMDrvIF_NS
