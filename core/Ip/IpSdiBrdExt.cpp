/*
 * Runs an SDI-over-IP board as an SDI extension with two additions: a network manager held as a
 * member, and a table of FEC settings per channel kept in the board shared block. Property and
 * capability calls try the manager first and fall back to the SDI base when it answers
 * ZEPERR_NOTFOUND. An FEC setter stores its value under the stream lock and sends the channel's
 * whole FEC record, while the combination of values is judged later, when a stream is initialised.
 * SetSharedInfoPtr has to run before a reset or a stream initialisation, because both work through
 * mpFec_X.
 */
#include "core/Ip/IpSdiBrdExt.h"

#include "core/Board/Board.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Ip/IpConverters.h"
#include "core/Ip/Ip2022Stream.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <sstream>

// Every line of the extension, its traces too, names its source without its
// extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "IpSdiBrdExt"

namespace {
constexpr uint32_t BRDEXT_ID_IP_BOARD = 0x05000000;
// Tested by the row setter and again at stream initialisation. The column minimum below holds with
// level B only, so it is tested at initialisation alone.
constexpr uint32_t MIN_FEC_ROWS = 4;
constexpr uint32_t MIN_LEVEL_B_COLUMNS = 4;
} // namespace

// The manager gets a pointer back to this extension and reaches the board through it. mpFec_X is
// null here and stays so until SetSharedInfoPtr, which is why StoreFec, ReadFec and the debug text
// test it.
CIpSdiBrdExt::CIpSdiBrdExt(CBoard *pBoard, ISdiBrd *pSdiBrd) : CSdiBrdExt(pBoard, pSdiBrd), mManager(this) {}
CIpSdiBrdExt::~CIpSdiBrdExt() = default;

// The lookup goes by identifier, so the cast decides whether the extension found is of this class.
// A refused handle, no extension under the identifier and an extension of another class all end as
// null.
CIpSdiBrdExt *CIpSdiBrdExt::ValidateHandle(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? dynamic_cast<CIpSdiBrdExt *>(pBoard->FindBrdExt(BRDEXT_ID_IP_BOARD)) : nullptr;
}

// A cross cast that gives null when the board class does not implement IIp2022Brd. The callers
// here use the result at once, so the extension has to sit on a board that does.
IIp2022Brd *CIpSdiBrdExt::GetIp2022Brd() const { return dynamic_cast<IIp2022Brd *>(GetBoard()); }

std::unique_ptr<CBrdStream> CIpSdiBrdExt::CreateStream(uint32_t Record_UL, void *pUser) {
  return std::make_unique<CIp2022Stream>(this, Record_UL, pUser);
}

// ---- Shared block ----------------------------------------------------------------------------

uint32_t CIpSdiBrdExt::GetSharedInfoSize() {
  // Has to add up the same slices that SetSharedInfoPtr walks through. The FEC slice takes 14
  // bytes per channel (three 4-byte flags and two 1-byte sizes), so 2048 channels give 28672
  // bytes, already a multiple of 8.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(IPSDIBRDEXT_SHAREDINFO))) + mManager.GetSharedInfoSize() +
         CSdiBrdExt::GetSharedInfoSize();
}

void CIpSdiBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpFec_X = reinterpret_cast<IPSDIBRDEXT_SHAREDINFO *>(pStart);
  pStart += Get64bitPaddedSize(sizeof(IPSDIBRDEXT_SHAREDINFO));
  // Each slice starts where the one before it ends. A slice added here must be counted in
  // GetSharedInfoSize too, or the last one would run past the space asked for.
  mManager.SetSharedInfoPtr(pStart);
  CSdiBrdExt::SetSharedInfoPtr(pStart + mManager.GetSharedInfoSize());
}

// A failure of the manager ends the reset before the FEC defaults are written. The table is
// indexed by stream type, so each physical TX index is translated first and skipped when it has no
// channel. The defaults, level B and block aligned with 77 columns and 77 rows, pass
// CheckIpFecParameters.
uint32_t CIpSdiBrdExt::ResetBrdExt() {
  uint32_t Error_UL = mManager.ResetPropManager();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  const uint32_t NbTx_UL = GetBoard()->GetNbOfPhysicalTx();
  for (uint32_t i = 0; i < NbTx_UL; ++i) {
    const uint32_t t = GetTxStreamType(static_cast<int>(i));
    if (t >= IP_NB_CHANNELS)
      continue;
    mpFec_X->pTXFECEnabled_B[t] = 1;
    mpFec_X->pTXFECLevelB_B[t] = 1;
    mpFec_X->pTXFECBlockAligned_B[t] = 1;
    mpFec_X->pTXFECColumnSize_UB[t] = DEFAULT_FEC_SIZE;
    mpFec_X->pTXFECRowSize_UB[t] = DEFAULT_FEC_SIZE;
    SetTXChannelFECConfig(t);
  }
  return CSdiBrdExt::ResetBrdExt();
}

std::string CIpSdiBrdExt::GetDebugInformation() {
  std::ostringstream Text;
  Text << CSdiBrdExt::GetDebugInformation();
  const STREAMINGBRDEXT_SHAREDINFO *pStreams_X = GetSharedInfo();
  if (pStreams_X == nullptr || mpFec_X == nullptr)
    return Text.str();
  for (const STREAM_HANDLE_SHAREDINFO &Record_X : pStreams_X->pStreamHandleSharedInfo_X) {
    const uint32_t t = Record_X.StreamType_E;
    if (!Record_X.Used_B || t >= IP_NB_CHANNELS)
      continue;
    // The two sizes are cast because an output stream prints a uint8_t as a character: a size of
    // 77 would come out as the letter M.
    Text << "mpIpSdiBrdExtSharedInfo_X->pTXFECEnabled_B[" << t << "] = " << mpFec_X->pTXFECEnabled_B[t] << "\n"
         << "mpIpSdiBrdExtSharedInfo_X->pTXFECLevelB_B[" << t << "] = " << mpFec_X->pTXFECLevelB_B[t] << "\n"
         << "mpIpSdiBrdExtSharedInfo_X->pTXFECBlockAligned_B[" << t << "] = " << mpFec_X->pTXFECBlockAligned_B[t]
         << "\n"
         << "mpIpSdiBrdExtSharedInfo_X->pTXFECColumnSize_UB[" << t
         << "] = " << static_cast<uint32_t>(mpFec_X->pTXFECColumnSize_UB[t]) << "\n"
         << "mpIpSdiBrdExtSharedInfo_X->pTXFECRowSize_UB[" << t
         << "] = " << static_cast<uint32_t>(mpFec_X->pTXFECRowSize_UB[t]) << "\n";
  }
  return Text.str();
}

// ---- Properties --------------------------------------------------------------------------------

uint32_t CIpSdiBrdExt::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  // The read-only property is refused whatever its value. A UDP port that does not fit 16 bits,
  // such as 65536, is stopped before the manager could store it and send it to the board.
  if (Property_UL == ZEP_IP_BRD_BP_S2022_6_SUPPORT) {
    ZEP_ERROR_AS("IpSdiBrdExt", "Read-only property");
    Result_UL = ZEPERR_READONLYPROPERTY;
  } else if (IpConverters_NS::UdpPortOutOfRange(true, Property_UL, Value_UL)) {
    ZEP_ERROR_AS("IpSdiBrdExt", "Invalid UDP port (%08xh)", Value_UL);
    Result_UL = ZEPERR_BADARG;
  } else {
    Result_UL = mManager.SetBoardProperty(Property_UL, Value_UL);
    // Only ZEPERR_NOTFOUND hands the property on. Another error, such as ZEPERR_INVALIDPROPERTY
    // for an RX channel the board lacks, is final and the SDI base is not asked.
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CSdiBrdExt::SetBoardProperty(Property_UL, Value_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpSdiBrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - AllowSignalDetection_B=%08xh - pValue_UL=%16ph", Property_UL,
            static_cast<uint32_t>(AllowSignalDetection_B), static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  if (Property_UL == ZEP_IP_BRD_BP_S2022_6_SUPPORT) {
    if (pValue_UL == nullptr) {
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else {
      *pValue_UL = mManager.GetIpBrd()->IP_SupportsSt2022_6();
      Result_UL = ZEPERR_NOERROR;
    }
  } else {
    Result_UL = mManager.GetBoardProperty(Property_UL, pValue_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CSdiBrdExt::GetBoardProperty(Property_UL, 1, pValue_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpSdiBrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = mManager.GetBoardCapability(Capability_UL, pValue_UL);
  if (Result_UL == ZEPERR_NOTFOUND)
    Result_UL = CSdiBrdExt::GetBoardCapability(Capability_UL, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Stream initialisation -------------------------------------------------------------------------

uint32_t CIpSdiBrdExt::CheckIpFecParameters(uint32_t StreamType_UL) {
  // A type without a TX index has no FEC to check, and a channel with FEC switched off passes
  // whatever sizes it holds.
  if (StreamType_UL >= IP_NB_CHANNELS || GetBoard()->GetTxIdxEx(StreamType_UL) == 0xFFFFFFFF)
    return ZEPERR_NOERROR;
  const uint32_t t = StreamType_UL;
  if (!mpFec_X->pTXFECEnabled_B[t])
    return ZEPERR_NOERROR;
  const uint32_t Columns_UL = mpFec_X->pTXFECColumnSize_UB[t];
  // With level B, 3 columns fail and 4 pass. Without it, a single column fails only when block
  // aligned. The setters cannot judge this, because flags and sizes arrive in separate calls and
  // in any order: 2 columns are stored without complaint, then refused here if level B is on.
  if (mpFec_X->pTXFECLevelB_B[t] ? Columns_UL < MIN_LEVEL_B_COLUMNS
                                 : (Columns_UL == 1 && mpFec_X->pTXFECBlockAligned_B[t]))
    return ZEPERR_BADCONFIG;
  if (mpFec_X->pTXFECRowSize_UB[t] < MIN_FEC_ROWS)
    return ZEPERR_BADCONFIG;
  return ZEPERR_NOERROR;
}

// The counters are cleared before the FEC check, so a stream refused for its FEC settings has
// already lost its old counts, but the SDI part has not been started. A record without a channel
// goes straight to the SDI base.
uint32_t CIpSdiBrdExt::InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                                  uint32_t Depth_UL, int Flag_i) {
  const uint32_t t = RecordType(Record_UL);
  if (t < IP_NB_CHANNELS) {
    mManager.InitStream(t);
    uint32_t Error_UL = CheckIpFecParameters(t);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return CSdiBrdExt::InitStream(Record_UL, BufQ_UL, LinkedBufQ_UL, Preload_UL, Depth_UL, Flag_i);
}

// ---- FEC settings ------------------------------------------------------------------------------------

uint32_t CIpSdiBrdExt::SetTXChannelFECConfig(uint32_t StreamType_UL) {
  if (StreamType_UL >= IP_NB_CHANNELS)
    return ZEPERR_BADARG;
  const uint32_t t = StreamType_UL;
  // The values are matched to the fields by position, so their order must follow the structure's.
  // The board gets the complete set even when one setting changed.
  IP_2022_TXCHANNEL_FEC_CFG Config_X{mpFec_X->pTXFECEnabled_B[t], mpFec_X->pTXFECLevelB_B[t],
                                     mpFec_X->pTXFECBlockAligned_B[t], mpFec_X->pTXFECColumnSize_UB[t],
                                     mpFec_X->pTXFECRowSize_UB[t]};
  return GetIp2022Brd()->IP_2022_SetTXChannelFECConfig(t, Config_X);
}

// Common path of the FEC setters. The record is checked before the lock is taken, so the early
// return has nothing to release. Store and send share one lock, which keeps another setter from
// changing the record between them, and the send's result is returned after the unlock.
template <class Store> uint32_t CIpSdiBrdExt::StoreFec(uint32_t Record_UL, Store Action) {
  const uint32_t t = RecordType(Record_UL);
  if (t >= IP_NB_CHANNELS || mpFec_X == nullptr)
    return ZEPERR_BADARG;
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Action(t);
  Error_UL = SetTXChannelFECConfig(t);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CIpSdiBrdExt::SetTXChannelFEC(uint32_t Record_UL, int Value_i) {
  return StoreFec(Record_UL, [&](uint32_t t) { mpFec_X->pTXFECEnabled_B[t] = static_cast<uint32_t>(Value_i); });
}

uint32_t CIpSdiBrdExt::SetTXChannelFECLevelB(uint32_t Record_UL, int Value_i) {
  return StoreFec(Record_UL, [&](uint32_t t) { mpFec_X->pTXFECLevelB_B[t] = static_cast<uint32_t>(Value_i); });
}

uint32_t CIpSdiBrdExt::SetTXChannelFECBlockAligned(uint32_t Record_UL, int Value_i) {
  return StoreFec(Record_UL, [&](uint32_t t) { mpFec_X->pTXFECBlockAligned_B[t] = static_cast<uint32_t>(Value_i); });
}

uint32_t CIpSdiBrdExt::SetTXChannelFECColumnSize(uint32_t Record_UL, uint8_t Value_UB) {
  ZEP_OPERATION;
  if (Value_UB == 0) {
    ZEP_ERROR_AS("IpSdiBrdExt", "Invalid FEC column size, the size must be >=1");
    return ZEPERR_BADARG;
  }
  return StoreFec(Record_UL, [&](uint32_t t) { mpFec_X->pTXFECColumnSize_UB[t] = Value_UB; });
}

uint32_t CIpSdiBrdExt::SetTXChannelFECRowSize(uint32_t Record_UL, uint8_t Value_UB) {
  ZEP_OPERATION;
  if (Value_UB < MIN_FEC_ROWS) {
    ZEP_ERROR_AS("IpSdiBrdExt", "Invalid FEC row size, the size must be >=4");
    return ZEPERR_BADARG;
  }
  return StoreFec(Record_UL, [&](uint32_t t) { mpFec_X->pTXFECRowSize_UB[t] = Value_UB; });
}

// Success is also the answer when nothing could be read. A caller that must tell a missing channel
// from a stored 0 has to preset its variable.
template <class Read> uint32_t CIpSdiBrdExt::ReadFec(uint32_t Record_UL, uint32_t *pValue_UL, Read Get) {
  const uint32_t t = RecordType(Record_UL);
  if (pValue_UL != nullptr && t < IP_NB_CHANNELS && mpFec_X != nullptr)
    *pValue_UL = Get(t);
  return ZEPERR_NOERROR;
}

uint32_t CIpSdiBrdExt::GetTXChannelFEC(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadFec(Record_UL, pValue_UL, [&](uint32_t t) { return mpFec_X->pTXFECEnabled_B[t]; });
}
uint32_t CIpSdiBrdExt::GetTXChannelFECLevelB(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadFec(Record_UL, pValue_UL, [&](uint32_t t) { return mpFec_X->pTXFECLevelB_B[t]; });
}
uint32_t CIpSdiBrdExt::GetTXChannelFECBlockAligned(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadFec(Record_UL, pValue_UL, [&](uint32_t t) { return mpFec_X->pTXFECBlockAligned_B[t]; });
}
uint32_t CIpSdiBrdExt::GetTXChannelFECColumnSize(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadFec(Record_UL, pValue_UL, [&](uint32_t t) { return uint32_t(mpFec_X->pTXFECColumnSize_UB[t]); });
}
uint32_t CIpSdiBrdExt::GetTXChannelFECRowSize(uint32_t Record_UL, uint32_t *pValue_UL) {
  return ReadFec(Record_UL, pValue_UL, [&](uint32_t t) { return uint32_t(mpFec_X->pTXFECRowSize_UB[t]); });
}

uint32_t CIpSdiBrdExt::Get2022RXChannelStatus(uint32_t Record_UL, IP_2022_RXCHANNEL_STS *pStatus_X) {
  const uint32_t t = RecordType(Record_UL);
  // The pointer is tested before the channel, so a null pointer gives ZEPERR_INVALIDPOINTER even
  // for a record without a channel.
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return t < IP_NB_CHANNELS ? GetIp2022Brd()->IP_2022_GetRXChannelStatus(t, pStatus_X) : uint32_t(ZEPERR_BADARG);
}

uint32_t CIpSdiBrdExt::GetRXChannelFECStatus(uint32_t Record_UL, IP_2022_RXCHANNELFEC_STS *pStatus_X) {
  const uint32_t t = RecordType(Record_UL);
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return t < IP_NB_CHANNELS ? GetIp2022Brd()->IP_2022_GetRXChannelFECStatus(t, pStatus_X) : uint32_t(ZEPERR_BADARG);
}
