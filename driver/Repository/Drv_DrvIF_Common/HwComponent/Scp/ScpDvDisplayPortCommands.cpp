/*
 * Reads DisplayPort link status from the system controller and sends it an output's audio
 * settings. Each command rejects null pointers, packs its input words and hands them to Run. The
 * status commands then unpack the answer into the caller's record, which keeps its old contents if
 * the exchange fails. Inputs and outputs share one link rate decoder, while the raw status bytes
 * are stored as received for the one-bit helpers to take apart.
 */
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvDisplayPortCommands.h"

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvFraming.h"

using namespace ScpDvFraming_NS;
using namespace ScpDvProtocol_NS;

uint32_t ScpDvDisplayPort_GetLinkRate(uint8_t Code_UB) {
  switch (Code_UB) {
  case 0x06:
    return SCPDVDP_LINK_RATE_1_62;
  case 0x0A:
    return SCPDVDP_LINK_RATE_2_7;
  case 0x14:
    return SCPDVDP_LINK_RATE_5_4;
  default:
    return SCPDVDP_LINK_RATE_INVALID;
  }
}

uint32_t ScpDvDisplayPort_GetCableDetected(uint8_t Status_UB) { return Status_UB & 1u; }
uint32_t ScpDvDisplayPort_GetPowerDetected(uint8_t Status_UB) { return (Status_UB >> 1) & 1u; }
// Takes an output's SinkStatus_UB; the two helpers above take an input's ConnectionStatus_UB,
// whose bit 0 has another meaning.
uint32_t ScpDvDisplayPort_GetSinkDetected(uint8_t Status_UB) { return Status_UB & 1u; }

namespace {

bool NullPointers(const void *pParams, const void *pRecord) {
  ZEP_HELPER;
  if (pParams != nullptr && pRecord != nullptr)
    return false;
  ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams != nullptr, "pDisplayPortLinkStatus_X",
            pRecord != nullptr);
  return true;
}

} // namespace

int ScpDvDisplayPort_Rx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                      _RX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(pParams_X, pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDVDP_RX_LINK_STATUS_OUT_WORDS];
  // The transport has already said why an exchange failed.
  if (!Run(pParams_X, SCPDVDP_CMD_RX_GET_LINK_STATUS, &In_UL, 1, w, SCPDVDP_RX_LINK_STATUS_OUT_WORDS))
    return 0;
  pStatus_X->ChannelIdx_UB = Byte(w[0], 0);
  pStatus_X->ConnectionStatus_UB = Byte(w[1], 0);
  for (uint32_t Index_UL = 0; Index_UL < 3; Index_UL++)
    pStatus_X->pStatus_UB[Index_UL] = Byte(w[2], Index_UL);
  pStatus_X->pLinkWord_UL[0] = w[3];
  pStatus_X->pLinkWord_UL[1] = w[4];
  // Word 1 packs four fields: 0x000A0103 gives connection status 3, flag A 1, flag B 0 and rate
  // code 0x0A.
  pStatus_X->LinkFlagA_UL = (w[1] >> 8) & 1u;
  pStatus_X->LinkFlagB_UL = (w[1] >> 9) & 1u;
  pStatus_X->LinkWord_UL = w[5] & 0xFFFFFF;
  pStatus_X->LinkRate_UL = ScpDvDisplayPort_GetLinkRate(Byte(w[1], 2));
  return 1;
}

int ScpDvDisplayPort_Tx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                      _TX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullPointers(pParams_X, pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t w[SCPDVDP_TX_LINK_STATUS_OUT_WORDS];
  if (!Run(pParams_X, SCPDVDP_CMD_TX_GET_LINK_STATUS, &In_UL, 1, w, SCPDVDP_TX_LINK_STATUS_OUT_WORDS))
    return 0;
  pStatus_X->ChannelIdx_UB = Byte(w[0], 0);
  pStatus_X->SinkStatus_UB = Byte(w[1], 0);
  pStatus_X->LinkFlag_UL = (w[1] >> 8) & 1u;
  pStatus_X->LinkRate_UL = ScpDvDisplayPort_GetLinkRate(Byte(w[1], 2));
  return 1;
}

int ScpDvDisplayPort_Tx_SetAudioConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                       const _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pConfig_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pAudio_Config_X",
              pConfig_X != nullptr);
    return 0;
  }
  // With 2 channels and Value_UL 0x123456 the third word is 0x12345602; pByte_UB {1, 2, 3, 4}
  // makes the fourth 0x04030201. The bytes are widened before shifting so that the top one cannot
  // land in the sign bit of an int.
  const uint32_t pIn_UL[SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS] = {
      Channel_UB, pConfig_X->SamplingFrequency_UL,
      static_cast<uint32_t>(pConfig_X->ChannelCount_UB) | (pConfig_X->Value_UL & 0xFFFFFF) << 8,
      static_cast<uint32_t>(pConfig_X->pByte_UB[0]) | static_cast<uint32_t>(pConfig_X->pByte_UB[1]) << 8 |
          static_cast<uint32_t>(pConfig_X->pByte_UB[2]) << 16 | static_cast<uint32_t>(pConfig_X->pByte_UB[3]) << 24};
  if (!Run(pParams_X, SCPDV_CMD_TX_SET_AUDIO_CONFIG, pIn_UL, SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS, nullptr, 0)) {
    ZEP_ERROR(" failed");
    return 0;
  }
  return 1;
}
