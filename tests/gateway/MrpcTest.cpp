// The switch management client's firmware, partition, temperature, bus and
// micro-controller operations against the simulated switch, and the image
// splitting they use.

#include "gateway/GatewayTestFixture.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Partition_Accessors.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Gas_Reader_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_IAP_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/SplitBuffer.h"
#include "sim/control/SimFirmwareControl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The state texts of one operation, one string.
class CStateTexts : public INotifyStateFunctor {
public:
  // Texts are appended without a separator, so a message that arrives in several notifications can
  // still be matched as one piece. Nothing resets the string here; a test that checks a later call
  // by itself clears mText first.
  void operator()(std::string State) override { mText += State; }
  bool Has(const std::string &Part) const { return mText.find(Part) != std::string::npos; }
  std::string mText;
};

// The default name is the gateway node name without its index; a test on another device family
// passes that family's prefix. The caller owns the result and has to keep it alive while it uses
// the MRPC pointer or any accessor built on it.
std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> OpenDrvIF(const char *pDriver_c = "kavra-gwy") {
  BoardDescription Description_X;
  return std::make_unique<CGatewayDrvIF_NS::CGatewayDrvIF>(Description_X,
                                                           CDriverDescription(pDriver_c, 0x06020001, 1, pDriver_c));
}

} // namespace

TEST(SplitBuffer, CutsAnImageInConsecutiveSubBuffers) {
  struct Case {
    uint32_t Total_UL, Split_UL;
    std::vector<uint32_t> Lengths_UL;
  };
  // 2500 bytes by 1000 leave a short last piece of 500, 2048 by 256 divide evenly with no empty
  // piece at the end, and an empty image gives no piece at all, so Begin() equals End().
  const Case CASES[] = {{2500, 1000, {1000, 1000, 500}}, {2048, 256, std::vector<uint32_t>(8, 256)}, {0, 1000, {}}};
  std::vector<uint8_t> Image_X(2500);
  for (const Case &Case_X : CASES) {
    CSplitBuffer Split_X(Image_X.data(), Case_X.Total_UL, Case_X.Split_UL);
    std::vector<uint32_t> Lengths_UL;
    uint32_t Offset_UL = 0;
    for (auto It = Split_X.Begin(); It != Split_X.End(); ++It) {
      // Comparing addresses, not contents, pins down that the pieces point into the caller's image
      // and are not copies. The image therefore has to outlive the split buffer.
      EXPECT_EQ(Image_X.data() + Offset_UL, It->first);
      Offset_UL += It->second;
      Lengths_UL.push_back(It->second);
    }
    EXPECT_EQ(Case_X.Lengths_UL, Lengths_UL) << Case_X.Total_UL;
    EXPECT_EQ(Case_X.Total_UL, Split_X.GetTotalBufferSize());
    EXPECT_EQ(Case_X.Split_UL, Split_X.GetSplitBufferSize());
  }
}

// The input records as the accessors hand them out (whole words, their
// sizes) and the micro-controller's command headers, big-endian after the
// opcode.
TEST(MrpcRecords, InputRecordsAndCommandHeaders) {
  std::vector<uint32_t> Words_UL;
  uint16_t Size_UW = 0;
  // The size is in bytes here: four words of four bytes give 16, and the two-word read record
  // below gives 8.
  ASSERT_EQ(1, MRPC_Flash_Accessor::GetMrpcInputDataWriteFw({0x101, 1000, 2500, 500}, &Words_UL, &Size_UW));
  EXPECT_EQ((std::vector<uint32_t>{0x101, 1000, 2500, 500}), Words_UL);
  EXPECT_EQ(16u, Size_UW);
  ASSERT_EQ(1, MRPC_Flash_Accessor::GetMrpcInputDataReadFw({0x1000, 64}, &Words_UL, &Size_UW));
  EXPECT_EQ((std::vector<uint32_t>{0x1000, 64}), Words_UL);
  EXPECT_EQ(8u, Size_UW);
  ASSERT_EQ(1, MRPC_Gas_Reader_Accessor::GetMrpcInputData({0x2000, 36}, &Words_UL, &Size_UW));
  EXPECT_EQ((std::vector<uint32_t>{0x2000, 36}), Words_UL);
  // This record also fills two words, yet its size is 2, where the flash read record of the same
  // shape gives 8. Sizes are therefore not interchangeable between accessors.
  EXPECT_EQ(2u, Size_UW);
  EXPECT_EQ(0x63006u, MRPC_Gas_Reader_Accessor::InterpreteCommandStatus(0x63006));
  const MRPC_INPUT_DATA_I2C I2C_X{1, 1, MRPC_I2C_SLAVE_ADDRESS, 0x99, 5, 0, 1};
  ASSERT_EQ(1, MRPC_I2C_Accessor::GetMrpcInputData(I2C_X, &Words_UL, &Size_UW));
  // The first three fields share word 0, lowest byte first: 1, 1, then the slave address 0x4C in
  // bits 16 to 23. The offset 0x99 has word 1 to itself. In word 2 the 5 sits at the low end and
  // the final 1 in the top byte.
  EXPECT_EQ((std::vector<uint32_t>{0x004C0101, 0x99, 0x01000005}), Words_UL);
  EXPECT_EQ(12u, Size_UW);
  // A null pointer for either output, the words or the size, makes these calls return 0.
  EXPECT_EQ(0, MRPC_Flash_Accessor::GetMrpcInputDataWriteFw({}, nullptr, &Size_UW));
  EXPECT_EQ(0, MRPC_Flash_Accessor::GetMrpcInputDataReadFw({}, &Words_UL, nullptr));
  EXPECT_EQ(0, MRPC_Gas_Reader_Accessor::GetMrpcInputData({}, nullptr, &Size_UW));
  EXPECT_EQ(0, MRPC_I2C_Accessor::GetMrpcInputData(I2C_X, &Words_UL, nullptr));

  struct Case {
    MRPC_IAP_I2C_OPCODE OpCode_E;
    std::vector<uint8_t> Header_UB;
  };
  // All cases use address 0x08009000 and length 0x100. After the opcode come the four address
  // bytes 08 00 90 00 and the two length bytes 01 00, which makes seven bytes; a write adds 0xFF
  // as an eighth. IAP_OP_TOF is sent as the bare opcode. The empty header of the last case stands
  // for an opcode that has to be refused.
  const Case CASES[] = {
      {IAP_OP_WRITE, {0x06, 0x08, 0x00, 0x90, 0x00, 0x01, 0x00, 0xFF}},
      {IAP_OP_READ, {0x03, 0x08, 0x00, 0x90, 0x00, 0x01, 0x00}},
      {IAP_OP_ERASE_PAGES, {0x20, 0x08, 0x00, 0x90, 0x00, 0x01, 0x00}},
      {IAP_OP_TOF, {0x30}},
      {static_cast<MRPC_IAP_I2C_OPCODE>(0x12), {}},
  };
  for (const Case &Case_X : CASES) {
    const IapHeader Header_X{Case_X.OpCode_E, 0x08009000, 0x100};
    std::vector<uint8_t> Header_UB;
    Size_UW = 0;
    EXPECT_EQ(Case_X.Header_UB.empty() ? 0 : 1, MRPC_IAP_I2C_Accessor::CreateHeader(Header_X, &Header_UB, &Size_UW));
    if (!Case_X.Header_UB.empty()) {
      EXPECT_EQ(Case_X.Header_UB, Header_UB) << Case_X.OpCode_E;
      EXPECT_EQ(Case_X.Header_UB.size(), Size_UW);
    }
    // Eight bytes hold the longest header, that of a write. FillHeaderContent gets no size, so its
    // caller has to provide enough room. For the refused opcode the comparison below covers an
    // empty range, and only the return value counts.
    uint8_t pFrame_UB[8] = {};
    EXPECT_EQ(Case_X.Header_UB.empty() ? 0 : 1, MRPC_IAP_I2C_Accessor::FillHeaderContent(Header_X, pFrame_UB));
    EXPECT_TRUE(std::equal(Case_X.Header_UB.begin(), Case_X.Header_UB.end(), pFrame_UB));
  }
  EXPECT_EQ(8u, MRPC_IAP_I2C_Accessor::CreateAppropriateBuffer({IAP_OP_READ, 0, 4}, nullptr, 0).size());
  EXPECT_EQ(0, MRPC_IAP_I2C_Accessor::FillHeaderContent({IAP_OP_TOF, 0, 0}, nullptr));
  // Pages are 0x400 bytes: 0x08009400 is a multiple of that, while 0x08009500 lies 0x100 into the
  // same page.
  EXPECT_EQ(1, MRPC_IAP_I2C_Accessor::AddressIsBeginningOfNewPage(0x08009400));
  EXPECT_EQ(0, MRPC_IAP_I2C_Accessor::AddressIsBeginningOfNewPage(0x08009500));
  EXPECT_EQ(0x99u, MRPC_IAP_I2C_Accessor::GetI2COffsetValue(IAP_OP_BUSY_FLAG));
  EXPECT_EQ(0u, MRPC_IAP_I2C_Accessor::GetI2COffsetValue(IAP_OP_GET_STATUS));
}

class MrpcTest : public CGatewaySimTest {};

TEST_F(MrpcTest, BusTypeTemperatureAndReset) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  auto pDrvIF_X = OpenDrvIF();
  MRPC *pMrpc_X = pDrvIF_X->GetMrpc();
  ASSERT_NE(nullptr, pMrpc_X);
  uint32_t Bus_UL = 0xDEADBEEF;
  EXPECT_EQ(DRV_STS_SUCCESS, pMrpc_X->GetBusType(&Bus_UL));
  EXPECT_EQ(13u, Bus_UL); // 4 lanes of generation 3
  // The simulated firmware's state is changed directly while the driver interface stays open, so
  // the next calls have to ask the switch again instead of repeating an earlier answer.
  SimControl_NS::WithFirmware(Node(0), [](SimFirmware_NS::SimFirmwareState &State_X) {
    State_X.LinkWord_UL = 0x01001000; // 16 lanes: no such row
    State_X.Temperature_UL = 4567;
  });
  EXPECT_EQ(DRV_STS_FAILED, pMrpc_X->GetBusType(&Bus_UL));
  // A failed lookup also overwrites the 13 left from the first call, so the caller is not left
  // with an old bus type.
  EXPECT_EQ(0u, Bus_UL);
  uint32_t Temperature_UL = 0;
  EXPECT_EQ(1, pMrpc_X->GetTemperature(&Temperature_UL));
  // 4567 becomes 45: the value is divided by 100 and cut off, not rounded to 46.
  EXPECT_EQ(45u, Temperature_UL);
  EXPECT_EQ(1, pMrpc_X->HardwareReset());
  // The count is copied out through the captured reference. It shows that the reset reached the
  // switch exactly once, which the return value alone would not.
  uint32_t Resets_UL = 0;
  SimControl_NS::WithFirmware(Node(0), [&](SimFirmware_NS::SimFirmwareState &State_X) {
    Resets_UL = State_X.HardwareResets_UL;
  });
  EXPECT_EQ(1u, Resets_UL);
}

// What the transport's listeners see of a call: every word written or read
// with its offset and value in hexadecimal, the command's low byte, and the
// status wait with the state it ended on. A failed register request ends
// the sequence there, with "Error! ", and a failed read hands nothing out.
TEST_F(MrpcTest, TransportReportsEveryWordAndEveryWait) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  auto pDrvIF_X = OpenDrvIF();
  MRPC *pMrpc_X = pDrvIF_X->GetMrpc();
  ASSERT_NE(nullptr, pMrpc_X);
  MRPC_Accessor Accessor_X(*pDrvIF_X, pMrpc_X->GetNotifierManager());
  CStateTexts Texts_X;
  pMrpc_X->GetNotifierManager().RegisterNotifyFunctor(&Texts_X);
  uint32_t pWords_UL[2] = {0, 0xABC}; // word 0: the download status, which changes nothing

  SimControl_NS::ClearRequestLog();
  // Null data and a zero count both return success without sending a request, as the empty request
  // log confirms. ReadOutput differs: it returns 0 for a null buffer.
  EXPECT_EQ(1, Accessor_X.WriteInput(nullptr, 2));
  EXPECT_EQ(1, Accessor_X.WriteInput(pWords_UL, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));
  EXPECT_EQ(1, Accessor_X.WriteInput(pWords_UL, 2));
  EXPECT_EQ(1, Accessor_X.WriteIDCommand(0x105));
  // Input words start at offset 0 and lie four bytes apart; the command goes to offset 0x800. The
  // register read back below holds 5 as well, so 0x105 is cut down before it is written, not just
  // in the report.
  EXPECT_EQ("w32 0 0 0\nw32 0 4 abc\nw32 0 800 5\n", Texts_X.mText);
  uint32_t Command_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 0, MRPC_REGION_COMMAND, &Command_UL));
  EXPECT_EQ(5u, Command_UL);

  // Idle, and a state outside the table, end the wait at once.
  for (const auto &Case : {std::make_pair(0u, "Idle"), std::make_pair(3u, "Unknown")}) {
    // The 0xAB00 in the upper bits shows that they are ignored: 0xAB00 still has to read as Idle.
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 0, MRPC_REGION_STATUS, 0xAB00 | Case.first));
    Texts_X.mText.clear();
    // The result is 1 for the unknown state too. It says that the wait ended, not that the command
    // did its work; the state appears only in the text.
    EXPECT_EQ(1, Accessor_X.WaitForStatusReady());
    EXPECT_EQ(0u, Texts_X.mText.rfind("Recovering MRPC status\n", 0)) << Texts_X.mText;
    // The elapsed time varies from run to run, so the text before and after it is matched
    // separately.
    EXPECT_TRUE(Texts_X.Has("Recovering MRPC status -> Succeeded after ")) << Texts_X.mText;
    EXPECT_TRUE(Texts_X.Has(std::string(" seconds. Status=") + Case.second + "\n")) << Texts_X.mText;
  }

  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 0, MRPC_REGION_OUTPUT + 4, 0x5A5A));
  // The sevens are markers: a word that still holds 7 after the call was not written.
  uint32_t pOut_UL[2] = {7, 7};
  Texts_X.mText.clear();
  EXPECT_EQ(1, Accessor_X.ReadOutput(2, pOut_UL));
  EXPECT_EQ(0x5A5Au, pOut_UL[1]);
  EXPECT_TRUE(Texts_X.Has("r32 0 404. Data: 5a5a. \n")) << Texts_X.mText;
  // The fault hits the next register request, which is the read of word 0. Word 1 is then never
  // asked for, and both markers in pKept_UL have to survive.
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_IO_ERROR, 1, Node(0)));
  uint32_t pKept_UL[2] = {7, 7};
  Texts_X.mText.clear();
  EXPECT_EQ(0, Accessor_X.ReadOutput(2, pKept_UL));
  EXPECT_EQ(7u, pKept_UL[0]);
  EXPECT_EQ(7u, pKept_UL[1]);
  EXPECT_TRUE(Texts_X.Has("r32 0 400. Data: 0. Error! \n")) << Texts_X.mText;
  EXPECT_FALSE(Texts_X.Has("r32 0 404")) << Texts_X.mText;
  EXPECT_EQ(0, Accessor_X.ReadOutput(1, nullptr));
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_IO_ERROR, 1, Node(0)));
  SimControl_NS::ClearRequestLog();
  Texts_X.mText.clear();
  EXPECT_EQ(0, Accessor_X.WriteInput(pWords_UL, 2));
  EXPECT_EQ("w32 0 0 0Error! \n", Texts_X.mText);
  // One request in the log means the sequence stopped at the failed word 0 and word 1 was not
  // sent.
  EXPECT_EQ(1u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));
  // The notifier manager was given the address of a local object that goes away before pDrvIF_X
  // does, so it has to be unregistered first.
  pMrpc_X->GetNotifierManager().UnregisterNotifyFunctor(&Texts_X);
}

TEST_F(MrpcTest, CodeZoneSwitches) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  auto pDrvIF_X = OpenDrvIF();
  MRPC *pMrpc_X = pDrvIF_X->GetMrpc();
  struct Case {
    uint32_t Index_UL, Zone_UL;
    int Result_i;
    std::vector<std::string> Texts;
  };
  // A bad index does not end the checks: index 2 with zone 5 reports both errors. Zone 3 has a
  // name and is announced, but the switch to it still returns 0. Zones 1 and 2 succeed.
  const Case CASES[] = {
      {2, 1, 0, {"I2C index is to high"}},
      {2, 5, 0, {"I2C index is to high", "Code zone to switch on is unknown"}},
      {0, 3, 0, {"On I2C index 0, switching on Fab Info"}},
      {0, 1, 1, {"On I2C index 0, switching on IAP Code", "On I2C index 0 , successfully switched on IAP Code"}},
      {0, 2, 1, {"successfully switched on User Code"}},
  };
  for (const Case &Case_X : CASES) {
    CStateTexts Texts_X;
    EXPECT_EQ(Case_X.Result_i, pMrpc_X->IAP_Jump(Case_X.Index_UL, Case_X.Zone_UL, &Texts_X));
    for (const std::string &Text : Case_X.Texts)
      EXPECT_TRUE(Texts_X.Has(Text)) << Text << " in " << Texts_X.mText;
  }
}

TEST_F(MrpcTest, ToggleInputsAndPartitionInformation) {
  struct Case {
    const char *pEntry_c;
    const char *pNode_c;
    uint32_t Firmware_UL, Data_UL;
    uint32_t Word0_UL, Word1_UL;
  };
  // Variant 1 (model 101) sends a second word 0; the others one word.
  const Case CASES[] = {{"mbs:model=101", "kavra-mbs0", 1, 0, 0x102, 0},
                        {"gwy:model=90", "kavra-gwy0", 1, 0, 0x102, 0xABCD},
                        {"gwy:model=90", "kavra-gwy0", 0, 1, 0x10002, 0xABCD}};
  for (const Case &Case_X : CASES) {
    // The name of the namespace comes from the running test and is the same in each round.
    // UseGateways builds the new one before its assignment drops the old one, so without this
    // reset two of the same name would exist at once.
    mpNamespace_X.reset();
    // With a gateway count of 0 the entry goes in through Others. The fixture then sets no device
    // number and removes no lock files at the end.
    ASSERT_NO_FATAL_FAILURE(UseGateways(0, "", Case_X.pEntry_c));
    auto pDrvIF_X = OpenDrvIF(Case_X.pEntry_c[0] == 'm' ? "kavra-mbs" : "kavra-gwy");
    MRPC *pMrpc_X = pDrvIF_X->GetMrpc();
    ASSERT_NE(nullptr, pMrpc_X);
    // The marker in word 1 tells a word that was written from one left alone: model 101 turns it
    // into 0, model 90 leaves 0xABCD.
    ASSERT_TRUE(SimControl_NS::PokeRegister(Case_X.pNode_c, 0, 4, 0xABCD));
    EXPECT_EQ(1, pMrpc_X->ToggleFlashPartition(Case_X.Firmware_UL, Case_X.Data_UL));
    uint32_t Word0_UL = 0, Word1_UL = 0;
    SimControl_NS::PeekRegister(Case_X.pNode_c, 0, 0, &Word0_UL);
    SimControl_NS::PeekRegister(Case_X.pNode_c, 0, 4, &Word1_UL);
    // The firmware value lies in bits 8 to 15 and the data value in bits 16 to 23, above a low
    // byte of 2. Firmware 1 with data 0 gives 0x102; firmware 0 with data 1 gives 0x10002.
    EXPECT_EQ(Case_X.Word0_UL, Word0_UL) << Case_X.pEntry_c;
    EXPECT_EQ(Case_X.Word1_UL, Word1_UL) << Case_X.pEntry_c;
    // Only the partitions that held a whole image were made active; both
    // start with one.
    FlashInformation Info_X{};
    EXPECT_EQ(1, pMrpc_X->GetFlashPartitionInformation(&Info_X));
    EXPECT_EQ(Case_X.Firmware_UL, Info_X.ActiveFirmwarePartition_UB);
    EXPECT_EQ(Case_X.Data_UL, Info_X.ActiveConfigurationPartition_UB);
    // A value above 2 is refused before the switch is asked anything.
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(0, pMrpc_X->ToggleFlashPartition(3, 0));
    EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));

    // The flash addresses of the running and of the other partition of each
    // kind (driver properties 353, 354 configuration, 355, 356 firmware).
    for (uint32_t Property_UL = 353; Property_UL <= 356; ++Property_UL)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Case_X.pNode_c, Property_UL, Property_UL << 16));
    MRPC_Accessor Accessor_X(*pDrvIF_X, pMrpc_X->GetNotifierManager());
    MRPC_Gas_Reader_Accessor Gas_X(Accessor_X, pMrpc_X->GetNotifierManager(), pMrpc_X->GetSwitchManagementApi());
    MRPC_Flash_Information_Accessor Zones_X(Accessor_X, pMrpc_X->GetNotifierManager(), *pDrvIF_X,
                                            pMrpc_X->GetSwitchManagementApi(), Gas_X);
    // Each property was set to its own number shifted left by 16, so a returned address names the
    // property it came from. Partition 0 maps to the lower number of a pair. 707 is 353 + 354 and
    // 711 is 355 + 356, so subtracting the current property gives the other one: 707 - 353 = 354.
    const uint32_t Configuration_UL = Case_X.Data_UL ? 354 : 353, Firmware_UL = Case_X.Firmware_UL ? 356 : 355;
    EXPECT_EQ(Configuration_UL << 16, Zones_X.GetCurrentZoneAddress(MRPC_FLASH_ZONE_CONFIGURATION));
    EXPECT_EQ((707 - Configuration_UL) << 16, Zones_X.GetOtherZoneAddress(MRPC_FLASH_ZONE_CONFIGURATION));
    EXPECT_EQ(Firmware_UL << 16, Zones_X.GetCurrentZoneAddress(MRPC_FLASH_ZONE_FIRMWARE));
    EXPECT_EQ((711 - Firmware_UL) << 16, Zones_X.GetOtherZoneAddress(MRPC_FLASH_ZONE_FIRMWARE));
    // Zone 2 is neither configuration nor firmware; the answer is all ones, not 0.
    EXPECT_EQ(0xFFFFFFFFu, Zones_X.GetOtherZoneAddress(2));
  }
}

TEST_F(MrpcTest, ReadBackNeedsWholeWordsAndSplitSizesMustDivideThePage) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1, ":model=87"));
  auto pDrvIF_X = OpenDrvIF();
  MRPC *pMrpc_X = pDrvIF_X->GetMrpc();
  // 2566 bytes less the switch header: a last sub-buffer of 502 bytes.
  std::vector<uint8_t> Image_X(2566, 0x33);
  const uint32_t Kind_UL = SimFirmware_NS::SIM_SWITCH_IMAGE_FIRMWARE;
  std::memcpy(Image_X.data(), &Kind_UL, 4);
  CStateTexts Texts_X;
  // 502 is not a multiple of four (502 % 4 = 2), so the read-back refuses the last sub-buffer. The
  // failure comes in step 2 of 3, and the whole call then returns 0.
  EXPECT_EQ(0, pMrpc_X->WriteSwitchFlash(Image_X.data(), 2566, 1, MRPC_FLASH_ZONE_FIRMWARE, &Texts_X));
  EXPECT_TRUE(Texts_X.Has("Reading switch's firmware --> Step 2/3"));
  EXPECT_TRUE(Texts_X.Has("ReadFlashSubBuffer -> Bad arg -> NumberOfBytes_UW % (sizeof(ULONG) != 0)"));

  // Each accessor is built on the one before it, down to the driver interface, so the order of
  // these declarations matters: the lower ones are destroyed last.
  MRPC_Accessor Accessor_X(*pDrvIF_X, pMrpc_X->GetNotifierManager());
  MRPC_I2C_Accessor I2C_X(0, Accessor_X, pMrpc_X->GetNotifierManager());
  MRPC_IAP_I2C_Accessor Iap_X(I2C_X, pMrpc_X->GetNotifierManager());
  std::vector<uint8_t> Code_X(1000, 0x44);
  // A page of 1024 bytes is not a multiple of 300 (1024 % 300 = 124), so pieces of this size
  // cannot fill a page exactly. The message gives both sizes in hexadecimal, 400 and 12c.
  CSplitBuffer Split_X(Code_X.data(), 1000, 300);
  CStateTexts IapTexts_X;
  pMrpc_X->GetNotifierManager().RegisterNotifyFunctor(&IapTexts_X);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(0, Iap_X.UpgradeMicrocode(Split_X, 1));
  pMrpc_X->GetNotifierManager().UnregisterNotifyFunctor(&IapTexts_X);
  // The literal is split after \xB2 because C is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  EXPECT_TRUE(IapTexts_X.Has("Wrong buffer to write.IAP page size = 400. I\xB2" "C buffers' size = 12c. "));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));

  // A switch download's blocks hold at most 1000 bytes: larger ones are
  // refused before the switch hears of them.
  MRPC_Flash_Accessor Flash_X(Accessor_X, pMrpc_X->GetNotifierManager());
  std::vector<uint8_t> Big_X(2002, 0x55);
  // Two blocks of 1001 bytes, one byte over the limit: 3e9 against 3e8 in the message.
  CSplitBuffer Blocks_X(Big_X.data(), 2002, 1001);
  CStateTexts FlashTexts_X;
  pMrpc_X->GetNotifierManager().RegisterNotifyFunctor(&FlashTexts_X);
  EXPECT_EQ(0, Flash_X.WriteFlash(Blocks_X));
  pMrpc_X->GetNotifierManager().UnregisterNotifyFunctor(&FlashTexts_X);
  EXPECT_TRUE(FlashTexts_X.Has("Wrong buffer to write.Max sub buffer size = 3e8. Sub buffer's sizes = 3e9. "))
      << FlashTexts_X.mText;
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));
}
