/*
 * Exchanges HDMI infoframes, audio settings and link status with the system controller. Received
 * infoframes come by two routes: a mailbox command whose answer is rebuilt field by field, or a
 * status structure that starts with a valid flag and goes through an extractor. Sent infoframes go
 * out as the plain words of the caller's record. The public functions mostly pick a command, a
 * record type and the names for the error text, and leave the work to the templates. A caller must
 * check the return value before the valid flag, because a failure leaves that flag unwritten.
 */
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvHdmiCommands.h"

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvFraming.h"

using namespace ScpDvFraming_NS;
using namespace ScpDvProtocol_NS;

namespace {

// Returns 0, the commands' failure value, so that a caller can log and leave in one return
// statement.
int Failed(const char *pName_c) {
  ZEP_ERROR("%s failed", pName_c);
  return 0;
}

// True means that a pointer is missing and the failure is already logged in full, so callers
// return a plain 0 and do not go through Failed again. The message prints 1 for a pointer that is
// present and 0 for a null one.
bool NullPointers(const char *pName_c, const void *pParams, const char *pRecordName_c, const void *pRecord,
                  const void *pValid) {
  if (pParams != nullptr && pRecord != nullptr && pValid != nullptr)
    return false;
  ZEP_ERROR("A pointer is null: %s = %d, %s = %d, %s = %d", "pParamsMb_O", pParams != nullptr, pRecordName_c,
            pRecord != nullptr, "pIsValid_B", pValid != nullptr);
  ZEP_ERROR("%s failed", pName_c);
  return true;
}

// One received infoframe: the controller's words are the record's image.
template <class RECORD>
bool RxCommand(const char *pName_c, _MAILBOX_CMD_PARAMS *pParams_X, uint32_t Cmd_UL, uint8_t Channel_UB,
               uint8_t (&pImage_UB)[sizeof(RECORD)]) {
  // The word count below is a truncating division: a 37-byte record would give 9 words, or 36
  // bytes, and the copy of the whole record would read past them.
  static_assert(sizeof(RECORD) % 4 == 0, "record of whole words");
  constexpr uint32_t WORDS = sizeof(RECORD) / 4;
  uint32_t In_UL = Channel_UB;
  uint32_t pOut_UL[WORDS];
  if (!Run(pParams_X, Cmd_UL, &In_UL, 1, pOut_UL, WORDS))
    return Failed(pName_c) != 0;
  // The image parameter is a reference to an array of exactly this size, so a caller's buffer of
  // another length does not compile.
  std::memcpy(pImage_UB, pOut_UL, sizeof(RECORD));
  return true;
}

// The status-structure form of an infoframe read: 0 on failure, else 1 with
// *pValid_i and, when the infoframe is there, the record.
template <class RECORD>
int RxBram(const char *pName_c, const char *pRecordName_c, const char *pWhat_c,
           _BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint32_t Id_UL, uint8_t Channel_UB, RECORD *pInfoFrame_X,
           int *pValid_i, bool (*Extract)(const _HDMI_INFO_FRAME_BUFFER *, RECORD *)) {
  if (NullPointers(pName_c, pParams_X, pRecordName_c, pInfoFrame_X, pValid_i))
    return 0;
  uint8_t pBytes_UB[SCPDV_BRAM_INFOFRAME_BYTES] = {};
  if (!ReadBramStructure(pName_c, pParams_X, Id_UL, Channel_UB, pBytes_UB, sizeof(pBytes_UB)))
    return Failed(pName_c);
  // An absent infoframe is a successful read: the result is 1 with the valid flag 0, and the
  // caller's record is left as it was.
  if (pBytes_UB[0] == 0) {
    DBG_INFO("%s InfoFrame is not valid", pWhat_c);
    *pValid_i = 0;
    return 1;
  }
  // The channel comes from the argument, since the structure's bytes hold just the flag, header,
  // checksum and payload. It is written before the extraction, so it stays changed in the record
  // even when the extractor fails.
  pInfoFrame_X->Header_X.Channel_UC = Channel_UB;
  _HDMI_INFO_FRAME_BUFFER Buffer_X = BramInfoFrameBuffer(pBytes_UB);
  if (!Extract(&Buffer_X, pInfoFrame_X)) {
    ZEP_ERROR("Error during %s InfoFrame extraction", pWhat_c);
    return Failed(pName_c);
  }
  *pValid_i = 1;
  return 1;
}

template <class RECORD>
int TxCommand(const char *pName_c, _MAILBOX_CMD_PARAMS *pParams_X, uint32_t Cmd_UL, const RECORD *pRecord_X,
              const char *pRawName_c = nullptr) {
  ZEP_REPORT_AS(pName_c);
  if (pParams_X == nullptr || pRecord_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pInfoFrame_X",
              pRecord_X != nullptr);
    return Failed(pName_c);
  }
  static_assert(sizeof(RECORD) % 4 == 0, "record of whole words");
  constexpr uint32_t WORDS = sizeof(RECORD) / 4;
  uint32_t pIn_UL[WORDS];
  // Copied rather than cast, so the record needs no word alignment. Every byte of it is sent, so
  // the caller must have set all of its fields, padding and reserved ones included.
  std::memcpy(pIn_UL, pRecord_X, sizeof(RECORD));
  if (pRawName_c != nullptr)
    for (uint32_t Index_UL = 0; Index_UL < WORDS; Index_UL++)
      DBG_INFO("%s info raw data %u :  %08xh", pRawName_c, Index_UL, pIn_UL[Index_UL]);
  uint32_t Answer_UL = 0; // the controller's one answer word is not used
  return Run(pParams_X, Cmd_UL, pIn_UL, WORDS, &Answer_UL, 1) ? 1 : Failed(pName_c);
}

} // namespace

// ---- Received infoframes -----------------------------------------------------------------

int ScpDvHdmi_RxGetAviInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X,
                                int *pValid_i) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pAviInfoFrame_X", pInfoFrame_X, pValid_i))
    return 0;
  uint8_t p_UB[sizeof(_DV_HDMI_AVI_INFOFRAME)];
  if (!RxCommand<_DV_HDMI_AVI_INFOFRAME>(__func__, pParams_X, SCPDVHDMI_CMD_RX_GET_AVI_INFOFRAME, Channel_UB, p_UB))
    return 0;
  // Logs the words as they arrived, before the masks below drop any bits, so the log can differ
  // from the record returned.
  for (uint32_t Index_UL = 0; Index_UL < SCPDVHDMI_AVI_INFOFRAME_WORDS; Index_UL++) {
    uint32_t Word_UL;
    std::memcpy(&Word_UL, p_UB + 4 * Index_UL, 4);
    DBG_INFO("RX AVI info raw data %u :  %08xh", Index_UL, Word_UL);
  }
  // Rebuilt field by field: length, checksum and reserved bits read as 0.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  pInfoFrame_X->Header_X.Channel_UC = p_UB[0];
  pInfoFrame_X->Header_X.Type_UC = p_UB[4];
  pInfoFrame_X->Header_X.Version_UC = p_UB[5];
  // Data_UC[i] comes from image byte 9 + i; byte 8 is skipped. The copy at the end takes bytes 13
  // to 21 into Data_UC[4] to Data_UC[12], which completes the 13 data bytes of an AVI infoframe.
  // The 0x7F masks clear bit 7, so 0x90 is stored as 0x10.
  pInfoFrame_X->Data_UC[0] = p_UB[9] & 0x7F;
  pInfoFrame_X->Data_UC[1] = p_UB[10];
  pInfoFrame_X->Data_UC[2] = p_UB[11];
  pInfoFrame_X->Data_UC[3] = p_UB[12] & 0x7F; // video identification code
  std::memcpy(pInfoFrame_X->Data_UC + 4, p_UB + 13, 9);
  *pValid_i = 1;
  return 1;
}

int ScpDvHdmi_RxGetHdrInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X,
                                int *pValid_i) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pHdrInfoFrame_X", pInfoFrame_X, pValid_i))
    return 0;
  uint8_t p_UB[sizeof(DV_HDMI_HDR_INFOFRAME)];
  if (!RxCommand<DV_HDMI_HDR_INFOFRAME>(__func__, pParams_X, SCPDVHDMI_CMD_RX_GET_HDR_INFOFRAME, Channel_UB, p_UB))
    return 0;
  // Cleared only after the exchange has succeeded, so a failed command leaves the caller's record
  // untouched.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  pInfoFrame_X->Header_X.Type_UC = p_UB[4];
  pInfoFrame_X->Header_X.Version_UC = p_UB[5];
  // The payload starts at image byte 8 here, not at 9 as in the AVI and vendor specific answers.
  // Both masks keep the low three bits, so each value is in the range 0 to 7.
  pInfoFrame_X->Eotf_UC = p_UB[8] & 0x07;
  pInfoFrame_X->Descriptor_UC = p_UB[9] & 0x07;
  std::memcpy(pInfoFrame_X->Metadata_UC, p_UB + 10, sizeof(pInfoFrame_X->Metadata_UC));
  *pValid_i = 1;
  return 1;
}

int ScpDvHdmi_RxGetVsInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X,
                               int *pValid_i) {
  ZEP_OPERATION;
  if (NullPointers(__func__, pParams_X, "pVendorSpecificInfoFrame_X", pInfoFrame_X, pValid_i))
    return 0;
  uint8_t p_UB[sizeof(DV_HDMI_VS_INFOFRAME)];
  if (!RxCommand<DV_HDMI_VS_INFOFRAME>(__func__, pParams_X, SCPDVHDMI_CMD_RX_GET_VS_INFOFRAME, Channel_UB, p_UB))
    return 0;
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  pInfoFrame_X->Header_X.Channel_UC = p_UB[0];
  pInfoFrame_X->Header_X.Type_UC = p_UB[4];
  pInfoFrame_X->Header_X.Version_UC = p_UB[5];
  std::memcpy(pInfoFrame_X->Data_UC, p_UB + 9, 3); // IEEE identifier
  // Keeps the top three bits: 0x5F is stored as 0x40. Whatever Data_UC holds beyond index 5 stays
  // 0 from the clearing above.
  pInfoFrame_X->Data_UC[3] = p_UB[12] & 0xE0;      // HDMI video format
  pInfoFrame_X->Data_UC[4] = p_UB[13];
  pInfoFrame_X->Data_UC[5] = p_UB[14] & 0xE0; // 3D extended data
  *pValid_i = 1;
  return 1;
}

int ScpDvHdmi_RxGetAviInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                         _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int *pValid_i) {
  // __func__ is passed from here because inside the template it would name the helper. The
  // extractor must take the same record type as pInfoFrame_X, or the template argument cannot be
  // deduced.
  return RxBram(__func__, "pAviInfoFrame_X", "AVI", pParams_X, SCPDV_BRAM_HDMI_RX_AVI_INFOFRAME, Channel_UB,
                pInfoFrame_X, pValid_i, HDMI_AviInfoFrame_Extract);
}

int ScpDvHdmi_RxGetHdrInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                         DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int *pValid_i) {
  return RxBram(__func__, "pHdrInfoFrame_X", "HDR", pParams_X, SCPDV_BRAM_HDMI_RX_HDR_INFOFRAME, Channel_UB,
                pInfoFrame_X, pValid_i, HDMI_HDRInfoFrame_Extract);
}

int ScpDvHdmi_RxGetVsInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                        DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int *pValid_i) {
  return RxBram(__func__, "pVendorSpecificInfoFrame_X", "Vendor Specific", pParams_X, SCPDV_BRAM_HDMI_RX_VS_INFOFRAME,
                Channel_UB, pInfoFrame_X, pValid_i, HDMI_VendorSpecificInfoFrame_Extract);
}

// ---- Sent infoframes and audio configuration ----------------------------------------------

int ScpDvHdmi_TxSetAviInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t, const _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  // The channel argument is unnamed and unused, here and in the three infoframe senders below:
  // what reaches the controller is the record's content alone.
  ZEP_OPERATION;
  return TxCommand(__func__, pParams_X, SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME, pInfoFrame_X, "TX AVI");
}

int ScpDvHdmi_TxSetHdrInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t, const DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  return TxCommand(__func__, pParams_X, SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME, pInfoFrame_X);
}

int ScpDvHdmi_TxSetVsInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t, const DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  return TxCommand(__func__, pParams_X, SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME, pInfoFrame_X);
}

int ScpDvHdmi_TxSetAudioInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t,
                                  const _DV_HDMI_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  return TxCommand(__func__, pParams_X, SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME, pInfoFrame_X);
}

int ScpDvHdmi_TxSetAudioConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                               const _DV_HDMI_TX_SET_AUDIO_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pConfig_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pAudioConfig_x",
              pConfig_X != nullptr);
    return Failed(__func__);
  }
  // The same command as the DisplayPort audio configuration, with the last two words filled
  // differently: Byte0_UB 0x02 and Byte1_UB 0x13 make the third word 0x13000002, with bits 8 to 23
  // zero, and the fourth word is 0.
  const uint32_t pIn_UL[SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS] = {
      Channel_UB, pConfig_X->SamplingFrequency_UL,
      static_cast<uint32_t>(pConfig_X->Byte0_UB) | static_cast<uint32_t>(pConfig_X->Byte1_UB) << 24, 0};
  return Run(pParams_X, SCPDV_CMD_TX_SET_AUDIO_CONFIG, pIn_UL, SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS, nullptr, 0)
             ? 1
             : Failed(__func__);
}

// ---- Link status ----------------------------------------------------------------------------

int ScpDvHdmi_RxGetLinkStatus_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                       _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pStatus_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pRxGetLinkStatus_X",
              pStatus_X != nullptr);
    return Failed(__func__);
  }
  uint8_t pBytes_UB[SCPDV_BRAM_HDMI_RX_LINK_STATUS_BYTES] = {};
  if (!ReadBramStructure(__func__, pParams_X, SCPDV_BRAM_HDMI_RX_LINK_STATUS, Channel_UB, pBytes_UB,
                         sizeof(pBytes_UB)))
    return Failed(__func__);
  // The lane count and rate only mean something on an FRL link.
  _DV_HDMI_RX_GET_LINK_STATUS Status_X = {DV_HDMI_CODING_TMDS, 0, 0};
  // Byte 2 selects the coding. Bytes {4, 6, 1} give FRL with 4 and 6, while {4, 6, 0} give TMDS
  // with both values 0, so stale numbers do not reach the caller.
  if (pBytes_UB[2] != 0)
    Status_X = {DV_HDMI_CODING_FRL, pBytes_UB[0], pBytes_UB[1]};
  *pStatus_X = Status_X;
  return 1;
}
