#pragma once
// The system controller of the DV boards (HDMI, DisplayPort, DVI): the
// E-EDID an input presents and the sink's E-EDID on an output, input and
// output status, output configuration, the input's audio infoframe and its
// hot-plug and DDC lines. Answers driver status codes: 0, 3 (bad argument,
// nothing sent), 5 (not implemented), 10 (failed).
//
// Statuses come from the controller's status structure when the board keeps
// one, else from mailbox commands. The hot-plug sequence of each state is a
// list of commands the derived class registers at construction; the map is
// read-only afterwards. Takes no lock: platforms serialise controller work
// between processes with board mutex 2. Calls block the caller for the
// mailbox exchange (each bounded by its time-out).

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"

#include <cstdint>
#include <map>
#include <vector>

struct _DV_RX_AUDIO_INFOFRAME;

class CScpDvIF : public CScpIF {
public:
  using HpdStateFunction = int (*)(_MAILBOX_CMD_PARAMS *, uint8_t, uint32_t);
  using HpdStateFunctionList = std::vector<HpdStateFunction>;
  enum : uint32_t {
    SCPDV_TX_SET_CONFIG_TIMEOUT_MS = 5000,
    // The controller's settling time after an E-EDID write, before reading it back.
    SCPDV_EDID_VERIFY_DELAY_MS = 500,
  };

  CScpDvIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X);

  // 9 when the controller answers that the E-EDID memory is busy.
  uint32_t Rx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t BufferSize_UL);
  uint32_t Tx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t BufferSize_UL);
  uint32_t Rx_VerifyEdid(uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t MaxSize_UL,
                         INotifyBuffersFunctor *pBuffers_X);
  // Lowers hot-plug, writes, verifies when asked, raises hot-plug; 9 when
  // the controller refuses the write as busy. A size the
  // controller cannot take is refused before hot-plug is touched; a failed
  // write or verification leaves the line low.
  uint32_t Rx_WriteEdid(uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t MaxSize_UL,
                        int Verify_i, INotifyBuffersFunctor *pBuffers_X);
  uint32_t Rx_GetChannelStatus(uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X);
  uint32_t Rx_SetChannelStatus(uint8_t Channel_UB, const _DV_RX_SET_CHANNEL_STATUS &Status_X);
  uint32_t Rx_GetAudioStatus(uint8_t Channel_UB, _DV_RX_AUDIO_STATUS *pStatus_X);
  uint32_t Rx_GetAudioInfoframe(uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X);
  uint32_t Tx_GetChannelStatus(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X);
  uint32_t Tx_GetChannelConfig(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X);
  uint32_t Tx_SetChannelConfig(uint8_t Channel_UB, const _DV_TX_GET_CHANNEL_CONFIG &Config_X);
  // 0 line low, 1 line high; 3 for a state without a registered sequence.
  uint32_t SetHpdState(uint8_t Channel_UB, int32_t State_i);

protected:
  // A state already registered keeps its first list.
  void AddHpdStateFunctionToExecuteToMap(int32_t State_i, const HpdStateFunctionList &List_X);
  // A status-structure read through this object.
  _BRAM_STATUS_READ_STRUCTURE_PARAM BramStatusParams();
  static uint32_t NullPointer(const char *pName_c, const char *pPointer_c);

private:
  std::map<int32_t, HpdStateFunctionList> mHpdFunctions_X;
};
