// The board-set text of the simulator.

#include "sim/control/SimControl.h"
#include "sim/core/SimBoardSet.h"
#include "sim/core/SimStreamState.h"

#include <gtest/gtest.h>

using namespace SimBoardSet_NS;

namespace {

// Checks how Parse turns a board-set text into a list of entries, and how it refuses a bad text
// with a message. Most tests look only at the parsed entries; the last also starts a simulated
// board set and inspects the loopback wiring its devices receive. Entries keep the order of the
// text, while node numbers and positions within a driver are worked out per driver.
TEST(SimBoardSet, NamesNodesAndSettings) {
  std::vector<SimBoardEntry> Entries_X;
  std::string Error;
  // Commas and line ends both separate entries, and colons separate settings. The comma inside the
  // # comment must not start a seventh entry, and the "kavra-" prefix is optional.
  ASSERT_TRUE(Parse("quarla, quarla:model=0x2a:rx=3, quarlf:loopback=1 # comment, ignored\n"
                    "kavra-gwy:removed=1\nbrenna-dp:node=4,brenna-dp",
                    &Entries_X, &Error))
      << Error;
  ASSERT_EQ(6u, Entries_X.size());
  EXPECT_EQ("kavra-quarla", Entries_X[0].DriverName);
  EXPECT_EQ(0u, Entries_X[0].Node_UL);
  EXPECT_EQ(1u, Entries_X[0].Model_UL); // the platform's model number by default
  // Without a node setting the second quarla takes the next number, 1. Counting is per driver, so
  // the quarlf after it starts at 0 again.
  EXPECT_EQ(1u, Entries_X[1].Node_UL);
  EXPECT_EQ(42u, Entries_X[1].Model_UL);
  EXPECT_EQ(3u, Entries_X[1].Rx_UL);
  EXPECT_EQ("kavra-quarlf", Entries_X[2].DriverName);
  EXPECT_EQ(0u, Entries_X[2].Node_UL);
  EXPECT_TRUE(Entries_X[2].Loopback_B);
  EXPECT_FALSE(Entries_X[0].Loopback_B);
  EXPECT_EQ("kavra-gwy", Entries_X[3].DriverName);
  EXPECT_TRUE(Entries_X[3].Removed_B);
  EXPECT_EQ("zento-brenna-dp", Entries_X[4].DriverName);
  EXPECT_EQ(4u, Entries_X[4].Node_UL);
  // IndexInDriver_UL follows node order, not text order: node 4 is written first but gets index 1,
  // and the later entry, which takes node 0, gets index 0.
  EXPECT_EQ(1u, Entries_X[4].IndexInDriver_UL);
  EXPECT_EQ(0u, Entries_X[5].Node_UL);
  EXPECT_EQ(0u, Entries_X[5].IndexInDriver_UL);
}

// A number at the end of a key picks the channel, so signal2 and value2 both land in pSignal_X[2]
// and leave channel 1's value at 0.
TEST(SimBoardSet, StandardAndInputSignalsPerChannel) {
  std::vector<SimBoardEntry> Entries_X;
  std::string Error;
  ASSERT_TRUE(Parse("quarlf:std=20:signal=bars:signal2=flat:value2=0x10801080:signalstd3=6", &Entries_X, &Error))
      << Error;
  const SimBoardEntry &Entry_X = Entries_X.at(0);
  EXPECT_EQ(20, Entry_X.Std_i);
  EXPECT_EQ(3u, Entry_X.pSignal_X[0].Pattern_UL); // bars
  EXPECT_EQ(2u, Entry_X.pSignal_X[2].Pattern_UL); // flat
  EXPECT_EQ(0x10801080u, Entry_X.pSignal_X[2].Value_UL);
  EXPECT_EQ(0u, Entry_X.pSignal_X[1].Value_UL);
  EXPECT_EQ(6, Entry_X.pSignal_X[3].Std_i);
  // -1 means that no signal standard was given. The board's std=20 is not copied into the channel.
  EXPECT_EQ(-1, Entry_X.pSignal_X[0].Std_i);
  // Entry_X refers into Entries_X, which these calls may refill, so it must not be read from here
  // on. The last value is one more than 32 bits can hold.
  for (const char *pBad_c : {"quarlf:std=93", "quarlf:signal=stripes", "quarlf:signal12=none", "quarlf:signalstd=99",
                             "quarlf:value=0x100000000"})
    EXPECT_FALSE(Parse(pBad_c, &Entries_X, &Error)) << pBad_c;
}

TEST(SimBoardSet, AncillaryContentPerChannel) {
  std::vector<SimBoardEntry> Entries_X;
  std::string Error;
  ASSERT_TRUE(Parse("quarla:timecode=1:payloadid1=1:tone=1000:tone2=440:timecode3=0", &Entries_X, &Error)) << Error;
  const SimBoardEntry &Entry_X = Entries_X.at(0);
  EXPECT_EQ(uint32_t(SimState_NS::SIM_ANC_TIMECODE), Entry_X.pSignal_X[0].Anc_UL);
  // A key without a number reaches other channels too: channel 1 has the timecode from timecode=1
  // plus its own payload identifier, while timecode3=0 clears channel 3.
  EXPECT_EQ(uint32_t(SimState_NS::SIM_ANC_TIMECODE | SimState_NS::SIM_ANC_PAYLOAD_ID), Entry_X.pSignal_X[1].Anc_UL);
  EXPECT_EQ(0u, Entry_X.pSignal_X[3].Anc_UL);
  EXPECT_EQ(1000u, Entry_X.pSignal_X[0].ToneHz_UL);
  EXPECT_EQ(440u, Entry_X.pSignal_X[2].ToneHz_UL);
  for (const char *pBad_c : {"quarla:timecode=2", "quarla:payloadid=x", "quarla:tone=20001", "quarla:tone12=1"})
    EXPECT_FALSE(Parse(pBad_c, &Entries_X, &Error)) << pBad_c;
}

// The names are listed by hand, so a newly served driver is covered only once it is added here.
TEST(SimBoardSet, EveryDriverOfTheProtocolIsServed) {
  for (const char *pName_c : {"quarla", "quarlk", "quarlc", "quarlma", "quarle", "quarlf", "quarlmb",
                              "quarlf-hmi", "quarlf-asisdi", "quarlg", "brenna-dp", "brenna-hmi", "brennb",
                              "gwy", "mbs"})
    EXPECT_NE(nullptr, FindDriver(pName_c)) << pName_c;
}

TEST(SimBoardSet, BadTextsAreRefusedWithTheirEntry) {
  const struct {
    const char *pText_c;
    const char *pMessage_c;
  } pCases_X[] = {
      {"quarlz", "unknown driver name \"quarlz\""},
      {"quarla:model", "bad setting"},
      {"quarla:model=x", "bad setting"},
      {"quarla:colour=1", "unknown setting"},
      {"quarla:node=100", "node number out of range"},
      {"quarla:node=1,quarla:node=1", "given twice"},
      {"quarlg:model=99:tx=1", "model 99 has no transmit channel"},
      {"quarlg:tx=2:model=99", "model 99 has no transmit channel"},
      // A card and a place on it belong to switches and QuarlF devices only.
      {"quarla:card=1", "bad value in setting \"card=1\""},
      {"quarlf:model=100:position=2", "bad value in setting \"position=2\""},
      {"mbs:position=1", "bad value in setting \"position=1\""},
      // A known key with a value it does not take is not an unknown one.
      {"quarla:ltc=26", "bad value in setting \"ltc=26\""},
      {"quarla:period_us=0", "bad value in setting \"period_us=0\""},
      {"quarla:std=9999", "bad value in setting \"std=9999\""},
  };
  // Messages are matched as substrings, so the parser may add context around them but not reword
  // them. The two quarlg cases swap tx and model to show that the check does not depend on the
  // order of settings.
  for (const auto &Case_X : pCases_X) {
    std::vector<SimBoardEntry> Entries_X;
    std::string Error;
    EXPECT_FALSE(Parse(Case_X.pText_c, &Entries_X, &Error)) << Case_X.pText_c;
    EXPECT_NE(std::string::npos, Error.find(Case_X.pMessage_c)) << Case_X.pText_c << ": " << Error;
  }
  std::vector<SimBoardEntry> Entries_X;
  std::string Error;
  // An empty text is a valid set with no boards, not an error.
  EXPECT_TRUE(Parse("", &Entries_X, &Error));
  EXPECT_TRUE(Entries_X.empty());
}

// An entry fits its board model: QuarlG 99 has HDMI inputs only, so no
// transmitter unless one is asked for (refused above); the loopback wires no
// SDI transmitter to an HDMI input (the QuarlF HDMI variant's receivers from
// 4 on, receiver 4 of QuarlF 80), and still wires HDMI to HDMI (QuarlG 96's
// channel 1).
TEST(SimBoardSet, EntriesFitTheirBoardModel) {
  std::vector<SimBoardEntry> Entries_X;
  std::string Error;
  ASSERT_TRUE(Parse("quarlg:model=99, quarlg:model=99:rx=4:tx=0, quarlg:model=96", &Entries_X, &Error)) << Error;
  EXPECT_EQ(0u, Entries_X[0].Tx_UL);
  EXPECT_EQ(1u, Entries_X[0].Rx_UL);
  // An explicit tx=0 is accepted on a model without transmitters; only a request for one is
  // refused.
  EXPECT_EQ(0u, Entries_X[1].Tx_UL);
  EXPECT_EQ(1u, Entries_X[2].Tx_UL);

  const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
  // The namespace is named after the running test, which keeps its boards apart from those of
  // other tests. The lookups below pass only a node name, so it has to stay in scope until they
  // are done.
  SimControl_NS::CSimNamespace Ns_X(std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(),
                                    "quarlf-hmi:rx=6:tx=6:loopback=1, quarlf:model=80:rx=6:tx=6:loopback=1, "
                                    "quarlg:model=96:rx=2:tx=2:loopback=1");
  ASSERT_TRUE(Ns_X.IsValid()) << Ns_X.Error();
  const struct {
    const char *pNode_c;
    std::vector<uint32_t> Looped; // transmit channel + 1 of each receiver, 0 none
  } pCase_X[] = {
      {"kavra-quarlf-hmi0", {1, 2, 3, 4, 0, 0}},
      {"kavra-quarlf0", {1, 2, 3, 4, 0, 6}},
      {"kavra-quarlg0", {1, 2}},
  };
  for (const auto &C : pCase_X) {
    std::vector<uint32_t> Looped;
    // Copies as many receivers as the case expects, so the comparison runs outside the callback.
    // In the quarlf0 case receiver 4 gets 0 and receiver 5 still gets 6, its own transmitter 5
    // plus one: a skipped receiver does not shift the later ones.
    ASSERT_TRUE(SimControl_NS::WithStreamDevice(C.pNode_c, [&](SimState_NS::SimStreamDevice &Device_X) {
      Looped.assign(Device_X.pRxLoopback_UL, Device_X.pRxLoopback_UL + C.Looped.size());
    }));
    EXPECT_EQ(C.Looped, Looped) << C.pNode_c;
  }
}

} // namespace
