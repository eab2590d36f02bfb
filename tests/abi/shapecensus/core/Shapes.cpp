// What only a source file declares: the census reads the headers alone.
#include "Shapes.h"

uint32_t Hidden(uint32_t A_UL);
uint32_t Twice(uint64_t A_ULL);
