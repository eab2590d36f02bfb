// The older index-based calls: boards named by their global index, slots
// named by the legacy slot record beside their stream handle.

#include "core/Api/ApiFrame.h"
#include "core/Components/PcieBenchmarkingComponent.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Slot/DmaSlot.h"
#include "core/Stream/BrdStream.h"

#include <cstring>

namespace {

// Exported calls for programs that find a board by its index or a slot by a small record of their
// own. The board information calls open the board just for their reads, pass these through one
// reader and close it again. ZEP_LockSlot writes a slot's index into the caller's record;
// ZEP_UnlockSlot and the calls on a slot's ancillary or VBI data take that index back to the
// stream to find the slot. Nothing is kept here between calls, so the handles and the record carry
// the state.
const char INVALID_STREAM[] = "Invalid stream handle";
const char INVALID_SLOT[] = "Invalid slot handle";
const char INVALID_SLOT_POINTER[] = "Invalid slot pointer";

// Reads one board property into a field, stopping the sequence at the first
// failure.
struct PROPERTY_READER {
  // Borrowed: WithBoardOfIndex opens and closes the handle around the reader.
  void *BoardHandle;
  // Once a read fails, this keeps that first failure's code, which WithBoardOfIndex returns.
  uint32_t Result_UL = ZEPERR_NOERROR;
  // Reads can follow one another without checks between them: after a failure the later ones
  // return at once, touching neither the board nor their fields. StoreValue runs only with a value
  // that was really read. If the third of five reads fails, the first two fields are new, the
  // other three stay as the caller had them, and the third's code is the result.
  template <typename Store> void Read(uint32_t Property_UL, Store StoreValue) {
    if (Result_UL != ZEPERR_NOERROR)
      return;
    uint32_t Value_UL = 0;
    Result_UL = ZEP_GetBoardProperty(BoardHandle, Property_UL, &Value_UL);
    if (Result_UL == ZEPERR_NOERROR)
      StoreValue(Value_UL);
  }
};

// Opens the board for the time of one FillRecord call and closes it before returning. A failed
// open returns its code without calling FillRecord, so the caller's record is untouched. The
// result is that of the reads; what the close returns does not enter into it.
template <typename Fill> uint32_t WithBoardOfIndex(uint32_t BoardIndex, Fill FillRecord) {
  void *BoardHandle = nullptr;
  uint32_t Result_UL = ZEP_OpenBoardHandle(BoardIndex, &BoardHandle, nullptr, 0);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  PROPERTY_READER Reader_X{BoardHandle};
  FillRecord(Reader_X);
  ZEP_CloseBoardHandle(BoardHandle);
  return Reader_X.Result_UL;
}

// The board stream of a handle; null with "Invalid stream handle".
CBrdStream *LegacyStream(void *StreamHandle) {
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  if (!pStream)
    ZEP_ERROR("%s", INVALID_STREAM);
  return pStream;
}

// The SDI slot a record names; null with the failing check's text (a null
// record is refused before anything is looked up).
CBrdSdiSlot *LegacySdiSlot(void *StreamHandle, const ZEP_LEGACY_SLOT *pSlot, uint32_t *pResult_UL) {
  *pResult_UL = ZEPERR_INVALIDHANDLE;
  // The invalid-handle code set above fits both later failures, so only this case has to replace
  // it. It stays there on success too, so a caller must go by the returned pointer and not by the
  // code.
  if (!pSlot) {
    ZEP_ERROR("%s", INVALID_SLOT_POINTER);
    *pResult_UL = ZEPERR_INVALIDPOINTER;
    return nullptr;
  }
  CBrdStream *pStream = LegacyStream(StreamHandle);
  if (!pStream)
    return nullptr;
  CBrdSlot *pFound = pStream->GetSlot(pSlot->SlotIndex_UL);
  // The index finds a slot of whatever kind, so the slot's own handle is validated once more as an
  // SDI slot. A slot of another kind and no slot at all both end with the same text.
  CBrdSdiSlot *pSdiSlot = pFound ? CBrdSdiSlot::ValidateHandle(pFound->GetHandle()) : nullptr;
  if (!pSdiSlot)
    ZEP_ERROR("%s", INVALID_SLOT);
  return pSdiSlot;
}

// Common path of the ancillary and VBI calls that take a record. Operation runs only once the SDI
// slot is found, and what it returns becomes the call's result unchanged. Line numbers, packet
// indexes and output pointers go on to the slot's methods as the caller gave them.
template <typename Op> uint32_t OnLegacySdiSlot(void *StreamHandle, const ZEP_LEGACY_SLOT *pSlot, Op Operation) {
  uint32_t Result_UL = ZEPERR_INVALIDHANDLE;
  CBrdSdiSlot *pSdiSlot = LegacySdiSlot(StreamHandle, pSlot, &Result_UL);
  return pSdiSlot ? Operation(*pSdiSlot) : Result_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetBoardInfo(uint32_t BoardIndex, ZEP_BOARDINFO *pBoardInfo) {
  // Starts as a fatal error so that a path which sets nothing cannot pass for success. The body
  // assigns it and falls through to the frame's end; a return in between would skip that end.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardInfo, Result_UL, (BoardIndex, pBoardInfo), ())
  if (!pBoardInfo) {
    ZEP_ERROR("Invalid board info pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = WithBoardOfIndex(BoardIndex, [pBoardInfo](PROPERTY_READER &R) {
      R.Read(ZEP_CORE_BP_BOARD_TYPE, [&](uint32_t V) { pBoardInfo->BoardType_E = V; });
      R.Read(ZEP_CORE_BP_DRIVER_VERSION, [&](uint32_t V) { pBoardInfo->DriverVersion_UL = V; });
      R.Read(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, [&](uint32_t V) { pBoardInfo->FirmwareVersion_UL = V; });
      // The serial number comes in two 32-bit halves, and the order of these two reads matters:
      // the high half is stored first, then shifted up to make room for the low one. With 2 in the
      // high half and 5 in the low one, the field goes from 2 to 0x200000005.
      R.Read(ZEP_CORE_BP_SERIALNUMBER_PART2, [&](uint32_t V) { pBoardInfo->SerialNumber_ULL = V; });
      R.Read(ZEP_CORE_BP_SERIALNUMBER_PART1_LSW,
             [&](uint32_t V) { pBoardInfo->SerialNumber_ULL = pBoardInfo->SerialNumber_ULL << 32 | V; });
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Fills the base fields through ZEP_GetBoardInfo, then opens the board a second time for the
// extended ones, and does so only if the first pass succeeded.
uint32_t ZEP_GetBoardInfoEx(uint32_t BoardIndex, ZEP_BOARDINFO_EX *pBoardInfo) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardInfoEx, Result_UL, (BoardIndex, pBoardInfo), ())
  static_assert(offsetof(ZEP_BOARDINFO_EX, BoardType_E) == offsetof(ZEP_BOARDINFO, BoardType_E) &&
                    offsetof(ZEP_BOARDINFO_EX, SerialNumber_ULL) == offsetof(ZEP_BOARDINFO, SerialNumber_ULL),
                "the extended record starts with the base record");
  if (!pBoardInfo) {
    ZEP_ERROR("Invalid board info pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // Starts from the caller's own values because all four fields are copied back even when the
    // base call fails; those that were not read then return as they came. The initialiser goes by
    // position, so its order must follow the members of ZEP_BOARDINFO.
    ZEP_BOARDINFO Base_X{pBoardInfo->DriverVersion_UL, pBoardInfo->FirmwareVersion_UL, pBoardInfo->SerialNumber_ULL,
                         pBoardInfo->BoardType_E};
    Result_UL = ZEP_GetBoardInfo(BoardIndex, &Base_X);
    pBoardInfo->DriverVersion_UL = Base_X.DriverVersion_UL;
    pBoardInfo->FirmwareVersion_UL = Base_X.FirmwareVersion_UL;
    pBoardInfo->SerialNumber_ULL = Base_X.SerialNumber_ULL;
    pBoardInfo->BoardType_E = Base_X.BoardType_E;
    if (Result_UL == ZEPERR_NOERROR) {
      Result_UL = WithBoardOfIndex(BoardIndex, [pBoardInfo](PROPERTY_READER &R) {
        // The lane count is reduced to a yes or no: 4 lanes give 1, none gives 0.
        R.Read(ZEP_CORE_BP_NBOF_LANE, [&](uint32_t V) { pBoardInfo->PCIeBus_B = V != 0 ? 1 : 0; });
        R.Read(ZEP_SDI_BP_GENLOCK_CIRCUITRY, [&](uint32_t V) { pBoardInfo->GenlockCircuitry_UL = V; });
        R.Read(ZEP_CORE_BP_LOWPROFILE, [&](uint32_t V) { pBoardInfo->LowProfile_B = static_cast<int32_t>(V); });
        R.Read(ZEP_CORE_BP_NB_RXCHANNELS, [&](uint32_t V) { pBoardInfo->NbRxChannels_UL = V; });
        // The reserved field is cleared along with the last read, so only when the reads before it
        // have succeeded too.
        R.Read(ZEP_CORE_BP_NB_TXCHANNELS, [&](uint32_t V) {
          pBoardInfo->NbTxChannels_UL = V;
          pBoardInfo->Reserved_ULL = 0;
        });
      });
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The types build on one another: 0 only holds the board's calls and lets them on again, 1
// destroys the streams, 2 also resets the board, and 3 does the same work as 2 but returns
// ZEPERR_NOTIMPLEMENTED. The empty branch below is a refusal by RefuseFromCallback, whose code is
// already in Result_UL by then.
uint32_t ZEP_ResetBoard(void *BoardHandle, uint32_t ResetType) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ResetBoard, Result_UL, (BoardHandle, ResetType), ())
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  if (!pBoard) {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (ResetType > 3) {
    ZEP_ERROR("Invalide ResetType value (%08xh)", ResetType);
    Result_UL = ZEPERR_BADARG;
  } else if ((Result_UL = CPcieBenchmarkingComponent::RefuseFromCallback(*pBoard)) != 0) {
  } else {
    // The calls of other threads on the board end before its streams or its
    // driver interfaces go; those that come meanwhile wait for the reset's
    // end (a close among them then closes), and so does a reset that meets
    // this one. A reset that meets a close of the board is refused.
    using Trelvane::Api::CEntryGate;
    const CEntryGate::TAKEN Held_E = pBoard->HoldForReset();
    if (Held_E == CEntryGate::GATE_REFUSED) {
      ZEP_ERROR("Invalid board handle");
      Result_UL = ZEPERR_INVALIDHANDLE;
    } else {
      // From here each path has to reach the reopening below, so the steps note their failures in
      // Result_UL and do not return early.
      Result_UL = ZEPERR_NOERROR;
      if (ResetType >= 1)
        Result_UL = pBoard->DestroyAllStreams();
      if (ResetType >= 2) {
        // Taken before the reset because the text is compared by length alone. If it had 40
        // characters and still has 40 afterwards, ResetBoard added nothing and the general message
        // is given; at 75 the reset has spoken for itself.
        const size_t Told_sz = std::strlen(Trelvane::Dbg::GetErrorMessage());
        Result_UL = pBoard->ResetBoard();
        // A refused driver request may end the reset with no line of its
        // own: the program is told that the reset failed all the same.
        if (Result_UL != ZEPERR_NOERROR && std::strlen(Trelvane::Dbg::GetErrorMessage()) == Told_sz)
          ZEP_ERROR("Board reset fails (%08xh)", Result_UL);
      }
      if (ResetType == 3)
        Result_UL = ZEPERR_NOTIMPLEMENTED;
      // Only the call that took the gate opens it again.
      if (Held_E == CEntryGate::GATE_TAKEN)
        pBoard->ReopenToCalls();
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// SlotIndex_UL is the link to the later calls: they find the slot by it alone, so the program must
// keep it unchanged until the unlock.
uint32_t ZEP_LockSlot(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_LockSlot, Result_UL, (StreamHandle, pSlot), ())
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  // Tested before the stream, so when both are invalid the pointer's code and text win.
  if (!pSlot) {
    ZEP_ERROR("%s", INVALID_SLOT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (!pStream) {
    ZEP_ERROR("%s", INVALID_STREAM);
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    CSlot *pLocked = nullptr;
    Result_UL = pStream->LockSlot(&pLocked);
    // The cast gives null for a null pointer as well, so it can stand before the test of the
    // lock's result. The buffer index is asked of CDmaSlot, so a slot of another kind has none to
    // record.
    auto *pDmaSlot = dynamic_cast<CDmaSlot *>(pLocked);
    if (Result_UL == ZEPERR_NOERROR && pDmaSlot) {
      pLocked->GetSlotID(&pSlot->SlotID_UL);
      pSlot->ProcessingMode_UL = pStream->GetProcMode();
      pSlot->SlotIndex_UL = pDmaSlot->GetBufId();
      Result_UL = pLocked->GetSlotBuffer(0, &pSlot->pBuffer_UB, &pSlot->BufferSize_UL);
    } else if (Result_UL == ZEPERR_NOERROR) {
      // A slot that no record can name again is handed straight back.
      pStream->UnlockSlot(pLocked);
      ZEP_ERROR("%s", INVALID_SLOT);
      Result_UL = ZEPERR_INVALIDHANDLE;
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Reads nothing of the record but its index. No SDI check is made, so slots of other kinds can be
// unlocked here too.
uint32_t ZEP_UnlockSlot(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_UnlockSlot, Result_UL, (StreamHandle, pSlot), ())
  CBrdStream *pStream = nullptr;
  if (!pSlot) {
    ZEP_ERROR("%s", INVALID_SLOT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (!(pStream = LegacyStream(StreamHandle))) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (CBrdSlot *pFound = pStream->GetSlot(pSlot->SlotIndex_UL)) {
    Result_UL = pStream->UnlockSlot(pFound);
  } else {
    ZEP_ERROR("%s", INVALID_SLOT);
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_AncGetNbPackets(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                             int32_t *pNbAncPackets) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncGetNbPackets, Result_UL, (StreamHandle, pSlot, LineNumber, AncStream, pNbAncPackets),
                      (pNbAncPackets))
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.GetAncBrdSlot().SlotAncGetNbPackets(LineNumber, AncStream, pNbAncPackets);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_AncGetPacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                          int32_t PacketIndex, ZEP_ANCPACKET **ppAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncGetPacket, Result_UL, (StreamHandle, pSlot, LineNumber, AncStream, PacketIndex, ppAncPacket),
                      (ppAncPacket))
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.GetAncBrdSlot().SlotAncGetPacket(LineNumber, AncStream, PacketIndex, ppAncPacket);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Allocates from the stream with no slot involved, so it validates the handle as an SDI stream
// itself. DataCount has 8 bits, which limits a request to 255.
uint32_t ZEP_AncAllocatePacket(void *StreamHandle, uint8_t DataCount, ZEP_ANCPACKET **ppAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncAllocatePacket, Result_UL, (StreamHandle, DataCount, ppAncPacket), (ppAncPacket))
  CBrdSdiStream *pStream = CBrdSdiStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEP_ERROR("%s", INVALID_STREAM);
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = pStream->AncAllocatePacket(DataCount, ppAncPacket);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Allocates through the ancillary part of one slot, so unlike ZEP_AncAllocatePacket it needs a
// record whose index still finds an SDI slot.
uint32_t ZEP_AncAllocatePacketEx(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, uint8_t DataCount,
                                 ZEP_ANCPACKET **ppAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncAllocatePacketEx, Result_UL, (StreamHandle, pSlot, DataCount, ppAncPacket), (ppAncPacket))
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.GetAncBrdSlot().SlotAncAllocatePacket(DataCount, ppAncPacket);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The packet is input here, so the frame's second list, which names the outputs of the reading
// calls, stays empty.
uint32_t ZEP_AncInsertPacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                             int32_t PacketIndex, ZEP_ANCPACKET *pAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncInsertPacket, Result_UL, (StreamHandle, pSlot, LineNumber, AncStream, PacketIndex, pAncPacket),
                      ())
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.GetAncBrdSlot().SlotAncInsertPacket(LineNumber, AncStream, PacketIndex, pAncPacket);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_AncRemovePacket(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                             int32_t PacketIndex, int32_t InHANC) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AncRemovePacket, Result_UL, (StreamHandle, pSlot, LineNumber, AncStream, PacketIndex, InHANC),
                      ())
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.GetAncBrdSlot().SlotAncRemovePacket(LineNumber, AncStream, PacketIndex, InHANC);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// VBI lines belong to the SDI slot itself, so this call and ZEP_VbiInsertLine do not go through
// GetAncBrdSlot.
uint32_t ZEP_VbiGetLine(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream,
                        uint8_t **ppLineBuffer, uint32_t *pBufferSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_VbiGetLine, Result_UL, (StreamHandle, pSlot, LineNumber, VbiStream, ppLineBuffer, pBufferSize),
                      (ppLineBuffer, pBufferSize))
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.SlotVbiGetLine(LineNumber, VbiStream, ppLineBuffer, pBufferSize);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_VbiInsertLine(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream,
                           uint8_t *pLineBuffer, uint32_t BufferSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_VbiInsertLine, Result_UL, (StreamHandle, pSlot, LineNumber, VbiStream, pLineBuffer, BufferSize),
                      ())
  Result_UL = OnLegacySdiSlot(StreamHandle, pSlot, [&](CBrdSdiSlot &S) {
    return S.SlotVbiInsertLine(LineNumber, VbiStream, pLineBuffer, BufferSize);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
