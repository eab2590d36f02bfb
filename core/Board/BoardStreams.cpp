// The board's side of streams: its extension map, the routing of stream
// creation and the stream counters of all extensions.

#include "core/Board/Board.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Stream/BrdStream.h"

#include <set>

namespace {
// The top byte of a processing mode selects the extension. A value below FIRST_FAMILY has that
// byte at 0 and so names none.
enum : uint32_t { FAMILY_MASK = 0xFF000000, FIRST_FAMILY = 0x01000000, NO_CHANNEL = 0xFFFFFFFF };
}

// ---- Extension map ----------------------------------------------------------------

void CBoard::AddBrdExt(std::unique_ptr<CBrdExt> pExt, std::initializer_list<uint32_t> Ids) {
  // The map holds plain pointers and mBrdExtOwned the ownership, so the pointers are entered
  // before the move below empties pExt. An identifier already in the map is pointed to the new
  // extension.
  for (uint32_t Id_UL : Ids)
    mBrdExts[Id_UL] = pExt.get();
  mBrdExtOwned.push_back(std::move(pExt));
}

// Drops the earlier map first, so a repeated call does not pile up extensions.
void CBoard::CreateBrdExtMap() {
  DestroyBrdExtMap();
  CreateBrdExts();
}

// The plain pointers go before their owners, so the map never holds a pointer to a deleted
// extension.
void CBoard::DestroyBrdExtMap() {
  mBrdExts.clear();
  mBrdExtOwned.clear();
}

// The extension slices follow the extension map (by identifier): an
// extension under several identifiers is counted under each of them and
// keeps the slice of the last one.
uint32_t CBoard::BrdExtSharedInfoSize() {
  // An extension of 20 bytes under two identifiers adds 24 twice, 48 in all.
  uint32_t Size_UL = 0;
  for (const auto &Entry : mBrdExts)
    if (Entry.second != nullptr)
      Size_UL += static_cast<uint32_t>(Get64bitPaddedSize(Entry.second->GetSharedInfoSize()));
  return Size_UL;
}

// Must walk and round exactly as BrdExtSharedInfoSize does, or the slices would run past the size
// asked for. pStart has to be the start of the extensions' share.
void CBoard::HandOutBrdExtSharedInfo(unsigned char *pStart) {
  for (const auto &Entry : mBrdExts) {
    if (Entry.second == nullptr)
      continue;
    Entry.second->SetSharedInfoPtr(pStart);
    pStart += Get64bitPaddedSize(Entry.second->GetSharedInfoSize());
  }
}

// In identifier order; an extension under several identifiers is reset once.
uint32_t CBoard::ResetBrdExts() {
  // The set remembers extensions by address, since the map may reach the same one through several
  // identifiers. The first failure ends the walk and the extensions after it are not reset.
  std::set<const CBrdExt *> Done;
  for (const auto &Entry : mBrdExts) {
    if (Entry.second == nullptr || !Done.insert(Entry.second).second)
      continue;
    const uint32_t Error_UL = Entry.second->ResetBrdExt();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return ZEPERR_NOERROR;
}

// Walks the owners rather than the map, so each extension is visited once without a set.
void CBoard::FreeKilledStreams() {
  for (auto &pExt : mBrdExtOwned)
    if (auto *pStreaming = dynamic_cast<CStreamingBrdExt *>(pExt.get()))
      pStreaming->FreeKilledStreams();
}

// The streaming extensions in identifier order, each once.
std::vector<CStreamingBrdExt *> CBoard::StreamingBrdExtsById() const {
  // Extensions that do not stream fail the cast and are left out. The order is that of the map's
  // keys, with each extension placed at its lowest identifier.
  std::vector<CStreamingBrdExt *> Exts;
  std::set<const CBrdExt *> Seen;
  for (const auto &Entry : mBrdExts)
    if (Entry.second != nullptr && Seen.insert(Entry.second).second)
      if (auto *pStreaming = dynamic_cast<CStreamingBrdExt *>(Entry.second))
        Exts.push_back(pStreaming);
  return Exts;
}

// On close every extension gets its turn, whatever an earlier one answered.
void CBoard::DestroyStreamsOfHandle() {
  for (CStreamingBrdExt *pStreaming : StreamingBrdExtsById())
    pStreaming->DestroyAllStreams();
}

// Unlike DestroyStreamsOfHandle, stops at the first error and returns it, which leaves the streams
// of later extensions alone.
uint32_t CBoard::DestroyAllStreams() {
  for (CStreamingBrdExt *pStreaming : StreamingBrdExtsById()) {
    const uint32_t Error_UL = pStreaming->DestroyAllStreams();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return ZEPERR_NOERROR;
}

// The first reference of a board: every stream record left in the shared
// block is one of a process that ended. A record nobody holds is skipped:
// giving it back would release channels it never reserved.
uint32_t CBoard::DestroyAllMemoryMappedSharedStreams() {
  for (CStreamingBrdExt *pStreaming : StreamingBrdExtsById()) {
    for (uint32_t r = 0; r < STREAMINGBRDEXT_NB_RECORDS; ++r) {
      // The outputs start at 0, and a record whose state cannot be read is skipped like an unused
      // one.
      uint32_t Used_UL = 0, State_UL = 0, Mode_UL = 0, Type_UL = 0, Process_UL = 0;
      if (pStreaming->GetStreamState(r, &Used_UL, &State_UL, &Mode_UL, &Type_UL, &Process_UL) != ZEPERR_NOERROR ||
          Used_UL == 0)
        continue;
      // The first record that cannot be destroyed ends the whole sweep, with the later records and
      // extensions untouched.
      const uint32_t Error_UL = pStreaming->DestroyStream(r);
      if (Error_UL != ZEPERR_NOERROR)
        return Error_UL;
    }
  }
  return ZEPERR_NOERROR;
}

// A missing extension is only an information line here, as a caller may just be asking;
// CreateStream makes an error of it.
CBrdExt *CBoard::GetBrdExt(uint32_t Id_UL) const {
  ZEP_OPERATION;
  CBrdExt *pExt = FindBrdExt(Id_UL);
  if (!pExt)
    DBG_INFO("This board doesn't handle this board extension (%08xh)", Id_UL);
  return pExt;
}

// The default is the lowest identifier in the map, or 0 when the map is empty.
uint32_t CBoard::GetDfltBrdExtId() const { return mBrdExts.empty() ? 0 : mBrdExts.begin()->first; }

// ---- Streams ------------------------------------------------------------------------

uint32_t CBoard::CreateStream(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B,
                              CBrdStream **ppStream, void *pUser) {
  // Checks the benchmark and the output pointer, completes the processing mode, then leaves the
  // creation to the extension the mode names. *ppStream is cleared before the lookup, so a mode
  // without an extension leaves it null.
  ZEP_OPERATION;
  if (PcieBenchmarkingBlocksStreams()) {
    ZEP_ERROR("Cannot open a stream while PCIe benchmarking is running!");
    return ZEPERR_RESOURCELOCKED;
  }
  if (ppStream == nullptr) {
    ZEP_ERROR("Invalid stream pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppStream = nullptr;
  // A mode without a family gets the default one: with a default of 0x01000000, mode 0x3 becomes
  // 0x01000003 and ExtId_UL is 0x01000000.
  if (ProcMode_UL < FIRST_FAMILY)
    ProcMode_UL |= GetDfltBrdExtId();
  uint32_t ExtId_UL = ProcMode_UL & FAMILY_MASK;
  // The cast gives null both for an unknown identifier and for an extension that does not stream;
  // both end in ZEPERR_BADARG.
  auto *pExt = dynamic_cast<CStreamingBrdExt *>(GetBrdExt(ExtId_UL));
  if (!pExt) {
    ZEP_ERROR("This board doesn't handle this board extension (%08xh)", ExtId_UL);
    return ZEPERR_BADARG;
  }
  return pExt->CreateStream(StreamType_UL, ProcMode_UL, pConfigFlag_B, ppStream, pUser);
}

namespace {
// The extension under the identifier, or the first of the map.
CStreamingBrdExt *StreamingExtOrFirst(const std::map<uint32_t, CBrdExt *> &Map, uint32_t Id_UL) {
  // Without this test the fallback below would read through the end iterator of an empty map.
  if (Map.empty())
    return nullptr;
  auto It = Map.find(Id_UL);
  // Only the first entry is tried as a fallback: if it does not stream the result is null, even
  // when a later one does.
  return dynamic_cast<CStreamingBrdExt *>(It != Map.end() ? It->second : Map.begin()->second);
}
} // namespace

uint32_t CBoard::GetStreamState(uint32_t Record_UL, uint32_t ExtId_UL, uint32_t *pUsed_B, uint32_t *pState_E,
                                uint32_t *pProcMode_UL, uint32_t *pStreamType_E, uint32_t *pProcessId_UL) {
  CStreamingBrdExt *pExt = StreamingExtOrFirst(mBrdExts, ExtId_UL);
  if (!pExt)
    return ZEPERR_OPERATIONFAILED;
  // The record is read in one piece under the board lock its writers hold.
  const uint32_t Lock_UL = LockBoard();
  if (Lock_UL != ZEPERR_NOERROR)
    return Lock_UL;
  const uint32_t Error_UL =
      pExt->GetStreamState(Record_UL, pUsed_B, pState_E, pProcMode_UL, pStreamType_E, pProcessId_UL);
  UnlockBoard();
  return Error_UL;
}

uint32_t CBoard::GetStreamProperty(uint32_t Record_UL, uint32_t ExtId_UL, uint32_t Property_UL,
                                   int AllowSignalDetection_B, uint32_t *pValue_UL) {
  CStreamingBrdExt *pExt = StreamingExtOrFirst(mBrdExts, ExtId_UL);
  if (!pExt)
    return ZEPERR_OPERATIONFAILED;
  return pExt->GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
}

uint32_t CBoard::GetStreamIndexAndBaseFromStreamType(uint32_t StreamType_UL, uint32_t *pRecord_UL,
                                                     uint32_t *pExtId_UL) {
  // The records change under the board lock (a stream's open and close on
  // any handle): they are read under it.
  const uint32_t Lock_UL = LockBoard();
  if (Lock_UL != ZEPERR_NOERROR)
    return Lock_UL;
  const uint32_t Error_UL = FindStreamRecord(StreamType_UL, pRecord_UL, pExtId_UL);
  UnlockBoard();
  return Error_UL;
}

// Expects the board lock to be held, as GetStreamIndexAndBaseFromStreamType does around it. The
// first used record of the type wins, in identifier and then record order. Without a match the
// outputs stay untouched.
uint32_t CBoard::FindStreamRecord(uint32_t StreamType_UL, uint32_t *pRecord_UL, uint32_t *pExtId_UL) {
  for (auto &Entry : mBrdExts) {
    auto *pExt = dynamic_cast<CStreamingBrdExt *>(Entry.second);
    if (!pExt)
      continue;
    for (uint32_t r = 0; r < STREAMINGBRDEXT_NB_RECORDS; ++r) {
      uint32_t Used_B = 0, Type_UL = 0, Mode_UL = 0;
      if (pExt->GetStreamState(r, &Used_B, nullptr, &Mode_UL, &Type_UL, nullptr) != ZEPERR_NOERROR)
        continue;
      if (Used_B && Type_UL == StreamType_UL) {
        if (pRecord_UL)
          *pRecord_UL = r;
        // The identifier comes from the record's processing mode, not from the map key under which
        // the extension was reached.
        if (pExtId_UL)
          *pExtId_UL = Mode_UL & FAMILY_MASK;
        return ZEPERR_NOERROR;
      }
    }
  }
  return ZEPERR_OPERATIONFAILED;
}

namespace {
// The callback picks the counter, so the functions below share one walk. Entries that do not
// stream add nothing, and a map without streaming extensions gives 0.
template <class F> uint32_t SumStreaming(const std::map<uint32_t, CBrdExt *> &Map, F Count) {
  uint32_t Sum_UL = 0;
  for (auto &Entry : Map)
    if (auto *pExt = dynamic_cast<CStreamingBrdExt *>(Entry.second))
      Sum_UL += Count(*pExt);
  return Sum_UL;
}
} // namespace

uint32_t CBoard::GetStartedStreamCnt() {
  return SumStreaming(mBrdExts, [](CStreamingBrdExt &E) { return E.GetStartedStreamHandleCnt(); });
}
uint32_t CBoard::GetStartedLowLatencyStreamCnt(uint32_t Mode_UL) {
  return SumStreaming(mBrdExts, [Mode_UL](CStreamingBrdExt &E) { return E.GetStartedLowLatencyStreamHandleCnt(Mode_UL); });
}
uint32_t CBoard::GetStartedTxStreamCnt(uint32_t Tx_UL) {
  return SumStreaming(mBrdExts, [Tx_UL](CStreamingBrdExt &E) { return E.GetStartedTxStreamHandleCnt(Tx_UL); });
}
uint32_t CBoard::GetOpenedRxStreamCnt(uint32_t Rx_UL) {
  return SumStreaming(mBrdExts, [Rx_UL](CStreamingBrdExt &E) { return E.GetOpenedRxStreamHandleCnt(Rx_UL); });
}
uint32_t CBoard::GetOpenedTxStreamCnt(uint32_t Tx_UL) {
  return SumStreaming(mBrdExts, [Tx_UL](CStreamingBrdExt &E) { return E.GetOpenedTxStreamHandleCnt(Tx_UL); });
}

uint32_t CBoard::GetBufPkg(uint32_t StreamType_UL) {
  // The first streaming extension answers for the whole board; later ones are not asked.
  // NB_ZEP_BUFPACKINGS is the answer when there is none.
  for (auto &Entry : mBrdExts)
    if (auto *pExt = dynamic_cast<CStreamingBrdExt *>(Entry.second))
      return pExt->GetBufPkg(StreamType_UL);
  return NB_ZEP_BUFPACKINGS;
}

// ---- Channel bookkeeping ---------------------------------------------------------

uint32_t CBoard::GetChnStreamType(bool Rx_B, uint32_t Channel_UL) const {
  // Channels 0 to 11 have an entry. Anything else, or a board that is not open, reads as a channel
  // no stream uses.
  if (!mpBoardSharedInfo_X || Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS)
    return BOARD_SHAREDINFO_NO_STREAM;
  return Rx_B ? mpBoardSharedInfo_X->pRxChnStreamType_E[Channel_UL] : mpBoardSharedInfo_X->pTxChnStreamType_E[Channel_UL];
}

void CBoard::SetChnStreamType(bool Rx_B, uint32_t Channel_UL, uint32_t StreamType_UL) {
  // A bad channel is ignored without an error: writing past the array would change the shared
  // words behind it for every process.
  if (!mpBoardSharedInfo_X || Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS)
    return;
  (Rx_B ? mpBoardSharedInfo_X->pRxChnStreamType_E : mpBoardSharedInfo_X->pTxChnStreamType_E)[Channel_UL] =
      StreamType_UL;
}

uint32_t CBoard::GetTxIdxEx(uint32_t StreamType_UL) {
  // For a hardware processing stream the Tx channel is the Rx channel plus an offset: Rx 2 with an
  // offset of 4 gives 6.
  if (IsHwProcessStream(StreamType_UL)) {
    int Rx_i = GetRxIdx(StreamType_UL);
    // The sign is tested before the cast: -1 plus an offset of 4 would wrap to 3 and look like a
    // real channel.
    return Rx_i < 0 ? NO_CHANNEL : static_cast<uint32_t>(Rx_i) + GetTxIdxOffsetForHwProcessing(StreamType_UL);
  }
  int Tx_i = GetTxIdx(StreamType_UL);
  return Tx_i < 0 ? NO_CHANNEL : static_cast<uint32_t>(Tx_i);
}

uint32_t CBoard::GetMaxBufferQueueDepth() const {
  return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->MaxBufferQueueDepth_UL : 0;
}
// The count is returned as it stands in the shared block; bound it with ClampChannelCount before
// using it to index the per-channel arrays.
uint32_t CBoard::GetNbOfPhysicalRx() const { return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->NbOfPhysicalRx_UL : 0; }
uint32_t CBoard::GetNbOfPhysicalTx() const { return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->NbOfPhysicalTx_UL : 0; }

// Null when the interface of this stream type is not a CStreamDrvIF.
CStreamDrvIF *CBoard::GetStreamDrvIF(uint32_t StreamType_UL) {
  return dynamic_cast<CStreamDrvIF *>(GetDrvIF(StreamType_UL));
}

// Succeeds even without a shared block, where there is nothing to reset.
uint32_t CBoard::ResetNextAvailableDDRAddressForDescriptors() {
  if (mpBoardSharedInfo_X)
    mpBoardSharedInfo_X->NextDDRAddressForDescriptors_UL = BOARD_SHAREDINFO_FIRST_DESCRIPTOR_DDR_ADDRESS;
  return ZEPERR_NOERROR;
}

// Only reads the address and reserves nothing: whoever uses it must store the next free one with
// SetNextAvailableDDRAddressForDescriptors, and keep others out between the two calls. 0 means
// that the board is not open.
uint32_t CBoard::GetNextAvailableDDRAddressForDescriptors(uint32_t) {
  return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->NextDDRAddressForDescriptors_UL : 0;
}

// Stores the address as given, with no check of range or alignment.
uint32_t CBoard::SetNextAvailableDDRAddressForDescriptors(uint32_t Address_UL, uint32_t) {
  if (mpBoardSharedInfo_X)
    mpBoardSharedInfo_X->NextDDRAddressForDescriptors_UL = Address_UL;
  return ZEPERR_NOERROR;
}
