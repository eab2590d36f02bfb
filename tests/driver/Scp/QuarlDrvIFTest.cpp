// The first family's driver interface base: firmware PROM, ARM co-processor
// and the firmware-upgrade mutex, against the simulated board.

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Misc/ArmUart.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/Scp/ScpTestSupport.h"
#include "sim/control/SimFirmwareControl.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

using namespace BoardProtocol_NS;
using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Runs the family's driver interface base through a small concrete subclass that supplies its
// register, mailbox and flash parameters. The fixture's Open creates the simulated board, sets
// whether it has an ARM, builds the interface and then clears the request log, so that a test sees
// only its own requests. Results are checked on several sides: returned codes, logged requests,
// shadow registers and properties of the simulated device, and the bytes its bootloader received.
// TearDown needs the interface alive to find the name of the upgrade mutex. The last test checks a
// plain code table and opens no board.
class CTestQuarlDrvIF : public CQuarlDrvIF {
public:
  // The parameters are handed over as functions because constructor arguments are evaluated before
  // the base exists, and Register_Factory must not be called on the object until then.
  CTestQuarlDrvIF(const CDriverDescription &Driver_X, bool Uart_B)
      : CQuarlDrvIF(
            BoardDescription(), Driver_X,
            [this, Uart_B] {
              // Without Uart_B both serial registers are null, which is how a test gets a board
              // that has an ARM but no serial port.
              return ArmParamsIn{0x01000000, 0, 0x08000000,
                                 Uart_B ? Register_Factory(ARM_UART_REG_BAR, ARM_UART_REG_STATUS) : nullptr,
                                 Uart_B ? Register_Factory(ARM_UART_REG_BAR, ARM_UART_REG_DATA) : nullptr, 0x03000000, 0};
            },
            [this] { return GstsParamsIn{Register_Factory(1, 0), 0x200}; }, [] { return GCMDParamsIn{1, 0x1}; },
            [] { return MailboxParamsIn{0, 1, 15, 10}; }, [] { return WatchdogParamsIn{18}; }, 0x03FF0000) {
    // The size counts 16-bit words: partition 1 starts at word 0x20000, and a partition holds
    // 0x40000 bytes.
    SetFlashPartitionWordSize(0x20000);
  }
  // These overrides only make the class complete; the tests here do not call them.
  uint32_t IFabInfo_GetSizeInUlong() override { return 0; }
  uint32_t IFabInfo_Read(uint32_t *, uint32_t) override { return DRV_STS_FEATURE_NOT_AVAILABLE; }
  uint32_t IFabInfo_Write(uint32_t *, uint32_t) override { return DRV_STS_FEATURE_NOT_AVAILABLE; }
  uint32_t Board_MicroblazeUpgrade(uint8_t *, uint32_t) override { return DRV_STS_FEATURE_NOT_AVAILABLE; }
  uint32_t Board_GetMicroblazeRevID(uint32_t *) override { return DRV_STS_FEATURE_NOT_AVAILABLE; }
  // Gives tests the two serial registers, so they can call the bootloader functions directly
  // without going through Board_ARMUpgrade.
  _MM32_REGISTER *UartStatus() { return Register_Factory(ARM_UART_REG_BAR, ARM_UART_REG_STATUS); }
  _MM32_REGISTER *UartData() { return Register_Factory(ARM_UART_REG_BAR, ARM_UART_REG_DATA); }
};

class QuarlDrvIF : public CSimTest {
protected:
  // The order matters: the board must exist before its property can be set, and the property is
  // set before the interface is built. The log and the error text are cleared last, so that
  // construction leaves no trace in a test's expectations.
  void Open(const std::string &Boards, const char *pDriver_c, const char *pDevice_c, bool Arm_B, bool Uart_B = true) {
    mpNamespace_X.reset(); // a namespace of the same name is made again
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    mNode = std::string(pDriver_c) + "0";
    ASSERT_TRUE(PokeProperty(mNode, DRVPROP_FAMILY_FEATURES, Arm_B ? 1 : 0));
    mpDrvIF_X = std::make_unique<CTestQuarlDrvIF>(CDriverDescription(pDriver_c, DRV_INTERFACE_VERSION, 0, pDevice_c),
                                                  Uart_B);
    ASSERT_EQ(0u, mpDrvIF_X->Board_IsOK());
    Trelvane::Dbg::ClearErrorMessage();
    ClearRequestLog();
  }
  // A shared memory object outlives the process that made it, so its file is removed by hand. The
  // lock's name already begins with a slash and is appended to the directory as it is. The lock is
  // asked for only when the board opened, since asking otherwise throws. A second call finds a
  // null pointer and does nothing.
  void TearDown() override {
    if (mpDrvIF_X && mpDrvIF_X->BoardIsOpened())
      unlink((std::string("/dev/shm") + mpDrvIF_X->GetFirmwareUpgradeLock().GetName()).c_str());
    mpDrvIF_X.reset();
  }
  // The PROM operations logged, with their word addresses.
  std::vector<std::pair<uint32_t, uint32_t>> PromRequests() {
    // In a PROM request, word 1 is the operation and word 2 the word address.
    std::vector<std::pair<uint32_t, uint32_t>> Requests_X;
    for (const CSimRequestLogEntry &Entry_X : RequestLog())
      if (Entry_X.Code_UL == IOCTL_FW_PROM)
        Requests_X.push_back({Entry_X.pWord_UL[1], Entry_X.pWord_UL[2]});
    return Requests_X;
  }
  std::string mNode;
  std::unique_ptr<CTestQuarlDrvIF> mpDrvIF_X;
};

TEST_F(QuarlDrvIF, PromReadInChunksWithProgress) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", false));
  std::vector<uint8_t> Data_X(30720);
  CProgressLog Progress_X;
  ASSERT_EQ(0u, mpDrvIF_X->Board_FWPROMRead(1, Data_X.data(), 30720, &Progress_X));
  // A read reports 0 at the start and 100 at the end. The 30720 bytes make two chunks of 15360
  // bytes, which add 0 and 50 in between.
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 50, 100}), Progress_X.mPercent_X);
  // Addresses count 16-bit words, so a chunk of 15360 bytes advances the address by 7680.
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 0x20000}, {0, 0x20000 + 7680}}), PromRequests());

  CProgressLog Empty_X;
  // An empty read fails with 10 but still reports its start and end, whereas an oversized one is
  // refused before any progress is reported.
  EXPECT_EQ(10u, mpDrvIF_X->Board_FWPROMRead(0, Data_X.data(), 0, &Empty_X));
  EXPECT_EQ((std::vector<uint32_t>{0, 100}), Empty_X.mPercent_X);
  CProgressLog TooBig_X;
  // One 16-bit word more than the 0x40000 bytes of a partition.
  EXPECT_EQ(3u, mpDrvIF_X->Board_FWPROMRead(0, Data_X.data(), 0x40002, &TooBig_X));
  EXPECT_TRUE(TooBig_X.mPercent_X.empty());
}

TEST_F(QuarlDrvIF, PromUpdateErasesWritesAndSetsTheCommandBit) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", false));
  std::vector<uint8_t> Image_X(0x40000);
  for (size_t Index_sz = 0; Index_sz < Image_X.size(); Index_sz++)
    Image_X[Index_sz] = static_cast<uint8_t>(Index_sz * 31 + 7);
  CProgressLog Progress_X;
  ASSERT_EQ(0u, mpDrvIF_X->Board_FWPROMUpdate(1, Image_X.data(), 0x40000, 0, &Progress_X));
  std::vector<std::pair<uint32_t, uint32_t>> Requests_X = PromRequests();
  // One start, two erases of 0x10000 words, the writes and one end. 262144 bytes in chunks of
  // 15360 make 17 full writes and a last one of 1024 bytes.
  ASSERT_EQ(1u + 2u + 18u + 1u, Requests_X.size());
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{FW_PROM_OP_START_OF_UPDATE, 0x20000}), Requests_X[0]);
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{FW_PROM_OP_ERASE, 0x20000}), Requests_X[1]);
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{FW_PROM_OP_ERASE, 0x30000}), Requests_X[2]);
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{FW_PROM_OP_END_OF_UPDATE, 0x20000}), Requests_X.back());
  EXPECT_EQ(0u, Progress_X.mPercent_X.front());
  EXPECT_EQ(100u, Progress_X.mPercent_X.back());
  uint32_t Shadow_UL = 0;
  // The command parameters given to the base name register 1 and mask 0x1, so a completed update
  // leaves bit 0 set there.
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Shadow_UL));
  EXPECT_EQ(1u, Shadow_UL & 1);
  std::vector<uint8_t> Read_X(0x40000);
  ASSERT_EQ(0u, mpDrvIF_X->Board_FWPROMRead(1, Read_X.data(), 0x40000, nullptr));
  EXPECT_EQ(Image_X, Read_X);
}

TEST_F(QuarlDrvIF, FailedPromEraseStillEndsTheUpdate) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", false));
  // The second partition starts beyond the simulated PROM: its erase fails.
  mpDrvIF_X->SetFlashPartitionWordSize(0x2000000);
  // Cleared beforehand, so the 0 read at the end shows that a failed update does not set the
  // command bit.
  ASSERT_TRUE(PokeShadowRegister(mNode, 1, 0));
  std::vector<uint8_t> Image_X(0x100, 0xAB);
  EXPECT_EQ(3u, mpDrvIF_X->Board_FWPROMUpdate(1, Image_X.data(), 0x100, 0, nullptr));
  std::vector<std::pair<uint32_t, uint32_t>> Requests_X = PromRequests();
  // Start, failed erase and end: no write is sent after the failure, and the caller gets the
  // erase's error even though the end request follows it.
  ASSERT_EQ(3u, Requests_X.size());
  EXPECT_EQ(uint32_t{FW_PROM_OP_ERASE}, Requests_X[1].first);
  EXPECT_EQ(uint32_t{FW_PROM_OP_END_OF_UPDATE}, Requests_X[2].first);
  uint32_t Shadow_UL = 1;
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Shadow_UL));
  EXPECT_EQ(0u, Shadow_UL);
}

TEST_F(QuarlDrvIF, ArmCommandsWithoutAnArm) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", false));
  uint32_t Revision_UL = 0;
  EXPECT_EQ(7u, mpDrvIF_X->Board_GetArmRevID(&Revision_UL));
  // The refusal still writes the output, so a caller that ignores the returned code sees all ones
  // rather than its old value.
  EXPECT_EQ(0xFFFFFFFFu, Revision_UL);
  uint32_t A_UL, B_UL;
  // The null pointer here and the empty image below still give 7, the answer for a missing ARM.
  EXPECT_EQ(7u, mpDrvIF_X->Board_GetArmSSN(&A_UL, &B_UL, nullptr));
  EXPECT_EQ(7u, mpDrvIF_X->Board_ARMUpgrade(nullptr, 0));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Cannot execute Board_ARMUpgrade because the board has no ARM"));
  EXPECT_EQ(0u, CountRequests(IOCTL_ARM_COMMAND));
}

TEST_F(QuarlDrvIF, ArmCommandCounts) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", true));
  std::vector<uint32_t> In_X(300, 5);
  std::vector<uint32_t> Out_X(300, 9);
  // 300 words each way are accepted. The output keeps its filler of 9 although the call succeeds,
  // so success does not mean that the output was written.
  EXPECT_EQ(0u, mpDrvIF_X->Board_ArmCmd(0, In_X.data(), 300, Out_X.data(), 300, nullptr));
  EXPECT_EQ(9u, Out_X[0]); // nothing copied back
  std::vector<CSimRequestLogEntry> Log_X = RequestLog();
  ASSERT_FALSE(Log_X.empty());
  // The request carries the full count of 300; it is not cut down.
  EXPECT_EQ(300u, Log_X.back().pWord_UL[3]);
  uint32_t A_UL = 0, B_UL = 0, C_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetArmSSN(&A_UL, &B_UL, &C_UL));
  EXPECT_EQ(0x22222222u, C_UL);
}

// The ARM's interrupt (source 39) is in the deferred mask while its process
// runs: added before the start command, taken out after the stop command.
TEST_F(QuarlDrvIF, ArmProcessCarriesItsInterruptSource) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", true));
  // Reads the mask from the simulated device itself, so the check does not rely on what the driver
  // interface believes.
  auto Mask = [&] {
    uint64_t Mask_ULL = 0;
    WithDevice(mNode, [&](SimState_NS::SimDevice &Device_X) { Mask_ULL = Device_X.DpcMask_ULL; });
    return Mask_ULL;
  };
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetArmProcess(1));
  // Source 39 is bit 39, and 1 << 39 is 0x8000000000.
  EXPECT_EQ(0x8000000000ull, Mask() & 0x8000000000ull);
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetArmProcess(0));
  EXPECT_EQ(0u, Mask() & 0x8000000000ull);
  // ARM commands are noted by their command number and mask requests by their request code, giving
  // one list that shows how they interleave. 15 starts the process and 10 stops it, as in the
  // mailbox parameters given to the base.
  std::vector<uint32_t> Commands_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_ARM_COMMAND || Entry_X.Code_UL == IOCTL_SET_DPC_INT_MASK ||
        Entry_X.Code_UL == IOCTL_CLR_DPC_INT_MASK)
      Commands_X.push_back(Entry_X.Code_UL == IOCTL_ARM_COMMAND ? Entry_X.pWord_UL[2] : Entry_X.Code_UL);
  EXPECT_EQ((std::vector<uint32_t>{IOCTL_SET_DPC_INT_MASK, 15, 10, IOCTL_CLR_DPC_INT_MASK}), Commands_X);
}

TEST_F(QuarlDrvIF, ArmUpgradeSequence) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", true));
  std::vector<uint8_t> Image_X(600);
  for (size_t Index_sz = 0; Index_sz < Image_X.size(); Index_sz++)
    Image_X[Index_sz] = static_cast<uint8_t>(Index_sz);
  // The image's second word is the revision it reports once running.
  Image_X[4] = 0x03, Image_X[5] = 0x02, Image_X[6] = 0, Image_X[7] = 0;
  // Set to a nonzero value so that the 0 found afterwards proves the upgrade cleared it.
  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_ARM_UPGRADE_STATE, 5));
  ASSERT_EQ(0u, mpDrvIF_X->Board_ARMUpgrade(Image_X.data(), 600));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_ARM_REVISION, &Value_UL));
  // The bytes 03 02 00 00 form the little-endian word 0x0203.
  EXPECT_EQ(0x0203u, Value_UL);
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_ARM_UPGRADE_STATE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Value_UL));
  // The mask joins the enable bit 0x08000000 and the boot field 0x03000000; a boot field of zero
  // is the normal boot.
  EXPECT_EQ(0x08000000u, Value_UL & 0x0B000000); // enabled, normal boot

  std::vector<uint8_t> Read_X(600);
  ASSERT_EQ(0u, mpDrvIF_X->Board_ARMRead(Read_X.data(), 600));
  EXPECT_EQ(Image_X, Read_X);
}

TEST_F(QuarlDrvIF, ArmUpgradeWithoutTheSerialPortIsRefused) {
  // The ARM is present and only the serial registers are null, so the 7 comes from the missing
  // port.
  ASSERT_NO_FATAL_FAILURE(Open("quarlf", "kavra-quarlf", "kavra-quarlf", true, false));
  uint8_t pImage_UB[8] = {};
  EXPECT_EQ(7u, mpDrvIF_X->Board_ARMUpgrade(pImage_UB, 8));
  EXPECT_EQ(7u, mpDrvIF_X->Board_ARMRead(pImage_UB, 8));
  // The ARM was not stopped.
  EXPECT_EQ(0u, CountRequests(IOCTL_ARM_COMMAND));
}

TEST_F(QuarlDrvIF, LongDeviceNamesGetTheirUpgradeMutex) {
  for (const char *pDriver_c : {"kavra-quarlf-asisdi", "kavra-quarlf-hmi"}) {
    // Drops the six characters of "kavra-" to get the name under which the simulator knows the
    // board.
    std::string Entry = std::string(pDriver_c).substr(6);
    ASSERT_NO_FATAL_FAILURE(Open(Entry, pDriver_c, pDriver_c, false));
    CDrvIFMutex &Lock_X = mpDrvIF_X->GetFirmwareUpgradeLock();
    EXPECT_TRUE(Lock_X.IsValid());
    EXPECT_EQ("/mutex-" + std::string(pDriver_c) + "_DRVIF0-0", Lock_X.GetName());
    uint8_t pImage_UB[4] = {1, 2, 3, 4};
    EXPECT_EQ(0u, mpDrvIF_X->Board_FWPROMUpdate(0, pImage_UB, 4, 1, nullptr));
    // Called by hand so that the interface and its mutex file are gone before the next board
    // opens. The framework's own call after the test then finds nothing left, or cleans up if an
    // assertion ended the loop early.
    TearDown();
  }
}

TEST_F(QuarlDrvIF, BoardThatDidNotOpen) {
  // The list has no quarlc, so that node is missing, while quarle exists but reports interface
  // version 1.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk,quarle:ifversion=1"));
  CTestQuarlDrvIF Missing_X(CDriverDescription("kavra-quarlc", DRV_INTERFACE_VERSION, 0, "kavra-quarlc"), true);
  // 0xFFFFFFFE stands for a node that is missing and 0xFFFFFFFF for a version mismatch. In both
  // cases there is no mutex, and asking for it throws instead of returning a useless reference.
  EXPECT_EQ(0xFFFFFFFEu, Missing_X.Board_IsOK());
  EXPECT_THROW(Missing_X.GetFirmwareUpgradeLock(), std::out_of_range);
  // A driver of another interface version: told apart from a missing node.
  CTestQuarlDrvIF Mismatch_X(CDriverDescription("kavra-quarle", DRV_INTERFACE_VERSION, 0, "kavra-quarle"), true);
  EXPECT_EQ(0xFFFFFFFFu, Mismatch_X.Board_IsOK());
  EXPECT_THROW(Mismatch_X.GetFirmwareUpgradeLock(), std::out_of_range);
}

// The family's board information: fourteen properties in the family's read
// order, each in its own field; the first refused read ends the load.
TEST_F(QuarlDrvIF, BoardInformationInTheFamilysReadOrder) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "kavra-quarlk", false));
  const std::vector<uint32_t> Order_X = {344, 338, 10, 345, 350, 346, 348, 349, 347, 351, 39, 40, 174, 175};
  for (uint32_t Property_UL : Order_X)
    ASSERT_TRUE(PokeProperty(mNode, Property_UL, Property_UL < 200 ? Property_UL + 0x100 : 0xA0000 + Property_UL))
        << Property_UL;
  ClearRequestLog();
  BOARD_INFO Info_X = {};
  ASSERT_EQ(0u, mpDrvIF_X->Board_LoadDriverProperties(&Info_X));
  std::vector<uint32_t> Asked_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_DRIVER_PROPERTY)
      Asked_X.push_back(Entry_X.pWord_UL[2]);
  EXPECT_EQ(Order_X, Asked_X);
  // The channel counts keep the property's low byte.
  EXPECT_EQ(39u, Info_X.NbPhysicalRx_UB);
  EXPECT_EQ(40u, Info_X.NbPhysicalTx_UB);
  EXPECT_EQ(174u, Info_X.NbLogicalRx_UB);
  EXPECT_EQ(175u, Info_X.NbLogicalTx_UB);
  EXPECT_EQ(0xA0000u + 344, Info_X.Info344_UL);
  EXPECT_EQ(0xA0000u + 338, Info_X.FamilyFeatures_UL);
  EXPECT_EQ(0xA0000u + 345, Info_X.Info345_UL);
  EXPECT_EQ(0xA0000u + 350, Info_X.Info350_UL);
  EXPECT_EQ(0x10Au, Info_X.BoardModel_UL);
  EXPECT_EQ(0xA0000u + 347, Info_X.Info347_UL);
  EXPECT_EQ(0xA0000u + 349, Info_X.FpgaFirmwareVersion_UL);
  EXPECT_EQ(0xA0000u + 348, Info_X.RequestedFpgaFirmwareVersion_UL);
  EXPECT_EQ(0xA0000u + 346, Info_X.Info346_UL);
  EXPECT_EQ(0xA0000u + 351, Info_X.Info351_UL);

  ClearRequestLog();
  // The fault hits the first property read. One logged request and a field still at zero show that
  // the load stopped there.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, DRV_STS_RESOURCE_NOT_AVAILABLE, 1));
  BOARD_INFO Refused_X = {};
  EXPECT_EQ(uint32_t{DRV_STS_RESOURCE_NOT_AVAILABLE}, mpDrvIF_X->Board_LoadDriverProperties(&Refused_X));
  EXPECT_EQ(1u, CountRequests(IOCTL_DRIVER_PROPERTY));
  EXPECT_EQ(0u, Refused_X.Info344_UL);
  EXPECT_EQ(uint32_t{DRV_STS_BAD_ARG}, mpDrvIF_X->Board_LoadDriverProperties(nullptr));
}

} // namespace

namespace {
// The bytes the simulated bootloader received.
std::vector<uint8_t> BootloaderLog(const std::string &Node) {
  std::vector<uint8_t> Log_X;
  // The bytes are copied inside the callback, so the returned vector does not depend on the
  // firmware state afterwards.
  SimControl_NS::WithFirmware(Node, [&](SimFirmware_NS::SimFirmwareState &State_X) {
    Log_X.assign(State_X.pArmLog_UB, State_X.pArmLog_UB + State_X.ArmLogBytes_UL);
  });
  return Log_X;
}
} // namespace

TEST_F(QuarlDrvIF, ArmBootloaderGetsEraseAndBlocksWithAddressAndChecksums) {
  ASSERT_NO_FATAL_FAILURE(Open("quarla", "kavra-quarla", "kavra-quarla", true));
  std::vector<uint8_t> Image_X(600);
  for (size_t i = 0; i < Image_X.size(); i++)
    Image_X[i] = static_cast<uint8_t>(i * 13 + 1);
  ASSERT_EQ(0u, mpDrvIF_X->Board_ARMUpgrade(Image_X.data(), 600));
  // Synchronisation, global erase, then 256, 256 and 88 bytes.
  std::vector<uint8_t> Expected_X = {0x7F, 0x43, 0xBC, 0xFF, 0x00};
  const uint32_t Blocks_UL[3][2] = {{0x08000000, 256}, {0x08000100, 256}, {0x08000200, 88}};
  size_t Offset_sz = 0;
  for (const auto &Block_UL : Blocks_UL) {
    Expected_X.insert(Expected_X.end(), {0x31, 0xCE});
    // The address goes out with its highest byte first, followed by the XOR of its four bytes. For
    // 0x08000100 that is 08 ^ 00 ^ 01 ^ 00 = 09.
    uint8_t Xor_UB = 0;
    for (int Shift_i = 24; Shift_i >= 0; Shift_i -= 8) {
      Expected_X.push_back(static_cast<uint8_t>(Block_UL[0] >> Shift_i));
      Xor_UB ^= Expected_X.back();
    }
    Expected_X.push_back(Xor_UB);
    // The length byte is the count minus one, so 256 fits as 0xFF and 88 becomes 0x57. It also
    // seeds the checksum, which then takes in each data byte.
    uint8_t Sum_UB = static_cast<uint8_t>(Block_UL[1] - 1);
    Expected_X.push_back(Sum_UB);
    for (uint32_t i = 0; i < Block_UL[1]; ++i, ++Offset_sz) {
      Expected_X.push_back(Image_X[Offset_sz]);
      Sum_UB ^= Image_X[Offset_sz];
    }
    Expected_X.push_back(Sum_UB);
  }
  std::vector<uint8_t> Log_X = BootloaderLog(mNode);
  EXPECT_EQ(Expected_X, Log_X);
  // The second block's address: 08 00 01 00 and 09; the last length byte 0x57.
  const uint8_t pSecond_UB[] = {0x31, 0xCE, 0x08, 0x00, 0x01, 0x00, 0x09, 0xFF};
  EXPECT_NE(Log_X.end(), std::search(Log_X.begin(), Log_X.end(), std::begin(pSecond_UB), std::end(pSecond_UB)));
  // A full block takes 2 + 5 + 1 + 256 + 1 = 265 bytes. After the 5 opening bytes and two such
  // blocks, the third length byte follows its command and address, at index 5 + 530 + 7 = 542.
  EXPECT_EQ(0x57, Log_X[5 + 2 * (2 + 5 + 1 + 256 + 1) + 2 + 5]);
}

TEST_F(QuarlDrvIF, ArmBootloaderStepsThatAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Open("quarla", "kavra-quarla", "kavra-quarla", true));
  // The bootloader function is called directly below, so the test stops the ARM process itself.
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetArmProcess(0));
  // An empty image still erases the whole flash.
  ASSERT_EQ(1, ARMUART_FlashUpgrade(mpDrvIF_X->UartStatus(), mpDrvIF_X->UartData(), nullptr, 0, nullptr));
  EXPECT_EQ((std::vector<uint8_t>{0x7F, 0x43, 0xBC, 0xFF, 0x00}), BootloaderLog(mNode));

  // A refused block ends the transfer at once: no third block is tried.
  ASSERT_NO_FATAL_FAILURE(Open("quarla", "kavra-quarla", "kavra-quarla", true));
  // The simulated bootloader refuses the second write block, out of the three that 600 bytes need.
  SimControl_NS::WithFirmware(mNode, [](SimFirmware_NS::SimFirmwareState &State_X) { State_X.ArmNackWriteBlock_UL = 2; });
  uint32_t Revision_UL = 0;
  // The real revision is remembered and then overwritten with 0x5A5A, so finding it again after
  // the failed upgrade proves that the upgrade wrote it back.
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetArmRevID(&Revision_UL));
  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_ARM_REVISION, 0x5A5A));
  ClearRequestLog();
  std::vector<uint8_t> Image_X(600, 0x11);
  EXPECT_EQ(DRV_STS_IO_ERROR, mpDrvIF_X->Board_ARMUpgrade(Image_X.data(), 600));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("ARMUART_FlashUpgrade fails"));
  // The ARM stays stopped in its bootloader; the revision it answers is
  // still recorded.
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_ARM_REVISION, &Value_UL));
  EXPECT_EQ(Revision_UL, Value_UL);
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Value_UL));
  // The enable bit 0x08000000 is set together with 0x01000000 in the boot field, unlike the
  // 0x08000000 left by a successful upgrade.
  EXPECT_EQ(0x09000000u, Value_UL & 0x0B000000);
  for (const CSimRequestLogEntry &Entry_X : RequestLog()) {
    if (Entry_X.Code_UL == IOCTL_ARM_COMMAND) {
      EXPECT_NE(15u, Entry_X.pWord_UL[2]) << "the ARM process was started again";
    }
  }
  std::vector<uint8_t> Log_X = BootloaderLog(mNode);
  const uint8_t pWrite_UB[] = {0x31, 0xCE};
  size_t Writes_sz = 0;
  // Counts the write commands sent. Stepping two bytes past a match keeps the same pair from being
  // found again, and the image's 0x11 bytes cannot form one.
  for (auto It = Log_X.begin();
       (It = std::search(It, Log_X.end(), std::begin(pWrite_UB), std::end(pWrite_UB))) != Log_X.end(); It += 2)
    ++Writes_sz;
  EXPECT_EQ(2u, Writes_sz);
}

TEST_F(QuarlDrvIF, ArmBootloaderThatNeverSynchronisesIsTried501Times) {
  ASSERT_NO_FATAL_FAILURE(Open("quarla", "kavra-quarla", "kavra-quarla", true));
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetArmProcess(0));
  SimControl_NS::WithFirmware(mNode, [](SimFirmware_NS::SimFirmwareState &State_X) {
    // Far more refusals than the attempts made, so the function must give up by its own limit.
    State_X.ArmSyncRefusals_UL = 0xFFFFFFFF;
  });
  uint8_t pImage_UB[4] = {1, 2, 3, 4};
  EXPECT_EQ(0, ARMUART_FlashUpgradeOldWay(mpDrvIF_X->UartStatus(), mpDrvIF_X->UartData(), pImage_UB, 4, nullptr));
  std::vector<uint8_t> Log_X = BootloaderLog(mNode);
  // The log holds synchronisation bytes only: without an answer, neither an erase nor a write is
  // sent.
  EXPECT_EQ(std::vector<uint8_t>(501, 0x7F), Log_X);
}

// The family's TX scenario codes that QuarlC and QuarlMa write alike: at
// start and through a scenario change, with the start code of scenarios 5, 6
// and 7 the platform's (5, or 1 on QuarlC's keyer models).
TEST(QuarlTxScenarioCode, FamilyTable) {
  struct Case {
    uint32_t Scenario_UL, Std_UL;
    bool AtStart_B;
    uint32_t StartCode_UL, Code_UL;
  };
  // Scenario 5 at start returns the start code passed in, and later it returns 1. Scenario 6 with
  // standard 19 gives 4 although the start code is 5, so there the standard decides first; with
  // standard 22 the start code is used. Scenario 16 gives 2 at start and 1 later. Scenarios 4, 9
  // and 23 have no code and must return the marker instead.
  const Case CASES[] = {
      {0, 2, true, 5, 1},   {2, 2, false, 5, 1},  {3, 2, true, 5, 2},   {5, 2, true, 5, 5},   {7, 2, true, 1, 1},
      {5, 2, false, 5, 1},  {6, 19, true, 5, 4},  {6, 41, false, 5, 4}, {6, 22, true, 5, 5},  {6, 36, false, 5, 1},
      {16, 2, true, 5, 2},  {16, 2, false, 5, 1}, {8, 2, true, 5, 7},   {17, 2, false, 5, 7}, {19, 2, true, 5, 8},
      {20, 2, true, 5, 9},  {21, 2, true, 5, 10}, {22, 2, true, 5, 11}, {4, 2, true, 5, NO_TX_SCENARIO_CODE},
      {9, 2, true, 5, NO_TX_SCENARIO_CODE},       {23, 2, false, 5, NO_TX_SCENARIO_CODE},
  };
  for (const Case &C_X : CASES) {
    // Names the row in a failure message, since the rows share one expectation.
    SCOPED_TRACE(testing::Message() << "scenario " << C_X.Scenario_UL << " standard " << C_X.Std_UL
                                    << (C_X.AtStart_B ? " at start" : " later"));
    EXPECT_EQ(C_X.Code_UL, TxScenarioCode(C_X.Scenario_UL, C_X.Std_UL, C_X.AtStart_B, C_X.StartCode_UL));
  }
}
