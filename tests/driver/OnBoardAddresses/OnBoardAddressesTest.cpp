// On-board buffer addresses: the places of the buffers, the queue's user
// words and the parameters-ROM programming against a simulated board.

#include "driver/Repository/DrvIF/OnBoardAddresses/AsiOnBoardAddressesMngr.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/DvOnBoardAddressesMngr.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/SdiOnBoardAddressesMngr.h"
#include "driver/TestDrvIF.h"

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace OnBoardAddressesNS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// The tests find a ROM write in the request log by these two offsets: the slot number goes to the
// register at 128, and the board address for that slot to the one at 136. SetUp makes the handles
// from the same constants, so both sides move together.
constexpr uint32_t ROM_A_OFFSET = 128;
constexpr uint32_t ROM_D_OFFSET = 136;
// Marks user words that a call left alone. Zero would not do, because buffer 0 of the first
// channel really sits at address 0.
constexpr uint32_t GUARD = 0xA5A5A5A5;

// The BrennA memory plan, one input channel, 1080p, two buffers.
DvBoardAddressesMngrParamsIn BrennADv() {
  DvBoardAddressesMngrParamsIn P_X = {};
  P_X.MemorySize_UL = 0x20000000;
  P_X.BufferStride_UL = 0x04000000;
  P_X.ChannelSlots_UL = 2;
  P_X.BufferCount_UL = 2;
  P_X.Rx_UL = 1;
  P_X.ActiveWidth_UL = 1920;
  P_X.ActiveHeight_UL = 1080;
  P_X.LineSize_UL = 1920 * 2;
  P_X.DataFormat_E = CORE_DF_YUV422_8;
  return P_X;
}

// BrennB: 8 units of 64 MiB shared by four channels, two links of video and
// four of ANC.
SdiBoardAddressesMngrParamsIn BrennBSdi() {
  SdiBoardAddressesMngrParamsIn P_X = {};
  P_X.BufferCount_UL = 2;
  P_X.ChannelSlots_UL = 4;
  P_X.Rx_UL = 1;
  P_X.VideoLinks_UL = 1;
  P_X.AncLinks_UL = 1;
  P_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(0);
  P_X.DataFormat_E = CORE_DF_YUV422_10;
  // Eight units over four slots give each slot 0x8000000 bytes, the Z_UL of the user-word test.
  // Without B copies, buffer 1 starts half a slot up at 0x4000000.
  P_X.MemoryUnits_UL = 8;
  return P_X;
}

AsiBoardAddressesMngrParamsIn Asi(uint8_t Channel_UB, uint32_t Buffers_UL) {
  AsiBoardAddressesMngrParamsIn P_X = {};
  P_X.BufferCount_UL = Buffers_UL;
  P_X.ChannelIdx_UB = Channel_UB;
  P_X.Direction_E = CORE_CHANNEL_DIRECTION_RX;
  return P_X;
}

BUFFERQUEUE_PARAM GuardedParams() {
  BUFFERQUEUE_PARAM Params_X;
  std::memset(&Params_X, 0, sizeof(Params_X));
  for (uint32_t &Word_UL : Params_X.pUserParam_UL)
    Word_UL = GUARD;
  return Params_X;
}

// ---- Places of the buffers ---------------------------------------------------------

struct AddressCase {
  const char *pName_c;
  std::function<uint32_t()> Compute_X;
  uint32_t Expected_UL;
};

TEST(OnBoardAddresses, WorkedExamples) {
  // Starts from the BrennA plan and lets the caller change single fields. The null board and lock
  // are enough here, since the address calculation needs only the parameters.
  auto Dv = [](std::function<void(DvBoardAddressesMngrParamsIn &)> Edit_X) {
    DvBoardAddressesMngrParamsIn P_X = BrennADv();
    Edit_X(P_X);
    return CDvOnBoardAddressesMngr(nullptr, nullptr, P_X);
  };
  auto Channel1 = [](DvBoardAddressesMngrParamsIn &P_X) { P_X.ChannelIdx_UB = 1; };
  auto Uhd = [](uint32_t Height_UL, uint32_t Request_UL, uint32_t Companion_UL) {
    // Copies the three numbers, because the closure is called after Uhd has returned and its
    // arguments are gone.
    return [=](DvBoardAddressesMngrParamsIn &P_X) {
      P_X.ActiveWidth_UL = 3840;
      P_X.ActiveHeight_UL = Height_UL;
      P_X.DataFormat_E = CORE_DF_RGB_64;
      P_X.MappingRequest_UL = Request_UL;
      P_X.MappingCompanion_UL = Companion_UL;
    };
  };
  // Buffer 3 lands in the same place as buffer 1, at 0x10000000 + 0x04000000 for channel 1. Audio
  // starts 4 MiB before the end of that stride (0x14000000 + 0x03C00000) and the thumbnail 16 MiB
  // before it. In the mapping rows a height of 2160 adds 1 and doubling adds 2, so both together
  // give 3, while request 4 is taken as it stands.
  const std::vector<AddressCase> Cases_X = {
      {"DV mapping 0, channel 1, buffer 3: video",
       [&] { return Dv(Channel1).GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, 3); }, 0x14000000},
      {"DV mapping 0, channel 1, buffer 3: audio",
       [&] { return Dv(Channel1).GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_AUDIO, 3); }, 0x17C00000},
      {"DV mapping 0, channel 1, buffer 3: thumbnail",
       [&] { return Dv(Channel1).GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_THUMBNAIL, 3); }, 0x17000000},
      {"DV mapping 0 adds the base address",
       [&] {
         return Dv([](DvBoardAddressesMngrParamsIn &P_X) { P_X.BaseAddress_UL = 0x100; })
             .GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, 1);
       },
       0x04000100},
      {"DV 3840 x 2160 in format 17 maps 1", [&] { return Dv(Uhd(2160, 0, 0)).GetBufferMapping(); }, 1},
      {"DV 3840 x 2159 in format 17 maps 0", [&] { return Dv(Uhd(2159, 0, 0)).GetBufferMapping(); }, 0},
      {"DV doubled 3840 x 2160 maps 3", [&] { return Dv(Uhd(2160, 1, 1)).GetBufferMapping(); }, 3},
      {"DV doubled 1080p maps 2", [&] { return Dv(Uhd(1080, 1, 1)).GetBufferMapping(); }, 2},
      {"DV request 4 maps 4", [&] { return Dv(Uhd(1080, 4, 0)).GetBufferMapping(); }, 4},
      {"DV planar U of 1080p is the luma plane further",
       [&] {
         // Both addresses are of buffer 1, so subtracting removes its 0x04000000 and leaves the
         // luma size, 1920 * 1080 = 2073600.
         CDvOnBoardAddressesMngr M_X = Dv([](DvBoardAddressesMngrParamsIn &) {});
         return M_X.GetOnBoardAddressPlanar(XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U, 1) -
                M_X.GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, 1);
       },
       2073600},
      {"DV planar V of 1080p follows a quarter-size U",
       [&] {
         // U takes a quarter of the luma plane, 2073600 / 4 = 518400, so V begins 2073600 + 518400
         // = 2592000 bytes from the start of the buffer.
         CDvOnBoardAddressesMngr M_X = Dv([](DvBoardAddressesMngrParamsIn &) {});
         return M_X.GetOnBoardAddressPlanar(XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V, 1) -
                M_X.GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, 1);
       },
       2592000},
      {"DV mapping 4 gives each channel its slot, odd buffers the upper half",
       [&] {
         // Each of the two slots is 0x20000000 / 2 = 0x10000000 long. Channel 1 starts there, and
         // buffer 1 adds half a slot: 0x10000000 + 0x08000000.
         return Dv([](DvBoardAddressesMngrParamsIn &P_X) {
                  P_X.MappingRequest_UL = 4;
                  P_X.ChannelIdx_UB = 1;
                })
             .GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, 1);
       },
       0x18000000},
      {"ASI channel 3, buffer 5",
       [] { return CAsiOnBoardAddressesMngr(nullptr, nullptr, Asi(3, 2)).GetOnBoardAddress(5); }, 0x0E000000},
      {"SDI planar type gets the start of its region",
       [] {
         return CSdiOnBoardAddressesMngr(nullptr, nullptr, nullptr, nullptr, BrennBSdi())
             .GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_PLANAR1, 1, 1);
       },
       0x8000000 + 0x4000000},
      {"SDI Y ANC of link 1, buffer 0",
       [] {
         // The buffer comes before the link in this call, the reverse of GetBufQueueUsrParamIdx.
         // Link 1 adds one slot of 0x8000000, and Y ANC starts 0x1A00000 into the buffer.
         return CSdiOnBoardAddressesMngr(nullptr, nullptr, nullptr, nullptr, BrennBSdi())
             .GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_YANC, 0, 1);
       },
       0x8000000 + 0x1A00000},
  };
  for (const AddressCase &Case_X : Cases_X) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(Case_X.Expected_UL, Case_X.Compute_X()) << Case_X.pName_c;
  }
  // Only the planar type of the SDI table is refused by name.
  Trelvane::Dbg::ClearErrorMessage();
  CSdiOnBoardAddressesMngr(nullptr, nullptr, nullptr, nullptr, BrennBSdi()).GetOnBoardAddress(4, 0, 0);
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Invalid data type (00000004h)"));
}

// ---- User words ---------------------------------------------------------------------

TEST(OnBoardAddresses, DvUserWordsOfAnInputAndAnOutput) {
  BUFFERQUEUE_PARAM Params_X = GuardedParams();
  CDvOnBoardAddressesMngr Rx_X(nullptr, nullptr, BrennADv());
  ASSERT_EQ(0u, Rx_X.IOnBoardAddressesFillUserParams(&Params_X));
  // Each type has 16 consecutive words, one per buffer: video from 151, audio from 167 and
  // thumbnails from 183. Buffer 1 is one stride above buffer 0, so its audio is at 0x03C00000 +
  // 0x04000000 = 0x07C00000.
  const std::vector<std::pair<uint32_t, uint32_t>> Written_X = {
      {151, 0x00000000}, {152, 0x04000000}, {167, 0x03C00000},
      {168, 0x07C00000}, {183, 0x03000000}, {184, 0x07000000}};
  for (const auto &Word_X : Written_X)
    EXPECT_EQ(Word_X.second, Params_X.pUserParam_UL[Word_X.first]) << "word " << Word_X.first;
  size_t Touched_sz = 0;
  for (uint32_t Word_UL : Params_X.pUserParam_UL)
    Touched_sz += Word_UL != GUARD;
  EXPECT_EQ(Written_X.size(), Touched_sz);

  // An output has no thumbnail: its words stay as they were.
  DvBoardAddressesMngrParamsIn Tx_X = BrennADv();
  Tx_X.Rx_UL = 0;
  Params_X = GuardedParams();
  ASSERT_EQ(0u, CDvOnBoardAddressesMngr(nullptr, nullptr, Tx_X).IOnBoardAddressesFillUserParams(&Params_X));
  EXPECT_EQ(GUARD, Params_X.pUserParam_UL[183]);
  EXPECT_EQ(GUARD, Params_X.pUserParam_UL[184]);
  EXPECT_EQ(0x07C00000u, Params_X.pUserParam_UL[168]);
}

TEST(OnBoardAddresses, DvSeparatePlanesAndTheMiddleOfTheFrame) {
  DvBoardAddressesMngrParamsIn P_X = BrennADv();
  P_X.BufferCount_UL = 1;
  P_X.Planar_UL = 1;
  P_X.AdvancedLowLatency_UL = 1;
  BUFFERQUEUE_PARAM Params_X = GuardedParams();
  // Each plane starts at the next multiple of 4096 after the one before it. Y ends at 5000, so U
  // starts at 8192; U ends at 8192 + 3000 = 11192, so V starts at 12288.
  Params_X.pBufferSize_UL[3] = 5000; // Y
  Params_X.pBufferSize_UL[4] = 3000; // U
  Params_X.pBufferSize_UL[5] = 3000; // V
  ASSERT_EQ(0u, CDvOnBoardAddressesMngr(nullptr, nullptr, P_X).IOnBoardAddressesFillUserParams(&Params_X));
  EXPECT_EQ(GUARD, Params_X.pUserParam_UL[151]);
  EXPECT_EQ(0u, Params_X.pUserParam_UL[199]);
  EXPECT_EQ(8192u, Params_X.pUserParam_UL[215]);
  EXPECT_EQ(12288u, Params_X.pUserParam_UL[231]);
  // In low-latency mode words 39 to 41 point to the middle of Y, U and V: plane start plus half
  // its size, such as 8192 + 3000 / 2 = 9692 for U.
  EXPECT_EQ(2500u, Params_X.pUserParam_UL[39]);
  EXPECT_EQ(8192u + 1500, Params_X.pUserParam_UL[40]);
  EXPECT_EQ(12288u + 1500, Params_X.pUserParam_UL[41]);

  // Packed video: the middle line, lines rounded up to 64 bytes.
  P_X.Planar_UL = 0;
  P_X.LineSize_UL = 1000;
  Params_X = GuardedParams();
  ASSERT_EQ(0u, CDvOnBoardAddressesMngr(nullptr, nullptr, P_X).IOnBoardAddressesFillUserParams(&Params_X));
  // A line of 1000 bytes takes 1024, and half of 1080 lines is 540, so the address is 552960;
  // without the rounding it would be 540000.
  EXPECT_EQ(1024u * 540, Params_X.pUserParam_UL[39]);
}

TEST(OnBoardAddresses, SdiUserWordsPerLink) {
  SdiBoardAddressesMngrParamsIn P_X = BrennBSdi();
  P_X.VideoLinks_UL = 2;
  P_X.AncLinks_UL = 4;
  P_X.AncB_UL = 1;
  BUFFERQUEUE_PARAM Params_X = GuardedParams();
  CSdiOnBoardAddressesMngr M_X(nullptr, nullptr, nullptr, nullptr, P_X);
  ASSERT_EQ(0u, M_X.IOnBoardAddressesFillUserParams(&Params_X));
  // Video link 1 sits on ANC link 2; the B copies halve the buffers' room.
  const uint32_t Z_UL = 0x8000000;
  // Four ANC links over two video links put two slots between video links, so link 1 starts at 2 *
  // 0x8000000. The extra quarter slot is buffer 1, which would be half a slot up without B copies.
  EXPECT_EQ(2 * Z_UL + Z_UL / 4, Params_X.pUserParam_UL[GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_VIDEO, 1, 1)]);
  EXPECT_EQ(3 * Z_UL + 0x1E80000,
            Params_X.pUserParam_UL[GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_CANCB, 3, 0)]);
  EXPECT_EQ(0x16C0000u, Params_X.pUserParam_UL[GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, 0, 0)]);
  size_t Touched_sz = 0;
  for (uint32_t Word_UL : Params_X.pUserParam_UL)
    Touched_sz += Word_UL != GUARD;
  // Two buffers, each with two video types on two links and four ANC types on four links: 2 * (4 +
  // 16) = 40 words.
  EXPECT_EQ(2u * (2 * 2 + 4 * 4), Touched_sz);

  // More video links than ANC links: every video link keeps its own buffer.
  P_X.AncLinks_UL = 1;
  P_X.AncB_UL = 0;
  Params_X = GuardedParams();
  ASSERT_EQ(0u, CSdiOnBoardAddressesMngr(nullptr, nullptr, nullptr, nullptr, P_X).IOnBoardAddressesFillUserParams(&Params_X));
  // One ANC link over two video links would divide down to a step of 0 and put both videos in slot
  // 0; the expected Z_UL shows that the step stays one slot.
  EXPECT_EQ(Z_UL, Params_X.pUserParam_UL[GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_VIDEO, 1, 0)]);
}

// ---- Descriptions that cannot be placed ---------------------------------------------

struct RefusedCase {
  const char *pName_c;
  std::function<std::unique_ptr<COnBoardAddresses>()> Make_X;
};

// Opens a simulated board and gets the two ROM registers, so that the tests can compare what a
// manager programs with the board's request log. The register pointers come from mpDrvIF_X and are
// not freed here.
class OnBoardAddressesOnBoard : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("brennb", "zento-brennb"));
    mpAtomic_X = std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(0, MutexName());
    mpRomA_X = mpDrvIF_X->Register_Factory(1, ROM_A_OFFSET);
    mpRomD_X = mpDrvIF_X->Register_Factory(1, ROM_D_OFFSET);
  }
  void TearDown() override {
    mpAtomic_X.reset();
    unlink(("/dev/shm/mutex-" + MutexName() + "0-3").c_str());
  }
  // This process's own: parallel test processes never share the lock file.
  static std::string MutexName() { return "zonbrd" + std::to_string(getpid()) + "-"; }

  // The (slot, address) pairs written to the ROM, in order.
  std::vector<std::pair<uint32_t, uint32_t>> RomPairs() {
    // A pair counts only when the data write directly follows its address write in the log; any
    // other request between them drops the pair and fails the comparison. Word 2 of an entry holds
    // the register offset and word 3 the value.
    std::vector<std::pair<uint32_t, uint32_t>> Pairs_X;
    std::vector<CSimRequestLogEntry> Log_X = RequestLog();
    // Adding 1 to the index instead of subtracting 1 from the size keeps an empty log from
    // wrapping to a huge bound.
    for (size_t Index_sz = 0; Index_sz + 1 < Log_X.size(); Index_sz++) {
      const CSimRequestLogEntry &A_X = Log_X[Index_sz];
      const CSimRequestLogEntry &D_X = Log_X[Index_sz + 1];
      if (A_X.Code_UL == IOCTL_REGISTER_ACCESS && A_X.pWord_UL[2] == ROM_A_OFFSET &&
          D_X.Code_UL == IOCTL_REGISTER_ACCESS && D_X.pWord_UL[2] == ROM_D_OFFSET)
        Pairs_X.push_back({A_X.pWord_UL[3], D_X.pWord_UL[3]});
    }
    return Pairs_X;
  }
  size_t RegisterRequests() { return CountRequests(IOCTL_REGISTER_ACCESS); }

  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
  _MM32_REGISTER *mpRomA_X = nullptr;
  _MM32_REGISTER *mpRomD_X = nullptr;
};

// Slot = channel << 12 | type << 4 | buffer.
int SlotOf(CORE_CHANNEL_DIRECTION, unsigned int Channel_UL, unsigned int Type_UL, unsigned int BufIdx_UL,
           unsigned int *pSlot_UL) {
  *pSlot_UL = Channel_UL << 12 | Type_UL << 4 | BufIdx_UL;
  // Nonzero tells the manager that the slot is valid, zero that the type has none. Channel 3, type
  // 0, buffer 2 gives 0x3002.
  return 1;
}

TEST_F(OnBoardAddressesOnBoard, OutOfRangeDescriptionsFailAndWriteNothing) {
  auto Dv = [&](std::function<void(DvBoardAddressesMngrParamsIn &)> Edit_X) {
    // The closure keeps a copy of Edit_X, while the ROM registers are read through this when the
    // case runs. Real registers are set so that a refusal comes from the edited field alone.
    return [=]() -> std::unique_ptr<COnBoardAddresses> {
      DvBoardAddressesMngrParamsIn P_X = BrennADv();
      P_X.pParamsRomA_X = mpRomA_X;
      P_X.pParamsRomD_X = mpRomD_X;
      Edit_X(P_X);
      return std::make_unique<CDvOnBoardAddressesMngr>(mpDrvIF_X.get(), mpAtomic_X.get(), P_X);
    };
  };
  auto Sdi = [&](std::function<void(SdiBoardAddressesMngrParamsIn &)> Edit_X) {
    return [=]() -> std::unique_ptr<COnBoardAddresses> {
      SdiBoardAddressesMngrParamsIn P_X = BrennBSdi();
      Edit_X(P_X);
      return std::make_unique<CSdiOnBoardAddressesMngr>(mpDrvIF_X.get(), mpAtomic_X.get(), mpRomA_X, mpRomD_X, P_X);
    };
  };
  auto AsiOf = [&](uint8_t Channel_UB, uint32_t Buffers_UL) {
    return [=]() -> std::unique_ptr<COnBoardAddresses> {
      AsiBoardAddressesMngrParamsIn P_X = Asi(Channel_UB, Buffers_UL);
      P_X.pParamsRomA_X = mpRomA_X;
      P_X.pParamsRomD_X = mpRomD_X;
      return std::make_unique<CAsiOnBoardAddressesMngr>(mpDrvIF_X.get(), mpAtomic_X.get(), P_X);
    };
  };
  // Seventeen buffers would need video word 151 + 16 = 167, the first audio word. ASI channels are
  // 0x04000000 apart, so channel 64 would start at 64 * 0x04000000 = 2^32, which is 0 in 32 bits.
  const std::vector<RefusedCase> Cases_X = {
      {"DV 17 buffers overrun the audio words", Dv([](auto &P_X) { P_X.BufferCount_UL = 17; })},
      {"DV without channel slots", Dv([](auto &P_X) { P_X.ChannelSlots_UL = 0; })},
      {"DV mapping 4 past the last channel slot", Dv([](auto &P_X) {
         P_X.MappingRequest_UL = 4;
         // Channel numbers start at 0, so with two slots channel 2 would start at 0x20000000, the
         // end of the memory.
         P_X.ChannelIdx_UB = 2;
       })},
      {"SDI five video links", Sdi([](auto &P_X) { P_X.VideoLinks_UL = 5; })},
      {"SDI five ANC links", Sdi([](auto &P_X) { P_X.AncLinks_UL = 5; })},
      {"SDI 17 buffers", Sdi([](auto &P_X) { P_X.BufferCount_UL = 17; })},
      {"SDI without channel slots", Sdi([](auto &P_X) { P_X.ChannelSlots_UL = 0; })},
      {"ASI channel 64 wraps the address space", AsiOf(64, 2)},
      {"ASI 17 buffers", AsiOf(0, 17)},
  };
  for (const RefusedCase &Case_X : Cases_X) {
    std::unique_ptr<COnBoardAddresses> pMngr_X = Case_X.Make_X();
    BUFFERQUEUE_PARAM Params_X = GuardedParams();
    BUFFERQUEUE_PARAM Before_X = Params_X;
    EXPECT_EQ(DRV_STS_BAD_ARG, pMngr_X->IOnBoardAddressesFillUserParams(&Params_X)) << Case_X.pName_c;
    EXPECT_EQ(0, std::memcmp(&Before_X, &Params_X, sizeof(Params_X))) << Case_X.pName_c;
    ClearRequestLog();
    EXPECT_EQ(DRV_STS_BAD_ARG, pMngr_X->IOnBoardAddressesHwRegisters(SlotOf)) << Case_X.pName_c;
    EXPECT_EQ(0u, RegisterRequests()) << Case_X.pName_c;
  }
  // Without the ROM registers nothing can be programmed.
  CAsiOnBoardAddressesMngr NoRom_X(mpDrvIF_X.get(), mpAtomic_X.get(), Asi(0, 2));
  EXPECT_EQ(DRV_STS_BAD_ARG, NoRom_X.IOnBoardAddressesHwRegisters(SlotOf));
  EXPECT_EQ(DRV_STS_BAD_ARG, NoRom_X.IOnBoardAddressesFillUserParams(nullptr));
}

// ---- Parameters ROM ------------------------------------------------------------------

TEST_F(OnBoardAddressesOnBoard, DvRomPairsSkipRefusedSlotsAndOutputThumbnails) {
  DvBoardAddressesMngrParamsIn P_X = BrennADv();
  P_X.pParamsRomA_X = mpRomA_X;
  P_X.pParamsRomD_X = mpRomD_X;
  P_X.ChannelIdx_UB = 1;
  P_X.BufferCount_UL = 2;
  // The planar V plane has no slot on this board.
  auto Provider = [](CORE_CHANNEL_DIRECTION Dir_E, unsigned int Ch_UL, unsigned int Type_UL, unsigned int b,
                     unsigned int *pSlot_UL) {
    // The manager presets the slot to all ones before asking, so no earlier slot number carries
    // over to a refused type.
    EXPECT_EQ(0xFFFFFFFFu, *pSlot_UL);
    return Type_UL == XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V ? 0 : SlotOf(Dir_E, Ch_UL, Type_UL, b, pSlot_UL);
  };
  ClearRequestLog();
  ASSERT_EQ(0u, CDvOnBoardAddressesMngr(mpDrvIF_X.get(), mpAtomic_X.get(), P_X).IOnBoardAddressesHwRegisters(Provider));
  // Pairs go buffer by buffer, with the types in rising order inside each. Skipping the V plane
  // must not end the buffer, as the thumbnail in slot 0x1040 still follows.
  const std::vector<std::pair<uint32_t, uint32_t>> Expected_X = {
      {0x1000, 0x10000000}, {0x1010, 0x13C00000}, {0x1020, 0x10000000 + 2073600}, {0x1040, 0x13000000},
      {0x1001, 0x14000000}, {0x1011, 0x17C00000}, {0x1021, 0x14000000 + 2073600}, {0x1041, 0x17000000}};
  EXPECT_EQ(Expected_X, RomPairs());

  P_X.Rx_UL = 0;
  P_X.BufferCount_UL = 1;
  ClearRequestLog();
  ASSERT_EQ(0u, CDvOnBoardAddressesMngr(mpDrvIF_X.get(), mpAtomic_X.get(), P_X).IOnBoardAddressesHwRegisters(SlotOf));
  for (const auto &Pair_X : RomPairs())
    EXPECT_NE(0x1040u, Pair_X.first) << "an output thumbnail slot was programmed";
  EXPECT_EQ(4u, RomPairs().size());
}

TEST_F(OnBoardAddressesOnBoard, SdiRomPairsOfUncomputedEntriesAreNeverProgrammed) {
  SdiBoardAddressesMngrParamsIn P_X = BrennBSdi();
  P_X.BufferCount_UL = 1;
  // No second path and no B copies: those types have slots but no address.
  ClearRequestLog();
  CSdiOnBoardAddressesMngr M_X(mpDrvIF_X.get(), mpAtomic_X.get(), mpRomA_X, mpRomD_X, P_X);
  ASSERT_EQ(0u, M_X.IOnBoardAddressesHwRegisters(SlotOf));
  const std::vector<std::pair<uint32_t, uint32_t>> Expected_X = {{0x000, 0}, {0x010, 0x1A00000}, {0x020, 0x1D00000}};
  EXPECT_EQ(Expected_X, RomPairs());

  // A provider refusing a type ends that type only.
  P_X.AncLinks_UL = 2;
  P_X.TxChannelOffset_UL = 4;
  auto NoYAnc = [](CORE_CHANNEL_DIRECTION Dir_E, unsigned int Ch_UL, unsigned int Type_UL, unsigned int b,
                   unsigned int *pSlot_UL) {
    EXPECT_EQ(CORE_CHANNEL_DIRECTION_TX, Dir_E);
    return Type_UL == XSDIBRD_CHN_DATA_TYPE_YANC ? 0 : SlotOf(Dir_E, Ch_UL, Type_UL, b, pSlot_UL);
  };
  ClearRequestLog();
  CSdiOnBoardAddressesMngr Tx_X(mpDrvIF_X.get(), mpAtomic_X.get(), mpRomA_X, mpRomD_X, P_X);
  ASSERT_EQ(0u, Tx_X.IOnBoardAddressesHwRegisters(NoYAnc));
  // The offset of 4 moves only the slot's channel, not the address: ANC link 1 uses channel 5 but
  // still sits at 1 * 0x8000000. The single video link gives no video entry for channel 5.
  const std::vector<std::pair<uint32_t, uint32_t>> TxExpected_X = {
      {0x4000, 0}, {0x4020, 0x1D00000}, {0x5020, 0x8000000 + 0x1D00000}};
  EXPECT_EQ(TxExpected_X, RomPairs());
}

TEST_F(OnBoardAddressesOnBoard, AsiRomPairs) {
  AsiBoardAddressesMngrParamsIn P_X = Asi(3, 3);
  P_X.pParamsRomA_X = mpRomA_X;
  P_X.pParamsRomD_X = mpRomD_X;
  ClearRequestLog();
  BUFFERQUEUE_PARAM Params_X = GuardedParams();
  CAsiOnBoardAddressesMngr M_X(mpDrvIF_X.get(), mpAtomic_X.get(), P_X);
  ASSERT_EQ(0u, M_X.IOnBoardAddressesFillUserParams(&Params_X));
  // ASI memory alternates between two halves of 0x02000000, so buffer 2 shares the address of
  // buffer 0 but keeps its own word and, below, its own slot. The extra parentheses keep the macro
  // from splitting at the commas in the braces.
  EXPECT_EQ((std::vector<uint32_t>{0x0C000000, 0x0E000000, 0x0C000000}),
            std::vector<uint32_t>(Params_X.pUserParam_UL + 13, Params_X.pUserParam_UL + 16));
  ASSERT_EQ(0u, M_X.IOnBoardAddressesHwRegisters(SlotOf));
  const std::vector<std::pair<uint32_t, uint32_t>> Expected_X = {
      {0x3000, 0x0C000000}, {0x3001, 0x0E000000}, {0x3002, 0x0C000000}};
  EXPECT_EQ(Expected_X, RomPairs());
}

} // namespace
