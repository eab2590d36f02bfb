// The text dump of the board part and the copy into a caller's buffer.
#include "core/Board/BoardSharedInfoDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace BoardSharedInfo_NS;

namespace {

// Compares the whole text at once, so a missing, extra, renamed or reordered line fails the test.
// Only a few fields are set to distinct values; Info{} zeroes the others, which must still print
// as 0.
TEST(BoardSharedInfoDumpTest, FieldsInOrderWithChannelEntries) {
  BOARD_SHAREDINFO Info{};
  Info.LockingBoardHandle_GUID = 3;
  // Prints as 4294967295, so the field is dumped unsigned, while the -1 in
  // StreamDelayedStartTime_LL below must keep its sign.
  Info.NUMANode_UL = BOARD_SHAREDINFO_UNKNOWN_NUMA_NODE;
  Info.NbOfPhysicalRx_UL = 2;
  Info.NbOfPhysicalTx_UL = 1;
  Info.pSerialNb_UL[3] = 77;
  Info.pRxChnType_E[1] = 5;
  Info.pTxChnStreamType_E[0] = BOARD_SHAREDINFO_NO_STREAM;
  Info.pChnMode_E[1] = 9;
  Info.StreamDelayedStartTime_LL = -1;
  Info.MaxBufferQueueDepth_UL = 64;

  // The channel arrays print only as many entries as there are physical channels: with 2 receivers
  // and 1 transmitter, two pRxChnType_E lines but one pTxChnType_E line. pChnMode_E gets two
  // lines, not three, so the two counts are not added up.
  const char *pExpected_c[] = {
      "LockingBoardHandle_GUID = 3", "BoardType_E = 0", "DriverVersion_UL = 0", "FpgaFwVersion_UL = 0",
      "RequestedFpgaFwVersion_UL = 0", "ArmMicrocodeVersion_UL = 0", "RequesteduCVersion_UL = 0",
      "CpldVersion_UL = 0", "pSerialNb_UL[0] = 0", "pSerialNb_UL[1] = 0", "pSerialNb_UL[2] = 0",
      "pSerialNb_UL[3] = 77", "SerialNbExt_UL = 0", "ScpMicrocodeVersion_UL = 0",
      "RequestedMicrocodeVersion_UL = 0", "LowProfile_B = 0", "WatchdogPeriodInMs_UL = 0", "BoardModel_UL = 0",
      "ProductVersion_UL = 0", "NUMANode_UL = 4294967295", "SystemTimeType_E = 0", "NbOfPhysicalRx_UL = 2",
      "NbOfPhysicalTx_UL = 1", "NbOfLogicalRx_UL = 0", "NbOfLogicalTx_UL = 0", "pRxChnType_E[0] = 0",
      "pRxChnType_E[1] = 5", "pTxChnType_E[0] = 0", "pRxChnStreamType_E[0] = 0", "pRxChnStreamType_E[1] = 0",
      "pTxChnStreamType_E[0] = 2048", "WatchdogType_E = 0", "StreamDelayedStartTime_LL = -1",
      "pChnMode_E[0] = 0", "pChnMode_E[1] = 9", "LowLatencyAncBlockSize_UL = 0", "MaxBufferQueueDepth_UL = 64",
  };
  std::string Expected;
  for (const char *pLine_c : pExpected_c)
    Expected += std::string("mpBoardSharedInfo_X->") + pLine_c + "\n";
  EXPECT_EQ(Expected, DumpBoardSharedInfo(Info));
}

// Counts written by another process are not trusted as array bounds.
TEST(BoardSharedInfoDumpTest, ChannelCountsBeyondTheArraysAreBounded) {
  // The arrays hold 12 entries, so 11 is the last index that may appear. 13 is the first count
  // past the limit after 12 itself, and 0xFFFFFFFF the largest possible.
  BOARD_SHAREDINFO Info{};
  Info.NbOfPhysicalRx_UL = 0xFFFFFFFF;
  Info.NbOfPhysicalTx_UL = 13;
  std::string Text = DumpBoardSharedInfo(Info);
  EXPECT_NE(std::string::npos, Text.find("pRxChnType_E[11] = 0\n"));
  EXPECT_EQ(std::string::npos, Text.find("pRxChnType_E[12]"));
  EXPECT_EQ(std::string::npos, Text.find("pTxChnStreamType_E[12]"));
  EXPECT_EQ(std::string::npos, Text.find("pChnMode_E[12]"));
}

TEST(BoardSharedInfoDumpTest, CopyDebugText) {
  const std::string Text = "abc\n";
  char pBuffer_c[16];
  unsigned int Size_UL = 16;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, CopyDebugText(Text, nullptr, &Size_UL));
  // A refused null buffer leaves the caller's size as it was.
  EXPECT_EQ(16u, Size_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, CopyDebugText(Text, pBuffer_c, nullptr));

  // Exactly as long as the text: no room for the terminating zero.
  memset(pBuffer_c, 'x', sizeof(pBuffer_c));
  Size_UL = 4;
  EXPECT_EQ(ZEPERR_BADSIZE, CopyDebugText(Text, pBuffer_c, &Size_UL));
  // The refusal reports the size needed, 4 characters plus the terminating zero, and leaves the
  // buffer's first byte untouched.
  EXPECT_EQ(5u, Size_UL);
  EXPECT_EQ('x', pBuffer_c[0]);

  // Size_UL still holds the 5 reported by the refused call, so retrying with that size is exactly
  // enough.
  EXPECT_EQ(ZEPERR_NOERROR, CopyDebugText(Text, pBuffer_c, &Size_UL));
  EXPECT_STREQ("abc\n", pBuffer_c);
  EXPECT_EQ(5u, Size_UL);
}

} // namespace
