// The captured-lines table of an SDI receiver: the lines whose samples the
// board captures as VBI lines into its ANC playlists. The library programs
// it entry by entry through a parameter-address and parameter-data register
// pair, each family at its own addresses; the models hand each entry here,
// and a receiver keeps of the VBI lines that reach it those its table names.

#pragma once

#include "sim/core/SimState.h"
#include "sim/core/SimStreamState.h"

#include <cstdint>

namespace SimVbiLines_NS {

constexpr uint32_t TABLE_ENTRIES = 64;
constexpr uint32_t NO_LINE = 0x7FF;

// True for the driver of a board family whose SDI receivers have a
// captured-lines table (the others carry VBI lines as played).
bool HasTable(const char *pDriverName_c);

// Entry Index_UL of receive channel Rx_UL's table becomes the low 13 bits of
// Entry_UL (outside the table: nothing changes).
void Program(SimState_NS::SimStreamDevice &Device_X, uint32_t Rx_UL, uint32_t Index_UL, uint32_t Entry_UL);

// True when an entry of receive channel Rx_UL's table names Line_UL with at
// least one capture flag.
bool Captured(const SimState_NS::SimStreamDevice &Device_X, uint32_t Rx_UL, uint32_t Line_UL);

// A whole ANC playlist of Size_UL bytes (its size word, then records up to
// the end marker) as receive channel Rx_UL captures it: the VBI line records
// whose line the table does not name are left out, the rest move up and the
// size word follows. Returns the new size; a buffer that is no whole
// playlist is left as it is.
uint32_t KeepTableLines(const SimState_NS::SimStreamDevice &Device_X, uint32_t Rx_UL, uint8_t *pData_UB,
                        uint32_t Size_UL);

} // namespace SimVbiLines_NS
