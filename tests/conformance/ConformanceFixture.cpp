/*
 * Test support for playing video from a simulated transmitter into a simulated receiver and
 * judging what arrives. The fixture builds a simulated board set for its variant, opens the boards
 * and finds or wires a transmitter that can run beside the receiver. Tests then open streams,
 * choose a standard and exchange slots, while TimeSlot notes each slot in file-level maps keyed by
 * stream handle. CheckRate later takes those notes and compares them with the SLOT_RATE that
 * SdiSlotRate worked out, so slots have to be timed before it runs. The maps have no lock, and a
 * stream's notes must be dropped before its handle is closed.
 */
#include "conformance/ConformanceFixture.h"

#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace Conformance_NS {

// Each row gives a name, the board description, the receiver's index and the index of the
// transmitting board. A last value of 1 makes SetUp open the second board of the description and
// wire it to the first, so those rows carry no loopback=1. QuarlF_SdiAsi receives on index 2
// instead of 0.
const VARIANT VARIANTS[] = {
    {"QuarlA", "quarla:loopback=1", 0, 0},
    {"QuarlA_35_keyer", "quarla:model=35:loopback=1", 0, 0},
    {"QuarlA_16_hd", "quarla:model=16:loopback=1", 0, 0},
    {"QuarlC_36", "quarlc:model=36:loopback=1", 0, 0},
    {"QuarlC_37", "quarlc:model=37:loopback=1", 0, 0},
    {"QuarlC_38", "quarlc:model=38:loopback=1", 0, 0},
    {"QuarlC_39", "quarlc:model=39:loopback=1", 0, 0},
    {"QuarlC_60_8c", "quarlc:model=60:rx=8:tx=8:loopback=1", 0, 0},
    {"QuarlC_62_8c", "quarlc:model=62:rx=4:tx=4:loopback=1", 0, 0},
    {"QuarlMa", "quarlma:loopback=1", 0, 0},
    {"QuarlF_7", "quarlf:loopback=1", 0, 0},
    {"QuarlF_70", "quarlf:model=70:rx=1:tx=1,quarlf:model=70:rx=1:tx=1", 0, 1},
    {"QuarlF_81", "quarlf:model=81:rx=1:tx=1,quarlf:model=81:rx=1:tx=1", 0, 1},
    {"QuarlF_71", "quarlf:model=71:rx=2:tx=2:loopback=1", 0, 0},
    {"QuarlF_85", "quarlf:model=85:rx=2:tx=2:loopback=1", 0, 0},
    {"QuarlF_84", "quarlf:model=84:rx=8:tx=8:loopback=1", 0, 0},
    {"QuarlF_80", "quarlf:model=80:rx=4:tx=4:loopback=1", 0, 0},
    {"QuarlF_95", "quarlf:model=95:rx=12:tx=4:loopback=1", 0, 0},
    {"QuarlF_98", "quarlf:model=98:rx=4:tx=12:loopback=1", 0, 0},
    {"QuarlF_86", "quarlf:model=86:rx=12:tx=4:loopback=1", 0, 0},
    {"QuarlF_94", "quarlf:model=94:rx=4:tx=4:loopback=1", 0, 0},
    {"QuarlF_97", "quarlf:model=97:rx=2:tx=2:loopback=1", 0, 0},
    {"QuarlF_100_card", "quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,mbs:card=0", 0, 0},
    {"QuarlF_Hdmi", "quarlf-hmi:loopback=1", 0, 0},
    {"QuarlF_SdiAsi", "quarlf-asisdi:loopback=1", 2, 0},
    {"QuarlG_90", "quarlg:model=90:loopback=1", 0, 0},
    {"QuarlG_91", "quarlg:model=91:loopback=1", 0, 0},
    {"QuarlG_92", "quarlg:model=92:loopback=1", 0, 0},
    {"QuarlG_96", "quarlg:model=96:loopback=1", 0, 0},
    {"QuarlG_103", "quarlg:model=103:loopback=1", 0, 0},
    {"QuarlG_120", "quarlg:model=120:loopback=1", 0, 0},
    {"BrennB", "brennb:loopback=1", 0, 0},
    {"BrennB_200", "brennb:model=200:loopback=1", 0, 0},
    {"BrennB_75_configurable", "brennb:model=75:loopback=1", 0, 0},
    {"BrennB_76_configurable", "brennb:model=76:loopback=1", 0, 0},
};

const size_t NB_VARIANTS = sizeof(VARIANTS) / sizeof(VARIANTS[0]);

// A variant prints as its name (the test case's name in CTest).
void PrintTo(const VARIANT &V, std::ostream *pOut) { *pOut << V.pName_c; }

// Indexed by receiver number with no bounds check, so a variant's Rx_UL must stay below 12.
// TX_TYPES is indexed up to the board's transmitter count in SetUp, which sets the same limit
// there.
const ZEP_STREAMTYPE RX_TYPES[12] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3, ZEP_ST_RX4,  ZEP_ST_RX5,
                                   ZEP_ST_RX6, ZEP_ST_RX7, ZEP_ST_RX8, ZEP_ST_RX9, ZEP_ST_RX10, ZEP_ST_RX11};
const ZEP_STREAMTYPE TX_TYPES[12] = {ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_TX2, ZEP_ST_TX3, ZEP_ST_TX4,  ZEP_ST_TX5,
                                   ZEP_ST_TX6, ZEP_ST_TX7, ZEP_ST_TX8, ZEP_ST_TX9, ZEP_ST_TX10, ZEP_ST_TX11};

// Reads the text of the last error, so it has to be called before another library call can replace
// that text.
std::string ErrorText() {
  char Text[2048] = {};
  ZEP_GetLastErrorMessage(Text, sizeof(Text));
  return Text;
}

// GoogleTest still runs TearDown when an assertion here fails, so the handles may be left null and
// TearDown has to cope with that.
void CConformanceTest::SetUp() {
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  const VARIANT &V = GetParam();
  // The process ID in the name keeps the namespaces of test processes running in parallel apart.
  mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
      std::string("Conformance.") + V.pName_c + "." + std::to_string(getpid()), V.pBoards_c);
  ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
  const std::string Boards = V.pBoards_c;
  // The driver name ends at the first colon or comma: "quarlf:model=70:rx=1..." gives "quarlf",
  // which makes the prefix "kavra-quarlf" and the first node "kavra-quarlf0".
  const std::string Driver = Boards.substr(0, Boards.find_first_of(":,"));
  const std::string Prefix = (Driver.rfind("brenn", 0) == 0 ? "zento-" : "kavra-") + Driver;
  mNode = Prefix + "0";
  mTxNode = Prefix + std::to_string(V.TxBoard_UL);
  // A driver index of this process's own keeps the named board objects of
  // parallel runs apart (the board mutexes hold it in at most 30
  // characters).
  uint32_t Modulus_UL = 1;
  // Counts the digits that fit after the prefix within 21 characters. "kavra-quarla" has 12,
  // leaving 9 digits and a modulus of 1000000000; "kavra-quarlf-asisdi" has 19, leaving 2 digits
  // and 100. The prefix must stay under 20 characters, because the division by 16 would otherwise
  // give 0 and the modulo below would divide by it.
  for (size_t Digits = Prefix.size(); Digits < 21; ++Digits)
    Modulus_UL *= 10;
  // Each process gets a block of 16 indices, one for each of its boards. With the modulus 100 / 16
  // = 6, the highest block starts at 5 * 16 = 80, so the index still has two digits for boards 0
  // to 15.
  Modulus_UL /= 16;
  // The index is poked before any board is opened, since the named objects of an open board depend
  // on it.
  for (uint32_t b = 0; b <= V.TxBoard_UL; ++b)
    ASSERT_TRUE(SimControl_NS::PokeProperty(Prefix + std::to_string(b), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) % Modulus_UL * 16 + b));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  mTxBoard = mBoard;
  // With a separate transmitting board the wiring is fixed, from its transmitter 0 to the receiver
  // under test, and the search below is skipped.
  if (V.TxBoard_UL != 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(V.TxBoard_UL, &mTxBoard, nullptr, 0)) << ErrorText();
    ASSERT_TRUE(SimControl_NS::WireLoopbackAcross(mTxNode, 0, mNode, V.Rx_UL));
    return;
  }
  // The transmitter: the first one that runs beside the receiver, of the
  // receiver's channel type when one does.
  uint32_t Channels_UL = 0, RxType_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_NB_TXCHANNELS, &Channels_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_RX0_TYPE + V.Rx_UL, &RxType_UL));
  mTx_UL = NO_TRANSMITTER;
  // The first pass tries only transmitters of the receiver's channel type; the second tries any
  // that is not disabled. Both loops stop as soon as a transmitter is found, so the lowest index
  // wins within a pass.
  for (uint32_t Pass_UL = 0; Pass_UL < 2 && mTx_UL == NO_TRANSMITTER; ++Pass_UL)
    for (uint32_t t = 0; t < Channels_UL && mTx_UL == NO_TRANSMITTER; ++t) {
      uint32_t Type_UL = 0;
      ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_TX0_TYPE + t, &Type_UL);
      if (Pass_UL == 0 ? Type_UL != RxType_UL : Type_UL == ZEP_CHNTYPE_DISABLE)
        continue;
      void *Rx = nullptr, *Tx = nullptr;
      int32_t Lock_i = -1;
      // Having the channel is not enough, so both streams are opened at once to prove that they
      // can run side by side. The transmitter is not tried when the receiver fails to open, and
      // whichever handles were obtained are closed again before the next attempt.
      if (ZEP_OpenStreamHandle(mBoard, RX_TYPES[V.Rx_UL], ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Rx, nullptr) ==
              ZEPERR_NOERROR &&
          ZEP_OpenStreamHandle(mBoard, TX_TYPES[t], ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Tx, nullptr) ==
              ZEPERR_NOERROR)
        mTx_UL = t;
      for (void *Stream : {Tx, Rx})
        if (Stream)
          ZEP_CloseStreamHandle(Stream);
    }
  ASSERT_NE(NO_TRANSMITTER, mTx_UL) << "no transmitter runs beside receiver " << V.Rx_UL;
  // Extra wiring is needed only when the indices differ, for example transmitter 4 feeding
  // receiver 0.
  if (mTx_UL != V.Rx_UL) {
    ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, mTx_UL, V.Rx_UL));
  }
}
// Boards close first, then the library is shut down, and the simulated namespace goes last because
// the earlier calls still work on its boards. mTxBoard may be the same handle as mBoard, which
// must not be closed twice.
void CConformanceTest::TearDown() {
  if (mTxBoard && mTxBoard != mBoard)
    ZEP_CloseBoardHandle(mTxBoard);
  if (mBoard)
    ZEP_CloseBoardHandle(mBoard);
  ZEPI_Destroy_ZephrinHD();
  mpNamespace_X.reset();
}

// Sets the first standard that both streams report as capable and accept, and returns its number,
// or -1 if none fits. A refused candidate can leave the receiver set to it, so after -1 the
// streams' standard should not be relied on.
int32_t TakeStandard(void *Rx, void *Tx, const std::vector<uint32_t> &Listed) {
  std::vector<std::pair<uint64_t, uint32_t>> Candidates;
  if (!Listed.empty()) {
    // The position serves as the sort key, so a caller's list is tried in the order given: {7, 3}
    // tries 7 first.
    for (size_t k = 0; k < Listed.size(); ++k)
      Candidates.push_back({k, Listed[k]});
  } else {
    for (uint32_t Std_UL = 0; Std_UL < NB_ZEP_VIDEOSTANDARDS; ++Std_UL) {
      uint32_t Width_UL = 0, Height_UL = 0;
      if (ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, &Height_UL, nullptr,
                                      nullptr) == ZEPERR_NOERROR)
        Candidates.push_back({uint64_t(Width_UL) * Height_UL, Std_UL});
    }
    // Smallest picture first, which keeps the buffers small; the stable sort leaves standards of
    // equal size in enumeration order.
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
  }
  for (const auto &Candidate : Candidates) {
    bool Taken_B = true;
    for (void *Stream : {Rx, Tx}) {
      int32_t Capable_i = 0;
      // Once one stream has refused, the short circuit keeps the other from being queried or set.
      Taken_B = Taken_B &&
                ZEP_GetStreamCapSDIVideoStandard(Stream, static_cast<ZEP_VIDEOSTANDARD>(Candidate.second),
                                                 &Capable_i) == ZEPERR_NOERROR &&
                Capable_i != 0 &&
                ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Candidate.second) == ZEPERR_NOERROR;
    }
    if (Taken_B)
      return static_cast<int32_t>(Candidate.second);
  }
  return -1;
}

// Each word depends on both its position and the seed, so shifted or stale pictures show up as
// well as damaged ones. Word 0 is the seed itself. The copy goes through memcpy, so the buffer
// need not be aligned; it must hold 4 * Words_UL bytes.
void WritePictureWords(uint8_t *pBytes_UB, uint32_t Words_UL, uint32_t Seed_UL) {
  for (uint32_t i = 0; i < Words_UL; ++i) {
    const uint32_t Word_UL = Seed_UL ^ (i * PICTURE_WORD_STEP);
    std::memcpy(pBytes_UB + 4 * size_t(i), &Word_UL, 4);
  }
}

// Recomputes the pattern of WritePictureWords with the same seed and returns the index of the
// first word that differs. 0xFFFFFFFF means that no word differs, which is also the answer for a
// count of 0.
uint32_t FirstStrayWord(const uint8_t *pBytes_UB, uint32_t Words_UL, uint32_t Seed_UL) {
  for (uint32_t i = 0; i < Words_UL; ++i) {
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pBytes_UB + 4 * size_t(i), 4);
    if (Word_UL != (Seed_UL ^ (i * PICTURE_WORD_STEP)))
      return i;
  }
  return 0xFFFFFFFF;
}

// Tries divisor 1 and then 1001, and writes *pDivisor_UL only when the stream starts. If both
// fail, the first error is returned while *pReasons lists both. If only the second succeeds, the
// result is ZEPERR_NOERROR and *pReasons still holds the first refusal.
uint32_t StartAtSomeDivisor(void *Tx, uint32_t *pDivisor_UL, std::string *pReasons) {
  uint32_t First_UL = ZEPERR_NOERROR;
  for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)}) {
    uint32_t Error_UL = ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = ZEP_StartStream(Tx);
    if (Error_UL == ZEPERR_NOERROR) {
      *pDivisor_UL = Divisor_UL;
      return ZEPERR_NOERROR;
    }
    if (First_UL == ZEPERR_NOERROR)
      First_UL = Error_UL;
    *pReasons += std::string(pReasons->empty() ? "" : "; ") +
                 (Divisor_UL == ZEP_CLOCKDIV_1 ? "divisor 1: " : "divisor 1001: ") + std::to_string(Error_UL) + " " +
                 ErrorText();
  }
  return First_UL;
}

// Builds the 10-bit form of an ancillary data byte: bit 8 makes the count of ones even and bit 9
// is its inverse. 0x50 has two ones and becomes 0x250; 0x01 has one and becomes 0x101.
uint16_t ParityWord(uint32_t Byte_UL) {
  uint32_t Ones_UL = 0;
  for (uint32_t b = 0; b < 8; ++b)
    Ones_UL += (Byte_UL >> b) & 1;
  return static_cast<uint16_t>((Byte_UL & 0xFF) | (Ones_UL % 2 ? 0x100 : 0x200));
}

// The two user words carry n and the line number, so a receiver can tell which packet it got and
// where it was inserted. Both are cut to 16 bits. The first error is returned, whether from
// allocating or inserting.
uint32_t InsertHanc(void *Slot, int32_t Line_i, ZEP_SAMPLETYPE Sample_E, uint32_t n) {
  ZEP_ANCPACKET *pPacket_X = nullptr;
  const uint32_t Allocate_UL = ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X);
  if (Allocate_UL != ZEPERR_NOERROR)
    return Allocate_UL;
  pPacket_X->DID_UB = 0x50;
  pPacket_X->SDID_UB = 0x01;
  pPacket_X->DataCount_UB = 2;
  pPacket_X->pUserData_UW[0] = static_cast<uint16_t>(n);
  pPacket_X->pUserData_UW[1] = static_cast<uint16_t>(Line_i);
  pPacket_X->InHANC_B = 1;
  return ZEP_SlotAncInsertPacket(Slot, Line_i, Sample_E, -1, pPacket_X);
}

// Locks a slot, has TimeSlot note it for CheckRate and fetches its video buffer. Failures are
// reported as non-fatal, so callers must check Slot for null before using it. A slot that is
// returned stays locked, even when its buffer could not be fetched, and the caller has to unlock
// it.
VIDEO_SLOT LockVideo(void *Stream, const std::string &What) {
  VIDEO_SLOT Locked_X;
  const uint32_t Lock_UL = ZEP_LockSlotHandle(Stream, &Locked_X.Slot);
  EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << What << ": " << ErrorText();
  if (Lock_UL != ZEPERR_NOERROR)
    return VIDEO_SLOT{};
  if (Locked_X.Slot == nullptr) {
    ADD_FAILURE() << What << ": locked, but no slot";
    return Locked_X;
  }
  TimeSlot(Stream, Locked_X.Slot);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Locked_X.Slot, ZEP_SDI_BT_VIDEO, &Locked_X.pVideo_UB, &Locked_X.Size_UL))
      << ErrorText();
  return Locked_X;
}

// Sets the stream's slot time-out to 0 for the lifetime of this object and keeps the old value for
// the destructor. The stream must stay open until then.
CNoSlotWait::CNoSlotWait(void *Stream) : mStream(Stream) {
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Stream, ZEP_CORE_SP_IO_TIMEOUT, &mTimeout_UL)) << ErrorText();
  mSet_B = ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_IO_TIMEOUT, 0) == ZEPERR_NOERROR;
  EXPECT_TRUE(mSet_B) << "zero slot time-out: " << ErrorText();
}

CNoSlotWait::~CNoSlotWait() {
  // Restores only what was really changed; if setting 0 failed, the stream still has its own
  // time-out.
  if (mSet_B) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mStream, ZEP_CORE_SP_IO_TIMEOUT, mTimeout_UL)) << ErrorText();
  }
}

namespace {
const char *const LEADS[] = {"QuarlA", "QuarlC_36", "QuarlMa", "QuarlF_84", "QuarlG_90", "BrennB"};
}

// Returns copies in the order of LEADS, not of the table. Names must match exactly: a lead whose
// variant is renamed in VARIANTS drops out of the result without an error.
std::vector<VARIANT> LeadVariants() {
  std::vector<VARIANT> Leads;
  for (const char *pLead_c : LEADS)
    for (size_t v = 0; v < NB_VARIANTS; ++v)
      if (std::strcmp(pLead_c, VARIANTS[v].pName_c) == 0)
        Leads.push_back(VARIANTS[v]);
  return Leads;
}

bool IsLeadVariant(const VARIANT &Variant_X) {
  return std::any_of(std::begin(LEADS), std::end(LEADS),
                     [&](const char *pLead_c) { return std::strcmp(pLead_c, Variant_X.pName_c) == 0; });
}

// Keeps the transmitter up to two slots ahead and pushes one more for each slot received. With 5
// frames it pushes 0 and 1, then pairs checks 0, 1 and 2 with pushes 2, 3 and 4, and finally
// checks 3 and 4. The return value is the number of slots checked, which is below Frames_UL if a
// lock failed. Slots are locked here directly, so Fill and Check must call TimeSlot themselves if
// CheckRate is to follow.
uint32_t PlayLongRun(void *Rx, void *Tx, uint32_t Frames_UL, const std::function<void(uint32_t, void *&)> &Fill,
                     const std::function<void(uint32_t, void *)> &Check) {
  constexpr uint32_t AHEAD = 2;
  SimControl_NS::UseAutoAdvance(true);
  uint32_t Pushed_UL = 0, Checked_UL = 0;
  auto Push = [&]() {
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Tx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << "transmit slot " << Pushed_UL << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return false;
    Fill(Pushed_UL++, Slot);
    // Fill receives the handle by reference and may set it to null once it has disposed of the
    // slot itself; it is then not unlocked again.
    if (Slot != nullptr) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << "transmit slot " << Pushed_UL - 1 << ": " << ErrorText();
    }
    return true;
  };
  bool Going_B = true;
  while (Going_B && Pushed_UL < std::min(AHEAD, Frames_UL))
    Going_B = Push();
  while (Going_B && Checked_UL < Frames_UL) {
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Rx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << "receive slot " << Checked_UL << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      break;
    Check(Checked_UL++, Slot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    if (Pushed_UL < Frames_UL)
      Going_B = Push();
  }
  SimControl_NS::UseAutoAdvance(false);
  return Checked_UL;
}

// Counts fatal and non-fatal failures of the running test so far, so comparing two calls tells
// whether the steps between them failed. It needs a running test, as current_test_info() is null
// outside one.
int FailedParts() {
  const ::testing::TestResult *pResult_X = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int Failed_i = 0;
  for (int k = 0; k < pResult_X->total_part_count(); ++k)
    Failed_i += pResult_X->GetTestPartResult(k).failed();
  return Failed_i;
}

// Overwrites the record on every call, successful or not, so after a chain joined by || it
// describes the last call made. Returns true when that call was refused.
bool REFUSAL::Record(const std::string &Name, uint32_t Code) {
  Call = Name;
  Code_UL = Code;
  Text = ErrorText();
  return Code != ZEPERR_NOERROR;
}

CStreamPair::~CStreamPair() {
  for (void *Stream : {Tx, Rx})
    if (Stream) {
      // The notes are keyed by handle value, so they must go before the close: a later stream
      // given the same value would otherwise inherit them.
      ForgetSlots(Stream);
      ZEP_StopStream(Stream);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
}

// Stops at the first refusal. A receiver opened before the transmitter was refused stays in
// Pair_X, whose destructor closes it.
bool OpenRefused(REFUSAL &Refusal_X, CStreamPair &Pair_X, void *RxBoard, ZEP_STREAMTYPE RxType, void *TxBoard,
                 ZEP_STREAMTYPE TxType, uint32_t ProcMode_UL) {
  int32_t Lock_i = -1;
  return Refusal_X.Record("open RX", ZEP_OpenStreamHandle(RxBoard, RxType, ProcMode_UL, &Lock_i, &Pair_X.Rx, nullptr)) ||
         Refusal_X.Record("open TX", ZEP_OpenStreamHandle(TxBoard, TxType, ProcMode_UL, &Lock_i, &Pair_X.Tx, nullptr));
}

bool CConformanceTest::OpenRefused(REFUSAL &Refusal_X, CStreamPair &Pair_X, uint32_t ProcMode_UL) {
  // The namespace qualifier is needed because the member function hides the free function of the
  // same name.
  return Conformance_NS::OpenRefused(Refusal_X, Pair_X, mBoard, RX_TYPES[GetParam().Rx_UL], mTxBoard, TX_TYPES[mTx_UL],
                                     ProcMode_UL);
}

const VARIANT ONE_WAY_PAIRS[] = {
    {"QuarlC_63_from_20", "quarlc:model=63:rx=8:tx=0,quarlc:model=20:rx=0:tx=8", 0, 1},
    {"QuarlF_72_from_79", "quarlf:model=72:rx=8:tx=0,quarlf:model=79:rx=0:tx=8", 0, 1},
    {"QuarlF_78_from_79", "quarlf:model=78:rx=8:tx=0,quarlf:model=79:rx=0:tx=8", 0, 1},
};
const size_t NB_ONE_WAY_PAIRS = sizeof(ONE_WAY_PAIRS) / sizeof(ONE_WAY_PAIRS[0]);

// Interfaces not listed answer false, so a new one of this kind has to be added here.
bool OverTwoHdLinks(int32_t Interface_i) {
  switch (Interface_i) {
  case ZEP_INTERFACE_HD_DUAL:
  case ZEP_INTERFACE_3G_B_DL_425_1:
  case ZEP_INTERFACE_3G_B_DL_425_1_DUAL:
  case ZEP_INTERFACE_4X3G_B_DL_QUADRANT:
  case ZEP_INTERFACE_4X3G_B_DL_QUADRANT_DUAL:
  case ZEP_INTERFACE_4X3G_B_DL_425_5:
  case ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL:
    return true;
  default:
    return false;
  }
}

// Works out how long one receive slot lasts, as Num_ULL / Den_ULL nanoseconds, and what parity and
// sub-frame answers to expect. A standard that cannot be read returns the default SLOT_RATE, and
// CheckRate fails on a Num_ULL of 0.
SLOT_RATE SdiSlotRate(void *Rx) {
  SLOT_RATE Rate_X;
  uint32_t Std_UL = 0, Interface_UL = 0, Packing_UL = 0, FieldMode_UL = 0, Divisor_UL = 0, Rate_UL = 0;
  int32_t Interlaced_i = 0;
  // What the program set, not what the receiver detects on its links.
  if (ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 0, &Std_UL) != ZEPERR_NOERROR ||
      ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), nullptr, nullptr, &Interlaced_i,
                                  &Rate_UL) != ZEPERR_NOERROR ||
      Rate_UL == 0)
    return Rate_X;
  ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_INTERFACE, 0, &Interface_UL);
  ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, &Packing_UL);
  uint32_t LowLatency_UL = 0;
  ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_FIELD_MODE, &FieldMode_UL);
  ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, &LowLatency_UL);
  if (LowLatency_UL == ZEP_LLM_DATA_BLOCK)
    Rate_X.SubFrames_UL = 1;
  // The divisor the receiver detects on its input (a transmitter answers its
  // genlock's, not the one it was given to play at).
  if (ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_CLOCK_SYSTEM, 1, &Divisor_UL) != ZEPERR_NOERROR)
    Divisor_UL = ZEP_CLOCKDIV_1;
  const bool Ntsc_B = Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480;
  // Only rates divisible by 6 have a 1001 form. At 60 the period becomes 1001000000 / 60, about
  // 16683333 ns, while 25 stays at 40000000 ns whatever the divisor. The two NTSC standards are
  // always slowed.
  const bool Slowed_B = Ntsc_B || (Divisor_UL == ZEP_CLOCKDIV_1001 && Rate_UL % 6 == 0);
  Rate_X.Num_ULL = Slowed_B ? 1001000000ull : 1000000000ull;
  Rate_X.Den_ULL = Rate_UL;
  bool Alpha_B = false;
  for (uint32_t Keyed_UL : {1u, 3u, 5u, 7u, 9u, 32u, 33u})
    Alpha_B = Alpha_B || Packing_UL == Keyed_UL;
  bool LevelB_B = false;
  for (uint32_t Level_UL : {9u, 10u, 13u, 14u, 19u, 20u})
    LevelB_B = LevelB_B || Interface_UL == Level_UL;
  const bool TwoLinks_B = LevelB_B || (Interface_UL == ZEP_INTERFACE_HD_DUAL && !Alpha_B);
  // In field mode a slot holds one field, so the period halves: 25 frames a second give 20 ms a
  // slot. This also replaces the single sub-frame set for data-block latency. Two links without
  // field mode alternate parity at the unchanged period.
  if (FieldMode_UL != 0) {
    Rate_X.Den_ULL *= 2;
    Rate_X.Fields_B = true;
    Rate_X.SubFrames_UL = 2;
  } else if (TwoLinks_B) {
    Rate_X.Fields_B = true;
  }
  // A board without field mode answers 9, but for 3G level B.
  Rate_X.ParityAsked_B = LevelB_B;
  return Rate_X;
}

// Computes the expected time from slot 0 instead of adding up periods, so rounding does not build
// up. With a 40 ms period, slot 3 is due at 120000 µs, and a slack of 1 accepts 119999 to 120001.
// Elapsed and Slack are both in ticks.
bool OnTime(uint64_t n, int64_t Elapsed, const SLOT_RATE &Rate_X, long double TicksPerUs, long double Slack) {
  const long double Expected_d =
      static_cast<long double>(n) * Rate_X.Num_ULL / Rate_X.Den_ULL / 1000.0L * TicksPerUs;
  const long double Off_d = static_cast<long double>(Elapsed) - Expected_d;
  return Off_d <= Slack && -Off_d <= Slack;
}

void ExpectSlotTimes(const std::vector<int64_t> &Times, const SLOT_RATE &Rate_X, const std::string &What,
                     long double TicksPerUs) {
  for (size_t n = 1; n < Times.size(); ++n)
    if (!OnTime(n, Times[n] - Times[0], Rate_X, TicksPerUs, TicksPerUs)) {
      // Only the first miss is reported, since one slip would make every later slot fail too.
      ADD_FAILURE() << What << ": receive slot " << n << " at "
                    << static_cast<double>((Times[n] - Times[0]) / TicksPerUs) << " us after slot 0, "
                    << static_cast<double>(static_cast<long double>(n) * Rate_X.Num_ULL / Rate_X.Den_ULL / 1000.0L)
                    << " us expected (" << Rate_X.Num_ULL / double(Rate_X.Den_ULL) / 1000.0 << " us a frame)";
      return;
    }
}

namespace {
// What a receive slot said of its time when it was locked.
struct SLOT {
  uint32_t TimeCode_UL, StampCode_UL, IdCode_UL, ParityCode_UL, SubCode_UL;
  int64_t Time_LL, Stamp_LL;
  uint32_t Frequency_UL, Id_UL, Sub_UL, SubCount_UL;
  int32_t Parity_i;
};
// The slots timed on each receiver, and the slots played on each transmitter,
// since the run's last check.
std::map<void *, std::vector<SLOT>> GL_Received;
std::map<void *, uint32_t> GL_Played;
} // namespace

// The error ZEPERR_RXPROPERTY marks a transmit slot, which is merely counted. Any other failure is
// still stored as a received slot, so that CheckRate reports it.
void TimeSlot(void *Stream, void *Slot) {
  SLOT Slot_X = {};
  Slot_X.TimeCode_UL = ZEP_GetSlotSystemTime(Slot, &Slot_X.Time_LL);
  // A transmit slot has no time of its own.
  if (Slot_X.TimeCode_UL == ZEPERR_RXPROPERTY) {
    GL_Played[Stream]++;
    return;
  }
  Slot_X.StampCode_UL = ZEP_GetSlotHardwareTimestamp(Slot, &Slot_X.Stamp_LL, &Slot_X.Frequency_UL);
  Slot_X.IdCode_UL = ZEP_GetSlotID(Slot, &Slot_X.Id_UL);
  Slot_X.ParityCode_UL = ZEP_GetSlotParity(Slot, &Slot_X.Parity_i);
  Slot_X.SubCode_UL = ZEP_GetSlotSubframeIndex(Slot, &Slot_X.Sub_UL, &Slot_X.SubCount_UL);
  GL_Received[Stream].push_back(Slot_X);
}

void ForgetSlots(void *Stream) {
  GL_Received.erase(Stream);
  GL_Played.erase(Stream);
}

// Checks the noted slots against the expected rate: even spacing, consecutive IDs, parity and
// sub-frame indices, then the transmitter's counters. Without any received slot it drops the notes
// and checks nothing.
void CheckRate(const std::string &What, void *Rx, void *Tx, const SLOT_RATE &Rate_X) {
  // Copied because ForgetSlots erases the entry. Clearing before the first assertion keeps a
  // failed check from leaving its slots to the next one.
  const std::vector<SLOT> Slots = GL_Received[Rx];
  const uint32_t Played_UL = Tx != nullptr ? GL_Played[Tx] : 0;
  ForgetSlots(Rx);
  if (Tx != nullptr)
    ForgetSlots(Tx);
  if (Slots.empty())
    return;
  ASSERT_NE(0u, Rate_X.Num_ULL) << What << ": no rate for the receiver's standard";
  void *Board = ZEPI_GetBoardHandle(Rx);
  uint32_t FieldMode_UL = 0;
  const bool FieldModeBoard_B =
      ZEP_GetBoardCapability(Board, ZEP_CORE_BOARD_CAP_FIELD_MODE, &FieldMode_UL) == ZEPERR_NOERROR &&
      FieldMode_UL != 0;
  const SLOT &First_X = Slots.front();
  // n periods in ns, exactly.
  auto Periods = [&](uint64_t n) { return n * Rate_X.Num_ULL / Rate_X.Den_ULL; };
  for (size_t n = 0; n < Slots.size(); ++n) {
    const SLOT &Slot_X = Slots[n];
    const std::string Where = What + ": receive slot " + std::to_string(n);
    EXPECT_EQ(ZEPERR_NOERROR, Slot_X.TimeCode_UL) << Where << ": system time";
    EXPECT_EQ(ZEPERR_NOERROR, Slot_X.IdCode_UL) << Where << ": slot ID";
    if (n > 0) {
      // The system time counts µs; a slot n periods on is within one of it.
      EXPECT_TRUE(OnTime(n, Slot_X.Time_LL - First_X.Time_LL, Rate_X, 1.0L, 1.0L))
          << Where << " comes " << (Slot_X.Time_LL - First_X.Time_LL) << " µs after the first, not "
          << Periods(n) / 1000.0 << " µs (" << n << " periods of " << Rate_X.Num_ULL / double(Rate_X.Den_ULL) / 1000.0
          << " µs)";
      // IDs must rise by one for each slot, so a gap shows a lost slot even if the remaining times
      // look plausible.
      EXPECT_EQ(First_X.Id_UL + n, Slot_X.Id_UL) << Where << ": slot ID";
      if (Rate_X.Stamped_B && Slot_X.StampCode_UL == ZEPERR_NOERROR && First_X.StampCode_UL == ZEPERR_NOERROR &&
          Slot_X.Frequency_UL != 0) {
        EXPECT_EQ(First_X.Frequency_UL, Slot_X.Frequency_UL) << Where;
        // The slack is one microsecond in whole ticks plus one: a 27 MHz counter allows 28 ticks
        // either way.
        EXPECT_TRUE(OnTime(n, Slot_X.Stamp_LL - First_X.Stamp_LL, Rate_X, Slot_X.Frequency_UL / 1000000.0L,
                           Slot_X.Frequency_UL / 1000000 + 1))
            << Where << ": hardware time stamp " << (Slot_X.Stamp_LL - First_X.Stamp_LL) << " ticks after the first";
      }
    }
    EXPECT_TRUE(Slot_X.StampCode_UL == ZEPERR_NOERROR || Slot_X.StampCode_UL == ZEPERR_INVALIDPROPERTY)
        << Where << ": hardware time stamp answers " << Slot_X.StampCode_UL;
    // A board may refuse the parity query only if it has no field mode and the rate does not
    // demand an answer.
    if (Slot_X.ParityCode_UL == ZEPERR_INVALIDPROPERTY && !Rate_X.ParityAsked_B) {
      EXPECT_FALSE(FieldModeBoard_B) << Where << ": parity refused on a board with field mode";
    } else {
      EXPECT_EQ(ZEPERR_NOERROR, Slot_X.ParityCode_UL) << Where << ": parity";
      if (Rate_X.Fields_B) {
        EXPECT_EQ((First_X.Parity_i + int32_t(n)) % 2, Slot_X.Parity_i)
            << Where << ": parity " << Slot_X.Parity_i << ", the field of the slot before";
      } else {
        EXPECT_EQ(0, Slot_X.Parity_i) << Where << ": parity of a whole frame";
      }
    }
    if (Rate_X.SubFrames_UL != 0) {
      EXPECT_EQ(ZEPERR_NOERROR, Slot_X.SubCode_UL) << Where << ": sub-frame index";
      EXPECT_EQ(Rate_X.SubFrames_UL, Slot_X.SubCount_UL) << Where << ": sub-frames a frame";
      // In field mode the sub-frame index follows the parity, 0 then 1; with a single sub-frame it
      // is always 0.
      EXPECT_EQ(Rate_X.SubFrames_UL == 2 ? uint32_t(Slot_X.Parity_i) : 0u, Slot_X.Sub_UL)
          << Where << ": sub-frame index";
    } else {
      EXPECT_EQ(Rate_X.NoSubFrame_UL, Slot_X.SubCode_UL) << Where << ": sub-frame index without low latency";
    }
  }
  // A field-mode stream starts on the first field of a frame.
  if (Rate_X.SubFrames_UL == 2) {
    EXPECT_EQ(0, First_X.Parity_i) << What << ": the first slot holds a second field";
  }
  for (void *Stream : {Rx, Tx}) {
    uint32_t Late_UL = 0;
    if (Stream != nullptr && ZEP_GetStreamProperty(Stream, ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS, &Late_UL) ==
                                 ZEPERR_NOERROR) {
      EXPECT_EQ(0u, Late_UL) << What << (Stream == Rx ? ": receiver" : ": transmitter") << " counts late interrupts";
    }
  }
  if (Tx == nullptr)
    return;
  // The transmitter played its slots one a period from the first received:
  // every frame of its grid since its last slot played nothing new.
  uint32_t Count_UL = 0, Dropped_UL = 0, Preload_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_COUNT, &Count_UL)) << What << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL)) << What << ErrorText();
  ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, &Preload_UL);
  // A data-block transmitter pushes its whole queue when it starts.
  uint32_t Depth_UL = 0;
  if (Rate_X.SubFrames_UL == 1)
    ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, &Depth_UL);
  EXPECT_EQ(Played_UL + Depth_UL, Count_UL - Dropped_UL)
      << What << ": transmitter's slots count (" << Count_UL << ") less its drops (" << Dropped_UL << ")";
  // The frames of the grid (k periods from the clock's origin) that the
  // first slot and now fall in.
  const __int128 Now = SimControl_NS::LocalClockNs();
  // The slot's time is cut to whole microseconds, so 999 ns are added to keep a slot on a frame
  // boundary out of the frame before. At 1001000000 / 60 ns, frame 1 starts at about 16683333 ns
  // and is noted as 16683 µs: 16683000 ns would land in frame 0, 16683999 ns lands in frame 1. The
  // 128-bit type keeps the product of nanoseconds and rate from overflowing.
  const __int128 FirstFrame = (static_cast<__int128>(First_X.Time_LL) * 1000 + 999) * Rate_X.Den_ULL / Rate_X.Num_ULL;
  const __int128 NowFrame = Now * Rate_X.Den_ULL / Rate_X.Num_ULL;
  if (Played_UL > 0 && NowFrame >= FirstFrame + Played_UL - 1) {
    // With the first slot in frame 100 and 5 played, the last one falls in frame 104; if it is now
    // frame 107, 3 frames were idle. One more drop is expected when there is no preload. The clock
    // is read after the counters, so this holds only if no frame passes in between.
    const uint64_t Idle_ULL = static_cast<uint64_t>(NowFrame - (FirstFrame + Played_UL - 1));
    EXPECT_EQ(Idle_ULL + (Preload_UL == 0 ? 1 : 0), Dropped_UL)
        << What << ": transmitter's drops (" << Played_UL << " slots played from "
        << First_X.Time_LL << " µs, now " << static_cast<uint64_t>(Now / 1000) << " µs)";
  }
}

namespace {
// A star counts as a wildcard only at the end of the pattern: "QuarlF_*" matches "QuarlF_70" but
// not "QuarlF", and "*" matches every name.
bool NamesMatch(const std::string &Pattern, const std::string &Name) {
  if (!Pattern.empty() && Pattern.back() == '*')
    return Name.compare(0, Pattern.size() - 1, Pattern, 0, Pattern.size() - 1) == 0;
  return Name == Pattern;
}
} // namespace

// The interface runs ("interface N") every suite that plays them leaves the
// rate check out of.
const std::vector<KNOWN_FAULT> INTERFACE_RATE_FAULTS = {
};

// Entries that excuse the rate check must match the run name with "rate " in front, so one written
// as plain "interface 3" does not excuse it. The suite's own list is searched before the shared
// one.
bool RateKnownFault(const std::vector<KNOWN_FAULT> &Faults, const char *pVariant_c, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(Faults, pVariant_c, "rate " + Run);
  if (pFault_X == nullptr)
    pFault_X = FindKnownFault(INTERFACE_RATE_FAULTS, pVariant_c, "rate " + Run);
  if (pFault_X != nullptr)
    std::cout << Run << ": rate not checked, known fault: " << pFault_X->pFault_c << std::endl;
  return pFault_X != nullptr;
}

// The first match wins, so a specific entry must stand before a wildcard that also covers it. The
// returned pointer refers into Faults and is valid only while that vector lives unchanged.
const KNOWN_FAULT *FindKnownFault(const std::vector<KNOWN_FAULT> &Faults, const char *pVariant_c,
                                  const std::string &Run) {
  for (const KNOWN_FAULT &Fault_X : Faults)
    if (NamesMatch(Fault_X.pVariant_c, pVariant_c) && NamesMatch(Fault_X.pRun_c, Run))
      return &Fault_X;
  return nullptr;
}

} // namespace Conformance_NS
