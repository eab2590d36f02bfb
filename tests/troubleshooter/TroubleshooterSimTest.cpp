// The troubleshooter's commands on simulated boards, through its command
// line: the report (with the machine's system block left out or masked), its
// exit codes, a stream another process started, and the logging command on a
// fixture root.

#include "command_line.h"
#include "information.h"
#include "system.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"
#include "wrapper/board.h"
#include "wrapper/board_component_creator.h"
#include "wrapper/component_map.h"
#include "wrapper/components/sdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <unistd.h>

using namespace Trelvane::TroubleShooter;
namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::function<int(ForkedChild::Channel &)> running_stream(ZEP_STREAMTYPE type, uint32_t mode,
                                                          bool (*set_up)(void *stream));

class TroubleshooterSimTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(root_.Path().empty());
    fs::create_directories(root_.Path() + "/etc/modprobe.d");
  }
  void TearDown() override { Trelvane::Wrapper::ComponentCreatorsManager::instance().reset(); }

  // Each "kavra-quarla" node gets a driver index of this process's own, so
  // that the named board objects of parallel tests never meet.
  void UseBoards(const std::string &boards, uint32_t quarlas, const std::string &node = "kavra-quarla") {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    namespace_.reset();
    namespace_ = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(info->test_suite_name()) + "." + info->name(), boards);
    ASSERT_TRUE(namespace_->IsValid()) << namespace_->Error();
    for (uint32_t k = 0; k < quarlas; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(node + std::to_string(k),
                                              SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * 4 + k));
  }

  Outcome run(std::vector<std::string> words) {
    words.insert(words.begin(), "troubleshooter");
    std::vector<const char *> argv;
    for (const std::string &w : words)
      argv.push_back(w.c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run_command_line(static_cast<int>(argv.size()), argv.data(), Logging::Files::under(root_.Path()));
    Outcome result{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return result;
  }

  // The report without the system block while a child process runs one
  // stream on board 0.
  Outcome report_while_running(ZEP_STREAMTYPE type, uint32_t mode, bool (*set_up)(void *stream)) {
    ForkedChild child(running_stream(type, mode, set_up));
    EXPECT_TRUE(child.Receive('S'));
    Outcome r = run({"info", "--no-system-info"});
    child.Send('Q');
    EXPECT_EQ(0, child.Join());
    return r;
  }

  std::string config() const {
    std::ifstream file(root_.Path() + "/etc/zephrinhd.conf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  TempDir root_;
  std::unique_ptr<SimControl_NS::CSimNamespace> namespace_;
};

const char kQuarlABlock[] = "1. ZephrinHD board type 1\n"
                            "\tBoard ID: 0\n"
                            "\tReference count: 1\n"
                            "\tSerial number: 0x00000000000000000000004200001000\n"
                            "\tPCIe: ZEP_BUSTYPE_PCIe_gen2, 4 lanes\n"
                            "\tFirmware version: 0x00010203\n"
                            "\tFirmware requested version: 0x00010203\n"
                            "\tTemperature: 49\n"
                            "\tGenlock: ZEP_GENLOCK_LOCAL, ZEP_VIDEOSTD_S274M_1080p_25Hz, no ref\n"
                            "\tRXs:\n"
                            "\t\tRX0:\n"
                            "\t\t\tdetected:\n"
                            "\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
                            "\t\t\t\tZEP_INTERFACE_HD_292_1\n"
                            "\t\t\t\tZEP_CLOCKDIV_1\n"
                            "\t\t\tNo stream started\n"
                            "\n"
                            "\t\tRX1:\n"
                            "\t\t\tdetected:\n"
                            "\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
                            "\t\t\t\tZEP_INTERFACE_HD_292_1\n"
                            "\t\t\t\tZEP_CLOCKDIV_1\n"
                            "\t\t\tNo stream started\n"
                            "\n"
                            "\tTXs:\n"
                            "\t\tTX0:\n"
                            "\t\t\tNo stream started\n"
                            "\n"
                            "\t\tTX1:\n"
                            "\t\t\tNo stream started\n"
                            "\n"
                            "\n";

const char kGatewayBlock[] = "2. ZephrinHD board type 1\n"
                             "\tBoard ID: 0\n"
                             "\tReference count: 0\n"
                             "\tSerial number: 0x000000005A00000100A5000053570100\n"
                             "\tFirmware version: 0x00000000\n"
                             "\tFirmware requested version: 0x00000000\n"
                             "\tTemperature: 0\n";

// A simulated QuarlK down to its RX list, and its unplugged RX1 to the end.
const std::string kQuarlKHead = "1. ZephrinHD board type 2\n"
                                "\tBoard ID: 0\n"
                                "\tReference count: 1\n"
                                "\tSerial number: 0x00000000000000000000004B00002000\n"
                                "\tPCIe: ZEP_BUSTYPE_PCIe_gen2, 4 lanes\n"
                                "\tFirmware version: 0x00020104\n"
                                "\tFirmware requested version: 0x00020104\n"
                                "\tTemperature: 49\n"
                                "\tRXs:\n";
const char kQuarlKUnpluggedRx1[] = "\t\tRX1:\n"
                                   "\t\t\tNo signal detected\n"
                                   "\t\t\tNo stream started\n"
                                   "\n"
                                   "\n";

// The body of a child process that opens a stream on board 0, sets it up,
// starts it, says 'S', and at 'Q' stops and closes everything; its exit
// status names the step that failed.
std::function<int(ForkedChild::Channel &)> running_stream(ZEP_STREAMTYPE type, uint32_t mode,
                                                          bool (*set_up)(void *stream)) {
  return [type, mode, set_up](ForkedChild::Channel &parent) {
    void *board = nullptr;
    void *stream = nullptr;
    if (ZEP_OpenBoardHandle(0, &board, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    if (ZEP_OpenStreamHandle(board, type, mode, nullptr, &stream, nullptr) != ZEPERR_NOERROR)
      return 2;
    if (!set_up(stream) || ZEP_StartStream(stream) != ZEPERR_NOERROR)
      return 3;
    parent.Send('S');
    if (!parent.Receive('Q'))
      return 4;
    ZEP_StopStream(stream);
    ZEP_CloseStreamHandle(stream);
    ZEP_CloseBoardHandle(board);
    return 0;
  };
}

bool set_1080i50(void *stream) {
  return ZEP_SetStreamProperty(stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) == ZEPERR_NOERROR;
}

// The system block with the machine's own texts replaced by <...>.
std::string masked(std::string text) {
  text = std::regex_replace(text, std::regex("\tOS: [^\n]*\n"), "\tOS: <os>\n");
  text = std::regex_replace(text, std::regex("(\t\t[A-Za-z_-]+: )[^\n]*\n"), "$1<found>\n");
  return text;
}

const char kMaskedSystemBlock[] = "\nSystem:\n\tOS: <os>\n\nSDK:\n\tAPI:\n"
                                  "\t\tZephrinHD: <found>\n\t\tZephrinHD_Audio: <found>\n\t\tZephrinHD_Vbi: <found>\n"
                                  "\t\tZephrinHD_VbiData: <found>\n\tDriver:\n\t\tKAVRA-QuarlA: <found>\n"
                                  "\t\tZENTO-BrennA: <found>\n\t\tKAVRA-GWY: <found>\n";

TEST_F(TroubleshooterSimTest, ReportOfASimulatedQuarlAAndGateway) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2,gwy", 1));
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::string("Detected 2 devices (1 boards, 1 gateways):\n") + kQuarlABlock + kGatewayBlock, r.out);

  // No command at all: the whole report, system block first.
  r = run({});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string(kMaskedSystemBlock) + "Detected 2 devices (1 boards, 1 gateways):\n" + kQuarlABlock +
                kGatewayBlock,
            masked(r.out));
}

TEST_F(TroubleshooterSimTest, ReportOfASimulatedQuarlAWithItsKeyer) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:model=35", 1));
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  // The keyer lines sit between the genlock line and the channels; a keyer
  // nobody enabled shows its state alone.
  std::string block = std::regex_replace(kQuarlABlock, std::regex("board type 1\n"), "board type 35\n");
  block = std::regex_replace(block, std::regex("(no ref\n)"), "$1\tKeyer 0:\n\t\tDisabled\n");
  EXPECT_EQ("Detected 1 devices (1 boards, 0 gateways):\n" + block, r.out);
}

TEST_F(TroubleshooterSimTest, ReportOfASimulatedQuarlKWithItsHdmiInputs) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:tx=0", 1, "kavra-quarlk"));
  // RX1 unplugged: the channel says so; RX0 keeps its HDMI source.
  ASSERT_TRUE(SimControl_NS::PokeRegister("kavra-quarlk0", 1, 0xFF04, 0));
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  // No genlock line, no TX list. The DV channel's detected values are read
  // through a running stream, so with none started its "detected:" heading
  // stands alone.
  EXPECT_EQ("Detected 1 devices (1 boards, 0 gateways):\n"
            + kQuarlKHead + "\t\tRX0:\n"
            "\t\t\tdetected:\n"
            "\t\t\tNo stream started\n"
            "\n"
            + kQuarlKUnpluggedRx1,
            r.out);
}

TEST_F(TroubleshooterSimTest, DevicesAreNumberedBoardsFirstAndAnIdOutsideIsRefused) {
  // The gateway comes first in the set, and last in the report.
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy,quarla", 1));
  Outcome r = run({"info", "--no-system-info", "--id", "2"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::regex_replace(std::string("Detected 2 devices (1 boards, 1 gateways):\n") + kGatewayBlock,
                               std::regex("0x000000005A00000100A5000053570100"), "0x000000005A00000000A5000053570000"),
            r.out);
  r = run({"info", "--no-system-info", "--id", "1"});
  EXPECT_EQ(0u, r.out.find(std::string("Detected 2 devices (1 boards, 1 gateways):\n") + kQuarlABlock));
  for (const char *id : {"0", "3"}) {
    r = run({"info", "--no-system-info", "--id", id});
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(std::string("**Error: Invalid device index (") + id + "). Should be between 1 and 2\n", r.err);
  }
  // Devices off: the id is not looked at.
  r = run({"info", "--no-system-info", "--no-devices-info", "--id", "0"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.out + r.err);
}

TEST_F(TroubleshooterSimTest, WithoutBoardsTheSystemBlockThenNoDevice) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("", 0));
  Outcome r = run({"info"});
  EXPECT_EQ(3, r.status);
  EXPECT_EQ(kMaskedSystemBlock, masked(r.out));
  EXPECT_EQ("**Error: No device detected. Have you installed the appropriate TRELVANE driver?\n", r.err);
  r = run({"info", "--no-devices-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(kMaskedSystemBlock, masked(r.out));
  EXPECT_EQ("", r.err);
}

TEST_F(TroubleshooterSimTest, AFamilyTheLibraryCannotOpenIsLeftOutWithItsReason) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp:ifversion=1,quarla", 1));
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string("Detected 2 devices (2 boards, 0 gateways):\n") + kQuarlABlock, r.out);
  EXPECT_EQ(0u, r.err.find("Failed to open board handle (API error 35 --> The loaded Zephrin library is not "
                           "compatible with the installed driver)\n"))
      << r.err;
  EXPECT_NE(std::string::npos, r.err.find("Library version doesn't match the driver version")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("\n\n")) << r.err;
}

TEST_F(TroubleshooterSimTest, AFailureOfAnyKindWhileOneBoardIsReadCostsOnlyThatBoard) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla,quarla", 2));
  // The first board opened gets a genlock whose index no property table
  // has: reading it throws the standard bounds error, not the library's.
  struct BrokenGenlockCreator : Trelvane::Wrapper::BoardComponentCreator {
    Trelvane::Wrapper::Owned<Trelvane::Wrapper::BoardComponents::Sdi>
    sdi(Trelvane::Wrapper::IHandleManager &handles, Trelvane::Wrapper::ICapabilityManager &capabilities,
        Trelvane::Wrapper::IPropertyManager &properties,
        Trelvane::Wrapper::IChannelPropertyManager &channel_properties) const override {
      if (built_++ != 0)
        return BoardComponentCreator::sdi(handles, capabilities, properties, channel_properties);
      auto parts = std::make_unique<Trelvane::Wrapper::ComponentMap>();
      Trelvane::Wrapper::push_component(
          *parts, std::make_unique<Trelvane::Wrapper::BoardComponents::SdiComponents::Genlock>(2, properties,
                                                                                                 capabilities));
      return std::make_unique<Trelvane::Wrapper::BoardComponents::Sdi>(handles, properties, capabilities,
                                                                        std::move(parts));
    }
    mutable int built_ = 0;
  };
  Trelvane::Wrapper::ComponentCreatorsManager::instance().board_creator = std::make_unique<BrokenGenlockCreator>();
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status) << r.err;
  // Board 1 is left out with its error; board 2 is reported whole.
  EXPECT_EQ(0u, r.out.find("Detected 2 devices (2 boards, 0 gateways):\n2. ZephrinHD board type 1\n"
                           "\tBoard ID: 1\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\tGenlock: ZEP_GENLOCK_LOCAL")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\t\tTX1:\n\t\t\tNo stream started\n\n\n")) << r.out;
  EXPECT_EQ(0u, r.err.find("**Error: ")) << r.err;
  EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
}

TEST_F(TroubleshooterSimTest, KeyersBeyondThoseThePropertiesNameAreNotRead) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:model=35", 1));
  // Five keyer components, the last one a fifth keyer of its own: only the
  // four the board properties name are read.
  struct FiveKeyersCreator : Trelvane::Wrapper::BoardComponentCreator {
    Trelvane::Wrapper::OwnedList<Trelvane::Wrapper::BoardComponents::Keyer>
    keyers(Trelvane::Wrapper::ICapabilityManager &capabilities,
           Trelvane::Wrapper::IPropertyManager &properties) const override {
      Trelvane::Wrapper::OwnedList<Trelvane::Wrapper::BoardComponents::Keyer> list;
      for (unsigned int index : {0u, 0u, 0u, 0u, 4u})
        list.push_back(std::make_unique<Trelvane::Wrapper::BoardComponents::Keyer>(index, properties, capabilities));
      return list;
    }
  };
  Trelvane::Wrapper::ComponentCreatorsManager::instance().board_creator = std::make_unique<FiveKeyersCreator>();
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find("\tKeyer 3:\n\t\tDisabled\n")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("\tKeyer 4:")) << r.out;
}

TEST_F(TroubleshooterSimTest, APlainAsiOutputPrintsAsAsiAsItsInputDoes) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-asisdi", 0));
  // The board mutex names of this driver leave two digits for the board
  // number: one of this process's own, never the SDI/ASI suite's 57.
  const uint32_t number = 10 + static_cast<uint32_t>(getpid()) % 90;
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlf-asisdi0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                          number == 57 ? 58 : number));
  Outcome r = run({"info", "--no-system-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find("\t\tTX0:\n\t\t\tTX Asi stream detected : not implemented yet\n"))
      << r.out;
}

TEST_F(TroubleshooterSimTest, AStreamAnotherProcessStartedShowsInTheReport) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2", 1));
  // The child opens and starts the stream before this process opens anything.
  Outcome r = report_while_running(ZEP_ST_RX1, ZEP_SDI_STPROC_JOINED, set_1080i50);
  EXPECT_EQ(0, r.status);
  const std::string rx1 = "\t\tRX1:\n"
                          "\t\t\tdetected:\n"
                          "\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
                          "\t\t\t\tZEP_INTERFACE_HD_292_1\n"
                          "\t\t\t\tZEP_CLOCKDIV_1\n"
                          "\t\t\tstarted:\n"
                          "\t\t\t\tstream type: ZEP_ST_RX1\n";
  EXPECT_NE(std::string::npos, r.out.find(rx1)) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\t\t\t\t\tunavailable: 0\n")) << r.out;
  // The queue of the other process's stream is read as well: its filling,
  // then the stream's SDI values.
  EXPECT_NE(std::string::npos, r.out.find("\t\t\t\tbuffer queue filling: 0\n")) << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("\t\t\t\tZEP_SDI_STPROC_JOINED\n\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"))
      << r.out;
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find("\tReference count: 2\n")) << r.out;
  // RX0 runs nothing of its own.
  EXPECT_NE(std::string::npos, r.out.find("\t\t\t\tZEP_CLOCKDIV_1\n\t\t\tNo stream started\n\n\t\tRX1:")) << r.out;
}

TEST_F(TroubleshooterSimTest, AnOutputAnotherProcessStartedShowsItsOwnValues) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2", 1));
  Outcome r = report_while_running(ZEP_ST_TX1, ZEP_SDI_STPROC_JOINED, set_1080i50);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  // An output has no detected part and no receive drop counters; it has its
  // queue's preload and the on-board queue, and says whether it is genlocked.
  // The counters that move with the real clock are masked.
  const std::string out =
      std::regex_replace(r.out, std::regex("(drops|filling): [0-9]+\n"), "$1: <n>\n");
  EXPECT_NE(std::string::npos, out.find("\t\tTX0:\n"
                                        "\t\t\tNo stream started\n"
                                        "\n"
                                        "\t\tTX1:\n"
                                        "\t\t\tstarted:\n"
                                        "\t\t\t\tstream type: ZEP_ST_TX1\n"
                                        "\t\t\t\tdrops: <n>\n"
                                        "\t\t\t\tis dropping?: 0\n"
                                        "\t\t\t\ttransfer scheme: ZEP_TRANSFER_UNCONSTRAINED\n"
                                        "\t\t\t\tslot timeout: 100\n"
                                        "\t\t\t\tbuffer queue depth: 4\n"
                                        "\t\t\t\tbuffer queue filling: <n>\n"
                                        "\t\t\t\tbuffer queue preload: 0\n"
                                        "\t\t\t\ton board buffer queue depth: 2\n"
                                        "\t\t\t\ton board buffer queue filling: <n>\n"
                                        "\t\t\t\tbuffer packing: ZEP_BUFPACK_VIDEO_YUV422_8\n"
                                        "\t\t\t\tfield mode?: 0\n"
                                        "\t\t\t\tfield merge?: 0\n"
                                        "\t\t\t\tline padding: 0\n"
                                        "\t\t\t\tlow latency mode: ZEP_LLM_DISABLED\n"
                                        "\t\t\t\tZEP_SDI_STPROC_JOINED\n"
                                        "\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
                                        "\t\t\t\tZEP_INTERFACE_HD_292_1\n"
                                        "\t\t\t\tZEP_CLOCKDIV_1\n"
                                        "\t\t\t\tgenlocked?: 0\n"
                                        "\n"
                                        "\n"))
      << r.out;
}

TEST_F(TroubleshooterSimTest, AnHdmiCaptureAnotherProcessStartedShowsTheDetectedSignal) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:tx=0", 1, "kavra-quarlk"));
  // RX1 unplugged; RX0 keeps its 1080p60 RGB source, captured by the child.
  ASSERT_TRUE(SimControl_NS::PokeRegister("kavra-quarlk0", 1, 0xFF04, 0));
  Outcome r = report_while_running(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED, [](void *stream) {
    return ZEP_SetStreamProperty(stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI) == ZEPERR_NOERROR &&
           ZEP_PresetHDMIStreamProperties(stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz) == ZEPERR_NOERROR &&
           ZEP_SetStreamProperty(stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24) == ZEPERR_NOERROR;
  });
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  // The detected lines come from the incoming signal, the last four under
  // "started:" from the stream's own settings. This board does not detect
  // the cable's bit sampling: that line names no sampling.
  EXPECT_EQ("Detected 1 devices (1 boards, 0 gateways):\n"
            + std::regex_replace(kQuarlKHead, std::regex("count: 1"), "count: 2") + "\t\tRX0:\n"
            "\t\t\tdetected:\n"
            "\t\t\t\t1920x1080p60hz\n"
            "\t\t\t\t148.5Mhz\n"
            "\t\t\t\tZEP_DV_CS_RGB_FULL\n"
            "\t\t\t\tNB_ZEP_DV_SAMPLING\n"
            "\t\t\tstarted:\n"
            "\t\t\t\tstream type: ZEP_ST_RX0\n"
            "\t\t\t\tdrops: 0\n"
            "\t\t\t\t\tunavailable: 0\n"
            "\t\t\t\t\tdiscarded: 0\n"
            "\t\t\t\t\tbandwidth: 0\n"
            "\t\t\t\t\tcorrupted: 0\n"
            "\t\t\t\tis dropping?: 0\n"
            "\t\t\t\ttransfer scheme: ZEP_TRANSFER_UNCONSTRAINED\n"
            "\t\t\t\tslot timeout: 100\n"
            "\t\t\t\tbuffer queue depth: 4\n"
            "\t\t\t\tbuffer queue filling: 0\n"
            "\t\t\t\tbuffer packing: ZEP_BUFPACK_VIDEO_RGB_24\n"
            "\t\t\t\tfield mode?: 0\n"
            "\t\t\t\tfield merge?: 0\n"
            "\t\t\t\tline padding: 0\n"
            "\t\t\t\tlow latency mode: ZEP_LLM_DISABLED\n"
            "\t\t\t\tZEP_DV_STPROC_JOINED\n"
            "\t\t\t\t1920x1080p60hz\n"
            "\t\t\t\t148.5Mhz\n"
            "\t\t\t\tZEP_DV_CS_RGB_FULL\n"
            "\t\t\t\tZEP_DV_SAMPLING_4_4_4_8BITS\n"
            "\n"
            + kQuarlKUnpluggedRx1,
            r.out);
}

// The body of a child process that starts a joined 1080p50 ST 2110
// transmitter on TX0 and its looped-back receiver on RX0, says 'S', and at
// 'Q' stops and closes everything; its exit status names the step that failed.
int looped_st2110(ForkedChild::Channel &parent) {
  void *board = nullptr;
  if (ZEP_OpenBoardHandle(0, &board, nullptr, 0) != ZEPERR_NOERROR)
    return 1;
  // What the receiver listens to: its board-wide SSRC and UDP port.
  if (ZEP_SetBoardProperty(board, ZEP_IP_BRD_BP_RX0_SSRC, 12345) != ZEPERR_NOERROR ||
      ZEP_SetBoardProperty(board, ZEP_IP_BRD_BP_RX0_UDP_PORT, 5004) != ZEPERR_NOERROR)
    return 2;
  std::vector<void *> streams;
  for (ZEP_STREAMTYPE type : {ZEP_ST_TX0, ZEP_ST_RX0}) {
    void *stream = nullptr;
    if (ZEP_OpenStreamHandle(board, type, ZEP_ST2110_STPROC_JOINED, nullptr, &stream, nullptr) != ZEPERR_NOERROR)
      return 3;
    streams.push_back(stream);
    for (auto [id, value] : {std::pair<uint32_t, uint32_t>{ZEP_ST2110_20_SP_VIDEO_STANDARD,
                                                            ZEP_ST2110_20_VIDEOSTD_1920x1080p50},
                             {ZEP_ST2110_30_SP_FORMAT, ZEP_ST2110_30_FORMAT_L24},
                             {ZEP_ST2110_30_SP_SAMPLING_RATE, ZEP_ST2110_30_SAMPLINGRATE_48KHZ},
                             {ZEP_ST2110_30_SP_NB_CHANNELS, 2}})
      if (ZEP_SetStreamProperty(stream, id, value) != ZEPERR_NOERROR)
        return 4;
    // The transmitter sends to the group and port the receiver listens to:
    // the looped receiver takes only a flow its filter accepts.
    if ((type == ZEP_ST_TX0 && ZEP_SetStreamProperty(stream, ZEP_IP_BRD_SP_UDP_PORT_DST, 5004) != ZEPERR_NOERROR) ||
        ZEP_SetStreamProperty(stream, ZEP_IP_BRD_SP_IP_DST, 0xEF010203) != ZEPERR_NOERROR)
      return 5;
    if (ZEP_StartStream(stream) != ZEPERR_NOERROR)
      return 6;
  }
  parent.Send('S');
  if (!parent.Receive('Q'))
    return 7;
  for (void *stream : streams) {
    ZEP_StopStream(stream);
    ZEP_CloseStreamHandle(stream);
  }
  ZEP_CloseBoardHandle(board);
  return 0;
}

TEST_F(TroubleshooterSimTest, ReportOfASimulatedQuarlMbWithItsPortsAndAnotherProcesssSt2110Streams) {
  // The simulator's defaults as a user gets them: ST 2110 advertised, a
  // plausible temperature.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlmb:loopback=1", 1, "kavra-quarlmb"));
  ForkedChild child(looped_st2110);
  ASSERT_TRUE(child.Receive('S')) << "the child's step " << child.Join() << " failed";
  // Port 0's addresses as a user sets them; port 1 keeps the blank flash's.
  Trelvane::Wrapper::Board board = Trelvane::Wrapper::Board::open(0);
  Trelvane::Wrapper::BoardComponents::IpComponents::Port &port = board.ip().port(0);
  port.set_ip_address(0xC0A80001);
  port.set_subnet_mask(0xFFFFFF00);
  port.set_gateway(0xC0A800FE);
  port.set_custom_mac_address(0x00000A0B0C0Dull);
  Outcome r = run({"info", "--no-system-info"});
  child.Send('Q');
  EXPECT_EQ(0, child.Join());
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  std::ifstream golden(std::string(ZEPHRINHD_TEST_GOLDEN_DIR) + "/QuarlMbReport.golden", std::ios::binary);
  ASSERT_TRUE(golden) << "golden report missing";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(golden), std::istreambuf_iterator<char>()), r.out);
}

TEST_F(TroubleshooterSimTest, CommandLineTreeExitCodesAndVersion) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // The version line does not end the run: without a command the whole
  // report follows it; with one, what that command prints.
  Outcome r = run({"--version"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("2.1.0\n\nSystem:\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nDetected 1 devices (1 boards, 0 gateways):\n1. ZephrinHD board type 1\n"))
      << r.out;
  r = run({"--version", "info", "--no-system-info", "--no-devices-info"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("2.1.0\n", r.out);

  r = run({"--help"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("Zephrin Troubleshooter (2.1.0)\n")) << r.out;
  for (const char *text : {"info", "Information", "logging", "Logging", "--help-all", "--version"})
    EXPECT_NE(std::string::npos, r.out.find(text)) << text;

  // A command that only groups others: its help, status 0, nothing touched.
  struct Group {
    std::vector<std::string> words;
    const char *description;
  };
  for (const Group &g : {Group{{"logging"}, "Logging"}, Group{{"logging", "enable"}, "Enable logging"},
                         Group{{"logging", "disable"}, "Disable logging."},
                         Group{{"logging", "get"}, "Get current logging status"}}) {
    r = run(g.words);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0u, r.out.find(std::string(g.description) + "\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Subcommands:")) << r.out;
    std::string usage = "\nUsage: troubleshooter";
    for (const std::string &w : g.words)
      usage += " " + w;
    EXPECT_NE(std::string::npos, r.out.find(usage + " [OPTIONS] [SUBCOMMAND]\n")) << r.out;
  }
  r = run({"logging", "enable", "api", "--help"});
  EXPECT_NE(std::string::npos, r.out.find("value in {api_recording,debug,enter,error,exit,info,retail,trace,warning}"))
      << r.out;
  r = run({"logging", "get", "driver", "--help"});
  EXPECT_NE(std::string::npos, r.out.find("Default: {kavra,zento}")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("value in {kavra,zento}")) << r.out;
  r = run({"info", "--help"});
  EXPECT_NE(std::string::npos, r.out.find("UINT")) << r.out;

  // Parser refusals: not a number, a word of another table, an unknown word.
  struct Refusal {
    std::vector<std::string> words;
    int status;
  };
  for (const Refusal &refusal : {Refusal{{"info", "--id", "one"}, 104}, Refusal{{"logging", "enable", "api", "-f", "ioctl"}, 105},
                                 Refusal{{"logging", "get", "driver", "-d", "brenna"}, 105}, Refusal{{"bogus"}, 109}}) {
    r = run(refusal.words);
    EXPECT_EQ(refusal.status, r.status) << refusal.words.back();
    EXPECT_NE(std::string::npos, r.err.find("Run with --help for more information.")) << r.err;
  }
  EXPECT_FALSE(fs::exists(root_.Path() + "/etc/zephrinhd.conf"));
}

TEST_F(TroubleshooterSimTest, LoggingWordsInAnyCaseAndAsNumbers) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  struct Case {
    std::vector<std::string> words;
    const char *config;
  };
  const Case cases[] = {
      {{"logging", "enable", "api", "-f", "ENTER", "-f", "exit"}, "DbgMask=0x00000030"},
      {{"logging", "enable", "api", "-f", "enter", "Exit"}, "DbgMask=0x00000030"},
      {{"logging", "enable", "api", "-f", "16"}, "DbgMask=0x00000010"},
      {{"logging", "enable", "api", "--flags", "api_recording"}, "DbgMask=0x00003000"},
      {{"logging", "enable", "api"}, "DbgMask=0xFFFFFFFF"},
  };
  for (const Case &c : cases) {
    fs::remove(root_.Path() + "/etc/zephrinhd.conf");
    Outcome r = run(c.words);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(c.config, config());
  }
  Outcome r = run({"logging", "disable", "api", "-f", "error"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("Debug mask: 0xfffffdff\n", r.out.substr(0, 23));
  EXPECT_EQ(std::string::npos, r.out.find("\tERROR: enabled"));

  r = run({"logging", "get", "driver", "-d", "ZENTO"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("ZENTO\nDebug mask: 0x00000000\n\tNo flags are enabled\n", r.out);
  r = run({"logging", "enable", "driver", "-f", "ioctl", "-d", "kavra"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("KAVRA\nDebug mask: 0x01000000\n\tIOCTL: enabled\n", r.out);
  r = run({"logging", "get", "driver"});
  EXPECT_EQ("KAVRA\nDebug mask: 0x01000000\n\tIOCTL: enabled\nZENTO\nDebug mask: 0x00000000\n\tNo flags are enabled\n",
            r.out);
  r = run({"logging", "get", "api"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("Debug mask: 0xfffffdff\n\tENTER: enabled\n"));
}

TEST(TroubleshooterSystem, DriverVersionsFromTheKernelsFilesWithoutRunningAnything) {
  TempDir root;
  const std::string release = [] {
    std::string version = get_operating_system_version();
    return version.substr(0, version.find(' '));
  }();
  ASSERT_FALSE(release.empty());
  fs::create_directories(root.Path() + "/proc");
  fs::create_directories(root.Path() + "/sys/module/kavra_quarla");
  fs::create_directories(root.Path() + "/usr/lib/modules/" + release + "/updates/dkms/sub");
  // Whole names only: "kavra_gwy_extra" is not "kavra_gwy".
  root.Write("proc/modules", "kavra_quarla 16384 0 - Live 0x0\nkavra_gwy_extra 16384 0 - Live 0x0\n");
  root.Write("sys/module/kavra_quarla/version", "6.2.1\n");
  std::string module("\x7f" "ELF....", 8);
  module += std::string("srcversion=ABCDEF\0version=6.3.0\0license=GPL\0", 43);
  root.Write("usr/lib/modules/" + release + "/updates/dkms/sub/zento-brenna.ko", module);

  EXPECT_EQ("6.2.1", get_driver_version("kavra_quarla", root.Path()));
  EXPECT_EQ("6.3.0", get_driver_version("zento_brenna", root.Path()));
  EXPECT_EQ("Not found", get_driver_version("kavra_gwy", root.Path()));
  // A folder name a shell would read as commands is only a name: the file
  // in it is read and nothing runs.
  const std::string odd = "x; touch ran-one; $(touch ran-two)";
  fs::create_directories(root.Path() + "/usr/lib/modules/" + release + "/updates/dkms/" + odd);
  std::string other("\x7f" "ELF....", 8);
  other += std::string("\0version=6.4.0\0", 15);
  root.Write("usr/lib/modules/" + release + "/updates/dkms/" + odd + "/kavra-gwy.ko", other);
  EXPECT_EQ("6.4.0", get_driver_version("kavra_gwy", root.Path()));
  EXPECT_FALSE(fs::exists("ran-one"));
  EXPECT_FALSE(fs::exists("ran-two"));
  // Loaded without a version file: empty.
  root.Write("proc/modules", "kavra_gwy 1 0 - Live 0x0\n");
  EXPECT_EQ("", get_driver_version("kavra_gwy", root.Path()));
}

TEST(TroubleshooterSystem, LibraryVersionFromItsLinks) {
  TempDir dir;
  const std::string d = dir.Path() + "/";
  dir.Write("libzephrinhd.so.6.32.1", "x");
  fs::create_symlink("libzephrinhd.so.6.32.1", d + "libzephrinhd.so.6");
  fs::create_symlink("libzephrinhd.so.6", d + "libzephrinhd.so");
  EXPECT_EQ("6.32.1", get_dll_file_version(d + "libzephrinhd.so"));
  // An absolute first target is followed where it points, not under the
  // link's directory.
  fs::create_symlink(d + "libzephrinhd.so.6", d + "libabsolute.so");
  EXPECT_EQ("6.32.1", get_dll_file_version(d + "libabsolute.so"));
  dir.Write("libzephrinhd_vbi.so", "x");
  EXPECT_EQ("Failed to retrieve file version information from " + d +
                "libzephrinhd_vbi.so symlink. readlink() failed: Invalid argument",
            get_dll_file_version(d + "libzephrinhd_vbi.so"));
  // The version follows ".so.", whatever dots the path has before it.
  fs::create_directory(d + "zep-6.32");
  dir.Write("zep-6.32/libzephrinhd_audio.so.6.32.1", "x");
  fs::create_symlink(d + "zep-6.32/libzephrinhd_audio.so.6.32.1", d + "libzephrinhd_audio.so.6");
  fs::create_symlink("libzephrinhd_audio.so.6", d + "libzephrinhd_audio.so");
  EXPECT_EQ("6.32.1", get_dll_file_version(d + "libzephrinhd_audio.so"));
  std::string long_name(300, 'a');
  fs::create_symlink(long_name, d + "long");
  EXPECT_EQ(long_name, get_path_from_symlink(d + "long")) << "a long target is read whole";
}

} // namespace
