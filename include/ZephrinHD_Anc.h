/* ZephrinHD: ancillary packets of a slot.
 *
 * A slot of a stream that carries ancillary data keeps, per sample type and
 * line (lines counted from 1), a list of packets in the horizontal blanking
 * (HANC) and one in the vertical blanking (VANC). A receive slot fills them
 * from what the board captured on the first access after the lock; on a
 * transmit slot the application fills them and the library hands them to the
 * board when the slot is unlocked. Packets and their words belong to the
 * slot and stay valid until the slot is unlocked. */
#ifndef ZEPHRINHD_ANC_H
#define ZEPHRINHD_ANC_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

/* One ancillary packet (48 bytes). The user data words are 10-bit values in
 * 16-bit words, bits 8 and 9 the parity bits. The fields after InHANC_B
 * belong to the slot: the application never writes them. */
typedef struct _ZEP_ANCPACKET {
  uint8_t DID_UB;         /* data identifier */
  uint8_t SDID_UB;        /* secondary data identifier, or data block number */
  uint8_t DataCount_UB;   /* number of user data words */
  uint8_t Reserved_UB[5];
  uint16_t *pUserData_UW; /* the user data words */
  uint32_t InHANC_B;      /* 1: horizontal ancillary space; 0: vertical */
  uint32_t Reserved_UL;
  uint32_t Dynamic_B;     /* allocated outside the slot's pools */
  uint32_t Reserved2_UL;
  struct _ZEP_ANCPACKET *pPrevious_X;
  struct _ZEP_ANCPACKET *pNext_X;
} ZEP_ANCPACKET;

/* The calls below work on a locked slot of a stream that carries ancillary
 * data (ZEPERR_INVALIDSTREAM otherwise); the line (1 to the standard's line
 * count) and the sample type are checked (ZEPERR_BADARG); in standard
 * definition the Y sample types stand for the C ones. A receive slot is
 * parsed from what the board captured on the first of these calls. */

/* HANC plus VANC packets of a line. */
ZEP_EXPORT uint32_t ZEP_SlotAncGetNbPackets(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                                            int32_t *pNbAncPackets);
/* The packet at an index (HANC packets first); ZEPERR_NOTFOUND and a null
 * packet past the last one. */
ZEP_EXPORT uint32_t ZEP_SlotAncGetPacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                                         int32_t PacketIndex, ZEP_ANCPACKET **ppAncPacket);
/* A packet of the slot with room for DataCount user words. */
ZEP_EXPORT uint32_t ZEP_SlotAncAllocatePacket(void *SlotHandle, uint8_t DataCount, ZEP_ANCPACKET **ppAncPacket);
/* Inserts a packet before the one at PacketIndex of its section (HANC or
 * VANC by its InHANC_B), -1 appending; ZEPERR_ANCLINEISFULL when the line
 * has no room for it. */
ZEP_EXPORT uint32_t ZEP_SlotAncInsertPacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                                            int32_t PacketIndex, ZEP_ANCPACKET *pAncPacket);
/* Removes the packet at PacketIndex of the HANC (InHANC 1) or VANC (0)
 * section; -1 empties it; any other InHANC value acts on both sections. */
ZEP_EXPORT uint32_t ZEP_SlotAncRemovePacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                                            int32_t PacketIndex, int32_t InHANC);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_ANC_H */
