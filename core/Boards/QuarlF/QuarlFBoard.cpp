/*
 * Presents one logical SDI board that may consist of a single device node, or of two device nodes
 * joined by a PCIe switch. Construction groups the nodes found on the machine into logical boards
 * and picks one entry, and CreateDrvIF then opens the driver interfaces of its nodes. After that,
 * calls go to the first device, to the device that owns a channel, or to the devices in turn,
 * where the loops stop at an interface that is absent. Driver codes are turned into library codes
 * by Map, and a shared-memory block keeps versions, genlock state and output modes between calls.
 */
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "core/Boards/QuarlCommon/QuarlFan.h"

#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"

#include "core/Components/TimerTickEvent.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/Common/FwProgressRelay.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "kernel/core/QuarlBufferInfo.h"

#include <cstring>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t PCIE_TEXT_BYTES = 64;
// Inclusive limit: SetWatchdogTimer accepts 30000 ms and refuses 30001.
constexpr uint32_t WATCHDOG_MAX_MS = 30000;
// BAR 1 registers the first opener copies: (from, to).
constexpr uint32_t RESET_COPIES[][2] = {{0x8, 0x18}, {0xA0, 0x100}, {0x5B8, 0x490}};
constexpr uint32_t VIRTUAL_GENLOCK_BIT_B = 8;
constexpr uint32_t STD_NONE = 0xFFFFFFFF;
constexpr uint32_t PRODUCT_FAMILY_12G = 9;
constexpr uint32_t SHADOW_MRRS = 62;
using QuarlFan_NS::SHADOW_FAN;
// Mode and temperature share one shadow register, the mode in bits 0 to 2 and the temperature code
// in bits 16 to 27. Writes go through these masks so that changing one leaves the other alone.
constexpr uint32_t FAN_MODE_MASK = 0x7;
constexpr uint32_t FAN_TEMPERATURE_MASK = 0x0FFF0000;
constexpr uint32_t FAN_TEMPERATURE_SHIFT = 16;
// The highest mode accepted. Board_ApplyFanSpeed must reject larger values before FanModeCode sees
// them, because 4 - Mode_UL is unsigned and would wrap for 6.
constexpr uint32_t FAN_MODE_AUTO = 5;
// Public fan modes 0 (off) to 4 (100 %) are written reversed; auto stays 5.
constexpr uint32_t FanModeCode(uint32_t Mode_UL) { return Mode_UL == FAN_MODE_AUTO ? FAN_MODE_AUTO : 4 - Mode_UL; }
constexpr uint32_t CPLD_VERSION_OFFSET = 0x20;
// Board firmware types of this platform.
enum : uint32_t { FW_FPGA_0 = 0, FW_ARM = 1, FW_SCP = 2, FW_FPGA_1 = 3, FW_SWITCH = 4, FW_SWITCH_CONFIG = 5 };

CDriverDescription QuarlFDriver() {
  return CDriverDescription(QUARLF_DRIVER_NAME, CQuarlFBoard::VERSION_WORD, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME);
}

BoardDescription DeviceDescription(uint32_t FamilyIndex_UL) {
  BoardDescription Board_X;
  Board_X.FamilyIndex_UL = FamilyIndex_UL;
  return Board_X;
}

// A switch object opens the "kavra-mbs" node named by its description's
// index within the family: the switch index goes there as well as into the
// global index, or every switch object would open the first switch node.
BoardDescription SwitchDescription(uint32_t Switch_UL) {
  BoardDescription Board_X;
  Board_X.GlobalIndex_UL = Switch_UL;
  Board_X.FamilyIndex_UL = Switch_UL;
  return Board_X;
}

// The text up to, not including, its last "-" (all of it without one).
std::string BeforeLastDash(const std::string &Text) {
  const size_t Dash_sz = Text.rfind('-');
  return Dash_sz == std::string::npos ? Text : Text.substr(0, Dash_sz);
}

// Probing device nodes appends a line for every absent node: no error of
// the caller, whose own text must stay readable (the text has a fixed room).
class CKeepErrorText {
public:
  // The text is copied on entry and put back on exit, so whatever is reported while the object
  // lives is dropped, real failures included. Keep its scope to the probing alone.
  CKeepErrorText() : mText(Trelvane::Dbg::GetErrorMessage()) {}
  ~CKeepErrorText() {
    Trelvane::Dbg::ClearErrorMessage();
    // Passed as an argument and not as the format, so a percent sign in the saved text is not
    // interpreted.
    SaveErrorMessage("%s", mText.c_str());
  }
  CKeepErrorText(const CKeepErrorText &) = delete;
  CKeepErrorText &operator=(const CKeepErrorText &) = delete;

private:
  std::string mText;
};

} // namespace

// ---- Listing and construction ---------------------------------------------------------------------

CDriverDescription CQuarlFBoard::DriverDescription() { return QuarlFDriver(); }

// Works in two passes. The first gives each switch an entry keyed by the switch's PCIe
// identification text. The second walks the device nodes: a node that is not open or not of the
// paired model becomes a board of its own, and a paired node joins the entry whose key its own
// text contains. The position of an entry in the list is the family index by which the constructor
// finds its board, so the order must be the same on each call.
std::vector<_QuarlF_LOGICAL_BOARD_INDEXES> CQuarlFBoard::ListDetectedLogicalBoards(uint32_t NbOfDevices_UL) {
  CKeepErrorText Keep_X;
  std::vector<_QuarlF_LOGICAL_BOARD_INDEXES> List_X;
  const uint32_t NbSwitches_UL = CMultiBoardSwitchBoard::GetNbBoard();
  for (uint32_t Switch_UL = 0; Switch_UL < NbSwitches_UL; ++Switch_UL) {
    CMultiBoardSwitchBoard Switch_X(SwitchDescription(Switch_UL));
    _QuarlF_LOGICAL_BOARD_INDEXES Entry_X;
    Entry_X.SwitchIndex_UL = Switch_UL;
    Entry_X.MultiDevice_B = 1;
    // A switch that cannot be opened or read still gets its entry, with an empty key, so that the
    // entries after it keep their positions. It is closed at once because only its text is needed.
    if (Switch_X.Open(Switch_UL, 1, nullptr, 1) == ZEPERR_NOERROR) {
      char pText_c[PCIE_TEXT_BYTES] = {};
      if (Switch_X.GetGatewayDrvIF() != nullptr &&
          Switch_X.GetGatewayDrvIF()->GetPCIeIDString(pText_c, 0) == DRV_STS_SUCCESS)
        Entry_X.PCIeIdKey = pText_c;
      Switch_X.Close();
    }
    List_X.push_back(Entry_X);
  }
  for (uint32_t Device_UL = 0; Device_UL < NbOfDevices_UL; ++Device_UL) {
    CQuarlFDrvIF DrvIF_X(DeviceDescription(Device_UL), QuarlFDriver(), 0);
    // The open test comes first, since the model is read from the device information of an opened
    // interface. These entries keep MultiDevice_B unset, so the constructor asks for neither a
    // second device nor a switch.
    if (!DrvIF_X.BoardIsOpened() || DrvIF_X.GetDeviceInfo().BoardModel_UL != QUARLF_MODEL_PAIRED) {
      _QuarlF_LOGICAL_BOARD_INDEXES Entry_X;
      Entry_X.FirstDevice_UL = Device_UL;
      List_X.push_back(Entry_X);
      continue;
    }
    char pText_c[PCIE_TEXT_BYTES] = {};
    DrvIF_X.GetPCIeIDString(pText_c, 1);
    // The status of the text call is not tested; the zeroed buffer and this forced terminator make
    // pText_c a valid string whatever was written.
    pText_c[PCIE_TEXT_BYTES - 1] = '\0';
    const std::string Text = pText_c;
    // A device that does not report its position is taken as the first one of its board.
    uint32_t Position_UL = 0;
    if (DrvIF_X.DriverProperty_GetValue(QUARLF_PROP_DEVICE_POSITION, &Position_UL) != DRV_STS_SUCCESS)
      Position_UL = 0;
    _QuarlF_LOGICAL_BOARD_INDEXES *pEntry_X = nullptr;
    // Entries without a key are skipped explicitly, because searching for an empty string succeeds
    // in any text and would attach the device to the wrong board. The first match wins.
    for (_QuarlF_LOGICAL_BOARD_INDEXES &Entry_X : List_X)
      if (!Entry_X.PCIeIdKey.empty() && Text.find(Entry_X.PCIeIdKey) != std::string::npos) {
        pEntry_X = &Entry_X;
        break;
      }
    // No switch carries this device's text, so the device founds an entry itself. Its key drops
    // the part after the last dash so that the partner matches too: "A-B-0" gives the key "A-B",
    // which "A-B-1" also contains.
    if (pEntry_X == nullptr) {
      _QuarlF_LOGICAL_BOARD_INDEXES Entry_X;
      Entry_X.PCIeIdKey = BeforeLastDash(Text);
      Entry_X.MultiDevice_B = 1;
      List_X.push_back(Entry_X);
      // The pointer is taken after the push_back, which may move the elements, and is used only
      // until the end of this round.
      pEntry_X = &List_X.back();
    }
    if (Position_UL != 0)
      pEntry_X->SecondDevice_UL = Device_UL;
    else
      pEntry_X->FirstDevice_UL = Device_UL;
  }
  return List_X;
}

uint32_t CQuarlFBoard::GetNbOfBoard() {
  CKeepErrorText Keep_X;
  const uint32_t NbDevices_UL = CQuarlFDrvIF::GetNbBoard();
  // With no node or one node there is nothing to group, so the count is returned without opening
  // any device or switch.
  if (NbDevices_UL <= 1)
    return NbDevices_UL;
  return static_cast<uint32_t>(ListDetectedLogicalBoards(NbDevices_UL).size());
}

CQuarlFBoard::CQuarlFBoard(const BoardDescription &Description_X) : CQuarlFBoard(Description_X, QuarlFDriver()) {}

CQuarlFBoard::CQuarlFBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
    : CBoard(Description_X, Driver_X), mFirstDescription_X(Description_X) {
  // Grouping applies only to this platform's own driver. With another driver name the description
  // is used as given, with no second device, no switch and nothing marked missing. The null test
  // must precede strcmp.
  if (Driver_X.mpDriverName_c == nullptr || std::strcmp(Driver_X.mpDriverName_c, QUARLF_DRIVER_NAME) != 0)
    return;
  const std::vector<_QuarlF_LOGICAL_BOARD_INDEXES> List_X = ListDetectedLogicalBoards(GetNbDevices());
  // The factory asks only for boards it counted; an index beyond the list
  // is a board with nothing of it present.
  if (Description_X.FamilyIndex_UL >= List_X.size()) {
    mComponentMissing_B = 1;
    return;
  }
  const _QuarlF_LOGICAL_BOARD_INDEXES &Entry_X = List_X[Description_X.FamilyIndex_UL];
  if (Entry_X.FirstDevice_UL)
    mFirstDescription_X.FamilyIndex_UL = *Entry_X.FirstDevice_UL;
  // The second description starts as a copy of the first, so the two differ only in the node they
  // open. Its presence is what later makes CreateDrvIF build a second interface.
  if (Entry_X.SecondDevice_UL) {
    mSecondDescription_X = mFirstDescription_X;
    mSecondDescription_X->FamilyIndex_UL = *Entry_X.SecondDevice_UL;
  }
  if (Entry_X.SwitchIndex_UL) {
    mpSwitch_X = std::make_unique<CMultiBoardSwitchBoard>(SwitchDescription(*Entry_X.SwitchIndex_UL));
    mSwitchIndex_UL = Entry_X.SwitchIndex_UL;
  }
  // A board is incomplete without its first device, and a multi-device board also without its
  // second device or its switch. An entry made from a switch alone is therefore missing, and so is
  // a pair of devices whose switch was not found.
  mComponentMissing_B =
      !Entry_X.FirstDevice_UL || (Entry_X.MultiDevice_B && (!Entry_X.SecondDevice_UL || !Entry_X.SwitchIndex_UL));
}

// The switch is closed only while its driver interface still exists, as DestroyDrvIF may have
// closed it already during CloseBoard.
CQuarlFBoard::~CQuarlFBoard() {
  // The base closes the board first when it is still open.
  CloseBoard();
  if (mpSwitch_X && mpSwitch_X->GetGatewayDrvIF() != nullptr)
    mpSwitch_X->Close();
  mpSwitch_X.reset();
  mpSecondDrvIF_X.reset();
  mSecondDescription_X.reset();
}

// ---- Opening and the devices ---------------------------------------------------------------------------

uint32_t CQuarlFBoard::PreOpenBoard(uint32_t *pRefCount_UL, int Force_i) {
  ZEP_HELPER;
  // The constructor sets mSwitchIndex_UL together with mpSwitch_X, so this test also protects the
  // dereference below. A board without a switch has nothing to open beforehand.
  if (!mpSwitch_X)
    return ZEPERR_NOERROR;
  // The switch keeps its own reference count; the board's is the devices'.
  uint32_t Error_UL = mpSwitch_X->Open(*mSwitchIndex_UL, 0, nullptr, Force_i);
  (void)pRefCount_UL;
  if (Error_UL != ZEPERR_NOERROR)
    ZEP_ERROR("Failed to open the PCIe switch board.");
  return Error_UL;
}

uint32_t CQuarlFBoard::GetNbDevices() {
  CKeepErrorText Keep_X;
  return CQuarlFDrvIF::GetNbBoard();
}

// Builds one interface per device and finds the master, which later serves the multi-card sync
// calls. A device that did not open is reported but not returned as an error; GetBoardIsOpened
// gives the answer afterwards.
void CQuarlFBoard::CreateDrvIF() {
  ZEP_OPERATION;
  {
    // The inner block ends before the loop below, so the text of the probing is discarded while
    // the lines naming a device that did not open survive.
    CKeepErrorText Keep_X;
    mpDrvIF_X = CreateDeviceDrvIF(mFirstDescription_X, 0);
    if (mSecondDescription_X)
      mpSecondDrvIF_X = CreateDeviceDrvIF(*mSecondDescription_X, 1);
  }
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL)
    if (!GetDrvIFByIndex(Index_UL)->BoardIsOpened())
      ZEP_ERROR("Device %u of the board (node %u) did not open", Index_UL,
                Index_UL == 0 ? mFirstDescription_X.FamilyIndex_UL : mSecondDescription_X->FamilyIndex_UL);
  if (!mSecondDescription_X) {
    mMasterDevice_UL = 0;
    return;
  }
  // The master is the device that reports position 0, which need not be the one at index 0. A
  // device whose property cannot be read is passed over, and if none qualifies mMasterDevice_UL
  // keeps its earlier value.
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    uint32_t Position_UL = 0;
    if (GetDrvIFByIndex(Index_UL)->DriverProperty_GetValue(QUARLF_PROP_DEVICE_POSITION, &Position_UL) ==
            DRV_STS_SUCCESS &&
        Position_UL == 0)
      mMasterDevice_UL = Index_UL;
  }
}

std::unique_ptr<CQuarlFDrvIF> CQuarlFBoard::CreateDeviceDrvIF(const BoardDescription &Device_X,
                                                              uint8_t DeviceSlot_UB) {
  return std::make_unique<CQuarlFDrvIF>(Device_X, QuarlFDriver(), DeviceSlot_UB);
}

void CQuarlFBoard::DestroyDrvIF() {
  if (mpSwitch_X && mpSwitch_X->GetGatewayDrvIF() != nullptr)
    mpSwitch_X->Close();
  mpDrvIF_X.reset();
}

CQuarlFDrvIF *CQuarlFBoard::GetDrvIFByIndex(uint32_t Index_UL) {
  switch (Index_UL) {
  case 0: return mpDrvIF_X.get();
  case 1: return mpSecondDrvIF_X.get();
  default: return nullptr;
  }
}

CStreamDrvIF *CQuarlFBoard::GetStreamDrvIFByIndex(uint32_t Index_UL) { return GetDrvIFByIndex(Index_UL); }

// Translates a board channel into the device that owns it and the channel number within that
// device. Channels are numbered through the first device and then the second: with 4 receivers on
// each, receive channel 5 is channel 1 of the second device. A channel beyond both gives a null
// pointer and NO_LOCAL_CHANNEL, so callers must test the pointer before they use the local number.
CQuarlFDrvIF *CQuarlFBoard::GetDrvIF(uint32_t IsRx_B, uint32_t Channel_UL, uint8_t *pLocalChannel_UB) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = nullptr;
  if (!mpSecondDrvIF_X) {
    // Never a channel number cut to its low byte.
    if (Channel_UL < QUARLF_NB_CHANNELS) {
      pDrvIF_X = mpDrvIF_X.get();
      Local_UB = static_cast<uint8_t>(Channel_UL);
    }
  } else if (mpDrvIF_X) {
    const QUARLF_DEVICE_INFO &First_X = mpDrvIF_X->GetDeviceInfo();
    const QUARLF_DEVICE_INFO &Second_X = mpSecondDrvIF_X->GetDeviceInfo();
    // Receivers and transmitters are counted separately, so the same channel number can belong to
    // different devices in the two directions. If the first device has 8 receivers and no
    // transmitter, transmit channel 0 is on the second.
    const uint32_t First_UL = IsRx_B ? First_X.NbPhysicalRx_UB : First_X.NbPhysicalTx_UB;
    const uint32_t Second_UL = IsRx_B ? Second_X.NbPhysicalRx_UB : Second_X.NbPhysicalTx_UB;
    if (Channel_UL < First_UL) {
      pDrvIF_X = mpDrvIF_X.get();
      Local_UB = static_cast<uint8_t>(Channel_UL);
    } else if (Channel_UL < First_UL + Second_UL) {
      pDrvIF_X = mpSecondDrvIF_X.get();
      Local_UB = static_cast<uint8_t>(Channel_UL - First_UL);
    }
  }
  if (pLocalChannel_UB != nullptr)
    *pLocalChannel_UB = Local_UB;
  return pDrvIF_X;
}

// With one device the stream type does not matter. With two, it is tried as a receive and then as
// a transmit stream, and the channel index picks the device; a type that is neither gives null,
// while STREAM_TYPE_NONE gives the first device.
CSkelDrvIF *CQuarlFBoard::GetDrvIF(uint32_t StreamType_UL) {
  if (!mpSecondDrvIF_X || StreamType_UL == STREAM_TYPE_NONE)
    return mpDrvIF_X.get();
  const int Rx_i = GetRxIdx(StreamType_UL);
  if (Rx_i >= 0)
    return GetDrvIF(1, static_cast<uint32_t>(Rx_i), nullptr);
  const int Tx_i = GetTxIdx(StreamType_UL);
  return Tx_i >= 0 ? GetDrvIF(0, static_cast<uint32_t>(Tx_i), nullptr) : nullptr;
}

uint32_t CQuarlFBoard::GetPCIeIdString(char *pText_c) {
  if (pText_c == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The switch speaks for the whole board when its interface exists; otherwise the first device's
  // text is used.
  CSkelDrvIF *pDrvIF_X = mpSwitch_X && mpSwitch_X->GetGatewayDrvIF() != nullptr
                             ? static_cast<CSkelDrvIF *>(mpSwitch_X->GetGatewayDrvIF())
                             : mpDrvIF_X.get();
  if (pDrvIF_X == nullptr)
    return ZEPERR_NOTINITIALIZED;
  return Map(pDrvIF_X->GetPCIeIDString(pText_c, 1));
}

// ---- Board state ---------------------------------------------------------------------------------

bool CQuarlFBoard::ComponentMissing(const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (!mComponentMissing_B)
    return false;
  ZEP_ERROR("%s", MISSING_COMPONENT_TEXT);
  return true;
}

// The board counts as open only if its devices and, where there is one, its switch are open. An
// incomplete board answers 0 before any interface is looked at.
uint32_t CQuarlFBoard::GetBoardIsOpened() {
  ZEP_OPERATION;
  if (ComponentMissing())
    return 0;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr || !pDrvIF_X->BoardIsOpened())
      return 0;
  }
  if (mpSwitch_X)
    return mpSwitch_X->GetGatewayDrvIF() != nullptr && mpSwitch_X->GetGatewayDrvIF()->BoardIsOpened() ? 1 : 0;
  return 1;
}

uint32_t CQuarlFBoard::GetBoardIsOK() {
  ZEP_OPERATION;
  if (ComponentMissing())
    return 0;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    // Board_IsOK answers 0 for a healthy device, the reverse of this function's own result; the
    // switch's answer below is read the same way.
    if (pDrvIF_X == nullptr || pDrvIF_X->Board_IsOK() != 0)
      return 0;
  }
  if (mpSwitch_X)
    return mpSwitch_X->GetGatewayDrvIF() != nullptr && mpSwitch_X->GetGatewayDrvIF()->Board_IsOK() == 0 ? 1 : 0;
  return 1;
}

namespace {
// 1 when any device, or the switch's driver interface, reports the state.
template <class AskT> uint32_t AnyReports(CQuarlFBoard &Board_X, CMultiBoardSwitchBoard *pSwitch_X, AskT Ask) {
  // Stops at the first interface that reports the state. Absent interfaces are skipped and not
  // counted as reporting, unlike in GetBoardIsOpened, where a missing one makes the answer 0.
  for (uint32_t Index_UL = 0; Index_UL < Board_X.GetNbDrvIF(); ++Index_UL)
    if (CQuarlFDrvIF *pDrvIF_X = Board_X.GetDrvIFByIndex(Index_UL); pDrvIF_X != nullptr && Ask(*pDrvIF_X))
      return 1;
  if (pSwitch_X != nullptr && pSwitch_X->GetGatewayDrvIF() != nullptr && Ask(*pSwitch_X->GetGatewayDrvIF()))
    return 1;
  return 0;
}
} // namespace

uint32_t CQuarlFBoard::GetBoardIsAwakening() {
  return AnyReports(*this, mpSwitch_X.get(), [](CSkelDrvIF &D) { return D.IsAwakening() != 0; });
}
uint32_t CQuarlFBoard::GetBoardIsRemoved() {
  return AnyReports(*this, mpSwitch_X.get(), [](CSkelDrvIF &D) { return D.IsRemoved() != 0; });
}
uint32_t CQuarlFBoard::GetBoardIsLowPowerMode() {
  return AnyReports(*this, mpSwitch_X.get(), [](CSkelDrvIF &D) { return D.IsLowPowerMode() != 0; });
}
uint32_t CQuarlFBoard::GetBoardIsVACCompatible() {
  // The question is inverted: one incompatible device or switch is enough to make the whole board
  // incompatible.
  return AnyReports(*this, mpSwitch_X.get(), [](CSkelDrvIF &D) { return D.IsVACCompatible() == 0; }) ? 0 : 1;
}

// ---- Extensions, components, shared slice, reset --------------------------------------------------------

void CQuarlFBoard::CreateBrdExts() { AddBrdExt(std::make_unique<CSdiBrdExt>(this, this), {BRDEXT_ID}); }

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlFBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List_X;
  List_X.push_back(std::make_unique<CSdiChannelReservationComponent>(this, this));
  return List_X;
}

// This board's slice comes first, padded to 64 bits, and the base's slice follows.
// SetSharedInfoPtr must step over exactly the same padded size, or the two slices would overlap or
// run past the end.
uint32_t CQuarlFBoard::GetSharedInfoSize() {
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(QUARLFBOARD_SHAREDINFO))) + CBoard::GetSharedInfoSize();
}

void CQuarlFBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpShared_X = reinterpret_cast<QUARLFBOARD_SHAREDINFO *>(pStart);
  CBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(QUARLFBOARD_SHAREDINFO)));
}

// Runs once the driver interface and the shared block exist, and brings both to their starting
// state: the second device's versions, the register copies on each device, and the genlock fields
// for both genlock indexes.
uint32_t CQuarlFBoard::OnResetBoard() {
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (mpSecondDrvIF_X) {
    mpShared_X->SecondFpgaVersion_UL = mpSecondDrvIF_X->GetDeviceInfo().FpgaVersion_UL;
    mpShared_X->SecondRequestedFpgaVersion_UL = mpSecondDrvIF_X->GetDeviceInfo().RequestedFpgaVersion_UL;
  } else {
    // All ones stands for no second device, the same answer ReadSecondFpgaFirmwareVersion gives.
    mpShared_X->SecondFpgaVersion_UL = 0xFFFFFFFF;
  }
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    for (const auto &Copy_X : RESET_COPIES) {
      uint32_t Value_UL = 0;
      pDrvIF_X->Register_Get(1, Copy_X[0], &Value_UL);
      pDrvIF_X->Register_Set(1, Copy_X[1], Value_UL);
    }
  }
  // Capability bit 8 of the B word, the virtual genlock, decides which standard number is stored
  // as the starting value for both indexes.
  const uint32_t NoGenlockStd_UL = FeatureB(VIRTUAL_GENLOCK_BIT_B) ? 6 : 1;
  for (uint32_t k = 0; k < 2; ++k) {
    mpShared_X->pGnlkOffset_UL[k] = 0;
    mpShared_X->pClkDiv_UL[k] = 0;
    mpShared_X->pGnlkSrc_UL[k] = 0;
    mpShared_X->pMtgVidStd_UL[k] = STD_NONE;
    mpShared_X->pGnlkVidStd_UL[k] = NoGenlockStd_UL;
  }
  mpShared_X->LastMtgStdCharacteristic_UL = 2;
  // The device that is not the master drives its loop-back onto the link.
  if (mpSecondDrvIF_X)
    GetDrvIFByIndex(mMasterDevice_UL % 2 == 0 ? 1 : 0)->Board_SetMultiCardSyncOutputSrc(1);
  return ZEPERR_NOERROR;
}

// ---- Board facts ------------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::ReadBoardType() {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return 0xFFFFFFFF;
  // The family is read from the first device only. A value other than the 12G family is an error
  // and gives all ones, the same as a board without a driver interface, but with an error line.
  const uint32_t Family_UL = mpDrvIF_X->GetDeviceInfo().ProductFamily_UL;
  if (Family_UL == PRODUCT_FAMILY_12G)
    return ZEP_BOARDTYPE_12G;
  ZEP_ERROR("Invalid QuarlF_PRODUCT_FAMILY value (%08xh)", Family_UL);
  return 0xFFFFFFFF;
}
uint32_t CQuarlFBoard::ReadCpldVersion() {
  uint32_t Value_UL = 0;
  if (mpDrvIF_X)
    mpDrvIF_X->Register_Get(0, CPLD_VERSION_OFFSET, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlFBoard::ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  // No micro-controller this library upgrades on this platform.
  if (pVersion_UL != nullptr)
    *pVersion_UL = 0xFFFFFFFF;
  return ZEPERR_NOTFOUND;
}
uint32_t CQuarlFBoard::ReadSecondFpgaFirmwareVersion() {
  return mpSecondDrvIF_X ? mpSecondDrvIF_X->GetDeviceInfo().FpgaVersion_UL : 0xFFFFFFFF;
}
uint32_t CQuarlFBoard::ReadSecondFirmwareRequestedVersion() {
  return mpSecondDrvIF_X ? mpSecondDrvIF_X->GetDeviceInfo().RequestedFpgaVersion_UL : 0xFFFFFFFF;
}
// Refreshes the shared copy from which GetFwVersion answers for the second FPGA, after the base
// has read the versions it knows.
uint32_t CQuarlFBoard::ReadBoardFWVersions() {
  CBoard::ReadBoardFWVersions();
  if (mpShared_X)
    mpShared_X->SecondFpgaVersion_UL = ReadSecondFpgaFirmwareVersion();
  return ZEPERR_NOERROR;
}
uint32_t CQuarlFBoard::ReadFirmwareRequestedVersion() {
  return mpDrvIF_X ? mpDrvIF_X->GetDeviceInfo().RequestedFpgaVersion_UL : 0;
}
uint32_t CQuarlFBoard::ReadFpgaFirmwareVersion() { return mpDrvIF_X ? mpDrvIF_X->GetDeviceInfo().FpgaVersion_UL : 0; }
uint32_t CQuarlFBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
}
IBoardIdentification *CQuarlFBoard::GetBoardIdDrvIF() {
  return mpDrvIF_X ? mpDrvIF_X->GetIBoardIdentification() : nullptr;
}
IFabInfo *CQuarlFBoard::GetFabInfoDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetIFabInfo() : nullptr; }
uint32_t CQuarlFBoard::ReadSerialNb(uint32_t *pSerial_UL) {
  if (pSerial_UL == nullptr || !mpDrvIF_X)
    return ZEPERR_NOERROR;
  return Map(mpDrvIF_X->IBoardIdentification_GetSSN(pSerial_UL));
}

// Tests one bit of the first device's capability word, so Bit_UL must be below 32. The second
// device is not asked, and a board without an interface answers 0.
uint32_t CQuarlFBoard::FeatureA(uint32_t Bit_UL) {
  return mpDrvIF_X ? (mpDrvIF_X->GetDeviceInfo().CapabilitiesA_UL >> Bit_UL) & 1 : 0;
}
uint32_t CQuarlFBoard::FeatureB(uint32_t Bit_UL) {
  return mpDrvIF_X ? (mpDrvIF_X->GetDeviceInfo().CapabilitiesB_UL >> Bit_UL) & 1 : 0;
}
uint32_t CQuarlFBoard::IsBoardFeatureSupported(uint32_t Mask_UL) {
  // One common bit is enough: a mask of several features answers 1 as soon as one of them is
  // present.
  return mpDrvIF_X && (mpDrvIF_X->GetDeviceInfo().CapabilitiesA_UL & Mask_UL) ? 1 : 0;
}

uint32_t CQuarlFBoard::IsDynamicBiDirActived() {
  uint32_t Active_UL = 0;
  if (!mpDrvIF_X || mpDrvIF_X->DriverProperty_GetValue(QUARLF_PROP_DYNAMIC_BIDIR_ACTIVE, &Active_UL) != DRV_STS_SUCCESS)
    return 0;
  return Active_UL;
}

CHN_AVAILABILITY_CHANNEL CQuarlFBoard::GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  // The partner of a bidirectional channel has the same index in the other direction: receive 2
  // pairs with transmit 2. Without the feature supported and active, the channel is returned
  // unchanged.
  if ((IsDynamicBiDirSupported() || IsDynamicBiDir12GSupported()) && IsDynamicBiDirActived())
    return {Channel_X.Index_UL, Channel_X.Rx_B ? 0u : 1u};
  return Channel_X;
}

uint32_t CQuarlFBoard::SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL) {
  ZEP_OPERATION;
  if (Channel_UL >= QUARLF_NB_CHANNELS) {
    ZEP_ERROR("Invalid channel index (%08xh)", Channel_UL);
    return ZEPERR_BADARG;
  }
  BOARD_SHAREDINFO *pShared_X = GetBoardSharedInfo();
  if (pShared_X == nullptr)
    return ZEPERR_NOTINITIALIZED;
  // Setting the mode already in force succeeds even while streams are open, because this test
  // comes before the stream count.
  if (pShared_X->pChnMode_E[Channel_UL] == Mode_UL)
    return ZEPERR_NOERROR;
  // Streams of both directions count: the mode of a channel cannot change under either of them.
  const uint32_t Opened_UL = GetOpenedRxStreamCnt(Channel_UL) + GetOpenedTxStreamCnt(Channel_UL);
  if (Opened_UL != 0) {
    ZEP_ERROR("Cannot setup the channel mode, number of opened channel counter = %d", static_cast<int>(Opened_UL));
    return ZEPERR_STREAMUSED;
  }
  // A channel no device serves has no property to write: refused before
  // the shared mode changes.
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // The channel is looked up by the receive counts, and the property below is indexed by the
  // device's own channel number, not by the board's.
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr) {
    ZEP_ERROR("Invalid channel index (%08xh)", Channel_UL);
    return ZEPERR_BADARG;
  }
  pShared_X->pChnMode_E[Channel_UL] = Mode_UL;
  const uint32_t Status_UL =
      pDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnModePropertyIdx(Local_UB), Mode_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  return SetBoardChnMode(Channel_UL, Mode_UL);
}

uint32_t CQuarlFBoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  switch (Type_UL) {
  case 0: return 1;
  // The bits run against the type numbers: type 1 is bit 17 and type 2 is bit 16. Type 0 needs no
  // capability.
  case 1: return FeatureB(17);
  case 2: return FeatureB(16);
  default: return 0;
  }
}

uint32_t CQuarlFBoard::SupportsSdFieldMerging(uint32_t Packing_UL) {
  return Packing_UL == 1 || Packing_UL == 3 || Packing_UL == 19 ? 0 : 1;
}

uint32_t CQuarlFBoard::SupportsVcxoCtrl() {
  uint32_t NbTx_UL = 0;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL)
    if (CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL))
      NbTx_UL += pDrvIF_X->GetDeviceInfo().NbPhysicalTx_UB;
  return NbTx_UL != 0 ? 1 : 0;
}

// ---- Board calls folded over the devices -------------------------------------------------------------------

uint32_t CQuarlFBoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t Error_UL =
      mpDrvIF_X ? Map(mpDrvIF_X->Board_GetBrdTime(pTime_LL, pFrequency_UL)) : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

// The source numbers must stay in step with GetTickEventIntSrc: source 0 is capability bit 21 and
// interrupt bit 53, source 1 is capability bit 22 and interrupt bit 35. An unknown source has
// neither.
uint32_t CQuarlFBoard::SupportsTickEvent(uint32_t Source_UL) {
  switch (Source_UL) {
  case 0: return FeatureB(21);
  case 1: return FeatureB(22);
  default: return 0;
  }
}

uint64_t CQuarlFBoard::GetTickEventIntSrc(uint32_t Source_UL) {
  switch (Source_UL) {
  case 0: return 1ull << 53;
  case 1: return 1ull << 35;
  default: return 0;
  }
}

// The same slope and offset go to each device so that their clocks are reconstructed alike. The
// first failure ends the loop; devices before it already have the new values.
uint32_t CQuarlFBoard::SendClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL) {
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    if (uint32_t Status_UL = pDrvIF_X->SetClockReconstructionParameters(Slope_ULL, Offset_LL))
      return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SetSystemTimeType(uint32_t Type_UL) {
  ZEP_OPERATION;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    const uint32_t Status_UL = pDrvIF_X->DriverProperty_SetValue(DRVPROP_SYSTEM_TIME_TYPE, ZEP2DRV_SystemTimeType(Type_UL));
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Set System time type fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
  }
  // The shared value is updated only after each device has accepted the type, so readers of the
  // shared block do not see a type that a device refused.
  if (BOARD_SHAREDINFO *pInfo_X = GetBoardSharedInfo())
    pInfo_X->SystemTimeType_E = Type_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::RearmWatchdog() {
  ZEP_OPERATION;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    if (uint32_t Status_UL = pDrvIF_X->Board_WatchdogArm()) {
      ZEP_ERROR("Failed to rearm the watchdog on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  if (PeriodMs_UL > WATCHDOG_MAX_MS)
    return ZEPERR_BADARG;
  // The period is stored before the devices are programmed, and a driver failure below does not
  // take it back.
  SetWatchdogTimerValue(PeriodMs_UL);
  const uint32_t Passthrough_UL = Type_UL == ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH ? 1 : 0;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    // A period of 0 means switching the watchdog off, and the passthrough choice then has no
    // effect.
    const uint32_t Status_UL = PeriodMs_UL != 0 ? pDrvIF_X->Board_WatchdogEnable(PeriodMs_UL, Passthrough_UL)
                                                : pDrvIF_X->Board_WatchdogDisable();
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Failed to set the watchdog on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  ZEP_OPERATION;
  // Support for either kind of watchdog is enough. This is tested before the pointer, so a board
  // without a watchdog answers ZEPERR_NOTSUPPORTED even for a null pointer.
  if (!SupportsWatchdogTxTristate() && !SupportsWatchdogRxTxPassthrough())
    return ZEPERR_NOTSUPPORTED;
  if (pTriggered_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (GetNbDrvIF() == 1) {
    if (!mpDrvIF_X)
      return ZEPERR_INCOHERENTLIBSTATE;
    return Map(mpDrvIF_X->Board_WatchdogHasTriggered(pTriggered_UL));
  }
  *pTriggered_UL = 0;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    uint32_t Triggered_UL = 0;
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    if (uint32_t Status_UL = pDrvIF_X->Board_WatchdogHasTriggered(&Triggered_UL)) {
      ZEP_ERROR("Failed to get watchdog status on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
    // One triggered device settles the answer for the board, so the remaining devices are not
    // asked.
    if (Triggered_UL) {
      *pTriggered_UL = 1;
      break;
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  ZEP_OPERATION;
  if (pPeriodMs_UL == nullptr) {
    ZEP_ERROR("ReadWatchdogTimerRegister: pRegister_UL is NULL");
    return ZEPERR_INVALIDPOINTER;
  }
  if (GetNbDrvIF() == 1) {
    if (!mpDrvIF_X)
      return ZEPERR_INCOHERENTLIBSTATE;
    return Map(mpDrvIF_X->Board_WatchdogTimerRegister(pPeriodMs_UL));
  }
  // Starts at the largest value so that the first device's period replaces it. The shortest period
  // counts: 5000 and 3000 ms give 3000.
  uint32_t Smallest_UL = 0xFFFFFFFF;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    uint32_t PeriodMs_UL = 0;
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    if (uint32_t Status_UL = pDrvIF_X->Board_WatchdogTimerRegister(&PeriodMs_UL)) {
      ZEP_ERROR("GetQuarlFDrvIF::Board_WatchdogTimerRegister fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
    if (PeriodMs_UL < Smallest_UL)
      Smallest_UL = PeriodMs_UL;
  }
  *pPeriodMs_UL = Smallest_UL;
  return ZEPERR_NOERROR;
}

// The highest temperature over the devices, compared as the unsigned words
// the board reports; a second device that cannot be read leaves the first
// device's value stored.
uint32_t CQuarlFBoard::GetTemperature(uint32_t *pValue_UL) {
  ZEP_OPERATION;
  if (pValue_UL == nullptr) {
    ZEP_ERROR("GetTemperature: pTemperature_UL is NULL");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver fills a signed value, which is stored as an unsigned word. The first device's
  // reading is written to the caller before the second is asked.
  int32_t Celsius_i = 0;
  if (uint32_t Status_UL = mpDrvIF_X->Board_GetTemperature(&Celsius_i))
    return Map(Status_UL);
  *pValue_UL = static_cast<uint32_t>(Celsius_i);
  if (!mpSecondDrvIF_X)
    return ZEPERR_NOERROR;
  if (uint32_t Status_UL = mpSecondDrvIF_X->Board_GetTemperature(&Celsius_i))
    return Map(Status_UL);
  if (static_cast<uint32_t>(Celsius_i) > *pValue_UL)
    *pValue_UL = static_cast<uint32_t>(Celsius_i);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  int32_t Present_i = 0;
  // The driver gets a null pointer when the caller wants no answer, so the call can also serve as
  // a plain status query. The caller's value is written only on success.
  const uint32_t Status_UL =
      mpDrvIF_X->Board_DetectCompanionCard(ZEP2DRV_CompanionCardType(CardType_UL), pPresent_i ? &Present_i : nullptr);
  if (Status_UL == DRV_STS_SUCCESS && pPresent_i != nullptr)
    *pPresent_i = Present_i;
  return Map(Status_UL);
}

// ---- Firmware and maintenance ---------------------------------------------------------------------------------

uint32_t CQuarlFBoard::BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                            void (*pProgress)(uint32_t)) {
  ZEP_OPERATION;
  // Both switch images go to the switch object, which receives the caller's progress function
  // directly. This comes before the device lookup, as these types have no device index.
  if (Type_UL == FW_SWITCH || Type_UL == FW_SWITCH_CONFIG) {
    if (!mpSwitch_X) {
      ZEP_ERROR("PCIe switch not initialized, cannot perform firmware upgrade");
      return ZEPERR_OPERATIONFAILED;
    }
    return mpSwitch_X->FirmwareUpgrade(pImage_UB, Size_UL, pProgress);
  }
  // The relay refers to the wrapper, so the wrapper is declared first and destroyed last.
  FwUpgradeCallbackWrapper Wrapper_X(pProgress);
  CFwProgressRelay Progress_X(Wrapper_X);
  // Type 0 is device 0 and type 3 is device 1; the others have no device here and become -1.
  const int Device_i = Type_UL == FW_FPGA_0 ? 0 : Type_UL == FW_FPGA_1 ? 1 : -1;
  CQuarlFDrvIF *pDrvIF_X = Device_i < 0 ? nullptr : GetDrvIFByIndex(static_cast<uint32_t>(Device_i));
  if (pDrvIF_X == nullptr) {
    ZEP_ERROR("Invalid DrvIF index %d for firmware upgrade. Have %d board DrvIFs", Device_i,
              static_cast<int>(GetNbDrvIF()));
    // The two failures are told apart: a type without a device answers not implemented, a valid
    // type whose device is absent answers failed.
    return Map(Device_i < 0 ? DRV_STS_NOT_IMPLEMENTED_YET : DRV_STS_FAILED);
  }
  uint32_t Status_UL = pDrvIF_X->Board_FpgaFirmwareUpgrade(1, pImage_UB, Size_UL, &Progress_X);
  // The restart state is set only after a successful upgrade, and its own status then becomes the
  // result, so a failure to set it is reported although the image was written.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = pDrvIF_X->SetBoardState(BOARD_STATE_NEEDS_RESTART);
  return Map(Status_UL);
}

uint32_t CQuarlFBoard::GetFwVersion(uint32_t Type_UL) {
  ZEP_OPERATION;
  switch (Type_UL) {
  // Answered from the shared block once it is attached, and from the device's own information
  // before that. Types 4 and 5 ask the switch, and the rest are left to the base.
  case FW_FPGA_1: return mpShared_X ? mpShared_X->SecondFpgaVersion_UL : ReadSecondFpgaFirmwareVersion();
  case FW_SWITCH:
  case FW_SWITCH_CONFIG: {
    // All ones is returned when there is no switch, and also stays when the property call stores
    // nothing.
    uint32_t Value_UL = 0xFFFFFFFF;
    if (!mpSwitch_X) {
      ZEP_ERROR("%s", Type_UL == FW_SWITCH ? "No PCIE switch available to get firmware version"
                                     : "No PCIE switch available to get firmware config version");
      return Value_UL;
    }
    mpSwitch_X->GetGatewayProperty(Type_UL == FW_SWITCH ? ZEP_CORE_GP_FIRMWARE_SWITCH_VERSION
                                                        : ZEP_CORE_GP_FIRMWARE_SWITCH_CONFIG_VERSION,
                                   &Value_UL);
    return Value_UL;
  }
  default: return CBoard::GetFwVersion(Type_UL);
  }
}

uint32_t CQuarlFBoard::GetRequestedFwVersion(uint32_t Type_UL) {
  ZEP_OPERATION;
  switch (Type_UL) {
  case FW_FPGA_1:
    // Same fallback as in GetFwVersion, with the version the driver asks for instead of the one
    // that is loaded.
    return mpShared_X ? mpShared_X->SecondRequestedFpgaVersion_UL : ReadSecondFirmwareRequestedVersion();
  case FW_SWITCH:
  case FW_SWITCH_CONFIG: {
    uint32_t Value_UL = 0xFFFFFFFF;
    if (!mpSwitch_X) {
      ZEP_ERROR("%s", Type_UL == FW_SWITCH ? "No PCIE switch available to get requested firmware version"
                                     : "No PCIE switch available to get requested firmware config version");
      return Value_UL;
    }
    mpSwitch_X->GetGatewayProperty(Type_UL == FW_SWITCH ? ZEP_CORE_GP_REQUESTED_FIRMWARE_SWITCH_VERSION
                                                        : ZEP_CORE_GP_REQUESTED_FIRMWARE_SWITCH_CONFIG_VERSION,
                                   &Value_UL);
    return Value_UL;
  }
  default: return CBoard::GetRequestedFwVersion(Type_UL);
  }
}

namespace {
// The switch's own firmware type of a board firmware type 4 or 5.
uint32_t SwitchFwType(uint32_t Type_UL) { return Type_UL == FW_SWITCH ? 1 : 2; }
} // namespace

// Shared by the three queries below, which pass the CGateway method to call. The error line
// carries the caller's name, and a board without a switch answers 0, meaning no restart or
// shutdown needed and the check not disabled.
uint32_t CQuarlFBoard::AskSwitch(uint32_t (CGateway::*pQuery)(uint32_t), uint32_t Type_UL, const char *pNoSwitch_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (!mpSwitch_X) {
    ZEP_ERROR("%s", pNoSwitch_c);
    return 0;
  }
  return (mpSwitch_X.get()->*pQuery)(SwitchFwType(Type_UL));
}

uint32_t CQuarlFBoard::GetBoardDeviceComponentNeedRestartStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL != FW_SWITCH && Type_UL != FW_SWITCH_CONFIG)
    return CBoard::GetBoardDeviceComponentNeedRestartStatus(Type_UL);
  return AskSwitch(&CGateway::GetDeviceComponentNeedRestartStatus, Type_UL,
                   "No PCIE switch available to get requested firmware version");
}

uint32_t CQuarlFBoard::GetBoardDeviceComponentNeedShutdownStatus(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL != FW_SWITCH && Type_UL != FW_SWITCH_CONFIG)
    return CBoard::GetBoardDeviceComponentNeedShutdownStatus(Type_UL);
  return AskSwitch(&CGateway::GetDeviceComponentNeedShutdownStatus, Type_UL,
                   "No PCIE switch available to get requested firmware version");
}

uint32_t CQuarlFBoard::IsFwCheckDisabled(uint32_t Type_UL) {
  ZEP_OPERATION;
  // The second FPGA has no setting of its own here: it follows that of the first.
  if (Type_UL == FW_FPGA_1)
    return CBoard::IsFwCheckDisabled(FW_FPGA_0);
  if (Type_UL != FW_SWITCH && Type_UL != FW_SWITCH_CONFIG)
    return CBoard::IsFwCheckDisabled(Type_UL);
  return AskSwitch(&CGateway::IsFwCheckDisabled, Type_UL,
                   "No PCIE switch available to check firmware check disabled state");
}

uint32_t CQuarlFBoard::GetBoardFailsafeEnabled(uint32_t Type_UL) {
  CQuarlFDrvIF *pDrvIF_X = Type_UL == FW_FPGA_0 ? mpDrvIF_X.get() : Type_UL == FW_FPGA_1 ? mpSecondDrvIF_X.get() : nullptr;
  return pDrvIF_X != nullptr ? pDrvIF_X->GetBoardFailsafeState() : 0;
}

uint32_t CQuarlFBoard::SetBoardModel(uint32_t Model_UL) {
  ZEP_OPERATION;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    const uint32_t Status_UL = pDrvIF_X->DriverProperty_SetValue(DRVPROP_BOARD_MODEL, Model_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Failed to set board model on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
  }
  // Every device has it now: only the shared part is left to update.
  if (GetBoardSharedInfo() == nullptr)
    return ZEPERR_NOTINITIALIZED;
  GetBoardSharedInfo()->BoardModel_UL = Model_UL;
  return ZEPERR_NOERROR;
}

// ---- Cooling, PCIe, configuration -----------------------------------------------------------------------------

uint32_t CQuarlFBoard::FanTemperatureCode(uint32_t Celsius_UL) {
  // Scales the temperature to the 12-bit code held in the register, cutting the fraction: 50 gives
  // 323.6777 * 1024 / 501.3743, so code 661. The mask keeps the result within the register field.
  return static_cast<uint32_t>((static_cast<double>(Celsius_UL) + 273.6777) * 1024.0 / 501.3743) & 0xFFF;
}
uint32_t CQuarlFBoard::FanTemperatureOfCode(uint32_t Code_UL) {
  // Cuts the fraction as well, so a value may come back one degree lower: code 661 is 49.96 and
  // reads as 49. The step through a signed integer keeps a negative temperature defined.
  return static_cast<uint32_t>(static_cast<int32_t>(Code_UL * 501.3743 / 1024.0 - 273.6777));
}

uint32_t CQuarlFBoard::Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t TargetCelsius_UL) {
  ZEP_OPERATION;
  if (Mode_UL > FAN_MODE_AUTO)
    return ZEPERR_BADARG;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    uint32_t Value_UL = 0;
    // The temperature goes in first and the mode after it, each under its own mask. For 50 degrees
    // the code 661 is 0x295, shifted to 0x02950000.
    Status_UL = pDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, FanTemperatureCode(TargetCelsius_UL) << FAN_TEMPERATURE_SHIFT,
                                             FAN_TEMPERATURE_MASK, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Failed to set target temperature on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
    Status_UL = pDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, FanModeCode(Mode_UL), FAN_MODE_MASK, &Value_UL);
  }
  return Map(Status_UL);
}

uint32_t CQuarlFBoard::Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTargetCelsius_UL) {
  uint32_t Value_UL = 0;
  if (uint32_t Error_UL = QuarlFan_NS::ReadFanWord(mpDrvIF_X.get(), pMode_UL, pTargetCelsius_UL, &Value_UL))
    return Error_UL;
  // Undoes FanModeCode: code 1 is mode 3, and 5 stays automatic. Codes 6 and 7 match no mode and
  // are returned as all ones.
  const uint32_t Code_UL = Value_UL & FAN_MODE_MASK;
  *pMode_UL = Code_UL == FAN_MODE_AUTO ? FAN_MODE_AUTO : Code_UL <= 4 ? 4 - Code_UL : 0xFFFFFFFF;
  *pTargetCelsius_UL = FanTemperatureOfCode((Value_UL & FAN_TEMPERATURE_MASK) >> FAN_TEMPERATURE_SHIFT);
  return ZEPERR_NOERROR;
}

// The comparisons are strict, so for the first group 0x202 is still too old and 0x203 is enough.
// Models 94, 97 and 100 have no minimum, and models not listed have no fan control.
uint32_t CQuarlFBoard::FanSpeedCtrlMinimumProductVersionRequirement(uint32_t Model_UL, uint32_t ProductVersion_UL) {
  switch (Model_UL) {
  case 70: case 71: case 72: case 81: case 85: return ProductVersion_UL > 0x202;
  case 78: case 79: case 84: return ProductVersion_UL > 0x102;
  case 86: case 95: case 98: return ProductVersion_UL > 0x1FF;
  case 94: case 97: case 100: return 1;
  default: return 0;
  }
}

uint32_t CQuarlFBoard::SupportsControlFanSpeed() {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !FeatureB(29))
    return 0;
  // The product version the board's reset stored from the fabrication information.
  const uint32_t ProductVersion_UL = GetBoardSharedInfo() ? GetBoardSharedInfo()->ProductVersion_UL : 0;
  const uint32_t Met_UL =
      FanSpeedCtrlMinimumProductVersionRequirement(mpDrvIF_X->GetDeviceInfo().BoardModel_UL, ProductVersion_UL);
  DBG_INFO("Minimum product version requirement for fan speed control on the board : %s (product version = 0x%x",
           Met_UL ? "OK" : "NOK", ProductVersion_UL);
  return Met_UL;
}

uint32_t CQuarlFBoard::SetMRRSValue(uint32_t Mrrs_UL) {
  ZEP_OPERATION;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    const uint32_t Status_UL = pDrvIF_X->ShadowReg32_Set(SHADOW_MRRS, Mrrs_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Failed to set MRRS value on DrvIF %d (%08xh)", static_cast<int>(Index_UL), Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::GetMRRSValue(uint32_t *pMrrs_UL) {
  if (pMrrs_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Only the first device is read, since SetMRRSValue writes the same value to each of them.
  return Map(mpDrvIF_X->ShadowReg32_Get(SHADOW_MRRS, pMrrs_UL));
}

// Bits 20 and 21 select the column and bits 22 and 23 the row. A status of 0x00900000 has column 1
// and generation 2, which gives TYPES[1][1] = 7. Generation 0 has no row and answers 0, and it
// must be caught before 1 is subtracted.
uint32_t CQuarlFBoard::BusTypeOfStatus(uint32_t Status_UL) {
  static constexpr uint32_t TYPES[3][4] = {{3, 4, 5, 10}, {6, 7, 8, 9}, {11, 12, 13, 14}};
  const uint32_t Lanes_UL = (Status_UL >> 20) & 3;
  const uint32_t Generation_UL = (Status_UL >> 22) & 3;
  return Generation_UL == 0 ? 0 : TYPES[Generation_UL - 1][Lanes_UL];
}

uint32_t CQuarlFBoard::GetBusType(uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // With a switch in front, the switch is asked for the bus type first. Its status is not tested:
  // BusType_UL stays 0 when nothing was learnt, and the first device's status register is read
  // instead.
  if (mpSwitch_X && mpSwitch_X->GetGatewayDrvIF() != nullptr && mpSwitch_X->GetGatewayDrvIF()->GetMrpc() != nullptr) {
    uint32_t BusType_UL = 0;
    mpSwitch_X->GetGatewayDrvIF()->GetMrpc()->GetBusType(&BusType_UL);
    if (BusType_UL != 0) {
      *pBusType_UL = BusType_UL;
      return ZEPERR_NOERROR;
    }
  }
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Status_UL = 0;
  const uint32_t Error_UL = Map(mpDrvIF_X->Register_Get(1, QUARLF_REG_GSTS, &Status_UL));
  if (Error_UL == ZEPERR_NOERROR)
    *pBusType_UL = BusTypeOfStatus(Status_UL);
  return Error_UL;
}

// Models in one row are configurations of the same board, and the column is the configuration
// number. Model 79 with configuration 2 gives 84. The 0 in the last row fills a place that group
// lacks, so it is skipped in the search and returned as "no such configuration", as is a number
// from 3 up.
uint32_t CQuarlFBoard::ConfiguredModel(uint32_t Model_UL, uint32_t Config_UL) {
  static constexpr uint32_t GROUPS[][3] = {{78, 79, 84}, {72, 71, 85}, {95, 98, 0}};
  for (const auto &Group_X : GROUPS)
    for (uint32_t Member_UL : Group_X)
      if (Member_UL != 0 && Member_UL == Model_UL)
        return Config_UL < 3 ? Group_X[Config_UL] : 0;
  return 0;
}

// Configuration 0 exists in each group, so a non-zero answer simply means that the model belongs
// to one.
uint32_t CQuarlFBoard::IsBoardConfigurable() { return ConfiguredModel(GetBoardModelULong(), 0) != 0 ? 1 : 0; }

uint32_t CQuarlFBoard::ValidateInputBoardConfiguration(uint32_t Config_UL) {
  return ConfiguredModel(GetBoardModelULong(), Config_UL) != 0 ? 1 : 0;
}

uint32_t CQuarlFBoard::BoardWriteConfig(uint32_t Config_UL) {
  ZEP_OPERATION;
  const uint32_t Model_UL = ConfiguredModel(GetBoardModelULong(), Config_UL);
  // A model outside the groups, or a configuration the group lacks, has no
  // model to write: refused rather than writing model 0.
  if (Model_UL == 0) {
    ZEP_ERROR("Board configuration %u is not one of this board's", Config_UL);
    return ZEPERR_BADARG;
  }
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  SKEL_BOARD_MODEL_TYPE BoardModel_X = Model_UL;
  return Map(mpDrvIF_X->IBoardCfg_Write(BoardModel_X));
}

// ---- Multi-card sync, virtual genlock, VCXO ------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_SetMultiCardSyncOutputSrc(uint32_t Source_UL) {
  // Multi-card sync goes through the master found in CreateDrvIF, which may be the second device.
  // OnResetBoard already sets the other device to drive the link.
  CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(mMasterDevice_UL);
  return pDrvIF_X != nullptr ? Map(pDrvIF_X->Board_SetMultiCardSyncOutputSrc(Source_UL))
                             : static_cast<uint32_t>(ZEPERR_FATALERROR);
}

uint32_t CQuarlFBoard::SDI_GetMulticardSyncFormat(uint32_t *pStandard_UL, uint32_t *pDivisor_UL) {
  CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(mMasterDevice_UL);
  if (pDrvIF_X == nullptr)
    return ZEPERR_FATALERROR;
  const uint32_t Formats_UL = pDrvIF_X->ReferenceFormats();
  // Without a signal present the format byte has no meaning, so the reference error is returned
  // and neither output is written.
  if ((pDrvIF_X->StatusWord() & QUARLF_GSTS_MCS_PRESENT) == 0)
    return ZEPERR_BADREFERENCESIGNAL;
  // The format sits in the second byte of the word: 0x1234 passes on 0x12.
  return DecodeReferenceFormat((Formats_UL >> 8) & 0xFF, pStandard_UL, pDivisor_UL);
}

uint32_t CQuarlFBoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) {
  if (pParams_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pParams_X = {300000000.0, 32, 193248528, 193298528, 193273528};
  return ZEPERR_NOERROR;
}

// Always the raw increment through the register, also on the models with
// genlock components: their interface takes a 16-bit trim, not the increment
// the SDI extension hands over, and would program another rate.
uint32_t CQuarlFBoard::SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  return WriteVirtualGnlkIncrement(Increment_UL, Index_UL);
}

uint32_t CQuarlFBoard::SDI_DisableVirtualGnlkIncrement(uint32_t Index_UL) {
  ZEP_OPERATION;
  // An increment of 0 is what switches the virtual genlock off.
  return WriteVirtualGnlkIncrement(0, Index_UL);
}

uint32_t CQuarlFBoard::WriteVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL) {
  ZEP_HELPER;
  if (!SDI_SupportsVirtualGenlock() || !mpDrvIF_X) {
    ZEP_ERROR("Setting virtual genlock increment is not available on this board");
    return ZEPERR_NOTIMPLEMENTED;
  }
  // The shared block holds a clock divisor for genlock indexes 0 and 1 only. The bound test stops
  // a larger index from reading past them, and the flag is then 0, as it is before the shared
  // block is attached.
  const uint32_t Divider_UL = mpShared_X != nullptr && Index_UL < 2 && mpShared_X->pClkDiv_UL[Index_UL] == 1 ? 1 : 0;
  return Map(mpDrvIF_X->Board_SetVirtualGnlkIncrement(Increment_UL, Divider_UL, Index_UL));
}

uint32_t CQuarlFBoard::SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!SDI_SupportsVirtualGenlock()) {
    ZEP_ERROR("Setting virtual genlock increment is not available on this board");
    return ZEPERR_NOTIMPLEMENTED;
  }
  // The setting goes to each device, not just to the master; the first failure ends the loop and
  // names the device.
  for (uint32_t Device_UL = 0; Device_UL < GetNbDrvIF(); ++Device_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Device_UL);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    if (uint32_t Status_UL = pDrvIF_X->Board_SetVCXO(Index_UL, Value_UL)) {
      ZEP_ERROR("QuarlFDrvIF[%x]::Board_SetVCXO fails (%08xh)", Device_UL, Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::IsOsci148MHzMounted(uint32_t *pMounted_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Board_IsOsci148MHzMounted(pMounted_UL));
}

// ---- SDI interfaces ------------------------------------------------------------------------------------------

// The queue status counts the errors in its first counter; a captured set
// carries its count where the kernel driver's board object writes it.
uint32_t CQuarlFBoard::SDI_SupportsCheckCrcLine(uint32_t *pStatusIndex_UL, uint32_t *pInfoIndex_UL) {
  if (pStatusIndex_UL != nullptr)
    *pStatusIndex_UL = 0;
  if (pInfoIndex_UL != nullptr)
    *pInfoIndex_UL = QFINFO_CRC_ERRORS;
  return 1;
}

// Packs four bytes into one word: physical links, multiplier, sub-links and a byte taken unchanged
// from the device. With 4 links, a 12G interface gives 0x010404 and a 6G one 0x020204, below that
// top byte. ConvertRxParamsForDrvIF unpacks the second and third bytes, so the layout must stay
// the same in both.
uint32_t CQuarlFBoard::SDI_Get6Gor12GTransportMode(uint32_t Interface_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return 0;
  const QUARLF_DEVICE_INFO &Info_X = mpDrvIF_X->GetDeviceInfo();
  const uint32_t Links_UL = Info_X.TransportA_UB;
  uint32_t Multiplier_UL = 0, SubLinks_UL = 0;
  const bool SixG_B = Interface_UL == ZEP_INTERFACE_6G_2081_10 || Interface_UL == ZEP_INTERFACE_6G_2081_10_DUAL ||
                      Interface_UL == ZEP_INTERFACE_4X6G_2081_10_QUADRANT || Interface_UL == ZEP_INTERFACE_4X6G_2081_12;
  switch (Links_UL) {
  case 1: Multiplier_UL = 1; SubLinks_UL = 1; break;
  case 2: Multiplier_UL = 1; SubLinks_UL = 4; break;
  case 4:
    Multiplier_UL = SixG_B ? 2 : 4;
    SubLinks_UL = SixG_B ? 2 : 1;
    break;
  // Multiplier and sub-links stay 0 for an unknown link count; the word is still returned, after
  // the error line.
  default: ZEP_ERROR("Incorrect number of physical links necessary for a 12G stream."); break;
  }
  return Links_UL | Multiplier_UL << 8 | SubLinks_UL << 16 | static_cast<uint32_t>(Info_X.TransportB_UB) << 24;
}

uint32_t CQuarlFBoard::SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t Packing_UL) {
  // One byte holds two offsets, the upper four bits for 4K fill and key and the lower four for the
  // other dual interfaces: 0x42 gives 4 and 2. A value of 0 means that the device states none, and
  // the rules by interface number apply.
  const uint32_t Offsets_UL = mpDrvIF_X ? mpDrvIF_X->GetDeviceInfo().ChannelOffsets_UB : 0;
  constexpr uint32_t PACKING_RGBA_32 = 9;
  if (BufferPackingIsYUVK(Packing_UL) || Packing_UL == PACKING_RGBA_32) {
    if (Offsets_UL != 0) {
      if (IsDualInterfaceFillKey4K(Interface_UL))
        return Offsets_UL >> 4;
      return IsDualInterface(Interface_UL) ? Offsets_UL & 0xF : 0;
    }
    if (Interface_UL > 20)
      return Interface_UL == ZEP_INTERFACE_6G_2081_10_DUAL || Interface_UL == ZEP_INTERFACE_12G_2082_10_DUAL ? 4 : 0;
    // Interfaces 14 to 20 are 4 channels apart. Lower numbers fall through to the last rule, where
    // only the three dual-link interfaces have their second link on the next channel.
    if (Interface_UL >= 14)
      return 4;
  }
  return Interface_UL == ZEP_INTERFACE_HD_DUAL || Interface_UL == ZEP_INTERFACE_SD_DUAL ||
                 Interface_UL == ZEP_INTERFACE_3G_A_DUAL
             ? 1
             : 0;
}

uint32_t CQuarlFBoard::SetInterface(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Interface_UL,
                                    uint32_t Packing_UL, uint32_t Standard_UL) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // Direction 0 is receive, whereas GetDrvIF takes a flag that is 1 for receive, hence the
  // inversion. The driver below gets the original direction and the device's own channel number.
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(Direction_UL == 0 ? 1 : 0, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr) {
    ZEP_ERROR("Invalid channel index (%08xh)", Channel_UL);
    return ZEPERR_BADARG;
  }
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_SetScenario(
      Direction_UL, Local_UB, static_cast<uint32_t>(ZEPInterfaceToScenario(Interface_UL)),
      static_cast<uint32_t>(ZEP2CORE_BufferPacking(Packing_UL)),
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Standard_UL, ZEP_CLOCKDIV_1)));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFDrvIF[%x]::SetInterface fails (%08xh)", pDrvIF_X->GetDeviceSlot(), Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

namespace {

// The 4K coupling wins when both flags are set.
uint32_t CoupledMode(uint32_t Coupled_B, uint32_t Coupled4K_B) { return Coupled4K_B ? 2 : Coupled_B ? 1 : 0; }

_CORE_DATA_FORMAT ChannelDataFormat(uint32_t ProcMode_UL, uint32_t Packing_UL) {
  return CQuarlFBoard::ChannelDataFormatOf(ProcMode_UL, Packing_UL);
}

// Physical links of an RX link set before the 6G and 12G transport refines it.
uint32_t RxLinkCount(uint32_t Scenario_UL, uint32_t CoupledMode_UL) {
  // Coupling modes 0, 1 and 2 stand for 1, 2 and 4 links. Some scenarios override this: 6 and 8
  // use 2 links alone and 4 when coupled, and 11 to 15 and 25 to 28 use 4 in any case. The
  // remaining scenarios ignore the coupling of two.
  const uint32_t Coupled_UL = CoupledMode_UL == 2 ? 4 : CoupledMode_UL == 1 ? 2 : 1;
  if (Scenario_UL == 6 || Scenario_UL == 8)
    return CoupledMode_UL != 0 ? 4 : 2;
  if ((Scenario_UL >= 11 && Scenario_UL <= 15) || (Scenario_UL >= 25 && Scenario_UL <= 28))
    return 4;
  if (Scenario_UL <= 3 || Scenario_UL == 23 || Scenario_UL == 24)
    return Coupled_UL;
  return CoupledMode_UL == 2 ? 4 : 1;
}

} // namespace

_CORE_DATA_FORMAT CQuarlFBoard::ChannelDataFormatOf(uint32_t ProcMode_UL, uint32_t Packing_UL) {
  // A raw mode captures the stream as 10-bit 4:2:2 whatever packing the caller names, so sizes and
  // padding must be computed from this format and not from the packing.
  return RawMode(ProcMode_UL) ? CORE_DF_YUV422_10 : ZEP2CORE_BufferPacking(Packing_UL);
}

// Builds the driver's receive record in three steps: plain fields and translated enumerations,
// then the number of links and sub-links, then the line padding flag. LocalChannel_UL is the
// channel within the device, as GetDrvIF delivers it. The record is cleared first, so a field not
// set below is 0, and the result is 1 in each case.
uint32_t CQuarlFBoard::ConvertRxParamsForDrvIF(uint32_t LocalChannel_UL, const SDI_RX_START_PARAM &Param_X,
                                               _SDI_RX_CHANNEL_START_PARAM *pRecord_X) {
  _SDI_RX_CHANNEL_START_PARAM &R_X = *pRecord_X;
  R_X = _SDI_RX_CHANNEL_START_PARAM{};
  R_X.CoupledMode_UL = CoupledMode(Param_X.Coupled_B, Param_X.Coupled4K_B);
  R_X.DataType_UL = SDI_PROC_CHANNEL_ONLY;
  const _CORE_DATA_FORMAT Format_E = ChannelDataFormat(Param_X.ProcMode_UL, Param_X.BufferPacking_E);
  R_X.DataFormat_E = Format_E;
  R_X.Scenario_E = ZEPInterfaceToScenario(Param_X.Interface_E);
  R_X.ThreeGOverTwoHdLinks_B = Param_X.ThreeGOver2HDLinks_B;
  R_X.Vbi10Bits_B = Param_X.VBI10Bits_B;
  R_X.LowLatencyMode_E = Param_X.LowLatencyMode_E;
  R_X.CheckCrcSwitchingLine_B = Param_X.CheckCrcSwitchingLine_B;
  R_X.Delay_UL = Param_X.Delay_UL;
  R_X.RecoverFromOutOfRange_B = Param_X.RecoverFromOutOfRange_B;
  R_X.RecoverFromSync_B = Param_X.RecoverFromSync_B;
  R_X.RecoverFromLineNb_B = Param_X.RecoverFromLineNb_B;
  R_X.CoupledSpacing_c = Param_X.LinkSpacing_UB;
  R_X.ChannelIdx_UL = LocalChannel_UL;
  R_X.NoPaddingBigEndian_B = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  R_X.FrameEnable_B = 1;

  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(Param_X.VideoStd_E, ZEP_CLOCKDIV_1);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(Std_E, Param_X.ThreeGOver2HDLinks_B ? 1 : 0);
  // Null when the table has no row for the standard. The active width and the padding flag then
  // stay 0, which is why the uses below test the pointer.
  R_X.pVidStdCharacteristics = pRow_X;
  if (pRow_X != nullptr)
    R_X.ActiveWidth_UL = pRow_X->ActiveSamples * (Is4kMergedInterface(Param_X.Interface_E) ? 2u : 1u);
  R_X.VideoStd_E = Std_E;
  R_X.VideoStdNoDowngrade_E = ZEP2SDI_VideoStdNoDowngrade(Param_X.VideoStd_E, ZEP_CLOCKDIV_1);
  R_X.TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(Param_X.TransChara_E)));
  R_X.Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(Param_X.Colorimetry_E)));

  // The link count comes from scenario and coupling. A 6G or 12G interface replaces the sub-links
  // and multiplies the links by its transport word: one link with a multiplier of 4 becomes 4.
  const uint32_t Scenario_UL = R_X.Scenario_E;
  uint32_t Links_UL = RxLinkCount(Scenario_UL, R_X.CoupledMode_UL);
  uint32_t SubLinks_UL = Scenario_UL == 3 || Scenario_UL == 8 || Scenario_UL == 14 || Scenario_UL == 15 ? 2 : 1;
  const bool Transport_B = Is6GOr12GInterface(Param_X.Interface_E);
  if (Transport_B) {
    const uint32_t Word_UL = SDI_Get6Gor12GTransportMode(Param_X.Interface_E);
    SubLinks_UL = (Word_UL >> 16) & 0xFF;
    Links_UL *= (Word_UL >> 8) & 0xFF;
  }
  R_X.SubLinks_c = static_cast<uint8_t>(SubLinks_UL);
  // The driver takes a code in place of the count: 1, 2, 4 and 8 links are 0, 1, 2 and 3. Eight
  // links are valid only on a 6G or 12G interface; other counts fall back to 0.
  R_X.LinkCode_UL = Links_UL == 8 && Transport_B ? 3 : Links_UL == 4 ? 2 : Links_UL == 2 ? 1 : 0;

  // The line count is the divisor below, so a row without active lines is skipped.
  if (pRow_X != nullptr && pRow_X->ActiveLines != 0) {
    const uint32_t Width_UL = pRow_X->ActiveSamples, Height_UL = pRow_X->ActiveLines;
    // The size of a line is derived from the whole frame, because a single line may not hold a
    // whole number of pixel groups; the conversion then answers 0xFFFFFFFF, which PartialGroup_B
    // tests for.
    const uint32_t LineBytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL * Height_UL) / Height_UL;
    // At 2 bytes a pixel, 720 samples are 1440 bytes, 32 past a multiple of 64, so the line is
    // unaligned; 1920 samples are 3840 bytes and aligned. Field merging needs padding only for
    // unaligned lines, a requested line padding also for a partial pixel group.
    const bool Unaligned_B = LineBytes_UL % 64 != 0;
    const bool PartialGroup_B = Core_TranslatePixelsToSize(Format_E, Width_UL) == 0xFFFFFFFF;
    R_X.GraphicPadding_B =
        (Param_X.FieldMerge_B && Unaligned_B) || (Param_X.LinePadding_UL && (Unaligned_B || PartialGroup_B)) ? 1 : 0;
  }
  return 1;
}

uint32_t CQuarlFBoard::ConvertTxParamsForDrvIF(uint32_t LocalChannel_UL, const SDI_TX_START_PARAM &Param_X,
                                               _SDI_TX_CHANNEL_START_PARAM *pRecord_X, uint32_t BoardChannel_UL) {
  // Two channel numbers are needed: the shared output modes are indexed by the board's channel,
  // the record by the device's. A caller that leaves out the board's number says that both are the
  // same.
  if (BoardChannel_UL == SAME_CHANNEL)
    BoardChannel_UL = LocalChannel_UL;
  _SDI_TX_CHANNEL_START_PARAM &R_X = *pRecord_X;
  R_X = _SDI_TX_CHANNEL_START_PARAM{};
  R_X.CoupledMode_UL = CoupledMode(Param_X.Coupled_B, Param_X.Coupled4K_B);
  R_X.CoupledLinks_UL = Param_X.NbChannels_UL;
  R_X.FrameAccurate_B = Param_X.FrameAccurate_B;
  // The test output mode replaces the requested processing by the test pattern. The bound keeps a
  // foreign channel number from reading past the shared array.
  const bool TestOutput_B = mpShared_X != nullptr && BoardChannel_UL < QUARLF_NB_CHANNELS &&
                            mpShared_X->pTxOutputMode_UL[BoardChannel_UL] == ZEP_OUTPUT_TEST;
  R_X.DataType_UL = TestOutput_B ? static_cast<uint32_t>(SDI_PROC_TEST_PATTERN)
                                 : static_cast<uint32_t>(ZEP2SDI_ProcMode(Param_X.ProcMode_UL));
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(Param_X.VideoStd_E, Param_X.ClkDiv_E);
  R_X.VideoStd_E = Std_E;
  // The first standard follows the requested clock divisor, whereas this one is always converted
  // with ZEP_CLOCKDIV_1.
  R_X.VideoStdNoDowngrade_E = ZEP2SDI_VideoStdNoDowngrade(Param_X.VideoStd_E, ZEP_CLOCKDIV_1);
  const _CORE_DATA_FORMAT Format_E = ChannelDataFormat(Param_X.ProcMode_UL, Param_X.BufferPacking_E);
  R_X.DataFormat_E = Format_E;
  const SDI_SCENARIO Scenario_E = ZEPInterfaceToScenario(Param_X.Interface_E);
  R_X.Scenario_E = Scenario_E;
  R_X.ThreeGLevelB_B = Is3GLevelBInterface(Param_X.Interface_E) ? 1 : 0;
  R_X.LowLatencyMode_E = Param_X.LowLatencyMode_E;
  R_X.Genlock_B = Param_X.Genlocked_B;
  R_X.Preload_B = Param_X.Preload_UL;
  R_X.Clamping_B = Param_X.Clamping_B;
  R_X.InsertCrc_B = Param_X.ComputeCrc_B;
  R_X.OverwriteVpid_B = Param_X.InsertSmpte352_B;
  R_X.NoChromaOnKey_B = Param_X.NoChromaOnKey_B;
  R_X.HwProcessed_B = Param_X.ThroughKeyer_B;
  R_X.GenlockIdx_UL = Param_X.GnlkIdx_UL;
  R_X.TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(Param_X.TransChara_E)));
  R_X.Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(Param_X.Colorimetry_E)));
  R_X.SignalPacking_E = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(Param_X.SignalPacking_E)));
  R_X.ChannelIdx_UL = LocalChannel_UL;
  R_X.NoPaddingBigEndian_B = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;

  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(
      Std_E, Is3GOver2HDLinks(Param_X.Interface_E, Param_X.BufferPacking_E, Param_X.ThroughKeyer_B ? 1 : 0) ? 1 : 0);
  // Without a row no size can be computed: the record is returned with frame size and padding 0,
  // and still with 1.
  if (pRow_X == nullptr)
    return 1;
  // The table describes one link's picture. A merged interface carries the whole one, so both
  // dimensions are multiplied: 1920 x 1080 becomes 3840 x 2160 with a factor of 2.
  const uint32_t Merge_UL = Is8kMergedInterface(Param_X.Interface_E) ? 4 : Is4kMergedInterface(Param_X.Interface_E) ? 2 : 1;
  const uint32_t Width_UL = (pRow_X->ActiveSamples * Merge_UL) & 0xFFFF;
  const uint32_t Height_UL = (pRow_X->ActiveLines * Merge_UL) & 0xFFFF;
  uint32_t Padding_UL =
      Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Height_UL, Param_X.LinePadding_UL, Param_X.FieldMerge_B ? 1 : 0);
  // The padding was computed for the whole line, and each link carries a part of it: a quarter in
  // an 8K scenario, half in a 4K one.
  if (SDI_Is8kPixelScenario(Scenario_E))
    Padding_UL /= 4;
  else if (SDI_Is4kPixelScenario(Scenario_E))
    Padding_UL /= 2;
  // From 32 up, the number of pixels that fit in 32 bytes is taken off. If the format holds 16
  // pixels there, a padding of 40 becomes 24.
  if (Padding_UL > 31)
    Padding_UL -= Core_TranslateSizeToPixel(Format_E, 32);
  R_X.PaddingSize_UL = Padding_UL;

  uint64_t Size_ULL;
  // Raw 10-bit output includes the blanking, so the total samples and lines count, 2200 x 1125 for
  // a 1080-line picture at 30 frames; otherwise the active picture with its padding is used.
  if (R_X.DataType_UL == SDI_PROC_RAW && Format_E == CORE_DF_YUV422_10)
    Size_ULL = Core_TranslatePixelsToSize(Format_E, static_cast<uint32_t>(pRow_X->TotalSamples) * pRow_X->TotalLines);
  else
    Size_ULL = Core_TranslatePixelsToSize(Format_E, (Width_UL + Padding_UL) * Height_UL);
  // A quadrant interface splits the picture between links, so the size is divided after it has
  // been computed for the whole.
  if (Is8kQuadrantInterface(Param_X.Interface_E))
    Size_ULL /= 4;
  else if (Is4kQuadrantInterface(Param_X.Interface_E))
    Size_ULL /= 2;
  // In low latency a buffer holds only a part of the frame. A divisor of 0 or 1 leaves the size as
  // it is.
  const uint32_t Divisor_UL = LowLatencyFrameDivisor(static_cast<_CORE_LLM>(Param_X.LowLatencyMode_E));
  if (Divisor_UL > 1)
    Size_ULL /= Divisor_UL;
  if (Format_E == CORE_DF_YUV422_10_BE)
    Size_ULL = Size_ULL * 16 / 15;
  R_X.FrameSize_UL = static_cast<uint32_t>(Size_ULL);
  return 1;
}

uint32_t CQuarlFBoard::GetRxDelay(uint32_t SampleRate_UL) {
  // Indexed by the sample rate code. The last two codes have no delay, and a code past the table
  // gives 0 as well.
  static constexpr uint32_t DELAYS[] = {6, 19, 16, 0, 0};
  return SampleRate_UL < 5 ? DELAYS[SampleRate_UL] : 0;
}

uint32_t CQuarlFBoard::GetTxDelay(uint32_t SampleRate_UL) {
  // The transmit delays use the same index as GetRxDelay but have a value for each of the five
  // codes; the bound test must follow the table's length.
  static constexpr uint32_t DELAYS[] = {17, 43, 50, 18, 23};
  return SampleRate_UL < 5 ? DELAYS[SampleRate_UL] : 0;
}
