/*
 * Builds a constant table with one row of function pointers for each board model listed in
 * SimModels.def and finds a row by driver name; the macro a model is listed with decides which
 * hooks are null. Around it stand helpers that fill a device's property words with the formats,
 * packings and SDI interfaces it offers, pass events on to the boards that handle them, and read
 * stored or command records. The delayed-start helpers work together on a start time and its state
 * kept in the shared device.
 */
#include "sim/models/SimModels.h"

#include "sim/models/QuarlA/SimQuarlA.h"
#include "sim/models/QuarlK/SimQuarlK.h"
#include "sim/models/QuarlC/SimQuarlC.h"
#include "sim/models/QuarlF/SimQuarlF.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "sim/models/QuarlF/SimQuarlFAsi.h"
#include "sim/models/QuarlE/SimQuarlE.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"
#include "sim/models/QuarlMb/SimQuarlMb.h"
#include "sim/models/BrennB/SimBrennB.h"
#include "sim/models/BrennA/SimBrennAHmi.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/Brenn/SimBrennOnBoard.h"

#include "sim/core/SimBoardStore.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimStreamState.h"

#include <cstring>

namespace SimModels_NS {

namespace {

// Plain constant data: no constructor or destructor runs for it.
constexpr SimModel GL_pModels_X[] = {
#define ZEP_SIM_MODEL(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_HELD(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_HELD(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, Ns::StampSubFrame, nullptr, Ns::Mailbox, nullptr, nullptr, Ns::TxHeld, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_RECEIVER(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::StampReceiver, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_RECEIVER(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, nullptr, Ns::StampReceiver, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_MICROBLAZE(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, Ns::Microblaze, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_IP_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, Ns::IpMailbox, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
// An IP board whose receivers stamp what they take of each essence, filter
// the essences apart and capture the ancillary flow of their generated
// input (CaptureFrame).
#define ZEP_SIM_MODEL_IP_ESSENCES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, Ns::CaptureFrame, nullptr, nullptr, Ns::IpMailbox, nullptr, Ns::StampReceiver, nullptr, nullptr, nullptr, nullptr, Ns::Drops},
#define ZEP_SIM_MODEL_FIELDS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, nullptr, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_FIELDS_IP_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, nullptr, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, Ns::IpMailbox, Ns::TxHeld, nullptr, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_FIELDS_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, nullptr, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, nullptr, Ns::TxHeld, nullptr, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_RECEIVER_AUDIO(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, nullptr, nullptr, nullptr, Ns::ReceiveAudio},
// The same with the transmitter's own playing of its ANC playlists
// (PlayFrame) and the fields of 3G over two HD links (LinkFields).
#define ZEP_SIM_MODEL_PLAYS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, Ns::StampSubFrame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_HELD_PLAYS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_HELD_PLAYS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, Ns::StampSubFrame, nullptr, Ns::Mailbox, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_RECEIVER_PLAYS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, nullptr, Ns::StampReceiver, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_RECEIVER_PLAYS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::StampReceiver, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr},
// The same that also delivers a looped-back transport stream as its
// receivers do (ReceivePlayed).
#define ZEP_SIM_MODEL_RECEIVER_PLAYS_STREAM(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::StampReceiver, Ns::PlayFrame, nullptr, Ns::LinkFields, nullptr, nullptr, Ns::ReceivePlayed},
// The same kinds that also lay video lines out by their padding (VideoLines)
// and capture the ancillary content of their SDI receivers' generated input
// (CaptureFrame, before Capture).
#define ZEP_SIM_MODEL_PLAYS_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, nullptr, Ns::TxHeld, nullptr, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_HELD_PLAYS_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, Ns::CaptureFrame, nullptr, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_HELD_PLAYS_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, Ns::StampSubFrame, Ns::CaptureFrame, Ns::Mailbox, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_RECEIVER_PLAYS_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, Ns::CaptureFrame, Ns::Mailbox, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr},
#define ZEP_SIM_MODEL_RECEIVER_PLAYS_STREAM_LINES(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, Ns::CaptureFrame, nullptr, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver, Ns::PlayFrame, Ns::VideoLines, Ns::LinkFields, nullptr, nullptr, Ns::ReceivePlayed, Ns::ChannelPeriod},
#include "sim/models/SimModels.def"
#undef ZEP_SIM_MODEL_PLAYS_LINES
#undef ZEP_SIM_MODEL_HELD_PLAYS_LINES
#undef ZEP_SIM_MODEL_MAILBOX_HELD_PLAYS_LINES
#undef ZEP_SIM_MODEL_MAILBOX_RECEIVER_PLAYS_LINES
#undef ZEP_SIM_MODEL_RECEIVER_PLAYS_STREAM_LINES
#undef ZEP_SIM_MODEL_RECEIVER_PLAYS_STREAM
#undef ZEP_SIM_MODEL_RECEIVER_PLAYS
#undef ZEP_SIM_MODEL_MAILBOX_RECEIVER_PLAYS
#undef ZEP_SIM_MODEL_MAILBOX_HELD_PLAYS
#undef ZEP_SIM_MODEL_HELD_PLAYS
#undef ZEP_SIM_MODEL_PLAYS
#undef ZEP_SIM_MODEL_FIELDS_LINES
#undef ZEP_SIM_MODEL_FIELDS_IP_MAILBOX
#undef ZEP_SIM_MODEL_FIELDS
#undef ZEP_SIM_MODEL_IP_ESSENCES
#undef ZEP_SIM_MODEL_IP_MAILBOX
#undef ZEP_SIM_MODEL_MICROBLAZE
#undef ZEP_SIM_MODEL_MAILBOX_RECEIVER
#undef ZEP_SIM_MODEL_MAILBOX_RECEIVER_AUDIO
#undef ZEP_SIM_MODEL_MAILBOX_HELD
#undef ZEP_SIM_MODEL_RECEIVER
#undef ZEP_SIM_MODEL_MAILBOX
#undef ZEP_SIM_MODEL_HELD
#undef ZEP_SIM_MODEL
};

} // namespace

// The first row whose whole name matches is returned, a pointer into static data that needs no
// release; an unknown name gives nullptr. Hooks in a found row can be null, Capture among them in
// the FIELDS kinds, so they need a test before a call.
const SimModel *FindModel(const char *pDriverName_c) {
  for (const SimModel &Model_X : GL_pModels_X)
    if (std::strcmp(Model_X.pDriverName_c, pDriverName_c) == 0)
      return &Model_X;
  return nullptr;
}

// Only the QuarlG's fitting gets TxGiven_B and has its text returned. The QuarlF and its HMI
// variant share one fitting, and for other boards the entry stays as given.
std::string FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X, bool TxGiven_B) {
  if (pEntry_X->DriverName == "kavra-quarlg")
    return SimQuarlG_NS::FitEntry(pEntry_X, TxGiven_B);
  if (pEntry_X->DriverName == "kavra-quarlf" || pEntry_X->DriverName == "kavra-quarlf-hmi")
    SimQuarlF_NS::FitEntry(pEntry_X);
  return "";
}

void SetChannelTypes(uint32_t *pProperty_UL, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t ChannelType_UL) {
  using namespace SkelDrvProtocol_NS;
  // Words of channels the entry lacks keep their value: 4 receivers and 2 transmitters set receive
  // words 0 to 3 and transmit words 0 and 1. The second limit keeps a larger count from running
  // past the type words.
  for (uint32_t c = 0; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    pProperty_UL[DRVPROP_RX_CHANNEL_TYPE_0 + c] = ChannelType_UL;
  for (uint32_t c = 0; c < Entry_X.Tx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    pProperty_UL[DRVPROP_TX_CHANNEL_TYPE_0 + c] = ChannelType_UL;
}

// Sets every bit of four words. OfferPackings writes the two packing words as well, so a board
// that uses both has to call it afterwards for its narrower choice to hold.
void OfferEverySdiFormat(uint32_t *pProperty_UL) {
  using namespace SkelDrvProtocol_NS;
  pProperty_UL[DRVPROP_VIDEO_STANDARDS] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_VIDEO_STANDARDS_4K] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_RX_BUFFER_PACKINGS] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_TX_BUFFER_PACKINGS] = 0xFFFFFFFF;
}

// Walks the interface table and offers each interface for which the board has the links and the
// firmware the features. The mask and the coupling capability replace earlier values; the 8K
// standards word is written only with EightK_B and otherwise keeps what it held.
void OfferSdiInterfaces(uint32_t *pProperty_UL, uint32_t Links_UL, const SdiFirmware &Firmware_X) {
  // Each interface's link scenario and physical links, from the library's
  // own table.
  struct INTERFACE {
    uint32_t Interface_UL, Scenario_UL, Links_UL;
  };
  static constexpr INTERFACE INTERFACES[] = {
#define SDI_INTERFACE_ROW(Interface, Scenario, Bandwidth, Links, Name) {Interface, Scenario, Links},
#include "Repository/Video/SdiInterfaces.def"
#undef SDI_INTERFACE_ROW
  };
  uint32_t Mask_UL = 0;
  for (const INTERFACE &Row_X : INTERFACES) {
    // The interface number is also its bit in the mask: interface 7 sets 0x80. Numbers must stay
    // below 32.
    const uint32_t i = Row_X.Interface_UL, Scenario_UL = Row_X.Scenario_UL;
    // The TICO interfaces compress a 4K picture onto one link; the 4K ones
    // merge it from several links (scenarios 8 to 15 and 17 to 24), the 8K
    // ones from four 6G or 12G links (25 to 28).
    const bool Tico_B = i == 21 || i == 22;
    // TICO is ruled out first so that Tico_B, and not FourK_B, decides those two interfaces
    // whatever scenario their row gives.
    const bool FourK_B =
        !Tico_B && ((Scenario_UL >= 8 && Scenario_UL <= 15) || (Scenario_UL >= 17 && Scenario_UL <= 24));
    const bool EightK_B = Scenario_UL >= 25 && Scenario_UL <= 28;
    // The fill-and-key pairs: the level B, quadrant, 6G and 12G ones take
    // their key four channels away, which a board of four channels has not.
    const bool FarKey_B = (i >= 14 && i <= 20) || i == 28 || i == 29;
    // Interfaces 7 and 8 are pairs outside the far group, so the four-link limit and FarKey_B do
    // not apply to them; Key_B does.
    const bool FillAndKey_B = FarKey_B || i == 7 || i == 8;
    // Each term alone is enough to leave the interface out, and interface 0 is never offered. With
    // 4 links, interface 14 drops out whatever the firmware has; with 8 it needs Key_B and
    // FarKey_B, and FourK_B and FillAndKey4K_B too if its scenario is in the 4K ranges.
    if (i == 0 || Row_X.Links_UL > Links_UL || (FarKey_B && Links_UL <= 4) || (FillAndKey_B && !Firmware_X.Key_B) ||
        (FarKey_B && !Firmware_X.FarKey_B) || (Tico_B && !Firmware_X.Tico_B) || (FourK_B && !Firmware_X.FourK_B) ||
        (FourK_B && FillAndKey_B && !Firmware_X.FillAndKey4K_B) || (EightK_B && !Firmware_X.EightK_B))
      continue;
    Mask_UL |= 1u << i;
  }
  pProperty_UL[SkelDrvProtocol_NS::DRVPROP_SDI_INTERFACES] = Mask_UL;
  // The most streams the firmware couples into one: four (the 4K-coupled
  // types) where it carries 4K on four channels, else two where it has two.
  pProperty_UL[SkelDrvProtocol_NS::DRVPROP_SDI_CAPABILITY] = Firmware_X.FourK_B && Links_UL >= 4 ? 4
                                                             : Links_UL >= 2                      ? 2
                                                                                                  : 0;
  // Firmware that merges 8K from four links takes every 8K standard.
  if (Firmware_X.EightK_B)
    pProperty_UL[SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_8K] = 0xFFFFFFFF;
}

// Turns packing numbers into bits: 22 to 27 go to the receive word in mirrored order (22 to bit
// 27, 27 to bit 22), 31 to 33 to transmit bits 0 to 2, and the others below 31 to the receive bit
// of their own number. The list 0, 22, 31 gives receive 0x08000001 and transmit 1. Numbers above
// 33 are ignored.
void OfferPackings(uint32_t *pProperty_UL, std::initializer_list<uint32_t> Packings) {
  using namespace SkelDrvProtocol_NS;
  uint32_t Rx_UL = 0, Tx_UL = 0;
  for (uint32_t Packing_UL : Packings) {
    // This range must be tested first, as the last branch takes any number below 31 and would put
    // these on their unmirrored bits.
    if (Packing_UL >= 22 && Packing_UL <= 27)
      Rx_UL |= 1u << (49 - Packing_UL);
    else if (Packing_UL >= 31 && Packing_UL <= 33)
      Tx_UL |= 1u << (Packing_UL - 31);
    else if (Packing_UL < 31)
      Rx_UL |= 1u << Packing_UL;
  }
  // Both words are replaced, so a list without 31 to 33 leaves no transmit packing offered.
  pProperty_UL[DRVPROP_RX_BUFFER_PACKINGS] = Rx_UL;
  pProperty_UL[DRVPROP_TX_BUFFER_PACKINGS] = Tx_UL;
}

uint32_t CommandPacking(bool Known_B, uint32_t Format_UL, uint32_t TenBit_UL) {
  using namespace SimState_NS;
  // The order decides: a command that is not known gives unknown whatever its format, and format 0
  // is 8-bit before TenBit_UL is compared. Any further format is unknown too.
  return !Known_B               ? SIM_PACKING_UNKNOWN
         : Format_UL == 0         ? SIM_PACKING_YUV422_8
         : Format_UL == TenBit_UL ? SIM_PACKING_YUV422_10
                                  : SIM_PACKING_UNKNOWN;
}

// True while the channel must wait. When the time comes the enable is set through the reference,
// so a caller that keeps the command finds later calls leaving at the first test.
bool HeldUntilStart(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL,
                    uint32_t &Command_UL, uint32_t Enable_UL) {
  if ((Command_UL & Enable_UL) != 0 || Tx_UL >= SimState_NS::SIM_DELAYED_START_CHANNELS)
    return false;
  int64_t &Start_LL = pShared_X->pDevice_X[Device_UL].pDelayedStart_LL[Tx_UL];
  // A negative start time means none is set; the channel then waits until one is given or the
  // command enables it. With a start at 5000000 us it is held at 4999999 and released at 5000000.
  if (Start_LL < 0 || SimClock_NS::ReferenceUsAt(pShared_X, Device_UL, TimeNs_ULL) < Start_LL)
    return true;
  // Setting the enable and clearing the time belong together: with the time at -1 and the enable
  // still clear, the next call would hold the channel again.
  Command_UL |= Enable_UL;
  Start_LL = -1;
  return false;
}

// Waits for the same start time as HeldUntilStart but leaves the command alone; the state in
// pStartTimeSent_UL decides instead. Only SIM_START_TIME_WAITING can hold a channel, and in
// another state the start time is not looked at.
bool HeldUntilStartTime(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  if (Tx_UL >= SimState_NS::SIM_DELAYED_START_CHANNELS)
    return false;
  SimState_NS::SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t &Sent_UL = Device_X.pStartTimeSent_UL[Tx_UL];
  if (Sent_UL != SimState_NS::SIM_START_TIME_WAITING)
    return false;
  int64_t &Start_LL = Device_X.pDelayedStart_LL[Tx_UL];
  if (Start_LL < 0 || SimClock_NS::ReferenceUsAt(pShared_X, Device_UL, TimeNs_ULL) < Start_LL)
    return true;
  // The state must leave waiting when the time is cleared, since waiting with a start time of -1
  // would hold the channel until a new time is set.
  Start_LL = -1;
  Sent_UL = SimState_NS::SIM_START_TIME_REACHED;
  return false;
}

// Resets both values so that a time left over from one run cannot release the next.
// HeldUntilStartTime then holds nothing until the state is waiting again, while HeldUntilStart
// holds a channel whose enable is clear.
void StartTimeStopped(SimState_NS::SimDevice &Device_X, uint32_t Tx_UL) {
  if (Tx_UL >= SimState_NS::SIM_DELAYED_START_CHANNELS)
    return;
  Device_X.pStartTimeSent_UL[Tx_UL] = SimState_NS::SIM_START_TIME_NONE;
  Device_X.pDelayedStart_LL[Tx_UL] = -1;
}

uint32_t UnplacedDataTypes(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X) {
  return SimBrennOnBoard_NS::UnplacedTypes(pShared_X, Queue_X);
}

// The driver name picks the board's own handler; for a board not named here, opening a receive
// queue has no effect.
void ReceiveQueueOpened(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  const char *pDriver_c = pShared_X->pDevice_X[Device_UL].pDriverName_c;
  if (std::strcmp(pDriver_c, "kavra-quarla") == 0)
    SimQuarlA_NS::ReceiveQueueOpened(pShared_X, Device_UL, Rx_UL);
  else if (std::strcmp(pDriver_c, "kavra-quarlmb") == 0)
    SimQuarlMb_NS::ReceiveQueueOpened(pShared_X, Device_UL, Rx_UL);
}

// Names are compared whole, so kavra-quarlf does not cover kavra-quarlf-hmi. kavra-quarlma and
// kavra-quarlmb share one handler, and boards not named do nothing here.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X) {
  if (std::strcmp(Device_X.pDriverName_c, "zento-brennb") == 0)
    SimBrennB_NS::Restarted(pNamespace_c, Device_UL, Device_X);
  else if (std::strcmp(Device_X.pDriverName_c, "kavra-quarlc") == 0)
    SimQuarlC_NS::Restarted(pNamespace_c, Device_UL, Device_X);
  else if (std::strcmp(Device_X.pDriverName_c, "kavra-quarlf") == 0)
    SimQuarlF_NS::Restarted(pNamespace_c, Device_UL, Device_X);
  else if (std::strcmp(Device_X.pDriverName_c, "kavra-quarlma") == 0 ||
           std::strcmp(Device_X.pDriverName_c, "kavra-quarlmb") == 0)
    SimQuarlMb_NS::Restarted(pNamespace_c, Device_UL, Device_X);
}

// Reads two words from the first flash region, the model and a signature that must be in place for
// the model to count. A store that does not open, a failed read and a wrong signature all give 0,
// and the caller cannot tell them apart.
uint32_t RecordedModel(const char *pNamespace_c, uint32_t Device_UL, uint64_t Offset_ULL) {
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  uint32_t pRecord_UL[2] = {};
  const bool Valid_B = Store_X.IsValid() &&
                       Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, pRecord_UL, sizeof(pRecord_UL)) &&
                       pRecord_UL[1] == BoardProtocol_NS::BOARD_CFG_SIGNATURE;
  return Valid_B ? pRecord_UL[0] : 0;
}

// Takes the layout from the command record when that marks padded lines, else divides the picture
// size by the lines. The pitch is the distance between line starts, the line bytes the part that
// carries picture. On false neither output is written.
bool RecordVideoLines(const uint32_t *pRecord_UL, uint32_t PaddedSize_UL, LINE_RECORD Kind_E, bool Transmit_B,
                      uint32_t Lines_UL, uint32_t *pPitch_UL, uint32_t *pLineBytes_UL) {
  // Word 0 counts a line's 64-byte accesses and word 2 limits the last one. Word 5 marks padding
  // for a transmitter, word 4 for a receiver; with 0 accesses both fall through to the plain
  // division.
  const uint32_t Accesses_UL = pRecord_UL[0], Limit_UL = pRecord_UL[2];
  if (Transmit_B && pRecord_UL[5] != 0 && Accesses_UL != 0) {
    // With 3 accesses, limit 4 and word 6 set, this kind rounds a pitch of 192 up to 256 and has 2
    // x 64 + 4 x 8 = 160 line bytes; the other has (3 + 1) x 64 = 256 and 2 x 64 + 4 x 16 = 192. A
    // limit of 0 means a full last access here, but in the other kind it adds nothing.
    if (Kind_E == LINE_RECORD_8) {
      // Whole accesses a line, the line's pitch on 128 bytes with word 6;
      // what lies past the limit (8-byte units) in the last access is left
      // behind, none of it without a limit.
      const uint32_t Pitch_UL = Accesses_UL * 64;
      *pPitch_UL = pRecord_UL[6] != 0 ? (Pitch_UL + 127) / 128 * 128 : Pitch_UL;
      *pLineBytes_UL = Limit_UL != 0 ? (Accesses_UL - 1) * 64 + Limit_UL * 8 : Pitch_UL;
    } else {
      // Whole accesses a line and one more with word 6; the last access
      // carries the limit's 16-byte units.
      *pPitch_UL = (Accesses_UL + (pRecord_UL[6] != 0 ? 1 : 0)) * 64;
      *pLineBytes_UL = (Accesses_UL - 1) * 64 + Limit_UL * 16;
    }
    return true;
  }
  // A receiver's pitch is one access longer than its line and no limit applies: 60 accesses give
  // 3840 line bytes at a pitch of 3904.
  if (!Transmit_B && pRecord_UL[4] != 0 && Accesses_UL != 0) {
    *pPitch_UL = (Accesses_UL + 1) * 64;
    *pLineBytes_UL = Accesses_UL * 64;
    return true;
  }
  // Without padding, pitch and line bytes are equal: 4147200 bytes in 1080 lines make 3840. The
  // test for zero lines guards the division, and a size that does not divide evenly is refused, as
  // no single line length fits it.
  if (Lines_UL == 0 || PaddedSize_UL == 0 || PaddedSize_UL % Lines_UL != 0)
    return false;
  *pPitch_UL = *pLineBytes_UL = PaddedSize_UL / Lines_UL;
  return true;
}

} // namespace SimModels_NS
