#pragma once
// Helpers the platform tests share: streams opened and detected values read
// through the public calls, the simulated board's registers peeked, and the
// buffers of a captured DV slot checked against the simulator's counter
// pattern.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace PlatformTest_NS {

inline void *OpenStream(void *Board, uint32_t Type_UL, uint32_t Mode_UL) {
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(Board, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr))
      << Trelvane::Dbg::GetErrorMessage();
  return Stream;
}

// A detected stream property (0xDEADBEEF when the read failed).
inline uint32_t Detected(void *Stream, uint32_t Property_UL, uint32_t Expected_UL = ZEPERR_NOERROR) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_EQ(Expected_UL, ZEP_GetStreamPropertyEx(Stream, Property_UL, 1, &Value_UL)) << Property_UL;
  return Value_UL;
}

inline uint32_t PeekShadow(const std::string &Node, uint32_t Index_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node, Index_UL, &Value_UL));
  return Value_UL;
}
inline uint32_t PeekRegister(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_TRUE(SimControl_NS::PeekRegister(Node, Bar_UL, Offset_UL, &Value_UL));
  return Value_UL;
}

// A captured video buffer of Size_UL bytes (4 or more) holds one frame of
// the simulator's counter pattern, checked at both ends; its frame number.
inline uint64_t ExpectCounterPattern(const uint8_t *pVideo_UB, uint32_t Size_UL) {
  uint32_t First_UL = 0, Last_UL = 0;
  std::memcpy(&First_UL, pVideo_UB, 4);
  std::memcpy(&Last_UL, pVideo_UB + Size_UL - 4, 4);
  const uint64_t Frame_ULL = First_UL / 0x01000193u;
  EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, 0), First_UL);
  EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, Size_UL / 4 - 1), Last_UL);
  return Frame_ULL;
}

// The calling thread's last error text, through the public call.
inline std::string LastErrorText() {
  char Text[2048] = {};
  ZEP_GetLastErrorMessage(Text, sizeof(Text));
  return Text;
}

// Locks the next slot of a receive stream and checks that its DV video, of
// VideoBytes_UL, holds one frame of the counter pattern.
inline void ExpectCounterFrameSlot(void *Rx, uint32_t VideoBytes_UL) {
  void *Slot = nullptr;
  const uint32_t Status_UL = ZEP_LockSlotHandle(Rx, &Slot);
  ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << "receive slot: " << LastErrorText();
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &Size_UL))
      << LastErrorText();
  EXPECT_EQ(VideoBytes_UL, Size_UL);
  if (Size_UL >= 4)
    ExpectCounterPattern(pVideo_UB, Size_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
}

// The buffers of a locked DV slot: the frame its video carries (the counter
// pattern checked at both ends of a video of VideoBytes_UL) and its audio.
struct DV_SLOT_DATA {
  uint64_t Frame_ULL = 0;
  uint8_t *pAudio_UB = nullptr;
  uint32_t AudioBytes_UL = 0;
};
inline void ReadDvSlot(void *Slot, uint32_t VideoBytes_UL, DV_SLOT_DATA *pOut_X) {
  uint8_t *pVideo_UB = nullptr;
  uint32_t VideoSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pOut_X->pAudio_UB, &pOut_X->AudioBytes_UL));
  ASSERT_EQ(VideoBytes_UL, VideoSize_UL);
  pOut_X->Frame_ULL = ExpectCounterPattern(pVideo_UB, VideoSize_UL);
}
// The last audio word of a slot.
inline uint32_t LastAudioWord(const DV_SLOT_DATA &Data_X) {
  uint32_t Sample_UL = 0;
  if (Data_X.AudioBytes_UL >= 4)
    std::memcpy(&Sample_UL, Data_X.pAudio_UB + Data_X.AudioBytes_UL - 4, 4);
  return Sample_UL;
}

// The audio description a board stamped into a slot: audio samples, two
// channels at 48 kHz.
inline void ExpectStereo48kAudio(void *Slot) {
  ZEP_DV_AUDIO_TYPE AudioType_UL = static_cast<ZEP_DV_AUDIO_TYPE>(99);
  _ZEP_DV_AUDIO_INFOFRAME InfoFrame_X;
  _ZEP_DV_AUDIO_AES_STS Aes_X;
  std::memset(&InfoFrame_X, 0xEE, sizeof(InfoFrame_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotDvAudioInfo(Slot, &AudioType_UL, &InfoFrame_X, &Aes_X))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES, AudioType_UL);
  EXPECT_EQ(1u, InfoFrame_X.ChannelCount + 0u);      // 2 channels
  EXPECT_EQ(3u, InfoFrame_X.SamplingFrequency + 0u); // 48 kHz
}

// Locks Count_i slots of a started receive stream in turn: consecutive
// frames of the counter pattern, each with Samples_UL audio words of the
// same frame (the last one AudioSample(frame, Samples_UL - 1)) described as
// stereo 48 kHz. With AdvanceNs_ULL, the virtual clock moves on by as much
// after each slot.
inline void ExpectFramesWithAudio(void *Rx, uint32_t VideoBytes_UL, uint32_t Samples_UL,
                                  uint32_t (*pAudioSample)(uint64_t, uint32_t), int Count_i,
                                  uint64_t AdvanceNs_ULL = 0) {
  uint64_t Previous_ULL = 0;
  for (int n = 0; n < Count_i; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    DV_SLOT_DATA Data_X;
    ASSERT_NO_FATAL_FAILURE(ReadDvSlot(Slot, VideoBytes_UL, &Data_X));
    if (n > 0) {
      EXPECT_EQ(Previous_ULL + 1, Data_X.Frame_ULL);
    }
    Previous_ULL = Data_X.Frame_ULL;
    ASSERT_EQ(Samples_UL * 4, Data_X.AudioBytes_UL);
    EXPECT_EQ(pAudioSample(Data_X.Frame_ULL, Samples_UL - 1), LastAudioWord(Data_X));
    ASSERT_NO_FATAL_FAILURE(ExpectStereo48kAudio(Slot));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    if (AdvanceNs_ULL != 0)
      SimControl_NS::AdvanceClockNs(AdvanceNs_ULL);
  }
}

// A board whose flash holds no fabrication record (erased): reading it
// through the board's fabrication interface fails (10) and leaves the
// caller's words as they were.
inline void ExpectNoFabricationRecordRefused(void *Board) {
  IFabInfo *pFab_X = static_cast<IFabInfo *>(ZEPI_GetFabInfoInterface(Board));
  ASSERT_NE(nullptr, pFab_X);
  EXPECT_EQ(0u, pFab_X->IFabInfo_GetSizeInUlong());
  uint32_t pWords_UL[3] = {7, 7, 7};
  EXPECT_EQ(10u, pFab_X->IFabInfo_Read(pWords_UL, 3));
  EXPECT_EQ(7u, pWords_UL[0]);
}

// The board time is the 27 MHz counter latched at the call: past 2^32 ticks
// (both words), two reads 40 ms of the virtual clock apart differ by
// 1,080,000 ticks, and each is the counter's at its call.
inline void ExpectBoardTimeCountsTheClock(void *Board, const std::string &Node) {
  SimControl_NS::AdvanceClockNs(200000000000ull);
  int64_t pTime_LL[2] = {}, pCounter_LL[2] = {};
  for (int i = 0; i < 2; ++i) {
    if (i == 1)
      SimControl_NS::AdvanceClockNs(40000000ull);
    uint32_t Frequency_UL = 0, CounterHz_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardHardwareTimestamp(Board, &pTime_LL[i], &Frequency_UL)) << LastErrorText();
    ASSERT_TRUE(SimControl_NS::ReadBoardTime(Node, &pCounter_LL[i], &CounterHz_UL));
    EXPECT_EQ(27000000u, Frequency_UL);
    EXPECT_EQ(pCounter_LL[i], pTime_LL[i]);
  }
  EXPECT_LT(1ll << 32, pTime_LL[0]);
  EXPECT_EQ(1080000, pTime_LL[1] - pTime_LL[0]);
}

// The kind of stream a channel type carries.
enum class CHANNEL_KIND { NONE, SDI, DV, ASI, IP2110 };
inline CHANNEL_KIND ChannelKindOf(uint32_t ChannelType_UL) {
  switch (ChannelType_UL) {
  case ZEP_CHNTYPE_HDSDI:
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_12GSDI:
  case ZEP_CHNTYPE_3GSDI_ASI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    return CHANNEL_KIND::SDI;
  case ZEP_CHNTYPE_DVI:
  case ZEP_CHNTYPE_HDMI_TMDS:
  case ZEP_CHNTYPE_DISPLAYPORT:
  case ZEP_CHNTYPE_HDMI_FRL3:
  case ZEP_CHNTYPE_HDMI_FRL4:
  case ZEP_CHNTYPE_HDMI_FRL5:
  case ZEP_CHNTYPE_HDMI_FRL6:
    return CHANNEL_KIND::DV;
  case ZEP_CHNTYPE_ASI:
    return CHANNEL_KIND::ASI;
  case ZEP_CHNTYPE_IP_2110:
    return CHANNEL_KIND::IP2110;
  default:
    return CHANNEL_KIND::NONE;
  }
}

} // namespace PlatformTest_NS
