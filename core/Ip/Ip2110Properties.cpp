// Property dispatch of ST 2110 streams and boards: the per-port rows of the
// audio and ancillary flows (Ip2110StreamProperties.def), the ST 2110-20 and
// -30 settings, the per-receive-channel board properties
// (Ip2110BoardProperties.def); everything else falls to the network manager
// and then to the bases.

#include "core/Board/Board.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Ip/IpConverters.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD_Enums.h"

#include <cstddef>

namespace {

using Setter = uint32_t (CIp2110BrdExt::*)(uint32_t, uint32_t, uint8_t, int, int);
using Getter = uint32_t (CIp2110BrdExt::*)(uint32_t, uint32_t *, uint8_t);

// How a table cell is served. CELL_CALL runs the cell's member pointer, and the other kinds come
// from macros that leave that pointer null, so a dispatcher has to test the kind before calling.
// CELL_RX_PT goes to the network manager, CELL_SPS_ENABLE to SetSpsEnabled, and the rest end in
// CellRefusal.
enum CELL : uint32_t { CELL_CALL, CELL_NO_TX, CELL_NO_RX, CELL_READ_ONLY, CELL_RX_PT, CELL_SPS_ENABLE };
// Names the receive configuration to push after a write. For stream properties REPUSH_NONE means
// no extra push. SetBoardProperty tests for REPUSH_AUDIO alone and treats the other values as
// ancillary, so a board row has to name one of the two flows.
enum REPUSH : uint32_t { REPUSH_NONE, REPUSH_AUDIO, REPUSH_ANC };

struct SetCell {
  CELL Kind_E;
  Setter Set;
};
struct GetCell {
  CELL Kind_E;
  Getter Get;
};
// One property on one Ethernet port, with a separate cell for each direction and for set and get.
// The stream's direction picks the column, so a property may be writable on one side and refused
// on the other. Sps_B marks rows that need a board whose IP_SupportsSps answers true.
struct PortRow {
  uint32_t Property_UL;
  uint8_t Port_UB;
  bool Sps_B;
  SetCell TxSet, RxSet;
  GetCell TxGet, RxGet;
  REPUSH Repush_E;
};

// Short names for the cells of the .def tables. They are undefined again after the tables, since
// words as common as NONE or AUDIO would otherwise replace the same identifiers in the rest of the
// file.
#define SET(Name) SetCell{CELL_CALL, &CIp2110BrdExt::Name}
#define GET(Name) GetCell{CELL_CALL, &CIp2110BrdExt::Name}
#define NO_TX {CELL_NO_TX, nullptr}
#define NO_RX {CELL_NO_RX, nullptr}
#define READ_ONLY {CELL_READ_ONLY, nullptr}
#define RX_PT {CELL_RX_PT, nullptr}
#define SPS_ENABLE {CELL_SPS_ENABLE, nullptr}
#define NONE REPUSH_NONE
#define AUDIO REPUSH_AUDIO
#define ANC REPUSH_ANC
// Turns one line of the .def file into one PortRow initialiser. The trailing comma lets the lines
// follow each other with no separator of their own.
#define IP2110_PORT_PROPERTY(Property, Port, Sps, TxSet, RxSet, TxGet, RxGet, Repush)                         \
  PortRow{Property, Port, Sps != 0, TxSet, RxSet, TxGet, RxGet, Repush},
const PortRow kPortRows[] = {
#include "core/Ip/Ip2110StreamProperties.def"
};
#undef IP2110_PORT_PROPERTY

// A receive-channel property that is kept directly in the shared slice. Field is a pointer to a
// member array indexed [port][stream type], so one piece of code can read or write whichever array
// the row names.
struct BoardRow {
  uint32_t Property_UL;
  uint32_t RxIdx_UL;
  uint8_t Port_UB;
  uint32_t (IPSTREAMBRDEXT_SHAREDINFO::*Field)[IP_NB_PORTS][IP_NB_CHANNELS];
  REPUSH Push_E;
};
#define IP2110_BOARD_PROPERTY(Property, RxIdx, Port, Field, Push)                                            \
  BoardRow{Property, RxIdx, Port, &IPSTREAMBRDEXT_SHAREDINFO::Field, Push},
const BoardRow kBoardRows[] = {
#include "core/Ip/Ip2110BoardProperties.def"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "Ip2110Properties"
};
#undef IP2110_BOARD_PROPERTY
#undef SET
#undef GET
#undef NO_TX
#undef NO_RX
#undef READ_ONLY
#undef RX_PT
#undef SPS_ENABLE
#undef NONE
#undef AUDIO
#undef ANC

// The row of a property in one of the tables; nullptr when it has none.
template <class Row, std::size_t N> const Row *FindRow(const Row (&Rows_X)[N], uint32_t Property_UL) {
  // A linear scan where the first match wins, so a second row with the same property would never
  // be reached.
  for (const Row &Row_X : Rows_X)
    if (Row_X.Property_UL == Property_UL)
      return &Row_X;
  return nullptr;
}

const PortRow *FindPortRow(uint32_t Property_UL) { return FindRow(kPortRows, Property_UL); }
const BoardRow *FindBoardRow(uint32_t Property_UL) { return FindRow(kBoardRows, Property_UL); }

// Gives the answer for a cell that has nothing to run. The default covers CELL_READ_ONLY; kinds
// with their own handling are to be served before this is called.
uint32_t CellRefusal(CELL Kind_E) {
  switch (Kind_E) {
  case CELL_NO_TX:
    return ZEPERR_TXPROPERTY;
  case CELL_NO_RX:
    return ZEPERR_RXPROPERTY;
  default:
    return ZEPERR_READONLYPROPERTY;
  }
}

// The ST 2110-20 and -30 settings of a stream type. Traffic shaping and the
// TR offset belong to transmit streams; only the video format has a value
// detected on the input.
using TypeSetter = uint32_t (CIp2110BrdExt::*)(uint32_t, uint32_t);
using TypeGetter = uint32_t (CIp2110BrdExt::*)(uint32_t, uint32_t *);
// A setting kept per stream type, with no port. A null Detect means the input offers no detected
// value, and a read that allows detection then answers the stored one. TxOnly_B makes both set and
// get refuse receive streams.
struct TypeRow {
  uint32_t Property_UL;
  bool TxOnly_B;
  TypeSetter Set;
  TypeGetter Get, Detect;
};
const TypeRow kTypeRows[] = {
    {ZEP_ST2110_20_SP_VIDEO_STANDARD, false, &CIp2110BrdExt::SetVidStd, &CIp2110BrdExt::GetVidStd,
     &CIp2110BrdExt::DetectedRxVidStd},
    {ZEP_ST2110_20_SP_SAMPLING, false, &CIp2110BrdExt::SetSampling, &CIp2110BrdExt::GetSampling,
     &CIp2110BrdExt::DetectedRxSampling},
    {ZEP_ST2110_20_SP_DEPTH, false, &CIp2110BrdExt::SetDepth, &CIp2110BrdExt::GetDepth,
     &CIp2110BrdExt::DetectedRxDepth},
    {ZEP_ST2110_20_SP_TRAFFIC_SHAPING_MODE, true, &CIp2110BrdExt::SetTrafficShapingMode,
     &CIp2110BrdExt::GetTrafficShapingMode, nullptr},
    {ZEP_ST2110_20_SP_TR_OFFSET, true, &CIp2110BrdExt::SetTROffset, &CIp2110BrdExt::GetTROffset, nullptr},
    {ZEP_ST2110_30_SP_FORMAT, false, &CIp2110BrdExt::SetAudioFormat, &CIp2110BrdExt::GetAudioFormat, nullptr},
    {ZEP_ST2110_30_SP_SAMPLING_RATE, false, &CIp2110BrdExt::SetAudioSampling, &CIp2110BrdExt::GetAudioSampling,
     nullptr},
    {ZEP_ST2110_30_SP_NB_CHANNELS, false, &CIp2110BrdExt::SetAudioNbChannels, &CIp2110BrdExt::GetAudioNbChannels,
     nullptr},
    {ZEP_ST2110_30_SP_PACKET_TIME, false, &CIp2110BrdExt::SetAudioPacketTime, &CIp2110BrdExt::GetAudioPacketTime,
     nullptr},
};

const TypeRow *FindTypeRow(uint32_t Property_UL) { return FindRow(kTypeRows, Property_UL); }

// The range tests rely on the enumerators between the two bounds being settings of the same group.
// The buffer filling property is accepted here although it has no TypeRow, so callers must handle
// a null result from FindTypeRow.
bool IsTypeProperty(uint32_t Property_UL) {
  return (Property_UL >= ZEP_ST2110_20_SP_VIDEO_STANDARD && Property_UL <= ZEP_ST2110_20_SP_TR_OFFSET) ||
         (Property_UL >= ZEP_ST2110_30_SP_FORMAT && Property_UL <= ZEP_ST2110_30_SP_PACKET_TIME) ||
         Property_UL == ZEP_ST2110_30_SP_ONBOARDBUFFER_SAMPLE_FILLING;
}
} // namespace

// ---- Stream ------------------------------------------------------------------------------------

uint32_t CIp2110Stream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  const uint32_t Idx_UL = GetStrmIdx();
  const uint32_t t = GetStreamType();
  const bool Rx_B = IsRx();
  CIp2110BrdExt &X = *mpIpExt;
  // The port range is tested before any table lookup, so it also covers properties that are passed
  // on to the manager. The first argument is false for stream properties and true in
  // SetBoardProperty.
  if (IpConverters_NS::UdpPortOutOfRange(false, Property_UL, Value_UL)) {
    ZEP_ERROR_AS("Ip2110Properties", "Invalid UDP port (%08xh)", Value_UL);
    Result_UL = ZEPERR_BADARG;
  } else if (const PortRow *pRow_X = FindPortRow(Property_UL)) {
    const SetCell &Cell_X = Rx_B ? pRow_X->RxSet : pRow_X->TxSet;
    const uint8_t p = pRow_X->Port_UB;
    // This test comes before the cell kind, so on a board without SPS even a read-only or
    // wrong-direction cell of such a row answers ZEPERR_INVALIDHANDLE.
    if (pRow_X->Sps_B && !X.GetIpStreamBrdManager()->GetIpBrd()->IP_SupportsSps()) {
      Result_UL = ZEPERR_INVALIDHANDLE;
    } else if (Cell_X.Kind_E == CELL_CALL) {
      // The setter is keyed by the stream record, while the port enable is looked up by stream
      // type. The enable is passed along so that a push made by the setter carries the port's
      // current state.
      Result_UL = (X.*Cell_X.Set)(Idx_UL, Value_UL, p, static_cast<int>(X.IP_GetEthernetPortEnable(t, p)), 1);
      // A mask setter pushes only a change; the filter is applied again in
      // any case so that an unchanged mask re-applies it.
      if (Result_UL == ZEPERR_NOERROR && pRow_X->Repush_E != REPUSH_NONE) {
        const int Enable_i = static_cast<int>(X.IP_GetEthernetPortEnable(t, p));
        // The result of this push replaces the setter's, so the caller can get an error from the
        // push after the setter itself has succeeded.
        Result_UL = pRow_X->Repush_E == REPUSH_AUDIO ? X.IP_SetRXChannelAudioConfig(t, p, Enable_i, 1)
                                                     : X.IP_SetRXChannelAncConfig(t, p, Enable_i, 1);
      }
    } else if (Cell_X.Kind_E == CELL_RX_PT) {
      Result_UL = X.GetIpStreamBrdManager()->IP_SetRXChannelRtpPayloadType(Idx_UL, Value_UL, p);
    } else if (Cell_X.Kind_E == CELL_SPS_ENABLE) {
      Result_UL = SetSpsEnabled(Value_UL);
    } else {
      // Only a write to a read-only property is put on the error stack; a wrong-direction refusal
      // just returns its code.
      if (Cell_X.Kind_E == CELL_READ_ONLY)
        ZEP_ERROR_AS("Ip2110Properties", "Read-only property");
      Result_UL = CellRefusal(Cell_X.Kind_E);
    }
  } else if (IsTypeProperty(Property_UL)) {
    // The on-board buffer filling, the one setting without a row, is read-only.
    const TypeRow *pType_X = FindTypeRow(Property_UL);
    if (pType_X == nullptr) {
      ZEP_ERROR_AS("Ip2110Properties", "Read-only property");
      Result_UL = ZEPERR_READONLYPROPERTY;
    } else {
      // A transmit-only setting is refused on a receive stream before its setter runs. Like the
      // port setters, these take the record index and not the stream type.
      Result_UL = pType_X->TxOnly_B && Rx_B ? uint32_t(ZEPERR_TXPROPERTY) : (X.*pType_X->Set)(Idx_UL, Value_UL);
    }
  } else {
    // Only ZEPERR_NOTFOUND passes the property on to the base class. Any other answer, success or
    // error, ends the search.
    Result_UL = mProperties.SetStreamProperty(Property_UL, Value_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CBrdStream::SetStreamProperty(Property_UL, Value_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Switches port 1 of the stream on or off for its three flows: ancillary, then audio, then video.
// With Value_UL 1 on a receive stream, the port-1 enable is stored as 1, the two receive
// configurations are pushed with enable 1, and the manager's property handles the video. The first
// failure returns its code and leaves out the remaining steps, while those already made stay in
// place.
uint32_t CIp2110Stream::SetSpsEnabled(uint32_t Value_UL) {
  CIp2110BrdExt &X = *mpIpExt;
  const uint32_t t = GetStreamType();
  const int v = static_cast<int>(Value_UL);
  // The enable is stored first, and this setter pushes nothing itself, which is why the
  // configurations have to be pushed explicitly below.
  uint32_t Result_UL = X.IP_SetEthernetPortEnable(GetStrmIdx(), Value_UL, 1, 0, 1);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (IsRx()) {
    // The || stops at the first failing push, and Result_UL then holds that push's code.
    if ((Result_UL = X.IP_SetRXChannelAncConfig(t, 1, v, 0)) != ZEPERR_NOERROR ||
        (Result_UL = X.IP_SetRXChannelAudioConfig(t, 1, v, 0)) != ZEPERR_NOERROR)
      return Result_UL;
  } else if ((Result_UL = X.IP_SetTXChannelAncConfig(t, 1, v, 0)) != ZEPERR_NOERROR ||
             (Result_UL = X.IP_SetTXChannelAudioConfig(t, 1, v, 0)) != ZEPERR_NOERROR) {
    return Result_UL;
  }
  // The video flow's port-1 copy.
  return mProperties.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, Value_UL);
}

uint32_t CIp2110Stream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - AllowSignalDetection_B=%08xh - pValue_UL=%16ph", Property_UL,
            static_cast<uint32_t>(AllowSignalDetection_B), static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  if (FindPortRow(Property_UL) || IsTypeProperty(Property_UL)) {
    // The extension resolves these rows, so reads made through a stream and reads made by record
    // give the same answer. It is handed the record index and derives the stream type itself.
    Result_UL = mpIpExt->GetStreamProperty(GetStrmIdx(), Property_UL, AllowSignalDetection_B, pValue_UL);
  } else {
    Result_UL = mProperties.GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CBrdStream::GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  }
  DBG_EXIT("Return_E=%08xh - Value_UL=%08xh", Result_UL, pValue_UL ? *pValue_UL : 0xFFFFFFFFu);
  return Result_UL;
}

// ---- Extension: stream properties ----------------------------------------------------------------

uint32_t CIp2110BrdExt::GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                                          uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - AllowSignalDetection_B=%08xh - pValue_UL=%16ph", Property_UL,
            static_cast<uint32_t>(AllowSignalDetection_B), static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  const uint32_t t = RecordType(Record_UL);
  // The range test comes first so that GetRxIdx is not asked about a type outside the tables. A
  // record without a valid stream type therefore counts as transmit and is served from the TxGet
  // column.
  const bool Rx_B = t < IP_NB_CHANNELS && GetRxIdx(t) != -1;
  if (const PortRow *pRow_X = FindPortRow(Property_UL)) {
    const GetCell &Cell_X = Rx_B ? pRow_X->RxGet : pRow_X->TxGet;
    const uint8_t p = pRow_X->Port_UB;
    if (Property_UL == ZEP_IP_BRD_SP_SPS_ENABLED) {
      // Readable on every board: the stored port-1 enable, 0 when the record
      // names no stream type.
      if (pValue_UL != nullptr)
        *pValue_UL = t < IP_NB_CHANNELS ? IP_GetEthernetPortEnable(t, p) : 0;
      // A null pointer also answers no error here and nothing is written, unlike the board
      // property reads, which answer ZEPERR_INVALIDPOINTER.
      Result_UL = ZEPERR_NOERROR;
    } else if (pRow_X->Sps_B && !mManager.GetIpBrd()->IP_SupportsSps()) {
      Result_UL = ZEPERR_INVALIDHANDLE;
    } else if (Cell_X.Kind_E == CELL_CALL) {
      // Getters take the stream type, whereas the matching setters take the record; the two are
      // both plain uint32_t, so the compiler does not catch a mix-up.
      Result_UL = (this->*Cell_X.Get)(t, pValue_UL, p);
    } else if (Cell_X.Kind_E == CELL_RX_PT) {
      Result_UL = mManager.IP_GetRXRtpPayloadType(Record_UL, p, pValue_UL);
    } else {
      Result_UL = CellRefusal(Cell_X.Kind_E);
    }
  } else if (IsTypeProperty(Property_UL)) {
    const TypeRow *pType_X = FindTypeRow(Property_UL);
    // Detection needs both the caller's flag and a row with a Detect function. For example, with
    // the flag set, ZEP_ST2110_20_SP_DEPTH is read from the input, while ZEP_ST2110_30_SP_FORMAT
    // still answers its stored value.
    const bool Detect_B = AllowSignalDetection_B != 0 && pType_X != nullptr && pType_X->Detect != nullptr;
    // Only detection is refused on a transmit stream. Reading the same setting with the flag at 0
    // returns the stored value.
    if (Detect_B && !Rx_B) {
      Result_UL = ZEPERR_RXPROPERTY;
    } else if (pType_X != nullptr) {
      Result_UL = pType_X->TxOnly_B && Rx_B ? uint32_t(ZEPERR_TXPROPERTY)
                                            : (this->*(Detect_B ? pType_X->Detect : pType_X->Get))(t, pValue_UL);
    } else {
      // The buffer filling is the one type property without a row, and its value is asked from the
      // board at each read. A board without the ST 2110 interface answers ZEPERR_NOTSUPPORTED, but
      // a null pointer is reported first.
      IIp2110Brd *pBrd = GetIp2110Brd();
      if (pValue_UL == nullptr)
        Result_UL = ZEPERR_INVALIDPOINTER;
      else
        Result_UL = pBrd ? pBrd->IP_2110_GetAudioOnBoardSampleBufferFilling(t, pValue_UL)
                         : uint32_t(ZEPERR_NOTSUPPORTED);
    }
  } else {
    Result_UL = mManager.GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CStreamingBrdExt::GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
  }
  DBG_EXIT("Return_E=%08xh - Value_UL=%08xh", Result_UL, pValue_UL ? *pValue_UL : 0xFFFFFFFFu);
  return Result_UL;
}

// ---- Extension: board properties and capabilities --------------------------------------------------

uint32_t CIp2110BrdExt::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  if (IpConverters_NS::UdpPortOutOfRange(true, Property_UL, Value_UL)) {
    ZEP_ERROR_AS("Ip2110Properties", "Invalid UDP port (%08xh)", Value_UL);
    Result_UL = ZEPERR_BADARG;
  } else if (const BoardRow *pRow_X = FindBoardRow(Property_UL)) {
    // The property names a receive channel, while the shared arrays are indexed by stream type, so
    // the index is translated first. A negative answer becomes a huge unsigned number, -1 giving
    // 4294967295, and is caught by the t >= IP_NB_CHANNELS test below.
    const uint32_t t = static_cast<uint32_t>(GetRxStreamType(static_cast<int>(pRow_X->RxIdx_UL)));
    // All three conditions must be ruled out before the slice is touched: a channel the board
    // lacks, a type beyond the arrays, and a slice pointer that has not been set yet.
    if (pRow_X->RxIdx_UL >= GetBoard()->GetNbOfLogicalRx() || t >= IP_NB_CHANNELS ||
        mpIpStreamBrdExtSharedInfo_X == nullptr) {
      Result_UL = ZEPERR_INVALIDPROPERTY;
    } else {
      const uint8_t p = pRow_X->Port_UB;
      (mpIpStreamBrdExtSharedInfo_X->*(pRow_X->Field))[p][t] = Value_UL;
      // The push follows each write, even when the value is unchanged. It carries the port's
      // present enable, so changing an address or mask does not switch the port on or off.
      const int Enable_i = static_cast<int>(IP_GetEthernetPortEnable(t, p));
      Result_UL = pRow_X->Push_E == REPUSH_AUDIO ? IP_SetRXChannelAudioConfig(t, p, Enable_i, 0)
                                                 : IP_SetRXChannelAncConfig(t, p, Enable_i, 0);
    }
  } else if (Property_UL == ZEP_IP_BRD_BP_ST2110_SUPPORT) {
    ZEP_ERROR_AS("Ip2110Properties", "Read-only property");
    Result_UL = ZEPERR_READONLYPROPERTY;
  } else {
    // As with stream properties, the manager is asked first and the base class sees only what the
    // manager does not know.
    Result_UL = mManager.SetBoardProperty(Property_UL, Value_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CStreamingBrdExt::SetBoardProperty(Property_UL, Value_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIp2110BrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - AllowSignalDetection_B=%08xh - pValue_UL=%16ph", Property_UL,
            static_cast<uint32_t>(AllowSignalDetection_B), static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  if (const BoardRow *pRow_X = FindBoardRow(Property_UL)) {
    const uint32_t t = static_cast<uint32_t>(GetRxStreamType(static_cast<int>(pRow_X->RxIdx_UL)));
    // The same checks as in SetBoardProperty, made before the pointer test, so a missing channel
    // answers ZEPERR_INVALIDPROPERTY even when pValue_UL is null.
    if (pRow_X->RxIdx_UL >= GetBoard()->GetNbOfLogicalRx() || t >= IP_NB_CHANNELS ||
        mpIpStreamBrdExtSharedInfo_X == nullptr) {
      Result_UL = ZEPERR_INVALIDPROPERTY;
    } else if (pValue_UL == nullptr) {
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else {
      *pValue_UL = (mpIpStreamBrdExtSharedInfo_X->*(pRow_X->Field))[pRow_X->Port_UB][t];
      Result_UL = ZEPERR_NOERROR;
    }
  } else if (Property_UL == ZEP_IP_BRD_BP_ST2110_SUPPORT) {
    if (pValue_UL == nullptr) {
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else {
      *pValue_UL = mManager.GetIpBrd()->IP_SupportsSt2110_10();
      Result_UL = ZEPERR_NOERROR;
    }
  } else {
    // The manager's read takes no detection flag, so AllowSignalDetection_B has no influence on
    // its answer.
    Result_UL = mManager.GetBoardProperty(Property_UL, pValue_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CStreamingBrdExt::GetBoardProperty(Property_UL, 1, pValue_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIp2110BrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  // The extension has no capability rows of its own: the manager answers first, and
  // ZEPERR_NOTFOUND hands the question to the streaming base.
  uint32_t Result_UL = mManager.GetBoardCapability(Capability_UL, pValue_UL);
  if (Result_UL == ZEPERR_NOTFOUND)
    Result_UL = CStreamingBrdExt::GetBoardCapability(Capability_UL, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
