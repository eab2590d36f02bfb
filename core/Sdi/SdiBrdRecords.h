#pragma once
// Records the SDI board extension, streams and slots exchange with the
// board's SDI contract (ISdiBrd). All fields are 32-bit words unless marked;
// booleans are 0 or 1. The layouts are fixed: platforms read them field by
// field.

#include "ZephrinHD.h"

#include <cstdint>

// Receiver status of one RX channel. The board writes the defaults first;
// when no signal is present (Present_B 0) the other words keep them.
struct SDI_RX_STATUS {
  uint32_t Present_B = 0;         // s0
  uint32_t VideoStd_E = 55;       // s1, 55: none
  uint32_t ClkDiv_E = 2;          // s2, 2: none
  uint32_t Flag3_B = 0;           // s3
  uint32_t TwoLinks_B = 0;        // s4: HD dual link or 2 x 3G-B dual stream
  uint32_t State1_B = 0;          // s5
  uint32_t Level3GB_B = 0;        // s6
  uint32_t Flag7_B = 1;           // s7
  uint32_t Interface_E = 32;      // s8, 32: none
  uint32_t FourLinks_B = 0;       // s9: a four-link 4K or 8K layout
  uint32_t State0_B = 0;          // s10
  uint32_t State2_B = 0;          // s11
  uint32_t State3_B = 0;          // s12
  uint32_t TransChara_E = 3;      // s13, 3: none
  uint32_t Colorimetry_E = 2;     // s14, 2: none
  uint32_t SignalPacking_E = 2;   // s15, 2: none
};
static_assert(sizeof(SDI_RX_STATUS) == 64, "RX status record");

struct SDI_RX_START_PARAM {
  uint32_t ProcMode_UL;
  uint32_t VideoStd_E;
  uint32_t BufferPacking_E;
  uint32_t Coupled_B;
  uint32_t Coupled4K_B;
  uint8_t LinkSpacing_UB;
  uint32_t VBI10Bits_B;
  uint32_t LinePadding_UL;
  uint32_t HDMI0Source_E;
  uint32_t HDMI0Packing_E;
  uint32_t FieldMerge_B;
  uint32_t Interface_E;
  uint32_t CheckCrcSwitchingLine_B;
  uint32_t LowLatencyMode_E;
  uint32_t ThreeGOver2HDLinks_B;
  uint32_t RecoverFromOutOfRange_B;
  uint32_t RecoverFromSync_B;
  uint32_t RecoverFromLineNb_B;
  uint32_t Delay_UL;
  uint32_t Psf_B;
  uint32_t Merged4K_B;
  uint32_t Colorimetry_E;
  uint32_t TransChara_E;
};

struct SDI_TX_START_PARAM {
  uint32_t FrameAccurate_B;
  uint32_t ProcMode_UL;
  uint32_t VideoStd_E;
  uint32_t ClkDiv_E;
  uint32_t BufferPacking_E;
  uint32_t Genlocked_B;
  uint32_t ComputeCrc_B;
  uint32_t InsertSmpte352_B;
  uint32_t Delay_UL;
  uint32_t Clamping_B;
  uint32_t Coupled_B;
  uint32_t LinePadding_UL;
  uint32_t Coupled4K_B;
  uint32_t GnlkIdx_UL;
  uint32_t HDMI0Source_E;
  uint32_t HDMI0Packing_E;
  uint32_t NoChromaOnKey_B;
  uint32_t FieldMerge_B;
  uint32_t ThroughKeyer_B;
  uint32_t Interface_E;
  uint32_t Preload_UL;
  uint32_t LowLatencyMode_E;
  uint32_t NbChannels_UL;
  uint32_t TransChara_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
  uint32_t Psf_B;
  uint32_t Merged4K_B;
};

struct SDI_TX_OFFSET_PARAM {
  uint32_t StreamType_E;
  uint32_t VideoStd_E;
  uint32_t Interface_E;
  uint32_t TxOffset_UL;
};

struct SDI_STOP_PARAM {
  uint32_t Coupled_B;
  uint32_t Coupled4K_B;
  uint32_t Merged4K_B;
  uint32_t ThreeGOver2HDLinks_B;
  uint32_t Level3GB_B;
  uint32_t YuvkPacking_B;
  uint32_t LowLatency_B;
  uint32_t DelayLine_B;
};

struct SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS {
  double RefClockFrequency_d; // Hz
  uint32_t AccumulatorWidth_UL;
  uint32_t MinIncrement_UL;
  uint32_t MaxIncrement_UL;
  uint32_t NominalIncrement_UL;
};

struct SDI_RX_CHANGE_DATA_TYPE_PARAM {
  uint32_t ProcMode_UL;
  uint32_t DataTypeMask_UL;
  uint32_t Coupled_B;
  uint32_t Coupled4K_B;
  uint32_t Merged4K_B;
  uint32_t ThreeGOver2HDLinks_B;
  uint32_t Level3GB_B;
  uint32_t NbPhysicalLinks_UL;
};

// The slot status the board fills is the public record.
static_assert(sizeof(_ZEP_SDI_SLOTSTATUS) == 36, "slot status record");

// One VBI line to capture: line number (0 or 0xFFFF: unused) and two
// capture flags whose meaning is the board's. A capture table has 64.
struct SDI_VBILINE {
  int32_t Line_i;
  uint32_t Flag0_UL;
  uint32_t Flag1_UL;
};
