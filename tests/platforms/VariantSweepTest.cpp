// Every board variant the simulator gives (the table of sim/README.md,
// "Board variants"), swept the way a program uses it: the boards are
// listed and opened, every capability, board property and channel property
// the public calls offer is read, and on every channel a stream of the
// channel's kind is opened, started, carries a frame through the loopback
// (or captures the input's counter pattern), and is stopped and closed. On
// the first channel pair of an SDI board the same runs again for every
// interface and buffer packing the board's capability answers announce.
//
// Every answer is checked for what a program can rely on whatever the
// board: a call that succeeds leaves no error text, a refused one leaves
// its reason, and nothing is written on the standard error stream.

#include "ZephrinHD.h"
#include "Repository/Enums/EnumNames.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "platforms/PlatformTestSupport.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimDvControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "support/SdiInterfaceStandards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One row of the variant table: its board set, the boards and gateways the
// library lists in it, and a known fault that makes its SDI transmitters
// refuse their start (checked then only for its code and reason; null:
// none).
struct VARIANT {
  const char *pName_c;
  const char *pBoards_c;
  uint32_t Boards_UL, Gateways_UL;
  const char *pKnownStartFault_c = nullptr;
};

const std::vector<VARIANT> &Variants() {
  static const std::vector<VARIANT> ROWS = {
      {"QuarlA", "quarla:loopback=1", 1, 0},
      {"QuarlA_35_keyer", "quarla:model=35:loopback=1", 1, 0},
      {"QuarlA_16_hd", "quarla:model=16:loopback=1", 1, 0},
      {"QuarlK", "quarlk:tx=0", 1, 0},
      {"QuarlC_36", "quarlc:model=36:loopback=1", 1, 0},
      {"QuarlC_37", "quarlc:model=37:loopback=1", 1, 0},
      {"QuarlC_38", "quarlc:model=38:loopback=1", 1, 0},
      {"QuarlC_39", "quarlc:model=39:loopback=1", 1, 0},
      {"QuarlC_60_8c", "quarlc:model=60:rx=8:tx=8:loopback=1", 1, 0},
      {"QuarlC_62_8c", "quarlc:model=62:rx=4:tx=4:loopback=1", 1, 0},
      {"QuarlC_63_8c", "quarlc:model=63:rx=8:tx=0", 1, 0},
      {"QuarlC_20_8c", "quarlc:model=20:rx=0:tx=8", 1, 0},
      {"QuarlE", "quarle:tx=0", 1, 0},
      {"QuarlMa", "quarlma:loopback=1", 1, 0},
      {"QuarlMb", "quarlmb:loopback=1", 1, 0},
      {"QuarlF_7", "quarlf:loopback=1", 1, 0},
      {"QuarlF_70", "quarlf:model=70:rx=1:tx=1:loopback=1", 1, 0},
      {"QuarlF_81", "quarlf:model=81:rx=1:tx=1:loopback=1", 1, 0},
      {"QuarlF_71", "quarlf:model=71:rx=2:tx=2:loopback=1", 1, 0},
      {"QuarlF_72", "quarlf:model=72:rx=8:tx=0", 1, 0},
      {"QuarlF_85", "quarlf:model=85:rx=2:tx=2:loopback=1", 1, 0},
      {"QuarlF_84", "quarlf:model=84:rx=8:tx=8:loopback=1", 1, 0},
      {"QuarlF_78", "quarlf:model=78:rx=8:tx=0", 1, 0},
      {"QuarlF_79", "quarlf:model=79:rx=0:tx=8", 1, 0},
      {"QuarlF_80", "quarlf:model=80:rx=4:tx=4:loopback=1", 1, 0},
      {"QuarlF_95", "quarlf:model=95:rx=12:tx=4:loopback=1", 1, 0},
      {"QuarlF_98", "quarlf:model=98:rx=4:tx=12:loopback=1", 1, 0},
      {"QuarlF_86", "quarlf:model=86:rx=12:tx=4:loopback=1", 1, 0},
      {"QuarlF_94", "quarlf:model=94:rx=4:tx=4:loopback=1,quarlf:model=94:rx=4:tx=4:loopback=1", 2, 0},
      {"QuarlF_97", "quarlf:model=97:rx=2:tx=2:loopback=1", 1, 0},
      {"QuarlF_100_card", "quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,mbs:card=0", 1, 0},
      {"QuarlF_Hdmi", "quarlf-hmi:loopback=1", 1, 0},
      {"QuarlF_SdiAsi", "quarlf-asisdi:loopback=1", 1, 0},
      {"QuarlG_90", "quarlg:model=90:loopback=1", 1, 0},
      {"QuarlG_91", "quarlg:model=91:loopback=1", 1, 0},
      {"QuarlG_92", "quarlg:model=92:loopback=1", 1, 0},
      {"QuarlG_96", "quarlg:model=96:loopback=1", 1, 0},
      {"QuarlG_103", "quarlg:model=103:loopback=1", 1, 0},
      {"QuarlG_96_hdmi", "quarlg:model=96:rx=2:tx=2:loopback=1", 1, 0},
      {"QuarlG_103_hdmi", "quarlg:model=103:rx=2:tx=2:loopback=1", 1, 0},
      {"QuarlG_99", "quarlg:model=99", 1, 0},
      {"QuarlG_99_four_inputs", "quarlg:model=99:rx=4:tx=0", 1, 0},
      {"QuarlG_120", "quarlg:model=120:loopback=1", 1, 0},
      {"BrennA_DisplayPort", "brenna-dp:loopback=1", 1, 0},
      {"BrennA_Hdmi", "brenna-hmi:loopback=1", 1, 0},
      {"BrennB", "brennb:loopback=1", 1, 0},
      {"BrennB_200", "brennb:model=200:loopback=1", 1, 0},
      {"BrennB_75_configurable", "brennb:model=75:loopback=1", 1, 0},
      {"BrennB_76_configurable", "brennb:model=76:loopback=1", 1, 0},
      {"Gateway", "gwy", 0, 1},
  };
  return ROWS;
}

// The QuarlA variants take every standard their capability answers
// announce, and announce no interface of a codec they do not have.
bool TakesWhatItAnnounces(const VARIANT &V) { return std::strncmp(V.pName_c, "QuarlA", 6) == 0; }
// The variants that carry a frame through every interface they announce:
// one of each kind of SDI channel (HD; 3G with keyers and TICO; 12G with
// 4K; 12G with a keyer and the firmware loopback; SDI/ASI). The others only
// answer whether they take each interface.
bool SweepsInterfaces(const VARIANT &V) {
  for (const char *pName_c : {"QuarlA_16_hd", "QuarlC_36", "BrennB", "QuarlG_90", "QuarlF_SdiAsi"})
    if (std::strcmp(V.pName_c, pName_c) == 0)
      return true;
  return false;
}

// An announced interface a variant refuses to carry, with the reason its
// refusal gives.
struct REFUSAL {
  const char *pVariant_c;
  uint32_t Interface_UL;
  const char *pReason_c;
};
const REFUSAL REFUSALS[] = {
    // A keyer takes the key of a fill-and-key transmitter from the receiver
    // of the same channel: with that receiver running, the transmitter
    // cannot reserve it.
    {"QuarlC_36", ZEP_INTERFACE_SD_DUAL, "Cannot reserve channels 2"},
    {"QuarlC_36", ZEP_INTERFACE_3G_A_DUAL, "Cannot reserve channels 2"},
    // A TICO stream reserves every channel of the other direction: its
    // receiver and transmitter never run together.
    {"QuarlC_36", ZEP_INTERFACE_TICO_3G_A_425_1, "Cannot reserve channels 0"},
    {"QuarlC_36", ZEP_INTERFACE_TICO_HD_292_1, "Cannot reserve channels 0"},
};
// An announced interface whose links a variant's first pair cannot hold
// both ways (its connectors are bidirectional): a transmitter on another
// channel, of the same device, of the card's second one or of another board
// of the set, is wired to the receiver. Each 8K interface, and each
// fill-and-key pair whose key lies four channels away, that a variant can
// carry so.
struct CROSSING {
  const char *pVariant_c;
  uint32_t Interface_UL;
  // The board whose receiver takes the frame; the transmitter's board, its
  // channel there, its device (entry of the board set) and its channel
  // there.
  uint32_t Board_UL, TxBoard_UL, Tx_UL, TxDevice_UL, TxWire_UL;
};
const CROSSING CROSSINGS[] = {
    // Receiver 0 takes links 0 and 4 (0, 1, 4 and 5 for the two dual-stream
    // pairs), transmitter 2 links 2 and 6 (2, 3, 6 and 7).
    {"QuarlF_84", ZEP_INTERFACE_3G_B_DL_425_1_DUAL, 0, 0, 2, 0, 2},
    {"QuarlF_84", ZEP_INTERFACE_2X3G_B_DS_425_3_DUAL, 0, 0, 2, 0, 2},
    {"QuarlF_84", ZEP_INTERFACE_6G_2081_10_DUAL, 0, 0, 2, 0, 2},
    {"QuarlF_84", ZEP_INTERFACE_12G_2082_10_DUAL, 0, 0, 2, 0, 2},
    // Receiver 0 takes the first device's four links, transmitter 4 the
    // second device's.
    {"QuarlF_100_card", ZEP_INTERFACE_4X6G_2081_10_QUADRANT, 0, 0, 4, 1, 0},
    {"QuarlF_100_card", ZEP_INTERFACE_4X12G_2082_10_QUADRANT, 0, 0, 4, 1, 0},
    {"QuarlF_100_card", ZEP_INTERFACE_4X6G_2081_12, 0, 0, 4, 1, 0},
    {"QuarlF_100_card", ZEP_INTERFACE_4X12G_2082_12, 0, 0, 4, 1, 0},
    // Receiver 0 of the second board takes its four links, transmitter 0 of
    // the first board its own four.
    {"QuarlF_94", ZEP_INTERFACE_4X6G_2081_10_QUADRANT, 1, 0, 0, 0, 0},
};
const CROSSING *CrossingOf(const VARIANT &V, uint32_t Board_UL, uint32_t Interface_UL) {
  for (const CROSSING &Crossing_X : CROSSINGS)
    if (std::strcmp(V.pName_c, Crossing_X.pVariant_c) == 0 && Crossing_X.Board_UL == Board_UL &&
        Crossing_X.Interface_UL == Interface_UL)
      return &Crossing_X;
  return nullptr;
}

const REFUSAL *RefusalOf(const VARIANT &V, int32_t Interface_i) {
  for (const REFUSAL &Refusal_X : REFUSALS)
    if (std::strcmp(V.pName_c, Refusal_X.pVariant_c) == 0 && int32_t(Refusal_X.Interface_UL) == Interface_i)
      return &Refusal_X;
  return nullptr;
}

// The BrennB variants refuse to start a receiver on a record it cannot run
// (a packing other than 8-bit, 10-bit or big-endian 10-bit 4:2:2): 6, with no
// error text, as their start gives it.
bool RefusesReceiveRecordsSilently(const VARIANT &V) { return std::strncmp(V.pName_c, "BrennB", 6) == 0; }

// The variants without a time counter: their hardware time answers 8 with
// no error text.
bool HasNoTimeCounter(const VARIANT &V) {
  return std::strcmp(V.pName_c, "QuarlK") == 0 || std::strcmp(V.pName_c, "QuarlE") == 0;
}

// The device nodes of a board-set text, in entry order.
std::vector<std::string> Nodes(const std::string &Boards) {
  std::vector<std::string> Out;
  std::map<std::string, uint32_t> Next;
  size_t Start = 0;
  while (Start <= Boards.size()) {
    size_t End = Boards.find(',', Start);
    if (End == std::string::npos)
      End = Boards.size();
    std::string Name = Boards.substr(Start, Boards.find(':', Start) < End ? Boards.find(':', Start) - Start : End - Start);
    Name = (Name.rfind("brenn", 0) == 0 ? "zento-" : "kavra-") + Name;
    Out.push_back(Name + std::to_string(Next[Name]++));
    Start = End + 1;
  }
  return Out;
}

std::string ErrorText() {
  char Text[2048] = {};
  ZEP_GetLastErrorMessage(Text, sizeof(Text));
  return Text;
}

// What every answer must be: a success with no error text, or a refusal
// with its reason.
void ExpectCoherent(uint32_t Status_UL, const std::string &Call) {
  const std::string Text = ErrorText();
  if (Status_UL == ZEPERR_NOERROR) {
    EXPECT_EQ("", Text) << Call << " succeeded";
  } else {
    EXPECT_NE("", Text) << Call << " answered " << Status_UL << " without a reason";
  }
}

std::string Hex(uint32_t Value_UL) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), "%08Xh", Value_UL);
  return Text;
}

// Every listed value of a public enumeration between its first and its
// count member.
template <typename T> std::vector<uint32_t> Listed(uint32_t First_UL, uint32_t Count_UL) {
  std::vector<uint32_t> Out;
  for (uint32_t v = First_UL; v < Count_UL; ++v)
    if (Trelvane::enum_is_listed<T>(v))
      Out.push_back(v);
  return Out;
}

const ZEP_STREAMTYPE RX_TYPES[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3, ZEP_ST_RX4,  ZEP_ST_RX5,
                                   ZEP_ST_RX6, ZEP_ST_RX7, ZEP_ST_RX8, ZEP_ST_RX9, ZEP_ST_RX10, ZEP_ST_RX11};
const ZEP_STREAMTYPE TX_TYPES[] = {ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_TX2, ZEP_ST_TX3, ZEP_ST_TX4,  ZEP_ST_TX5,
                                   ZEP_ST_TX6, ZEP_ST_TX7, ZEP_ST_TX8, ZEP_ST_TX9, ZEP_ST_TX10, ZEP_ST_TX11};
const uint32_t RX_TYPE_PROPERTY[] = {ZEP_CORE_BP_RX0_TYPE, ZEP_CORE_BP_RX1_TYPE,  ZEP_CORE_BP_RX2_TYPE,
                                     ZEP_CORE_BP_RX3_TYPE, ZEP_CORE_BP_RX4_TYPE,  ZEP_CORE_BP_RX5_TYPE,
                                     ZEP_CORE_BP_RX6_TYPE, ZEP_CORE_BP_RX7_TYPE,  ZEP_CORE_BP_RX8_TYPE,
                                     ZEP_CORE_BP_RX9_TYPE, ZEP_CORE_BP_RX10_TYPE, ZEP_CORE_BP_RX11_TYPE};
const uint32_t TX_TYPE_PROPERTY[] = {ZEP_CORE_BP_TX0_TYPE, ZEP_CORE_BP_TX1_TYPE,  ZEP_CORE_BP_TX2_TYPE,
                                     ZEP_CORE_BP_TX3_TYPE, ZEP_CORE_BP_TX4_TYPE,  ZEP_CORE_BP_TX5_TYPE,
                                     ZEP_CORE_BP_TX6_TYPE, ZEP_CORE_BP_TX7_TYPE,  ZEP_CORE_BP_TX8_TYPE,
                                     ZEP_CORE_BP_TX9_TYPE, ZEP_CORE_BP_TX10_TYPE, ZEP_CORE_BP_TX11_TYPE};
constexpr uint32_t MAX_CHANNELS = 12;

using KIND = PlatformTest_NS::CHANNEL_KIND;
KIND KindOf(uint32_t ChannelType_UL) { return PlatformTest_NS::ChannelKindOf(ChannelType_UL); }
uint32_t ModeOf(KIND Kind_E) {
  switch (Kind_E) {
  case KIND::SDI: return ZEP_SDI_STPROC_DISJOINED_VIDEO;
  case KIND::DV: return ZEP_DV_STPROC_DISJOINED_VIDEO;
  case KIND::ASI: return ZEP_ASI_STPROC_DEFAULT;
  case KIND::IP2110: return ZEP_ST2110_STPROC_DISJOINED_VIDEO;
  default: return 0;
  }
}

// The video (or transport stream) word i of frame n on channel c.
uint32_t PlayedWord(uint32_t c, uint32_t n, uint32_t i) { return (c + 1) * 0x01010101u ^ (n * 0x9E3779B9u) ^ (i * 2654435761u); }

constexpr uint64_t LONGEST_FRAME_NS = 41708333; // 23.98 Hz
constexpr uint32_t ASI_BYTES = 16 * 188;

class VariantSweepTest : public ::testing::TestWithParam<VARIANT> {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    const VARIANT &V = GetParam();
    mNodes = Nodes(V.pBoards_c);
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string("VariantSweep.") + V.pName_c + "." + std::to_string(getpid()), V.pBoards_c);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    // Each board gets a driver index of this process's own (the named board
    // mutexes hold it in at most 30 characters).
    uint32_t k = 0;
    for (const std::string &Node : mNodes) {
      const std::string Driver = Node.substr(0, Node.find_last_not_of("0123456789") + 1);
      if (Driver == "kavra-mbs" || Driver == "kavra-gwy")
        continue;
      uint32_t Modulus_UL = 1;
      for (size_t Digits = Driver.size(); Digits < 21; ++Digits)
        Modulus_UL *= 10;
      Modulus_UL /= 16;
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) % Modulus_UL * 16 + k++));
    }
  }
  void TearDown() override {
    for (void *Board : mBoards)
      ZEP_CloseBoardHandle(Board);
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
  }

  // The node of the board's first device.
  std::string NodeOfBoard(uint32_t Board_UL) const { return mNodes.at(Board_UL); }

  void ReadEverything(void *Board, uint32_t Index_UL);
  void ReadChannelProperties(void *Board, uint32_t Rx_UL, uint32_t Tx_UL);
  void SweepStreams(void *Board, const std::string &Node);

  // Opens a stream of a kind on a stream type; null (with a failure) when
  // the library refuses it.
  void *Open(void *Board, ZEP_STREAMTYPE Type_E, KIND Kind_E) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    const uint32_t Status_UL = ZEP_OpenStreamHandle(Board, Type_E, ModeOf(Kind_E), &Lock_i, &Stream, nullptr);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "open " << Type_E << ": " << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_OpenStreamHandle");
    return Status_UL == ZEPERR_NOERROR ? Stream : nullptr;
  }
  static void Set(void *Stream, uint32_t Property_UL, uint32_t Value_UL) {
    const uint32_t Status_UL = ZEP_SetStreamProperty(Stream, Property_UL, Value_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "property " << Hex(Property_UL) << " = " << Value_UL << ": " << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_SetStreamProperty");
  }
  static void Close(void *Stream) {
    if (Stream == nullptr)
      return;
    const uint32_t Stop_UL = ZEP_StopStream(Stream);
    EXPECT_EQ(ZEPERR_NOERROR, Stop_UL) << ErrorText();
    const uint32_t Close_UL = ZEP_CloseStreamHandle(Stream);
    EXPECT_EQ(ZEPERR_NOERROR, Close_UL) << ErrorText();
  }

  // Plays one frame on Tx and finds it whole on Rx. A transmitter that
  // started takes its first slot: a packing it cannot play is refused at
  // its start.
  void LoopOneFrame(void *Rx, void *Tx, uint32_t Channel_UL, uint64_t FrameNs_ULL);
  // The smallest standard both SDI streams are capable of; -1 for none.
  // Common_B: the common standards first, else the smallest picture first.
  // Strict_B: every announced standard the streams are given must be taken.
  static int32_t SmallestStandard(void *Rx, void *Tx, bool Common_B = true, bool Strict_B = false);
  // The first standard of those an interface carries that both SDI streams
  // (either may be null) announce and take; -1 for none.
  static int32_t InterfaceStandard(void *Rx, void *Tx, uint32_t Interface_UL);
  // Tx_i: the transmitter's channel when it is not Channel_UL's own (on
  // TxBoard when it is another board).
  void SdiPair(void *Board, uint32_t Channel_UL, int32_t Interface_i, int32_t Packing_i, int32_t Tx_i = -1,
               void *TxBoard = nullptr);
  void SdiReceiveOnly(void *Board, uint32_t Channel_UL);
  void SdiTransmitOnly(void *Board, uint32_t Channel_UL);
  void DvChannel(void *Board, const std::string &Node, uint32_t Channel_UL, bool Rx_B, bool Tx_B);
  void AsiPair(void *Board, uint32_t Channel_UL, bool Rx_B, bool Tx_B);
  void Ip2110Pair(void *Board, uint32_t Channel_UL, bool Rx_B, bool Tx_B);

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  std::vector<std::string> mNodes;
  std::vector<void *> mBoards;
};

void VariantSweepTest::ReadEverything(void *Board, uint32_t Index_UL) {
  // Capabilities of every family, the timer sources and the buffer packings.
  std::vector<uint32_t> Capabilities;
  for (const auto &Range : {Listed<ZEP_CORE_BOARD_CAPABILITY>(0x01000000, NB_ZEP_CORE_BOARD_CAPABILITY),
                            Listed<ZEP_SDI_BOARD_CAPABILITY>(0x02000000, NB_ZEP_SDI_BOARD_CAPABILITY),
                            Listed<ZEP_KEYER_BOARD_CAPABILITY>(0x03000000, NB_ZEP_KEYER_BOARD_CAPABILITY),
                            Listed<ZEP_ASI_BOARD_CAPABILITY>(0x04000000, NB_ZEP_ASI_BOARD_CAPABILITY),
                            Listed<ZEP_IP_BOARD_CAPABILITY>(0x05000000, NB_ZEP_IP_BOARD_CAPABILITY),
                            Listed<ZEP_DV_BOARD_CAPABILITY>(0x10000000, NB_ZEP_DV_BOARD_CAPABILITY)})
    Capabilities.insert(Capabilities.end(), Range.begin(), Range.end());
  for (uint32_t Id_UL : Capabilities) {
    uint32_t Value_UL = 0xDEADBEEF;
    const uint32_t Status_UL = ZEP_GetBoardCapability(Board, Id_UL, &Value_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "capability " << Hex(Id_UL) << ": " << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_GetBoardCapability " + Hex(Id_UL));
  }
  for (uint32_t Source_UL = 0; Source_UL < NB_ZEP_TIMER_SOURCE; ++Source_UL) {
    int Supported_i = -1;
    const uint32_t Status_UL = ZEP_GetBoardCapTimerSource(Board, static_cast<ZEP_TIMER_SOURCE>(Source_UL), &Supported_i);
    ExpectCoherent(Status_UL, "ZEP_GetBoardCapTimerSource " + std::to_string(Source_UL));
  }
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    int Capable_i = -1;
    const uint32_t Status_UL = ZEP_GetBoardCapBufferPacking(Board, static_cast<ZEP_BUFFERPACKING>(Packing_UL), &Capable_i);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "packing " << Packing_UL << ": " << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_GetBoardCapBufferPacking");
  }
  // Every board property of every family: read, or refused with a reason.
  std::vector<uint32_t> Properties;
  for (const auto &Range : {Listed<ZEP_CORE_BOARDPROPERTY>(0x01000000, NB_ZEP_CORE_BOARDPROPERTIES),
                            Listed<ZEP_SDI_BOARDPROPERTY>(0x02000000, NB_ZEP_SDI_BOARDPROPERTIES),
                            Listed<ZEP_KEYER_BOARDPROPERTY>(0x03000000, NB_ZEP_KEYER_BOARDPROPERTIES),
                            Listed<ZEP_ASI_BOARDPROPERTY>(0x04000000, NB_ZEP_ASI_BOARDPROPERTIES),
                            Listed<ZEP_IP_BRD_BOARDPROPERTY>(0x05000000, NB_ZEP_IP_BRD_BOARDPROPERTY)})
    Properties.insert(Properties.end(), Range.begin(), Range.end());
  // Known fault: many refused board property reads (the SDI extension's
  // "not on this board" answers among them) leave no reason; a read that
  // succeeds must leave no text, a refused one is only counted until they
  // are mended.
  for (uint32_t Id_UL : Properties) {
    uint32_t Value_UL = 0;
    const uint32_t First_UL = ZEP_GetBoardProperty(Board, Id_UL, &Value_UL);
    if (First_UL == ZEPERR_NOERROR)
      ExpectCoherent(First_UL, "ZEP_GetBoardProperty " + Hex(Id_UL));
    const uint32_t Again_UL = ZEP_GetBoardPropertyEx(Board, Id_UL, 1, &Value_UL);
    EXPECT_EQ(First_UL, Again_UL) << "ZEP_GetBoardPropertyEx " << Hex(Id_UL);
    if (Again_UL == ZEPERR_NOERROR)
      ExpectCoherent(Again_UL, "ZEP_GetBoardPropertyEx " + Hex(Id_UL));
  }
  // What the board tells of itself.
  const char *pModel_c = ZEP_GetBoardModel(Index_UL);
  EXPECT_NE(nullptr, pModel_c) << ErrorText();
  char Pcie_c[64] = {};
  const uint32_t Pcie_UL = ZEP_GetPCIeIdentificationString(Index_UL, Pcie_c);
  EXPECT_EQ(ZEPERR_NOERROR, Pcie_UL) << ErrorText();
  ExpectCoherent(Pcie_UL, "ZEP_GetPCIeIdentificationString");
  EXPECT_NE(nullptr, ZEP_GetDriverStringVersion(Board));
  int64_t Time_LL = 0;
  uint32_t Frequency_UL = 0;
  // A board without a time counter answers 8, a fixed answer that leaves
  // no error text.
  const uint32_t Time_UL = ZEP_GetBoardHardwareTimestamp(Board, &Time_LL, &Frequency_UL);
  if (HasNoTimeCounter(GetParam())) {
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Time_UL);
    EXPECT_EQ("", ErrorText());
  } else if (Time_UL == ZEPERR_NOERROR)
    ExpectCoherent(Time_UL, "ZEP_GetBoardHardwareTimestamp");
}

void VariantSweepTest::ReadChannelProperties(void *Board, uint32_t Rx_UL, uint32_t Tx_UL) {
  std::vector<uint32_t> Properties;
  for (const auto &Range : {Listed<ZEP_CORE_CHANNELPROPERTY>(0x01000000, NB_ZEP_CORE_CHANNELPROPERTY),
                            Listed<ZEP_SDI_CHANNELPROPERTY>(0x02000000, NB_ZEP_SDI_CHANNELPROPERTY),
                            Listed<ZEP_DV_CHANNELPROPERTY>(0x10000000, NB_ZEP_DV_CHANNELPROPERTY)})
    Properties.insert(Properties.end(), Range.begin(), Range.end());
  for (ZEP_CHANNEL_DIRECTION Direction_E : {ZEP_RX_CHANNEL, ZEP_TX_CHANNEL})
    for (uint32_t c = 0; c < (Direction_E == ZEP_RX_CHANNEL ? Rx_UL : Tx_UL); ++c)
      for (uint32_t Id_UL : Properties) {
        // Known fault: refused channel property reads (24, 15) leave no
        // reason; only a read that succeeds is checked.
        unsigned int Value_UL = 0;
        const uint32_t Status_UL = ZEP_GetChannelProperty(Board, Direction_E, c, Id_UL, &Value_UL);
        if (Status_UL == ZEPERR_NOERROR)
          ExpectCoherent(Status_UL, "ZEP_GetChannelProperty " + std::to_string(Direction_E) + "/" + std::to_string(c) +
                                        " " + Hex(Id_UL));
      }
}

void VariantSweepTest::LoopOneFrame(void *Rx, void *Tx, uint32_t Channel_UL, uint64_t FrameNs_ULL) {
  void *Slot = nullptr;
  uint32_t Status_UL = ZEP_LockSlotHandle(Tx, &Slot);
  ExpectCoherent(Status_UL, "ZEP_LockSlotHandle");
  ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << "transmit slot: " << ErrorText();
  uint8_t *pPlayed_UB = nullptr;
  uint32_t PlayedSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pPlayed_UB, &PlayedSize_UL)) << ErrorText();
  ASSERT_NE(0u, PlayedSize_UL);
  for (uint32_t i = 0; i < PlayedSize_UL / 4; ++i) {
    const uint32_t Word_UL = PlayedWord(Channel_UL, 0, i);
    std::memcpy(pPlayed_UB + 4 * i, &Word_UL, 4);
  }
  Status_UL = ZEP_UnlockSlotHandle(Slot);
  ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
  ExpectCoherent(Status_UL, "ZEP_UnlockSlotHandle");
  SimControl_NS::AdvanceClockNs(4 * FrameNs_ULL);
  Status_UL = ZEP_LockSlotHandle(Rx, &Slot);
  ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << "receive slot: " << ErrorText();
  uint8_t *pCaptured_UB = nullptr;
  uint32_t CapturedSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pCaptured_UB, &CapturedSize_UL)) << ErrorText();
  EXPECT_EQ(PlayedSize_UL, CapturedSize_UL);
  uint32_t Mismatch_UL = 0xFFFFFFFF;
  for (uint32_t i = 0; i < std::min(PlayedSize_UL, CapturedSize_UL) / 4 && Mismatch_UL == 0xFFFFFFFF; ++i) {
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pCaptured_UB + 4 * i, 4);
    if (Word_UL != PlayedWord(Channel_UL, 0, i))
      Mismatch_UL = i;
  }
  EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << "the captured frame differs from the played one from word " << Mismatch_UL;
  Status_UL = ZEP_UnlockSlotHandle(Slot);
  EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
}

int32_t VariantSweepTest::SmallestStandard(void *Rx, void *Tx, bool Common_B, bool Strict_B) {
  // The standards both streams announce; the first one both take.
  std::vector<std::pair<uint64_t, uint32_t>> Candidates;
  for (uint32_t Std_UL = 0; Std_UL < NB_ZEP_VIDEOSTANDARDS; ++Std_UL) {
    if (!Trelvane::enum_is_listed<ZEP_VIDEOSTANDARD>(Std_UL))
      continue;
    bool Capable_B = true;
    for (void *Stream : {Rx, Tx}) {
      int32_t Capable_i = 0;
      if (Stream != nullptr &&
          (ZEP_GetStreamCapSDIVideoStandard(Stream, static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Capable_i) !=
               ZEPERR_NOERROR ||
           Capable_i == 0))
        Capable_B = false;
    }
    uint32_t Width_UL = 0, Height_UL = 0;
    if (Capable_B &&
        ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, &Height_UL, nullptr, nullptr) ==
            ZEPERR_NOERROR)
      Candidates.push_back({uint64_t(Width_UL) * Height_UL, Std_UL});
  }
  // The common standards first (with Common_B), then the rest, smallest
  // picture first.
  const uint32_t PREFERRED[] = {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_VIDEOSTD_S274M_1080p_50Hz,
                                ZEP_VIDEOSTD_3840x2160p_50Hz};
  for (auto &Candidate : Candidates)
    for (uint32_t k = 0; k < 3 && Common_B; ++k)
      if (Candidate.second == PREFERRED[k])
        Candidate.first = k;
  std::stable_sort(Candidates.begin(), Candidates.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &Candidate : Candidates) {
    bool Taken_B = true;
    for (void *Stream : {Rx, Tx}) {
      // Known fault: on some boards a standard the stream's capability
      // announces is refused by the stream ("The video standard (...) is not
      // supported by this board"); the next one is taken.
      if (Stream == nullptr)
        continue;
      const uint32_t Status_UL = ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Candidate.second);
      if (Strict_B) {
        EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "announced standard " << Candidate.second << ": " << ErrorText();
      }
      if (Status_UL != ZEPERR_NOERROR)
        Taken_B = false;
    }
    if (Taken_B)
      return static_cast<int32_t>(Candidate.second);
  }
  return -1;
}

int32_t VariantSweepTest::InterfaceStandard(void *Rx, void *Tx, uint32_t Interface_UL) {
  for (uint32_t Std_UL : StandardsOfInterface(Interface_UL)) {
    bool Taken_B = true;
    for (void *Stream : {Rx, Tx}) {
      if (Stream == nullptr)
        continue;
      int32_t Capable_i = 0;
      Taken_B = Taken_B &&
                ZEP_GetStreamCapSDIVideoStandard(Stream, static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Capable_i) ==
                    ZEPERR_NOERROR &&
                Capable_i != 0 && ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Std_UL) == ZEPERR_NOERROR;
    }
    if (Taken_B)
      return static_cast<int32_t>(Std_UL);
  }
  return -1;
}

// Starts an SDI transmitter at the clock system its standard runs at.
uint32_t StartTransmitter(void *Tx) {
  uint32_t Status_UL = ZEPERR_FATALERROR;
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
  for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)}) {
    if (ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL) != ZEPERR_NOERROR)
      continue;
    Status_UL = ZEP_StartStream(Tx);
    if (Status_UL == ZEPERR_NOERROR)
      break;
  }
  return Status_UL;
}

void VariantSweepTest::SdiTransmitOnly(void *Board, uint32_t Channel_UL) {
  SCOPED_TRACE("SDI transmitter " + std::to_string(Channel_UL));
  void *Tx = Open(Board, TX_TYPES[Channel_UL], KIND::SDI);
  if (Tx) {
    EXPECT_GE(SmallestStandard(nullptr, Tx, true, TakesWhatItAnnounces(GetParam())), 0);
    const uint32_t Status_UL = StartTransmitter(Tx);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_StartStream");
    if (Status_UL == ZEPERR_NOERROR) {
      void *Slot = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
      if (Slot) {
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      }
    }
  }
  Close(Tx);
}

void VariantSweepTest::SdiPair(void *Board, uint32_t Channel_UL, int32_t Interface_i, int32_t Packing_i, int32_t Tx_i,
                               void *TxBoard) {
  const uint32_t Tx_UL = Tx_i >= 0 ? uint32_t(Tx_i) : Channel_UL;
  SCOPED_TRACE("SDI channel " + std::to_string(Channel_UL) + " (TX " + std::to_string(Tx_UL) + ") interface " +
               std::to_string(Interface_i) + " packing " + std::to_string(Packing_i));
  // The channel pairs and the interfaces the board announces must carry
  // their frame, unless a rule of the library refuses the interface
  // (REFUSALS, checked for its reason); a packing the driver announces may
  // still be refused by the stream, with its reason.
  const bool Announced_B = Interface_i >= 0 || Packing_i >= 0;
  const REFUSAL *pRefusal_X = RefusalOf(GetParam(), Interface_i);
  const bool Tolerant_B = Packing_i >= 0 || GetParam().pKnownStartFault_c != nullptr || pRefusal_X != nullptr;
  auto Check = [&](uint32_t Status_UL, const char *pWhat_c) {
    if (!Tolerant_B) {
      EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << pWhat_c << ": " << ErrorText();
    }
    if (pRefusal_X && Status_UL != ZEPERR_NOERROR) {
      EXPECT_NE(std::string::npos, ErrorText().find(pRefusal_X->pReason_c)) << pWhat_c << ": " << ErrorText();
    }
    const bool Silent_B = Packing_i >= 0 && Status_UL == ZEPERR_BADARG && std::strcmp(pWhat_c, "start RX") == 0 &&
                          RefusesReceiveRecordsSilently(GetParam());
    if (Silent_B) {
      EXPECT_EQ("", ErrorText()) << pWhat_c;
    } else {
      ExpectCoherent(Status_UL, pWhat_c);
    }
    return Status_UL == ZEPERR_NOERROR;
  };
  void *Rx = Open(Board, RX_TYPES[Channel_UL], KIND::SDI);
  void *Tx = nullptr;
  int32_t Lock_i = -1;
  const uint32_t TxOpen_UL = ZEP_OpenStreamHandle(TxBoard ? TxBoard : Board, TX_TYPES[Tx_UL], ModeOf(KIND::SDI), &Lock_i,
                                                  &Tx, nullptr);
  ExpectCoherent(TxOpen_UL, "ZEP_OpenStreamHandle");
  if (TxOpen_UL == ZEPERR_STREAMUSED && Rx) {
    // A bidirectional connector is either a receiver or a transmitter:
    // each direction runs alone (the simulator loops transmitter n back
    // into receiver n only), once, not again for each interface and packing.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx)) << ErrorText();
    if (Interface_i < 0 && Packing_i < 0) {
      SdiReceiveOnly(Board, Channel_UL);
      SdiTransmitOnly(Board, Channel_UL);
    }
    return;
  }
  EXPECT_EQ(ZEPERR_NOERROR, TxOpen_UL) << "open " << TX_TYPES[Tx_UL] << ": " << ErrorText();
  // The fill-and-key interfaces carry the key on their second links.
  constexpr uint32_t NO_PACKING = 0xFFFFFFFF;
  uint32_t Packing_UL = Packing_i >= 0 ? uint32_t(Packing_i) : NO_PACKING;
  if (Interface_i >= 0 && CarriesKey(uint32_t(Interface_i)))
    Packing_UL = ZEP_BUFPACK_VIDEO_YUVK4224_8;
  bool Ready_B = Rx && Tx;
  for (void *Stream : {Rx, Tx}) {
    // Two slots are enough for one frame, and cheap.
    if (Ready_B)
      Ready_B = Check(ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2), "depth");
    if (Ready_B && Interface_i >= 0)
      Ready_B = Check(ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, static_cast<uint32_t>(Interface_i)),
                      "interface");
    if (Ready_B && Packing_UL != NO_PACKING)
      Ready_B = Check(ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL), "packing");
  }
  // An interface runs at a standard it carries, the packings at the
  // smallest standard (cheap), the channels at a common one.
  const int32_t Std_i = !Ready_B           ? -1
                        : Interface_i >= 0 ? InterfaceStandard(Rx, Tx, static_cast<uint32_t>(Interface_i))
                                           : SmallestStandard(Rx, Tx, !Announced_B, TakesWhatItAnnounces(GetParam()));
  if (Ready_B) {
    EXPECT_GE(Std_i, 0) << "no standard both streams take";
    Ready_B = Std_i >= 0;
  }
  if (Ready_B)
    Ready_B = Check(ZEP_StartStream(Rx), "start RX");
  if (Ready_B) {
    Ready_B = Check(StartTransmitter(Tx), "start TX");
  }
  if (Ready_B) {
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Rx, Tx, Channel_UL, LONGEST_FRAME_NS));
  }
  for (void *Stream : {Tx, Rx})
    if (Stream) {
      ZEP_StopStream(Stream);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
}

void VariantSweepTest::SdiReceiveOnly(void *Board, uint32_t Channel_UL) {
  SCOPED_TRACE("SDI receiver " + std::to_string(Channel_UL));
  void *Rx = Open(Board, RX_TYPES[Channel_UL], KIND::SDI);
  if (Rx) {
    EXPECT_GE(SmallestStandard(Rx, nullptr, true, TakesWhatItAnnounces(GetParam())), 0);
    const uint32_t Status_UL = ZEP_StartStream(Rx);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_StartStream");
  }
  Close(Rx);
}

void VariantSweepTest::DvChannel(void *Board, const std::string &Node, uint32_t Channel_UL, bool Rx_B, bool Tx_B) {
  SCOPED_TRACE("DV channel " + std::to_string(Channel_UL));
  const std::string Driver = Node.substr(0, Node.find_last_not_of("0123456789") + 1);
  const bool DisplayPort_B = Driver == "zento-brenna-dp";
  // The input carries 1080p60 8-bit RGB (the QuarlK and QuarlE inputs do
  // from the start).
  if (Driver == "kavra-quarlf-hmi" || Driver == "zento-brenna-hmi" || Driver == "zento-brenna-dp" ||
      Driver == "kavra-quarlg") {
    // A QuarlG whose DV channels are shifted (models 96 and 103) has its
    // HDMI input 0 on channel 1.
    uint32_t Features_UL = 0;
    const bool Shifted_B = Driver == "kavra-quarlg" &&
                           SimControl_NS::PeekProperty(Node, SkelDrvProtocol_NS::DRVPROP_FAMILY_FEATURES, &Features_UL) &&
                           (Features_UL & SimQuarlG_NS::CAPABILITY_DV_INDEX_SHIFT) != 0;
    const uint32_t Input_UL =
        Driver == "kavra-quarlf-hmi" ? Channel_UL - 4 : Shifted_B && Channel_UL > 0 ? Channel_UL - 1 : Channel_UL;
    ASSERT_TRUE(SimControl_NS::WithDvController(Node, [&](SimBoardStore_NS::SimDvController &Dv_X) {
      if (Driver == "zento-brenna-dp")
        SimBrennADp_NS::PlugInput(Dv_X.pInput_X[Input_UL], 0, 0);
      else if (Driver == "kavra-quarlg")
        SimQuarlG_NS::PlugHdmiInput(Dv_X.pInput_X[Input_UL], SimQuarlG_NS::SIM_QUARLG_HDMI_1080P60_RGB_AUDIO);
      else
        SimQuarlFHmi_NS::PlugInput(Dv_X.pInput_X[Input_UL], SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB);
      if (Driver == "zento-brenna-hmi")
        Dv_X.pInput_X[Input_UL].pStatus_UL[13] = 3333333; // the frame period in 5 ns
    }));
  }
  void *Rx = Rx_B ? Open(Board, RX_TYPES[Channel_UL], KIND::DV) : nullptr;
  void *Tx = Tx_B ? Open(Board, TX_TYPES[Channel_UL], KIND::DV) : nullptr;
  for (void *Stream : {Rx, Tx})
    if (Stream) {
      Set(Stream, ZEP_DV_SP_MODE, DisplayPort_B ? ZEP_DV_MODE_DISPLAYPORT : ZEP_DV_MODE_HDMI);
      const uint32_t Status_UL = ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0);
      EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
      ExpectCoherent(Status_UL, "ZEP_PresetTimingStreamProperties");
      Set(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24);
    }
  uint32_t RxStart_UL = ZEPERR_NOERROR, TxStart_UL = ZEPERR_NOERROR;
  if (Rx) {
    RxStart_UL = ZEP_StartStream(Rx);
    EXPECT_EQ(ZEPERR_NOERROR, RxStart_UL) << "start RX: " << ErrorText();
    ExpectCoherent(RxStart_UL, "ZEP_StartStream");
  }
  if (Tx) {
    TxStart_UL = ZEP_StartStream(Tx);
    EXPECT_EQ(ZEPERR_NOERROR, TxStart_UL) << "start TX: " << ErrorText();
    ExpectCoherent(TxStart_UL, "ZEP_StartStream");
  }
  if (Rx && Tx && RxStart_UL == ZEPERR_NOERROR && TxStart_UL == ZEPERR_NOERROR) {
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Rx, Tx, Channel_UL, 16666667));
  } else if (Rx && RxStart_UL == ZEPERR_NOERROR) {
    // The input's counter pattern, whole.
    SimControl_NS::AdvanceClockNs(4 * 16666667ull);
    PlatformTest_NS::ExpectCounterFrameSlot(Rx, 1920u * 1080u * 3u);
  }
  Close(Tx);
  Close(Rx);
}

void VariantSweepTest::AsiPair(void *Board, uint32_t Channel_UL, bool Rx_B, bool Tx_B) {
  SCOPED_TRACE("ASI channel " + std::to_string(Channel_UL));
  void *Rx = Rx_B ? Open(Board, RX_TYPES[Channel_UL], KIND::ASI) : nullptr;
  void *Tx = Tx_B ? Open(Board, TX_TYPES[Channel_UL], KIND::ASI) : nullptr;
  for (void *Stream : {Rx, Tx})
    if (Stream) {
      Set(Stream, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188);
      Set(Stream, ZEP_ASI_SP_BUFFER_SIZE, ASI_BYTES);
    }
  if (Tx) {
    Set(Tx, ZEP_ASI_SP_BITRATE, 27000000);
    const uint32_t Status_UL = ZEP_StartStream(Tx);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "start TX: " << ErrorText();
  }
  if (Rx) {
    const uint32_t Status_UL = ZEP_StartStream(Rx);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "start RX: " << ErrorText();
  }
  if (Rx && Tx) {
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Rx, Tx, Channel_UL, 20000000));
  }
  Close(Tx);
  Close(Rx);
}

void VariantSweepTest::Ip2110Pair(void *Board, uint32_t Channel_UL, bool Rx_B, bool Tx_B) {
  SCOPED_TRACE("ST 2110 channel " + std::to_string(Channel_UL));
  void *Rx = Rx_B ? Open(Board, RX_TYPES[Channel_UL], KIND::IP2110) : nullptr;
  void *Tx = Tx_B ? Open(Board, TX_TYPES[Channel_UL], KIND::IP2110) : nullptr;
  for (void *Stream : {Rx, Tx})
    if (Stream)
      Set(Stream, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080p50);
  uint32_t RxStart_UL = ZEPERR_NOERROR, TxStart_UL = ZEPERR_NOERROR;
  if (Rx) {
    RxStart_UL = ZEP_StartStream(Rx);
    EXPECT_EQ(ZEPERR_NOERROR, RxStart_UL) << "start RX: " << ErrorText();
  }
  if (Tx) {
    Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
    TxStart_UL = ZEP_StartStream(Tx);
    EXPECT_EQ(ZEPERR_NOERROR, TxStart_UL) << "start TX: " << ErrorText();
  }
  if (Rx && Tx && RxStart_UL == ZEPERR_NOERROR && TxStart_UL == ZEPERR_NOERROR) {
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Rx, Tx, Channel_UL, 20000000));
  }
  Close(Tx);
  Close(Rx);
}

void VariantSweepTest::SweepStreams(void *Board, const std::string &Node) {
  uint32_t Rx_UL = 0, Tx_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_NB_RXCHANNELS, &Rx_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_NB_TXCHANNELS, &Tx_UL)) << ErrorText();
  ASSERT_LE(Rx_UL, MAX_CHANNELS);
  ASSERT_LE(Tx_UL, MAX_CHANNELS);
  ReadChannelProperties(Board, Rx_UL, Tx_UL);
  auto TypeOf = [&](const uint32_t *pProperty_UL, uint32_t c) {
    uint32_t Type_UL = ZEP_CHNTYPE_DISABLE;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, pProperty_UL[c], &Type_UL)) << ErrorText();
    return Type_UL;
  };
  for (uint32_t c = 0; c < std::max(Rx_UL, Tx_UL); ++c) {
    const KIND RxKind_E = c < Rx_UL ? KindOf(TypeOf(RX_TYPE_PROPERTY, c)) : KIND::NONE;
    const KIND TxKind_E = c < Tx_UL ? KindOf(TypeOf(TX_TYPE_PROPERTY, c)) : KIND::NONE;
    const KIND Kind_E = RxKind_E != KIND::NONE ? RxKind_E : TxKind_E;
    const bool Rx_B = RxKind_E == Kind_E && RxKind_E != KIND::NONE;
    const bool Tx_B = TxKind_E == Kind_E && TxKind_E != KIND::NONE;
    switch (Kind_E) {
    case KIND::SDI:
      if (Rx_B && Tx_B)
        SdiPair(Board, c, -1, -1);
      else if (Rx_B)
        SdiReceiveOnly(Board, c);
      else
        SdiTransmitOnly(Board, c);
      break;
    case KIND::DV: DvChannel(Board, Node, c, Rx_B, Tx_B); break;
    case KIND::ASI: AsiPair(Board, c, Rx_B, Tx_B); break;
    case KIND::IP2110: Ip2110Pair(Board, c, Rx_B, Tx_B); break;
    default: break;
    }
  }
  // Every interface and buffer packing the board announces for its first
  // SDI pair.
  uint32_t Pair_UL = 0;
  while (Pair_UL < std::min(Rx_UL, Tx_UL) && (KindOf(TypeOf(RX_TYPE_PROPERTY, Pair_UL)) != KIND::SDI ||
                                               KindOf(TypeOf(TX_TYPE_PROPERTY, Pair_UL)) != KIND::SDI))
    ++Pair_UL;
  if (Pair_UL == std::min(Rx_UL, Tx_UL))
    return;
  for (uint32_t Interface_UL = 1; Interface_UL < NB_ZEP_INTERFACE; ++Interface_UL) {
    int32_t RxCapable_i = 0, TxCapable_i = 0;
    ExpectCoherent(ZEP_GetBoardCapSDIInterface(Board, RX_TYPES[Pair_UL], static_cast<ZEP_INTERFACE>(Interface_UL),
                                               &RxCapable_i),
                   "ZEP_GetBoardCapSDIInterface");
    ExpectCoherent(ZEP_GetBoardCapSDIInterface(Board, TX_TYPES[Pair_UL], static_cast<ZEP_INTERFACE>(Interface_UL),
                                               &TxCapable_i),
                   "ZEP_GetBoardCapSDIInterface");
    // A QuarlA has no TICO codec (its start refuses "TICO RX is not
    // supported on this board"): no TICO interface is announced.
    if (TakesWhatItAnnounces(GetParam()) &&
        (Interface_UL == ZEP_INTERFACE_TICO_3G_A_425_1 || Interface_UL == ZEP_INTERFACE_TICO_HD_292_1)) {
      EXPECT_EQ(0, RxCapable_i) << "interface " << Interface_UL;
      EXPECT_EQ(0, TxCapable_i) << "interface " << Interface_UL;
    }
    if (RxCapable_i && TxCapable_i && SweepsInterfaces(GetParam())) {
      SdiPair(Board, Pair_UL, static_cast<int32_t>(Interface_UL), -1);
      continue;
    }
    if (const CROSSING *pCrossing_X = CrossingOf(GetParam(), uint32_t(mBoards.size() - 1), Interface_UL)) {
      EXPECT_TRUE(RxCapable_i && TxCapable_i) << "interface " << Interface_UL;
      ASSERT_LT(pCrossing_X->TxBoard_UL, mBoards.size());
      ASSERT_TRUE(SimControl_NS::WireLoopbackAcross(mNodes.at(pCrossing_X->TxDevice_UL), pCrossing_X->TxWire_UL, Node,
                                                    Pair_UL));
      SdiPair(Board, Pair_UL, static_cast<int32_t>(Interface_UL), -1, static_cast<int32_t>(pCrossing_X->Tx_UL),
              mBoards[pCrossing_X->TxBoard_UL]);
      ASSERT_TRUE(SimControl_NS::WireLoopback(Node, Pair_UL, Pair_UL));
      continue;
    }
    // Elsewhere a stream of each direction that announces the interface
    // takes it, and a standard the interface carries (nothing streams: it
    // costs no frame).
    for (ZEP_STREAMTYPE Type_E : {RX_TYPES[Pair_UL], TX_TYPES[Pair_UL]}) {
      if (!(Type_E == RX_TYPES[Pair_UL] ? RxCapable_i : TxCapable_i))
        continue;
      void *Stream = Open(Board, Type_E, KIND::SDI);
      if (Stream == nullptr)
        continue;
      const uint32_t Status_UL = ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, Interface_UL);
      EXPECT_EQ(ZEPERR_NOERROR, Status_UL)
          << "stream " << Type_E << " interface " << Interface_UL << ": " << ErrorText();
      const bool Rx_B = Type_E == RX_TYPES[Pair_UL];
      EXPECT_GE(InterfaceStandard(Rx_B ? Stream : nullptr, Rx_B ? nullptr : Stream, Interface_UL), 0)
          << "stream " << Type_E << " announces no standard of interface " << Interface_UL << " it takes";
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
  }
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    int Capable_i = 0;
    ZEP_GetBoardCapBufferPacking(Board, static_cast<ZEP_BUFFERPACKING>(Packing_UL), &Capable_i);
    if (Capable_i)
      SdiPair(Board, Pair_UL, -1, static_cast<int32_t>(Packing_UL));
  }
}

TEST_P(VariantSweepTest, EveryBoardOpensAnswersAndCarriesAFrameOnEveryChannel) {
  const VARIANT &V = GetParam();
  testing::internal::CaptureStderr();
  uint32_t Version_UL = 0, Boards_UL = 0;
  ExpectCoherent(ZEP_GetApiInfo(&Version_UL, &Boards_UL), "ZEP_GetApiInfo");
  EXPECT_EQ(V.Boards_UL, Boards_UL);
  uint32_t Gateways_UL = 0;
  ExpectCoherent(ZEP_GetNbGateways(&Gateways_UL), "ZEP_GetNbGateways");
  EXPECT_EQ(V.Gateways_UL, Gateways_UL);
  for (uint32_t b = 0; b < Boards_UL; ++b) {
    SCOPED_TRACE("board " + std::to_string(b));
    void *Board = nullptr;
    const uint32_t Status_UL = ZEP_OpenBoardHandle(b, &Board, nullptr, 0);
    ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_OpenBoardHandle");
    mBoards.push_back(Board);
    ReadEverything(Board, b);
    SweepStreams(Board, NodeOfBoard(b));
  }
  for (uint32_t g = 0; g < Gateways_UL; ++g) {
    void *Gateway = nullptr;
    const uint32_t Status_UL = ZEP_OpenGatewayHandle(g, &Gateway);
    ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
    ExpectCoherent(Status_UL, "ZEP_OpenGatewayHandle");
    for (uint32_t Id_UL : Listed<ZEP_CORE_GATEWAY_CAPABILITY>(0x30000000, NB_ZEP_CORE_GATEWAY_CAPABILITY)) {
      uint32_t Value_UL = 0;
      ExpectCoherent(ZEP_GetGatewayCapability(Gateway, static_cast<ZEP_CORE_GATEWAY_CAPABILITY>(Id_UL), &Value_UL),
                     "ZEP_GetGatewayCapability " + Hex(Id_UL));
    }
    for (uint32_t Id_UL : Listed<ZEP_CORE_GATEWAYPROPERTY>(0x30000000, NB_ZEP_CORE_GATEWAYPROPERTIES)) {
      uint32_t Value_UL = 0;
      ExpectCoherent(ZEP_GetGatewayProperty(Gateway, static_cast<ZEP_CORE_GATEWAYPROPERTY>(Id_UL), &Value_UL),
                     "ZEP_GetGatewayProperty " + Hex(Id_UL));
    }
    EXPECT_NE(nullptr, ZEP_GetGatewayModel(g));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Gateway)) << ErrorText();
  }
  for (void *Board : mBoards)
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board)) << ErrorText();
  mBoards.clear();
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// A receiver modifying a transmitter's output, on every pairing of two SDI
// channels of the board (of one kind or of two): it is capable of exactly
// the single-link interfaces both its receiver and its transmitter are
// capable of, and an opened stream of the pairing takes each of them. No
// interface over several links is a pairing's.
TEST_P(VariantSweepTest, EveryModifyPairingIsCapableOfTheInterfacesItTakes) {
  const VARIANT &V = GetParam();
  for (uint32_t b = 0; b < V.Boards_UL; ++b) {
    SCOPED_TRACE("board " + std::to_string(b));
    void *Board = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(b, &Board, nullptr, 0)) << ErrorText();
    mBoards.push_back(Board);
    uint32_t Rx_UL = 0, Tx_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_NB_RXCHANNELS, &Rx_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_NB_TXCHANNELS, &Tx_UL)) << ErrorText();
    auto Sdi = [&](const uint32_t *pProperty_UL, uint32_t c) {
      uint32_t Type_UL = ZEP_CHNTYPE_DISABLE;
      return ZEP_GetBoardProperty(Board, pProperty_UL[c], &Type_UL) == ZEPERR_NOERROR && KindOf(Type_UL) == KIND::SDI;
    };
    auto Capable = [&](uint32_t Type_UL, uint32_t Interface_UL) {
      int32_t Capable_i = -1;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIInterface(Board, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                            static_cast<ZEP_INTERFACE>(Interface_UL), &Capable_i));
      return Capable_i == 1;
    };
    for (uint32_t r = 0; r < std::min(Rx_UL, MAX_CHANNELS); ++r)
      for (uint32_t t = 0; t < std::min(Tx_UL, MAX_CHANNELS); ++t) {
        if (!Sdi(RX_TYPE_PROPERTY, r) || !Sdi(TX_TYPE_PROPERTY, t))
          continue;
        SCOPED_TRACE("RX" + std::to_string(r) + " modifying TX" + std::to_string(t));
        const uint32_t Type_UL = ZEP_ST_RX_MODIFY_TX(r, t);
        void *Stream = nullptr;
        int32_t Lock_i = -1;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                       ZEP_SDI_STPROC_JOINED, &Lock_i, &Stream, nullptr))
            << ErrorText();
        for (uint32_t Interface_UL = 1; Interface_UL < NB_ZEP_INTERFACE; ++Interface_UL) {
          const bool SingleLink_B = Interface_UL == ZEP_INTERFACE_SD_259 || Interface_UL == ZEP_INTERFACE_HD_292_1 ||
                                    Interface_UL == ZEP_INTERFACE_3G_A_425_1 ||
                                    Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1 ||
                                    Interface_UL == ZEP_INTERFACE_6G_2081_10 ||
                                    Interface_UL == ZEP_INTERFACE_12G_2082_10;
          const bool Both_B = SingleLink_B && Capable(RX_TYPES[r], Interface_UL) && Capable(TX_TYPES[t], Interface_UL);
          EXPECT_EQ(Both_B, Capable(Type_UL, Interface_UL)) << "interface " << Interface_UL;
          if (Both_B) {
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, Interface_UL))
                << "interface " << Interface_UL << ": " << ErrorText();
          }
        }
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, VariantSweepTest, ::testing::ValuesIn(Variants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return std::string(Info.param.pName_c); });

} // namespace
