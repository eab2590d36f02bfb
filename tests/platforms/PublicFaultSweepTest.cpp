// Every driver request of a start, a stop and a reset fails in turn, through
// the public calls, on every family and board variant the simulator has.
//
// One case per board set runs its sequences in one process on the virtual
// clock. The streams carry small pictures (SDI at PAL) on queues of two
// buffers: what a failure does does not depend on the picture, and each run
// allocates and clears little memory. The variants of a family run the
// family's plain sequences, those with a keyer a keyed start too; its lead
// runs the extra ones. A sequence is run once with every request answered;
// then once per request of that run, with that request failing (the
// simulator's fault injection: the request's code on the device it went to,
// after as many of the same code as came before it there; a card of two
// devices and its switch has its requests failed on each of them). Each run
// is checked against the family's failure rule (the table below):
// - a start that answers a failure has an error text and leaves the board's
//   command registers (every shadow register) as they were before it; the
//   stream starts cleanly afterwards;
// - a start that answers 0 sent every request its clean run sent, and left
//   the registers as the clean run did;
// - a stop answers 0 and, where the family's stop goes on, sends every
//   request of its clean run; where it ends at its first refusal, what it
//   sends is the clean run with the channel stop's steps after the refused
//   one left out (the stream's own teardown still goes); the channel then
//   starts and stops cleanly;
// - a reset answers 0 or a failure with its text, and leaves every channel
//   stopped (every command register as before the streams started).

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "platforms/PlatformTestSupport.h"
#include "platforms/common/SequenceFaults.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimDvControl.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "sim/models/QuarlG/SimQuarlG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using SequenceFaults_NS::FAULT_STATUS;
using SequenceFaults_NS::Logged;
using PlatformTest_NS::LastErrorText;
using KIND = PlatformTest_NS::CHANNEL_KIND;

// What a family's channel stop does when one of its requests is refused.
enum class STOP { GOES_ON, ENDS };

// The extra sequences a board set runs besides the plain receive and
// transmit start and stop and the reset.
enum EXTRA : uint32_t {
  NONE = 0,
  GENLOCK = 1,  // the genlock source set to input 0, then a transmit start
  KEYED = 2,    // a transmit start whose output goes through the keyer
  PRELOAD = 4,  // a transmit start that waits for its first buffer
  COUPLED = 8,  // a two-link coupled receive start
  MODIFY = 16,  // a receive-modify-transmit start
};

struct FAMILY {
  const char *pName_c;
  const char *pBoards_c;
  // The board's device nodes, separated by commas: the one its channel 0
  // sits on first (a card of two devices and its switch lists all three).
  const char *pNodes_c;
  KIND Kind_E;
  uint32_t Channel_UL; // the receiver and transmitter the sequences use
  bool Rx_B, Tx_B;
  STOP RxStop_E, TxStop_E;
  uint32_t Extras_UL;
  // The family's failure rule, as its board code follows it.
  const char *pRule_c;
  // Requests of a start whose refusal the rule leaves unanswered: the start
  // answers 0 and goes on without what the refused request carried.
  std::vector<std::string> Unanswered = {};
  // Requests of the receive stop that a refused channel-stop step leaves out:
  // the stream's last-stop hook answers the channel stop's failure at once,
  // before them.
  std::vector<std::string> RxStopLeavesOut = {};
};

constexpr const char *SDI_START =
    "a start ends at its first refused request, answers it with its text, and the channel's stop runs "
    "so that the command registers are as before the start";

const std::vector<FAMILY> &Families() {
  static const std::vector<FAMILY> ROWS = {
      {"QuarlA", "quarla:loopback=1", "kavra-quarla0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::GOES_ON,
       GENLOCK | PRELOAD | COUPLED | MODIFY,
       "QuarlA: a start ends at its first refused request and is taken back; a stop sends every step of each link "
       "and answers the first refusal; after a refused step of the receive stop the stream's stop ends before "
       "the reset of the captured VBI lines (written through the on-board buffer registers)",
       {}, {"register set 1:0xe0", "register set 1:0xe8"}},
      {"QuarlA_35_keyer", "quarla:model=35:loopback=1", "kavra-quarla0", KIND::SDI, 0, true, true, STOP::GOES_ON,
       STOP::GOES_ON, KEYED,
       "QuarlA with keyers: as QuarlA; a keyed start is taken back with the keyer; the keyer's run bits and the "
       "ANC test-source bit go unanswered; a refused read of the command word leaves that bit as it is",
       {"shadow setbits 20", "shadow setbits 6 0x10000000"}},
      {"QuarlA_16_hd", "quarla:model=16:loopback=1", "kavra-quarla0", KIND::SDI, 0, true, true, STOP::GOES_ON,
       STOP::GOES_ON, NONE, "QuarlA HD board: as QuarlA", {}, {"register set 1:0xe0", "register set 1:0xe8"}},
      {"QuarlK", "quarlk:tx=0", "kavra-quarlk0", KIND::DV, 0, true, false, STOP::GOES_ON, STOP::GOES_ON, NONE,
       "QuarlK: the buffer addresses are all written and the first refusal fails the start; the conversion "
       "matrix writes go unanswered; a stop sends every step, the ARM stop too, and answers the first refusal"},
      {"QuarlC_36", "quarlc:model=36:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS,
       GENLOCK | KEYED | PRELOAD | COUPLED,
       "QuarlC: a start ends at its first refused request (the timing port takes its words in order) and is "
       "taken back; the preload engage and the keyer's bit in the command go unanswered; a refused read of the "
       "command word leaves the ANC test-source bit as it is; a stop ends at its first refused step, the codec "
       "reset unanswered",
       {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_37", "quarlc:model=37:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlC 37, simple keyer: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_38", "quarlc:model=38:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlC 38, advanced keyer, 4 TX: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_39", "quarlc:model=39:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlC 39, advanced keyer, 2 TX: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_60_8c", "quarlc:model=60:rx=8:tx=8:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlC 60, 8 channels: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_62_8c", "quarlc:model=62:rx=4:tx=4:loopback=1", "kavra-quarlc0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlC 62, 8-channel board, 4/4: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_63_8c", "quarlc:model=63:rx=8:tx=0", "kavra-quarlc0", KIND::SDI, 0, true, false, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlC 63, 8-channel board, 8 RX: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlC_20_8c", "quarlc:model=20:rx=0:tx=8", "kavra-quarlc0", KIND::SDI, 0, false, true, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlC 20, 8-channel board, 8 TX: as QuarlC 36", {"shadow mask 33 0x1", "shadow setbits 6 0x800000"}},
      {"QuarlE", "quarle:tx=0", "kavra-quarle0", KIND::DV, 0, true, false, STOP::GOES_ON, STOP::GOES_ON, NONE,
       "QuarlE: the buffer addresses are all written and the first refusal fails the start; a stop sends every "
       "step and answers the first refusal"},
      {"QuarlMa", "quarlma:loopback=1", "kavra-quarlma0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::GOES_ON,
       GENLOCK | PRELOAD,
       "QuarlMa: a start ends at its first refused request (the timing port in order) and is taken back; the "
       "preload engage goes unanswered; a stop sends every step and answers the first refusal",
       {"shadow mask 33 0x10000", "shadow setbits 10 0x20"}},
      {"QuarlMb", "quarlmb:loopback=1", "kavra-quarlmb0", KIND::IP2110, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlMb: the 64 buffer couples are all written and the first refusal fails the start; the receive "
       "start's pause on the driver's clock becomes a sleep when its event is refused; a receive stop ends at its "
       "first refusal; a transmit stop sends its register steps and ends at a refused apply",
       {"IOCTL_EVENT"}},
      {"QuarlF_7", "quarlf:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       GENLOCK | PRELOAD | COUPLED,
       "QuarlF: a start ends at its first refused request and is taken back; a receive stop sends every step and "
       "answers the first refusal; a transmit stop ends at its first refused step"},
      {"QuarlF_84", "quarlf:model=84:rx=8:tx=8:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON,
       STOP::ENDS, NONE, "QuarlF 84: as QuarlF"},
      {"QuarlF_70", "quarlf:model=70:rx=1:tx=1:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 70: as QuarlF"},
      {"QuarlF_81", "quarlf:model=81:rx=1:tx=1:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 81: as QuarlF"},
      {"QuarlF_71", "quarlf:model=71:rx=2:tx=2:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 71: as QuarlF"},
      {"QuarlF_72", "quarlf:model=72:rx=8:tx=0", "kavra-quarlf0", KIND::SDI, 0, true, false, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 72: as QuarlF"},
      {"QuarlF_85", "quarlf:model=85:rx=2:tx=2:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 85: as QuarlF"},
      {"QuarlF_78", "quarlf:model=78:rx=8:tx=0", "kavra-quarlf0", KIND::SDI, 0, true, false, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 78: as QuarlF"},
      {"QuarlF_79", "quarlf:model=79:rx=0:tx=8", "kavra-quarlf0", KIND::SDI, 0, false, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 79: as QuarlF"},
      {"QuarlF_80", "quarlf:model=80:rx=4:tx=4:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 80: as QuarlF"},
      {"QuarlF_95", "quarlf:model=95:rx=12:tx=4:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 95: as QuarlF"},
      {"QuarlF_98", "quarlf:model=98:rx=4:tx=12:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 98: as QuarlF"},
      {"QuarlF_86", "quarlf:model=86:rx=12:tx=4:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 86: as QuarlF"},
      {"QuarlF_94", "quarlf:model=94:rx=4:tx=4:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 94: as QuarlF"},
      {"QuarlF_97", "quarlf:model=97:rx=2:tx=2:loopback=1", "kavra-quarlf0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       NONE, "QuarlF 97: as QuarlF"},
      {"QuarlF_100_card", "quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,mbs:card=0",
       "kavra-quarlf0,kavra-quarlf1,kavra-mbs0", KIND::SDI, 0, true, true, STOP::GOES_ON, STOP::ENDS,
       GENLOCK,
       "QuarlF 100, a card of two devices behind its switch, channel 0 on the first device (the genlock set-up "
       "reaches both devices): as QuarlF"},
      {"QuarlF_100_second_device", "quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,mbs:card=0",
       "kavra-quarlf0,kavra-quarlf1,kavra-mbs0", KIND::SDI, 4, true, true, STOP::GOES_ON, STOP::ENDS, NONE,
       "QuarlF 100, channel 4, the first of the card's second device: as QuarlF"},
      {"QuarlF_Hdmi", "quarlf-hmi:loopback=1", "kavra-quarlf-hmi0", KIND::SDI, 0, true, true, STOP::GOES_ON,
       STOP::ENDS, NONE, "QuarlF HDMI board, SDI channels: as QuarlF"},
      {"QuarlF_Hdmi_input", "quarlf-hmi:loopback=1", "kavra-quarlf-hmi0", KIND::DV, 4, true, false, STOP::GOES_ON,
       STOP::GOES_ON, NONE, "QuarlF HDMI input: as QuarlF"},
      {"QuarlF_SdiAsi", "quarlf-asisdi:loopback=1", "kavra-quarlf-asisdi0", KIND::SDI, 2, true, true, STOP::GOES_ON,
       STOP::ENDS, NONE, "QuarlF SDI/ASI board, SDI channels: as QuarlF"},
      {"QuarlG_90", "quarlg:model=90:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS,
       GENLOCK | KEYED | PRELOAD,
       "QuarlG SDI: a start ends at its first refused request, a refused latch included (\"LatchRTXCommands "
       "failed!\"), and is taken back; a data-type change's refused latch is only told (the start's own latch "
       "carries it); the transmit interrupt bits' first request, the command extension and the preload engage go "
       "unanswered; a refused read of the command word leaves the payload identifier insertion as it is; a stop "
       "ends at its first refused step; while RX0's firmware loopback runs the genlock follows RX0 and another "
       "source is refused with a text; a refused read of the general status word leaves the loopback unknown, "
       "not running: a transmit start goes on without comparing its standard with RX0's",
       {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_91", "quarlg:model=91:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlG 91, SDI: as QuarlG 90", {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_92", "quarlg:model=92:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlG 92, SDI: as QuarlG 90", {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_96", "quarlg:model=96:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlG 96, SDI: as QuarlG 90", {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_103", "quarlg:model=103:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, KEYED,
       "QuarlG 103, SDI: as QuarlG 90", {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_120", "quarlg:model=120:loopback=1", "kavra-quarlg0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "QuarlG 120, SDI: as QuarlG 90", {"shadow setbits 4 0xa", "shadow set 50", "shadow setbits 6 0x20", "register get 1:0x0"}},
      {"QuarlG_103_hdmi", "quarlg:model=103:rx=2:tx=2:loopback=1", "kavra-quarlg0", KIND::DV, 1, true, true,
       STOP::GOES_ON, STOP::GOES_ON, KEYED, "QuarlG 103 HDMI channels: as QuarlG 96"},
      {"QuarlG_96_hdmi", "quarlg:model=96:rx=2:tx=2:loopback=1", "kavra-quarlg0", KIND::DV, 1, true, true,
       STOP::GOES_ON, STOP::GOES_ON, KEYED,
       "QuarlG HDMI: a start ends at its first refused request, the latch included, and is taken back; a receive "
       "stop sends every step and answers the first refusal; a transmit stop sends every step, a refused latch "
       "only told"},
      {"QuarlG_99", "quarlg:model=99", "kavra-quarlg0", KIND::DV, 0, true, false, STOP::GOES_ON, STOP::GOES_ON, NONE,
       "QuarlG DV board: as the QuarlG HDMI channels; a refused read of the on-board memory size fails the start "
       "with its text (the buffers cannot be laid out)"},
      {"QuarlG_99_four_inputs", "quarlg:model=99:rx=4:tx=0", "kavra-quarlg0", KIND::DV, 0, true, false,
       STOP::GOES_ON, STOP::GOES_ON, NONE, "QuarlG 99 with its four inputs: as QuarlG 99"},
      {"BrennA_Hdmi", "brenna-hmi:loopback=1", "zento-brenna-hmi0", KIND::DV, 0, true, true, STOP::GOES_ON,
       STOP::GOES_ON, NONE,
       "BrennA: a start ends at its first refused request and is taken back; a stop sends every step and answers "
       "the first refusal"},
      {"BrennA_DisplayPort", "brenna-dp:loopback=1", "zento-brenna-dp0", KIND::DV, 0, true, true, STOP::GOES_ON,
       STOP::GOES_ON, NONE, "BrennA DisplayPort: as BrennA"},
      {"BrennB", "brennb:loopback=1", "zento-brennb0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS,
       GENLOCK | PRELOAD,
       "BrennB: a start ends at its first refused request and is taken back; a stop ends at its first refused "
       "step"},
      {"BrennB_200", "brennb:model=200:loopback=1", "zento-brennb0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "BrennB 200: as BrennB"},
      {"BrennB_75_configurable", "brennb:model=75:loopback=1", "zento-brennb0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "BrennB 75: as BrennB"},
      {"BrennB_76_configurable", "brennb:model=76:loopback=1", "zento-brennb0", KIND::SDI, 0, true, true, STOP::ENDS, STOP::ENDS, NONE,
       "BrennB 76: as BrennB"},
  };
  return ROWS;
}

void PrintTo(const FAMILY &F, std::ostream *pOut) { *pOut << F.pName_c; }

uint32_t ModeOf(KIND Kind_E) {
  switch (Kind_E) {
  case KIND::SDI: return ZEP_SDI_STPROC_DISJOINED_VIDEO;
  case KIND::DV: return ZEP_DV_STPROC_DISJOINED_VIDEO;
  case KIND::ASI: return ZEP_ASI_STPROC_DEFAULT;
  case KIND::IP2110: return ZEP_ST2110_STPROC_DISJOINED_VIDEO;
  default: return 0;
  }
}

const ZEP_STREAMTYPE RX_TYPES[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3, ZEP_ST_RX4};
const ZEP_STREAMTYPE TX_TYPES[] = {ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_TX2, ZEP_ST_TX3, ZEP_ST_TX4};

using SHADOWS = std::vector<uint32_t>;

class PublicFaultSweep : public ::testing::TestWithParam<FAMILY> {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    const FAMILY &F = GetParam();
    for (size_t Start_sz = 0; Start_sz <= std::strlen(F.pNodes_c);) {
      const char *pEnd_c = std::strchr(F.pNodes_c + Start_sz, ',');
      const size_t End_sz = pEnd_c ? size_t(pEnd_c - F.pNodes_c) : std::strlen(F.pNodes_c);
      mNodes.emplace_back(F.pNodes_c + Start_sz, End_sz - Start_sz);
      Start_sz = End_sz + 1;
    }
    mNode = mNodes.front();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string("PublicFaultSweep.") + F.pName_c + "." + std::to_string(getpid()), F.pBoards_c);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    // A driver index of this process's own for each device: the named board
    // objects of processes running beside it do not meet.
    // (The named board mutexes hold the driver name and the index in at
    // most 30 characters.)
    uint32_t k = 0;
    for (const std::string &Node : mNodes) {
      const std::string Driver = Node.substr(0, Node.find_last_not_of("0123456789") + 1);
      uint32_t Modulus_UL = 1;
      for (size_t Digits = Driver.size(); Digits < 21; ++Digits)
        Modulus_UL *= 10;
      Modulus_UL /= 16;
      if (Driver != "kavra-mbs") {
        ASSERT_TRUE(SimControl_NS::PokeProperty(Node, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                                static_cast<uint32_t>(getpid()) % Modulus_UL * 16 + k++));
      }
      ASSERT_TRUE(SimControl_NS::WithDeviceIndex(Node, [&](SimState_NS::SimShared &, uint32_t Device_UL) {
        mNodeOfDevice[Device_UL] = Node;
        return true;
      }));
    }
    SimControl_NS::UseAutoAdvance(true);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << LastErrorText();
    PlugInputs();
  }
  void TearDown() override {
    SimControl_NS::ClearFaults();
    CloseStreams();
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
  }

  // The HDMI and DisplayPort inputs carry 1080p60 RGB (QuarlK and QuarlE
  // inputs do from the start).
  void PlugInputs();

  // The shadow registers of every device of the board, one after the other.
  SHADOWS Shadows() const {
    SHADOWS Out;
    for (const std::string &Node : mNodes)
      EXPECT_TRUE(SimControl_NS::WithDevice(Node, [&](SimState_NS::SimDevice &D_X) {
        Out.insert(Out.end(), std::begin(D_X.pShadow_UL), std::end(D_X.pShadow_UL));
      }));
    return Out;
  }
  // The channels' registers: every shadow register but each device's general
  // command (1: the latch pulse, the timing generator's and the low-latency
  // block's bits, which are the board's).
  static bool ChannelRegister(size_t Index_sz) { return Index_sz % SkelDrvProtocol_NS::SHADOWREG_COUNT != 1; }
  std::string Differences(const SHADOWS &Expected, const SHADOWS &Found) const {
    std::string Out;
    for (size_t i = 0; i < Expected.size() && i < Found.size(); ++i)
      if (ChannelRegister(i) && Expected[i] != Found[i])
        Out += " shadow " + std::to_string(i % SkelDrvProtocol_NS::SHADOWREG_COUNT) +
               OnDevice(mNodes.at(i / SkelDrvProtocol_NS::SHADOWREG_COUNT)) + ": " + SequenceFaults_NS::Hex(Found[i]) +
               " (expected " + SequenceFaults_NS::Hex(Expected[i]) + ")";
    return Out;
  }
  // Where a request went, after its name, on a board of several devices.
  std::string OnDevice(const std::string &Node) const { return mNodes.size() > 1 ? " on " + Node : ""; }
  std::string NodeOf(const SimControl_NS::CSimRequestLogEntry &E_X) const {
    const auto Found_X = mNodeOfDevice.find(E_X.Device_UL);
    return Found_X != mNodeOfDevice.end() ? Found_X->second : "?";
  }
  std::vector<std::string> Described(const std::vector<SimControl_NS::CSimRequestLogEntry> &Log_X) const {
    std::vector<std::string> Out;
    for (const auto &E_X : Log_X)
      Out.push_back(SequenceFaults_NS::Describe(E_X) + OnDevice(NodeOf(E_X)));
    return Out;
  }
  // Request i of a clean run fails in the next run: the same code on the same
  // device, after as many of them as came before it there.
  ::testing::AssertionResult FailRequest(const std::vector<SimControl_NS::CSimRequestLogEntry> &Clean_X,
                                         size_t i) const {
    int Skip_i = 0;
    for (size_t k = 0; k < i; ++k)
      Skip_i += Clean_X[k].Code_UL == Clean_X[i].Code_UL && Clean_X[k].Device_UL == Clean_X[i].Device_UL ? 1 : 0;
    const std::string Node = NodeOf(Clean_X[i]);
    if (Node == "?")
      return ::testing::AssertionFailure() << "a request to a device outside the board";
    ++mFailedOn[Node];
    if (!SimControl_NS::InjectFault(Clean_X[i].Code_UL, 0, FAULT_STATUS, 1, Node, Skip_i))
      return ::testing::AssertionFailure() << "cannot fail a request on " << Node;
    return ::testing::AssertionSuccess();
  }

  void *Open(ZEP_STREAMTYPE Type_E, KIND Kind_E) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    const uint32_t Status_UL = ZEP_OpenStreamHandle(mBoard, Type_E, ModeOf(Kind_E), &Lock_i, &Stream, nullptr);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "open " << Type_E << ": " << LastErrorText();
    if (Stream)
      mStreams.push_back(Stream);
    return Stream;
  }
  void CloseStreams() {
    for (void *Stream : mStreams) {
      ZEP_StopStream(Stream);
      ZEP_CloseStreamHandle(Stream);
    }
    mStreams.clear();
  }
  // The stream's settings for a start that carries 1080i50 (SDI), 1080p60
  // RGB (DV), 1080p50 (ST 2110).
  void Configure(void *Stream, bool Tx_B);

  // The sweeps.
  // Run_X: the start (ZEP_StartStream when empty); a preloaded transmit
  // start also fills and unlocks its first slot.
  // AfterFailure_X: what the program does when told of the failure, before
  // the channel is looked at.
  void SweepStart(const std::string &Name, void *Stream, const std::function<uint32_t()> &Run_X = nullptr,
                  const std::function<void()> &AfterFailure_X = nullptr);
  // A board set-up call that Undo_X takes back; a refused one leaves the
  // channels and what Read_X reads as they were.
  void SweepSetUp(const std::string &Name, const std::function<uint32_t()> &Run_X, const std::function<void()> &Undo_X,
                  const std::function<uint32_t()> &Read_X);
  void SweepStop(const std::string &Name, void *Stream, STOP Rule_E, const std::vector<std::string> &LeavesOut = {});
  void SweepReset();
  bool Unanswered(const std::string &Request) const {
    for (const std::string &Name : GetParam().Unanswered)
      if (SequenceFaults_NS::Matches(Name, Request))
        return true;
    return false;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  std::vector<std::string> mNodes;
  std::map<uint32_t, std::string> mNodeOfDevice;
  std::string mNode; // the device of channel 0
  void *mBoard = nullptr;
  std::vector<void *> mStreams;
  size_t mRuns_sz = 0, mSequences_sz = 0;
  mutable std::map<std::string, size_t> mFailedOn; // runs by the device of their failed request
  std::vector<std::string> mCleanStart;             // the requests of the last start swept, every one answered
};

void PublicFaultSweep::PlugInputs() {
  const std::string Driver = mNode.substr(0, mNode.find_last_not_of("0123456789") + 1);
  if (GetParam().Kind_E != KIND::DV || Driver == "kavra-quarlk" || Driver == "kavra-quarle")
    return;
  // The controller's input 0: the QuarlF HDMI board's receiver 4, the
  // shifted QuarlG's receiver 1.
  ASSERT_TRUE(SimControl_NS::WithDvController(mNode, [&](SimBoardStore_NS::SimDvController &Dv_X) {
    if (Driver == "zento-brenna-dp")
      SimBrennADp_NS::PlugInput(Dv_X.pInput_X[0], 0, 0);
    else if (Driver == "kavra-quarlg")
      SimQuarlG_NS::PlugHdmiInput(Dv_X.pInput_X[0], SimQuarlG_NS::SIM_QUARLG_HDMI_1080P60_RGB_AUDIO);
    else
      SimQuarlFHmi_NS::PlugInput(Dv_X.pInput_X[0], SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB);
    if (Driver == "zento-brenna-hmi")
      Dv_X.pInput_X[0].pStatus_UL[13] = 3333333; // the frame period in 5 ns
  }));
}

void PublicFaultSweep::Configure(void *Stream, bool Tx_B) {
  const FAMILY &F = GetParam();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2)) << LastErrorText();
  switch (F.Kind_E) {
  case KIND::SDI:
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL))
        << LastErrorText();
    break;
  case KIND::DV: {
    const bool Dp_B = mNode.find("brenna-dp") != std::string::npos;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, Dp_B ? ZEP_DV_MODE_DISPLAYPORT : ZEP_DV_MODE_HDMI))
        << LastErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0))
        << LastErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24))
        << LastErrorText();
    break;
  }
  case KIND::IP2110:
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SetStreamProperty(Stream, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080p50))
        << LastErrorText();
    break;
  default: break;
  }
  (void)Tx_B;
}

// Where the requests sent part from the clean run's, with a few on each side.
std::string FirstDifference(const std::vector<std::string> &Clean, const std::vector<std::string> &Sent) {
  size_t k = 0;
  while (k < Clean.size() && k < Sent.size() && Clean[k] == Sent[k])
    ++k;
  std::string Out = "at " + std::to_string(k) + " of " + std::to_string(Clean.size()) + " clean, " +
                    std::to_string(Sent.size()) + " sent;";
  for (size_t j = k >= 2 ? k - 2 : 0; j < k + 4; ++j)
    Out += "\n  clean: " + (j < Clean.size() ? Clean[j] : "-") + "  |  sent: " + (j < Sent.size() ? Sent[j] : "-");
  return Out;
}

// The requests that change a channel: shadow register writes (not the
// board's general command register) and driver property writes.
std::vector<std::string> ChannelWrites(const std::vector<std::string> &Requests) {
  std::vector<std::string> Out;
  for (const std::string &R : Requests) {
    char pKind_c[16] = {}, pOp_c[16] = {};
    unsigned Index_u = 0;
    if (std::sscanf(R.c_str(), "%15s %15s %u", pKind_c, pOp_c, &Index_u) != 3 || std::string(pOp_c) == "get")
      continue;
    if ((std::string(pKind_c) == "shadow" && Index_u != 1) || std::string(pKind_c) == "property")
      Out.push_back(R);
  }
  return Out;
}

// Every request of the clean run, in order, is among those sent.
bool SentEveryOne(const std::vector<std::string> &Clean, const std::vector<std::string> &Sent) {
  size_t k = 0;
  for (const std::string &Request : Sent)
    if (k < Clean.size() && Request == Clean[k])
      ++k;
  return k == Clean.size();
}

void PublicFaultSweep::SweepStart(const std::string &Name, void *Stream, const std::function<uint32_t()> &Run_X,
                                  const std::function<void()> &AfterFailure_X) {
  const std::function<uint32_t()> Start = Run_X ? Run_X : [Stream] { return ZEP_StartStream(Stream); };
  SCOPED_TRACE(Name);
  ASSERT_NE(nullptr, Stream);
  ++mSequences_sz;
  // The board-wide settings a first start programs for good (the timing
  // generator, the genlock) are left by a clean start and stop: the
  // registers before the start are those after one.
  ASSERT_EQ(ZEPERR_NOERROR, Start()) << "every request answered: " << LastErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
  const SHADOWS Idle = Shadows();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Start()) << "every request answered: " << LastErrorText();
  const auto Clean_X = Logged();
  const std::vector<std::string> Clean = Described(Clean_X);
  mCleanStart = Clean;
  const SHADOWS Started = Shadows();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
  ASSERT_EQ("", Differences(Idle, Shadows())) << "a clean stop";
  for (size_t i = 0; i < Clean_X.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i) + " of " + std::to_string(Clean_X.size()) + " fails: " + Clean[i]);
    SimControl_NS::ClearRequestLog();
    ASSERT_TRUE(FailRequest(Clean_X, i));
    Trelvane::Dbg::ClearErrorMessage();
    const uint32_t Answer_UL = Start();
    SimControl_NS::ClearFaults();
    ++mRuns_sz;
    const std::vector<std::string> Sent = Described(Logged());
    if (Answer_UL != ZEPERR_NOERROR) {
      EXPECT_NE("", LastErrorText()) << "a failed start says why (answer " << Answer_UL << ")";
      if (AfterFailure_X)
        AfterFailure_X();
      EXPECT_EQ("", Differences(Idle, Shadows())) << "a failed start leaves the channel unstarted";
    } else if (!Unanswered(Clean[i])) {
      // (A refused latch set sends no clear: the pulse did not start. A
      // refused read of a command word sends no bit change that would
      // follow from it: the bit stays as it is.)
      std::vector<std::string> Expected = Clean;
      const std::string Failed = SequenceFaults_NS::Describe(Clean_X[i]);
      const std::string Next = i + 1 < Clean.size() && Clean_X[i + 1].Device_UL == Clean_X[i].Device_UL
                                   ? SequenceFaults_NS::Describe(Clean_X[i + 1])
                                   : "";
      if ((Failed == "shadow setbits 1 0x4" && Next == "shadow clrbits 1 0x4") ||
          (Failed.compare(0, 11, "shadow get ") == 0 &&
           (SequenceFaults_NS::Matches("shadow setbits " + Failed.substr(11), Next) ||
            SequenceFaults_NS::Matches("shadow clrbits " + Failed.substr(11), Next))))
        Expected.erase(Expected.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      EXPECT_TRUE(SentEveryOne(Expected, Sent))
          << "a start that answers 0 sent every request of its clean run: " << FirstDifference(Expected, Sent);
      EXPECT_EQ("", Differences(Started, Shadows())) << "a start that answers 0 programmed the channel";
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
    EXPECT_EQ("", Differences(Idle, Shadows())) << "stopped after the run";
  }
}

void PublicFaultSweep::SweepStop(const std::string &Name, void *Stream, STOP Rule_E,
                                 const std::vector<std::string> &LeavesOut) {
  SCOPED_TRACE(Name);
  ASSERT_NE(nullptr, Stream);
  ++mSequences_sz;
  const SHADOWS Idle = Shadows();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastErrorText();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
  const auto Clean_X = Logged();
  const std::vector<std::string> Clean = Described(Clean_X);
  for (const std::string &Left : LeavesOut)
    ASSERT_TRUE(std::any_of(Clean.begin(), Clean.end(),
                            [&](const std::string &Request) { return SequenceFaults_NS::Matches(Left, Request); }))
        << "a clean stop sends " << Left;
  ASSERT_EQ("", Differences(Idle, Shadows())) << "a clean stop";
  for (size_t i = 0; i < Clean_X.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i) + " of " + std::to_string(Clean_X.size()) + " fails: " + Clean[i]);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastErrorText();
    SimControl_NS::ClearRequestLog();
    ASSERT_TRUE(FailRequest(Clean_X, i));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream)) << "a stop answers 0";
    SimControl_NS::ClearFaults();
    ++mRuns_sz;
    const std::vector<std::string> Sent = Described(Logged());
    if (Rule_E == STOP::GOES_ON) {
      // Every write of the channel stop to the channel's registers and
      // properties goes: those up to its last status bit (the data-type
      // bits the stream clears after it keep their own rule).
      std::vector<std::string> Expected = ChannelWrites(Clean);
      size_t Last_sz = 0;
      for (size_t k = 0; k < Expected.size(); ++k)
        if (Expected[k].compare(0, 17, "property clrbits ") == 0)
          Last_sz = k + 1;
      Expected.resize(Last_sz);
      const std::vector<std::string> Written = ChannelWrites(Sent);
      EXPECT_TRUE(SentEveryOne(Expected, Written)) << "the stop goes on: " << FirstDifference(Expected, Written);
      // What the family's receive stop leaves out after a refused step.
      if (!LeavesOut.empty() && std::find(Expected.begin(), Expected.end(), Clean[i]) != Expected.end()) {
        for (const std::string &Request : Sent)
          for (const std::string &Left : LeavesOut)
            EXPECT_FALSE(SequenceFaults_NS::Matches(Left, Request)) << "the stop ends before " << Request;
      }
    } else {
      // The clean run up to the refused request, then some of its later
      // requests in their order (the stream's teardown): nothing else.
      const bool Found_B =
          Sent.size() > i && std::equal(Sent.begin(), Sent.begin() + static_cast<std::ptrdiff_t>(i) + 1, Clean.begin()) &&
          SentEveryOne(Sent, Clean);
      EXPECT_TRUE(Found_B) << "the stop ends at the refused step: " << FirstDifference(Clean, Sent);
    }
    // The channel starts and stops cleanly after it (the next run's start
    // shows it when the stop left the channel as it was).
    if (!Differences(Idle, Shadows()).empty() || i + 1 == Clean_X.size()) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
      EXPECT_EQ("", Differences(Idle, Shadows())) << "stopped after the run";
    }
  }
}

void PublicFaultSweep::SweepSetUp(const std::string &Name, const std::function<uint32_t()> &Run_X,
                                  const std::function<void()> &Undo_X, const std::function<uint32_t()> &Read_X) {
  SCOPED_TRACE(Name);
  ++mSequences_sz;
  const SHADOWS Idle = Shadows();
  const uint32_t Before_UL = Read_X();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Run_X()) << "every request answered: " << LastErrorText();
  const auto Clean_X = Logged();
  const std::vector<std::string> Clean = Described(Clean_X);
  const uint32_t After_UL = Read_X();
  Undo_X();
  ASSERT_EQ(Before_UL, Read_X());
  for (size_t i = 0; i < Clean_X.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i) + " of " + std::to_string(Clean_X.size()) + " fails: " + Clean[i]);
    ASSERT_TRUE(FailRequest(Clean_X, i));
    Trelvane::Dbg::ClearErrorMessage();
    const uint32_t Answer_UL = Run_X();
    SimControl_NS::ClearFaults();
    ++mRuns_sz;
    if (Answer_UL != ZEPERR_NOERROR) {
      EXPECT_NE("", LastErrorText()) << "a failed set-up says why (answer " << Answer_UL << ")";
      EXPECT_EQ("", Differences(Idle, Shadows())) << "a failed set-up leaves the channels as they were";
    } else {
      EXPECT_EQ(After_UL, Read_X()) << "a set-up that answers 0 took";
    }
    Undo_X();
    EXPECT_EQ(Before_UL, Read_X());
  }
}

void PublicFaultSweep::SweepReset() {
  SCOPED_TRACE("ZEP_ResetBoard");
  ++mSequences_sz;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(mBoard, 2)) << LastErrorText();
  const SHADOWS Idle = Shadows();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(mBoard, 2)) << LastErrorText();
  const auto Clean_X = Logged();
  const std::vector<std::string> Clean = Described(Clean_X);
  ASSERT_LT(Clean.size(), size_t(SimState_NS::SIM_LOG_SIZE)) << "the log holds the whole reset";
  // Each request the reset sends fails once: the first of each kind (its
  // code and, for registers and properties, its index), so a reset of a few
  // thousand requests that repeat the same writes costs a few hundred runs.
  std::map<std::string, size_t> FirstOf;
  for (size_t i = 0; i < Clean.size(); ++i) {
    std::string Kind = SequenceFaults_NS::Describe(Clean_X[i]);
    const size_t Value_sz = Kind.rfind(" 0x");
    if (Value_sz != std::string::npos && Kind.compare(0, 6, "shadow") != 0)
      Kind.erase(Value_sz);
    FirstOf.emplace(Kind + OnDevice(NodeOf(Clean_X[i])), i);
  }
  for (const auto &Entry : FirstOf) {
    const size_t i = Entry.second;
    SCOPED_TRACE("request " + std::to_string(i) + " of " + std::to_string(Clean_X.size()) + " fails: " + Clean[i]);
    ASSERT_TRUE(FailRequest(Clean_X, i));
    Trelvane::Dbg::ClearErrorMessage();
    const uint32_t Answer_UL = ZEP_ResetBoard(mBoard, 2);
    SimControl_NS::ClearFaults();
    ++mRuns_sz;
    if (Answer_UL != ZEPERR_NOERROR) {
      EXPECT_NE("", LastErrorText()) << "a failed reset says why";
    }
    // A clean reset after it brings the board back to where it was.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(mBoard, 2)) << LastErrorText();
    EXPECT_EQ("", Differences(Idle, Shadows()));
  }
}

TEST_P(PublicFaultSweep, Sequences) {
  const FAMILY &F = GetParam();
  RecordProperty("rule", F.pRule_c);
  void *Rx = nullptr, *Tx = nullptr;
  if (F.Rx_B) {
    Rx = Open(static_cast<ZEP_STREAMTYPE>(RX_TYPES[F.Channel_UL]), F.Kind_E);
    ASSERT_NE(nullptr, Rx);
    Configure(Rx, false);
    ASSERT_NO_FATAL_FAILURE(SweepStart("receive start", Rx));
    ASSERT_NO_FATAL_FAILURE(SweepStop("receive stop", Rx, F.RxStop_E, F.RxStopLeavesOut));
  }
  CloseStreams();
  if (F.Extras_UL & COUPLED) {
    void *Coupled = Open(ZEP_ST_COUPLED_RX01, F.Kind_E);
    ASSERT_NE(nullptr, Coupled);
    Configure(Coupled, false);
    ASSERT_NO_FATAL_FAILURE(SweepStart("coupled receive start", Coupled));
    // A stop of coupled links ends at the first link whose stop failed.
    ASSERT_NO_FATAL_FAILURE(SweepStop("coupled receive stop", Coupled, STOP::ENDS));
  }
  // (A QuarlF connector receives or transmits at a time.)
  CloseStreams();
  if (F.Extras_UL & MODIFY) {
    void *Modify = Open(static_cast<ZEP_STREAMTYPE>(ZEP_ST_RX_MODIFY_TX(0, 0)), F.Kind_E);
    ASSERT_NE(nullptr, Modify);
    Configure(Modify, false);
    ASSERT_NO_FATAL_FAILURE(SweepStart("receive-modify-transmit start", Modify));
    ASSERT_NO_FATAL_FAILURE(SweepStop("receive-modify-transmit stop", Modify, F.TxStop_E));
    CloseStreams();
  }
  if (F.Extras_UL & GENLOCK) {
    const auto Read = [this] {
      uint32_t Value_UL = 0xDEADBEEF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, &Value_UL)) << LastErrorText();
      return Value_UL;
    };
    // While RX0's firmware loopback runs (QuarlG with its transmitter looped
    // back), the board follows RX0: another source is refused, with a text.
    uint32_t Loopback_UL = 0;
    const bool Loopback_B = ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, &Loopback_UL) ==
                                ZEPERR_NOERROR &&
                            Loopback_UL != 0;
    if (Loopback_B) {
      Trelvane::Dbg::ClearErrorMessage();
      EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_LOCAL));
      EXPECT_NE(std::string::npos, LastErrorText().find("FPGA loopback of RX0 is active")) << LastErrorText();
      EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX0), Read());
      // Switched off, the board takes the program's reference.
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 0)) << LastErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_LOCAL))
          << LastErrorText();
    }
    ASSERT_NO_FATAL_FAILURE(SweepSetUp(
        "genlock source set-up", [this] { return ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_RX0); },
        [this] { EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_LOCAL)); },
        Read));
    if (Loopback_B) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 1)) << LastErrorText();
    }
  }
  if (F.Extras_UL & PRELOAD) {
    void *Tx = Open(static_cast<ZEP_STREAMTYPE>(TX_TYPES[F.Channel_UL]), F.Kind_E);
    ASSERT_NE(nullptr, Tx);
    Configure(Tx, true);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) << LastErrorText();
    // The channel starts when the first buffer is queued.
    ASSERT_NO_FATAL_FAILURE(SweepStart("preloaded transmit start", Tx, [Tx] {
      uint32_t Status_UL = ZEP_StartStream(Tx);
      void *Slot = nullptr;
      if (Status_UL == ZEPERR_NOERROR)
        Status_UL = ZEP_LockSlotHandle(Tx, &Slot);
      if (Status_UL == ZEPERR_NOERROR)
        Status_UL = ZEP_UnlockSlotHandle(Slot);
      return Status_UL;
    }, [Tx] {
      // A program told that its first buffer was not queued stops the
      // stream; the channel never started.
      ZEP_StopStream(Tx);
    }));
    CloseStreams();
  }
  std::vector<std::string> KeyedStart;
  if (F.Extras_UL & KEYED) {
    // The keyer of the transmitter's output (a QuarlG's HDMI output, its
    // channel 1, has keyer 1).
    const uint32_t Keyer_UL = F.Channel_UL == 0 ? ZEP_KEYER_BP_ENABLE_0 : ZEP_KEYER_BP_ENABLE_1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, Keyer_UL, 1)) << LastErrorText();
    void *Tx = Open(static_cast<ZEP_STREAMTYPE>(TX_TYPES[F.Channel_UL]), F.Kind_E);
    ASSERT_NE(nullptr, Tx);
    Configure(Tx, true);
    ASSERT_NO_FATAL_FAILURE(SweepStart("keyed transmit start", Tx));
    KeyedStart = mCleanStart;
    ASSERT_NO_FATAL_FAILURE(SweepStop("keyed transmit stop", Tx, F.TxStop_E));
    CloseStreams();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, Keyer_UL, 0)) << LastErrorText();
  }
  if (F.Tx_B) {
    Tx = Open(static_cast<ZEP_STREAMTYPE>(TX_TYPES[F.Channel_UL]), F.Kind_E);
    ASSERT_NE(nullptr, Tx);
    Configure(Tx, true);
    ASSERT_NO_FATAL_FAILURE(SweepStart("transmit start", Tx));
    if (!KeyedStart.empty()) {
      EXPECT_NE(KeyedStart, mCleanStart) << "the keyed start programs the keyer";
    }
    ASSERT_NO_FATAL_FAILURE(SweepStop("transmit stop", Tx, F.TxStop_E));
  }
  CloseStreams();
  ASSERT_NO_FATAL_FAILURE(SweepReset());
  std::string Devices;
  for (const auto &Count : mFailedOn)
    Devices += (Devices.empty() ? "" : ", ") + Count.first + " " + std::to_string(Count.second);
  std::printf("[ sweep    ] %s: %zu sequences, %zu runs (%s)\n", F.pName_c, mSequences_sz, mRuns_sz, Devices.c_str());
}

INSTANTIATE_TEST_SUITE_P(Families, PublicFaultSweep, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<FAMILY> &Info) { return std::string(Info.param.pName_c); });

} // namespace
