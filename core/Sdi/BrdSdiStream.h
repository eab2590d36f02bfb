#pragma once
// The stream behind every SDI stream handle: the board stream plus what
// depends on SDI (the 76 SDI buffer types and their board data types, the
// buffer-queue description and preload asked of the board's SDI contract,
// the data-type masks of a receive stream, the SDI stream properties).
//
// Created by CSdiBrdExt::CreateStream and owned by it; start, stop, slot
// locking and buffers are the base stream's.
//
// Thread class: application threads, serialised by the base stream's mutex
// for start, stop and slot locking.

#include "core/Sdi/ISdiStream.h"
#include "core/Sdi/SdiBrdRecords.h"
#include "core/Stream/BrdStream.h"

#include <cstdint>

class CBrdSdiSlot;
class CSdiBrdExt;
class ISdiBrd;

class CBrdSdiStream : public CBrdStream, public ISdiStream {
public:
  enum : uint32_t { NB_SDI_BUFFER_TYPES = 76, NB_VBI_LINES = 64 };
  static constexpr int32_t UNUSED_VBI_LINE = 0xFFFF;

  CBrdSdiStream(CSdiBrdExt *pExt, uint32_t StreamIndex_UL, void *pUserData);
  ~CBrdSdiStream() override;

  // The SDI stream behind a handle, or null (not a stream, or of another
  // family).
  static CBrdSdiStream *ValidateHandle(void *Handle);
  CSdiBrdExt *GetSdiBrdExt() const { return mpSdiExt; }
  ISdiBrd *GetSdiBrd() const;

  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;

  // ---- Kind hooks -----------------------------------------------------------------------
  uint32_t SetMutedDataMask(uint32_t Mask_UL, int Store_i) override;
  uint32_t SetThumbnails() override;
  uint32_t GetNbSubLinks() override;
  uint32_t ZepBufferTypeToDataType(uint32_t StreamType_UL, uint32_t BufferType_UL) override;
  uint32_t GetPoolSide() override;
  std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) override;
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override;
  uint32_t EngagePreload(uint32_t Count_UL) override;
  uint32_t NbOfBufferType() override { return NB_SDI_BUFFER_TYPES; }
  bool CheckBufferTypeCompatibility(uint32_t BufferType_UL, uint32_t ProcMode_UL) override;

  // Sets the VBI lines captured on one link (0 to 3) of a stopped receive
  // stream from a table of NB_VBI_LINES entries, which comes back
  // normalised (unused entries {0xFFFF, 0, 0}) and sorted by line.
  uint32_t VbiSetCaptureLines(SDI_VBILINE *pLines_X, int Channel_i) override;

  // ---- Capabilities, CRC errors and link phases (BrdSdiStreamCaps.cpp) -------------------
  // Whether the stream can carry ancillary data of a sample type, and can
  // deliver a buffer type: 6 for a value outside the enumeration, 7 for a
  // null answer.
  uint32_t GetStreamCapSampleTypeSupport(uint32_t SampleType_UL, int *pSupported_i);
  uint32_t GetStreamCapBufferTypeSupport(uint32_t BufferType_UL, int *pSupported_i);
  // CRC line errors the driver counted on the receive link.
  uint32_t GetNbCrcLineErrors(uint32_t *pValue_UL);
  // Phase of the second, third or fourth physical link of a receive stream.
  uint32_t GetRxiOffset(uint32_t Property_UL, uint32_t *pValue_UL);

  // A packet outside any slot for the index-based calls (freed by the next
  // clear of a slot it was inserted into): 10 for a mode without ancillary
  // data, 7 for a null out pointer.
  uint32_t AncAllocatePacket(unsigned char DataCount, ZEP_ANCPACKET **ppPacket);

  // The data types (SDI data-type mask) the stream's mode and geometry can
  // deliver: 0 for a transmit stream; 15 for an unknown mode.
  uint32_t ComputeSdiDataMask(uint32_t *pMask_UL);

  // ---- Ancillary data on push (BrdSdiStreamAnc.cpp) -----------------------------------------
  // Before a transmit slot goes to the board: ST 352 packets inserted (HD
  // and faster), EDH packets removed (standard definition), the blanking
  // data written into the slot's playlists. No failure of these steps stops
  // the push; the base push's result is returned.
  uint32_t OnPush(CBrdSlot *pSlot) override;
  uint32_t InsertSmpte352mPacket(CBrdSdiSlot *pSlot);

private:
  // Sub-link factor of the data-type mask: 2 for 3G level B, the 6G/12G
  // transport's sub-links times multiplier, else 1.
  uint32_t SubLinkProduct();
  SDI_RX_CHANGE_DATA_TYPE_PARAM MakeDataTypeParam(uint32_t Mask_UL);
  bool Is3GOver2HDLinks();

  CSdiBrdExt *mpSdiExt;
};
