#pragma once
// The DV part of a simulated board's system controller: per input the E-EDID
// it presents, its hot-plug and DDC lines, its status, the infoframes it
// receives and its HDMI and DisplayPort link status; per output the sink's
// E-EDID, its status and link status, and what the library last sent
// (configuration, infoframes, audio configuration). Kept in the board store
// (SimBoardStore.h); tests set and read it with SimDvControl.h. Answers the
// commands of ScpDvProtocol.h on the mailbox and the DV status structures.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <cstdint>

namespace SimBoardStore_NS {

inline constexpr uint32_t SIM_DV_CHANNELS = 8; // inputs, and outputs, per controller

// Which controller answers the command words the DV and SDI sets share
// (0x0080, 0x0100).
enum SIM_DV_FAMILY : uint32_t {
  SIM_DV_FAMILY_BY_DRIVER = 0, // HDMI for "kavra-quarlf-hmi" and "zento-brenna-hmi",
                               // DisplayPort for "zento-brenna-dp", SDI otherwise
  SIM_DV_FAMILY_SDI = 1,
  SIM_DV_FAMILY_HDMI = 2,
  SIM_DV_FAMILY_DISPLAYPORT = 3,
};

enum SIM_DV_INFOFRAME : uint32_t {
  SIM_DV_INFOFRAME_AVI = 0,
  SIM_DV_INFOFRAME_AUDIO = 1,
  SIM_DV_INFOFRAME_VS = 2,
  SIM_DV_INFOFRAME_HDR = 3,
  SIM_DV_INFOFRAME_COUNT = 4,
};

// An infoframe as the input receives it: header (type, version, length),
// then data byte 0 the checksum and data bytes 1 on the payload.
struct SimDvInfoFrame {
  uint32_t Valid_UL;
  uint8_t pHeader_UB[ScpDvProtocol_NS::SCPDV_BRAM_INFOFRAME_HEADER_BYTES];
  uint8_t pData_UB[ScpDvProtocol_NS::SCPDV_BRAM_INFOFRAME_DATA_BYTES];
};

struct SimDvInput {
  uint8_t pEdid_UB[ScpDvProtocol_NS::SCPDV_EDID_BYTES];
  uint32_t Hpd_UL;
  uint32_t Ddc_UL;
  uint32_t HpdCommands_UL; // hot-plug commands received
  uint32_t DdcCommands_UL;
  uint32_t pStatus_UL[14];   // words 1 to 14 of the status answer
  uint32_t pSetStatus_UL[3]; // the last channel settings received
  SimDvInfoFrame pInfoFrame_X[SIM_DV_INFOFRAME_COUNT];
  uint8_t pHdmiLink_UB[4]; // lane count, rate, FRL flag (status structure 1)
  uint32_t pDpLink_UL[5];  // words 1 to 5 of the DisplayPort link answer

  // Status word k (1 to 14), numbered as the status answer numbers them.
  uint32_t &StatusWord(uint32_t k) { return pStatus_UL[k - 1]; }
};

struct SimDvOutput {
  uint8_t pSinkEdid_UB[ScpDvProtocol_NS::SCPDV_EDID_BYTES];
  uint32_t pStatus_UL[6];  // words 1 to 6 of the status answer
  uint32_t pConfig_UL[10]; // words 1 to 10 of the configuration, as last set
  uint32_t pDpLink_UL[2];  // words 1 and 2 of the DisplayPort link answer
  // What the library last sent, word for word.
  uint32_t pAvi_UL[ScpDvProtocol_NS::SCPDVHDMI_AVI_INFOFRAME_WORDS];
  uint32_t pHdr_UL[ScpDvProtocol_NS::SCPDVHDMI_HDR_INFOFRAME_WORDS];
  uint32_t pVs_UL[ScpDvProtocol_NS::SCPDVHDMI_VS_INFOFRAME_WORDS];
  uint32_t pAudioInfoFrame_UL[ScpDvProtocol_NS::SCPDVHDMI_AUDIO_INFOFRAME_WORDS];
  uint32_t pAudioConfig_UL[3]; // words 1 to 3
};

struct SimDvController {
  uint32_t Family_UL; // SIM_DV_FAMILY
  uint32_t pPad_UL[3];
  SimDvInput pInput_X[SIM_DV_CHANNELS];
  SimDvOutput pOutput_X[SIM_DV_CHANNELS];
};

// The infoframe an HDMI output's set-infoframe command (AVI, vendor-specific,
// HDR, audio) puts on the link, as the input at its far end receives it:
// type, version, length, checksum, payload. The AVI and vendor-specific
// records hold their checksum; the HDR and audio ones hold none, and the
// link's transmitter computes it. False for another command; the output's
// channel (the record's byte 0) in *pOutput_UL.
bool LinkInfoFrame(const BoardProtocol_NS::MAILBOX_RECORD &Record_X, uint32_t *pOutput_UL, SIM_DV_INFOFRAME *pKind_E,
                   SimDvInfoFrame *pFrame_X);

} // namespace SimBoardStore_NS
