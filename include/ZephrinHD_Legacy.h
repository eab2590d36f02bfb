/* ZephrinHD: the older index-based calls.
 *
 * Two board calls name a board by its global index: they open it, read a
 * fixed set of properties and close it again. The slot calls name a locked
 * slot by the ZEP_LEGACY_SLOT record that ZEP_LockSlot fills, handed back
 * with the stream handle; they reach the same slot objects as the handle
 * calls. */
#ifndef ZEPHRINHD_LEGACY_H
#define ZEPHRINHD_LEGACY_H

#include <stdint.h>

#include "ZephrinHD_Anc.h"
#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"
#include "ZephrinHD_Stream.h"

ZEP_EXTERN_C_BEGIN

typedef struct _ZEP_BOARDINFO {
  uint32_t DriverVersion_UL;
  uint32_t FirmwareVersion_UL;
  uint64_t SerialNumber_ULL; /* part 2 in the high 32 bits, part 1's low word in the low 32 */
  uint32_t BoardType_E; /* ZEP_BOARDTYPE */
} ZEP_BOARDINFO;

typedef struct _ZEP_BOARDINFO_EX {
  uint32_t DriverVersion_UL;
  uint32_t FirmwareVersion_UL;
  uint64_t SerialNumber_ULL;
  uint32_t BoardType_E; /* ZEP_BOARDTYPE */
  int32_t PCIeBus_B; /* 1 when the board negotiated PCIe lanes */
  uint32_t GenlockCircuitry_UL;
  int32_t LowProfile_B;
  uint32_t NbRxChannels_UL;
  uint32_t NbTxChannels_UL;
  uint64_t Reserved_ULL;
} ZEP_BOARDINFO_EX;

/* The first failing read ends them: the fields read before it are filled. */
ZEP_EXPORT uint32_t ZEP_GetBoardInfo(uint32_t BoardIndex, ZEP_BOARDINFO *pBoardInfo);
ZEP_EXPORT uint32_t ZEP_GetBoardInfoEx(uint32_t BoardIndex, ZEP_BOARDINFO_EX *pBoardInfo);
/* 0 nothing; 1 destroys this process's streams of the board; 2 also resets
 * the board; 3 as 2, then ZEPERR_NOTIMPLEMENTED. */
ZEP_EXPORT uint32_t ZEP_ResetBoard(void *BoardHandle, uint32_t ResetType);

ZEP_EXPORT uint32_t ZEP_LockSlot(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot);
ZEP_EXPORT uint32_t ZEP_UnlockSlot(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot);
ZEP_EXPORT uint32_t ZEP_AncGetNbPackets(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                        ZEP_SAMPLETYPE AncStream, int32_t *pNbAncPackets);
ZEP_EXPORT uint32_t ZEP_AncGetPacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                     ZEP_SAMPLETYPE AncStream, int32_t PacketIndex, ZEP_ANCPACKET **ppAncPacket);
/* A packet of the stream, outside any slot, freed once a slot it was
 * inserted into is used again. */
ZEP_EXPORT uint32_t ZEP_AncAllocatePacket(void *StreamHandle, uint8_t DataCount, ZEP_ANCPACKET **ppAncPacket);
ZEP_EXPORT uint32_t ZEP_AncAllocatePacketEx(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, uint8_t DataCount,
                                            ZEP_ANCPACKET **ppAncPacket);
ZEP_EXPORT uint32_t ZEP_AncInsertPacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                        ZEP_SAMPLETYPE AncStream, int32_t PacketIndex, ZEP_ANCPACKET *pAncPacket);
ZEP_EXPORT uint32_t ZEP_AncRemovePacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                        ZEP_SAMPLETYPE AncStream, int32_t PacketIndex, int32_t InHANC);
ZEP_EXPORT uint32_t ZEP_VbiGetLine(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                   ZEP_SAMPLETYPE VbiStream, uint8_t **ppLineBuffer, uint32_t *pBufferSize);
ZEP_EXPORT uint32_t ZEP_VbiInsertLine(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber,
                                      ZEP_SAMPLETYPE VbiStream, uint8_t *pLineBuffer, uint32_t BufferSize);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_LEGACY_H */
