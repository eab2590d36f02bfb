#pragma once
// Values of the core colour types that the display converters need beyond
// the enumerators the video tables define.

#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"

// "No core encoding": the converters' tables map an encoding that has no
// core equivalent to this value, and the lookups report it as missing.
constexpr _CORE_COLOR_ENCODING CORE_CE_NONE = static_cast<_CORE_COLOR_ENCODING>(18);
// 6 bits per component, the code of a DisplayPort depth field of 0.
constexpr _CORE_BITS_PER_COMPONENT CORE_BPC_6 = static_cast<_CORE_BITS_PER_COMPONENT>(0);
