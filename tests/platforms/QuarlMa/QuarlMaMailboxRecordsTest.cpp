// The QuarlMa mailbox records of the Ethernet ports: the words each one
// writes (and the words it must leave alone), the fields it reads back, and
// its trace text.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaMailboxRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace CQuarlMaDrvIF_NS;

namespace {

// The pattern is non-zero and differs from the expected words of all the rows below, so a word
// that FillParams skips shows up in the comparison instead of passing as a cleared one.
constexpr uint32_t JUNK = 0xA5A5A5A5;

// One row per record type. Words is both the expected content and, through its size, the expected
// NbWords.
struct RecordCase {
  const char *What;
  // True gives a record with the row's fields set, false a blank one, which the test uses both as
  // the target of a read and as the picture of an all-zero record.
  std::function<std::unique_ptr<QuarlMa_MAILBOX_RECORD>(bool Filled_B)> Make;
  std::vector<uint32_t> Words;
};

// Fill receives the concrete type R, so a row can set fields by name, while the caller gets the
// base pointer and treats the rows alike. R is named explicitly by the rows, which lets their
// generic lambdas convert to std::function.
template <class R> std::unique_ptr<QuarlMa_MAILBOX_RECORD> Make(bool Filled_B, std::function<void(R &)> Fill) {
  auto p = std::make_unique<R>();
  if (Filled_B)
    Fill(*p);
  return p;
}

// The list is built on the first call and lives until the program ends, so references to its rows
// stay valid.
const std::vector<RecordCase> &Cases() {
  static const std::vector<RecordCase> List = {
      {"read mailbox", [](bool F) { return Make<QuarlMa_READ_MAILBOX_PARAMS_IN>(F, [](auto &R) { R.Address_UB = 0x2A; }); },
       {0x2A}},
      {"PHY configuration in",
       [](bool F) { return Make<QuarlMa_GET_ETHERNET_PHY_CONFIG_IN>(F, [](auto &R) { R.Port_UB = 1; }); },
       {0x100}},
      {"PHY configuration out",
       [](bool F) {
         // The 48-bit MAC address is split: its low 32 bits, 0x56789ABC, go to word 1 and the
         // remaining 0x1234 to the low half of word 2. The two flags share word 3, in bytes 0 and
         // 2, hence 0x10001.
         return Make<QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT>(F, [](auto &R) {
           R.Port_UB = 1;
           R.MacAddress_ULL = 0x0000123456789ABCull;
           R.InterfaceEnabled_UB = 1;
           R.ControlPacketEnabled_UB = 1;
         });
       },
       {0x100, 0x56789ABC, 0x1234, 0x10001}},
      {"IP status in",
       [](bool F) {
         // Channel is byte 0 and port byte 1 of the first word: 3 | 1 << 8 = 0x103.
         return Make<QuarlMa_GET_IP_STATUS_IN>(F, [](auto &R) {
           R.Channel_UB = 3;
           R.Port_UB = 1;
         });
       },
       {0x103}},
      {"IP status out",
       [](bool F) {
         // Word i is given the value 10 + i, so a counter written to the wrong place is seen at
         // once. That is why 15 is missing: it would belong to word 5.
         return Make<QuarlMa_GET_IP_STATUS_OUT>(F, [](auto &R) {
           R.Channel_UB = 2;
           R.Port_UB = 1;
           R.SentPackets_UL = 11;
           R.ReceivedPackets_UL = 12;
           R.ArpSentPackets_UL = 13;
           R.ArpReceivedPackets_UL = 14;
           R.ArpStatus_UL = 16;
           R.PtpSentPackets_UL = 17;
           R.PtpReceivedPackets_UL = 18;
           R.PtpSyncStatus_UL = 19;
           R.PtpLocalSeconds_UL = 20;
           R.PtpLocalNanoseconds_UL = 21;
           R.PtpOffsetSeconds_UL = 22;
           R.PtpOffsetNanoseconds_UL = 23;
           R.PtpDriftNanoseconds_UL = 24;
         });
       },
       // Word 5 carries nothing and is cleared.
       {0x102, 11, 12, 13, 14, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"IP configuration in", [](bool F) { return Make<QuarlMa_GET_IP_CONFIG_IN>(F, [](auto &R) { R.Port_UB = 1; }); },
       {0x100}},
      {"IP configuration out",
       [](bool F) {
         // An address takes a group of four words with its value in the first, so the three start
         // at words 1, 5 and 9. The other words, the last one included, must be written as zero.
         return Make<QuarlMa_GET_IP_CONFIG_OUT>(F, [](auto &R) {
           R.Port_UB = 1;
           R.IpAddress_UL = 0x0A000005;
           R.SubnetMask_UL = 0xFFFFFF00;
           R.Gateway_UL = 0x0A000001;
         });
       },
       {0x100, 0x0A000005, 0, 0, 0, 0xFFFFFF00, 0, 0, 0, 0x0A000001, 0, 0, 0, 0}},
      {"multicast leave all",
       [](bool F) {
         // Join is byte 0 and leave all byte 1 of word 5, so both set give 0x101.
         return Make<QuarlMa_SET_MULTICAST_CONFIG_IN>(F, [](auto &R) {
           R.Port_UB = 1;
           R.IpAddress_UL = 0xE0000009;
           R.Join_UB = 1;
           R.LeaveAll_UB = 1;
         });
       },
       {0x100, 0xE0000009, 0, 0, 0, 0x101}},
      {"multicast status in",
       [](bool F) {
         return Make<QuarlMa_GET_MULTICAST_STATUS_IN>(F, [](auto &R) {
           R.Port_UB = 1;
           R.IpAddress_UL = 0xE0000009;
         });
       },
       {0x100, 0xE0000009, 0, 0, 0}},
      {"multicast status out",
       [](bool F) {
         // Same first five words as the request, with the IGMP status added as word 5.
         return Make<QuarlMa_GET_MULTICAST_STATUS_OUT>(F, [](auto &R) {
           R.Port_UB = 1;
           R.IpAddress_UL = 0xE0000009;
           R.IgmpStatus_UB = 2;
         });
       },
       {0x100, 0xE0000009, 0, 0, 0, 2}},
  };
  return List;
}

} // namespace

TEST(QuarlMaMailboxRecords, FillClearsItsWordsOnlyAndExtractGivesTheFieldsBack) {
  for (const RecordCase &C : Cases()) {
    SCOPED_TRACE(C.What);
    const std::unique_ptr<QuarlMa_MAILBOX_RECORD> pFilled = C.Make(true);
    // This must stop the test: the buffer below is sized from the row, so a longer record would
    // write beyond it.
    ASSERT_EQ(C.Words.size(), pFilled->NbWords());
    // Junk before: every covered word is rewritten, the word past the record
    // is left as it was.
    std::vector<uint32_t> Words(C.Words.size() + 1, JUNK);
    pFilled->FillParams(Words.data());
    EXPECT_EQ(JUNK, Words.back());
    // The guard word goes, so that the sizes match in the comparison.
    Words.pop_back();
    EXPECT_EQ(C.Words, Words);

    // A record reading those words holds the same fields, whatever it held.
    const std::unique_ptr<QuarlMa_MAILBOX_RECORD> pRead = C.Make(false);
    pRead->ExtractParams(Words.data());
    // The fields are compared through their text, since the rows share just the base type.
    EXPECT_EQ(pFilled->ToString("", "\n"), pRead->ToString("", "\n"));
    // Reading zero words clears every field a previous read set.
    const std::vector<uint32_t> Zero(C.Words.size(), 0);
    // The same record is reused on purpose: a field that ExtractParams skipped would keep its old
    // value and differ from the blank record's text.
    pRead->ExtractParams(Zero.data());
    EXPECT_EQ(C.Make(false)->ToString("", "\n"), pRead->ToString("", "\n"));
  }
}

TEST(QuarlMaMailboxRecords, ExtractTakesOnlyTheBitsOfEachField) {
  // Bytes beside a field and the upper half of the MAC word are not part of
  // the record.
  const std::vector<uint32_t> Ones(16, 0xFFFFFFFF);
  QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT Phy_X;
  Phy_X.ExtractParams(Ones.data());
  EXPECT_EQ(0xFF, Phy_X.Port_UB);
  // Word 2 is all ones too, but just its low 16 bits may reach bits 32 to 47 of the address.
  EXPECT_EQ(0x0000FFFFFFFFFFFFull, Phy_X.MacAddress_ULL);
  EXPECT_EQ(0xFF, Phy_X.ControlPacketEnabled_UB);
  // Only byte 1 of words 0 and 5 is set: port and leave all must read 0xFF, while Join, in byte 0
  // of word 5, stays 0.
  const std::vector<uint32_t> Sparse = {0x0000FF00, 0, 0, 0, 0, 0x0000FF00};
  QuarlMa_SET_MULTICAST_CONFIG_IN Multicast_X;
  Multicast_X.ExtractParams(Sparse.data());
  EXPECT_EQ(0xFF, Multicast_X.Port_UB);
  EXPECT_EQ(0, Multicast_X.Join_UB);
  EXPECT_EQ(0xFF, Multicast_X.LeaveAll_UB);
}

// ToString puts its first argument before a field and its second after it, with no other
// separator, so the exact strings also fix field order, labels and number bases.
TEST(QuarlMaMailboxRecords, TextIsOneLineAFieldWithItsLabel) {
  QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT Phy_X;
  Phy_X.Port_UB = 1;
  Phy_X.MacAddress_ULL = 0x0000123456789ABCull;
  Phy_X.InterfaceEnabled_UB = 1;
  EXPECT_EQ("  Port: 1\n"
            "  MAC Address: 0x0000123456789abch\n"
            "  Interface enabled: 1\n"
            "  Control packet enabled: 0\n",
            Phy_X.ToString("  ", "\n"));

  QuarlMa_GET_IP_CONFIG_OUT Ip_X;
  Ip_X.Port_UB = 0;
  Ip_X.IpAddress_UL = 0x0A000005;
  Ip_X.SubnetMask_UL = 0xFFFFFF00;
  Ip_X.Gateway_UL = 0x0A000001;
  EXPECT_EQ("[Port: 0][IP address: 0a000005h][Subnet mask: ffffff00h][Gateway address: 0a000001h]",
            Ip_X.ToString("[", "]"));

  QuarlMa_READ_MAILBOX_PARAMS_IN Read_X;
  Read_X.Address_UB = 0x2A;
  // The address prints as eight hex digits although the field set here is a small number.
  EXPECT_EQ("Address: 0000002ah;", Read_X.ToString("", ";"));

  // Counters past 2^31 stay positive; an offset or drift behind the master
  // is negative.
  QuarlMa_GET_IP_STATUS_OUT Status_X;
  Status_X.Channel_UB = 2;
  Status_X.ReceivedPackets_UL = 0x80000000;
  Status_X.PtpSyncStatus_UL = 5;
  Status_X.PtpOffsetSeconds_UL = 0xFFFFFFFF;
  // The cast wraps to 2^32 - 250 = 4294967046, the bit pattern that the signed print turns back
  // into -250.
  Status_X.PtpOffsetNanoseconds_UL = static_cast<uint32_t>(-250);
  // Same bits as the received packet count above, which prints as 2147483648; here they are
  // signed.
  Status_X.PtpDriftNanoseconds_UL = 0x80000000;
  EXPECT_EQ("Channel: 2|Port: 0|Sent packets: 0|Received packets: 2147483648|ARP sent packets: 0|"
            "ARP received packets: 0|ARP status: 0|PTP sent packets: 0|PTP received packets: 0|PTP sync status: 5|"
            "PTP local timestamp (sec): 0|PTP local timestamp (nano): 0|PTP offset (sec): -1|"
            "PTP offset (nano): -250|PTP drift (nano): -2147483648|",
            Status_X.ToString("", "|"));

  QuarlMa_SET_MULTICAST_CONFIG_IN Join_X;
  Join_X.Port_UB = 1;
  Join_X.IpAddress_UL = 0xE0000001;
  Join_X.Join_UB = 1;
  // This record prints its IP address in decimal, 0xE0000001 being 3758096385, unlike the hex of
  // the IP configuration.
  EXPECT_EQ("Port: 1\nIP address: 3758096385\nJoin?: 1\nleave all?: 0\n", Join_X.ToString("", "\n"));

  QuarlMa_GET_MULTICAST_STATUS_OUT Igmp_X;
  // Port and address are left unset and must print as 0.
  Igmp_X.IgmpStatus_UB = 2;
  EXPECT_EQ("Port: 0\nIP address: 0\nIGMP status: 2\n", Igmp_X.ToString("", "\n"));
}
