// HDR metadata in a slot's blanking data: ST 2108-1 packets (DID 0x41,
// SDID 0x0C) in the vertical ancillary space, made from and read into a
// _ZEP_HDRMETADATA_SLOT. The metadata bytes are moved, never interpreted.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Api/ApiCallGate.h"

#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"

namespace {

// Converts between a slot of HDR metadata packets and ancillary packets held in a blanking-data
// object. Embedding takes each packet in turn through allocation from the pool, filling by
// HdrSetupAnc, validation of its position and insertion, and stops at the first failure.
// Extraction scans sample types, then blanking lines, then the packets on each line, and collects
// those with the matching identifiers until the slot is full. Both entry points turn exceptions
// into ZEPERR_FATALERROR, so none crosses the C interface.
constexpr uint8_t HDR_DID = 0x41;
constexpr uint8_t HDR_SDID = 0x0C;
constexpr int HDR_DEFAULT_LINE = 5;
// Bounds both directions alike: embedding accepts sample types 0 to 47 and extraction scans the
// same range.
constexpr uint32_t NB_SAMPLE_TYPES = 48;

uint32_t HdrSetupAnc(const ZEP_HDRMETADATA_PACKET &Hdr_X, ZEP_ANCPACKET *pPacket_X) {
  ZEP_OPERATION;
  // The packet's count field holds 8 bits, so 255 bytes is the largest payload; 256 would be
  // stored as 0.
  if (Hdr_X.Data_X.DataLength_UL >= 256) {
    ZEP_ERROR("Invalid HDR metadata slot data size received");
    return ZEPERR_BADSIZE;
  }
  if (Hdr_X.MetadataType_E != ZEP_HDRMETADATA_ST2108)
    return ZEPERR_BADARG;
  // A packet without payload may have a null data pointer, since the copy loop then never runs.
  if (Hdr_X.Data_X.DataLength_UL && !pPacket_X->pUserData_UW)
    return ZEPERR_NOTENOUGHRESOURCE;
  pPacket_X->DID_UB = HDR_DID;
  pPacket_X->SDID_UB = HDR_SDID;
  pPacket_X->DataCount_UB = static_cast<uint8_t>(Hdr_X.Data_X.DataLength_UL);
  pPacket_X->InHANC_B = 0;
  // Each byte becomes a wider ancillary word with its parity bits, looked up by the byte's value.
  for (uint32_t Byte_UL = 0; Byte_UL < Hdr_X.Data_X.DataLength_UL; Byte_UL++)
    pPacket_X->pUserData_UW[Byte_UL] = GL_pParityAndNotParityBits[Hdr_X.Data_X.pData_UB[Byte_UL]];
  return ZEPERR_NOERROR;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEPI_BlankingDataEmbedHdrMetadata(IBlankingData *pBlankingData, ZEP_VIDEOSTANDARD Standard, int FieldMode,
                                           int Parity, int LevelB, ZEP_HDRMETADATA_SLOT Slot) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Result_UL = ZEPERR_NOERROR;
  try {
    const int32_t Count_i = Slot.NbPackets_i;
    if (!pBlankingData) {
      ZEP_ERROR("Invalid blanking data pointer received");
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else if (Count_i == 0 || Count_i > ZEP_HDRMETADATA_MAX_PACKETS) {
      ZEP_ERROR("Invalid HDR metadata slot packets count received");
      Result_UL = ZEPERR_BADARG;
    }
    const uint32_t Std_UL = static_cast<uint32_t>(Standard);
    // Packets inserted before a failure stay in the blanking data; the loop does not take them
    // back.
    for (int32_t Index_i = 0; Result_UL == ZEPERR_NOERROR && Index_i < Count_i; Index_i++) {
      ZEP_HDRMETADATA_PACKET &Hdr_X = Slot.pPackets_X[Index_i];
      if (Hdr_X.AncLineNumber_i == -1) {
        Hdr_X.AncLineNumber_i = HDR_DEFAULT_LINE;
        if (Parity && Std_UL < NB_ZEP_VIDEOSTANDARDS)
          Hdr_X.AncLineNumber_i += GetVideoStdCharacteristic(Std_UL, 0, LevelB)->Field1Lines;
        Hdr_X.SampleType_E = ZEP_SAMPLE_Y;
      }
      ZEP_ANCPACKET *pPacket_X = nullptr;
      // The mask only narrows the length to the parameter's type. A length of 300 asks for 44
      // words here, then HdrSetupAnc refuses it before any byte is copied.
      Result_UL = pBlankingData->AncAllocatePacketFromPool(
          static_cast<unsigned char>(Hdr_X.Data_X.DataLength_UL & 0xFF), &pPacket_X, 0);
      if (Result_UL != ZEPERR_NOERROR)
        break;
      if (!pPacket_X) {
        Result_UL = ZEPERR_NOTENOUGHRESOURCE;
        break;
      }
      Result_UL = HdrSetupAnc(Hdr_X, pPacket_X);
      if (Result_UL != ZEPERR_NOERROR)
        break;
      // The unsigned conversion turns a negative sample type into a huge value, which the range
      // test below refuses.
      const uint32_t Sample_UL = static_cast<uint32_t>(Hdr_X.SampleType_E);
      const bool Sd_B = Std_UL == ZEP_VIDEOSTD_S259M_PAL || IsNtsc(Std_UL);
      // Standard definition accepts only odd sample types, as luma carries no ancillary data
      // there. The line must also exist for the standard, field mode and parity given.
      if ((Sd_B && Sample_UL % 2 == 0) || Sample_UL >= NB_SAMPLE_TYPES ||
          !IsLineValid(Hdr_X.AncLineNumber_i, Std_UL, !FieldMode, Parity == 0, LevelB)) {
        Result_UL = ZEPERR_BADARG;
        break;
      }
      Result_UL = pBlankingData->AncInsertPacket(Hdr_X.AncLineNumber_i, static_cast<ZEP_SAMPLETYPE>(Sample_UL), -1,
                                                 pPacket_X);
    }
  } catch (...) {
    Result_UL = ZEPERR_FATALERROR;
  }
  DBG_EXIT("Result_UL=%08xh", Result_UL);
  return Result_UL;
}

uint32_t ZEPI_BlankingDataExtractHdrMetadata(IBlankingData *pBlankingData, ZEP_HDRMETADATA_SLOT *pSlot,
                                             ZEP_VIDEOSTANDARD Standard, int LevelB) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Result_UL = ZEPERR_NOERROR;
  try {
    if (!pSlot) {
      ZEP_ERROR("Invalid HDR metadata slot pointer received");
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else if (pSlot->NbPackets_i > ZEP_HDRMETADATA_MAX_PACKETS) {
      ZEP_ERROR("Invalid HDR metadata slot packets count received");
      Result_UL = ZEPERR_BADARG;
    } else if (!pBlankingData) {
      ZEP_ERROR("Invalid blanking data pointer received");
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else {
      pSlot->NbPackets_i = 0;
      const uint32_t Std_UL = static_cast<uint32_t>(Standard);
      // An unknown standard gives zero lines, so nothing is scanned and the result is
      // ZEPERR_NOTFOUND.
      const uint32_t NbLines_UL =
          Std_UL < NB_ZEP_VIDEOSTANDARDS ? GetVideoStdCharacteristic(Std_UL, 0, LevelB)->TotalLines : 0;
      for (uint32_t Sample_UL = 0; Sample_UL < NB_SAMPLE_TYPES; Sample_UL++) {
        for (uint32_t Line_UL = 1; Line_UL <= NbLines_UL; Line_UL++) {
          const int Line_i = static_cast<int>(Line_UL);
          if (!BlankingLine(Std_UL, Line_i))
            continue;
          const ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(Sample_UL);
          int Count_i = 0;
          // A line that cannot be queried is skipped, so one failure does not end the search.
          if (pBlankingData->AncGetNbPackets(Line_i, Sample_E, &Count_i) != ZEPERR_NOERROR)
            continue;
          for (int Index_i = 0; Index_i < Count_i; Index_i++) {
            ZEP_ANCPACKET *pPacket_X = nullptr;
            if (pBlankingData->AncGetPacket(Line_i, Sample_E, Index_i, &pPacket_X) != ZEPERR_NOERROR || !pPacket_X ||
                pPacket_X->DID_UB != HDR_DID || pPacket_X->SDID_UB != HDR_SDID)
              continue;
            if (pPacket_X->DataCount_UB && !pPacket_X->pUserData_UW)
              continue;
            // The count is also the next free index. It stays below the maximum here because all
            // three loops end once the slot is full.
            ZEP_HDRMETADATA_PACKET &Hdr_X = pSlot->pPackets_X[pSlot->NbPackets_i];
            // The cast keeps the low 8 bits and drops the parity bits: word 0x241 gives byte 0x41.
            for (uint32_t Byte_UL = 0; Byte_UL < pPacket_X->DataCount_UB; Byte_UL++)
              Hdr_X.Data_X.pData_UB[Byte_UL] = static_cast<uint8_t>(pPacket_X->pUserData_UW[Byte_UL]);
            Hdr_X.Data_X.DataLength_UL = pPacket_X->DataCount_UB;
            Hdr_X.MetadataType_E = ZEP_HDRMETADATA_ST2108;
            Hdr_X.AncLineNumber_i = Line_i;
            Hdr_X.SampleType_E = static_cast<int32_t>(Sample_UL);
            // Counting comes after all fields are filled. Further matching packets beyond the
            // maximum are left out, and the call still succeeds.
            if (++pSlot->NbPackets_i == ZEP_HDRMETADATA_MAX_PACKETS)
              break;
          }
          if (pSlot->NbPackets_i == ZEP_HDRMETADATA_MAX_PACKETS)
            break;
        }
        if (pSlot->NbPackets_i == ZEP_HDRMETADATA_MAX_PACKETS)
          break;
      }
      Result_UL = pSlot->NbPackets_i > 0 ? ZEPERR_NOERROR : ZEPERR_NOTFOUND;
    }
  } catch (...) {
    Result_UL = ZEPERR_FATALERROR;
  }
  DBG_EXIT("Result_UL=%08xh", Result_UL);
  return Result_UL;
}

ZEP_EXTERN_C_END
