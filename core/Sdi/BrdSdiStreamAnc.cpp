// Ancillary data of an SDI transmit slot on its way to the board.

#include "core/Sdi/BrdSdiStream.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadIdApi.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <vector>

// The stream's lines name their source as its readers know it: the stream's
// own name, whichever of its files writes them.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "BrdSdiStream"

namespace {
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF, NO_DATA_TYPE = 0xFFFFFFFF;
constexpr uint8_t ST352_DID = 0x41, ST352_SDID = 0x01, ST352_WORDS = 4;
// Whether the application took a playlist buffer of this data type.
bool TakenDataType(CBrdSdiSlot &Slot_X, uint32_t DataType_UL) {
  for (uint32_t Buffer_UL = 0; Buffer_UL <= CBrdSdiSlot::LAST_BUFFER_TYPE; Buffer_UL++) {
    uint32_t Other_UL = NO_DATA_TYPE;
    if (Slot_X.GetAncBrdSlot().BufferTypeCheckRequired(Buffer_UL) &&
        Slot_X.GetBufferQueueDataType(Buffer_UL, &Other_UL) == ZEPERR_NOERROR && Other_UL == DataType_UL)
      return true;
  }
  return false;
}
} // namespace

uint32_t CBrdSdiStream::OnPush(CBrdSlot *pSlot) {
  // Every unlock passes here: a slot of exactly this class skips the
  // general run-time cast.
  CBrdSdiSlot *pSdiSlot = pSlot != nullptr && typeid(*pSlot) == typeid(CBrdSdiSlot)
                              ? static_cast<CBrdSdiSlot *>(pSlot)
                              : dynamic_cast<CBrdSdiSlot *>(pSlot);
  const uint32_t Type_UL = GetStreamType();
  // Every step below stops the preparation at its first failure; the slot
  // is pushed in any case: without its ancillary data when the preparation
  // failed, and the unlock says so.
  auto Prepare = [&]() -> uint32_t {
    if (!pSdiSlot || !AncMode(GetProcMode()) || mpSdiExt->GetAncHandlingDisabled(Type_UL) ||
        GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL)
      return ZEPERR_NOERROR;
    CAncBrdSlot &Anc_X = pSdiSlot->GetAncBrdSlot();
    const bool DataBlock_B = mpSdiExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK;
    const bool FromUser_B = Anc_X.IsAncPlaylistFromUser();
    uint32_t Result_UL = ZEPERR_NOERROR;
    if (FromUser_B && (Result_UL = pSdiSlot->AncPlaylistBufferCheck()) != ZEPERR_NOERROR)
      return Result_UL;
    if (!DataBlock_B) {
      const bool Rx_B = GetRxIdx(Type_UL) != -1;
      if (!pSdiSlot->IsSd()) {
        if (!Rx_B && mpSdiExt->GetSmpte352mInsertionState(Type_UL) && !FromUser_B &&
            (Result_UL = InsertSmpte352mPacket(pSdiSlot)) != ZEPERR_NOERROR)
          return Result_UL;
      } else if ((!Rx_B && FromUser_B) || Rx_B) {
        if ((Result_UL = pSdiSlot->DeleteEdhPacket()) != ZEPERR_NOERROR)
          return Result_UL;
      }
    }
    if (!Anc_X.AncDemuxed()) {
      // The application's playlists go out as it wrote them; those it did
      // not take go out empty, never with a stale size.
      for (uint32_t Buffer_UL = 0; Buffer_UL < NbOfBufferType(); Buffer_UL++) {
        uint32_t DataType_UL = NO_DATA_TYPE;
        if (AncBufferType(Buffer_UL) && !Anc_X.BufferTypeCheckRequired(Buffer_UL) &&
            pSdiSlot->GetBufferQueueDataType(Buffer_UL, &DataType_UL) == ZEPERR_NOERROR &&
            DataType_UL < CDmaSlot::NB_DATA_TYPES && !TakenDataType(*pSdiSlot, DataType_UL))
          pSdiSlot->GetBufferInfo().pBufferSize_UL[DataType_UL] = 0;
      }
      GetSdiBrd()->SDI_ForwardPlaylist(pSdiSlot);
      return ZEPERR_NOERROR;
    }
    uint32_t First_UL = 0, Last_UL = 0;
    if ((Result_UL = pSdiSlot->GetSlotANCLineInterval(&First_UL, &Last_UL)) != ZEPERR_NOERROR)
      return Result_UL;
    // The ANC data types of the slot, on the stack: no allocation per push.
    std::array<uint32_t, CDmaSlot::NB_DATA_TYPES> DataTypes{};
    size_t NbDataTypes_sz = 0;
    for (uint32_t Buffer_UL = 0; Buffer_UL < NbOfBufferType(); Buffer_UL++) {
      if (!AncBufferType(Buffer_UL))
        continue;
      uint32_t DataType_UL = NO_DATA_TYPE;
      if ((Result_UL = pSdiSlot->GetBufferQueueDataType(Buffer_UL, &DataType_UL)) != ZEPERR_NOERROR)
        return Result_UL;
      if (DataType_UL == NO_DATA_TYPE)
        continue;
      Anc_X.SetLastLineToProcess(DataType_UL, static_cast<uint16_t>(Last_UL));
      if (NbDataTypes_sz < DataTypes.size())
        DataTypes[NbDataTypes_sz++] = DataType_UL;
    }
    if ((Result_UL = GetSdiBrd()->SDI_MuxPlaylist(pSdiSlot)) != ZEPERR_NOERROR)
      return Result_UL;
    if (DataBlock_B)
      for (size_t Index_sz = 0; Index_sz < NbDataTypes_sz; Index_sz++) {
        const uint32_t DataType_UL = DataTypes[Index_sz];
        uint32_t Bytes_UL = 0;
        Anc_X.GetAlreadyProcessedInformation(DataType_UL, &Bytes_UL, nullptr);
        if (Bytes_UL != 0 && (Result_UL = pSdiSlot->SetBufferFillingFromDataType(DataType_UL, Bytes_UL, 0)) !=
                                 ZEPERR_NOERROR)
          return Result_UL;
      }
    return ZEPERR_NOERROR;
  };
  const uint32_t Prepared_UL = Prepare();
  if (Prepared_UL != ZEPERR_NOERROR && pSdiSlot)
    SendWithoutAnc(*pSdiSlot, Prepared_UL, AncBufferType, [&] { GetSdiBrd()->SDI_ForwardPlaylist(pSdiSlot); });
  return CBrdStream::OnPush(pSlot);
}

uint32_t CBrdSdiStream::InsertSmpte352mPacket(CBrdSdiSlot *pSlot) {
  ZEP_OPERATION;
  const uint32_t Type_UL = GetStreamType();
  const uint32_t Interface_UL = mpSdiExt->GetInterface(Type_UL);
  const uint32_t Packing_UL = mpSdiExt->GetBufPkg(Type_UL);
  const uint32_t Std_UL = mpSdiExt->GetVidStd(Type_UL);
  const uint32_t ClkDiv_UL = mpSdiExt->GetClkDiv(mpSdiExt->GetGnlkIndex(Type_UL) & 1);
  const uint32_t Mode_UL = mpSdiExt->GetLowLatencyMode(Type_UL);
  const bool LevelB_B = Is3GLevelBInterface(Interface_UL);
  const bool Interlaced_B = IsInterlaced(Std_UL) || IsVideoStdPsf(Std_UL);
  const bool Duplicate_B = NeedPayloadDuplication(Interface_UL);
  const bool Pixel8K_B = SDI_Is8kPixelScenario(ZEPInterfaceToScenario(Interface_UL)) != 0;
  const bool Split_B = Is3GOver2HDLinks();
  const bool Secondary_B = GetSdiBrd()->SDI_SupportsSecondaryANCPlaylists() != 0;
  const uint32_t Transport_UL = GetSdiBrd()->SDI_Get6Gor12GTransportMode(Interface_UL);

  uint32_t PerLink_UL = 1;
  if (Is12GInterface(Interface_UL))
    PerLink_UL = ((Transport_UL >> 16) & 0xFF) * ((Transport_UL >> 8) & 0xFF);
  else if (Secondary_B)
    PerLink_UL = LevelB_B || Is6GInterface(Interface_UL) ? 2 : 1;

  uint32_t Count_UL = 0;
  if (Secondary_B) {
    Count_UL = GetNbPhysicalLink(Type_UL, Interface_UL) * (Is6GOr12GInterface(Interface_UL) ? 4 : 1);
    if (IsDualInterface(Interface_UL) && Count_UL == 8) {
      Count_UL = LevelB_B && Duplicate_B ? 16 : (LevelB_B || Duplicate_B) ? 8 : 4;
    } else {
      if (LevelB_B)
        Count_UL *= 2;
      if (Duplicate_B)
        Count_UL *= 2;
    }
  } else {
    Count_UL = NbOfCoupledChn(Type_UL) * (Duplicate_B ? 2 : 1);
  }
  if (Count_UL < 1)
    return ZEPERR_NOTIMPLEMENTED;
  const uint32_t Coupled_UL = std::max(1u, NbOfCoupledChn(Type_UL));
  const uint32_t LinkModulo_UL = std::max(1u, Count_UL / Coupled_UL);

  for (uint32_t i = 0; i < Count_UL; i++) {
    // Without duplication only the Y playlists (even indexes) carry the
    // packet: index 2i is a playlist index like i with duplication, named
    // by its sample type the same way (on a level-B link the second stream
    // is Y_B, not Y_2).
    const uint32_t Playlist_UL = Duplicate_B ? i : 2 * i;
    const int Sample_i = CAncPlaylistComponent::PlaylistIdxToSampleType(static_cast<int>(Playlist_UL), PerLink_UL);
    const uint32_t k = Duplicate_B ? i / 2 : i;
    // A stream the interface does not carry (the second one of a single
    // level-B link) has no line to hold the packet.
    if (Sample_i < 0 || Sample_i >= NB_ZEP_SAMPLETYPES || !pSlot->ValidSampleType(static_cast<uint32_t>(Sample_i)))
      continue;
    const ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(Sample_i);
    int Parity_i = 0;
    if (Split_B || Mode_UL != 0)
      pSlot->GetSlotParity(&Parity_i);
    ZEP_SMPTE_PARAM Param_X{Std_UL,
                            ClkDiv_UL,
                            BufferPackingIs10Bit(Packing_UL) ? 1u : 0u,
                            Interface_UL,
                            (k / (Pixel8K_B ? 4 : 1)) % LinkModulo_UL,
                            mpSdiExt->GetTransferCharacteristics(Type_UL),
                            mpSdiExt->GetColorimetry(Type_UL),
                            mpSdiExt->GetSignalPacking(Type_UL),
                            GetSdiBrd()->SDI_Is2048pTreatedAs16_9()};
    uint32_t Lines_UL[2] = {0, 0};
    const uint32_t Payload_UL = GetSmpteStd(Param_X, &Lines_UL[0], &Lines_UL[1]);
    // A link the payload encoder has no identifier for (the key links of a
    // fill-and-key interface counted on from the fill's) has no line for the
    // packet: it gets none, and the slot's ancillary data still goes out.
    if (Payload_UL == 0xFFFFFFFF || Lines_UL[0] == 0)
      continue;
    const uint32_t Attempts_UL = Interlaced_B && Mode_UL == 0 ? 2 : 1;
    for (uint32_t Attempt_UL = 0; Attempt_UL < Attempts_UL; Attempt_UL++) {
      const int Line_i = static_cast<int>(Attempts_UL == 2 ? Lines_UL[Attempt_UL] : Lines_UL[Parity_i ? 1 : 0]);
      ZEP_ANCPACKET *pFirst_X = nullptr;
      CAncBrdSlot &Anc_X = pSlot->GetAncBrdSlot();
      uint32_t Result_UL = Anc_X.SlotAncGetPacket(Line_i, Sample_E, 0, &pFirst_X);
      if (Result_UL == ZEPERR_NOTFOUND || (Result_UL == ZEPERR_BADARG && Mode_UL != 0))
        continue;
      if (Result_UL != ZEPERR_NOERROR) {
        ZEP_ERROR("Impossible to get Nb of packet in the SMPTE352M line (%08xh)", Result_UL);
        return Result_UL;
      }
      // The line's HANC space is empty: the board's own insertion serves it.
      if (!pFirst_X->InHANC_B)
        break;
      ZEP_ANCPACKET *pPacket_X = nullptr;
      if ((Result_UL = Anc_X.SlotAncAllocatePacket(ST352_WORDS, &pPacket_X)) != ZEPERR_NOERROR) {
        ZEP_ERROR("Impossible to allocate SMPTE352M packet (%08xh)", Result_UL);
        return Result_UL;
      }
      pPacket_X->DID_UB = ST352_DID;
      pPacket_X->SDID_UB = ST352_SDID;
      pPacket_X->InHANC_B = 1;
      for (uint32_t Byte_UL = 0; Byte_UL < ST352_WORDS; Byte_UL++)
        pPacket_X->pUserData_UW[Byte_UL] = GL_pParityAndNotParityBits[(Payload_UL >> (24 - 8 * Byte_UL)) & 0xFF];
      if ((Result_UL = Anc_X.SlotAncInsertPacket(Line_i, Sample_E, 0, pPacket_X)) != ZEPERR_NOERROR) {
        ZEP_ERROR("Impossible to insert SMPTE352M packet (%08xh)", Result_UL);
        return Result_UL;
      }
    }
  }
  return ZEPERR_NOERROR;
}
