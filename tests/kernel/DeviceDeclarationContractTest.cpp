// What a board declares at identification, across the seam: the driver
// properties the kernel object writes on kcore when it identifies a model
// are the ones the simulated device of that model gives the library. The
// running firmware version is the one the kernel object reads from the
// simulated device's version register, and its firmware check finds the
// board in the state the simulated device reports.

#include "QuarlFFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "kernel/QuarlG/QuarlGDrvBoard.h"
#include "sim/control/SimControl.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t FPGA_VERSION_REGISTER = 0x18; // BAR 1

// A simulated device: its words at the given properties, its board state
// and its FPGA version register.
struct SIM_DEVICE {
  std::vector<uint32_t> Words;
  uint32_t BoardState_UL = 0xDEADBEEF;
  uint32_t VersionRegister_UL = 0xDEADBEEF;
};

SIM_DEVICE SimulatedDevice(const std::string &Boards, const char *pNode_c, const std::vector<uint32_t> &Properties) {
  const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
  SimControl_NS::CSimNamespace Machine_X(std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Boards);
  EXPECT_TRUE(Machine_X.IsValid()) << Machine_X.Error();
  SIM_DEVICE Device_X;
  for (uint32_t Property_UL : Properties) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(pNode_c, Property_UL, &Value_UL)) << Property_UL;
    Device_X.Words.push_back(Value_UL);
  }
  EXPECT_TRUE(SimControl_NS::PeekProperty(pNode_c, SkelDrvProtocol_NS::DRVPROP_BOARD_STATE, &Device_X.BoardState_UL));
  EXPECT_TRUE(SimControl_NS::PeekRegister(pNode_c, 1, FPGA_VERSION_REGISTER, &Device_X.VersionRegister_UL));
  Trelvane::Dbg::ClearErrorMessage();
  return Device_X;
}

std::vector<uint32_t> Range(uint32_t First_UL, uint32_t Last_UL) {
  std::vector<uint32_t> Properties;
  for (uint32_t p = First_UL; p <= Last_UL; p++)
    Properties.push_back(p);
  return Properties;
}

// ---- QuarlF: the identification words of each model ------------------------------------------------

// Product family, running firmware, capability words, board type, expected
// firmware, identification result, the per-model values and the board time
// clock.
const std::vector<uint32_t> QF_WORDS = {352, 353, 358, 359, 360, 361, 362, 363, 364, 365, 367, 369};

struct QF_MODEL_CASE {
  uint32_t Model_UL, DeviceId_UL;
  int32_t Flash_i;    // -1: no configuration in flash
  int32_t HwVersion_i; // -1: no fabrication information
  uint32_t FpgaId_UL;
};

class QuarlFDeclarationTest : public QuarlFFixture {};

TEST_F(QuarlFDeclarationTest, SimulatedModelGivesWhatTheKernelObjectDeclares) {
  const QF_MODEL_CASE pCase_X[] = {
      {70, QUARLF_DEVID_1C_A, -1, -1, 0},      {81, QUARLF_DEVID_1C_B, -1, -1, 0},
      {98, QUARLF_DEVID_12G, 98, 0x20003, 0},  {95, QUARLF_DEVID_12G, -1, 0x20003, 0},
      {86, QUARLF_DEVID_12G, 95, 0x20002, 0},  {94, QUARLF_DEVID_12G_4C, -1, -1, 0},
      {100, QUARLF_DEVID_12G_4C, -1, -1, 1},
  };
  for (const QF_MODEL_CASE &C : pCase_X) {
    SCOPED_TRACE(::testing::Message() << "model " << C.Model_UL);
    const SIM_DEVICE Sim_X = SimulatedDevice("quarlf:model=" + std::to_string(C.Model_UL), "kavra-quarlf0", QF_WORDS);
    K.Flash.clear();
    std::fill(std::begin(K.Prop), std::end(K.Prop), 0u);
    K.BoardState_UL = 0xFFFFFFFF;
    K.SetReg(1, FPGA_VERSION_REGISTER, Sim_X.VersionRegister_UL);
    ASSERT_EQ(1u, Identify(C.DeviceId_UL, C.Flash_i, C.HwVersion_i, C.FpgaId_UL));
    ASSERT_EQ(C.Model_UL, K.Model_UL);
    std::vector<uint32_t> Kernel;
    for (uint32_t Property_UL : QF_WORDS)
      Kernel.push_back(K.Prop[Property_UL]);
    EXPECT_EQ(Kernel, Sim_X.Words);
    EXPECT_EQ(K.BoardState_UL, Sim_X.BoardState_UL);
  }
}

// ---- QuarlG: the flash layout, the data bound, the firmware and the clock -----------------------------

// The QuarlG kernel object probes a device of the PCI device ID.
void ProbeQuarlG(KCore_NS::CKDevice &K, uint32_t DeviceId_UL) {
  GL_DrvParam_X = {};
  K.Vendor_UL = QUARLG_VENDOR_ID;
  K.DeviceId_UL = DeviceId_UL;
  K.Version_X.pSerial_UL[0] = 0x5E5E;
  K.OnWrite = [](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t) { return Bar_UL == 1 && Offset_UL == 0x18; };
  Board_QuarlG_PreInit(K.Dev());
  ASSERT_EQ(1u, Board_QuarlG_DeviceAdd(K.Dev()));
}

TEST(QuarlGDeclaration, SimulatedModelGivesTheKernelObjectsFlashLayout) {
  const struct {
    uint32_t DeviceId_UL;
    const char *pBoards_c;
  } pCase_X[] = {{QUARLG_DEVID_SDI_A, "quarlg:model=90"}, {QUARLG_DEVID_HDMI, "quarlg:model=99"}};
  std::vector<uint32_t> Properties = Range(QGPROP_FLASH_FIRST, QGPROP_FLASH_FIRST + 17);
  Properties.push_back(QGPROP_MAX_MEMORY);
  Properties.push_back(QGPROP_FW_RUNNING);
  Properties.push_back(QGPROP_REF_CLOCK);
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(C.pBoards_c);
    const SIM_DEVICE Sim_X = SimulatedDevice(C.pBoards_c, "kavra-quarlg0", Properties);
    KCore_NS::CKDevice K{"quarlg", 5};
    K.SetReg(1, FPGA_VERSION_REGISTER, Sim_X.VersionRegister_UL);
    ASSERT_NO_FATAL_FAILURE(ProbeQuarlG(K, C.DeviceId_UL));
    std::vector<uint32_t> Kernel;
    for (uint32_t Property_UL : Properties)
      Kernel.push_back(K.Prop[Property_UL]);
    EXPECT_EQ(Kernel, Sim_X.Words);
  }
  KCore_NS::TakeLog();
}

} // namespace

// The channels of the boards with HDMI: counts, types and the DV index shift
// the kernel object declares are those of the simulated board set that
// gives them.
TEST(QuarlGDeclaration, SimulatedHdmiBoardsHaveTheKernelObjectsChannels) {
  using namespace SkelDrvProtocol_NS;
  const struct {
    uint32_t DeviceId_UL;
    const char *pBoards_c;
  } pCase_X[] = {{QUARLG_DEVID_HDMI, "quarlg:model=99:rx=4:tx=0"}, {QUARLG_DEVID_SDI_HDMI, "quarlg:model=96:rx=2:tx=2"}};
  std::vector<uint32_t> Properties = {DRVPROP_NB_RX_CHANNELS, DRVPROP_NB_TX_CHANNELS};
  for (uint32_t c = 0; c < 4; ++c)
    Properties.insert(Properties.end(), {DRVPROP_RX_CHANNEL_TYPE_0 + c, DRVPROP_TX_CHANNEL_TYPE_0 + c});
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(C.pBoards_c);
    KCore_NS::CKDevice K{"quarlg", 5};
    ASSERT_NO_FATAL_FAILURE(ProbeQuarlG(K, C.DeviceId_UL));
    // What the kernel object hands the core in its common-properties record.
    std::vector<uint32_t> Kernel = {K.PhysRx_UL, K.PhysTx_UL};
    for (uint32_t c = 0; c < 4; ++c)
      Kernel.insert(Kernel.end(), {K.ChannelType[0][c], K.ChannelType[1][c]});
    ASSERT_EQ(136u, K.CommonRecord.size());
    uint64_t Capabilities_ULL = 0;
    std::memcpy(&Capabilities_ULL, K.CommonRecord.data() + 120, 8);
    EXPECT_EQ(Kernel, SimulatedDevice(C.pBoards_c, "kavra-quarlg0", Properties).Words);
    const std::vector<uint32_t> Features = SimulatedDevice(C.pBoards_c, "kavra-quarlg0", {DRVPROP_FAMILY_FEATURES}).Words;
    ASSERT_EQ(1u, Features.size());
    EXPECT_EQ(Capabilities_ULL & 0x40000000u, Features[0] & 0x40000000u);
  }
  KCore_NS::TakeLog();
}
