/*
 * Translates between the controller's packed 32-bit words and the driver's records for display
 * inputs and outputs: channel status, output configuration, audio infoframe, E-EDID, hot-plug and
 * DDC lines. A mailbox command checks its pointers, builds input words with the channel first,
 * hands them to Run and, if it reads, decodes the answer for the caller. The BRAM_STS functions
 * fetch a byte structure with ReadBramStructure instead and fill the same record types. Answers
 * land in local arrays first, so the caller's memory is written only after the transfer succeeded.
 * No state is kept between calls.
 */
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"

#include "Repository/Display/HdmiInfoframeRecords.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/BramStatusIF.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvFraming.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"

#include <algorithm>

using namespace ScpDvFraming_NS;
using namespace ScpDvProtocol_NS;

// ---- Code translations -------------------------------------------------------------

_CORE_SAMPLING ScpDv_GetSampling(uint8_t Code_UB) {
  // Codes 0 and 1 both mean 4:4:4 and differ only in being RGB or not, as ScpDv_TranslateSampling
  // shows, so decoding drops the colour space. A code of 4 or more gives CORE_SAMPLING_UNKNOWN and
  // does not fail the read.
  switch (Code_UB) {
  case 0:
  case 1:
    return CORE_SAMPLING_444;
  case 2:
    return CORE_SAMPLING_422;
  case 3:
    return CORE_SAMPLING_420;
  default:
    return CORE_SAMPLING_UNKNOWN;
  }
}

// Encodes what ScpDv_GetSampling decodes, but needs the colour space as well because 4:4:4 has two
// codes: CORE_CS_RGB gives 0 and any other space gives 1. For 4:2:2 and 4:2:0 the colour space
// plays no part. 0xFF marks a sampling that has no code.
uint8_t ScpDv_TranslateSampling(_CORE_COLOR_SPACE ColorSpace_E, _CORE_SAMPLING Sampling_E) {
  switch (Sampling_E) {
  case CORE_SAMPLING_422:
    return 2;
  case CORE_SAMPLING_420:
    return 3;
  case CORE_SAMPLING_444:
    return ColorSpace_E == CORE_CS_RGB ? 0 : 1;
  default:
    return 0xFF;
  }
}

// Code and enumerator share one number, so the order of the enumeration is part of the protocol:
// inserting or moving a value before CORE_BPC_UNKNOWN changes what is sent and understood. Codes
// from CORE_BPC_UNKNOWN upwards all collapse to it.
_CORE_BITS_PER_COMPONENT ScpDv_GetBitsPerComponent(uint8_t Code_UB) {
  return Code_UB < CORE_BPC_UNKNOWN ? static_cast<_CORE_BITS_PER_COMPONENT>(Code_UB) : CORE_BPC_UNKNOWN;
}

// An unknown depth leaves as 0xFF rather than as the enumerator's own number, which would become a
// real code if the enumeration grew.
uint8_t ScpDv_TranslateBitsPerComponent(_CORE_BITS_PER_COMPONENT Bpc_E) {
  return Bpc_E < CORE_BPC_UNKNOWN ? static_cast<uint8_t>(Bpc_E) : 0xFF;
}

// Any non-zero byte counts as positive and is normalised to exactly 1, so 0x80 also gives 1.
uint32_t ScpDv_GetHorizontalPolarity(uint8_t Code_UB) { return Code_UB != 0 ? 1 : 0; }
uint32_t ScpDv_GetVerticalPolarity(uint8_t Code_UB) { return Code_UB != 0 ? 1 : 0; }
// Everything other than POLARITY_POSITIVE is sent as 0, which reads back as negative.
uint8_t ScpDv_TranslateHorizontalPolarity(_POLARITY Polarity_E) { return Polarity_E == POLARITY_POSITIVE ? 1 : 0; }
uint8_t ScpDv_TranslateVerticalPolarity(_POLARITY Polarity_E) { return Polarity_E == POLARITY_POSITIVE ? 1 : 0; }

// ---- Input status ----------------------------------------------------------------------

namespace {

// Returns true when a pointer is missing, and has then already logged the failure line itself.
// Callers therefore return 0 directly; going through Failed as well would log it twice.
bool NullPointers(const char *pName_c, const void *pParams, const char *pRecordName_c, const void *pRecord) {
  ZEP_REPORT_AS(pName_c);
  if (pParams != nullptr && pRecord != nullptr)
    return false;
  // The numbers tell which pointer is at fault: 1 means it was set, 0 means it was null.
  ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams != nullptr, pRecordName_c,
            pRecord != nullptr);
  ZEP_ERROR("%s failed", pName_c);
  return true;
}

// Returns 0 so that a caller can log and leave in one statement. The name is passed in because
// __func__ in here would give this helper's name instead of the command's.
int Failed(const char *pName_c) {
  ZEP_REPORT_AS(pName_c);
  ZEP_ERROR("%s failed", pName_c);
  return 0;
}

// Words 7 to 9 of a channel answer, laid out alike for a received status and
// a transmitted configuration: totals, blanking and active size.
template <typename Record> void DecodeFrameSize(const uint32_t *w, Record *pRecord_X) {
  // Horizontal values sit in the low half and vertical ones in the high half. A 2200 by 1125 total
  // arrives as 0x04650898: 0x0898 is 2200 and 0x0465 is 1125.
  pRecord_X->HorizontalTotal_UW = Low16(w[7]);
  pRecord_X->VerticalTotal_UW = High16(w[7]);
  pRecord_X->HorizontalBlanking_UW = Low16(w[8]);
  pRecord_X->VerticalBlanking_UW = High16(w[8]);
  pRecord_X->ActiveWidth_UW = Low16(w[9]);
  pRecord_X->ActiveHeight_UW = High16(w[9]);
}

// Copies the four bytes instead of casting the pointer, since a byte buffer need not be aligned
// for a 32-bit read. The bytes are taken in the host's order, and the caller must leave four bytes
// from the offset on.
uint32_t Word(const uint8_t *pBytes_UB, uint32_t Offset_UL) {
  uint32_t Word_UL;
  std::memcpy(&Word_UL, pBytes_UB + Offset_UL, 4);
  return Word_UL;
}

// Shared body of the input and output E-EDID reads, which differ in command number and in the
// names used for messages. On failure neither the buffer nor *pSize_UL is touched.
int GetEdid(const char *pName_c, const char *pChannelWordName_c, uint32_t Cmd_UL, _MAILBOX_CMD_PARAMS *pParams_X,
            uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t BufferSize_UL) {
  ZEP_REPORT_AS(pName_c);
  if (pParams_X == nullptr || pBuffer_UB == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pEDIDBuffer",
              pBuffer_UB != nullptr, "pBufferSize_UL", pSize_UL != nullptr);
    return Failed(pName_c);
  }
  uint32_t In_UL = Channel_UB;
  uint32_t pOut_UL[SCPDV_GET_EDID_OUT_WORDS];
  if (!Run(pParams_X, Cmd_UL, &In_UL, 1, pOut_UL, SCPDV_GET_EDID_OUT_WORDS))
    return Failed(pName_c);
  // The first answer word echoes the channel. It is compared before anything is copied, so that
  // the E-EDID of another channel is never handed over as this one's.
  if (pOut_UL[0] != Channel_UB) {
    ZEP_ERROR("%s (%d) != %s (%d)", pChannelWordName_c, pOut_UL[0], "ChannelIdx_UB", Channel_UB);
    return Failed(pName_c);
  }
  const uint8_t *pEdid_UB = reinterpret_cast<const uint8_t *>(pOut_UL + 1);
  // The answer holds 512 bytes: never copy more, and never report more than
  // the caller's buffer received.
  const uint32_t Copied_UL = std::min(BufferSize_UL, SCPDV_EDID_BYTES);
  uint32_t Extensions_UL = pEdid_UB[SCPDV_EDID_EXTENSION_COUNT_BYTE];
  // Counts the extension blocks that fit behind the base block. For a buffer smaller than one
  // block the unsigned subtraction wraps to a huge number; the extension count then wins the
  // minimum, and the final cap with Copied_UL sets the result, so a 100-byte buffer reports 100.
  uint32_t Room_UL = BufferSize_UL / SCPDV_EDID_BLOCK_BYTES - 1;
  // The added one is the base block. With 128-byte blocks, a 256-byte buffer and three extensions,
  // one extension fits and the size is 256; with no extension it is 128.
  uint32_t Size_UL = (std::min(Extensions_UL, Room_UL) + 1) * SCPDV_EDID_BLOCK_BYTES;
  // The copy follows the buffer size, not the reported size: with a 512-byte buffer and no
  // extension, all 512 bytes are overwritten while 128 are reported.
  std::memcpy(pBuffer_UB, pEdid_UB, Copied_UL);
  *pSize_UL = std::min(Size_UL, Copied_UL);
  return 1;
}

} // namespace

// Each answer word is split into bytes or 16-bit halves by fixed position, so the field order
// below mirrors the controller's layout and must change together with it.
int ScpDv_Rx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pRxGetChannelStatus_X", pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDV_RX_GET_CHANNEL_STATUS_OUT_WORDS];
  if (!Run(pParams_X, SCPDV_CMD_RX_GET_CHANNEL_STATUS, &In_UL, 1, w, SCPDV_RX_GET_CHANNEL_STATUS_OUT_WORDS))
    return Failed(__func__);
  pStatus_X->ChannelIdx_UB = Byte(w[0], 0);
  pStatus_X->SignalPresent_UB = Byte(w[1], 0);
  pStatus_X->Sampling_E = ScpDv_GetSampling(Byte(w[1], 1));
  pStatus_X->BitsPerComponent_E = ScpDv_GetBitsPerComponent(Byte(w[1], 2));
  pStatus_X->Status1_UB = Byte(w[1], 3);
  pStatus_X->RefreshRate_UB = Byte(w[2], 0);
  pStatus_X->StatusFlags_UB = Byte(w[2], 1);
  pStatus_X->ScanFlags_UB = Byte(w[2], 2);
  pStatus_X->Status2_UB = Byte(w[2], 3);
  // The porches stay packed as whole words in this record, whereas ScpDv_Tx_GetChannelConfig
  // splits its words 3 and 4 into front and back porch.
  pStatus_X->HorizontalPorches_UL = w[3];
  pStatus_X->VerticalPorches_UL = w[4];
  pStatus_X->HorizontalSyncWidth_UW = Low16(w[5]);
  // The polarity flag shares its word with the sync width: the width takes the low 16 bits, the
  // flag the top byte.
  pStatus_X->HorizontalPolarity_UL = ScpDv_GetHorizontalPolarity(Byte(w[5], 3));
  pStatus_X->VerticalSyncWidth_UW = Low16(w[6]);
  pStatus_X->VerticalPolarity_UL = ScpDv_GetVerticalPolarity(Byte(w[6], 3));
  DecodeFrameSize(w, pStatus_X);
  // The size of the record's array decides how many words are copied from word 10 on. More than
  // four would run into word 14, which is the pixel clock.
  std::memcpy(pStatus_X->pWord_UL, w + 10, sizeof(pStatus_X->pWord_UL));
  pStatus_X->PixelClock_UL = w[14];
  return 1;
}

int ScpDv_Rx_GetChannelStatus_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                       _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pRxGetChannelStatus_X", pStatus_X))
    return 0;
  uint8_t pBytes_UB[SCPDV_BRAM_RX_CHANNEL_STATUS_BYTES] = {};
  if (!ReadBramStructure(__func__, pParams_X, SCPDV_BRAM_RX_CHANNEL_STATUS, Channel_UB, pBytes_UB,
                               sizeof(pBytes_UB)))
    return Failed(__func__);
  // The channel is taken from the argument here, while the mailbox variant takes it from the
  // answer.
  pStatus_X->ChannelIdx_UB = Channel_UB;
  pStatus_X->SignalPresent_UB = pBytes_UB[0];
  pStatus_X->Sampling_E = ScpDv_GetSampling(pBytes_UB[1]);
  pStatus_X->BitsPerComponent_E = ScpDv_GetBitsPerComponent(pBytes_UB[2]);
  // Status1_UB, and below it the porches, sync widths and blanking, are set to zero instead of
  // being read, so zero here does not mean a measured value. Callers that need these have to use
  // the mailbox command.
  pStatus_X->Status1_UB = 0;
  pStatus_X->RefreshRate_UB = pBytes_UB[4];
  pStatus_X->StatusFlags_UB = pBytes_UB[5];
  pStatus_X->ScanFlags_UB = pBytes_UB[6];
  pStatus_X->Status2_UB = pBytes_UB[7];
  pStatus_X->HorizontalPorches_UL = 0;
  pStatus_X->VerticalPorches_UL = 0;
  pStatus_X->HorizontalSyncWidth_UW = 0;
  pStatus_X->VerticalSyncWidth_UW = 0;
  pStatus_X->HorizontalBlanking_UW = 0;
  pStatus_X->VerticalBlanking_UW = 0;
  // The offsets are in bytes and belong to the BRAM structure, not to the mailbox answer: totals
  // at 24, active size at 32, pixel clock at 12. Only the split into low horizontal and high
  // vertical half is the same.
  uint32_t Totals_UL = Word(pBytes_UB, 24);
  uint32_t Active_UL = Word(pBytes_UB, 32);
  pStatus_X->HorizontalTotal_UW = Low16(Totals_UL);
  pStatus_X->VerticalTotal_UW = High16(Totals_UL);
  pStatus_X->ActiveWidth_UW = Low16(Active_UL);
  pStatus_X->ActiveHeight_UW = High16(Active_UL);
  pStatus_X->PixelClock_UL = Word(pBytes_UB, 12);
  return 1;
}

int ScpDv_Rx_SetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                              const _DV_RX_SET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pRxSetChannelStatus_X", pStatus_X))
    return 0;
  // Value0_UB is widened to a full word of its own, so nothing is packed in this command.
  const uint32_t pIn_UL[SCPDV_RX_SET_CHANNEL_STATUS_IN_WORDS] = {Channel_UB, pStatus_X->Value0_UB,
                                                                 pStatus_X->Value1_UL, pStatus_X->Value2_UL};
  if (!Run(pParams_X, SCPDV_CMD_RX_SET_CHANNEL_STATUS, pIn_UL, SCPDV_RX_SET_CHANNEL_STATUS_IN_WORDS, nullptr, 0))
    return Failed(__func__);
  return 1;
}

// ---- Input audio infoframe ---------------------------------------------------------------

int ScpDv_Rx_GetAudioIF(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pAudioInfoFrame_X", pInfoFrame_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDV_RX_GET_AUDIO_INFOFRAME_OUT_WORDS];
  if (!Run(pParams_X, SCPDV_CMD_RX_GET_AUDIO_INFOFRAME, &In_UL, 1, w, SCPDV_RX_GET_AUDIO_INFOFRAME_OUT_WORDS))
    return Failed(__func__);
  // Only five data bytes are filled below; clearing the record first keeps the rest from showing
  // an earlier infoframe.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  pInfoFrame_X->Channel_UC = Byte(w[0], 0);
  // Reserved bits of the infoframe are not copied.
  pInfoFrame_X->Data_UC[0] = Byte(w[1], 0) & 0xF7; // channel count, coding type
  // The mask 0x1F keeps bits 0 to 4, so 0xFF becomes 0x1F. The masks 0xF7 and 0xFB used for the
  // first and fifth byte each clear a single bit, bit 3 and bit 2.
  pInfoFrame_X->Data_UC[1] = Byte(w[1], 1) & 0x1F; // sample size, sampling frequency
  pInfoFrame_X->Data_UC[2] = Byte(w[1], 2) & 0x1F; // coding type extension
  pInfoFrame_X->Data_UC[3] = Byte(w[1], 3);        // speaker placement
  pInfoFrame_X->Data_UC[4] = Byte(w[2], 0) & 0xFB; // LFE level, level shift, down-mix inhibit
  return 1;
}

int ScpDv_Rx_GetAudioIF_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                 _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pAudioInfoFrame_X", pInfoFrame_X))
    return 0;
  uint8_t pBytes_UB[SCPDV_BRAM_INFOFRAME_BYTES] = {};
  if (!ReadBramStructure(__func__, pParams_X, SCPDV_BRAM_RX_AUDIO_INFOFRAME, Channel_UB, pBytes_UB,
                               sizeof(pBytes_UB)))
    return Failed(__func__);
  // The first byte is the valid flag. Zero is reported as a failure even though the read itself
  // worked, and the caller's record is still untouched at that point.
  if (pBytes_UB[0] == 0) {
    DBG_INFO("Audio InfoFrame is not valid");
    return Failed(__func__);
  }
  pInfoFrame_X->Channel_UC = Channel_UB;
  // The extraction works on an infoframe buffer built from the raw bytes, unlike
  // ScpDv_Rx_GetAudioIF, which picks and masks the bytes itself.
  _HDMI_INFO_FRAME_BUFFER Buffer_X = BramInfoFrameBuffer(pBytes_UB);
  if (!HDMI_AudioInfoFrame_Extract(&Buffer_X, pInfoFrame_X)) {
    ZEP_ERROR("Error during Audio InfoFrame extraction");
    return Failed(__func__);
  }
  return 1;
}

// ---- E-EDID ------------------------------------------------------------------------------

int ScpDv_Rx_GetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                     uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  // The quoted name is only text for the message about a wrong channel echo; the command number
  // selects the input side.
  return GetEdid(__func__, "pParamOut_UL[SCPDV_RX_GET_EDID_PARAMS_OUT_CHANNEL_NUMBER]", SCPDV_CMD_RX_GET_EDID,
                 pParams_X, Channel_UB, pBuffer_UB, pSize_UL, BufferSize_UL);
}

int ScpDv_Tx_GetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                     uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  return GetEdid(__func__, "pParamOut_UL[SCPDV_TX_GET_EDID_PARAMS_OUT_CHANNEL_NUMBER]", SCPDV_CMD_TX_GET_EDID,
                 pParams_X, Channel_UB, pBuffer_UB, pSize_UL, BufferSize_UL);
}

// Size_UL is what the caller supplies and MaxSize_UL what is transmitted. The gap is filled with
// zeros, so a shorter E-EDID also overwrites the remainder of the range sent.
int ScpDv_Rx_SetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL,
                     uint32_t MaxSize_UL) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pEDIDBuffer",
              pBuffer_UB != nullptr);
    return Failed(__func__);
  }
  // The two checks work as a chain: MaxSize_UL is held to the local array's capacity, then Size_UL
  // to MaxSize_UL. Together they keep the copy below inside pIn_UL.
  if (MaxSize_UL > SCPDV_EDID_BYTES) {
    ZEP_ERROR("%s > %d (%d)", "MaxEdidSize_UL", SCPDV_EDID_BYTES, MaxSize_UL);
    return Failed(__func__);
  }
  if (Size_UL > MaxSize_UL) {
    ZEP_ERROR("%s > %d (%d)", "BufferSize_UL", MaxSize_UL, Size_UL);
    return Failed(__func__);
  }
  // Naming only the first element zeroes all the others, which provides the padding after the
  // copied bytes.
  uint32_t pIn_UL[1 + SCPDV_EDID_BYTES / 4] = {Channel_UB};
  std::memcpy(pIn_UL + 1, pBuffer_UB, Size_UL);
  // The extra word is the channel. A maximum of 256 bytes sends 65 words, however small Size_UL
  // is.
  if (!Run(pParams_X, SCPDV_CMD_RX_SET_EDID, pIn_UL, MaxSize_UL / 4 + 1, nullptr, 0))
    return Failed(__func__);
  return 1;
}

// ---- Hot-plug and DDC lines ----------------------------------------------------------------

int ScpDv_Rx_SetHpd(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint32_t State_UL) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pParamsMb_O", 0);
    return Failed(__func__);
  }
  // The state goes out unchanged as the second word; its value is not checked here.
  const uint32_t pIn_UL[2] = {Channel_UB, State_UL};
  return Run(pParams_X, SCPDV_CMD_RX_SET_HPD, pIn_UL, 2, nullptr, 0) ? 1 : Failed(__func__);
}

// Same two-word frame as ScpDv_Rx_SetHpd, so the command number alone decides which line is
// driven.
int ScpDv_Rx_SetDDC(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint32_t State_UL) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pParamsMb_O", 0);
    return Failed(__func__);
  }
  const uint32_t pIn_UL[2] = {Channel_UB, State_UL};
  return Run(pParams_X, SCPDV_CMD_RX_SET_DDC, pIn_UL, 2, nullptr, 0) ? 1 : Failed(__func__);
}

// ---- Outputs ---------------------------------------------------------------------------------

int ScpDv_Tx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pTxGetChannelStatus_X", pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDV_TX_GET_CHANNEL_STATUS_OUT_WORDS];
  if (!Run(pParams_X, SCPDV_CMD_TX_GET_CHANNEL_STATUS, &In_UL, 1, w, SCPDV_TX_GET_CHANNEL_STATUS_OUT_WORDS))
    return Failed(__func__);
  pStatus_X->ChannelIdx_UB = Byte(w[0], 0);
  pStatus_X->Status_UB = Byte(w[1], 0);
  // Byte 0 of word 2 goes to element 0, and so on up to byte 3.
  for (uint32_t Index_UL = 0; Index_UL < 4; Index_UL++)
    pStatus_X->pStatus_UB[Index_UL] = Byte(w[2], Index_UL);
  // Only the low 24 bits are kept here and in word 4: 0x12345678 becomes 0x00345678.
  pStatus_X->Word3_UL = w[3] & 0xFFFFFF;
  pStatus_X->Word4_UL = w[4] & 0xFFFFFF;
  pStatus_X->Status5Low_UB = Byte(w[5], 0);
  // Taken from byte 2, not byte 1: the two values are the low bytes of the word's two halves.
  pStatus_X->Status5High_UB = Byte(w[5], 2);
  pStatus_X->Status6_UB = Byte(w[6], 0);
  return 1;
}

// Reads back the layout that ScpDv_Tx_SetChannelConfig sends, so the two must be changed together.
int ScpDv_Tx_GetChannelConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pTxGetChannelConfig_X", pConfig_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDV_TX_CHANNEL_CONFIG_WORDS];
  if (!Run(pParams_X, SCPDV_CMD_TX_GET_CHANNEL_CONFIG, &In_UL, 1, w, SCPDV_TX_CHANNEL_CONFIG_WORDS))
    return Failed(__func__);
  // Colour space, keyer and trailing byte are not in the answer: they stay.
  pConfig_X->Progressive_UB = Byte(w[1], 0);
  // Codes 0 and 1 both give 4:4:4 here, so the answer cannot tell the caller whether the output is
  // RGB.
  pConfig_X->Sampling_E = ScpDv_GetSampling(Byte(w[1], 1));
  pConfig_X->BitsPerComponent_E = ScpDv_GetBitsPerComponent(Byte(w[1], 2));
  pConfig_X->ColorEncoding_UB = Byte(w[1], 3);
  pConfig_X->FrameRate_UB = Byte(w[2], 0);
  pConfig_X->PixelRepetition_UB = Byte(w[2], 2);
  pConfig_X->HorizontalFrontPorch_UW = Low16(w[3]);
  pConfig_X->HorizontalBackPorch_UW = High16(w[3]);
  pConfig_X->VerticalFrontPorch_UW = Low16(w[4]);
  pConfig_X->VerticalBackPorch_UW = High16(w[4]);
  pConfig_X->HorizontalSyncWidth_UW = Low16(w[5]);
  // The flag lies in the top byte, where the setter's shift by 24 puts it.
  pConfig_X->HorizontalPolarity_E = Byte(w[5], 3) != 0 ? POLARITY_POSITIVE : POLARITY_NEGATIVE;
  pConfig_X->VerticalSyncWidth_UW = Low16(w[6]);
  pConfig_X->VerticalPolarity_E = Byte(w[6], 3) != 0 ? POLARITY_POSITIVE : POLARITY_NEGATIVE;
  DecodeFrameSize(w, pConfig_X);
  pConfig_X->PixelClockKHz_UL = w[10];
  return 1;
}

// Takes the same record that ScpDv_Tx_GetChannelConfig fills. For a read, change and write
// sequence the caller must set ColorSpace_E, Keyer_UB and Trailing_UB itself, because the read
// leaves them as they were and all three affect what is sent here.
int ScpDv_Tx_SetChannelConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                              const _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pTxGetChannelConfig_X", pConfig_X))
    return 0;
  const _DV_TX_GET_CHANNEL_CONFIG &C_X = *pConfig_X;
  // The order of the entries is the word order of the command. Word 1 holds, from the low byte up,
  // progressive flag, sampling code, depth code and colour encoding: progressive 1, 4:2:2, depth
  // code 1 and encoding 0 give 0x00010201. The bytes are cast to uint32_t before shifting because
  // they would otherwise be promoted to int, where a value of 0x80 or more shifted by 24 reaches
  // the sign bit.
  const uint32_t pIn_UL[SCPDV_TX_CHANNEL_CONFIG_WORDS] = {
      Channel_UB,
      static_cast<uint32_t>(C_X.Progressive_UB) |
          static_cast<uint32_t>(ScpDv_TranslateSampling(C_X.ColorSpace_E, C_X.Sampling_E)) << 8 |
          static_cast<uint32_t>(ScpDv_TranslateBitsPerComponent(C_X.BitsPerComponent_E)) << 16 |
          static_cast<uint32_t>(C_X.ColorEncoding_UB) << 24,
      static_cast<uint32_t>(C_X.FrameRate_UB) | static_cast<uint32_t>(C_X.Keyer_UB) << 8 |
          static_cast<uint32_t>(C_X.PixelRepetition_UB) << 16 | static_cast<uint32_t>(C_X.Trailing_UB) << 24,
      Pair16(C_X.HorizontalFrontPorch_UW, C_X.HorizontalBackPorch_UW),
      Pair16(C_X.VerticalFrontPorch_UW, C_X.VerticalBackPorch_UW),
      C_X.HorizontalSyncWidth_UW | static_cast<uint32_t>(ScpDv_TranslateHorizontalPolarity(C_X.HorizontalPolarity_E))
                                       << 24,
      C_X.VerticalSyncWidth_UW | static_cast<uint32_t>(ScpDv_TranslateVerticalPolarity(C_X.VerticalPolarity_E)) << 24,
      Pair16(C_X.HorizontalTotal_UW, C_X.VerticalTotal_UW),
      Pair16(C_X.HorizontalBlanking_UW, C_X.VerticalBlanking_UW),
      Pair16(C_X.ActiveWidth_UW, C_X.ActiveHeight_UW),
      C_X.PixelClockKHz_UL};
  // No answer words are requested, so success says that the command went through, not which
  // configuration is active; ScpDv_Tx_GetChannelConfig can be used to read it.
  if (!Run(pParams_X, SCPDV_CMD_TX_SET_CHANNEL_CONFIG, pIn_UL, SCPDV_TX_CHANNEL_CONFIG_WORDS, nullptr, 0))
    return Failed(__func__);
  return 1;
}
