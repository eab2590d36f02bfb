#pragma once
// The timing rules of ST 2110-20 streams, as the ST 2110 extension applies
// them when a stream is initialised: the automatic TR offset of a public
// video standard, whether a TR offset fits the frame (or field) period, and
// the 2160-line rates the boards cannot carry. Stateless.

#include <cstdint>

namespace Ip2110Timing_NS {

// The stored TR offset that asks for the automatic value.
constexpr uint32_t TR_OFFSET_AUTOMATIC = 0xFFFFFFFF;

// Frame period in microseconds of a public standard; 0 for an unknown one.
double FramePeriodUs(uint32_t Standard_UL);
// The automatic TR offset in microseconds (truncated); TR_OFFSET_AUTOMATIC
// for a standard that has none (an interlaced raster of other than 1080
// active lines, an unknown standard), which then fits no period.
uint32_t AutomaticTrOffsetUs(uint32_t Standard_UL);
// The offset is below the frame period (progressive) or half of it
// (interlaced), both truncated to whole microseconds.
bool TrOffsetFits(uint32_t Standard_UL, uint32_t TrOffsetUs_UL);
// False for the 2160-line standards above 59 frames a second.
bool StandardCanStream(uint32_t Standard_UL);

} // namespace Ip2110Timing_NS
