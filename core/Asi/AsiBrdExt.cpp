/*
 * Keeps the ASI settings of the stream types in shared memory and brings the board in line with
 * them. A setter checks its value, finds the entry through the stream record, takes the board
 * lock, stores and unlocks; where the board is told of a setting too, the entry changes only once
 * the board has accepted it. The first init checks that the buffer holds whole packets, and the
 * first start hands the entry to the receiver and then to the transmitter. Detections read live
 * status and not the entry. Nothing can be stored before SetSharedInfoPtr has set the slice.
 */
#include "core/Asi/AsiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Asi/AsiStream.h"
#include "core/Board/Board.h"

#include <cstring>

namespace {
// This marks a stream type without a transmitter, as GetTxIdxEx returns it. The receiver side uses
// -1 for the same case, so the two must not be compared with each other's marker.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint64_t MIN_BITRATE = 100000000000ull; // 100,000 bit/s in millionths
// Bit rates are stored in millionths of a bit per second, while the board's maximum is given in
// whole bits per second. This factor joins the two.
constexpr uint64_t MICRO = 1000000;
// The limit is inclusive: 8192 is accepted and 8193 is refused.
constexpr int32_t MAX_PID = 8192;
// This is 16 packets of 188 bytes, so it passes the whole-packet check of OnFirstInitStream with
// the packet type 0 that a reset leaves.
constexpr uint32_t DEFAULT_BUFFER_SIZE = 3008;
constexpr uint32_t DEFAULT_INT_PERIOD = 2;  // 100 ms
constexpr uint32_t POLARITY_AUTOMATIC = 2;
// This is the bound for SetPktType and also the value DetectPktType hands out when it found
// nothing.
constexpr uint32_t NB_PACKET_TYPES = 5;
constexpr uint32_t CLK_SOURCE_LOCAL = 0;
// These are the highest accepted values, so they are tested with > and not with >=.
constexpr uint32_t LAST_CLK_SOURCE = 9, LAST_BITRATE_SOURCE = 13, LAST_INT_PERIOD = 3;
constexpr uint32_t CHNTYPE_ASI = 5, CHNTYPE_3G_OR_ASI = 10, CHNTYPE_12G_OR_ASI = 11;
constexpr const char TX_ONLY[] = "This property is only available on a transmission stream";
constexpr const char RX_ONLY[] = "This property is only available on a reception stream";
} // namespace

CAsiBrdExt::CAsiBrdExt(CBoard *pBoard) : CStreamingBrdExt(pBoard) {}
CAsiBrdExt::~CAsiBrdExt() = default;

CAsiBrdExt *CAsiBrdExt::ValidateHandle(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  if (!pBoard)
    return nullptr;
  // The cast gives null both when the board has no such extension and when the one found is of
  // another class.
  return dynamic_cast<CAsiBrdExt *>(pBoard->FindBrdExt(BRDEXT_ID_ASI));
}

// The board object may or may not implement the ASI contract. The cast finds out at run time,
// which is why callers test the result for null.
IAsiBrd *CAsiBrdExt::GetAsiBrd() const { return dynamic_cast<IAsiBrd *>(GetBoard()); }

uint32_t CAsiBrdExt::GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X) {
  if (!pTimeStamp_X)
    return ZEPERR_INVALIDPOINTER;
  IAsiBrd *pAsi = GetAsiBrd();
  // A board without the ASI contract at this point is reported as an inconsistent library state,
  // not as a mistake of the caller.
  return pAsi ? pAsi->ASI_GetSTC(pTimeStamp_X) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Free helpers ---------------------------------------------------------------------------

int CAsiBrdExt::GetClkRxSrcIdx(uint32_t Source_E) {
  // The index is the clock source and the value is its receiver, with -1 for sources 0 and 3,
  // which name none. Source 4 gives receiver 2.
  static const int RX_OF_SOURCE[] = {-1, 0, 1, -1, 2, 3, 4, 5, 6, 7};
  // Sources above 9 also give -1, so -1 alone does not prove that a source is valid. SetClkSrc
  // tests the range separately for that reason.
  return Source_E <= LAST_CLK_SOURCE ? RX_OF_SOURCE[Source_E] : -1;
}

uint32_t CAsiBrdExt::GetBitRateSrc(int Rx_i) {
  // This is the inverse of the table in GetClkRxSrcIdx, and the two must change together: receiver
  // 2 gives source 4, and source 4 gives receiver 2.
  static const uint32_t SOURCE_OF_RX[] = {1, 2, 4, 5, 6, 7, 8, 9};
  // An index outside 0 to 7, including the -1 of a missing receiver, gives 14. That is one above
  // LAST_BITRATE_SOURCE, so SetTxBitrateSrc refuses it.
  return Rx_i >= 0 && Rx_i < 8 ? SOURCE_OF_RX[Rx_i] : 14;
}

bool CAsiBrdExt::AsiChannelType(uint32_t Type_E) {
  // Channels that can carry ASI beside another signal count as well, not just the pure ASI type.
  return Type_E == CHNTYPE_ASI || Type_E == CHNTYPE_3G_OR_ASI || Type_E == CHNTYPE_12G_OR_ASI;
}

// ---- Slice -------------------------------------------------------------------------------------

uint32_t CAsiBrdExt::GetSharedInfoSize() { return sizeof(ASIBRDEXT_SHAREDINFO) + CStreamingBrdExt::GetSharedInfoSize(); }

void CAsiBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  // The ASI record takes the front of the slice and the streaming base gets what follows.
  // GetSharedInfoSize adds up the same two parts, so a change to one needs the other.
  mpAsiBrdExtSharedInfo_X = reinterpret_cast<ASIBRDEXT_SHAREDINFO *>(pStart);
  // A null start is passed on as null. Adding the offset to it would give the base a pointer that
  // looks valid.
  CStreamingBrdExt::SetSharedInfoPtr(pStart ? pStart + sizeof(ASIBRDEXT_SHAREDINFO) : nullptr);
}

uint32_t CAsiBrdExt::ResetBrdExt() {
  // This resets the stored clock source and makes no clock call to the board here.
  if (mpAsiBrdExtSharedInfo_X)
    mpAsiBrdExtSharedInfo_X->ClkSrc_E = CLK_SOURCE_LOCAL;
  return CStreamingBrdExt::ResetBrdExt();
}

// The second parameter is ignored, and the base is given 1 whatever the caller passed.
void CAsiBrdExt::ResetStreamSharedSetup(uint32_t t, int) {
  IAsiBrd *pAsi = GetAsiBrd();
  // When one of these conditions fails, the ASI part is skipped and the base still resets its own
  // setup.
  if (mpAsiBrdExtSharedInfo_X && pAsi && t < ASI_NB_STREAM_TYPES) {
    ASI_STRM_CMN_SETUP &E = mpAsiBrdExtSharedInfo_X->pStrmCmnSetup_X[t];
    int Rx_i = GetRxIdx(t);
    // Fields not set below start at zero: packet type 0, no PID filters, bit rate source 0, and no
    // receive timestamps.
    std::memset(&E, 0, sizeof(E));
    E.BufferSize_UL = DEFAULT_BUFFER_SIZE;
    // The default is the lowest rate SetHighPrecisionBitrate accepts, so a fresh entry already
    // lies in the valid range.
    E.Bitrate_ULL = MIN_BITRATE;
    E.BitrateIntPeriod_E = DEFAULT_INT_PERIOD;
    // The widest deviation SetAllowedBitrateDev would accept.
    E.AllowedBitrateDev_UL = pAsi->ASI_BitrateMax();
    E.ByteMode_B = 1;
    // Automatic polarity goes to types with a receiver; a pure transmitter starts with 0.
    E.Polarity_E = Rx_i != -1 ? POLARITY_AUTOMATIC : 0;
    E.LocalOscillatorSrc_B = pAsi->ASI_GetInitialClockSourceValue();
    CBoard *pBoard = GetBoard();
    uint32_t Tx_UL = pBoard->GetTxIdxEx(t);
    bool Rx_B = Rx_i != -1;
    // For a type with both directions the receiver's channel is the one looked at and set.
    uint32_t Channel_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : Tx_UL;
    // The marker is tested first, so the board is not asked for the type of a channel that does
    // not exist.
    if (Channel_UL != NO_CHANNEL && AsiChannelType(pBoard->GetChnType(Rx_B, Channel_UL))) {
      // Their results are not used: a channel the board cannot set leaves no
      // line in the text of the call that reset the entry.
      Trelvane::Dbg::CExpectedRefusals Unused_X;
      // The board has to be told the default as well as the entry. SetBitrateIntPeriod and
      // SetTxBitrateSrc skip the board when the new value equals the stored one, so a board left
      // on an old value would stay there.
      pAsi->ASI_SetBitrateIntPeriod(Rx_B ? 1 : 0, static_cast<int>(Channel_UL), DEFAULT_INT_PERIOD);
      if (!Rx_B)
        pAsi->ASI_TxSetBitrateSrc(static_cast<int>(Tx_UL), 0);
    }
  }
  CStreamingBrdExt::ResetStreamSharedSetup(t, 1);
}

std::string CAsiBrdExt::GetDebugInformation() {
  std::string Text;
  const ASIBRDEXT_SHAREDINFO *p = mpAsiBrdExtSharedInfo_X;
  const STREAMINGBRDEXT_SHAREDINFO *s = GetSharedInfo();
  // Without either shared record there is nothing to print, and the text stays empty.
  if (!p || !s)
    return Text;
  Text += "mpAsiBrdExtSharedInfo_X->ClkSrc_E = " + std::to_string(static_cast<int32_t>(p->ClkSrc_E)) + "\n";
  for (const STREAM_HANDLE_SHAREDINFO &R : s->pStreamHandleSharedInfo_X) {
    // The walk goes over handles and not types, so two used handles on the same type print its
    // entry twice. A type beyond the table has no entry to print.
    if (!R.Used_B || R.StreamType_E >= ASI_NB_STREAM_TYPES)
      continue;
    const ASI_STRM_CMN_SETUP &E = p->pStrmCmnSetup_X[R.StreamType_E];
    const std::string Prefix = "mpAsiBrdExtSharedInfo_X->pStrmCmnSetup_X[" + std::to_string(R.StreamType_E) + "].";
    // S prints signed and U unsigned. A stored 0xFFFFFFFF therefore shows as -1 through S with its
    // int32_t cast, but as 4294967295 through U.
    auto S = [&](const std::string &Name, int64_t Value_LL) { Text += Prefix + Name + " = " + std::to_string(Value_LL) + "\n"; };
    auto U = [&](const std::string &Name, uint64_t Value_ULL) { Text += Prefix + Name + " = " + std::to_string(Value_ULL) + "\n"; };
    S("PktType_E", static_cast<int32_t>(E.PktType_E));
    U("BufferSize_UL", E.BufferSize_UL);
    U("Bitrate_ULL", E.Bitrate_ULL);
    S("TxBitrateSrc_E", static_cast<int32_t>(E.TxBitrateSrc_E));
    S("BkpBitrate_B", static_cast<int32_t>(E.BkpBitrate_B));
    S("BitrateIntPeriod_E", static_cast<int32_t>(E.BitrateIntPeriod_E));
    U("AllowedBitrateDev_UL", E.AllowedBitrateDev_UL);
    S("RxTimestamp_B", static_cast<int32_t>(E.RxTimestamp_B));
    // The second bound keeps the loop inside the array even if the stored count is larger.
    for (int32_t i = 0; i < E.NbOfPIDFilters_i && i < static_cast<int32_t>(ASI_MAX_PID_FILTERS); ++i)
      S("pPIDFilters_i[" + std::to_string(i) + "]", E.pPIDFilters_i[i]);
    S("NbOfPIDFilters_i", E.NbOfPIDFilters_i);
    S("SynchronousSlaving_B", static_cast<int32_t>(E.SynchronousSlaving_B));
    S("ByteMode_B", static_cast<int32_t>(E.ByteMode_B));
    S("Polarity_E", static_cast<int32_t>(E.Polarity_E));
    S("LocalOscillatorSrc_B", static_cast<int32_t>(E.LocalOscillatorSrc_B));
  }
  return Text;
}

// ---- Accessors ---------------------------------------------------------------------------------

ASI_STRM_CMN_SETUP *CAsiBrdExt::Entry(uint32_t t) {
  ZEP_HELPER;
  // Getters come here with a stream type. A bad type leaves a message, while a missing shared
  // record gives null without one.
  if (t >= ASI_NB_STREAM_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", t);
    return nullptr;
  }
  return mpAsiBrdExtSharedInfo_X ? &mpAsiBrdExtSharedInfo_X->pStrmCmnSetup_X[t] : nullptr;
}

ASI_STRM_CMN_SETUP *CAsiBrdExt::RecordEntry(uint32_t Record_UL, uint32_t *pType_UL) {
  // Setters come with a stream record and not a type, so it is translated first. The type is
  // handed out even when the result is null, and no message is left here.
  uint32_t t = RecordType(Record_UL);
  *pType_UL = t;
  return t < ASI_NB_STREAM_TYPES && mpAsiBrdExtSharedInfo_X ? &mpAsiBrdExtSharedInfo_X->pStrmCmnSetup_X[t] : nullptr;
}

// The generated getters read without taking the board lock. A bad type or a missing shared record
// answers BAD_VALUE in place of an error code.
#define ASI_ACCESSOR(Name, Field)                                                                                     \
  uint32_t CAsiBrdExt::Name(uint32_t t) {                                                                             \
    ASI_STRM_CMN_SETUP *pE = Entry(t);                                                                                \
    return pE ? static_cast<uint32_t>(pE->Field) : BAD_VALUE;                                                         \
  }
ASI_ACCESSOR(GetPktType, PktType_E)
ASI_ACCESSOR(GetBufferSize, BufferSize_UL)
ASI_ACCESSOR(GetTxBitrateSrc, TxBitrateSrc_E)
ASI_ACCESSOR(GetBkpBitrate, BkpBitrate_B)
ASI_ACCESSOR(GetBitrateIntPeriod, BitrateIntPeriod_E)
ASI_ACCESSOR(GetAllowedBitrateDev, AllowedBitrateDev_UL)
ASI_ACCESSOR(GetRxTimestamp, RxTimestamp_B)
ASI_ACCESSOR(GetByteMode, ByteMode_B)
ASI_ACCESSOR(GetPolarity, Polarity_E)
ASI_ACCESSOR(GetUseLocalClockMode, LocalOscillatorSrc_B)
#undef ASI_ACCESSOR

uint64_t CAsiBrdExt::GetBitrate(uint32_t t) {
  ZEP_OPERATION;
  ASI_STRM_CMN_SETUP *pE = Entry(t);
  return pE ? pE->Bitrate_ULL : BAD_VALUE;
}

const int32_t *CAsiBrdExt::GetPidFilters(uint32_t t, int32_t *pCount_i) {
  ZEP_OPERATION;
  ASI_STRM_CMN_SETUP *pE = Entry(t);
  if (!pE)
    return nullptr;
  // The count may be left out, but the returned list has no end mark of its own, so a caller
  // without the count cannot tell where it stops.
  if (pCount_i)
    *pCount_i = pE->NbOfPIDFilters_i;
  // This points into shared memory and is not a copy: a later SetPidFilters changes what the
  // caller sees. Entries beyond the count may be left from an earlier list.
  return pE->pPIDFilters_i;
}

// ---- Setters -----------------------------------------------------------------------------------

template <class Store> uint32_t CAsiBrdExt::StoreUnderLock(uint32_t Record_UL, Store Action) {
  uint32_t t = 0;
  ASI_STRM_CMN_SETUP *pE = RecordEntry(Record_UL, &t);
  // The entry is looked up before the lock is taken, so this return has nothing to give back.
  if (!pE)
    return ZEPERR_BADARG;
  // A refusal counts as the lock not being held, so the error path returns without unlocking.
  // Action does not run in that case.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Action runs with the board locked and must not unlock it. Its error is returned after the
  // unlock below.
  Error_UL = Action(*pE, t);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// The field is picked by a pointer to member, which fits the uint32_t settings. The 64-bit bit
// rate and the PID list need stores of their own.
uint32_t CAsiBrdExt::StoreFieldUnderLock(uint32_t Record_UL, uint32_t ASI_STRM_CMN_SETUP::*pField, uint32_t Value_UL) {
  return StoreUnderLock(Record_UL, [&](ASI_STRM_CMN_SETUP &E, uint32_t) {
    E.*pField = Value_UL;
    return uint32_t(ZEPERR_NOERROR);
  });
}

uint32_t CAsiBrdExt::SetPktType(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // Packet types 0 to 4 are accepted.
  if (Value_UL >= NB_PACKET_TYPES) {
    ZEP_ERROR("Invalid packet type value (%08xh)", Value_UL);
    return ZEPERR_BADARG;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::PktType_E, Value_UL);
}

uint32_t CAsiBrdExt::SetBufferSize(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  IAsiBrd *pAsi = GetAsiBrd();
  // The board judges the size by itself here. Whether it holds whole packets is checked in
  // OnFirstInitStream, since the packet type and the timestamps can still change until then.
  if (!pAsi || !pAsi->ASI_BufferSizeIsValid(Value_UL)) {
    ZEP_ERROR("Invalid buffer size value (%08xh)", Value_UL);
    return ZEPERR_BADARG;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::BufferSize_UL, Value_UL);
}

uint32_t CAsiBrdExt::SetLowPrecisionBitrate(uint32_t Record_UL, uint32_t BitsPerSecond_UL) {
  // Widening before the multiplication keeps the product from overflowing: the largest 32-bit rate
  // times 1,000,000 still fits in 64 bits. 100,000 bit/s becomes 100,000,000,000, or 0x174876E800,
  // split into 0x17 and 0x4876E800.
  uint64_t Value_ULL = static_cast<uint64_t>(BitsPerSecond_UL) * MICRO;
  uint32_t Msb_UL = static_cast<uint32_t>(Value_ULL >> 32), Lsb_UL = static_cast<uint32_t>(Value_ULL);
  return SetHighPrecisionBitrate(Record_UL, &Msb_UL, &Lsb_UL);
}

// Either half may be null, and a missing half is taken from the stored rate.
uint32_t CAsiBrdExt::SetHighPrecisionBitrate(uint32_t Record_UL, const uint32_t *pMsb_UL, const uint32_t *pLsb_UL) {
  ZEP_OPERATION;
  uint32_t t = 0;
  ASI_STRM_CMN_SETUP *pE = RecordEntry(Record_UL, &t);
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pE || !pAsi)
    return ZEPERR_BADARG;
  int Tx_i = GetTxIdx(t);
  // A transmitter on a board that can change its rate while running asks for the lock with 0 in
  // place of 1. Other streams use the same form of the lock as the plain setters.
  bool OnLine_B = Tx_i != -1 && pAsi->ASI_SupportOnlineSetTxBitrate();
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, OnLine_B ? 0 : 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The stored rate is read under the lock, because a half that is not given comes from it and
  // must not be out of date.
  uint64_t Value_ULL = pE->Bitrate_ULL;
  // With 0x174876E800 stored, a high half of 0x18 alone gives 0x184876E800.
  if (pMsb_UL)
    Value_ULL = (static_cast<uint64_t>(*pMsb_UL) << 32) | (Value_ULL & 0xFFFFFFFFull);
  if (pLsb_UL)
    Value_ULL = (Value_ULL & 0xFFFFFFFF00000000ull) | *pLsb_UL;
  // The merged rate is tested, not the half that was given. With 0x174876E800 stored, a high half
  // of 0x16 alone is refused because 0x164876E800 lies below the minimum. A caller setting the
  // halves separately needs an order in which both steps stay in range.
  if (Value_ULL < MIN_BITRATE || Value_ULL > static_cast<uint64_t>(pAsi->ASI_BitrateMax()) * MICRO) {
    ZEP_ERROR("Invalid bitrate value (%016llxh)", static_cast<unsigned long long>(Value_ULL));
    GetBoard()->UnlockBoard();
    return ZEPERR_BADARG;
  }
  // Only the high half reaches a running transmitter: a low half alone
  // waits for it.
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  if (Tx_UL != NO_CHANNEL && OnLine_B && pMsb_UL)
    Error_UL = pAsi->ASI_TxSetBitrate(static_cast<int>(Tx_UL), Value_ULL);
  // The entry changes only if the transmitter took the rate, or was not asked, so a refused rate
  // is not stored.
  if (Error_UL == ZEPERR_NOERROR)
    pE->Bitrate_ULL = Value_ULL;
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// LockHeld_i tells that the caller already holds the board lock, as InitStream may. The method
// then neither takes the lock nor gives it back.
uint32_t CAsiBrdExt::SetTxBitrateSrc(uint32_t Record_UL, uint32_t Source_E, int LockHeld_i) {
  ZEP_OPERATION;
  uint32_t t = 0;
  ASI_STRM_CMN_SETUP *pE = RecordEntry(Record_UL, &t);
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pE || !pAsi)
    return ZEPERR_BADARG;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  // The transmitter is checked before the source value, so a receive stream gets ZEPERR_TXPROPERTY
  // even with a bad source.
  if (Tx_UL == NO_CHANNEL) {
    ZEP_ERROR("%s", TX_ONLY);
    return ZEPERR_TXPROPERTY;
  }
  if (Source_E > LAST_BITRATE_SOURCE) {
    ZEP_ERROR("Invalid TX bitrate source value (%08xh)", Source_E);
    return ZEPERR_BADARG;
  }
  // With the lock held, only the permission is checked. Taking the lock is left out because the
  // caller has it.
  uint32_t Error_UL =
      LockHeld_i ? IsAbleToSetStreamSharedParam(Record_UL, 1) : LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // An unchanged source makes no board call. This relies on the entry matching the board, which
  // ResetStreamSharedSetup sets up.
  if (Source_E != pE->TxBitrateSrc_E) {
    Error_UL = pAsi->ASI_TxSetBitrateSrc(static_cast<int>(Tx_UL), Source_E);
    if (Error_UL == ZEPERR_NOERROR)
      pE->TxBitrateSrc_E = Source_E;
  }
  // Both outcomes of the board call arrive here, so a lock taken above is given back after a
  // failure too.
  if (!LockHeld_i)
    GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CAsiBrdExt::SetBkpBitrate(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // The direction is checked before the entry is looked up and before the lock is taken.
  if (GetBoard()->GetTxIdxEx(RecordType(Record_UL)) == NO_CHANNEL) {
    ZEP_ERROR("%s", TX_ONLY);
    return ZEPERR_TXPROPERTY;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::BkpBitrate_B, Value_UL);
}

uint32_t CAsiBrdExt::SetBitrateIntPeriod(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (Value_UL > LAST_INT_PERIOD) {
    ZEP_ERROR("Invalid bitrate integration period value (%08xh)", Value_UL);
    return ZEPERR_BADARG;
  }
  return StoreUnderLock(Record_UL, [&](ASI_STRM_CMN_SETUP &E, uint32_t t) {
    // The comparison is made under the lock, so another holder cannot change the stored period
    // between the test and the store.
    if (Value_UL == E.BitrateIntPeriod_E)
      return uint32_t(ZEPERR_NOERROR);
    int Rx_i = GetRxIdx(t);
    // The receiver wins on a type with both directions, as it does in ResetStreamSharedSetup.
    int Channel_i = Rx_i != -1 ? Rx_i : static_cast<int>(GetBoard()->GetTxIdxEx(t));
    uint32_t Error_UL = GetAsiBrd()->ASI_SetBitrateIntPeriod(Rx_i != -1 ? 1 : 0, Channel_i, Value_UL);
    // The entry follows the board: a refused period leaves the old one stored.
    if (Error_UL == ZEPERR_NOERROR)
      E.BitrateIntPeriod_E = Value_UL;
    return Error_UL;
  });
}

uint32_t CAsiBrdExt::SetAllowedBitrateDev(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  IAsiBrd *pAsi = GetAsiBrd();
  // The deviation is compared with the board's maximum directly, without the factor of a million
  // that the bit rate needs.
  if (!pAsi || Value_UL > pAsi->ASI_BitrateMax()) {
    ZEP_ERROR("Invalid allowed bitrate deviation value (%08xh)", Value_UL);
    return ZEPERR_BADARG;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::AllowedBitrateDev_UL, Value_UL);
}

uint32_t CAsiBrdExt::SetRxTimestamp(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (GetRxIdx(RecordType(Record_UL)) == -1) {
    ZEP_ERROR("%s", RX_ONLY);
    return ZEPERR_RXPROPERTY;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::RxTimestamp_B, Value_UL);
}

// The list ends at -1 or after ASI_MAX_PID_FILTERS entries, whichever comes first. Null turns the
// filters off.
uint32_t CAsiBrdExt::SetPidFilters(uint32_t Record_UL, const int32_t *pList_i) {
  ZEP_OPERATION;
  if (GetRxIdx(RecordType(Record_UL)) == -1) {
    ZEP_ERROR("%s", RX_ONLY);
    return ZEPERR_RXPROPERTY;
  }
  return StoreUnderLock(Record_UL, [&](ASI_STRM_CMN_SETUP &E, uint32_t) {
    if (!pList_i) {
      DBG_INFO("Disable PID filtering");
      // Clearing the count is enough; the old PIDs stay in the array but are no longer counted.
      E.NbOfPIDFilters_i = 0;
      return uint32_t(ZEPERR_NOERROR);
    }
    uint32_t Result_UL = ZEPERR_NOERROR;
    int32_t Count_i = 0;
    // The bound is tested before the element is read, so a full list needs no -1 behind it.
    while (Count_i < static_cast<int32_t>(ASI_MAX_PID_FILTERS) && pList_i[Count_i] != -1) {
      // Every bad PID is named; the list is taken only whole.
      if (pList_i[Count_i] < 0 || pList_i[Count_i] > MAX_PID) {
        ZEP_ERROR("Invalid PID %d", pList_i[Count_i]);
        // The loop goes on after a bad PID. For 256, 9000, -1 the 9000 is named, the answer is
        // ZEPERR_BADARG and the stored list stays as it was.
        Result_UL = ZEPERR_BADARG;
      }
      ++Count_i;
    }
    if (Result_UL == ZEPERR_NOERROR) {
      // A list that starts with -1 copies nothing and stores a count of 0, which has the same
      // effect as a null list.
      std::memcpy(E.pPIDFilters_i, pList_i, sizeof(int32_t) * static_cast<size_t>(Count_i));
      E.NbOfPIDFilters_i = Count_i;
    }
    return Result_UL;
  });
}

uint32_t CAsiBrdExt::SetByteMode(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  IAsiBrd *pAsi = GetAsiBrd();
  // Board support is tested before the direction, so a board without the selection answers
  // ZEPERR_INVALIDPROPERTY for receive streams too.
  if (!pAsi || !pAsi->ASI_SupportsByteVsPacketModeSel()) {
    ZEP_ERROR("This board doesn't support Byte/Packet mode selection");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (GetBoard()->GetTxIdxEx(RecordType(Record_UL)) == NO_CHANNEL) {
    ZEP_ERROR("Set of this property is only available on a transmission stream");
    return ZEPERR_TXPROPERTY;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::ByteMode_B, Value_UL);
}

uint32_t CAsiBrdExt::SetUseLocalClockMode(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // This starts at 0, so the oscillator counts as missing unless the board says otherwise.
  uint32_t Mounted_UL = 0;
  GetBoard()->IsOsci148MHzMounted(&Mounted_UL);
  uint32_t t = RecordType(Record_UL);
  bool Rx_B = GetRxIdx(t) != -1;
  // The type is tested first, so the board is not asked about a type outside the table.
  uint32_t Tx_UL = t < ASI_NB_STREAM_TYPES ? GetBoard()->GetTxIdxEx(t) : NO_CHANNEL;
  if (Tx_UL == NO_CHANNEL || !IsMixedChannelType(GetBoard()->GetChnType(Rx_B, Tx_UL))) {
    ZEP_ERROR("This board doesn't support local clock mode selection");
    return ZEPERR_INVALIDPROPERTY;
  }
  // Switching the mode off with 0 needs no oscillator; a nonzero value does.
  if (Value_UL != 0 && !Mounted_UL) {
    ZEP_ERROR("Local oscillator is not mounted");
    return ZEPERR_BADCONFIG;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::LocalOscillatorSrc_B, Value_UL);
}

uint32_t CAsiBrdExt::SetPolarity(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  IAsiBrd *pAsi = GetAsiBrd();
  // Polarity has no direction check, so it can be stored for receive and transmit streams alike.
  if (!pAsi || !pAsi->ASI_SupportsPolarityConfiguration()) {
    ZEP_ERROR("This board doesn't support polarity selection");
    return ZEPERR_INVALIDPROPERTY;
  }
  return StoreFieldUnderLock(Record_UL, &ASI_STRM_CMN_SETUP::Polarity_E, Value_UL);
}

// ---- Detection ---------------------------------------------------------------------------------

namespace {
// One field of the receiver's status of an RX stream type, handed out only
// when the status was read with a signal present (24 without a signal).
uint32_t ReadRxStatusField(IAsiBrd *pAsi, int Rx_i, uint32_t ASI_RX_STATUS::*pField, uint32_t *pValue_UL) {
  ASI_RX_STATUS S_X{};
  uint32_t Error_UL = pAsi->ASI_RxGetStatus(Rx_i, &S_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Without a signal the other status fields are not handed out, and the caller's value stays as
  // it was before the call.
  if (S_X.NoSignal_B)
    return ZEPERR_BADINPUTSIGNAL;
  *pValue_UL = S_X.*pField;
  return ZEPERR_NOERROR;
}
} // namespace

uint32_t CAsiBrdExt::DetectPktType(uint32_t t, uint32_t *pType_E) {
  ZEP_OPERATION;
  if (!pType_E)
    return ZEPERR_BADARG;
  *pType_E = NB_PACKET_TYPES;
  // The value has just been set to 5, one past the last packet type, so a failed detection cannot
  // be read as packet type 0.
  int Rx_i = GetRxIdx(t);
  if (Rx_i == -1) {
    ZEP_ERROR("Cannot detect a packet type on a pure transmission stream");
    return ZEPERR_RXPROPERTY;
  }
  return ReadRxStatusField(GetAsiBrd(), Rx_i, &ASI_RX_STATUS::PktType_E, pType_E);
}

// Unlike the other detections, this one also works on a transmission stream: the transmitter's
// channel is asked when the type has no receiver.
uint32_t CAsiBrdExt::DetectBitrate(uint32_t t, uint64_t *pBitrate_ULL) {
  if (!pBitrate_ULL)
    return ZEPERR_BADARG;
  *pBitrate_ULL = 0;
  int Rx_i = GetRxIdx(t);
  int Channel_i = Rx_i != -1 ? Rx_i : static_cast<int>(GetBoard()->GetTxIdxEx(t));
  return GetAsiBrd()->ASI_GetBitrate(Rx_i != -1 ? 1 : 0, Channel_i, pBitrate_ULL);
}

uint32_t CAsiBrdExt::DetectByteMode(uint32_t t, uint32_t *pByteMode_B) {
  ZEP_OPERATION;
  // The value is not preset here, so after an error the caller still has what was there before.
  if (!pByteMode_B)
    return ZEPERR_BADARG;
  if (!GetAsiBrd()->ASI_SupportsByteVsPacketModeSel()) {
    ZEP_ERROR("This board doesn't support Byte/Packet mode detection");
    return ZEPERR_INVALIDPROPERTY;
  }
  int Rx_i = GetRxIdx(t);
  if (Rx_i == -1) {
    ZEP_ERROR("Cannot detect a packet type on a pure transmission stream");
    return ZEPERR_RXPROPERTY;
  }
  return ReadRxStatusField(GetAsiBrd(), Rx_i, &ASI_RX_STATUS::ByteMode_B, pByteMode_B);
}

uint32_t CAsiBrdExt::DetectPolarity(uint32_t t, uint32_t *pPolarity_E) {
  ZEP_OPERATION;
  if (!pPolarity_E)
    return ZEPERR_BADARG;
  // The order of the refusals is the pointer, then the board's support, then the direction of the
  // stream.
  if (!GetAsiBrd()->ASI_SupportsPolarityConfiguration()) {
    ZEP_ERROR("This board doesn't support polarity detection");
    return ZEPERR_INVALIDPROPERTY;
  }
  int Rx_i = GetRxIdx(t);
  if (Rx_i == -1) {
    ZEP_ERROR("Cannot detect polarity on a pure transmission stream");
    return ZEPERR_RXPROPERTY;
  }
  return ReadRxStatusField(GetAsiBrd(), Rx_i, &ASI_RX_STATUS::Polarity_E, pPolarity_E);
}

// Rx_i is a flag for the direction here, not a receiver index; the channel comes in Channel_UL.
uint32_t CAsiBrdExt::DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  // The base fills in the status first, and the ASI bits below are added to it with OR. Calling
  // the base last could overwrite them.
  uint32_t Error_UL = CStreamingBrdExt::DetectChnSts(Rx_i, Channel_UL, pStatus_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pAsi || !pStatus_UL)
    return ZEPERR_BADARG;
  if (Rx_i) {
    ASI_RX_STATUS S_X{};
    Error_UL = pAsi->ASI_RxGetStatus(static_cast<int>(Channel_UL), &S_X);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // Without a signal just 0x2 is added, and the error flags are left out of the answer.
    if (S_X.NoSignal_B) {
      *pStatus_UL |= 0x2;
      return ZEPERR_NOERROR;
    }
    *pStatus_UL |= ((S_X.Error1_B || S_X.Error2_B) ? 0x8 : 0) | (S_X.Flag4_B ? 0x4 : 0);
    return ZEPERR_NOERROR;
  }
  // A transmitter has no missing-signal bit, but it shares the other two with a receiver: an error
  // together with Flag4_B adds 0x8 and 0x4, so 0xC.
  ASI_TX_STATUS S_X{};
  Error_UL = pAsi->ASI_TxGetStatus(static_cast<int>(Channel_UL), &S_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  *pStatus_UL |= (S_X.Error_B ? 0x8 : 0) | (S_X.Flag4_B ? 0x4 : 0);
  return ZEPERR_NOERROR;
}

// ---- Stream life -------------------------------------------------------------------------------

std::unique_ptr<CBrdStream> CAsiBrdExt::CreateStream(uint32_t Record_UL, void *pUser) {
  return std::make_unique<CAsiStream>(this, Record_UL, pUser);
}

bool CAsiBrdExt::ValidateStreamType(uint32_t t) {
  // Hardware-processed and coupled types are refused even when their channel can carry ASI.
  if (IsHwProcessStream(t) || IsCoupledStream(t))
    return false;
  return AsiChannelType(GetChnTypeOfStream(t));
}

bool CAsiBrdExt::ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t) {
  ZEP_OPERATION;
  // ASI streams know a single processing mode, so anything else is refused with a message.
  if (ProcMode_UL == ZEP_ASI_STPROC_DEFAULT)
    return true;
  ZEP_ERROR("Invalid processing mode (%08xh)", ProcMode_UL);
  return false;
}

uint32_t CAsiBrdExt::InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                                uint32_t Depth_UL, int LockHeld_i) {
  uint32_t t = RecordType(Record_UL);
  // The type is tested before it is used for the receiver lookup; a type outside the table goes to
  // the base, which gives the answer.
  if (t < ASI_NB_STREAM_TYPES && IsSwModifyStream(t)) {
    // The transmitter follows the bit rate of its receiver.
    uint32_t Error_UL = SetTxBitrateSrc(Record_UL, GetBitRateSrc(GetRxIdx(t)), LockHeld_i);
    // The source is set before the base prepares the stream, so a refusal here stops the init
    // before the base has done anything. Receiver 2, for example, needs source 4 accepted first.
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return CStreamingBrdExt::InitStream(Record_UL, BufQ_UL, LinkedBufQ_UL, Preload_UL, Depth_UL, LockHeld_i);
}

uint32_t CAsiBrdExt::OnFirstInitStream(uint32_t Record_UL, uint32_t, uint32_t Depth_UL) {
  ZEP_OPERATION;
  uint32_t t = 0;
  ASI_STRM_CMN_SETUP *pE = RecordEntry(Record_UL, &t);
  if (!pE)
    return ZEPERR_BADARG;
  int Rx_i = GetRxIdx(t);
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  // A pure receive stream skips the driver properties and goes straight to the packet check.
  if (Tx_UL != NO_CHANNEL) {
    uint32_t Error_UL = GetBoard()->FillTXDriverProperties(
        static_cast<int>(Tx_UL), ZEP2CORE_BufferPacking(GetBufPkg(t)),
        IsSwModifyStream(t) && Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : NO_CHANNEL, 0, 0, Depth_UL, 0, 1);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  // From here on the size of one stored packet is worked out, to check that the buffer holds a
  // whole number of them.
  uint32_t Packet_UL = 1;
  switch (pE->PktType_E) {
  case 0:
  case 1:
    Packet_UL = 188;
    break;
  case 2:
    Packet_UL = 204;
    break;
  case 3:
    // Type 3 has 188-byte packets on a stream with a receiver and 204-byte packets on a pure
    // transmitter.
    Packet_UL = Rx_i != -1 ? 188 : 204;
    break;
  default:
    // Size 1 divides any buffer size, so without timestamps this type has no whole-packet rule.
    Packet_UL = 1;
    break;
  }
  // A timestamp adds 8 bytes to each packet, so 188 becomes 196. The default buffer of 3008 bytes
  // then leaves 68 over and is refused, while 3136 bytes hold exactly 16 packets.
  if (pE->RxTimestamp_B)
    Packet_UL += 8;
  if (pE->BufferSize_UL % Packet_UL != 0) {
    ZEP_ERROR("Invalid buffer size %u", pE->BufferSize_UL);
    // The value was valid when it was set and fails only together with the other settings, hence
    // ZEPERR_BADCONFIG and not ZEPERR_BADARG.
    return ZEPERR_BADCONFIG;
  }
  return ZEPERR_NOERROR;
}

uint32_t CAsiBrdExt::OnFirstStartStream(uint32_t Record_UL) {
  uint32_t t = 0;
  ASI_STRM_CMN_SETUP *pE = RecordEntry(Record_UL, &t);
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pE || !pAsi)
    return ZEPERR_BADARG;
  int Rx_i = GetRxIdx(t);
  // On a type with both directions the receiver starts first, and the transmitter is not started
  // if that fails.
  if (Rx_i != -1) {
    // The fields are filled by position, so their order must match the structure. The PID list is
    // passed as a pointer into the shared entry and not copied.
    ASI_RX_START_PARAM P_X{pE->PktType_E,      pE->BufferSize_UL,    pE->Bitrate_ULL, pE->AllowedBitrateDev_UL,
                           pE->RxTimestamp_B,  pE->pPIDFilters_i,    pE->NbOfPIDFilters_i, pE->Polarity_E};
    uint32_t Error_UL = pAsi->ASI_RxStart(Rx_i, &P_X);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  if (Tx_UL != NO_CHANNEL) {
    uint32_t Source_UL = pE->TxBitrateSrc_E;
    // The transmitter is slaved when its bit rate comes from a receiver that is also the board's
    // clock source. Source 4 with clock source 4 gives 1, and source 4 with the local clock gives
    // 0. Source 0 with clock source 0 also gives 0, because source 0 names no receiver.
    bool Slaving_B = GetClkRxSrcIdx(Source_UL) != -1 && Source_UL == mpAsiBrdExtSharedInfo_X->ClkSrc_E;
    ASI_TX_START_PARAM P_X{pE->PktType_E,  pE->BufferSize_UL, pE->Bitrate_ULL, pE->AllowedBitrateDev_UL,
                           pE->BkpBitrate_B, Slaving_B ? 1u : 0u, pE->ByteMode_B, pE->Polarity_E,
                           pE->LocalOscillatorSrc_B};
    return pAsi->ASI_TxStart(static_cast<int>(Tx_UL), &P_X);
  }
  return ZEPERR_NOERROR;
}

uint32_t CAsiBrdExt::OnLastStopStream(uint32_t Record_UL) {
  uint32_t t = RecordType(Record_UL);
  IAsiBrd *pAsi = GetAsiBrd();
  // The type is tested by hand because no entry is needed to stop a stream.
  if (t >= ASI_NB_STREAM_TYPES || !pAsi)
    return ZEPERR_BADARG;
  int Rx_i = GetRxIdx(t);
  // The directions stop in the order they were started, and a nonzero code returns at once, before
  // the transmitter and the base are reached.
  if (Rx_i != -1)
    if (uint32_t Error_UL = pAsi->ASI_RxStop(Rx_i))
      return Error_UL;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  if (Tx_UL != NO_CHANNEL)
    if (uint32_t Error_UL = pAsi->ASI_TxStop(static_cast<int>(Tx_UL)))
      return Error_UL;
  // The base stops last, after both directions of the board have been stopped.
  return CStreamingBrdExt::OnLastStopStream(Record_UL);
}

// ---- Board-wide --------------------------------------------------------------------------------

uint32_t CAsiBrdExt::SetClkSrc(uint32_t Source_E) {
  ZEP_OPERATION;
  int Rx_i = GetClkRxSrcIdx(Source_E);
  // A source that names a receiver needs that receiver on the board: source 5 means receiver 3, so
  // at least four receivers. Sources 0 and 3 name none and skip this test.
  if (Rx_i != -1 && static_cast<uint32_t>(Rx_i) >= GetBoard()->GetNbOfPhysicalRx())
    return ZEPERR_BADARG;
  // Sources above 9 also map to -1 and so get past the test above; they are caught here.
  if (Source_E > LAST_CLK_SOURCE) {
    ZEP_ERROR("Invalid genlock source value (%08xh)", Source_E);
    return ZEPERR_BADARG;
  }
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pAsi || !mpAsiBrdExtSharedInfo_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The clock source belongs to the whole board and not to a stream, so the board-wide lock is
  // used in place of the one for stream settings.
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(true);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The board is called only for a change, and the new source is stored only once the board has
  // accepted it.
  if (Source_E != mpAsiBrdExtSharedInfo_X->ClkSrc_E) {
    Error_UL = pAsi->ASI_SetClkSrc(Source_E);
    if (Error_UL == ZEPERR_NOERROR)
      mpAsiBrdExtSharedInfo_X->ClkSrc_E = Source_E;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CAsiBrdExt::DetectClkSts(uint32_t *pStatus_UL) {
  // A detection answers a null status pointer with 6, as DetectChnSts does.
  if (!pStatus_UL)
    return ZEPERR_BADARG;
  *pStatus_UL = 0;
  // The local clock has no outside signal to lock to, so its status stays 0 without asking the
  // board.
  if (!mpAsiBrdExtSharedInfo_X || mpAsiBrdExtSharedInfo_X->ClkSrc_E == CLK_SOURCE_LOCAL)
    return ZEPERR_NOERROR;
  int Locked_i = 0;
  uint32_t Error_UL = GetAsiBrd()->ASI_DetectClkSts(&Locked_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Bit 0 means not locked, so a status of 0 is the good case.
  if (!Locked_i)
    *pStatus_UL |= 0x1;
  return ZEPERR_NOERROR;
}

uint32_t CAsiBrdExt::CheckIndex(uint32_t Index_UL, uint32_t Count_UL, const char *pNone_c, const char *pUnavailable_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  // No index is below a count of 0, so a board without the feature always goes on to the messages.
  if (Index_UL < Count_UL)
    return ZEPERR_NOERROR;
  // Having none at all is told apart from a bad index: index 0 of 0 answers ZEPERR_INVALIDHANDLE,
  // and index 2 of 2 answers ZEPERR_BADARG.
  if (Count_UL == 0) {
    ZEP_ERROR("%s", pNone_c);
    return ZEPERR_INVALIDHANDLE;
  }
  ZEP_ERROR("%s", pUnavailable_c);
  return ZEPERR_BADARG;
}

// The macro returns from the method that uses it when a check fails, and otherwise leaves pAsi
// declared for the line after it. It can therefore stand just once in a scope.
#define ASI_GPIO_CHECK(Index)                                                                                          \
  if (uint32_t Error_UL = CheckIndex(Index, GetBoard()->AskQuietly(&CBoard::NumberOfGpio),                            \
                                     "There is no GPIO on this board.", "GPIO index is not available on this board.")) \
    return Error_UL;                                                                                                   \
  IAsiBrd *pAsi = GetAsiBrd();                                                                                         \
  if (!pAsi)                                                                                                           \
    return ZEPERR_INCOHERENTLIBSTATE;

uint32_t CAsiBrdExt::SetGpioMux(uint32_t Gpio_UL, uint32_t Mux_E) {
  ZEP_OPERATION;
  // The index is checked at its full 32 bits before it is narrowed to uint8_t. Narrowed first, 256
  // would turn into 0 and pass.
  ASI_GPIO_CHECK(Gpio_UL)
  return pAsi->SetGpioMux(static_cast<uint8_t>(Gpio_UL), Mux_E);
}

uint32_t CAsiBrdExt::GetGpioMux(uint32_t Gpio_UL, uint32_t *pMux_E) {
  ZEP_OPERATION;
  ASI_GPIO_CHECK(Gpio_UL)
  return pAsi->GetGpioMux(static_cast<uint8_t>(Gpio_UL), pMux_E);
}

uint32_t CAsiBrdExt::SetGpio(uint32_t Gpio_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  ASI_GPIO_CHECK(Gpio_UL)
  return pAsi->SetGpio(static_cast<uint8_t>(Gpio_UL), Value_UL);
}

uint32_t CAsiBrdExt::GetGpio(uint32_t Gpio_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  ASI_GPIO_CHECK(Gpio_UL)
  return pAsi->GetGpio(static_cast<uint8_t>(Gpio_UL), pValue_UL);
}
#undef ASI_GPIO_CHECK

uint32_t CAsiBrdExt::SetActiveLoopback(uint32_t Index_UL, int Enable_i) {
  ZEP_OPERATION;
  // The index is checked before the board's ASI contract is looked up, so a bad index gets its own
  // answer even on a board without that contract.
  if (uint32_t Error_UL = CheckIndex(Index_UL, GetBoard()->AskQuietly(&CBoard::NumberOfActiveLoopBack),
                                     "There is no active Loopback on this board.",
                                     "Active Loopback index is not available on this board."))
    return Error_UL;
  IAsiBrd *pAsi = GetAsiBrd();
  return pAsi ? pAsi->SetActiveLoopBack(static_cast<uint8_t>(Index_UL), Enable_i)
              : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CAsiBrdExt::GetActiveLoopback(uint32_t Index_UL, int *pEnable_i) {
  ZEP_OPERATION;
  // A null pointer is refused before the index is checked, so it leaves no text about loopbacks.
  if (!pEnable_i)
    return ZEPERR_BADARG;
  if (uint32_t Error_UL = CheckIndex(Index_UL, GetBoard()->AskQuietly(&CBoard::NumberOfActiveLoopBack),
                                     "There is no active Loopback on this board.",
                                     "Active Loopback index is not available on this board."))
    return Error_UL;
  IAsiBrd *pAsi = GetAsiBrd();
  return pAsi ? pAsi->GetActiveLoopBack(static_cast<uint8_t>(Index_UL), pEnable_i)
              : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CAsiBrdExt::SetExtClk1(int Enable_i) {
  IAsiBrd *pAsi = GetAsiBrd();
  return pAsi ? pAsi->SetExtClk1(Enable_i) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CAsiBrdExt::GetExtClk1(int *pEnable_i) {
  // The null pointer is answered here, so the board gets a valid place to write to.
  if (!pEnable_i)
    return ZEPERR_BADARG;
  IAsiBrd *pAsi = GetAsiBrd();
  return pAsi ? pAsi->GetExtClk1(pEnable_i) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Board properties and capabilities -------------------------------------------------------

bool CAsiBrdExt::IsMixedBoard() { return IsMixedChannelType(GetBoard()->GetChnType(true, 0)); }

uint32_t CAsiBrdExt::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  // This is the answer for a property that no case below handles, and the deprecated one relies on
  // it.
  uint32_t Result_UL = ZEPERR_INVALIDPROPERTY;
  switch (Property_UL) {
  case ZEP_ASI_BP_CLK_SOURCE:
    // A board with mixed channels has no clock source to set through ASI, so the value is not even
    // looked at.
    Result_UL = IsMixedBoard() ? static_cast<uint32_t>(ZEPERR_BADCONFIG) : SetClkSrc(Value_UL);
    break;
  // The deprecated property gets the same error code as an unknown one, but without the message.
  case ZEP_ASI_BP_EXT1_SOURCE_DEPRECATED:
    break;
  case ZEP_ASI_BP_CLK_STATUS:
    // The clock status can only be read, through GetBoardProperty.
    Result_UL = ZEPERR_READONLYPROPERTY;
    break;
  case ZEP_ASI_BP_EXTCLK1_ENABLE:
    Result_UL = SetExtClk1(static_cast<int>(Value_UL));
    break;
  case ZEP_ASI_BP_ACTIVE_LOOPBACK_0:
    Result_UL = SetActiveLoopback(0, static_cast<int>(Value_UL));
    break;
  default:
    ZEP_ERROR("Invalid property index");
    break;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CAsiBrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph - AllowSignalDetection_B=%08xh", Property_UL,
            static_cast<void *>(pValue_UL), AllowSignalDetection_B);
  // Each property answers a null value pointer as its own read does: the
  // clock status detection and the two board reads with 6, the deprecated
  // and unknown properties with 9.
  uint32_t Result_UL = ZEPERR_INVALIDPROPERTY;
  switch (Property_UL) {
  case ZEP_ASI_BP_CLK_SOURCE:
    // The mixed board is tested first, so it answers ZEPERR_BADCONFIG even with a null pointer.
    // Without the shared record the result stays ZEPERR_INVALIDPROPERTY.
    if (IsMixedBoard()) {
      Result_UL = ZEPERR_BADCONFIG;
    } else if (!pValue_UL) {
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else if (mpAsiBrdExtSharedInfo_X) {
      *pValue_UL = mpAsiBrdExtSharedInfo_X->ClkSrc_E;
      Result_UL = ZEPERR_NOERROR;
    }
    break;
  case ZEP_ASI_BP_EXT1_SOURCE_DEPRECATED:
    break;
  case ZEP_ASI_BP_CLK_STATUS:
    Result_UL = IsMixedBoard() ? static_cast<uint32_t>(ZEPERR_BADCONFIG) : DetectClkSts(pValue_UL);
    break;
  case ZEP_ASI_BP_EXTCLK1_ENABLE:
    // The read below takes an int pointer. int and uint32_t have the same size here, and C++
    // allows an object to be reached through its signed or unsigned counterpart.
    Result_UL = GetExtClk1(reinterpret_cast<int *>(pValue_UL));
    break;
  case ZEP_ASI_BP_ACTIVE_LOOPBACK_0:
    Result_UL = GetActiveLoopback(0, reinterpret_cast<int *>(pValue_UL));
    break;
  default:
    ZEP_ERROR("Invalid property index");
    break;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CAsiBrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  IAsiBrd *pAsi = GetAsiBrd();
  uint32_t Result_UL = ZEPERR_NOERROR;
  // An unknown capability is 4 whatever the value pointer.
  const bool Known_B = Capability_UL >= ZEP_ASI_BOARD_CAP_EXT_CLK_SRC && Capability_UL <= ZEP_ASI_BOARD_CAP_LOCAL_CLK;
  // The range test relies on the capability numbers being consecutive. A capability added after
  // the last one needs the upper bound moved as well as a new case.
  if (!pAsi || !Known_B) {
    Result_UL = ZEPERR_NOTIMPLEMENTED;
  } else if (!pValue_UL) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    switch (Capability_UL) {
    case ZEP_ASI_BOARD_CAP_EXT_CLK_SRC:
      *pValue_UL = pAsi->ASI_SupportsExtClkSrc();
      break;
    case ZEP_ASI_BOARD_CAP_BITRATE_MAX:
      *pValue_UL = pAsi->ASI_BitrateMax();
      break;
    case ZEP_ASI_BOARD_CAP_BYTE_VS_PACKET_MODE_SEL:
      *pValue_UL = pAsi->ASI_SupportsByteVsPacketModeSel();
      break;
    case ZEP_ASI_BOARD_CAP_POLARITY:
      *pValue_UL = pAsi->ASI_SupportsPolarityConfiguration();
      break;
    // Both conditions must hold: high precision for the asked direction and a rate that can change
    // while running. The direction flag is 1 only on a board without physical transmitters.
    case ZEP_ASI_BOARD_CAP_ONLINE_HIGH_PRECISION_TX_BITRATE:
      *pValue_UL = pAsi->ASI_SupportHighPrecisionBitrate(GetBoard()->GetNbOfPhysicalTx() == 0 ? 1 : 0) &&
                           pAsi->ASI_SupportOnlineSetTxBitrate()
                       ? 1
                       : 0;
      break;
    case ZEP_ASI_BOARD_CAP_LOCAL_CLK: {
      // This starts at 0, so an oscillator the board does not report reads as not mounted.
      uint32_t Mounted_UL = 0;
      GetBoard()->IsOsci148MHzMounted(&Mounted_UL);
      *pValue_UL = Mounted_UL;
      break;
    }
    default:
      // A number inside the range but without a case ends here, with the same answer as one
      // outside the range.
      Result_UL = ZEPERR_NOTIMPLEMENTED;
      break;
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
