// The DV commands of the simulated system controller (see SimDvController.h).

#include "sim/core/SimDvController.h"

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBoardStore.h"

#include <algorithm>
#include <cstring>

using namespace BoardProtocol_NS;
using namespace ScpDvProtocol_NS;
using namespace SimBoardStore_NS;
using namespace SkelDrvProtocol_NS;

namespace SimBoardModels_NS {

namespace {

// A nonzero Family_UL in the store wins over the driver name, so a test can pick the command set
// for any node. With 0 the name must match exactly: "zento-brenna-dp" gives DisplayPort, while a
// null or unlisted name falls back to SDI.
SIM_DV_FAMILY Family(const SimDvController &Dv_X, const char *pDriverName_c) {
  if (Dv_X.Family_UL != SIM_DV_FAMILY_BY_DRIVER)
    return static_cast<SIM_DV_FAMILY>(Dv_X.Family_UL);
  if (pDriverName_c == nullptr)
    return SIM_DV_FAMILY_SDI;
  if (std::strcmp(pDriverName_c, "kavra-quarlf-hmi") == 0 || std::strcmp(pDriverName_c, "zento-brenna-hmi") == 0)
    return SIM_DV_FAMILY_HDMI;
  if (std::strcmp(pDriverName_c, "zento-brenna-dp") == 0)
    return SIM_DV_FAMILY_DISPLAYPORT;
  return SIM_DV_FAMILY_SDI;
}

// Decides whether DvCommand takes a command or leaves the record alone. The family matters only
// for the first two cases, whose answer depends on which controller is asked; the other DV
// commands are accepted for every family, SDI included.
bool IsDvCommand(uint32_t Cmd_UL, SIM_DV_FAMILY Family_E) {
  switch (Cmd_UL) {
  case SCPDV_CMD_RX_GET_CHANNEL_STATUS:
    return Family_E == SIM_DV_FAMILY_HDMI || Family_E == SIM_DV_FAMILY_DISPLAYPORT;
  case SCPDVDP_CMD_RX_GET_LINK_STATUS:
    return Family_E == SIM_DV_FAMILY_DISPLAYPORT;
  case SCPDV_CMD_RX_SET_CHANNEL_STATUS:
  case SCPDV_CMD_RX_GET_AUDIO_INFOFRAME:
  case SCPDV_CMD_RX_GET_EDID:
  case SCPDV_CMD_RX_SET_EDID:
  case SCPDV_CMD_RX_SET_HPD:
  case SCPDV_CMD_RX_SET_DDC:
  case SCPDV_CMD_TX_GET_CHANNEL_STATUS:
  case SCPDV_CMD_TX_GET_CHANNEL_CONFIG:
  case SCPDV_CMD_TX_SET_CHANNEL_CONFIG:
  case SCPDV_CMD_TX_GET_EDID:
  case SCPDVHDMI_CMD_RX_GET_AVI_INFOFRAME:
  case SCPDVHDMI_CMD_RX_GET_HDR_INFOFRAME:
  case SCPDVHDMI_CMD_RX_GET_VS_INFOFRAME:
  case SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME:
  case SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME:
  case SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME:
  case SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME:
  case SCPDV_CMD_TX_SET_AUDIO_CONFIG:
  case SCPDVDP_CMD_TX_GET_LINK_STATUS:
    return true;
  default:
    return false;
  }
}

// The record image of a received infoframe as the controller answers it:
// word 0 the channel, bytes 4 to 6 the header, then the data from byte 8.
void InfoFrameImage(uint32_t Channel_UL, const SimDvInfoFrame &Frame_X, uint8_t *pImage_UB, uint32_t Bytes_UL) {
  // Clearing first makes the bytes no copy reaches read as 0: bytes 1 to 3, byte 7 and any tail
  // beyond the frame's data.
  std::memset(pImage_UB, 0, Bytes_UL);
  pImage_UB[0] = static_cast<uint8_t>(Channel_UL);
  std::memcpy(pImage_UB + 4, Frame_X.pHeader_UB, 3);
  // Bytes_UL must be at least 8, or the unsigned subtraction wraps. The smaller size wins, so
  // neither the image nor the frame's data array is overrun. Data byte 0, the checksum, lands in
  // byte 8 and the payload starts at byte 9.
  uint32_t Data_UL = Bytes_UL - 8 < sizeof(Frame_X.pData_UB) ? Bytes_UL - 8 : sizeof(Frame_X.pData_UB);
  std::memcpy(pImage_UB + 8, Frame_X.pData_UB, Data_UL);
}

} // namespace

// The return value tells only whether the command was a DV one; whether it succeeded is in
// *pResult_i. On false, neither the record nor *pResult_i has been touched, so another handler can
// still take it. On true the record has been rewritten in place as the answer, so LinkInfoFrame,
// which reads the command word and the input data, needs the record as it was before this call.
bool DvCommand(CSimBoardStore &Store_X, const char *pDriverName_c, MAILBOX_RECORD &Record_X, int *pResult_i) {
  SimDvController &Dv_X = Store_X.State().Dv_X;
  const uint32_t Cmd_UL = Record_X.AddressOrCmd_UL;
  if (!IsDvCommand(Cmd_UL, Family(Dv_X, pDriverName_c)))
    return false;
  const uint32_t NbIn_UL = Record_X.ValueOrNbIn_UL;
  // Input and answer share pData_UL, so the input is copied out before the area is cleared. From
  // here on the cases read pIn_UL and write pOut_UL.
  uint32_t pIn_UL[MAILBOX_DATA_WORDS];
  std::memcpy(pIn_UL, Record_X.pData_UL, sizeof(pIn_UL));
  uint32_t *pOut_UL = Record_X.pData_UL;
  std::memset(pOut_UL, 0, sizeof(Record_X.pData_UL));
  Record_X.AddressOrCmd_UL = 0;
  *pResult_i = DRV_STS_BAD_ARG;
  // The set commands of infoframes name their output in the record's byte 0
  // (byte 3 carries the sender's flag).
  const bool InfoFrameSet_B = Cmd_UL == SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME || Cmd_UL == SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME ||
                              Cmd_UL == SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME || Cmd_UL == SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME;
  // For example, word 0 = 0x01000002 in an infoframe set command means output 2 with the flag byte
  // set; unmasked, it would fail the range check below. The other commands use the whole word as
  // the channel.
  const uint32_t Channel_UL = InfoFrameSet_B ? pIn_UL[0] & 0xFF : pIn_UL[0];
  // The bad-argument status is already set and the answer already zeroed, so returning here is a
  // complete refusal. It also guarantees NbIn_UL >= 1 for the E-EDID size computed below.
  if (NbIn_UL < 1 || Channel_UL >= SIM_DV_CHANNELS)
    return true;
  SimDvInput &In_X = Dv_X.pInput_X[Channel_UL];
  SimDvOutput &Out_X = Dv_X.pOutput_X[Channel_UL];
  // Counts input words including word 0, the channel.
  auto Needs = [&](uint32_t Words_UL) { return NbIn_UL >= Words_UL; };
  // Keeps the record from word 0 on, channel and flag byte included, unlike the configuration
  // commands below, which store from word 1.
  auto StoreWords = [&](uint32_t *pTarget_UL, uint32_t Words_UL) {
    if (!Needs(Words_UL))
      return;
    std::memcpy(pTarget_UL, pIn_UL, Words_UL * 4);
    *pResult_i = DRV_STS_SUCCESS;
  };
  uint8_t *pOutBytes_UB = reinterpret_cast<uint8_t *>(pOut_UL);
  *pResult_i = DRV_STS_SUCCESS;
  switch (Cmd_UL) {
  case SCPDV_CMD_RX_GET_CHANNEL_STATUS:
    pOut_UL[0] = Channel_UL;
    // Word 0 of the answer is the channel, so pStatus_UL[0] becomes word 1 and pStatus_UL[13] word
    // 14.
    std::memcpy(pOut_UL + 1, In_X.pStatus_UL, sizeof(In_X.pStatus_UL));
    break;
  case SCPDV_CMD_RX_SET_CHANNEL_STATUS:
    if (!Needs(SCPDV_RX_SET_CHANNEL_STATUS_IN_WORDS))
      *pResult_i = DRV_STS_BAD_ARG;
    else
      std::memcpy(In_X.pSetStatus_UL, pIn_UL + 1, sizeof(In_X.pSetStatus_UL));
    break;
  case SCPDV_CMD_RX_GET_AUDIO_INFOFRAME: {
    const SimDvInfoFrame &Frame_X = In_X.pInfoFrame_X[SIM_DV_INFOFRAME_AUDIO];
    pOut_UL[0] = Channel_UL;
    // The checksum in data byte 0 is left out: data bytes 1 to 4 fill word 1 and data byte 5 is
    // the low byte of word 2. LinkInfoFrame unpacks the audio record from the same positions.
    std::memcpy(pOut_UL + 1, Frame_X.pData_UB + 1, 4);
    pOut_UL[2] = Frame_X.pData_UB[5];
    break;
  }
  case SCPDV_CMD_RX_GET_EDID:
  case SCPDV_CMD_TX_GET_EDID:
    pOut_UL[0] = Channel_UL;
    std::memcpy(pOut_UL + 1, Cmd_UL == SCPDV_CMD_RX_GET_EDID ? In_X.pEdid_UB : Out_X.pSinkEdid_UB, SCPDV_EDID_BYTES);
    break;
  case SCPDV_CMD_RX_SET_EDID: {
    // The controller keeps what it received, the rest of its E-EDID zeroed.
    uint32_t Bytes_UL = (NbIn_UL - 1) * 4;
    // Checked before the stored E-EDID is cleared, so an oversized command leaves the previous one
    // in place. An input of 33 words, for instance, carries 128 bytes after the channel word.
    if (Bytes_UL > SCPDV_EDID_BYTES) {
      *pResult_i = DRV_STS_BAD_ARG;
      break;
    }
    std::memset(In_X.pEdid_UB, 0, sizeof(In_X.pEdid_UB));
    std::memcpy(In_X.pEdid_UB, pIn_UL + 1, Bytes_UL);
    break;
  }
  case SCPDV_CMD_RX_SET_HPD:
  case SCPDV_CMD_RX_SET_DDC:
    if (!Needs(2)) {
      *pResult_i = DRV_STS_BAD_ARG;
    } else if (Cmd_UL == SCPDV_CMD_RX_SET_HPD) {
      In_X.Hpd_UL = pIn_UL[1];
      // The counter moves even when the level stays the same, so a repeated command can still be
      // noticed.
      In_X.HpdCommands_UL++;
    } else {
      In_X.Ddc_UL = pIn_UL[1];
      In_X.DdcCommands_UL++;
    }
    break;
  case SCPDV_CMD_TX_GET_CHANNEL_STATUS:
    pOut_UL[0] = Channel_UL;
    std::memcpy(pOut_UL + 1, Out_X.pStatus_UL, sizeof(Out_X.pStatus_UL));
    break;
  case SCPDV_CMD_TX_GET_CHANNEL_CONFIG:
    pOut_UL[0] = Channel_UL;
    std::memcpy(pOut_UL + 1, Out_X.pConfig_UL, sizeof(Out_X.pConfig_UL));
    break;
  case SCPDV_CMD_TX_SET_CHANNEL_CONFIG:
    if (!Needs(SCPDV_TX_CHANNEL_CONFIG_WORDS))
      *pResult_i = DRV_STS_BAD_ARG;
    else
      std::memcpy(Out_X.pConfig_UL, pIn_UL + 1, sizeof(Out_X.pConfig_UL));
    break;
  case SCPDVHDMI_CMD_RX_GET_AVI_INFOFRAME:
    InfoFrameImage(Channel_UL, In_X.pInfoFrame_X[SIM_DV_INFOFRAME_AVI], pOutBytes_UB, SCPDVHDMI_AVI_INFOFRAME_WORDS * 4);
    break;
  case SCPDVHDMI_CMD_RX_GET_VS_INFOFRAME:
    InfoFrameImage(Channel_UL, In_X.pInfoFrame_X[SIM_DV_INFOFRAME_VS], pOutBytes_UB, SCPDVHDMI_VS_INFOFRAME_WORDS * 4);
    break;
  case SCPDVHDMI_CMD_RX_GET_HDR_INFOFRAME: {
    // This record has no checksum byte: the payload starts at byte 8.
    const SimDvInfoFrame &Frame_X = In_X.pInfoFrame_X[SIM_DV_INFOFRAME_HDR];
    InfoFrameImage(Channel_UL, Frame_X, pOutBytes_UB, SCPDVHDMI_HDR_INFOFRAME_WORDS * 4);
    // InfoFrameImage has put the checksum at byte 8; this second copy overwrites it, shifting the
    // payload down by one byte. The frame's data array must therefore hold at least one byte more
    // than the record has after byte 8.
    std::memcpy(pOutBytes_UB + 8, Frame_X.pData_UB + 1, SCPDVHDMI_HDR_INFOFRAME_WORDS * 4 - 8);
    break;
  }
  case SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME:
    StoreWords(Out_X.pAvi_UL, SCPDVHDMI_AVI_INFOFRAME_WORDS);
    break;
  case SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME:
    StoreWords(Out_X.pHdr_UL, SCPDVHDMI_HDR_INFOFRAME_WORDS);
    break;
  case SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME:
    StoreWords(Out_X.pVs_UL, SCPDVHDMI_VS_INFOFRAME_WORDS);
    break;
  case SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME:
    StoreWords(Out_X.pAudioInfoFrame_UL, SCPDVHDMI_AUDIO_INFOFRAME_WORDS);
    break;
  case SCPDV_CMD_TX_SET_AUDIO_CONFIG:
    if (!Needs(SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS))
      *pResult_i = DRV_STS_BAD_ARG;
    else
      std::memcpy(Out_X.pAudioConfig_UL, pIn_UL + 1, sizeof(Out_X.pAudioConfig_UL));
    break;
  case SCPDVDP_CMD_RX_GET_LINK_STATUS:
    pOut_UL[0] = Channel_UL;
    std::memcpy(pOut_UL + 1, In_X.pDpLink_UL, sizeof(In_X.pDpLink_UL));
    break;
  case SCPDVDP_CMD_TX_GET_LINK_STATUS:
    pOut_UL[0] = Channel_UL;
    std::memcpy(pOut_UL + 1, Out_X.pDpLink_UL, sizeof(Out_X.pDpLink_UL));
    break;
  // Not reached, since each command IsDvCommand accepts has a case above. A command added there
  // but not here would report success with an all-zero answer.
  default:
    break;
  }
  // A set command the board refused leaves everything as it was.
  if (*pResult_i != DRV_STS_SUCCESS)
    std::memset(pOut_UL, 0, sizeof(Record_X.pData_UL));
  return true;
}

// Writes straight into the caller's buffer and reports nothing back: for a channel of 8 or more,
// or an unknown structure, the buffer keeps what it held. The caller has to provide room for the
// whole structure.
void DvStatusStructure(const SimDvController &Dv_X, uint32_t StructureId_UL, uint8_t Channel_UB, uint8_t *pData_UB) {
  if (Channel_UB >= SIM_DV_CHANNELS)
    return;
  const SimDvInput &In_X = Dv_X.pInput_X[Channel_UB];
  // Lays out a valid flag, then the header, then the data with its checksum first. Header and data
  // are copied even when the flag is 0, so a reader must look at byte 0.
  auto InfoFrame = [&](SIM_DV_INFOFRAME Kind_E) {
    const SimDvInfoFrame &Frame_X = In_X.pInfoFrame_X[Kind_E];
    pData_UB[0] = Frame_X.Valid_UL ? 1 : 0;
    std::memcpy(pData_UB + 1, Frame_X.pHeader_UB, sizeof(Frame_X.pHeader_UB));
    std::memcpy(pData_UB + 1 + sizeof(Frame_X.pHeader_UB), Frame_X.pData_UB, sizeof(Frame_X.pData_UB));
  };
  switch (StructureId_UL) {
  case SCPDV_BRAM_HDMI_RX_LINK_STATUS:
    std::memcpy(pData_UB, In_X.pHdmiLink_UB, SCPDV_BRAM_HDMI_RX_LINK_STATUS_BYTES);
    break;
  case SCPDV_BRAM_RX_CHANNEL_STATUS: {
    // The same input as the status command tells it, in the structure's layout.
    uint32_t w[1 + sizeof(In_X.pStatus_UL) / 4] = {Channel_UB};
    // Word 0 is a placeholder for the channel, so that w[k] is status word k as the status answer
    // numbers it.
    std::memcpy(w + 1, In_X.pStatus_UL, sizeof(In_X.pStatus_UL));
    // Only three bytes of word 1 are copied; byte 3 is left as the caller had it, as are the gaps
    // at bytes 8 to 11, 16 to 23 and 28 to 31. Word 14 goes to byte 12, word 7 to byte 24 and word
    // 9 to byte 32, so the buffer needs at least 36 bytes.
    std::memcpy(pData_UB, &w[1], 3);
    std::memcpy(pData_UB + 4, &w[2], 4);
    std::memcpy(pData_UB + 12, &w[14], 4);
    std::memcpy(pData_UB + 24, &w[7], 4);
    std::memcpy(pData_UB + 32, &w[9], 4);
    break;
  }
  case SCPDV_BRAM_HDMI_RX_AVI_INFOFRAME:
    InfoFrame(SIM_DV_INFOFRAME_AVI);
    break;
  case SCPDV_BRAM_RX_AUDIO_INFOFRAME:
    InfoFrame(SIM_DV_INFOFRAME_AUDIO);
    break;
  case SCPDV_BRAM_HDMI_RX_VS_INFOFRAME:
    InfoFrame(SIM_DV_INFOFRAME_VS);
    break;
  case SCPDV_BRAM_HDMI_RX_HDR_INFOFRAME:
    InfoFrame(SIM_DV_INFOFRAME_HDR);
    break;
  default:
    break;
  }
}

} // namespace SimBoardModels_NS

namespace SimBoardStore_NS {

// Works on the record as the library sent it and changes no stored state. The three results are
// written only on success.
bool LinkInfoFrame(const MAILBOX_RECORD &Record_X, uint32_t *pOutput_UL, SIM_DV_INFOFRAME *pKind_E,
                   SimDvInfoFrame *pFrame_X) {
  SIM_DV_INFOFRAME Kind_E = SIM_DV_INFOFRAME_COUNT;
  uint32_t Words_UL = 0;
  switch (Record_X.AddressOrCmd_UL) {
  case SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME:
    Kind_E = SIM_DV_INFOFRAME_AVI, Words_UL = SCPDVHDMI_AVI_INFOFRAME_WORDS;
    break;
  case SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME:
    Kind_E = SIM_DV_INFOFRAME_VS, Words_UL = SCPDVHDMI_VS_INFOFRAME_WORDS;
    break;
  case SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME:
    Kind_E = SIM_DV_INFOFRAME_HDR, Words_UL = SCPDVHDMI_HDR_INFOFRAME_WORDS;
    break;
  case SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME:
    Kind_E = SIM_DV_INFOFRAME_AUDIO, Words_UL = SCPDVHDMI_AUDIO_INFOFRAME_WORDS;
    break;
  default:
    return false;
  }
  // A record shorter than its kind requires puts nothing on the link, so the copy below never
  // takes words the sender did not supply.
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND || Record_X.ValueOrNbIn_UL < Words_UL)
    return false;
  // Sized by the HDR record, which must stay the longest of the four kinds for the copy below to
  // fit.
  uint8_t pRecord_UB[SCPDVHDMI_HDR_INFOFRAME_WORDS * 4] = {};
  std::memcpy(pRecord_UB, Record_X.pData_UL, Words_UL * 4);
  SimDvInfoFrame Frame_X{};
  Frame_X.Valid_UL = 1;
  uint32_t Payload_UL = 0;
  if (Kind_E == SIM_DV_INFOFRAME_AUDIO) {
    // Data bytes 1 to 5 from byte 4; the header is the audio infoframe's.
    Frame_X.pHeader_UB[0] = 0x84, Frame_X.pHeader_UB[1] = 1, Frame_X.pHeader_UB[2] = 10;
    // Data bytes 6 to 10 stay 0 from the initialisation, yet belong to the payload because the
    // header announces a length of 10.
    std::memcpy(Frame_X.pData_UB + 1, pRecord_UB + 4, 5);
    Payload_UL = 10;
  } else {
    std::memcpy(Frame_X.pHeader_UB, pRecord_UB + 4, 3);
    // The length byte comes from the sender, so it is capped at what fits after the checksum in
    // data byte 0. This bound also keeps the checksum loop inside the array.
    Payload_UL = std::min<uint32_t>(Frame_X.pHeader_UB[2], sizeof(Frame_X.pData_UB) - 1);
    // AVI and vendor-specific records hold their checksum at byte 8, which moves their payload to
    // byte 9.
    const uint32_t From_UL = Kind_E == SIM_DV_INFOFRAME_HDR ? 8 : 9;
    // A length beyond the end of the record copies only what the record has; the remaining payload
    // bytes stay 0.
    std::memcpy(Frame_X.pData_UB + 1, pRecord_UB + From_UL, std::min<uint32_t>(Payload_UL, Words_UL * 4 - From_UL));
  }
  if (Kind_E == SIM_DV_INFOFRAME_AVI || Kind_E == SIM_DV_INFOFRAME_VS) {
    // Passed on as sent, without being compared with the payload, so a wrong checksum reaches the
    // input unchanged.
    Frame_X.pData_UB[0] = pRecord_UB[8];
  } else {
    // Header, payload and checksum must add up to 0 modulo 256. An audio frame with an all-zero
    // payload sums to 0x84 + 1 + 10 = 0x8F, giving 0x100 - 0x8F = 0x71. When the low byte of the
    // sum is 0, the cast turns 0x100 into 0.
    uint32_t Sum_UL = Frame_X.pHeader_UB[0] + Frame_X.pHeader_UB[1] + Frame_X.pHeader_UB[2];
    for (uint32_t i = 1; i <= Payload_UL; ++i)
      Sum_UL += Frame_X.pData_UB[i];
    Frame_X.pData_UB[0] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
  }
  *pOutput_UL = pRecord_UB[0];
  *pKind_E = Kind_E;
  *pFrame_X = Frame_X;
  return true;
}

} // namespace SimBoardStore_NS
