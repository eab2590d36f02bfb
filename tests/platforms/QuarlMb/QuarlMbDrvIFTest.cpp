// The QuarlMb driver interface on its simulated board: the board
// information, the MicroBlaze program upgrade, the mailbox records byte by
// byte through the recording transport, multicast membership, and the
// channel, address and status helpers.

#include "platforms/common/PlatformFixture.h"
#include "platforms/ZoneFlashChecks.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbDrvIF.h"
#include "sim/models/QuarlMb/SimQuarlMb.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

using namespace CQuarlMbDrvIF_NS;
using namespace CQuarlMDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

class QuarlMbDrvIFTest : public CPlatformDrvIFTest<CQuarlMbDrvIF> {
protected:
  QuarlMbDrvIFTest() : CPlatformDrvIFTest("kavra-quarlmb", "quarlmb") {}
  // A driver property as the simulated driver holds it.
  uint32_t Property(uint32_t Index_UL) const {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(Node(), Index_UL, &Value_UL));
    return Value_UL;
  }
  static std::vector<uint8_t> Image(size_t Bytes) {
    std::vector<uint8_t> Out(Bytes);
    for (size_t i = 0; i < Bytes; i++)
      Out[i] = static_cast<uint8_t>(i * 7 + 3);
    return Out;
  }
  // The wrapping sum of the image's words, the tail word zero-padded.
  static uint32_t WordSum(const std::vector<uint8_t> &Image_X, size_t From, size_t Count) {
    uint32_t Sum_UL = 0;
    for (size_t i = 0; i < Count; i += 4) {
      uint32_t Word_UL = 0;
      for (size_t k = 0; k < 4 && i + k < Count; k++)
        Word_UL |= static_cast<uint32_t>(Image_X[From + i + k]) << (8 * k);
      Sum_UL += Word_UL;
    }
    return Sum_UL;
  }
};

TEST_F(QuarlMbDrvIFTest, BoardInformationLoadsInItsOrderAndStopsAtTheFirstFailure) {
  const QUARLM_BOARD_INFO &Info_X = mpDrvIF_X->Board_GetInfo();
  EXPECT_EQ(QUARLM_PRODUCT_FAMILY_IP, Info_X.ProductFamily_UL);
  EXPECT_EQ(2u, Info_X.NbPhysicalRx_UB);
  EXPECT_EQ(0x0000000900009000ull, Info_X.Serial_ULL);
  EXPECT_EQ(Property(365), Info_X.IpFeatures_UL);

  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(0u, mpDrvIF_X->Board_LoadDriverProperties());
  std::vector<uint32_t> Read;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == IOCTL_DRIVER_PROPERTY && Entry_X.pWord_UL[1] == DRVPROP_OP_GET)
      Read.push_back(Entry_X.pWord_UL[2]);
  std::vector<uint32_t> Expected(std::begin(QUARLM_INFO_PROPERTIES), std::end(QUARLM_INFO_PROPERTIES));
  Expected.push_back(370);
  EXPECT_EQ(Expected, Read);

  // A failing read ends the load; the later fields keep their values.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, 0x1234));
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_DRIVER_PROPERTY, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_LoadDriverProperties());
  SimControl_NS::ClearFaults();
  EXPECT_NE(0x1234u, mpDrvIF_X->Board_GetInfo().IpFeatures_UL);
}

// A program goes in blocks of 1,024 bytes, each with its offset, its byte
// count and the wrapping sum of its words, then the end command.
TEST_F(QuarlMbDrvIFTest, MicroblazeUpgradeSendsChecksummedBlocksAndRefreshesTheRevision) {
  for (size_t Bytes : {size_t(1500), size_t(1501)}) {
    SCOPED_TRACE(Bytes);
    std::vector<uint8_t> Image_X = Image(Bytes); // exactly its size: a read past it is caught
    const uint32_t Before_UL = Register(SimQuarlMb_NS::REVISION_STORE);
    Record();
    ASSERT_EQ(0u, mpDrvIF_X->Board_MicroblazeUpgrade(Image_X.data(), static_cast<uint32_t>(Bytes)));
    const std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
    ASSERT_EQ(6u, C.size());
    EXPECT_EQ(0x00000000u, C[0].Command_UL);
    EXPECT_EQ(0x0000C00Au, C[1].Command_UL);
    for (size_t b = 0; b < 2; b++) {
      const ZEP_MAILBOX_CMD_RECORD &Block_X = C[2 + b];
      const uint32_t Offset_UL = static_cast<uint32_t>(1024 * b);
      const uint32_t Count_UL = b == 0 ? 1024u : static_cast<uint32_t>(Bytes - 1024);
      EXPECT_EQ(0x0108C008u, Block_X.Command_UL);
      ASSERT_EQ(264u, Block_X.Input_UL.size());
      EXPECT_EQ(Offset_UL, Block_X.Input_UL[0]);
      EXPECT_EQ(Count_UL, Block_X.Input_UL[1]);
      EXPECT_EQ(WordSum(Image_X, Offset_UL, Count_UL), Block_X.Input_UL[7]);
      for (size_t w = 2; w < 7; w++)
        EXPECT_EQ(0u, Block_X.Input_UL[w]);
    }
    EXPECT_EQ(0x0001C009u, C[4].Command_UL);
    EXPECT_EQ(std::vector<uint32_t>{0}, C[4].Input_UL);
    EXPECT_EQ(0x00000000u, C[5].Command_UL);
    // The simulated processor checked the sums and took the whole image.
    EXPECT_EQ(static_cast<uint32_t>(Bytes), Register(SimQuarlMb_NS::UPGRADE_BYTES));
    EXPECT_EQ(WordSum(Image_X, 0, Bytes), Register(SimQuarlMb_NS::UPGRADE_DONE_SUM));
    EXPECT_EQ(Before_UL + 1, Property(364));
    EXPECT_EQ(Before_UL + 1, mpDrvIF_X->Board_GetInfo().MicroblazeRevision_UL);
  }
}

TEST_F(QuarlMbDrvIFTest, FailedUpgradeStillRefreshesTheRevisionAndAStoppedProcessorIsNotStoppedAgain) {
  std::vector<uint8_t> Image_X = Image(3000);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMb_NS::FAIL_STORE, QUARLM_MB_WRITE_BLOCK));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 364, 0));
  Record();
  EXPECT_EQ(uint32_t(DRV_STS_CMD_STS_BIT_ERROR), mpDrvIF_X->Board_MicroblazeUpgrade(Image_X.data(), 3000));
  const std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
  ASSERT_EQ(4u, C.size()) << "revision, stop, the failing first block, revision";
  EXPECT_EQ(0x0108C008u, C[2].Command_UL);
  // The processor stays stopped (bit 6) and says so.
  EXPECT_EQ(Register(SimQuarlMb_NS::REVISION_STORE), Property(364));
  EXPECT_NE(0u, Property(364) & 0x40);

  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMb_NS::FAIL_STORE, 0xFFFFFFFF));
  Record();
  EXPECT_EQ(0u, mpDrvIF_X->Board_MicroblazeUpgrade(Image_X.data(), 3000));
  for (const ZEP_MAILBOX_CMD_RECORD &Command_X : Commands())
    EXPECT_NE(0x0000C00Au, Command_X.Command_UL);
  EXPECT_EQ(3u, Register(SimQuarlMb_NS::UPGRADE_BLOCKS));
}

// A firmware read from the NOR flash (flash type 0) ends with the device
// state check.
TEST_F(QuarlMbDrvIFTest, NorFirmwareReadEndsWithTheDeviceState) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 369, 0));
  BoardDescription Board_X{};
  mpDrvIF_X = std::make_unique<CQuarlMbDrvIF>(Board_X);
  PlatformTest_NS::ExpectNorFirmwareReadEndsWithTheDeviceState(*mpDrvIF_X, Node());
}

// The records as they leave: command word, word count and the bytes that
// carry each field.
TEST_F(QuarlMbDrvIFTest, MailboxRecordsGoOutWithTheirCommandWordsAndByteLayout) {
  struct Expect {
    uint32_t Offset_UL, Value_UL; // a byte (Offset_UL < 0x1000) or, with 0x1000 added, a 32-bit word
  };
  auto Check = [](const auto &Record_X, std::initializer_list<Expect> Bytes) {
    std::vector<bool> Seen(decltype(Record_X.mWords_UL)().size() * 4, false);
    for (const Expect &E : Bytes) {
      if (E.Offset_UL >= 0x1000) {
        EXPECT_EQ(E.Value_UL, Record_X.GetWord(E.Offset_UL - 0x1000)) << "word at " << E.Offset_UL - 0x1000;
        for (uint32_t k = 0; k < 4; k++)
          Seen[E.Offset_UL - 0x1000 + k] = true;
      } else {
        EXPECT_EQ(E.Value_UL, Record_X.GetByte(E.Offset_UL)) << "byte " << E.Offset_UL;
        Seen[E.Offset_UL] = true;
      }
    }
    for (size_t i = 0; i < std::decay_t<decltype(Record_X)>::NB_BYTES; i++) {
      if (!Seen[i]) {
        EXPECT_EQ(0u, Record_X.GetByte(i)) << "byte " << i << " is not part of the record";
      }
    }
  };
  const RX_FILTER Filter_X{0xEF010203, 5004, 0x0A000001, 6000, 97, 0x1F, 1};
  Check(MakeEthernetFiltering(2, 1, QUARLMB_ESSENCE_AUDIO, Filter_X),
        {{1, 2}, {2, 1}, {3, 2}, {6, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {15, 1}, {32, 97},
         {0x1000 + 36, 0x0A000001}, {0x1000 + 52, 0xEF010203}, {0x1000 + 68, 6000}, {0x1000 + 72, 5004}});
  const TX_HEADER Header_X{0x0000AABBCCDDEEFFull, 0x0000010203040506ull, 0x0A000002, 0xEF000001, 7000, 8000, 1};
  Check(MakeTxEthernetHeader(1, 3, QUARLMB_ESSENCE_ANC, Header_X),
        {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {0x1000 + 8, 0xCCDDEEFF}, {0x1000 + 12, 0xAABB}, {0x1000 + 16, 0x03040506},
         {0x1000 + 20, 0x0102}, {0x1000 + 24, 0x0A000002}, {0x1000 + 40, 0xEF000001}, {0x1000 + 56, 7000},
         {0x1000 + 60, 8000}});
  // Versions above the board's are carried as 3.
  Check(MakeIgmp(1, 0xEF000005, QUARLMB_IGMP_JOIN, 0, 0, 5, 0), {{1, 1}, {0x1000 + 4, 0xEF000005}, {20, 1}, {23, 3}});
  Check(MakeIgmp(0, 0, QUARLMB_IGMP_LEAVE, 1, 0, 1, 0), {{20, 0}, {21, 1}, {23, 1}});
  Check(MakeTxAudio(1, 1, 8, 1, 7, 1, 97, 0x1234), {{0, 1}, {4, 1}, {5, 8}, {6, 1}, {0x1000 + 8, 0}, {0x1000 + 12, 125},
                                                    {0x1000 + 16, 97}, {0x1000 + 20, 0x1234}});
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X = *IP_GetVidStdCharacteristics(IP_GetStdFromCharacteristics(1920, 1080, 0, 30, 1));
  Check(MakeTxVideo(0, 1, TX_VIDEO{1, 96, 0x55, 1275, 1}, Row_X),
        {{4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 30}, {9, 1}, {0x1000 + 12, 1920}, {0x1000 + 16, 2200}, {0x1000 + 20, 540},
         {0x1000 + 24, 540}, {0x1000 + 28, 1125}, {0x1000 + 32, 96}, {0x1000 + 36, 0x55}, {0x1000 + 40, 1275}});

  // Sets send every word with their count; applies say 1 and still send them.
  Record();
  const uint8_t Value_UB[4] = {1, 2, 3, 4};
  EXPECT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_LLDP_TLV, MakeLldpTlv(0, 130, 4, Value_UB, 4)));
  EXPECT_EQ(0u, mpDrvIF_X->MailboxCommand_Apply(QUARLMB_OP_RX_FILTER_APPLY, MakeEthernetFiltering(0, 0, 0, Filter_X)));
  const std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
  ASSERT_EQ(2u, C.size());
  EXPECT_EQ(0x008280D1u, C[0].Command_UL);
  ASSERT_EQ(130u, C[0].Input_UL.size()) << "520 of the 521 bytes";
  EXPECT_EQ(130u, C[0].Input_UL[1] & 0xFF);
  EXPECT_EQ(0x00018023u, C[1].Command_UL);
  EXPECT_EQ(19u, C[1].Input_UL.size());
}

TEST_F(QuarlMbDrvIFTest, MulticastMembershipFollowsJoinsAndLeaves) {
  auto Membership = [&](uint32_t Port_UL, uint32_t Group_UL) {
    Internal_NET_Multicast_Status Status_X;
    Status_X.Byte(1, Port_UL);
    Status_X.Word(4, Group_UL);
    EXPECT_EQ(0u, mpDrvIF_X->MailboxCommand_Read(QUARLMB_OP_MULTICAST_STATUS, &Status_X));
    return Status_X.GetByte(20);
  };
  const uint32_t Group_UL = 0xEF010101;
  EXPECT_EQ(0u, Membership(0, Group_UL));
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_IGMP, MakeIgmp(0, Group_UL, QUARLMB_IGMP_JOIN, 0, 0, 0, 0)));
  EXPECT_EQ(1u, Membership(0, Group_UL));
  EXPECT_EQ(0u, Membership(1, Group_UL)) << "the other port did not join";
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_IGMP, MakeIgmp(1, Group_UL, QUARLMB_IGMP_JOIN, 0, 0, 1, 0)));
  EXPECT_EQ(2u, Membership(1, Group_UL));
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_IGMP, MakeIgmp(0, Group_UL, QUARLMB_IGMP_LEAVE, 0, 0, 0, 0)));
  EXPECT_EQ(0u, Membership(0, Group_UL));
  EXPECT_EQ(2u, Membership(1, Group_UL));
}

// The processor keeps the address a port uses from a record of four words
// naming port 0 or 1; one of another length, or naming another port, is
// refused and changes nothing (port 2 is not port 0).
TEST_F(QuarlMbDrvIFTest, AddressInUseRecordOfAnotherShapeIsRefused) {
  using namespace SimQuarlMb_NS;
  auto InUse = [](uint32_t Port_UL) {
    const uint32_t Store_UL = MacInUseStore(Port_UL);
    return std::vector<uint32_t>{Register(Store_UL + 4 * MAC_LOW), Register(Store_UL + 4 * MAC_HIGH),
                                 Register(Store_UL + 4 * MAC_VALUE)};
  };
  ASSERT_EQ(0u, mpDrvIF_X->MailboxCommand_Set(QUARLMB_OP_MAC, MakeMacConfig(1, 0x0000A1A2A3A4A5A6ull, 7)));
  const std::vector<uint32_t> Kept_X{0xA3A4A5A6, 0xA1A2, 7}, None_X{0, 0, 0};
  EXPECT_EQ(Kept_X, InUse(1));
  EXPECT_EQ(None_X, InUse(0));

  const Internal_NET_MAC_Config Other_X = MakeMacConfig(1, 0x0000B1B2B3B4B5B6ull, 1);
  const Internal_NET_MAC_Config Port2_X = MakeMacConfig(2, 0x0000B1B2B3B4B5B6ull, 1);
  struct Case {
    const char *What;
    uint32_t Count_UL;
    const Internal_NET_MAC_Config &Record_X;
    uint32_t NbIn_UL;
  };
  for (const Case &C : {Case{"port 2", 4, Port2_X, 4}, Case{"three words", 3, Other_X, 3},
                        Case{"count 4, three words sent", 4, Other_X, 3}, Case{"count 1", 1, Other_X, 4}}) {
    EXPECT_EQ(uint32_t(DRV_STS_CMD_STS_BIT_ERROR),
              mpDrvIF_X->Board_MicroblazeCmd(MicroblazeCommandWord(QUARLMB_OP_MAC, C.Count_UL), C.Record_X.Words(),
                                             C.NbIn_UL, nullptr, 0, MICROBLAZE_TIMEOUT_MS))
        << C.What;
    EXPECT_EQ(Kept_X, InUse(1)) << C.What;
    EXPECT_EQ(None_X, InUse(0)) << C.What;
  }
}

TEST_F(QuarlMbDrvIFTest, ChannelCommandsAddressesAndRegisters) {
  EXPECT_EQ(10u, mpDrvIF_X->GetTXCMDIdx(4));
  EXPECT_EQ(0xFFFFFFFFu, mpDrvIF_X->GetTXCMDIdx(8));
  EXPECT_EQ(24u, mpDrvIF_X->GetRXCMDIdx(3));
  EXPECT_EQ(0x80u, mpDrvIF_X->GetRXSRBitBufferReady(1));
  EXPECT_EQ(0x100u, mpDrvIF_X->GetEODTXBit(0));

  uint32_t Command_UL = 0;
  TX_CHANNEL_START_PARAM Tx_X{};
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->FillTxCmd(0, Tx_X, &Command_UL));
  Tx_X.DataType_UL = IP_DATA_TYPE_ALL;
  Tx_X.Preload_UL = 2;
  Tx_X.Packing_UL = 1;
  EXPECT_EQ(0u, mpDrvIF_X->FillTxCmd(0, Tx_X, &Command_UL));
  EXPECT_EQ(0x22Fu, Command_UL);
  RX_CHANNEL_START_PARAM Rx_X{};
  Command_UL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->FillRxCmd(0, Rx_X, &Command_UL));
  EXPECT_EQ(0x101u, Command_UL);

  EXPECT_EQ(0x16000000u, CQuarlMbDrvIF::Helper_GetOnBoardAddress(QUARLMB_RX, 1, 0, 2, 0));
  EXPECT_EQ(0x16F00000u, CQuarlMbDrvIF::Helper_GetOnBoardAddress(QUARLMB_RX, 1, 3, 2, 0));

  for (const auto &C : {std::pair<uint32_t, int32_t>{0x9B0, 31}, {0, -273}}) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLM_REG_TEMPERATURE, C.first));
    int32_t Celsius_i = 0;
    EXPECT_EQ(0u, mpDrvIF_X->Board_GetTemperature(&Celsius_i));
    EXPECT_EQ(C.second, Celsius_i);
  }

  uint32_t Filling_UL = 0;
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Channel_Tx_Audio_GetBufferFilling(4, &Filling_UL));
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(0u, mpDrvIF_X->Board_RX_GetIPEthernetPHYStatus(0, 0, 1, nullptr));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS, Node())) << "a null status reads nothing";
  // A status window that stays busy ends in a time-out, not a hang.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMB_REG_STATUS, 0x200));
  uint32_t Items_UL[QUARLMB_NB_STATUS_ITEMS] = {};
  EXPECT_EQ(uint32_t(DRV_STS_TIMEOUT), mpDrvIF_X->Mailbox_ReadAllDynamicStatuses(0, 0, Items_UL));
}

} // namespace

namespace {
// The flash type is read with the board information.
void UseFlashType(CQuarlMbDrvIF &DrvIF_X, uint32_t Type_UL) {
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlmb0", 369, Type_UL));
  ASSERT_EQ(0u, DrvIF_X.Board_LoadDriverProperties());
}
} // namespace

// Fabrication information by flash type: the zone flash (1 or 17) keeps it
// in its zone, the old flash at its word address, any other type is refused.
TEST_F(QuarlMbDrvIFTest, FabricationInformationFollowsTheFlashType) {
  uint32_t Written_UL[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  for (uint32_t Type_UL : {17u, 1u}) {
    SCOPED_TRACE(Type_UL);
    ASSERT_NO_FATAL_FAILURE(UseFlashType(*mpDrvIF_X, Type_UL));
    Written_UL[0] = Type_UL;
    ASSERT_EQ(0u, mpDrvIF_X->IFabInfo_Write(Written_UL, 5));
    EXPECT_EQ(5u, mpDrvIF_X->IFabInfo_GetSizeInUlong());
    uint32_t Read_UL[5] = {};
    ASSERT_EQ(0u, mpDrvIF_X->IFabInfo_Read(Read_UL, 5));
    EXPECT_EQ(std::vector<uint32_t>(Written_UL, Written_UL + 5), std::vector<uint32_t>(Read_UL, Read_UL + 5));
  }
  ASSERT_NO_FATAL_FAILURE(UseFlashType(*mpDrvIF_X, 2));
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t Read_UL[5] = {};
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->IFabInfo_Read(Read_UL, 5));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Flash type"));
  EXPECT_EQ(0u, mpDrvIF_X->IFabInfo_GetSizeInUlong());
  uint64_t Mac_ULL = 0;
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_ReadMACAddrFromFlash(0, 0, &Mac_ULL));
}

// An audio-only receive start still configures the video essence; a stop
// switches every essence of its direction off with records naming only the
// channel, then applies them.
TEST_F(QuarlMbDrvIFTest, StartAndStopRecords) {
  RX_CHANNEL_START_PARAM Rx_X{};
  Rx_X.DataType_UL = IP_DATA_TYPE_AUDIO;
  Rx_X.VideoStandard_UL = static_cast<uint32_t>(IP_GetStdFromCharacteristics(1920, 1080, 1, 50, 0));
  Rx_X.AudioNbChannels_UL = 8;
  Record();
  ASSERT_EQ(0u, mpDrvIF_X->Channel_Rx_Start(1, Rx_X));
  std::vector<uint32_t> Ops;
  for (const ZEP_MAILBOX_CMD_RECORD &C : Commands())
    Ops.push_back(C.Command_UL);
  EXPECT_EQ((std::vector<uint32_t>{0x000A801A, 0x0001802A, 0x00028260, 0x00058248, 0x00018261, 0x00018240}), Ops);
  EXPECT_EQ(0x0801u, Commands()[2].Input_UL[1] & 0xFFFF) << "enable and 8 channels";
  uint32_t Command_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister(Node(), 22, &Command_UL));
  EXPECT_EQ(0x105u, Command_UL) << "RX command: always bit 8, audio bits 0 and 2";

  Record();
  ASSERT_EQ(0u, mpDrvIF_X->Channel_Tx_Stop(1));
  const std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
  ASSERT_EQ(6u, C.size());
  const uint32_t Expected_UL[6] = {0x000B8158, 0x00068160, 0x00058168, 0x00018159, 0x00018161, 0x00018169};
  for (size_t i = 0; i < 6; i++) {
    EXPECT_EQ(Expected_UL[i], C[i].Command_UL) << i;
    ASSERT_FALSE(C[i].Input_UL.empty());
    EXPECT_EQ(1u, C[i].Input_UL[0]) << "only the channel";
    for (size_t w = 1; w < C[i].Input_UL.size(); w++)
      EXPECT_EQ(0u, C[i].Input_UL[w]) << i << " word " << w;
  }
}

// The receive start's one-second settle is a timed wait on the driver's
// clock, ended by the driver's time-out (ETIMEDOUT), which is no failure and
// traces nothing; a wait the driver refuses (another errno, or a driver
// status) is slept instead, so the start still takes its second.
TEST_F(QuarlMbDrvIFTest, ReceiveStartSettlesForOneSecondEvenWhenTheWaitIsRefused) {
  RX_CHANNEL_START_PARAM Rx_X{};
  Rx_X.DataType_UL = IP_DATA_TYPE_AUDIO;
  Rx_X.VideoStandard_UL = static_cast<uint32_t>(IP_GetStdFromCharacteristics(1920, 1080, 1, 50, 0));
  Rx_X.AudioNbChannels_UL = 8;
  // The settle's event requests: open, timed wait, close.
  SimControl_NS::ClearRequestLog();
  GL_DbgMask_UL = DBG_MASK_DEBUG;
  StderrCapture Capture;
  ASSERT_EQ(0u, mpDrvIF_X->Channel_Rx_Start(1, Rx_X));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(std::string::npos, Trace.find("Timeout")) << Trace;
  EXPECT_EQ(std::string::npos, Trace.find("event request")) << Trace;
  int Wait_i = -1, Events_i = 0;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog()) {
    if (E_X.Code_UL != IOCTL_EVENT)
      continue;
    if (E_X.pWord_UL[3] == IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT && Wait_i < 0)
      Wait_i = Events_i;
    Events_i++;
  }
  ASSERT_GE(Wait_i, 0);
  struct CASE {
    int Errno_i;
    uint32_t Status_UL;
  };
  for (const CASE &C_X : {CASE{EINVAL, 0}, CASE{0, DRV_STS_FAILED}}) {
    SCOPED_TRACE(C_X.Errno_i);
    ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_EVENT, C_X.Errno_i, C_X.Status_UL, 1, Node(), Wait_i));
    const auto Start_X = std::chrono::steady_clock::now();
    EXPECT_EQ(0u, mpDrvIF_X->Channel_Rx_Start(1, Rx_X));
    const auto Elapsed_X = std::chrono::steady_clock::now() - Start_X;
    SimControl_NS::ClearFaults();
    EXPECT_GE(Elapsed_X, std::chrono::milliseconds(1000));
  }
}

// A receiver whose status bits cannot be cleared stops there: its stop is
// not traced and its command stays.
TEST_F(QuarlMbDrvIFTest, ReceiverStopEndsAtARefusedStatusClear) {
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), 22, 0x105));
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_FAILED, 1, Node()));
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Channel_Rx_Stop(1));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  SimControl_NS::ClearFaults();
  EXPECT_EQ(std::string::npos, Trace.find("Stop rx")) << Trace;
  uint32_t Command_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister(Node(), 22, &Command_UL));
  EXPECT_EQ(0x105u, Command_UL);
}

// Bit 0 of the mask switches the receiver's video bit; other bits and other
// bits of the command stay; a channel the board lacks is refused.
TEST_F(QuarlMbDrvIFTest, ReceiverVideoBitFollowsTheDataTypeMask) {
  const uint32_t Index_UL = mpDrvIF_X->GetRXCMDIdx(0);
  ASSERT_EQ(0u, mpDrvIF_X->ShadowReg32_Set(Index_UL, 0x101));
  auto Command = [&] {
    uint32_t Value_UL = 0;
    EXPECT_EQ(0u, mpDrvIF_X->ShadowReg32_Get(Index_UL, &Value_UL));
    return Value_UL;
  };
  EXPECT_EQ(0u, mpDrvIF_X->Channel_Rx_EnableDataType(0, 0x6));
  EXPECT_EQ(0x101u, Command()) << "no video bit in the mask";
  EXPECT_EQ(0u, mpDrvIF_X->Channel_Rx_EnableDataType(0, 0x1));
  EXPECT_EQ(0x103u, Command());
  EXPECT_EQ(0u, mpDrvIF_X->Channel_Rx_DisableDataType(0, 0x7));
  EXPECT_EQ(0x101u, Command());
  const uint32_t NbRx_UL = mpDrvIF_X->Board_GetInfo().NbPhysicalRx_UB;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Channel_Rx_EnableDataType(NbRx_UL, 1));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Channel Index"));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Channel_Rx_DisableDataType(0xFFFFFFFF, 1));
}

// Board items up to 15 are shared; above, only the low six bits count and
// the channel picks its block of eight.
TEST_F(QuarlMbDrvIFTest, SingleBoardStatusItems) {
  for (uint32_t Word_UL = 0; Word_UL < 48; Word_UL++)
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMb_NS::BOARD_ITEM_STORE + 4 * Word_UL, 500 + Word_UL));
  struct Case {
    uint32_t Channel_UL, Item_UL, Word_UL;
  };
  for (const Case &C : {Case{3, 4, 4}, Case{0, 15, 15}, Case{1, 20, 28}, Case{1, 0x54, 28}, Case{2, 27, 43}}) {
    SCOPED_TRACE(C.Item_UL);
    uint32_t Value_UL = 0;
    ASSERT_EQ(0u, mpDrvIF_X->Mailbox_ReadDynamicStatus(0, C.Channel_UL, C.Item_UL, &Value_UL));
    EXPECT_EQ(500 + C.Word_UL, Value_UL);
  }
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Mailbox_ReadDynamicStatus(0, 0, 1, nullptr));
  EXPECT_EQ(0u, mpDrvIF_X->Mailbox_ResetAllDynamicStatuses(0, 1));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLMB_REG_STATUS, 0x200));
  uint32_t Value_UL = 0;
  EXPECT_EQ(uint32_t(DRV_STS_TIMEOUT), mpDrvIF_X->Mailbox_ReadDynamicStatus(0, 0, 1, &Value_UL));
  EXPECT_EQ(uint32_t(DRV_STS_TIMEOUT), mpDrvIF_X->Mailbox_ResetAllDynamicStatuses(0, 1));
}

// The zone flash answers the serial number of the board information and
// refuses the old flash's asynchronous mode; the zone operations reach the
// zone flash.
TEST_F(QuarlMbDrvIFTest, SerialNumberAndZoneOperationsOnTheZoneFlash) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 355, 0x01234567));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 356, 0x89ABCDEF));
  ASSERT_NO_FATAL_FAILURE(UseFlashType(*mpDrvIF_X, 17));
  int64_t Serial_LL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(int64_t(0x0123456789ABCDEF), Serial_LL);
  EXPECT_EQ(0u, mpDrvIF_X->Board_ReadSSN(nullptr));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_SetAsynchronous());
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Flash type"));

  EXPECT_EQ(0x20000u, mpDrvIF_X->IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO));
  std::vector<uint8_t> Written_X = Image(64), Read_X(64);
  ASSERT_EQ(0u, mpDrvIF_X->IFlash_WriteZone(FLASH_ZONE_BIDIR_INFO, Written_X.data(), 64, 1, nullptr));
  ASSERT_EQ(0u, mpDrvIF_X->IFlash_ReadZone(FLASH_ZONE_BIDIR_INFO, Read_X.data(), 64, nullptr));
  EXPECT_EQ(Written_X, Read_X);

  ASSERT_NO_FATAL_FAILURE(UseFlashType(*mpDrvIF_X, 2));
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_ReadSSN(&Serial_LL));
}
