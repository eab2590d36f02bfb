#pragma once
// The slot behind every SDI slot handle: one buffer set of an SDI stream.
// Validates and returns the SDI buffers of the slot (by the stream's mode,
// coupling, interface and standard), keeps the slot's status record that the
// board fills at each reset, and answers field parity and sub-frame index.
// Its ancillary data (packets and VBI lines) live in its access object,
// parsed from the board's ANC playlists on first access and written back
// when a transmit slot is pushed (BrdSdiSlotAnc.cpp).
//
// Thread class: used between lock and unlock by the threads the application
// shares the slot with; its ancillary and VBI line calls (and the memo of
// their checks) run under the access object's lock of lines.

#include "core/Sdi/ISdiSlot.h"
#include "core/Sdi/SdiBrdRecords.h"
#include "core/Slot/AncBrdSlot.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Slot/BrdSlot.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

struct SDI_VIDEOSTD_CHARACTERISTICS;

class CBrdSdiStream;
class ISdiBrd;

class CBrdSdiSlot : public CBrdSlot, public ISdiSlot, public IAncSlotProvider {
public:
  enum : uint32_t { LAST_BUFFER_TYPE = 75, STATUS_RECORD_SIZE = 36 };

  CBrdSdiSlot(CBrdSdiStream *pStream, uint32_t Index_UL);
  ~CBrdSdiSlot() override;

  // The handle when it names an SDI slot, else null. Every packet call
  // passes here: an object of exactly this class skips the general
  // run-time cast, any other object behind the tag still takes it.
  static CBrdSdiSlot *ValidateHandle(void *Handle) {
    Trelvane::Api::CHandleTag *pTagged = Trelvane::Api::CheckHandleTag(Handle, Trelvane::Api::SDI_SLOT_HANDLE);
    if (pTagged == nullptr)
      return nullptr;
    if (typeid(*pTagged) == typeid(CBrdSdiSlot))
      return static_cast<CBrdSdiSlot *>(pTagged);
    return dynamic_cast<CBrdSdiSlot *>(pTagged);
  }
  CBrdSdiStream *GetSdiStream() const { return mpSdiStream; }
  ISdiBrd *GetSdiBrd() const;

  // ---- Virtual operations, in the order of the slot's table ----------------------------------
  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t GetSlotStatus(void **ppStatus) override;
  uint32_t GetSlotParity(int *pParity_i) override;
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  // First and last line whose ancillary data the slot carries (BrdSdiSlotAnc.cpp).
  uint32_t GetSlotANCLineInterval(uint32_t *pFirst_UL, uint32_t *pLast_UL) override;
  uint32_t ResetSlot(uint32_t Subframe_UL) override;
  bool ValidateBufferType(uint32_t BufferType_UL) override;
  // The board's data type of a buffer type for the stream's sub-link count.
  uint32_t GetBufferQueueDataType(uint32_t BufferType_UL, uint32_t *pDataType_UL) override;
  // Data-block low latency on ANC playlists the library builds: the
  // filling of a receive playlist in lines, and a transmit filling (a last
  // line) turned into the playlist bytes written up to it (BrdSdiSlotAnc.cpp).
  uint32_t OnGetBufferFilling(uint32_t BufferType_UL, uint32_t *pFilling_UL, int Full_i) override;
  uint32_t OnSetBufferFilling(uint32_t BufferType_UL, uint32_t *pDataType_UL, uint32_t *pFilling_UL,
                              int Last_i) override;
  // VBI lines (BrdSdiSlotAnc.cpp).
  uint32_t SlotVbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppBuffer, unsigned *pSize) override;
  uint32_t SlotVbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pBuffer, unsigned Size) override;
  // CRC line errors the driver counted on the slot's receive link: 7 null,
  // 9 a board without the check, 37 a transmit stream.
  uint32_t GetSlotNbCrcLineErrors(uint32_t *pCount_UL) override;
  uint32_t SlotVbiRemoveLine(int Line, ZEP_SAMPLETYPE SampleType) override;
  // The slot as its access object's provider (BrdSdiSlotAnc.cpp).
  uint32_t AncCheck(int Line, ZEP_SAMPLETYPE *pSampleType) override;
  bool IsAncMode() override;
  uint32_t DemuxPlaylist() override;
  uint32_t GetAncBufferSize(uint32_t BufferType_UL, uint32_t *pSize_UL, uint32_t *pDataType_UL) override;

  // The buffer type's data-type bit is not muted on the stream.
  bool ValidBufferTypeAndMutedDataMask(uint32_t BufferType_UL);
  // The count a captured set's record holds for the board's counter index
  // (the record's 32-bit word 115 plus the index): 13 for an index beyond
  // the record.
  static uint32_t InfoNbCrcLineErrors(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X, uint32_t Index_UL,
                                      uint32_t *pCount_UL);
  // The audio library's progress record: 7 for a null pointer. Storing it
  // on a transmit stream whose position is 2 or more sets the ANC C filling
  // to the line before it.
  uint32_t GetAudioAlreadyProcessedInformation(EMBED_PROCESSED_DATA *pData_X);
  uint32_t SetAudioProcessedInformation(EMBED_PROCESSED_DATA Data_X);

  // ---- Ancillary data (BrdSdiSlotAnc.cpp) -----------------------------------------------
  CAncBrdSlot &GetAncBrdSlot() { return mAnc_X; }
  bool ValidSampleType(uint32_t SampleType_UL);
  bool ValidSampleType(uint32_t SampleType_UL, uint32_t Type_UL, uint32_t Interface_UL);
  // Checks the trailer of every playlist buffer the application took.
  uint32_t AncPlaylistBufferCheck();
  // Packets inside the captured VBI lines (10-bit VBI with parsing on).
  uint32_t ParsingVBIForANC();
  uint32_t ParsingForANC(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pLine, unsigned *pSize);
  // Takes the EDH packet out of the EDH lines of a standard-definition slot.
  uint32_t DeleteEdhPacket();
  // The stream's settings as the ancillary code reads them.
  uint32_t GetVidStd();
  uint32_t GetInterface();
  uint32_t GetAdaptedLowLatencyMode();
  bool IsSd();

protected:
  void RunWithLinesHeld(void (*pRun)(void *), void *pWork) override {
    const auto Held = mAnc_X.HoldLines();
    pRun(pWork);
  }

private:
  // The stream carries 3G over two HD links.
  bool Is3GOver2HDLinks();

  // The slot's ANC part after a reset: flags, and, unless ANC handling is
  // disabled, a cleared store and a zeroed audio progress record.
  uint32_t ResetAnc();

  CBrdSdiStream *mpSdiStream;
  _ZEP_SDI_SLOTSTATUS mStatus_X{};
  EMBED_PROCESSED_DATA mAudioProgress_X{};
  CAncBrdSlot mAnc_X{*this};
  // The audio progress record holds a value stored since the last reset.
  bool mAudioProgressSet_B = false;
  // The carrier standard of the last ANC reset, for the interface and
  // standard it was worked out for.
  struct ANC_CARRIER {
    bool Known_B = false;
    uint32_t Interface_UL = 0, Std_UL = 0, Carrier_UL = 0;
  };
  ANC_CARRIER mCarrier_X;
  // The valid sample types (bit n: type n) for the stream, interface and
  // board setting they were worked out for: worked out again only when one
  // of these changes, not at every lock and ANC call.
  struct VALID_SAMPLE_TYPES {
    bool Known_B = false;
    uint32_t StreamType_UL = 0, Interface_UL = 0, TransportMode_UL = 0;
    bool Secondary_B = false, Is6GOr12G_B = false;
    uint64_t Mask_ULL = 0;
  };
  VALID_SAMPLE_TYPES mValidSampleTypes_X;
  // What the packet calls derive from the stream's standard, interface,
  // packing and low-latency mode, for the values they were worked out for,
  // and the last line found valid (0: none) with its sub-frame index.
  struct ANC_GEOMETRY {
    bool Known_B = false;
    uint32_t Type_UL = 0, StdProperty_UL = 0, Interface_UL = 0, Packing_UL = 0, LowLatency_UL = 0;
    bool Split_B = false, Sd_B = false, Planar_B = false;
    uint32_t Mode_UL = 0;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = nullptr;
    int ValidLine_i = 0;
    uint32_t ValidSubframe_UL = 0;
    // What each line was found (0 not yet, 1 valid, 2 not), for the
    // sub-frame LinesSubframe_UL; emptied when the values change.
    std::vector<uint8_t> LineState_UB;
    uint32_t LinesSubframe_UL = 0;
  };
  ANC_GEOMETRY mAncGeometry_X;
  // The sample types whose check passed (bit n: type n asked, with the type
  // it was answered as) and the stream settings they passed under. A call of
  // such a sample type under the same settings only checks its line (against
  // the geometry, which is the one of these settings); what the board
  // answers of itself is asked again after each reset of the slot.
  struct ANC_CHECK_MEMO {
    uint64_t Passed_ULL = 0;
    uint8_t pAnswer_UB[64] = {};
    uint32_t Type_UL = 0, Interface_UL = 0, ProcMode_UL = 0, StdProperty_UL = 0, Packing_UL = 0,
             LowLatency_UL = 0;
    // The stream type's words in the shared block, as the last whole check
    // found them; null when it did not read them there.
    const uint32_t *pInterface_UL = nullptr, *pDisabled_UL = nullptr, *pStdProperty_UL = nullptr,
                   *pPacking_UL = nullptr, *pLowLatency_UL = nullptr;
  };
  ANC_CHECK_MEMO mAncCheckMemo_X;
  // AncCheck past its usual call: every check, with its messages.
  uint32_t AncCheckAll(int Line, ZEP_SAMPLETYPE *pSampleType);
  ANC_GEOMETRY &GetAncGeometry(uint32_t Type_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t LowLatency_UL);
  bool WorkOutValidSampleType(uint32_t SampleType_UL, uint32_t Type_UL, uint32_t Interface_UL);
};
