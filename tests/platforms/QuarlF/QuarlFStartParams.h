#pragma once
// Start records of a QuarlF SDI channel for 1080i 50 video and ANC in
// 4:2:2 10-bit over one HD link, as the driver-interface tests start them.

#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"

namespace QuarlFStartParams_NS {

inline _SDI_RX_CHANNEL_START_PARAM Rx1080i() {
  _SDI_RX_CHANNEL_START_PARAM P{};
  P.DataType_UL = SDI_PROC_VIDEO_ANC;
  P.DataFormat_E = 2; // 4:2:2 10-bit
  P.Scenario_E = 1;   // HD
  P.CheckCrcSwitchingLine_B = 1;
  P.VideoStd_E = P.VideoStdNoDowngrade_E = 2;
  return P;
}

inline _SDI_TX_CHANNEL_START_PARAM Tx1080i() {
  _SDI_TX_CHANNEL_START_PARAM P{};
  P.CoupledLinks_UL = 1;
  P.DataType_UL = SDI_PROC_VIDEO_ANC;
  P.VideoStd_E = P.VideoStdNoDowngrade_E = 2; // 1080i 50
  P.DataFormat_E = 2;
  P.Scenario_E = 1;
  P.InsertCrc_B = 0;
  P.Colorimetry_E = 2;
  P.SignalPacking_E = 2;
  return P;
}

} // namespace QuarlFStartParams_NS
