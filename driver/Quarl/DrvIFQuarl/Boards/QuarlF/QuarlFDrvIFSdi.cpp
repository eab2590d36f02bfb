// The SDI channels of a QuarlF device: receive start, stop, data types,
// thumbnails and status with the detected standard; transmit driver
// properties, start, stop, preload, per-channel offset and the channel's
// timing generator.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t PROP_TX_STATUS_0 = 65, PROP_TX_STATE_0 = 77, PROP_TX_UNDERRUN_0 = 89, PROP_TX_DISCARDED_0 = 101;
constexpr uint32_t PROP_RX_STATUS_0 = 113, PROP_TX_PRELOADED_0 = 137, PROP_RX_STATE_0 = 149, PROP_TX_IT_PENDING_0 = 162;
constexpr uint32_t PROP_TX_FED_BY_RX_0 = 196, PROP_TX_DMA_ABORTED_0 = 208;
constexpr uint32_t NO_RX_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t TX_OFFSET_REGISTER = 0xB8;
constexpr uint32_t MAX_SCENARIO = 28;

// RX status word fields (the layout of the QuarlG receiver's status word).
constexpr uint32_t SDI_RX_STS_MODE = 0x7, SDI_RX_STS_SCAN = 1u << 10, SDI_RX_STS_RATE_SHIFT = 11,
                   SDI_RX_STS_LEVEL_B = 1u << 15, SDI_RX_STS_FAMILY_SHIFT = 16, SDI_RX_STS_CD_N = 1u << 20,
                   SDI_RX_STS_ALIGNED = 1u << 24, SDI_RX_STS_VPID_VALID = 1u << 25,
                   SDI_RX_STS_CAPTURE_ENABLED = 1u << 26, SDI_RX_STS_MODE_LOCKED = 1u << 27,
                   SDI_RX_STS_FORMAT_LOCKED = 1u << 28;
constexpr uint32_t STS_LOCKED = SDI_RX_STS_CAPTURE_ENABLED | SDI_RX_STS_MODE_LOCKED | SDI_RX_STS_FORMAT_LOCKED;

uint32_t NibbleShift(uint32_t n) { return 4 * (n % 8); }
uint32_t Bit(uint32_t Word_UL, uint32_t b) { return (Word_UL >> b) & 1; }

// The RX command word's data format code; false for a refused format.
bool RxFormatCode(uint32_t Format_UL, uint32_t *pCode_UL) {
  switch (Format_UL) {
  case 0: case 20: *pCode_UL = 0; return true;
  case 1: *pCode_UL = 0x20; return true;
  case 2: case 21: *pCode_UL = 0x10; return true;
  case 3: *pCode_UL = 0x30; return true;
  case 8: case 19: *pCode_UL = 0x60; return true;
  case 9: *pCode_UL = 0x40; return true;
  case 10: *pCode_UL = 0x160; return true;
  case 11: case 12: *pCode_UL = 0x880; return true;
  case 13: case 15: *pCode_UL = 0x8B0; return true;
  case 14: case 16: *pCode_UL = 0x890; return true;
  case 17: *pCode_UL = 0x140; return true;
  case 18: *pCode_UL = 0x100; return true;
  case 22: case 24: *pCode_UL = 0x8D0; return true;
  case 23: case 25: *pCode_UL = 0x8F0; return true;
  case 26: case 27: *pCode_UL = 0x8C0; return true;
  case 28: *pCode_UL = 0x40000010; return true;
  case 30: *pCode_UL = 0x80000080; return true;
  default: return false;
  }
}

// The TX command word's data format code; false for a refused format.
bool TxFormatCode(uint32_t Format_UL, uint32_t NoChromaOnKey_B, uint32_t *pCode_UL) {
  const uint32_t Key_UL = NoChromaOnKey_B ? 0x2000 : 0;
  switch (Format_UL) {
  case 0: case 20: *pCode_UL = 0; return true;
  case 1: *pCode_UL = 0x400 | Key_UL; return true;
  case 2: case 21: case 28: *pCode_UL = 0x200; return true;
  case 3: *pCode_UL = 0x600 | Key_UL; return true;
  case 4: case 8: case 19: *pCode_UL = 0xC00; return true;
  case 5: *pCode_UL = 0x800; return true;
  case 6: *pCode_UL = 0xE00; return true;
  case 7: *pCode_UL = 0xA00; return true;
  case 9: *pCode_UL = 0x800 | Key_UL; return true;
  case 10: *pCode_UL = 0x10000C00; return true;
  case 11: case 12: *pCode_UL = 0x9000; return true;
  case 13: case 15: *pCode_UL = 0x9600; return true;
  case 14: case 16: *pCode_UL = 0x9200; return true;
  case 17: *pCode_UL = 0x10000800; return true;
  case 18: *pCode_UL = 0x10000000; return true;
  case 22: case 24: *pCode_UL = 0x9A00; return true;
  case 23: case 25: *pCode_UL = 0x9E00; return true;
  case 26: case 27: *pCode_UL = 0x9800; return true;
  case 30: *pCode_UL = 0x1000; return true;
  default: return false;
  }
}

bool IsRgb(uint32_t Format_UL) {
  return Core_DataFormatToColorSpace(static_cast<_CORE_DATA_FORMAT>(Format_UL)) == CORE_CS_RGB;
}

// The colour-space conversion of an RGB channel: (from, to) for capture;
// playout uses the reverse pair.
void CscPair(uint32_t Std_UL, uint32_t Colorimetry_UL, _CORE_COLOR_ENCODING *pYuv_E, _CORE_COLOR_ENCODING *pRgb_E) {
  const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(Std_UL);
  *pYuv_E = CORE_CE_YUV_601;
  *pRgb_E = CORE_CE_RGB_FULL;
  if (SDI_VideoStandardIsSd(Std_E))
    return;
  const bool Uhd_B = Colorimetry_UL == 1 || (Colorimetry_UL == 2 && SDI_VideoStandardIs4K(Std_E));
  if (Uhd_B) {
    *pYuv_E = CORE_CE_BT2020_YCBCR;
    *pRgb_E = CORE_CE_BT2020_RGB_FULL;
  } else if (Colorimetry_UL == 0 || Colorimetry_UL == 2) {
    *pYuv_E = CORE_CE_YUV_709;
  }
}

// Driver mask kinds and the command-word bit each switches.
struct DATA_KIND {
  uint32_t Mask_UL;
  uint32_t CmdBit_UL;
};
constexpr DATA_KIND DATA_KINDS[] = {{SDI_DATATYPE_VIDEO, 0x2}, {SDI_DATATYPE_ANC, 0x4}, {SDI_DATATYPE_RAW, 0x8},
                                    {SDI_DATATYPE_THUMBNAIL, 0x40000}};

// The video standard a receiver reports for family F, rate R, the scan bit,
// the PsF flag and the detected scenario; SDI_VIDSTD_INVALID for none.
int32_t BaseStandard(uint32_t F, uint32_t R, bool Progressive_B, bool Psf_B) {
  struct ROW {
    int32_t pI_i[3], pP_i[3], pPsf_i[3];
  };
  // Per rate 2 to 11: interlaced, progressive and PsF answers of families
  // 0, 1 and 2 (-1 none; a progressive code answers the same for both).
  static const ROW ROWS[10] = {
      {{13, 14, 27}, {13, 14, 27}, {22, 14, 32}},  // 2
      {{12, 15, 28}, {12, 15, 28}, {23, 15, 33}},  // 3
      {{-1, -1, 41}, {-1, -1, 41}, {-1, -1, 41}},  // 4
      {{2, 16, -1}, {0, 16, 29}, {24, 16, 34}},    // 5
      {{10, 17, -1}, {11, 17, 30}, {25, 17, 35}},  // 6
      {{3, 18, -1}, {1, 18, 31}, {26, 18, 36}},    // 7
      {{-1, -1, 40}, {-1, -1, 40}, {-1, -1, 40}},  // 8
      {{21, 4, 39}, {21, 4, 39}, {21, 4, 39}},     // 9
      {{20, 9, 38}, {20, 9, 38}, {20, 9, 38}},     // 10
      {{19, 5, 37}, {19, 5, 37}, {19, 5, 37}},     // 11
  };
  if (F > 2 || R < 2 || R > 11)
    return SDI_VIDSTD_INVALID;
  const ROW &Row_X = ROWS[R - 2];
  return Psf_B ? Row_X.pPsf_i[F] : Progressive_B ? Row_X.pP_i[F] : Row_X.pI_i[F];
}

// The answer of the detected scenario for families 0 and 2; -1 keeps the base.
int32_t ScenarioStandard(uint32_t Scenario_UL, uint32_t F, uint32_t R) {
  struct ENTRY {
    uint32_t R_UL;
    int32_t Std_i;
  };
  auto Pick = [R](std::initializer_list<ENTRY> List_X) {
    for (const ENTRY &Entry_X : List_X)
      if (Entry_X.R_UL == R)
        return Entry_X.Std_i;
    return -1;
  };
  const bool F0_B = F == 0;
  switch (Scenario_UL) {
  case 3: case 6:
    return F0_B ? Pick({{5, 21}, {6, 20}, {7, 19}}) : Pick({{2, 41}, {3, 40}, {5, 39}, {6, 38}, {7, 37}});
  case 8: case 23:
    return F0_B ? Pick({{2, 42}, {3, 43}, {5, 44}, {6, 45}, {7, 46}})
                : Pick({{2, 50}, {3, 51}, {5, 52}, {6, 53}, {7, 54}});
  case 13: case 24:
    return F0_B ? Pick({{9, 47}, {10, 48}, {11, 49}}) : Pick({{4, 55}, {8, 56}, {9, 57}, {10, 58}, {11, 59}});
  case 15:
    return F0_B ? Pick({{5, 47}, {6, 48}, {7, 49}}) : Pick({{2, 55}, {3, 56}, {5, 57}, {6, 58}, {7, 59}});
  case 27:
    return F0_B ? Pick({{2, 75}, {3, 76}, {5, 77}, {6, 78}, {7, 79}})
                : Pick({{2, 83}, {3, 84}, {5, 85}, {6, 86}, {7, 87}});
  case 28:
    return F0_B ? Pick({{9, 80}, {10, 81}, {11, 82}}) : Pick({{4, 88}, {8, 89}, {9, 90}, {10, 91}, {11, 92}});
  default: return -1;
  }
}

} // namespace

// ---- Receive --------------------------------------------------------------------------------------------------

uint32_t CQuarlFDrvIF::FillRXDriverProperties(uint32_t n, const _SDI_RX_CHANNEL_START_PARAM &P) {
  uint32_t Link_UL = P.LinkCode_UL == 0 ? 0 : P.LinkCode_UL == 1 ? 1 : 3;
  uint32_t Mode_UL = P.LowLatencyMode_E == 4 ? 0 : P.LowLatencyMode_E & 0xF;
  uint32_t Sub_UL = P.SubLinks_c <= 1 ? 0x1 : P.SubLinks_c == 2 ? 0x3 : P.SubLinks_c == 3 ? 0x7 : 0xF;
  uint32_t Word_UL = Link_UL << 1 | Mode_UL << 4 | (P.ThreeGOverTwoHdLinks_B ? 1u : 0u) << 12 | Sub_UL << 13 |
                     (P.CoupledSpacing_c & 3u) << 17;
  return DriverProperty_SetValue(PROP_RX_STATE_0 + n, Word_UL);
}

uint32_t CQuarlFDrvIF::Sdi_Channel_Rx_Start(uint32_t n, const _SDI_RX_CHANNEL_START_PARAM &P) {
  ZEP_OPERATION;
  if (n >= mInfo_X.NbLogicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Code_UL = 0;
  if (!RxFormatCode(P.DataFormat_E, &Code_UL)) {
    ZEP_ERROR("Unsupported data format (%08xh)", P.DataFormat_E);
    return DRV_STS_BAD_ARG;
  }
  if (uint32_t Status_UL = FillRXDriverProperties(n, P))
    return Status_UL;
  uint32_t Cmd_UL = 0;
  if (uint32_t Status_UL = GetRxCmdReg(n, &Cmd_UL))
    return Status_UL;
  if (P.GraphicPadding_B)
    Cmd_UL |= 0x20000;
  Cmd_UL |= (P.LowLatencyMode_E << 28) & 0x30000000;
  Cmd_UL |= P.CoupledMode_UL == 1 ? 0x400000 : P.CoupledMode_UL == 2 ? 0x800000 : 0;
  if (P.Vbi10Bits_B)
    Cmd_UL |= 0x400;
  if (P.CheckCrcSwitchingLine_B == 0)
    Cmd_UL |= 0x8000;
  Cmd_UL |= (P.RecoverFromOutOfRange_B ? 0x80000u : 0u) | (P.RecoverFromSync_B ? 0x100000u : 0u) |
            (P.RecoverFromLineNb_B ? 0x200000u : 0u);
  if (P.Scenario_E == 0 || P.Scenario_E == 5)
    Cmd_UL |= 0x200;
  Cmd_UL |= Code_UL;
  switch (P.DataType_UL) {
  case SDI_PROC_CHANNEL_ONLY: Cmd_UL |= 0x1; break;
  case SDI_PROC_VIDEO: Cmd_UL |= 0x2; break;
  case SDI_PROC_ANC: Cmd_UL |= 0x4; break;
  case SDI_PROC_VIDEO_ANC: Cmd_UL |= 0x6; break;
  case SDI_PROC_RAW: Cmd_UL |= 0x8; break;
  default: ZEP_ERROR("Unsupported data type (%08xh)", P.DataType_UL); break;
  }
  if (IsRgb(P.DataFormat_E)) {
    if (P.TransferCharacteristics_E != 0)
      return DRV_STS_NOT_IMPLEMENTED_YET;
    _CORE_COLOR_ENCODING Yuv_E, Rgb_E;
    CscPair(P.VideoStdNoDowngrade_E, P.Colorimetry_E, &Yuv_E, &Rgb_E);
    if (uint32_t Status_UL = Channel_ConfigureCSC(n, 1, GetCSCMatrix(Yuv_E, Rgb_E)))
      return Status_UL;
    Cmd_UL |= 0x14000;
  }
  if (uint32_t Status_UL = SetBitRxImrReg(n, 0xAu << NibbleShift(n)))
    return Status_UL;
  if (uint32_t Status_UL = SetRxCmdReg(n, Cmd_UL))
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(n), Cmd_UL);
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Channel_SdiRx_Stop(uint32_t n) {
  ZEP_OPERATION;
  if (n >= mInfo_X.NbLogicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(ClrBitRxImrReg(n, 0xAu << NibbleShift(n)));
  DBG_INFO("Stop rx%u", n);
  Step(SetRxCmdReg(n, 0));
  Step(DriverProperty_ClrBit(PROP_RX_STATUS_0 + n, 1));
  return DriverStatus(Step.First());
}

uint32_t CQuarlFDrvIF::ChangeRxDataType(uint32_t n, uint32_t Mask_UL, bool Enable_B) {
  ZEP_HELPER;
  if (n >= mInfo_X.NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  for (const DATA_KIND &Kind_X : DATA_KINDS) {
    if ((Mask_UL & Kind_X.Mask_UL) != Kind_X.Mask_UL)
      continue;
    uint32_t Status_UL = Enable_B ? SetBitRxCmdReg(n, Kind_X.CmdBit_UL) : ClrBitRxCmdReg(n, Kind_X.CmdBit_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  uint32_t Cmd_UL = 0;
  if (uint32_t Status_UL = GetRxCmdReg(n, &Cmd_UL))
    return Status_UL;
  DBG_INFO("RX0CMD:0x%08X", Cmd_UL);
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Channel_SdiRx_SetThumbnailsRatio(uint32_t n, uint32_t Ratio_UL) {
  ZEP_OPERATION;
  uint32_t Word_UL = 0;
  if (uint32_t Status_UL = GetRxCmdExtReg(n, &Word_UL))
    return Status_UL;
  DBG_INFO("RX%uCMD_EXT:0x%08X", n, Word_UL);
  Word_UL = (Word_UL & ~3u) | (Ratio_UL & 3u);
  DBG_INFO("RX%uCMD_EXT:0x%08X", n, Word_UL);
  return SetRxCmdExtReg(n, Word_UL);
}

uint32_t CQuarlFDrvIF::Channel_SdiRx_SetThumbnailsFrameDecimation(uint32_t n, uint32_t Numerator_UL,
                                                                   uint32_t Denominator_UL) {
  ZEP_OPERATION;
  uint32_t Word_UL = 0;
  if (uint32_t Status_UL = GetRxCmdExtReg(n, &Word_UL))
    return Status_UL;
  DBG_INFO("RX%uCMD_EXT:0x%08X", n, Word_UL);
  if (Numerator_UL == 1 && Denominator_UL == 1)
    Word_UL &= ~4u;
  else
    Word_UL = (Word_UL & ~0x7FFF8u) | (Denominator_UL & 0xFF) << 3 | (Numerator_UL & 0xFF) << 11 | 4;
  DBG_INFO("RX%uCMD_EXT:0x%08X", n, Word_UL);
  return SetRxCmdExtReg(n, Word_UL);
}

uint32_t CQuarlFDrvIF::Sdi_Channel_Rx_GetStatus(uint8_t n, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  if (n >= mInfo_X.NbLogicalRx_UB || pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t S = GetRxStsReg(n), P = GetRxVpidReg(n);
  *pStatus_X = {};
  pStatus_X->VideoStd_E = 0xFFFFFFFF;
  pStatus_X->TransferCharacteristics_E = 3;
  pStatus_X->Colorimetry_E = 2;
  pStatus_X->SignalPacking_E = 2;
  pStatus_X->Locked_B = (S & STS_LOCKED) == STS_LOCKED ? 1 : 0;
  if (S & SDI_RX_STS_CD_N)
    return DriverStatus();
  pStatus_X->Present_B = 1;
  if (!pStatus_X->Locked_B)
    return DriverStatus();
  uint32_t Scenario_UL = static_cast<uint32_t>(DetectedScenario(S & SDI_RX_STS_MODE, (S & SDI_RX_STS_LEVEL_B) ? 1 : 0));
  pStatus_X->Aligned_B = (S & SDI_RX_STS_ALIGNED) ? 1 : 0;
  pStatus_X->VpidValid_B = (S & SDI_RX_STS_VPID_VALID) ? 1 : 0;
  bool Psf_B = false;
  if (pStatus_X->VpidValid_B) {
    struct VPID_ROW {
      uint32_t Byte1_UL;
      int32_t Scenario_i;  // -1 keeps the detected one
      uint32_t Low_UL;     // lowest bit of the channel-assignment field (0: none)
      uint32_t Top_UL;     // bits above the field
      uint32_t Links_UL;
      bool Chara_B;
      char Form_c;         // 'A', 'B' or 0
      bool Psf_B;
    };
    static const VPID_ROW ROWS[] = {
        {0x85, -1, 0, 0, 0, true, 'B', true},   {0x87, 6, 30, 1, 1, true, 'B', false},
        {0x89, -1, 0, 0, 0, true, 'A', false},  {0x8A, -1, 30, 1, 1, true, 'B', false},
        {0x8B, 4, 29, 0, 1, false, 0, true},    {0x8C, 4, 29, 0, 1, true, 'B', true},
        {0x96, 8, 30, 0, 2, true, 'B', false},  {0x97, 13, 30, 0, 1, true, 'A', false},
        {0x98, 15, 29, 0, 2, true, 'B', false}, {0xC0, 23, 29, 0, 1, true, 'A', false},
        {0xC4, 27, 29, 0, 1, true, 'A', false}, {0xCE, 24, 29, 0, 1, true, 'A', false},
        {0xD2, 28, 29, 0, 1, true, 'A', false},
    };
    for (const VPID_ROW &Row_X : ROWS) {
      if (Row_X.Byte1_UL != (P & 0xFF))
        continue;
      if (Row_X.Scenario_i >= 0)
        Scenario_UL = static_cast<uint32_t>(Row_X.Scenario_i);
      if (Row_X.Low_UL != 0) {
        uint32_t Remainder_UL = 0;
        const uint32_t Field_UL = (P >> Row_X.Low_UL) & ((1u << (32 - Row_X.Low_UL - Row_X.Top_UL)) - 1);
        pStatus_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector(Field_UL, Row_X.Links_UL, &Remainder_UL);
      }
      if (Row_X.Chara_B) {
        pStatus_X->TransferCharacteristics_E = static_cast<uint32_t>(SDI_SmpteTransChara2TransChara((P >> 12) & 3));
        pStatus_X->SignalPacking_E =
            static_cast<uint32_t>(SDI_SmpteSignalPacking2SignalPacking((P >> 16) & 0xF, Bit(P, 28)));
        const uint32_t Code_UL = Row_X.Form_c == 'A' ? (P >> 20) & 3 : Bit(P, 23) << 1 | Bit(P, 20);
        pStatus_X->Colorimetry_E = static_cast<uint32_t>(SDI_SmpteColorimetry2Colorimetry(Code_UL));
      }
      if (Row_X.Psf_B)
        Psf_B = ((P >> 14) & 3) == 1;
      break;
    }
  }
  const uint32_t F = (S >> SDI_RX_STS_FAMILY_SHIFT) & 0xF, R = (S >> SDI_RX_STS_RATE_SHIFT) & 0xF;
  int32_t Std_i = SDI_VIDSTD_INVALID;
  if (F == 8 || F == 9) {
    Scenario_UL = 0;
    Std_i = F == 8 ? 7 : 6;
  } else if (F <= 2) {
    Std_i = BaseStandard(F, R, (S & SDI_RX_STS_SCAN) != 0, Psf_B);
    if (F != 1) {
      int32_t Override_i = ScenarioStandard(Scenario_UL, F, R);
      if (Override_i >= 0)
        Std_i = Override_i;
    }
  }
  pStatus_X->Scenario_E = Scenario_UL;
  pStatus_X->VideoStd_E = static_cast<uint32_t>(Std_i);
  return DriverStatus();
}

// ---- Transmit -------------------------------------------------------------------------------------------------

uint32_t CQuarlFDrvIF::TxStateWord(uint32_t RxChannel_UL, uint32_t LowLatency_UL, uint32_t ThreeGOverTwoHd_B,
                                   uint32_t SubLinks_UL) {
  const uint32_t B_UL = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(LowLatency_UL));
  uint32_t Word_UL = (RxChannel_UL != NO_RX_CHANNEL ? 1u : 0u) | (B_UL & 0x1F) << 4;
  if (ThreeGOverTwoHd_B || LowLatency_UL != 0) {
    if (ThreeGOverTwoHd_B) {
      uint32_t Field_UL = LowLatency_UL == 1 ? 2 : LowLatency_UL == 2 ? 3 : LowLatency_UL == 0 ? 1 : 0;
      Word_UL |= Field_UL << 16 | 1u << 28;
    } else {
      Word_UL |= (LowLatency_UL & 0xF) << 16;
    }
    Word_UL |= ((B_UL - 1) & 0xF) << 24;
  }
  return Word_UL | (SubLinks_UL & 7) << 29;
}

uint32_t CQuarlFDrvIF::FillTXDriverProperties(uint32_t n, uint32_t RxChannel_UL, uint32_t LowLatency_UL,
                                              uint32_t ThreeGOverTwoHd_B, uint32_t KeepBuffersEmpty_B,
                                              uint32_t SubLinks_UL) {
  if (n >= QUARLF_NB_CHANNELS)
    return DRV_STS_BAD_ARG;
  if (RxChannel_UL != NO_RX_CHANNEL)
    DriverProperty_SetValue(PROP_TX_FED_BY_RX_0 + n, RxChannel_UL);
  const uint32_t B_UL = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(LowLatency_UL));
  if (uint32_t Status_UL = DriverProperty_SetValue(PROP_TX_PRELOADED_0 + n, KeepBuffersEmpty_B ? 0 : B_UL / 2))
    return Status_UL;
  if (uint32_t Status_UL = DriverProperty_SetValue(PROP_TX_STATE_0 + n,
                                                   TxStateWord(RxChannel_UL, LowLatency_UL, ThreeGOverTwoHd_B, SubLinks_UL)))
    return Status_UL;
  return DriverProperty_SetValue(PROP_TX_IT_PENDING_0 + n, 0);
}

uint32_t CQuarlFDrvIF::Sdi_Channel_Tx_Start(uint32_t n, const _SDI_TX_CHANNEL_START_PARAM &P) {
  ZEP_OPERATION;
  DBG_TRACE_IF(DBG_MASK_ENTER, "ZEP", "--> Entering");
  DBG_INFO("PADDING SIZE %d", static_cast<int>(P.PaddingSize_UL));
  // The board never asks for a channel past the count; refused as the stop
  // refuses it, silently, rather than writing another channel's registers.
  if (n >= mInfo_X.NbLogicalTx_UB)
    return DRV_STS_BAD_ARG;
  SetTxLowLatencyRegister(n, P.LowLatencyMode_E);
  uint32_t Cmd_UL = TxCmdBaseWord(P.GenlockIdx_UL) | 0x80000000;
  if (P.Preload_B)
    Cmd_UL |= 0x20;
  Cmd_UL |= (P.PaddingSize_UL << 16) & 0x1F0000;
  if (P.InsertCrc_B == 0)
    Cmd_UL |= 0x4000;
  Cmd_UL |= P.CoupledMode_UL == 1 ? 0x80 : P.CoupledMode_UL == 2 ? 0x100 : 0;
  if (P.Genlock_B)
    Cmd_UL |= 0x8000000;
  const uint32_t Sc_UL = P.Scenario_E;
  if (Sc_UL > MAX_SCENARIO) {
    ZEP_ERROR("Invalid scenario");
    return DRV_STS_BAD_ARG;
  }
  switch (Sc_UL) {
  case 0: case 1: case 2: case 5: case 6: case 7: {
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristicsWithScenario(
        static_cast<SDI_VIDEOSTD>(P.VideoStd_E), static_cast<_CORE_DATA_FORMAT>(P.DataFormat_E),
        static_cast<SDI_SCENARIO>(Sc_UL));
    if (pRow_X == nullptr) {
      ZEP_ERROR("Unknown video standard");
      return DRV_STS_BAD_ARG;
    }
    if (pRow_X->SampleRate_E == SDI_SAMPLE_RATE_SD)
      Cmd_UL |= 0x10000000;
    else if (pRow_X->SampleRate_E == SDI_SAMPLE_RATE_3G)
      Cmd_UL |= 0x20000000;
    else if (pRow_X->SampleRate_E != SDI_SAMPLE_RATE_HD) {
      ZEP_ERROR("Invalid Sample Rate (SampleRate_e)");
      return DRV_STS_BAD_ARG;
    }
    break;
  }
  case 9: case 23: case 25: case 27: Cmd_UL |= 0x40000000; break;
  case 10: case 24: case 26: case 28: Cmd_UL |= 0x50000000; break;
  case 11: case 18: break;
  default: Cmd_UL |= 0x20000000; break;
  }
  uint32_t Code_UL = 0;
  if (!TxFormatCode(P.DataFormat_E, P.NoChromaOnKey_B, &Code_UL)) {
    ZEP_ERROR("Invalid data format");
    return DRV_STS_BAD_ARG;
  }
  if (P.DataFormat_E == 9 && !P.HwProcessed_B)
    KCompressorInit(n);
  Cmd_UL |= Code_UL;
  switch (P.DataType_UL) {
  case SDI_PROC_VIDEO: Cmd_UL |= 0x3; break;
  case SDI_PROC_ANC: Cmd_UL |= 0x5; break;
  case SDI_PROC_VIDEO_ANC: Cmd_UL |= 0x1; break;
  case SDI_PROC_RAW:
    if (P.DataFormat_E != 2) {
      ZEP_ERROR("Data format must be set to CORE_DATA_FORMAT_YUV422_10 when the type is DATA_TYPE_RAW");
      return DRV_STS_BAD_ARG;
    }
    Cmd_UL |= 0x7;
    break;
  default: ZEP_ERROR("Invalid data type"); return DRV_STS_BAD_ARG;
  }
  if (P.FrameAccurate_B)
    Cmd_UL &= ~1u;
  if (P.OverwriteVpid_B)
    Cmd_UL |= 0x4000000;
  if (P.Clamping_B)
    Cmd_UL |= 0x10;
  if (uint32_t Status_UL = SetBitTxImrReg(n, 0xBu << NibbleShift(n)))
    return Status_UL;
  const bool Rgb_B = IsRgb(P.DataFormat_E);
  if (Rgb_B)
    Cmd_UL |= 0x2000000;
  if (Core_DataFormatHasAlpha(static_cast<_CORE_DATA_FORMAT>(P.DataFormat_E)) &&
      (Sc_UL == 9 || Sc_UL == 10 || (Sc_UL >= 16 && Sc_UL <= 22) || mInfo_X.BoardModel_UL == 94 ||
       mInfo_X.BoardModel_UL == 97 || mInfo_X.BoardModel_UL == 100))
    Cmd_UL |= 0x400000;
  const uint32_t Ext_UL = P.DataFormat_E == 28 ? 1 : P.DataFormat_E == 30 ? 2 : 0;
  if (uint32_t Status_UL = SetTxCmdExtReg(n, Ext_UL))
    return Status_UL;
  if (uint32_t Status_UL = SetTxCmdReg(n, Cmd_UL & ~1u))
    return Status_UL;
  if (Rgb_B) {
    if (P.TransferCharacteristics_E != 0)
      return DRV_STS_NOT_IMPLEMENTED_YET;
    _CORE_COLOR_ENCODING Yuv_E, Rgb_E;
    CscPair(P.VideoStdNoDowngrade_E, P.Colorimetry_E, &Yuv_E, &Rgb_E);
    if (uint32_t Status_UL = Channel_ConfigureCSC(n, 0, GetCSCMatrix(Rgb_E, Yuv_E)))
      return Status_UL;
  }
  if (uint32_t Status_UL = SetTxCmdReg(n, Cmd_UL))
    return Status_UL;
  if (uint32_t Status_UL = Board_SetupVTG(n, _SETUP_VTG_PARAMS{P.VideoStd_E, P.DataFormat_E, P.Scenario_E,
                                                                 P.CoupledLinks_UL, P.TransferCharacteristics_E,
                                                                 P.Colorimetry_E, P.SignalPacking_E}))
    return Status_UL;
  DBG_INFO("TX%dCMD:%08xh TX%dSCENARIO:%08xh", static_cast<int>(n), Cmd_UL,
           static_cast<int>(n), Sc_UL);
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Board_SetupVTG(uint32_t n, const _SETUP_VTG_PARAMS &P) {
  if (uint32_t Status_UL = ClrBitTxCmdReg(n, 0x80000000))
    return Status_UL;
  if (uint32_t Status_UL = SetBitTxCmdReg(n, 0x80000000))
    return Status_UL;
  int32_t Row_i = static_cast<int32_t>(P.VideoStd_E);
  const uint32_t Sc_UL = P.Scenario_E;
  if (Sc_UL == 3 || Sc_UL == 6 || Sc_UL == 14 || Sc_UL == 15 || Sc_UL == 16 || Sc_UL == 21 || Sc_UL == 22) {
    static const int32_t HALF_RATE[][2] = {{19, 26}, {20, 25}, {21, 24}, {37, 36}, {38, 35}, {39, 34}, {40, 33}, {41, 32}};
    for (const auto &Pair_X : HALF_RATE)
      if (Pair_X[0] == Row_i)
        Row_i = Pair_X[1];
  } else if (Row_i == 7 && Core_DataFormatIsPlanar(static_cast<_CORE_DATA_FORMAT>(P.DataFormat_E))) {
    Row_i = 8;
  }
  const uint32_t Port_UL = ChannelRegister(QUARLF_REG_TX_CFG_D_0, n);
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    Register_Set(BAR1, Port_UL, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Row_i), Word_i)));
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristicsWithScenario(static_cast<SDI_VIDEOSTD>(P.VideoStd_E),
                                               static_cast<_CORE_DATA_FORMAT>(P.DataFormat_E),
                                               static_cast<SDI_SCENARIO>(Sc_UL));
  const bool Ntsc_B = P.VideoStd_E == 7 || P.VideoStd_E == 8;
  Register_Set(BAR1, Port_UL, pRow_X != nullptr && pRow_X->Clock1001_B && !Ntsc_B ? 0 : 0x20000);
  const uint32_t TenBit_UL = Core_DataFormatIs10Bit(static_cast<_CORE_DATA_FORMAT>(P.DataFormat_E)) ? 1 : 0;
  const uint32_t Repeat_UL = P.RepeatCount_UL == 0 ? 1 : P.RepeatCount_UL;
  for (uint32_t r = 0; r < Repeat_UL; ++r) {
    for (uint32_t Link_UL = 0; Link_UL < 8; ++Link_UL) {
      _SDI_SMPTE_PARAM Smpte_X = {};
      Smpte_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(P.VideoStd_E);
      Smpte_X.TenBit_B = TenBit_UL;
      Smpte_X.Scenario_E = static_cast<SDI_SCENARIO>(Sc_UL);
      Smpte_X.LinkNumber_UL = Link_UL;
      Smpte_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(P.TransferCharacteristics_E);
      Smpte_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(P.Colorimetry_E);
      Smpte_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(P.SignalPacking_E);
      const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(Smpte_X, nullptr, nullptr);
      if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
        break;
      Register_Set(BAR1, Port_UL, Payload_UL);
    }
  }
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Sdi_Channel_Tx_Stop(uint32_t n, const _SDI_TX_CHANNEL_STOP_PARAM &P) {
  ZEP_OPERATION;
  if (n >= mInfo_X.NbLogicalTx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  if (uint32_t Status_UL = SetTxCmdReg(n, 0))
    return Status_UL;
  if (uint32_t Status_UL = SetTxScenarioReg(n, 0))
    return Status_UL;
  if (uint32_t Status_UL = ClrBitTxImrReg(n, 0xAu << NibbleShift(n)))
    return Status_UL;
  if (P.ResetLowLatency_B)
    if (uint32_t Status_UL = ResetTxLowLatencyRegister(n))
      return Status_UL;
  for (uint32_t Property_UL : {PROP_TX_UNDERRUN_0, PROP_TX_DMA_ABORTED_0, PROP_TX_DISCARDED_0})
    if (uint32_t Status_UL = DriverProperty_SetValue(Property_UL + n, 0))
      return Status_UL;
  if (uint32_t Status_UL = DriverProperty_ClrBit(PROP_TX_STATUS_0 + n, 1))
    return Status_UL;
  if (uint32_t Status_UL = DriverProperty_ClrBit(PROP_TX_STATUS_0 + n, 2))
    return Status_UL;
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Sdi_Channel_Engage_Preload(uint32_t n, uint32_t CoupledLinks_UL) {
  ZEP_OPERATION;
  DBG_INFO("Channel_SdiTx_ArmPreload TX%u (%u links)", n, CoupledLinks_UL);
  if (CoupledLinks_UL == 2)
    SetBitTxCmdReg(n, 0x80);
  else if (CoupledLinks_UL == 4)
    SetBitTxCmdReg(n, 0x100);
  return SetBitTxCmdReg(n, 0x20);
}

uint32_t CQuarlFDrvIF::Channel_SdiTx_Offset(uint32_t n, uint32_t Offset_UL, uint32_t *pLatchMask_UL) {
  ZEP_OPERATION;
  if (pLatchMask_UL != nullptr)
    *pLatchMask_UL |= 1u << (n & 31);
  DBG_INFO("Set TX%d offset : %d", static_cast<int>(n), static_cast<int>(Offset_UL));
  Register_Set(BAR1, TX_OFFSET_REGISTER, Offset_UL | (n + 2) << 28 | (Offset_UL != 0 ? 0x800000u : 0u));
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlFDrvIF::Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL) {
  ZEP_OPERATION;
  DBG_INFO("Set Tx Offset Latch Mask : %08xh", LatchMask_UL);
  Register_Set(BAR1, TX_OFFSET_REGISTER, LatchMask_UL | 0xF0000000);
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlFDrvIF_NS
