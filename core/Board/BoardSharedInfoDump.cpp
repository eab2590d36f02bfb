/*
 * Turns the board part of the shared block into text, one line per value, and copies such a text
 * into a caller's buffer. The dump reads the structure it is given and takes no lock. A caller
 * that does not know the length can call the copy twice, the first time to learn the size.
 */
#include "core/Board/BoardSharedInfoDump.h"

#include <cstring>

namespace BoardSharedInfo_NS {

namespace {

const char DUMP_PREFIX[] = "mpBoardSharedInfo_X->";

void AppendLine(std::string &Text, const char *pName_c, const std::string &Value) {
  Text += DUMP_PREFIX;
  Text += pName_c;
  Text += " = ";
  Text += Value;
  Text += '\n';
}

// Count_UL may come straight from the shared block: a count of 20 lists 12 entries. The array
// behind pValues_UL must hold the bounded number.
void AppendEntries(std::string &Text, const char *pName_c, const uint32_t *pValues_UL, uint32_t Count_UL) {
  unsigned int Bounded_UL = ClampChannelCount(Count_UL);
  for (unsigned int i = 0; i < Bounded_UL; ++i) {
    Text += DUMP_PREFIX;
    Text += pName_c;
    Text += "[" + std::to_string(i) + "] = " + std::to_string(pValues_UL[i]) + "\n";
  }
}

} // namespace

std::string DumpBoardSharedInfo(const BOARD_SHAREDINFO &Info) {
  std::string Text;
// The member's name is also the printed label, so the two cannot drift apart.
#define DUMP_FIELD(Field) AppendLine(Text, #Field, std::to_string(Info.Field))
  DUMP_FIELD(LockingBoardHandle_GUID);
  DUMP_FIELD(BoardType_E);
  DUMP_FIELD(DriverVersion_UL);
  DUMP_FIELD(FpgaFwVersion_UL);
  DUMP_FIELD(RequestedFpgaFwVersion_UL);
  DUMP_FIELD(ArmMicrocodeVersion_UL);
  DUMP_FIELD(RequesteduCVersion_UL);
  DUMP_FIELD(CpldVersion_UL);
  AppendEntries(Text, "pSerialNb_UL", Info.pSerialNb_UL, 4);
  DUMP_FIELD(SerialNbExt_UL);
  DUMP_FIELD(ScpMicrocodeVersion_UL);
  DUMP_FIELD(RequestedMicrocodeVersion_UL);
  DUMP_FIELD(LowProfile_B);
  DUMP_FIELD(WatchdogPeriodInMs_UL);
  DUMP_FIELD(BoardModel_UL);
  DUMP_FIELD(ProductVersion_UL);
  DUMP_FIELD(NUMANode_UL);
  DUMP_FIELD(SystemTimeType_E);
  DUMP_FIELD(NbOfPhysicalRx_UL);
  DUMP_FIELD(NbOfPhysicalTx_UL);
  DUMP_FIELD(NbOfLogicalRx_UL);
  DUMP_FIELD(NbOfLogicalTx_UL);
  AppendEntries(Text, "pRxChnType_E", Info.pRxChnType_E, Info.NbOfPhysicalRx_UL);
  AppendEntries(Text, "pTxChnType_E", Info.pTxChnType_E, Info.NbOfPhysicalTx_UL);
  AppendEntries(Text, "pRxChnStreamType_E", Info.pRxChnStreamType_E, Info.NbOfPhysicalRx_UL);
  AppendEntries(Text, "pTxChnStreamType_E", Info.pTxChnStreamType_E, Info.NbOfPhysicalTx_UL);
  DUMP_FIELD(WatchdogType_E);
  // Written by the delayed stream starter without the board lock.
  AppendLine(Text, "StreamDelayedStartTime_LL",
             std::to_string(__atomic_load_n(&Info.StreamDelayedStartTime_LL, __ATOMIC_RELAXED)));
  AppendEntries(Text, "pChnMode_E", Info.pChnMode_E, Info.NbOfPhysicalRx_UL);
  DUMP_FIELD(LowLatencyAncBlockSize_UL);
  DUMP_FIELD(MaxBufferQueueDepth_UL);
#undef DUMP_FIELD
  return Text;
}

unsigned int CopyDebugText(const std::string &Text, char *pBuffer_c, unsigned int *pSize_UL) {
  if (!pBuffer_c || !pSize_UL)
    return ZEPERR_INVALIDPOINTER;
  // The comparison is strict to leave room for the zero: a text of 10 characters needs *pSize_UL
  // of at least 11, and with 10 it stores 11 and copies nothing. On success *pSize_UL keeps the
  // buffer size, not the text length.
  if (Text.size() < *pSize_UL) {
    memcpy(pBuffer_c, Text.c_str(), Text.size() + 1);
    return ZEPERR_NOERROR;
  }
  *pSize_UL = static_cast<unsigned int>(Text.size() + 1);
  return ZEPERR_BADSIZE;
}

} // namespace BoardSharedInfo_NS
