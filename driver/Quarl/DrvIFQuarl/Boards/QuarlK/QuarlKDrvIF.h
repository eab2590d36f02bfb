#pragma once
// The driver interface of one opened QuarlK board ("kavra-quarlk"): a two
// channel HDMI/DVI capture board whose receivers are run by an on-board ARM
// micro-controller reached through the board mailbox. It loads the board
// information from driver properties when the node opens, runs the ARM
// commands (E-EDID read and write, receiver start and stop), decodes the
// receivers' video information words, programs the RX command registers,
// the input colour converters and the on-board buffer base addresses.
//
// Results are driver status codes. State: the board information, loaded
// once. Thread class: no lock of its own; the board serialises its calls
// with board mutex 1, and the ARM command relies on one command in flight
// per board (its mailbox words and completion interrupt are shared).

#include "Repository/Display/DviTiming.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

namespace CQuarlKDrvIF_NS {

inline constexpr const char *QUARLK_DRIVER_NAME = "kavra-quarlk";
inline constexpr uint32_t QUARLK_MODEL_NUMBER = 2;
inline constexpr uint32_t QUARLK_MAX_EDID_BYTES = 256;

enum QUARLK_SHADOW : uint32_t {
  QUARLK_SHADOW_GCMD = 1,
  QUARLK_SHADOW_RUN = 2, // 0xA << (4 x channel) while a channel runs
  QUARLK_SHADOW_WATCHDOG = 18,
  QUARLK_SHADOW_RX_CMD_0 = 21, // + channel
};
enum QUARLK_REGISTER : uint32_t {
  QUARLK_REG_GSTS = 0x00,
  QUARLK_REG_TEMPERATURE = 0x20,
  QUARLK_REG_FLASH_CTRL = 0x60,
  QUARLK_REG_FLASH_ADDRESS = 0x68,
  QUARLK_REG_OBB_SELECT = 0xA0,
  QUARLK_REG_OBB_ADDRESS = 0xA8,
  QUARLK_REG_CSC_INDEX = 0xE8,
  QUARLK_REG_CSC_DATA = 0xF0,
};
// Mailbox words of the ARM command protocol and the receivers' video
// information (six words per channel from word 1, channel 1 from word 17).
enum QUARLK_MAILBOX : uint32_t {
  QUARLK_MBX_ARM_STATUS = 0,
  QUARLK_MBX_VIDEO_INFO_0 = 1,
  QUARLK_MBX_VIDEO_INFO_STRIDE = 16,
  QUARLK_MBX_ARM_ANSWER = 33,
  QUARLK_MBX_ARM_COMMAND = 512,
  QUARLK_MBX_ARM_INPUT = 513,
};
// ARM command words (+ channel); the high half is the count of 16-bit input
// halfwords.
enum QUARLK_ARM_COMMAND : uint32_t {
  QUARLK_ARM_EDID_READ = 4,
  QUARLK_ARM_RX_STOP = 8,
  QUARLK_ARM_RX_START = 0x40006,
  QUARLK_ARM_EDID_WRITE = 0x800002,
};
inline constexpr uint64_t QUARLK_ARM_INTERRUPT = 1ull << 40;
inline constexpr uint32_t QUARLK_ARM_TIMEOUT_MS = 3000;

// RX command register bits.
enum QUARLK_RX_CMD : uint32_t {
  QUARLK_RXCMD_VIDEO = 1u << 0,
  QUARLK_RXCMD_HDMI_HIGH_CLOCK = 1u << 1,
  QUARLK_RXCMD_4K_HIGH_RATE = 3u << 1,
  QUARLK_RXCMD_INTERLACED = 1u << 3,
  QUARLK_RXCMD_RGB24 = 1u << 4,
  QUARLK_RXCMD_YUV422 = 1u << 5,
  QUARLK_RXCMD_PLANAR420 = 1u << 7,
  QUARLK_RXCMD_CSC = 1u << 8,
  QUARLK_RXCMD_LOW_LATENCY = 1u << 10,
  QUARLK_RXCMD_AUDIO = 1u << 11,
  QUARLK_RXCMD_DECIMATION = 1u << 12,
  QUARLK_RXCMD_THUMBNAIL_MASK = 3u << 14,
};
// Feature bits (property 359).
enum QUARLK_FEATURE : uint32_t {
  QUARLK_FEAT_FIELD_MODE = 1u << 5,
  QUARLK_FEAT_THUMBNAILS = 1u << 9,
  QUARLK_FEAT_FA_PCSYNC = 1u << 10,
  QUARLK_FEAT_FA_ZENTO = 1u << 11,
  QUARLK_FEAT_CABLE_SAMPLING = 1u << 12,
};

// Data types of the on-board buffer slots.
enum QuarlKBRD_CHN_DATA_TYPE : uint32_t {
  QUARLK_DT_VIDEO = 0,
  QUARLK_DT_AUDIO = 1,
  QUARLK_DT_CHROMA_2 = 2,
  QUARLK_DT_CHROMA_1 = 3,
  QUARLK_DT_THUMBNAIL = 4,
};
enum QuarlK_ONBOARD_BUFFER_MAPPING : uint32_t { QUARLK_ONBOARD_MAPPING_0 = 0 };
inline constexpr uint32_t QUARLK_INVALID_ADDRESS = 0xFFFFFFFF;

struct QUARLK_BOARD_INFO {
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint32_t FpgaVersion_UL;
  uint32_t Word352_UL;
  uint64_t Serial_ULL;
  uint32_t Features_UL;
  uint32_t Word360_UL;
  uint32_t Word364_UL;
  uint32_t RequestedFpga_UL;
  uint32_t Word354_UL;
  uint32_t RequestedArm_UL;
  uint32_t Word361_UL;
};

struct RX_CHANNEL_START_PARAM {
  _DVI_TIMING Timing_X;
  uint32_t DataFormat_E;    // _CORE_DATA_FORMAT
  uint32_t ColorEncoding_E; // _CORE_COLOR_ENCODING of the input
  uint32_t LowLatency_UL;   // 1 for low-latency mode 1
  uint32_t DvMode_UL;       // _DV_MODE: non-zero for HDMI
  uint8_t DecimationNumerator_UB;
  uint8_t DecimationDenominator_UB;
};

// What the receiver reports; see Channel_HDMIRx_GetVideoInfo.
struct QUARLK_VIDEO_INFO {
  int32_t Locked_i, VideoLocked_i, HdmiMode_i, Interlaced_i;
  uint32_t Width_UL, Height0_UL, Height1_UL;
  float FrameRate_f;
  uint32_t Sampling_E, BitsPerComponent_E, ColorEncoding_E, Mode3D_UL, AudioType_UL;
  double PxlClkMHz_d;
  uint32_t TotalWidth_UL, TotalHeight0_UL, TotalHeight1_UL;
};

class CQuarlKDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CNorFlashRegisterIF {
public:
  explicit CQuarlKDrvIF(const BoardDescription &Board_X);
  ~CQuarlKDrvIF() override;

  static uint32_t GetNbBoard();

  // ---- Board information, ARM commands, E-EDID (QuarlKDrvIF.cpp) ----------------
  // The fifteen properties; the reads' results are not checked.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLK_BOARD_INFO &GetBoardInfo() const { return mInfo_X; }
  // Runs one ARM command through the board mailbox and its completion
  // interrupt (at most QUARLK_ARM_TIMEOUT_MS).
  uint32_t Board_ArmCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                        uint32_t NbOut_UL, uint32_t *pArmStatus_UL) override;
  // The buffer holds at least 256 bytes (*pLength_UL, 3 otherwise); the
  // length becomes 128 or 256.
  uint32_t Board_ReadEDID(uint32_t Channel_UL, uint8_t *pBuffer_UB, uint32_t *pLength_UL);
  // Up to 256 bytes, sent zero-padded to 256.
  uint32_t Board_WriteEDID(uint32_t Channel_UL, const uint8_t *pData_UB, uint32_t Length_UL);
  static uint32_t GetMaxEdidSize() { return QUARLK_MAX_EDID_BYTES; }
  uint32_t Board_GetTemperature(uint32_t *pCelsius_UL);
  uint32_t ReadRegister(uint32_t Bar_UL, uint32_t Offset_UL);
  uint32_t WriteRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);

  uint32_t Board_MicroblazeUpgrade(uint8_t *, uint32_t) override { return SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE; }
  uint32_t Board_GetMicroblazeRevID(uint32_t *) override { return SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE; }
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  // The serial number in the flash's protection register.
  uint32_t Board_ReadSSN(int64_t *pSerial_LL);
  uint32_t Board_SetAsynchronous();

  // ---- Receive channels ------------------------------------------------------------
  // The decoded video information of a channel; the first failed mailbox
  // read is returned and nothing is written.
  uint32_t Channel_HDMIRx_GetVideoInfo(uint32_t Channel_UL, QUARLK_VIDEO_INFO *pInfo_X);
  // Decodes the six words of a receiver (words 1 to 6 in order).
  static void DecodeVideoInfo(const uint32_t *pWords_UL, QUARLK_VIDEO_INFO *pInfo_X);
  uint32_t Channel_HDMIRx_GetStatus(uint32_t Channel_UL, int32_t *pVideoLocked_i);
  uint32_t Channel_HDMIRx_GetMode(uint32_t Channel_UL, int32_t *pLocked_i, uint32_t *pMode_UL);
  uint32_t Channel_HDMIRx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_HDMIRx_Stop(uint32_t Channel_UL);
  // Data-type flags: 2 video, 4 audio, 8 thumbnail.
  uint32_t Channel_DvRx_EnableDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL);
  uint32_t Channel_DvRx_DisableDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL);
  // Receiver chip codes to core values.
  static uint32_t AD2HDMIBitDepth(uint32_t Code_UL);
  static uint32_t AD2HDMISampling(uint32_t Code_UL);
  static uint32_t AD2DVIColorSpace(uint32_t Code_UL);
  // The RX command word a start writes (before the run bits), or 3 in
  // *pStatus_UL for an unsupported data format.
  static uint32_t RxCommandWord(uint32_t Current_UL, const RX_CHANNEL_START_PARAM &Param_X, uint32_t *pStatus_UL);

  // ---- Colour conversion and on-board buffers (QuarlKDrvIFCsc.cpp) ---------------
  uint32_t ConfigureCSC(uint32_t Channel_UL, uint32_t Encoding_UL, uint32_t Format_UL, int Hd_i);
  static uint32_t Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Channel_UL, uint32_t Type_UL,
                                           uint32_t Index_UL);
  static void Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Channel_UL,
                                          SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, int SecondField_i,
                                          uint32_t LineBytes_UL, uint32_t Lines_UL, int SeparatePlanes_i);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL,
                                          uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Channel_UL,
                                          const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X,
                                          int FirstChromaFirst_i, uint32_t LumaSize_UL, int SeparatePlanes_i);

private:
  bool BadChannel(uint32_t Channel_UL) const { return Channel_UL >= mInfo_X.NbPhysicalRx_UB; }
  uint32_t ChangeDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL, bool Enable_B);

  Quarl_NorFlash_PC mNorPc_X;
  QUARLK_BOARD_INFO mInfo_X = {};
};

} // namespace CQuarlKDrvIF_NS
