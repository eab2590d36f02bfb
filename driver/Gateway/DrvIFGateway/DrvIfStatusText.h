#pragma once
// The text of a driver status for messages: "Unknown" for a value outside
// the protocol's table. A static text, never null.

#include <cstdint>

const char *DrvIfStatus_ToString(uint32_t Status_UL);
