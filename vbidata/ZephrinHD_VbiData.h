/* libzephrinhd_vbidata: closed captions, wide-screen signalling, active
 * format description, teletext and subtitles in the blanking data of SDI
 * slots. An application links this library beside libzephrinhd and calls it
 * on the locked slots of running streams that carry ancillary data.
 *
 * Thread class: calls on different slots may run on different threads;
 * calls on one slot must not overlap. The library starts no thread and takes
 * no lock. Every call returns a _ZEP_ERRORCODE. */
#ifndef ZEPHRINHD_VBIDATA_H
#define ZEPHRINHD_VBIDATA_H

#include <stdint.h>

#include "ZephrinHD.h"

ZEP_EXTERN_C_BEGIN

/* Carriage of closed captions (ZEP_CC_SLOT.Type_UL). */
typedef enum _ZEP_CC_TYPE {
  ZEP_CC_LINE21 = 0,   /* CEA-608 line 21 waveform on a VBI line (NTSC only) */
  ZEP_CC_608_ANC = 1,  /* CEA-608 byte pairs in ancillary packets */
  ZEP_CC_708_CDP = 2,  /* CEA-708 caption distribution packet */
  NB_ZEP_CC_TYPE = 3
} ZEP_CC_TYPE;

/* Closed captions (108 bytes). */
typedef struct _ZEP_CC_SLOT {
  uint32_t Type_UL;  /* _ZEP_CC_TYPE */
  uint32_t Line1_UL; /* field 1 line, first CEA-608 packet or CDP line; 0: default (line 21 / 12) or search */
  uint32_t Line2_UL; /* field 2 line (line 21 carriage: default 284) or second CEA-608 packet line */
  int32_t DataSize_i; /* bytes in pData_UB; embedding accepts at most 90 */
  /* Line 21: field 1 bytes 0-1, field 2 bytes 2-3 (odd parity in bit 7).
   * CEA-608 packets: one or two triplets of user words. CDP: the cc_data
   * triplets as carried. */
  uint8_t pData_UB[92];
} ZEP_CC_SLOT;

/* Wide-screen signalling of 625-line slots (8 bytes). */
typedef struct _ZEP_WSS_SLOT {
  uint32_t Line_UL; /* 0: line 23, written back */
  uint32_t Bits_UL; /* the 14 WSS bits, bit 0 sent first */
} ZEP_WSS_SLOT;

/* Active format description (12 bytes). */
typedef struct _ZEP_AFD_SLOT {
  uint32_t Value_UL; /* bits 4-1 the AFD code, bit 0 the aspect-ratio flag */
  uint32_t Line_UL;  /* 0: the carriage's default line(s) */
  uint32_t Type_UL;  /* 0: ancillary packet; any other value: coded on a VBI line */
} ZEP_AFD_SLOT;

/* The page header of a teletext row 0 (100 bytes). */
typedef struct _ZEP_TELETEXT_HEADER {
  uint32_t PageTens_UL;           /* 4 bits */
  uint32_t PageUnits_UL;          /* 4 bits */
  uint32_t SubCodeS1_UL;          /* 4 bits */
  uint32_t SubCodeS2_UL;          /* 3 bits */
  uint32_t SubCodeS3_UL;          /* 4 bits */
  uint32_t SubCodeS4_UL;          /* 2 bits */
  uint32_t pControlBits_UL[11];   /* C4 to C14, 0 or 1 each */
  uint8_t pDisplay_UB[32];        /* odd parity in bit 7 */
} ZEP_TELETEXT_HEADER;

/* The payload of a teletext packet: 40 bytes, bit 0 of each sent first, or
 * the page header of row 0. */
typedef union _ZEP_TELETEXT_PAYLOAD {
  uint8_t pData_UB[40];
  ZEP_TELETEXT_HEADER Header_X;
} ZEP_TELETEXT_PAYLOAD;

/* One teletext packet as an OP-42 record holds it (108 bytes). */
typedef struct _ZEP_TELETEXT_PACKET {
  int32_t Magazine_i;        /* 0 to 7 (0: magazine 8); extraction: wanted in (-1 any), found out (-1 none) */
  uint32_t PacketNumber_UL;  /* row 0 to 31 */
  ZEP_TELETEXT_PAYLOAD Payload_X;
} ZEP_TELETEXT_PACKET;

/* One teletext packet on a VBI line of a 625-line slot (112 bytes). */
typedef struct _ZEP_TELETEXT_SLOT {
  int32_t Magazine_i;
  uint32_t PacketNumber_UL;
  ZEP_TELETEXT_PAYLOAD Payload_X;
  uint32_t Line_UL;
} ZEP_TELETEXT_SLOT;

/* OP-42 subtitles: two teletext packets of magazine 8 (224 bytes). */
typedef struct _ZEP_OP42_SLOT {
  ZEP_TELETEXT_PACKET pPacket_X[2];
  uint32_t Line1_UL; /* 0 in either line: lines 21 and 334, written back */
  uint32_t Line2_UL;
} ZEP_OP42_SLOT;

/* One teletext packet of an OP-47 subtitling packet (56 bytes). */
typedef struct _ZEP_OP47_ENTRY {
  uint32_t Line_UL;     /* VBI line the packet stands for (5 bits) */
  uint32_t Field_UL;    /* field flag */
  uint32_t Magazine_UL; /* 3 bits */
  uint32_t Row_UL;      /* 5 bits */
  uint8_t pData_UB[40]; /* as carried */
} ZEP_OP47_ENTRY;

/* OP-47 subtitling packet of HD slots (288 bytes). */
typedef struct _ZEP_OP47_SLOT {
  ZEP_OP47_ENTRY pEntry_X[5];
  uint32_t NbEntries_UL; /* embedding: 1 to 5; extraction: the number found */
  uint32_t Line_UL;      /* ancillary packet line; 0: line 12 on embedding, a search on extraction */
} ZEP_OP47_SLOT;

ZEP_EXPORT uint32_t ZEP_SlotExtractWSS(void *SlotHandle, ZEP_WSS_SLOT *pWssSlot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedWSS(void *SlotHandle, ZEP_WSS_SLOT *pWssSlot);
ZEP_EXPORT uint32_t ZEP_SlotExtractClosedCaptions(void *SlotHandle, ZEP_CC_SLOT *pCcSlot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedClosedCaptions(void *SlotHandle, ZEP_CC_SLOT *pCcSlot);
ZEP_EXPORT uint32_t ZEP_SlotExtractTeletext(void *SlotHandle, ZEP_TELETEXT_SLOT *pTeletextSlot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedTeletext(void *SlotHandle, ZEP_TELETEXT_SLOT *pTeletextSlot);
ZEP_EXPORT uint32_t ZEP_SlotExtractOP42Subtitles(void *SlotHandle, ZEP_OP42_SLOT *pOp42Slot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedOP42Subtitles(void *SlotHandle, ZEP_OP42_SLOT *pOp42Slot);
ZEP_EXPORT uint32_t ZEP_SlotExtractAFD(void *SlotHandle, ZEP_AFD_SLOT *pAfdSlot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedAFD(void *SlotHandle, ZEP_AFD_SLOT *pAfdSlot);
ZEP_EXPORT uint32_t ZEP_SlotExtractOP47(void *SlotHandle, ZEP_OP47_SLOT *pOp47Slot);
ZEP_EXPORT uint32_t ZEP_SlotEmbedOP47(void *SlotHandle, ZEP_OP47_SLOT *pOp47Slot);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_VBIDATA_H */
