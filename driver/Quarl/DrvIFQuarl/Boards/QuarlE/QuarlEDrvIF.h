#pragma once
// The driver interface of one opened QuarlE board ("kavra-quarle"): an HDMI
// capture board whose receivers are run by an on-board MicroBlaze processor
// reached through one request (command word, up to 256 input and output
// words). It loads the board information from driver properties when the
// node opens, runs the MicroBlaze commands (channel status, infoframes,
// audio status, E-EDID, hot-plug and DDC lines), programs the RX command
// registers, the input colour converters with the matrix its caller chose
// and the on-board buffer base addresses.
//
// Results are driver status codes. State: the board information, loaded
// once. Thread class: no lock of its own; the board serialises its calls
// with its board mutexes.

#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/ZoneFlashIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

namespace CQuarlEDrvIF_NS {

inline constexpr const char *QUARLE_DRIVER_NAME = "kavra-quarle";
inline constexpr uint32_t QUARLE_MODEL_NUMBER = 5;
inline constexpr uint32_t QUARLE_MAX_EDID_BYTES = 512;
inline constexpr uint32_t QUARLE_BUFFERS_PER_CHANNEL = 16;
inline constexpr uint32_t QUARLE_MICROBLAZE_WORDS = 256;

enum QUARLE_SHADOW : uint32_t {
  QUARLE_SHADOW_GCMD = 1,
  QUARLE_SHADOW_RUN = 2, // 0xA << (4 x channel) while a channel runs
  QUARLE_SHADOW_WATCHDOG = 18,
  QUARLE_SHADOW_RX_CMD_0 = 21, // + channel
};
enum QUARLE_REGISTER : uint32_t {
  QUARLE_REG_GSTS = 0x00,
  QUARLE_REG_FLASH_CTRL = 0x60,
  QUARLE_REG_FLASH_ADDRESS = 0x68,
  QUARLE_REG_AUDIO_BYTES_0 = 0xC8,
  QUARLE_REG_AUDIO_BYTES_1 = 0xD0,
  QUARLE_REG_OBB_SELECT = 0xE0,
  QUARLE_REG_OBB_ADDRESS = 0xE8,
  QUARLE_REG_CSC_ADDRESS = 0x220,
  QUARLE_REG_CSC_DATA = 0x228,
};
// MicroBlaze command numbers; bit 15 marks a write.
enum QUARLE_MB_COMMAND : uint32_t {
  QUARLE_MB_REVISION = 0x0000,
  QUARLE_MB_RX_STATUS = 0x0100,
  QUARLE_MB_RX_SET_STATUS = 0x8100,
  QUARLE_MB_RX_AUDIO_STATUS = 0x0200,
  QUARLE_MB_RX_AVI_INFOFRAME = 0x0310,
  QUARLE_MB_RX_AUDIO_INFOFRAME = 0x0320,
  QUARLE_MB_RX_HDR_INFOFRAME = 0x0330,
  QUARLE_MB_RX_EDID_READ = 0x0400,
  QUARLE_MB_RX_EDID_WRITE = 0x8400,
  QUARLE_MB_RX_HOTPLUG = 0x8500,
  QUARLE_MB_RX_DDC = 0x8600,
};
constexpr uint32_t MicroblazeCommandWord(uint32_t Command_UL, uint32_t NbIn_UL) { return NbIn_UL << 16 | Command_UL; }

// RX command register bits.
enum QUARLE_RX_CMD : uint32_t {
  QUARLE_RXCMD_ENABLE = 1u << 0,
  QUARLE_RXCMD_VIDEO = 1u << 1,
  QUARLE_RXCMD_AUDIO = 1u << 2,
  QUARLE_RXCMD_THUMBNAIL = 1u << 3,
  QUARLE_RXCMD_PLANAR = 1u << 4,
  QUARLE_RXCMD_DEPTH_SHIFT = 5,
  QUARLE_RXCMD_SAMPLING_SHIFT = 7,
  QUARLE_RXCMD_RGB = 1u << 9,
  QUARLE_RXCMD_FIELD3 = 3u << 10,
  QUARLE_RXCMD_LLM_SHIFT = 13,
  QUARLE_RXCMD_DECIMATION = 1u << 15,
};

enum QuarlEBRD_CHN_DATA_TYPE : uint32_t {
  QUARLE_DT_VIDEO = 0,
  QUARLE_DT_AUDIO = 1,
  QUARLE_DT_CHROMA_2 = 2,
  QUARLE_DT_CHROMA_1 = 3,
  QUARLE_DT_THUMBNAIL = 4,
};
enum QuarlE_ONBOARD_BUFFER_MAPPING : uint32_t { QUARLE_ONBOARD_MAPPING_0 = 0, QUARLE_ONBOARD_MAPPING_1 = 1 };
inline constexpr uint32_t QUARLE_INVALID_ADDRESS = 0xFFFFFFFF;

#pragma pack(push, 1)
// The MicroBlaze request, sent and received whole.
struct MICROBLAZE_REQUEST {
  uint32_t Size_UL; // 1044
  uint32_t Reserved_UL;
  uint32_t CommandOrStatus_UL;
  uint32_t NbIn_UL;
  uint32_t NbOut_UL;
  uint32_t pData_UL[QUARLE_MICROBLAZE_WORDS];
};
#pragma pack(pop)
static_assert(sizeof(MICROBLAZE_REQUEST) == 1044, "request size");

struct QUARLE_BOARD_INFO {
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint32_t FpgaVersion_UL;
  uint32_t Features_UL; // bit 0 low latency, bits 1-2 frame accuracy, bit 3 cable bit sampling
  uint32_t Word360_UL;
  uint32_t RequestedFpga_UL;
  uint64_t Serial_ULL;
  uint32_t Word352_UL;
  uint32_t Word358_UL;
  uint32_t FlashType_UL;
};

struct RX_GET_CHANNEL_STATUS {
  uint8_t Field1_UB;
  uint8_t ColorDepth_UB;    // 0 8 bits, 1 10, 2 12, 3 16
  uint8_t ColorFormat_UB;   // 0 RGB, 1 YCbCr 4:4:4, 2 4:2:2, 3 4:2:0
  uint8_t FrameRate_UB;     // whole Hz
  uint8_t Field5_UB;
  uint8_t Structure3D_UB;   // translated by the board
  uint8_t SignalPresent_UB; // 0: no input signal
  uint8_t Hdmi_UB;          // non-zero HDMI, else DVI
  uint32_t HdrInfoFrame_UL;
  uint32_t Field10_UL;
  uint32_t Interlaced_UL;
  uint32_t Field12_UL;
  // Words 4 to 13 of the answer: [1] pixel clock in Hz, [2] active width,
  // [3] total width, [4] active height, [5] and [6] total lines of the fields.
  uint32_t pWord_UL[10];
};

struct RX_SET_CHANNEL_STATUS {
  uint8_t Channel_UB;
  uint8_t VerticalRate_UB;
  uint32_t ActiveWidth_UL;
  uint32_t ActiveHeight_UL;
};

struct RX_AUDIO_STATUS {
  uint8_t Field1_UB;
  uint32_t Field2_UL;
  uint32_t Field3_UL;
  uint32_t pWord_UL[2];
};

// The received infoframes as their CEA-861 bytes: byte 0 type, 1 version,
// 2 length, then the data bytes from 3.
struct RX_AVI_INFOFRAME {
  uint8_t pByte_UB[17];
};
struct RX_AUDIO_INFOFRAME {
  uint8_t pByte_UB[13];
};
struct RX_HDR_INFOFRAME {
  uint8_t pByte_UB[27];
};

struct RX_CHANNEL_START_PARAM {
  uint32_t Enable_UL;
  uint32_t Planar_UL;
  uint32_t Field3_UL;
  uint32_t CscEnable_UL;
  uint32_t LowLatency_UL; // _CORE_LLM
  uint32_t ColorDepth_UL; // 1 8 bits, 2 10, 3 12, 4 16
  uint32_t Sampling_UL;   // _CORE_SAMPLING
  uint32_t ColorSpace_UL; // 0 RGB, 1 YUV
  uint8_t DecimationNumerator_UB;
  uint8_t DecimationDenominator_UB;
  _CORE_CSC_MATRIX Matrix_X;
  RX_SET_CHANNEL_STATUS Status_X;
};

class CQuarlEDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CZoneFlashIF {
public:
  explicit CQuarlEDrvIF(const BoardDescription &Board_X);
  ~CQuarlEDrvIF() override;

  static uint32_t GetNbBoard();

  // ---- Board information and MicroBlaze commands (QuarlEDrvIF.cpp) --------------
  // The thirteen properties; the reads' results are not checked.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLE_BOARD_INFO &Board_GetInfo() const { return mInfo_X; }
  // One MicroBlaze request; the status word is only reported, the request's
  // driver status is the result.
  uint32_t Board_MicroblazeCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                               uint32_t NbOut_UL, uint32_t *pMbStatus_UL);
  uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) override;
  uint32_t Board_MicroblazeUpgrade(uint8_t *, uint32_t) override { return SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE; }
  // The firmware PROM and the fabrication information follow the flash type
  // (driver property 361): 0 the NOR flash registers, 1 or 17 the flash
  // zones; any other type fails with "Invalid Flash type".
  uint32_t Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                              INotifyProgressFunctor *pProgress_X) override;
  uint32_t Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                            INotifyProgressFunctor *pProgress_X) override;
  // The zone flash (every IFlash operation, whatever the flash type).
  IFlash *GetIFlash() override { return &mFlash2_X; }
  // Declares the zone map of the zone interface (constructor).
  void InitializeNorFlash2();
  // The zone flash answers the serial number of the board information, the
  // NOR flash its protection register.
  uint32_t Board_ReadSSN(int64_t *pSerial_LL);
  // NOR flash only.
  uint32_t Board_SetAsynchronous();
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t ReadRegister(uint32_t Bar_UL, uint32_t Offset_UL);
  uint32_t WriteRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);

  uint32_t Channel_HDMIRx_GetStatus(uint32_t Channel_UL, RX_GET_CHANNEL_STATUS *pStatus_X);
  static void DecodeChannelStatus(const uint32_t *pWords_UL, RX_GET_CHANNEL_STATUS *pStatus_X);
  uint32_t Channel_HDMIRx_GetMode(uint32_t Channel_UL, uint8_t *pStatus_UB, uint32_t *pMode_UL);
  uint32_t Channel_HDMIRx_SetStatus(uint32_t Channel_UL, const RX_SET_CHANNEL_STATUS &Status_X);
  uint32_t GetRxAudioStatusFromMailbox(uint32_t Channel_UL, RX_AUDIO_STATUS *pStatus_X);
  uint32_t GetRxAviInfoFrameFromMailbox(uint32_t Channel_UL, RX_AVI_INFOFRAME *pFrame_X);
  uint32_t GetRxHdrInfoFrameFromMailbox(uint32_t Channel_UL, RX_HDR_INFOFRAME *pFrame_X);
  uint32_t GetRxAudioInfoFrameFromMailbox(uint32_t Channel_UL, RX_AUDIO_INFOFRAME *pFrame_X);
  static void DecodeAviInfoFrame(const uint32_t *pWords_UL, RX_AVI_INFOFRAME *pFrame_X);
  static void DecodeAudioInfoFrame(const uint32_t *pWords_UL, RX_AUDIO_INFOFRAME *pFrame_X);
  static void DecodeHdrInfoFrame(const uint32_t *pWords_UL, RX_HDR_INFOFRAME *pFrame_X);

  // The buffer holds at least 512 bytes; the length becomes 128 to 512.
  uint32_t Board_ReadEDID(uint32_t Channel_UL, uint8_t *pBuffer_UB, uint32_t *pLength_UL);
  // Up to 512 bytes, sent zero-padded to 512.
  uint32_t Board_WriteEDID(uint32_t Channel_UL, const uint8_t *pData_UB, uint32_t Length_UL);
  static uint32_t GetMaxEdidSize() { return QUARLE_MAX_EDID_BYTES; }
  // Raising turns the DDC line on first; lowering drops the hot-plug line first.
  uint32_t Board_SetRXHPDState(uint32_t Channel_UL, uint32_t State_UL);

  static uint32_t GetRxCmdIdx(uint32_t Channel_UL);
  // 1 when the record is usable, with the command word built on *pCommand_UL.
  static int FillRxCmd(RX_CHANNEL_START_PARAM Param_X, uint32_t *pCommand_UL);
  uint32_t FillRxDriverProperties(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM &Param_X);
  uint32_t Channel_HDMIRx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_HDMIRx_Stop(uint32_t Channel_UL);
  // Data-type flags: 2 video, 4 audio, 8 thumbnail.
  uint32_t Channel_DvRx_EnableDataType(uint32_t Channel_UL, uint32_t Flags_UL);
  uint32_t Channel_DvRx_DisableDataType(uint32_t Channel_UL, uint32_t Flags_UL);
  uint32_t GetAudioByteCount(uint32_t Channel_UL, uint32_t *pCount_UL);

  // The system monitor's 12-bit code in degrees Celsius.
  uint32_t Board_GetTemperature(uint32_t *pCelsius_UL) { return ReadSystemMonitorTemperature(pCelsius_UL, 12); }
  // The board reads the one LTC its reader holds, whatever the source.
  using CQuarlDrvIF::Board_GetTimeCode;
  uint32_t Board_GetTimeCode(CQuarlDrvIF_NS::_Quarl_TIMECODE_SOURCE, int32_t *pLocked_i, float *pFrameRate_f,
                             uint64_t *pPacket_ULL) {
    return Board_GetTimeCode(pLocked_i, pFrameRate_f, pPacket_ULL);
  }

  // ---- Colour conversion and on-board buffers (QuarlEDrvIFCsc.cpp) ---------------
  uint32_t ConfigureCSC(uint32_t Channel_UL, _CORE_CSC_MATRIX Matrix_X);
  uint32_t Board_SetCscRegister(uint32_t Address_UL, uint32_t Value_UL);
  static uint32_t Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Channel_UL, uint32_t Type_UL,
                                           uint32_t Index_UL, _CORE_LLM Llm_E);
  static void Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Channel_UL,
                                          SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, int SecondField_i,
                                          uint32_t LineBytes_UL, uint32_t Lines_UL, _CORE_LLM Llm_E,
                                          int SeparatePlanes_i);
  static uint32_t OnBoardSelector(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL,
                                          uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Channel_UL,
                                          const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X,
                                          int FirstChromaFirst_i, uint32_t LumaSize_UL, _CORE_LLM Llm_E,
                                          int SeparatePlanes_i);

private:
  bool BadChannel(uint32_t Channel_UL) const { return Channel_UL >= mInfo_X.NbPhysicalRx_UB; }
  // The flash type's kind; an invalid type writes "Invalid Flash type".
  FLASH_KIND FlashKind() const;
  uint32_t ChangeDataType(uint32_t Channel_UL, uint32_t Flags_UL, bool Enable_B);
  uint32_t RunReader(uint32_t Command_UL, uint32_t Channel_UL, uint32_t *pOut_UL, uint32_t NbOut_UL);

  Quarl_NorFlash_PC mNorPc_X;
  CNorFlash2 mFlash2_X;
  Quarl_NorFlash_MT mNorMt_X;
  QUARLE_BOARD_INFO mInfo_X = {};
};

} // namespace CQuarlEDrvIF_NS
