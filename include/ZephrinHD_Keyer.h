/*
 * ZephrinHD SDK: the keyer of SDI boards. Keyer settings are board
 * properties and capabilities (_ZEP_KEYER_BOARDPROPERTY,
 * _ZEP_KEYER_BOARD_CAPABILITY); this header holds the palette call.
 */
#ifndef ZEPHRINHD_KEYER_H
#define ZEPHRINHD_KEYER_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"

ZEP_EXTERN_C_BEGIN

/* Loads the palette of the keyer that serves the transmit channel of an SDI
 * stream: NbEntries entries of NbComponentsPerEntry 32-bit components each
 * (the keyer takes four, c0 c1 c2 c3, and keeps their low bytes).
 * ZEPERR_INVALIDHANDLE for a handle that is not an SDI stream or a board
 * without keyer extension; ZEPERR_INVALIDPOINTER for a null palette;
 * ZEPERR_BADARG for more than 256 entries or another count of components
 * than 4; ZEPERR_TXPROPERTY for a receive stream; ZEPERR_INCOHERENTLIBSTATE
 * when the board reports no keyer. Thread class: takes the board lock. */
ZEP_EXPORT uint32_t ZEP_SendStreamPalette(void *StreamHandle, uint32_t *pPalette, uint32_t NbEntries,
                                          uint32_t NbComponentsPerEntry);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_KEYER_H */
