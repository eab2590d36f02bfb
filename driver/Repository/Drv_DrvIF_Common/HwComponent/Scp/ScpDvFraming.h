#pragma once
// Framing shared by the DV command functions (not installed).

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/HdmiInfoframeRecords.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/BramStatusIF.h"

#include <cstdint>
#include <cstring>

namespace ScpDvFraming_NS {

// Sets the command's framing on the caller's description, reserves and
// zeroes the output words, and sends it; no status word is asked for.
inline int Run(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Cmd_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL,
               uint32_t *pOut_UL, uint32_t NbOut_UL) {
  if (pOut_UL != nullptr && NbOut_UL != 0)
    std::memset(pOut_UL, 0, NbOut_UL * 4);
  pParams_X->Cmd_UL = Cmd_UL;
  pParams_X->pParamsIn_UL = pIn_UL;
  pParams_X->NbParamsIn_UL = NbIn_UL;
  pParams_X->pParamsOut_UL = pOut_UL;
  pParams_X->NbParamsOut_UL = NbOut_UL;
  pParams_X->pStatus_UL = nullptr;
  return Scp_WrapperToCallMailbox(pParams_X);
}

inline uint8_t Byte(uint32_t Word_UL, uint32_t Index_UL) { return static_cast<uint8_t>(Word_UL >> (8 * Index_UL)); }
inline uint16_t Low16(uint32_t Word_UL) { return static_cast<uint16_t>(Word_UL); }
inline uint16_t High16(uint32_t Word_UL) { return static_cast<uint16_t>(Word_UL >> 16); }
inline uint32_t Pair16(uint16_t Low_UW, uint16_t High_UW) {
  return static_cast<uint32_t>(Low_UW) | static_cast<uint32_t>(High_UW) << 16;
}

// Reads one status structure into pBuffer_UB through the description's
// reader: false when the reader fails or reports an error code. The
// description never keeps a pointer to the caller's buffer.
inline bool ReadBramStructure(const char *pName_c, _BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint32_t Id_UL,
                              uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t Size_UL) {
  pParams_X->StructureId_UL = Id_UL;
  pParams_X->Size_UL = Size_UL;
  pParams_X->ErrorCode_UL = 0;
  pParams_X->pDestination = pBuffer_UB;
  pParams_X->ChannelIdx_UB = Channel_UB;
  bool Ok_B = Scp_WrapperToReadBramStatus(pParams_X) != 0;
  pParams_X->pDestination = nullptr;
  if (Ok_B && pParams_X->ErrorCode_UL != 0) {
    ZEP_ERROR("Error during BRAM STS READ : %s ErrorCode %d", pName_c, pParams_X->ErrorCode_UL);
    Ok_B = false;
  }
  return Ok_B;
}

// The infoframe of a status structure: valid flag, header (4 bytes), then
// checksum and payload (32 bytes).
inline _HDMI_INFO_FRAME_BUFFER BramInfoFrameBuffer(const uint8_t *pStructure_UB) {
  return {pStructure_UB + 1, ScpDvProtocol_NS::SCPDV_BRAM_INFOFRAME_HEADER_BYTES,
          pStructure_UB + 1 + ScpDvProtocol_NS::SCPDV_BRAM_INFOFRAME_HEADER_BYTES,
          ScpDvProtocol_NS::SCPDV_BRAM_INFOFRAME_DATA_BYTES};
}

} // namespace ScpDvFraming_NS
