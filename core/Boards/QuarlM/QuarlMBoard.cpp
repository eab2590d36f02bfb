/*
 * Answers board queries and commands for the IP boards by forwarding them to the driver interface
 * that the concrete class supplies through GetQuarlMDrvIF, and turns driver statuses into public
 * codes with Map. Capability and version facts come from the cached record behind Info, which
 * falls back to an empty one when there is no driver interface. MicroBlaze work runs through
 * OnMicroblaze, which tests feature bit 29 and holds the mutex, and public Ethernet ports go
 * through PortIndex before they reach the driver. SetSharedInfoPtr has to run before OnResetBoard,
 * which refuses to work without the shared slice.
 */
#include "core/Boards/QuarlM/QuarlMBoard.h"
#include "core/Boards/QuarlCommon/QuarlFirstFamily.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Board/BoardSharedInfo.h"
#include "core/Ip/IpConverters.h"
#include "core/Slot/BrdSlot.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDriverWords.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstddef>
#include <cstring>

using namespace CQuarlMDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
constexpr uint32_t BAR0 = 0, BAR1 = 1;
// Ticks per second, reported beside both the board time and the slot time stamps so that callers
// can convert them.
constexpr uint32_t TIME_FREQUENCY = 27000000;
// Value of information word 361 for which ReadArmMicrocodeVersion answers "not found" without
// asking the driver.
constexpr uint32_t ARM_VERSION_REFUSED = 12;
constexpr uint32_t SHADOW_MRRS = 62;
// ARP status word that IP_GetTXStreamIPStatus turns into the public state 4.
constexpr uint32_t STATUS_WORD_NONE = 0xFFFFFFFF;
// The driver's words begin at word 115 of a set's buffer information.
static_assert(offsetof(_BUFFER_INFO, pDriverWord_UL) == 115 * 4, "buffer information layout");
// Stands in when there is no driver interface: its feature bits read 0, so capability queries
// answer "no" instead of failing.
const QUARLM_BOARD_INFO kNoInfo{};

// Logs the reason as information, not as an error, and hands the code back so that a refusal fits
// in one return statement.
uint32_t Refuse(const char *pText_c, uint32_t Error_UL) {
  ZEP_HELPER;
  DBG_INFO("%s", pText_c);
  return Error_UL;
}
} // namespace

CQuarlMBoard::CQuarlMBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
    : CBoard(Description_X, Driver_X) {}

CQuarlMBoard::~CQuarlMBoard() = default;

// Returns a reference that can be read without a null test, whether or not the driver interface
// exists. That is why the capability answers need no check of their own.
const QUARLM_BOARD_INFO &CQuarlMBoard::Info() const {
  const CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? pDrvIF_X->Board_GetInfo() : kNoInfo;
}

uint32_t CQuarlMBoard::PortIndex(uint32_t Port_E, uint32_t *pIndex_UL) {
  ZEP_HELPER;
  const int Index_i = IpConverters_NS::GetPortIdx(Port_E);
  // The boards have at most two ports, so only 0 and 1 pass. On refusal the output keeps its
  // value. Callers test the result as a condition, which relies on the success code being zero.
  if (Index_i < 0 || Index_i > 1) {
    ZEP_ERROR("Invalid Ethernet port (%08xh)", Port_E);
    return ZEPERR_BADARG;
  }
  *pIndex_UL = static_cast<uint32_t>(Index_i);
  return ZEPERR_NOERROR;
}

// ---- Shared block and reset -----------------------------------------------------------------

uint32_t CQuarlMBoard::GetSharedInfoSize() {
  // The slice is 68 bytes, not a multiple of 8, so it is padded to keep the base part behind it
  // aligned. SetSharedInfoPtr must step over the same padded size.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(QUARLM_SHARED_INFO))) + CBoard::GetSharedInfoSize();
}

void CQuarlMBoard::SetSharedInfoPtr(unsigned char *pStart) {
  // The platform slice lies first and the base class gets the rest. Both this order and the
  // padding are seen by each process that maps the block, so they cannot change on one side only.
  mpQuarlMSharedInfo = reinterpret_cast<QUARLM_SHARED_INFO *>(pStart);
  CBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(QUARLM_SHARED_INFO)));
}

uint32_t CQuarlMBoard::OnResetBoard() {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  // Both pointers are needed before any step runs, so a refused reset leaves the registers and the
  // shared block as they were.
  if (pDrvIF_X == nullptr || mpQuarlMSharedInfo == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  ReadResetMicrocodeVersions();
  CopyResetRegisters();
  // The table is shared between processes, so this drops the groups that any of them had entered,
  // not just those of the caller.
  std::memset(mpQuarlMSharedInfo->pMulticastGroup_UL, 0, sizeof(mpQuarlMSharedInfo->pMulticastGroup_UL));
  mpQuarlMSharedInfo->PtpMode_UL = 1;
  return ZEPERR_NOERROR;
}

void CQuarlMBoard::ReadResetMicrocodeVersions() {
  BOARD_SHAREDINFO *pShared_X = GetBoardSharedInfo();
  if (pShared_X == nullptr)
    return;
  // A version that cannot be read leaves the field as it is.
  uint32_t Version_UL = 0;
  // The read needs the MicroBlaze and its mutex and can fail, whereas the requested version below
  // comes from the cached record and is stored either way.
  if (ReadScpMicrocodeVersion(&Version_UL) == ZEPERR_NOERROR)
    pShared_X->ScpMicrocodeVersion_UL = Version_UL;
  pShared_X->RequestedMicrocodeVersion_UL = ReadRequestedScpMicrocodeVersion();
}

void CQuarlMBoard::CopyResetRegisters() {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return;
  for (const auto &Copy : {std::pair<uint32_t, uint32_t>{0x08, 0x18}, {0xA0, 0x100}}) {
    // Cleared for each pair, so a read that stores nothing would lead to 0 being written and not
    // the value of the pair before.
    uint32_t Value_UL = 0;
    pDrvIF_X->Register_Get(BAR1, Copy.first, &Value_UL);
    pDrvIF_X->Register_Set(BAR1, Copy.second, Value_UL);
  }
}

// ---- Facts ------------------------------------------------------------------------------------

uint32_t CQuarlMBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  // Type 0 needs no feature. Types 1 and 2 map to bits 25 and 24, in descending order, so the bit
  // cannot be computed by adding the type to a base. Unknown types answer 0.
  switch (Type_UL) {
  case 0: return 1;
  case 1: return Feature(25);
  case 2: return Feature(24);
  default: return 0;
  }
}

uint32_t CQuarlMBoard::ReadBoardType() {
  ZEP_OPERATION;
  // Only the IP product family is known to this class; any other value is logged and answered with
  // all ones.
  if (Info().ProductFamily_UL == QUARLM_PRODUCT_FAMILY_IP)
    return ZEP_BOARDTYPE_IP;
  ZEP_ERROR("Invalid QuarlM_PRODUCT_FAMILY value (%08xh)", Info().ProductFamily_UL);
  return 0xFFFFFFFF;
}

uint32_t CQuarlMBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  // Without a driver interface the empty record reads 0 here, so the call passes on to the null
  // test below and answers an incoherent state.
  if (Info().Word361_UL == ARM_VERSION_REFUSED)
    return ZEPERR_NOTFOUND;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The mutex is taken and released by hand: no return may be added between here and the unlock.
  // The driver status is kept in a local so that it can be mapped after the release.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  const uint32_t Status_UL = pDrvIF_X->Board_GetArmRevID(pVersion_UL);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Map(Status_UL);
}

uint32_t CQuarlMBoard::ReadScpMicrocodeVersion(uint32_t *pVersion_UL) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  // Tested before OnMicroblaze so that a missing driver interface is told apart from a board
  // without a MicroBlaze; the empty record would otherwise make both answer "not implemented".
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  return OnMicroblaze([&] { return Map(pDrvIF_X->Board_GetMicroblazeRevID(pVersion_UL)); });
}

uint32_t CQuarlMBoard::ReadCpldVersion() {
  // Stays 0, and is answered so, when there is no driver interface.
  uint32_t Value_UL = 0;
  if (CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF())
    pDrvIF_X->Register_Get(BAR0, 0x20, &Value_UL);
  return Value_UL;
}

uint32_t CQuarlMBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  // A null array counts as success with nothing to fill. Otherwise four words are written, so the
  // caller's array must have room for them.
  if (pSerial_UL == nullptr)
    return ZEPERR_NOERROR;
  // The 64-bit serial goes low word first: 0x0000000100000002 becomes 2, 1, 0, 0.
  pSerial_UL[0] = static_cast<uint32_t>(Info().Serial_ULL);
  pSerial_UL[1] = static_cast<uint32_t>(Info().Serial_ULL >> 32);
  pSerial_UL[2] = 0;
  pSerial_UL[3] = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? Map(pDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlMBoard::GetBusType(uint32_t *pBusType_UL) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr || pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Status_UL = 0;
  pDrvIF_X->Register_Get(BAR1, QUARLM_REG_GSTS, &Status_UL);
  // The codes are not consecutive across the tables (the last entry of the first is 10), so they
  // are looked up and not computed.
  static constexpr uint32_t kGen1[] = {3, 4, 5, 10}, kGen2[] = {6, 7, 8, 9};
  // Two bits give 0 to 3, which keeps the index inside both four-entry tables. Bit 22 then picks
  // the table: a status of 0x00600000 has index 2 and bit 22 set and answers 8, while 0x00200000
  // answers 5.
  const uint32_t Width_UL = (Status_UL >> 20) & 3;
  *pBusType_UL = (Status_UL >> 22) & 1 ? kGen2[Width_UL] : kGen1[Width_UL];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMBoard::GetTemperature(uint32_t *pValue_UL) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  int32_t Celsius_i = 0;
  const uint32_t Status_UL = pDrvIF_X->Board_GetTemperature(&Celsius_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // A null pointer is allowed and the read is still made, so the call can serve as a test of the
  // sensor status. A negative value keeps its bit pattern: -5 is stored as 0xFFFFFFFB and must be
  // read back as signed.
  if (pValue_UL != nullptr)
    *pValue_UL = static_cast<uint32_t>(Celsius_i);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMBoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  DBG_ENTER("pTime_LL=%16p - pFrequency_UL=%16p", static_cast<void *>(pTime_LL), static_cast<void *>(pFrequency_UL));
  // Written before the driver is asked, so the frequency is valid even when the time read fails.
  if (pFrequency_UL != nullptr)
    *pFrequency_UL = TIME_FREQUENCY;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  // Starts at 0 because the time is stored whatever the result: without a driver interface the
  // caller gets 0 together with the error code.
  uint64_t Ticks_ULL = 0;
  const uint32_t Result_UL = pDrvIF_X ? Map(pDrvIF_X->Board_Get27MhzTime(&Ticks_ULL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
  if (pTime_LL != nullptr)
    *pTime_LL = static_cast<int64_t>(Ticks_ULL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CQuarlMBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  if (pFrequency_UL != nullptr)
    *pFrequency_UL = TIME_FREQUENCY;
  // A null slot or stamp is no error here: the stamp is left alone and the call still succeeds,
  // with the frequency filled in if asked for.
  if (pSlot != nullptr && pStamp_LL != nullptr) {
    // The stamp is spread over two 32-bit driver words. The high word must be widened before the
    // shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 2 give 4294967298.
    const uint32_t *pWords_UL = pSlot->GetBufferInfo().pDriverWord_UL;
    *pStamp_LL = static_cast<int64_t>(static_cast<uint64_t>(pWords_UL[QMINFO_TS27_HIGH]) << 32 |
                                      pWords_UL[QMINFO_TS27_LOW]);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  // Unlike the time stamp call, this one refuses null pointers. Any nonzero driver word counts as
  // subframe 1.
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = pSlot->GetBufferInfo().pDriverWord_UL[QMINFO_SUBFRAME] != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

// ---- Refusals of hardware the board lacks --------------------------------------------------------

uint32_t CQuarlMBoard::GetBypassRelay(uint32_t, uint32_t *) { ZEP_OPERATION; return Refuse("No relay on this card", ZEPERR_INVALIDHANDLE); }
uint32_t CQuarlMBoard::SetBypassRelay(uint32_t, uint32_t) { ZEP_OPERATION; return Refuse("No relay on this card", ZEPERR_INVALIDHANDLE); }
uint32_t CQuarlMBoard::SetWatchdogTimer(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("No watchdog timer on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlMBoard::RearmWatchdog() { ZEP_OPERATION; return Refuse("No watchdog timer on this card", ZEPERR_INVALIDHANDLE); }
// The loopback calls answer an invalid property, the relay and watchdog calls above an invalid
// handle. Output pointers are left unwritten in both groups.
uint32_t CQuarlMBoard::GetFPGALoopbackState(uint32_t *, uint32_t) {
  ZEP_OPERATION;
  return Refuse("FPGA loopback relay not available", ZEPERR_INVALIDPROPERTY);
}
uint32_t CQuarlMBoard::SetFPGALoopback(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("FPGA loopback relay not available", ZEPERR_INVALIDPROPERTY);
}
uint32_t CQuarlMBoard::GetActiveLoopbackState(uint32_t *) {
  ZEP_OPERATION;
  return Refuse("Active loopback relay not available", ZEPERR_INVALIDPROPERTY);
}
uint32_t CQuarlMBoard::SetActiveLoopback(uint32_t) {
  ZEP_OPERATION;
  return Refuse("Active loopback relay not available", ZEPERR_INVALIDPROPERTY);
}

// ---- Firmware ------------------------------------------------------------------------------------

uint32_t CQuarlMBoard::BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                            void (*pProgress)(uint32_t)) {
  ZEP_OPERATION;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  QuarlFirstFamily_NS::CFwProgress Progress_X(pProgress);
  // The answer for any type other than 0, 1 and 2, which reach neither branch and report no
  // progress from here.
  uint32_t Status_UL = DRV_STS_NOT_IMPLEMENTED_YET;
  if (Type_UL == 0) {
    Status_UL = pDrvIF_X->Board_FWPROMUpdate(1, pImage_UB, Size_UL, 0, &Progress_X);
    // The board state changes only after a successful PROM update; the other two upgrades leave it
    // alone.
    if (Status_UL == DRV_STS_SUCCESS)
      pDrvIF_X->SetBoardState(3);
  } else if (Type_UL == 1 || Type_UL == 2) {
    // Types 1 and 2 hand no progress object to the driver, so the caller sees just 0 and 100. The
    // 100 is reported after a failure too, so only the return value tells whether the upgrade
    // worked.
    Progress_X(0);
    Status_UL = Type_UL == 1 ? QuarlFirstFamily_NS::UpgradeLockStatus(pDrvIF_X->Board_ARMUpgrade(pImage_UB, Size_UL))
                             : pDrvIF_X->Board_MicroblazeUpgrade(pImage_UB, Size_UL);
    Progress_X(100);
  }
  return Map(Status_UL);
}

// ---- MAC addresses and Ethernet counters ----------------------------------------------------------

uint32_t CQuarlMBoard::IP_ReadMACAddr(int Custom_i, uint32_t Port_E, uint64_t *pMac_ULL) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  // The port is checked first, so a bad port is answered as such even when there is no driver
  // interface.
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? Map(pDrvIF_X->Board_ReadMACAddrFromFlash(Port_UL, Custom_i != 0, pMac_ULL))
                  : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlMBoard::IP_WriteCustomMACAddr(uint32_t Port_E, uint64_t Mac_ULL) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  // The flag is fixed at 1, the value that IP_ReadMACAddr passes for a custom address, so this
  // call never selects the other address.
  return pDrvIF_X ? Map(pDrvIF_X->Board_WriteMACAddrInFlash(Port_UL, 1, Mac_ULL))
                  : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}

// Serves the four counter getters: the driver fills one status record and the member pointer picks
// the word to return, so a new counter needs only another one-line caller.
uint32_t CQuarlMBoard::EthernetWord(uint32_t Port_E, uint32_t Channel_UL, uint32_t IP_RX_ETH_PHY_STATUS::*pWord,
                                    uint32_t *pValue_UL) {
  ZEP_HELPER;
  uint32_t Port_UL = 0;
  if (GetNbOfPhysicalRx() == 0)
    return ZEPERR_BADCONFIG;
  // OnMicroblaze tests this again, but here it ranks the answers: no receivers first, then no
  // MicroBlaze, then a bad port.
  if (!Board_HasMicroBlaze())
    return ZEPERR_NOTIMPLEMENTED;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  // The driver interface is used without a null test inside. Feature bit 29 has to be set to get
  // this far, and the empty record used without a driver interface does not have it.
  return OnMicroblaze([&] {
    IP_RX_ETH_PHY_STATUS Status_X{};
    const uint32_t Result_UL =
        Map(GetQuarlMDrvIF()->Board_RX_GetIPEthernetPHYStatus(Port_UL, Channel_UL, 0, &Status_X));
    // The caller's value changes only when the read succeeds; a null pointer still yields the
    // status.
    if (Result_UL == ZEPERR_NOERROR && pValue_UL != nullptr)
      *pValue_UL = Status_X.*pWord;
    return Result_UL;
  });
}

uint32_t CQuarlMBoard::IP_GetPacketCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return EthernetWord(Port_E, Channel_UL, &IP_RX_ETH_PHY_STATUS::Packets_UL, pValue_UL);
}
uint32_t CQuarlMBoard::IP_GetPacketErrorCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return EthernetWord(Port_E, Channel_UL, &IP_RX_ETH_PHY_STATUS::Errors_UL, pValue_UL);
}
uint32_t CQuarlMBoard::IP_GetPacketDiscardedCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return EthernetWord(Port_E, Channel_UL, &IP_RX_ETH_PHY_STATUS::Discarded_UL, pValue_UL);
}
uint32_t CQuarlMBoard::IP_GetTotalBitrate(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return EthernetWord(Port_E, Channel_UL, &IP_RX_ETH_PHY_STATUS::TotalBitrate_UL, pValue_UL);
}

uint32_t CQuarlMBoard::IP_ResetEthCount(uint32_t Port_E, uint32_t Channel_UL) {
  ZEP_OPERATION;
  uint32_t Port_UL = 0;
  if (GetNbOfPhysicalRx() == 0)
    return ZEPERR_BADCONFIG;
  if (!Board_HasMicroBlaze())
    return ZEPERR_NOTIMPLEMENTED;
  if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
    return Error_UL;
  // The same driver call as in EthernetWord, but with 1 instead of 0 as its third argument and no
  // record to fill, since nothing is handed back.
  return OnMicroblaze(
      [&] { return Map(GetQuarlMDrvIF()->Board_RX_GetIPEthernetPHYStatus(Port_UL, Channel_UL, 1, nullptr)); });
}

uint32_t CQuarlMBoard::IP_GetTXStreamIPStatus(uint32_t StreamType_E, uint8_t Port_UB, IP_STATUS *pStatus_X) {
  ZEP_OPERATION;
  return OnMicroblaze([&] {
    // The port as the concrete board's IP_GetIPStatus takes it: a port the
    // board cannot have answers 6 and nothing is asked.
    uint32_t Port_UL = 0;
    if (uint32_t Error_UL = PortIndex(Port_UB, &Port_UL))
      return Error_UL;
    IP_CONFIG_STATUS Record_X{};
    const uint32_t Result_UL =
        ReadIPStatusLocked(Port_UL, static_cast<uint32_t>(GetTxIdx(StreamType_E)), &Record_X);
    // Only the ARP state is written. Words 0 to 3 pass through and all ones becomes 4; for any
    // other word, such as 7, the caller's field keeps its old value, so it should be set
    // beforehand.
    if (Result_UL == ZEPERR_NOERROR && pStatus_X != nullptr) {
      if (Record_X.ArpStatus_UL <= 3)
        pStatus_X->ArpState_UL = Record_X.ArpStatus_UL;
      else if (Record_X.ArpStatus_UL == STATUS_WORD_NONE)
        pStatus_X->ArpState_UL = 4;
    }
    return Result_UL;
  });
}

// ---- LTC and the companion card ------------------------------------------------------------------

uint32_t CQuarlMBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t DrvSource_UL = ZEP2DRV_TimeCodeSource(Source_UL);
  // The driver writes into locals, so it never sees the caller's pointers, and a failed read
  // leaves the caller's values untouched.
  int32_t Locked_i = 0;
  float Rate_f = 0.0f;
  uint64_t Ltc_ULL = 0;
  uint32_t Status_UL = pDrvIF_X->Board_GetTimeCode(static_cast<CQuarlDrvIF_NS::_Quarl_TIMECODE_SOURCE>(DrvSource_UL),
                                                   &Locked_i, &Rate_f, &Ltc_ULL);
  if (Status_UL == DRV_STS_SUCCESS) {
    // The arguments are judged only after a successful read, so a driver error takes precedence
    // over a bad argument.
    if (pLocked_i == nullptr || pRate_f == nullptr || pTimeCode_X == nullptr || DrvSource_UL != 0)
      Status_UL = DRV_STS_BAD_ARG;
    else {
      *pLocked_i = Locked_i;
      *pRate_f = Rate_f;
      // The lock state and rate are already stored at this point, so an unlocked source still
      // reports both; the timecode itself is converted only when the source is locked.
      Status_UL = Locked_i == 0 ? uint32_t(DRV_STS_LTC_SOURCE_UNLOCKED)
                                : LtcSignalToTimeCode(Rate_f, pTimeCode_X, LtcWordToParams(Ltc_ULL));
    }
  }
  return Map(Status_UL);
}

uint32_t CQuarlMBoard::DetectCompanionCard(uint32_t Type_UL, int *pPresent_i) {
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Present_UL = 0;
  const uint32_t Status_UL =
      pDrvIF_X->Board_DetectCompanionCard(ZEP2DRV_CompanionCardType(Type_UL), pPresent_i ? &Present_UL : nullptr);
  if (Status_UL == DRV_STS_SUCCESS)
    *pPresent_i = static_cast<int>(Present_UL);
  return Map(Status_UL);
}

// ---- Configuration and read-request size ---------------------------------------------------------

uint32_t CQuarlMBoard::BoardWriteConfig(uint32_t Index_UL) {
  // Each pair is passed on as the first two arguments of the driver call: index 2 writes 4 and 0.
  // An index of 4 or more is not refused but falls back to entry 1 and writes 0 and 3;
  // ValidateInputBoardConfiguration is the call that tells such an index apart.
  static constexpr uint32_t kPairs[4][2] = {{3, 0}, {0, 3}, {4, 0}, {0, 4}};
  const uint32_t *pPair_UL = Index_UL < 4 ? kPairs[Index_UL] : kPairs[1];
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? Map(pDrvIF_X->Board_WriteBiDirInfo(pPair_UL[0], pPair_UL[1], 0))
                  : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlMBoard::GetMRRSValue(uint32_t *pValue_UL) {
  // The capability is tested before the driver interface, so a board without this control answers
  // an invalid capability in either case. SetMRRSValue uses the same order and the same shadow
  // register.
  if (!SupportsControlMRRS())
    return ZEPERR_INVALIDCAPABILITY;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? Map(pDrvIF_X->ShadowReg32_Get(SHADOW_MRRS, pValue_UL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlMBoard::SetMRRSValue(uint32_t Value_UL) {
  if (!SupportsControlMRRS())
    return ZEPERR_INVALIDCAPABILITY;
  CQuarlMDrvIF *pDrvIF_X = GetQuarlMDrvIF();
  return pDrvIF_X ? Map(pDrvIF_X->ShadowReg32_Set(SHADOW_MRRS, Value_UL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}
