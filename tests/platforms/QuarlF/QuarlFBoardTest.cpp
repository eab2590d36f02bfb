// The QuarlF logical board through the public calls on simulated devices:
// the listing that pairs devices of one card behind their switch, the board
// that opens as one, the channel numbering across its devices, the refusals
// of a board with a part missing, and the answers folded over its devices.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/BoardFactory.h"
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "platforms/QuarlF/QuarlFTestFixture.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlF/SimQuarlF.h"
#include "support/StderrCapture.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <array>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <unistd.h>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {


TEST_F(QuarlFBoardTest, ListingPairsTheDevicesOfACardBehindTheirSwitch) {
  // The cases differ in the model of the devices and in whether a switch is tied to the card. Two
  // devices of model 100 share one entry, while two of the default model stay apart.
  struct Case {
    const char *pName_c;
    const char *pBoards_c;
    // A switch tied to no device still gets an entry of its own, ahead of the device's and marked
    // multi-device, so an entry can lack a first device.
    bool Switch_B;
    // Expected entries: first, second, switch (-1 absent), multi-device.
    std::vector<std::array<int, 4>> Entries;
  } pCase_X[] = {
      {"one device, no switch", "quarlf", false, {{0, -1, -1, 0}}},
      {"two devices of another model", "quarlf,quarlf", false, {{0, -1, -1, 0}, {1, -1, -1, 0}}},
      {"a card without its switch", "quarlf:model=100,quarlf:model=100", false, {{0, 1, -1, 1}}},
      {"a card behind its switch", "quarlf:model=100,quarlf:model=100,mbs", true, {{0, 1, 0, 1}}},
      {"a switch of another card", "quarlf,mbs", false, {{-1, -1, 0, 1}, {0, -1, -1, 0}}},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.pName_c);
    mpNamespace_X.reset(); // the next one has the same name
    ASSERT_NO_FATAL_FAILURE(UseBoards(Case_X.pBoards_c));
    // Pairing needs the simulated nodes to exist, so it follows UseBoards. The last case has a
    // switch but leaves it unpaired on purpose.
    if (Case_X.Switch_B) {
      ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    }
    auto List_X = CQuarlFBoard::ListDetectedLogicalBoards(CQuarlFDrvIF::GetNbBoard());
    ASSERT_EQ(Case_X.Entries.size(), List_X.size());
    for (size_t k = 0; k < List_X.size(); ++k) {
      // Absent indexes become -1, which keeps "no device" distinct from device 0.
      auto Value = [](const std::optional<uint32_t> &Index) { return Index ? static_cast<int>(*Index) : -1; };
      EXPECT_EQ(Case_X.Entries[k][0], Value(List_X[k].FirstDevice_UL)) << k;
      EXPECT_EQ(Case_X.Entries[k][1], Value(List_X[k].SecondDevice_UL)) << k;
      EXPECT_EQ(Case_X.Entries[k][2], Value(List_X[k].SwitchIndex_UL)) << k;
      EXPECT_EQ(static_cast<uint32_t>(Case_X.Entries[k][3]), List_X[k].MultiDevice_B) << k;
    }
    // With at most one device the board count is the device count and not the list size. In the
    // last case the list has two entries, the lone switch and the device, yet one board is
    // counted.
    EXPECT_EQ(CQuarlFDrvIF::GetNbBoard() <= 1 ? CQuarlFDrvIF::GetNbBoard() : List_X.size(),
              CQuarlFBoard::GetNbOfBoard());
  }
}

// The position property, not the node order, ranks the members of a card. Node 1 reads position 0
// and so comes first; the 99 makes an absent index fail the comparison.
TEST_F(QuarlFBoardTest, SecondMemberOnTheLowerNodeIsStillTheSecond) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:model=100,quarlf:model=100,mbs"));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_DEVICE_POSITION, 1));
  ASSERT_TRUE(PokeProperty(Node(1), QUARLF_PROP_DEVICE_POSITION, 0));
  auto List_X = CQuarlFBoard::ListDetectedLogicalBoards(2);
  ASSERT_EQ(1u, List_X.size());
  EXPECT_EQ(1u, List_X[0].FirstDevice_UL.value_or(99));
  EXPECT_EQ(0u, List_X[0].SecondDevice_UL.value_or(99));
}

TEST_F(QuarlFBoardTest, TwoDevicesAndASwitchOpenAsOneBoard) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(1u, Count());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // Without a changed position property the first device is also the master, index 0. An index
  // past the last device answers null instead of failing.
  EXPECT_EQ(2u, pBoard_X->GetNbDrvIF());
  EXPECT_EQ(0u, pBoard_X->GetMasterDeviceIndex());
  ASSERT_NE(nullptr, pBoard_X->GetSwitch());
  EXPECT_NE(nullptr, pBoard_X->GetSwitch()->GetGatewayDrvIF());
  EXPECT_EQ(nullptr, pBoard_X->GetDrvIFByIndex(2));

  // Board channels run over the first device's, then the second's.
  struct Case {
    // Each device has 4 RX and 4 TX channels, so board channel 5 is 5 - 4 = 1 on device 1. Channel
    // 8 is the first one past the end and belongs to no device.
    uint32_t IsRx_B, Channel_UL;
    int Device_i;
    uint8_t Local_UB;
  } pCase_X[] = {{0, 0, 0, 0}, {0, 3, 0, 3}, {0, 5, 1, 1}, {1, 7, 1, 3}, {0, 8, -1, 0xFF}, {1, 200, -1, 0xFF}};
  for (const Case &Case_X : pCase_X) {
    // The 0x55 shows that the lookup writes the local channel even when it finds no device: it
    // must then read 0xFF, so a caller cannot go on with a stale channel number.
    uint8_t Local_UB = 0x55;
    CQuarlFDrvIF *pDrvIF_X = pBoard_X->GetDrvIF(Case_X.IsRx_B, Case_X.Channel_UL, &Local_UB);
    EXPECT_EQ(Case_X.Device_i < 0 ? nullptr : pBoard_X->GetDrvIFByIndex(static_cast<uint32_t>(Case_X.Device_i)),
              pDrvIF_X)
        << Case_X.Channel_UL;
    EXPECT_EQ(Case_X.Local_UB, Local_UB) << Case_X.Channel_UL;
  }
  // Stream types follow the same split as the channels: RX3 is the last channel of the first
  // device and RX4 the first of the second. A call tied to no stream goes to device 0.
  EXPECT_EQ(pBoard_X->GetDrvIFByIndex(0), pBoard_X->GetDrvIF(CBoard::STREAM_TYPE_NONE));
  EXPECT_EQ(pBoard_X->GetDrvIFByIndex(1), pBoard_X->GetDrvIF(ZEP_ST_TX5));
  EXPECT_EQ(pBoard_X->GetDrvIFByIndex(1), pBoard_X->GetDrvIF(ZEP_ST_RX4));
  EXPECT_EQ(pBoard_X->GetDrvIFByIndex(0), pBoard_X->GetDrvIF(ZEP_ST_RX3));

  // The board's identification text is its switch's.
  char pText_c[64] = {};
  // The text is asked for by board index and not by handle. The part searched for must come from
  // the switch, since two devices share this board.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetPCIeIdentificationString(0, pText_c)) << ErrorText();
  EXPECT_NE(std::string::npos, std::string(pText_c).find("0a-35")) << pText_c;
}

TEST_F(QuarlFBoardTest, BoardWithAPartMissingIsRefused) {
  struct Case {
    const char *pName_c;
    const char *pBoards_c;
  } pCase_X[] = {
      {"no switch", "quarlf:model=100,quarlf:model=100"},
      {"switch of another card", "quarlf,mbs"},
      {"one device of the card", "quarlf:model=100,mbs"},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.pName_c);
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(Use(Case_X.pBoards_c, 1));
    // Here the switch has to be paired with the device, so that the second device is the one part
    // missing. Left unpaired, the case would repeat the one before it.
    if (std::string(Case_X.pName_c) == "one device of the card") {
      ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    }
    // An incomplete card is still counted as a board; the refusal comes at the open. A caller
    // cannot conclude from the count that a board will open.
    ASSERT_GE(Count(), 1u);
    Trelvane::Dbg::ClearErrorMessage();
    // A local handle that starts null shows that a refused open hands nothing back, and leaves the
    // fixture's own mBoard out of it.
    void *Handle = nullptr;
    EXPECT_EQ(ZEPERR_FATALERROR, ZEP_OpenBoardHandle(0, &Handle, nullptr, 0));
    EXPECT_EQ(nullptr, Handle);
    EXPECT_NE(std::string::npos, ErrorText().find(CQuarlFBoard::MISSING_COMPONENT_TEXT)) << ErrorText();
  }
}

TEST_F(QuarlFBoardTest, SwitchThatFailsToOpenStopsTheBoard) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100,quarlf:model=100,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(1u, Count());
  // The listing saw the switch; it goes away before the board opens.
  std::unique_ptr<CBoard> pBoard_X = StaticBoardFactory<CQuarlFBoard>::BoardCreateInstance(BoardDescription());
  // The order matters: the listing has already tied the switch to the board, so the open gets past
  // the missing-part check and fails on the switch itself, with a different error text.
  ASSERT_TRUE(SetRemoved("kavra-mbs0", true));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, pBoard_X->OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Failed to open the PCIe switch board.")) << ErrorText();
  // Nothing of the devices stays open.
  uint32_t Open_UL = 99;
  ASSERT_TRUE(DescriptorCount(Node(0), &Open_UL));
  EXPECT_EQ(0u, Open_UL);
}

TEST_F(QuarlFBoardTest, BoardWideAnswersFoldOverTheDevices) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:tx=4,quarlf:model=100:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  // The hottest device gives the board's temperature.
  ASSERT_TRUE(PokeRegister(Node(1), 1, QUARLF_REG_TEMPERATURE, 0x300));
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_TEMPERATURE, &Value_UL)) << ErrorText();
  EXPECT_EQ(static_cast<uint32_t>(CQuarlFDrvIF::TemperatureOfCode(0x300)), Value_UL);
  // The watchdog goes to both devices; either one's trigger is the board's.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOGTYPE, ZEP_WATCHDOG_TYPE_TX_TRISTATE))
      << ErrorText();
  // The type is set before the period. Both settings are held by the board and written together,
  // as the shadow register check below shows.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 1000)) << ErrorText();
  // A period above 30 s is refused and not kept: a type change re-applies 1000 ms.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 30001));
  // Setting the type again writes the register from the period the board remembers. Had the
  // refused 30001 been stored, the count would become 30001 x 15625 = 468765625 instead of the one
  // for 1000 ms.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOGTYPE, ZEP_WATCHDOG_TYPE_TX_TRISTATE))
      << ErrorText();
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t Shadow_UL = 0;
    ASSERT_TRUE(PeekShadowRegister(Node(k), QUARLF_SHADOW_WATCHDOG, &Shadow_UL));
    // The period is counted in 64 ns ticks, 15625 to a millisecond, so 1000 ms is 15625000. The
    // type and enable flags share the same word, and both devices must hold the same value.
    EXPECT_EQ(15625000u | QUARLF_WATCHDOG_TRISTATE | QUARLF_WATCHDOG_ENABLE, Shadow_UL) << k;
  }
  // Set on the second device alone, so the answer of 1 proves that the board looks beyond its
  // first device.
  ASSERT_TRUE(PokeProperty(Node(1), QUARLF_PROP_WATCHDOG_TRIGGERED, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // One device removed: the board reports it once a request met it.
  ASSERT_TRUE(SetRemoved(Node(1), true));
  // The temperature has to be asked of both devices, so one missing device fails the whole request
  // instead of giving the other's value. That failed request is what raises the removed flag
  // checked next.
  EXPECT_NE(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_TEMPERATURE, &Value_UL));
  EXPECT_EQ(1u, Board()->GetBoardIsRemoved());
  // The device comes back while the board is still open, so that later calls on the handle find it
  // again.
  ASSERT_TRUE(SetRemoved(Node(1), false));
}

} // namespace

TEST_F(QuarlFBoardTest, BoardModelStopsAtTheFirstDeviceThatRefusesIt) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100,quarlf:model=100,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // The log is emptied after the open, whose own property requests would otherwise be counted with
  // those of SetBoardModel.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetBoardModel(100));
  // One write to each device.
  EXPECT_EQ(1u, CountRequests(IOCTL_DRIVER_PROPERTY, Node(0)));
  EXPECT_EQ(1u, CountRequests(IOCTL_DRIVER_PROPERTY, Node(1)));
  // The second device refuses: the first keeps the new model, the board's
  // record does not change, and the failing device is named.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, -1, Node(1)));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, pBoard_X->SetBoardModel(97));
  // Faults are lifted before the properties are read back, so that the checks do not run into the
  // injected error.
  ClearFaults();
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Failed to set board model on DrvIF 1"))
      << Trelvane::Dbg::GetErrorMessage();
  uint32_t Model_UL = 0;
  ASSERT_TRUE(PeekProperty(Node(0), DRVPROP_BOARD_MODEL, &Model_UL));
  // There is no rollback: after the failure the devices hold 97 and 100, and the board still
  // answers 100. A caller that gets an error here must set the model again to bring the devices
  // back in line.
  EXPECT_EQ(97u, Model_UL);
  ASSERT_TRUE(PeekProperty(Node(1), DRVPROP_BOARD_MODEL, &Model_UL));
  EXPECT_EQ(100u, Model_UL);
  EXPECT_EQ(100u, pBoard_X->GetBoardModelULong());
}

TEST_F(QuarlFBoardTest, ConversionsAndTablesOfTheMaintenanceServices) {
  // Bus type from lane code and generation.
  const uint32_t pBus_UL[][2] = {{0x00000000, 0}, {0x00400000, 3},  {0x00700000, 10}, {0x00A00000, 8},
                                 {0x00E00000, 13}, {0x00F00000, 14}, {0x00D00000, 12}};
  for (const auto &Case_X : pBus_UL)
    EXPECT_EQ(Case_X[1], CQuarlFBoard::BusTypeOfStatus(Case_X[0])) << std::hex << Case_X[0];
  // Fan target: both conversions truncate.
  EXPECT_EQ(0x2A9u, CQuarlFBoard::FanTemperatureCode(60));
  // A round trip loses a degree: 60 becomes code 0x2A9, which reads back as 59. Code that compares
  // a target with its read-back must allow for it.
  EXPECT_EQ(59u, CQuarlFBoard::FanTemperatureOfCode(0x2A9));
  // Columns are model, product version and answer. Models 94 and 100 pass at version 0. Model 70
  // needs a version strictly above 0x202, so 0x202 fails and 0x203 passes. Model 7 fails even at
  // 0xFFFF, as no version gives it fan control.
  const uint32_t pFan_UL[][3] = {{94, 0, 1}, {100, 0, 1}, {70, 0x202, 0}, {70, 0x203, 1},
                                 {84, 0x103, 1}, {98, 0x1FF, 0}, {7, 0xFFFF, 0}};
  for (const auto &Case_X : pFan_UL)
    EXPECT_EQ(Case_X[2], CQuarlFBoard::FanSpeedCtrlMinimumProductVersionRequirement(Case_X[0], Case_X[1]))
        << Case_X[0] << " " << Case_X[1];
  // Configurable groups; a configuration outside the group has no model.
  const uint32_t pConfig_UL[][3] = {{79, 2, 84}, {78, 0, 78}, {71, 0, 72}, {85, 1, 71}, {95, 1, 98},
                                    {98, 2, 0},  {100, 0, 0}, {79, 3, 0}};
  for (const auto &Case_X : pConfig_UL)
    EXPECT_EQ(Case_X[2], CQuarlFBoard::ConfiguredModel(Case_X[0], Case_X[1])) << Case_X[0] << " " << Case_X[1];
}

// The board reads its fabrication information from the first device: the
// product version the reset keeps decides fan control on the models whose
// rule asks for one (model 78: above 0x102).
TEST_F(QuarlFBoardTest, ProductVersionFromTheFabricationInformationDecidesFanControl) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=78", 1));
  // The shift binds tighter than the or, so this adds bit 29 to the simulator's default
  // capabilities. It is done before the first open of the device.
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_B, SimQuarlF_NS::CAPABILITIES_B | 1u << 29));
  {
    // A driver interface of its own writes the information ahead of the board. The block closes it
    // before ZEP_OpenBoardHandle, because the board reads the words during its open and would miss
    // a later write.
    CQuarlFDrvIF DrvIF_X(BoardDescription{}, CQuarlFBoard::DriverDescription(), 0);
    ASSERT_TRUE(DrvIF_X.BoardIsOpened());
    // The product version sits in bits 8 to 23 of the second word: 0x01010300 gives 0x0103. That
    // is one above the 0x102 limit of model 78, the lowest version that turns fan control on.
    uint32_t pFab_UL[3] = {0x02000001, 0x01010300, 0x01FFFF00};
    ASSERT_EQ(0u, DrvIF_X.GetIFabInfo()->IFabInfo_Write(pFab_UL, 3));
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  EXPECT_EQ(0x103u, Property(ZEP_CORE_BP_PRODUCT_VERSION));
  uint32_t pRead_UL[3] = {};
  ASSERT_NE(nullptr, Board()->GetFabInfoDrvIF());
  // Reading through the board's own interface shows that it reaches the same stored words as the
  // one closed above.
  ASSERT_EQ(0u, Board()->GetFabInfoDrvIF()->IFabInfo_Read(pRead_UL, 3));
  EXPECT_EQ(0x01010300u, pRead_UL[1]);
  EXPECT_NE(nullptr, Board()->GetBoardIdDrvIF());
  EXPECT_EQ(1u, Board()->SupportsControlFanSpeed());
  EXPECT_EQ(0u, Board()->MaxDelayForDelayLine());
  // The open and the reads must leave the error text empty, so a line logged by a step that still
  // succeeds would fail here.
  EXPECT_EQ(std::string(), std::string(Trelvane::Dbg::GetErrorMessage()));
}

TEST_F(QuarlFBoardTest, FanAndReadRequestSizeGoToEveryDevice) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100,quarlf:model=100,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // Mode 5 is the highest accepted, as 6 is refused further down. The target is given in degrees
  // and converted to a code before it is written.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->Board_ApplyFanSpeed(5, 60));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetMRRSValue(1));
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t Value_UL = 0;
    ASSERT_TRUE(PeekShadowRegister(Node(k), 63, &Value_UL));
    // One word carries both settings: the target code 0x2A9 in the upper half and mode 5 in the
    // lower. Shadow register 62 holds the read request size just as it was given.
    EXPECT_EQ(0x02A90005u, Value_UL) << k;
    ASSERT_TRUE(PeekShadowRegister(Node(k), 62, &Value_UL));
    EXPECT_EQ(1u, Value_UL) << k;
  }
  uint32_t Mode_UL = 0, Target_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->Board_GetCurrentFanSpeed(&Mode_UL, &Target_UL));
  EXPECT_EQ(5u, Mode_UL);
  // The target is read back from the register code and not from a stored copy, hence 59 for the 60
  // that was applied.
  EXPECT_EQ(59u, Target_UL);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->Board_ApplyFanSpeed(0, 60));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->Board_GetCurrentFanSpeed(&Mode_UL, &Target_UL));
  EXPECT_EQ(0u, Mode_UL);
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->Board_ApplyFanSpeed(6, 60));
  // Only the first pointer is null here, so one missing output is enough for the refusal.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pBoard_X->Board_GetCurrentFanSpeed(nullptr, &Target_UL));
  // A configuration this model has no group for is refused, nothing written.
  EXPECT_EQ(0u, pBoard_X->IsBoardConfigurable());
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->BoardWriteConfig(0));
  // No relay or loopback on any model: each answer is traced under the
  // information bit, with no line in the error text.
  uint32_t Value_UL = 0;
  {
    // The mask is opened just for these calls and put back to 0 after the capture, so that other
    // tests do not print traces.
    GL_DbgMask_UL = DBG_MASK_INFO;
    Trelvane::Dbg::ClearErrorMessage();
    StderrCapture Capture;
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->SetBypassRelay(0, 1));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->GetBypassRelay(0, &Value_UL));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->SetFPGALoopback(1, 0));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->GetFPGALoopbackState(&Value_UL, 0));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->SetActiveLoopback(1));
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pBoard_X->GetActiveLoopbackState(&Value_UL));
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    // The trace prefix names the method and the header it is written in. Moving these bodies out
    // of QuarlFBoard.h changes the text and breaks this check.
    for (const char *pLine_c : {"[SetBypassRelay] [QuarlFBoard.h:", "[GetBypassRelay] [QuarlFBoard.h:"})
      EXPECT_NE(std::string::npos, Trace.find(pLine_c)) << Trace;
    // Each message is expected twice, once from the setter and once from the getter.
    const std::pair<const char *, size_t> pCount_X[] = {{"==INFO: No relay on this board\n", 2},
                                                         {"==INFO: FPGA loopback relay not available\n", 2},
                                                         {"==INFO: Active loopback relay not available\n", 2}};
    for (const auto &Count_X : pCount_X) {
      size_t Found_sz = 0;
      // The search resumes one character past the last hit, so repeated lines are counted one by
      // one.
      for (size_t At_sz = Trace.find(Count_X.first); At_sz != std::string::npos;
           At_sz = Trace.find(Count_X.first, At_sz + 1))
        ++Found_sz;
      EXPECT_EQ(Count_X.second, Found_sz) << Count_X.first << Trace;
    }
    EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
  }
  // The simulated devices sit on PCIe gen 3 with eight lanes; the switch
  // answers no bus type of its own here.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->GetBusType(&Value_UL)) << ErrorText();
  EXPECT_NE(0u, Value_UL);
}

TEST_F(QuarlFBoardTest, BoardTimeAndClockSettingsReachEveryDevice) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:clock_hz=148500000,quarlf:model=100:clock_hz=148500000,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // The board time is latched now, at the counter's frequency.
  AdvanceClockNs(2000000000);
  int64_t Before_LL = 0, Time_LL = 0, After_LL = 0;
  uint32_t Frequency_UL = 0;
  // The clock may move on between calls, so the board's time is held between two direct readings
  // of the first device rather than compared with one value.
  ASSERT_TRUE(ReadBoardTime(Node(0), &Before_LL, &Frequency_UL));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->GetBoardTime(&Time_LL, &Frequency_UL)) << ErrorText();
  ASSERT_TRUE(ReadBoardTime(Node(0), &After_LL, &Frequency_UL));
  EXPECT_EQ(148500000u, Frequency_UL);
  EXPECT_GE(Time_LL, Before_LL);
  EXPECT_LE(Time_LL, After_LL);
  EXPECT_GE(Time_LL, 2 * 148500000ll);
  // The frequency output is required. A null here is a bad argument, whereas the fan query answers
  // ZEPERR_INVALIDPOINTER.
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->GetBoardTime(&Time_LL, nullptr));

  // The system time type: the second device refusing leaves the board's
  // record as it was while the first device already holds the new type.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetSystemTimeType(1));
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, -1, Node(1)));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, pBoard_X->SetSystemTimeType(2));
  ClearFaults();
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Set System time type fails"));
  uint32_t Type0_UL = 0, Type1_UL = 0;
  ASSERT_TRUE(PeekProperty(Node(0), DRVPROP_SYSTEM_TIME_TYPE, &Type0_UL));
  ASSERT_TRUE(PeekProperty(Node(1), DRVPROP_SYSTEM_TIME_TYPE, &Type1_UL));
  // If both public types mapped to the same driver value, the two checks after this one could not
  // tell a written device from an unwritten one.
  EXPECT_NE(Type0_UL, Type1_UL);
  EXPECT_EQ(CBoard::ZEP2DRV_SystemTimeType(2), Type0_UL);
  EXPECT_EQ(CBoard::ZEP2DRV_SystemTimeType(1), Type1_UL);
  // Tick sources and their interrupts.
  EXPECT_EQ(1ull << 53, pBoard_X->GetTickEventIntSrc(0));
  EXPECT_EQ(1ull << 35, pBoard_X->GetTickEventIntSrc(1));
  EXPECT_EQ(0ull, pBoard_X->GetTickEventIntSrc(2));
}

TEST_F(QuarlFBoardTest, MultiCardSyncActsOnTheMasterDevice) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100,quarlf:model=100,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  // The master is the device whose position reads 0: here the second node.
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_DEVICE_POSITION, 1));
  ASSERT_TRUE(PokeProperty(Node(1), QUARLF_PROP_DEVICE_POSITION, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // Node 1 is the first device of the board, and its master.
  EXPECT_EQ(0u, pBoard_X->GetMasterDeviceIndex());
  // Keeps bits 7 and 8, the output source field, so other bits of the register cannot disturb the
  // comparison.
  auto Gcmd = [](uint32_t k) {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(PeekShadowRegister(Node(k), QUARLF_SHADOW_GCMD, &Value_UL));
    return Value_UL & 0x180;
  };
  // The reset made the other device drive its loop-back onto the link.
  EXPECT_EQ(0x80u, Gcmd(0));
  EXPECT_EQ(0u, Gcmd(1));
  // The source goes into the field as it is: 3 << 7 = 0x180. The write reaches the master alone,
  // and the other device keeps the 0x80 it got from the reset.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetMultiCardSyncOutputSrc(3));
  EXPECT_EQ(0x180u, Gcmd(1));
  EXPECT_EQ(0x80u, Gcmd(0));

  // The format seen on the link, from the master's registers only.
  uint32_t Standard_UL = 0x1234, Divisor_UL = 0x5678;
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, pBoard_X->SDI_GetMulticardSyncFormat(&Standard_UL, &Divisor_UL));
  EXPECT_EQ(0x1234u, Standard_UL);
  // The register holds the standard in another numbering, so it is built with the library's own
  // conversion. The code belongs at bit 8 and up, hence the shift below.
  const uint32_t Code_UL = static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(static_cast<SDI_VIDEOSTD>(20)));
  ASSERT_TRUE(PokeRegister(Node(1), 1, QUARLF_REG_REFERENCE_FORMATS, Code_UL << 8));
  // The format code alone is not enough: the query failed before this flag was up. Both registers
  // are set on Node(1), so reading the other device would fail.
  ASSERT_TRUE(PokeRegister(Node(1), 1, QUARLF_REG_GSTS, QUARLF_GSTS_MCS_PRESENT));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_GetMulticardSyncFormat(&Standard_UL, &Divisor_UL)) << ErrorText();
  // The expected standard and divisor come from one conversion call, so the line that fills
  // Divisor_i has to run before the divisor is compared.
  int32_t Divisor_i = 0;
  EXPECT_EQ(static_cast<uint32_t>(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(20), &Divisor_i)), Standard_UL);
  EXPECT_EQ(static_cast<uint32_t>(Divisor_i), Divisor_UL);
}

// Neither device reads position 0: no master is found, and the reset gives
// the multi-card sync output to the first device. Every device copies its
// three register pairs.
TEST_F(QuarlFBoardTest, ResetWithoutAMasterDeviceAndTheRegisterCopiesOfEveryDevice) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100,quarlf:model=100,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  // The listing paired the devices; their positions change before the open.
  std::unique_ptr<CBoard> pOwned_X = StaticBoardFactory<CQuarlFBoard>::BoardCreateInstance(BoardDescription());
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_DEVICE_POSITION, 1));
  ASSERT_TRUE(PokeProperty(Node(1), QUARLF_PROP_DEVICE_POSITION, 2));
  // Each pair is source offset, then destination offset, both in BAR 1.
  const uint32_t pCopy_UL[][2] = {{0x8, 0x18}, {0xA0, 0x100}, {0x5B8, 0x490}};
  // The values tell device and pair apart: the third pair of the second device gets 0x2002. They
  // are stored before the open because the copy is made during it.
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t i = 0; i < 3; ++i)
      ASSERT_TRUE(PokeRegister(Node(k), 1, pCopy_UL[i][0], 0x1000 * (k + 1) + i));
  ASSERT_EQ(ZEPERR_NOERROR, pOwned_X->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  auto *pBoard_X = static_cast<CQuarlFBoard *>(pOwned_X.get());
  ASSERT_EQ(2u, pBoard_X->GetNbDrvIF());
  // NO_MASTER is a valid state of an open board, so code that uses the master index must check for
  // it before indexing a device.
  EXPECT_EQ(CQuarlFBoard::NO_MASTER, pBoard_X->GetMasterDeviceIndex());
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(Node(0), QUARLF_SHADOW_GCMD, &Value_UL));
  EXPECT_EQ(0x80u, Value_UL & 0x180);
  ASSERT_TRUE(PeekShadowRegister(Node(1), QUARLF_SHADOW_GCMD, &Value_UL));
  // Just one device may hold the field: the first has 0x80, so the second must stay at 0.
  EXPECT_EQ(0u, Value_UL & 0x180);
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t i = 0; i < 3; ++i) {
      // 0x18 is read as the FPGA's version; the simulator keeps what was written there.
      const uint32_t At_UL = pCopy_UL[i][1] == 0x18 ? SimQuarlF_NS::INTERRUPT_ACK_STORE : pCopy_UL[i][1];
      ASSERT_TRUE(PeekRegister(Node(k), 1, At_UL, &Value_UL));
      EXPECT_EQ(0x1000 * (k + 1) + i, Value_UL) << "device " << k << " to " << pCopy_UL[i][1];
    }
  // The pulse offsets are those of the first device's model.
  EXPECT_EQ(&GL_QuarlF_T4B_ppV_PulseOffset_i, &pBoard_X->GetOffsetTable());
}

TEST_F(QuarlFBoardTest, PhaseLatchThatNeverEndsIsATimeOut) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFDrvIF *pDrvIF_X = Board()->GetDrvIFByIndex(0);
  // The first latch succeeds with the busy flag down. This shows that the timeout below comes from
  // the flag, which nothing clears once it is set.
  ASSERT_EQ(0u, pDrvIF_X->Board_LatchPhase());
  ASSERT_TRUE(PokeRegister(Node(0), 1, QUARLF_REG_GSTS, QUARLF_GSTS_LATCH_BUSY));
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_TIMEOUT), pDrvIF_X->Board_LatchPhase());
  // Phase registers of both banks; other channels and circuits have none.
  ASSERT_TRUE(PokeRegister(Node(0), 1, 0xF8 + 8 * 7, 77));
  ASSERT_TRUE(PokeRegister(Node(0), 1, 0x510 + 8 * 3, 1103));
  ASSERT_TRUE(PokeRegister(Node(0), 1, QUARLF_REG_GENLOCK_PHASE, 42));
  EXPECT_EQ(77u, pDrvIF_X->Channel_SdiRx_GetPhase(7));
  EXPECT_EQ(1103u, pDrvIF_X->Channel_SdiRx_GetPhase(11));
  // All ones stands for no phase. Channel 12 is the first past the second bank, and genlock
  // circuit 1 has no register either.
  EXPECT_EQ(0xFFFFFFFFu, pDrvIF_X->Channel_SdiRx_GetPhase(12));
  EXPECT_EQ(42u, pDrvIF_X->Genlock_GetPhase(0));
  EXPECT_EQ(0xFFFFFFFFu, pDrvIF_X->Genlock_GetPhase(1));
  // Virtual genlock increment: bit 31 for the 1/1.001 clock.
  ASSERT_EQ(0u, pDrvIF_X->Board_SetVirtualGnlkIncrement(193273528, 1, 0));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekRegister(Node(0), 1, QUARLF_REG_VIRTUAL_GENLOCK, &Value_UL));
  EXPECT_EQ(193273528u | 0x80000000u, Value_UL);
  // Bit 31 of the increment is dropped: 0x80000001 with a flag of 0 is stored as 1. A value that
  // is too large therefore cannot switch the clock by accident.
  ASSERT_EQ(0u, pDrvIF_X->Board_SetVirtualGnlkIncrement(0x80000001, 0, 0));
  ASSERT_TRUE(PeekRegister(Node(0), 1, QUARLF_REG_VIRTUAL_GENLOCK, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
}

TEST_F(QuarlFBoardTest, TransportWordDualOffsetsAndInterfacesOnTheServingDevice) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  // These properties feed the transport word and the dual offsets, so they are in place before the
  // open. They are set on the first device only, the one the board takes them from.
  ASSERT_TRUE(PokeProperty(Node(0), 364, 4));
  ASSERT_TRUE(PokeProperty(Node(0), 365, 0x11));
  ASSERT_TRUE(PokeProperty(Node(0), 367, 0x42));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  // The lowest byte is property 364 (4 links) and the highest is property 365 (0x11). The middle
  // bytes are the links of one stream and the streams that fit: 2 and 2 for 6G, 4 and 1 for 12G,
  // with a product of 4 in both cases.
  EXPECT_EQ(0x11020204u, pBoard_X->SDI_Get6Gor12GTransportMode(ZEP_INTERFACE_6G_2081_10));
  EXPECT_EQ(0x11010404u, pBoard_X->SDI_Get6Gor12GTransportMode(ZEP_INTERFACE_12G_2082_10));
  // With the offsets byte 0x42: four-link fill and key 4, other dual 2.
  const uint32_t KEY_PACKING = 1;
  EXPECT_EQ(4u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL, KEY_PACKING));
  EXPECT_EQ(2u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_HD_DUAL, KEY_PACKING));
  // Without a key the offset is 1, the next channel, whatever the offsets byte holds.
  EXPECT_EQ(1u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_HD_DUAL, 0));

  // TX channel 5 of the board is the second device's channel 1.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetInterface(1, 5, ZEP_INTERFACE_12G_2082_10, 0, ZEP_VIDEOSTD_3840x2160p_60Hz))
      << ErrorText();
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(Node(1), QUARLF_SHADOW_TX_SCENARIO_0, &Value_UL));
  // The scenario word has 4 bits a channel. The second device sees its local channel 1, so the
  // value 7 lands at bit 4, and the first device's word must stay 0.
  EXPECT_EQ(7u << 4, Value_UL);
  ASSERT_TRUE(PeekShadowRegister(Node(0), QUARLF_SHADOW_TX_SCENARIO_0, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  // Eight TX channels make 7 the last one, so 8 is refused before any device is chosen.
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SetInterface(1, 8, ZEP_INTERFACE_12G_2082_10, 0, 0));

  // Columns are index, RX delay and TX delay. Index 5 is past the table and answers 0 for both.
  const uint32_t pDelay_UL[][3] = {{0, 6, 17}, {1, 19, 43}, {2, 16, 50}, {3, 0, 18}, {4, 0, 23}, {5, 0, 0}};
  for (const auto &Case_X : pDelay_UL) {
    EXPECT_EQ(Case_X[1], CQuarlFBoard::GetRxDelay(Case_X[0]));
    EXPECT_EQ(Case_X[2], CQuarlFBoard::GetTxDelay(Case_X[0]));
  }
}

TEST_F(QuarlFBoardTest, DualOffsetsWithoutTheOffsetsByteAndATransportWordWithBadLinks) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  // Three links do not divide into the four a 12G stream needs, which is what the last check is
  // about.
  ASSERT_TRUE(PokeProperty(Node(0), 364, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  const uint32_t RGBA_32 = 9;
  // Without the offsets byte, a dual interface with a key packing falls back to an offset of 4. An
  // interface that is not dual has no second stream and gets 0.
  EXPECT_EQ(4u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_12G_2082_10_DUAL, RGBA_32));
  EXPECT_EQ(0u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_12G_2082_10, RGBA_32));
  EXPECT_EQ(4u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_3G_B_DL_425_1_DUAL, RGBA_32));
  // Without a key this interface needs no second channel, so its offset is 0, unlike the 1 of the
  // 3G-A dual below.
  EXPECT_EQ(0u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_3G_B_DL_425_1_DUAL, 0));
  EXPECT_EQ(1u, pBoard_X->SDI_GetDualInterfaceChannelOffset(ZEP_INTERFACE_3G_A_DUAL, 0));
  Trelvane::Dbg::ClearErrorMessage();
  // The word still carries the link count in its lowest byte and 1 in its highest, but both middle
  // bytes stay 0. The problem is reported through the error text, not through the returned value.
  EXPECT_EQ(3u | (1u << 24), pBoard_X->SDI_Get6Gor12GTransportMode(ZEP_INTERFACE_12G_2082_10));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("Incorrect number of physical links necessary for a 12G stream."));
}

namespace {

SDI_RX_START_PARAM RxStart(uint32_t Interface_UL, uint32_t Packing_UL) {
  // Zeroed first, so uncoupled, no delay and no line padding are the defaults. Tests then change
  // just the fields they are about.
  SDI_RX_START_PARAM Param_X{};
  Param_X.ProcMode_UL = ZEP_SDI_STPROC_JOINED;
  Param_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080p_60Hz;
  Param_X.BufferPacking_E = Packing_UL;
  Param_X.Interface_E = Interface_UL;
  return Param_X;
}

} // namespace

TEST_F(QuarlFBoardTest, ReceiveStartRecordCountsTheLinksOfTheInterface) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  // Four links, as in the transport word: this is what makes one 12G link count as four below.
  ASSERT_TRUE(PokeProperty(Node(0), 364, 4));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);

  // The link code is the power of two of the link count: 1 link is 0, 2 are 1, 4 are 2 and 8 are
  // 3. Coupling doubles the count and 4K coupling multiplies it by four. A coupled 12G stream is 4
  // x 2 = 8 links, code 3.
  struct Case {
    uint32_t Interface_UL, Coupled_B, Coupled4K_B, LinkCode_UL, SubLinks_UL;
  };
  const Case pCase_X[] = {
      {ZEP_INTERFACE_HD_DUAL, 0, 0, 1, 1},
      {ZEP_INTERFACE_HD_DUAL, 1, 0, 2, 1},
      {ZEP_INTERFACE_3G_A_425_1, 0, 0, 0, 1},
      {ZEP_INTERFACE_3G_A_425_1, 1, 0, 1, 1},
      {ZEP_INTERFACE_3G_A_425_1, 0, 1, 2, 1},
      {ZEP_INTERFACE_3G_B_DL_425_1, 0, 0, 0, 2},
      // The transport word (four links) multiplies a 12G link by 4, a 6G one by 2.
      {ZEP_INTERFACE_12G_2082_10, 0, 0, 2, 1},
      {ZEP_INTERFACE_6G_2081_10, 0, 0, 1, 2},
      {ZEP_INTERFACE_12G_2082_10, 1, 0, 3, 1},
  };
  for (const Case &C_X : pCase_X) {
    SDI_RX_START_PARAM Param_X = RxStart(C_X.Interface_UL, ZEP_BUFPACK_VIDEO_YUV422_8);
    Param_X.Coupled_B = C_X.Coupled_B;
    Param_X.Coupled4K_B = C_X.Coupled4K_B;
    // The record is left uninitialised on purpose of nothing but the call, so each field checked
    // below has to be written by the conversion.
    _SDI_RX_CHANNEL_START_PARAM Record_X;
    ASSERT_EQ(1u, pBoard_X->ConvertRxParamsForDrvIF(2, Param_X, &Record_X));
    EXPECT_EQ(C_X.LinkCode_UL, Record_X.LinkCode_UL) << C_X.Interface_UL << " " << C_X.Coupled_B << C_X.Coupled4K_B;
    EXPECT_EQ(C_X.SubLinks_UL, Record_X.SubLinks_c) << C_X.Interface_UL;
    // The mode has three values: 0 uncoupled, 1 coupled, 2 for 4K coupling.
    EXPECT_EQ(C_X.Coupled4K_B ? 2u : C_X.Coupled_B, Record_X.CoupledMode_UL);
  }

  // The common fields of a 1080p capture.
  SDI_RX_START_PARAM Param_X = RxStart(ZEP_INTERFACE_3G_A_425_1, ZEP_BUFPACK_VIDEO_YUV422_8);
  Param_X.Delay_UL = 3;
  Param_X.LinkSpacing_UB = 2;
  _SDI_RX_CHANNEL_START_PARAM Record_X;
  pBoard_X->ConvertRxParamsForDrvIF(2, Param_X, &Record_X);
  EXPECT_EQ(1u, Record_X.DataType_UL);
  EXPECT_EQ(2u, Record_X.ChannelIdx_UL);
  EXPECT_EQ(1u, Record_X.FrameEnable_B);
  EXPECT_EQ(3u, Record_X.Delay_UL);
  EXPECT_EQ(2u, Record_X.CoupledSpacing_c);
  EXPECT_EQ(1920u, Record_X.ActiveWidth_UL);
  ASSERT_NE(nullptr, Record_X.pVidStdCharacteristics);
  EXPECT_EQ(1080u, Record_X.pVidStdCharacteristics->ActiveLines);
  // An 8-bit 4:2:2 line is 1920 x 2 = 3840 bytes, exactly 60 x 64, so no padding is called for.
  EXPECT_EQ(0u, Record_X.GraphicPadding_B);
  EXPECT_EQ(0u, Record_X.NoPaddingBigEndian_B);

  // A raw stream is 10-bit 4:2:2 whatever its packing.
  Param_X = RxStart(ZEP_INTERFACE_3G_A_425_1, ZEP_BUFPACK_VIDEO_YUV422_8);
  // The packing stays 8-bit, so the data format 2 can come only from the raw mode.
  Param_X.ProcMode_UL = ZEP_SDI_STPROC_RAW;
  pBoard_X->ConvertRxParamsForDrvIF(0, Param_X, &Record_X);
  EXPECT_EQ(2u, Record_X.DataFormat_E);

  // 720 lines of 1280 10-bit pixels leave lines that are not 64-byte multiples:
  // padded when line padding is asked, not otherwise.
  Param_X = RxStart(ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10);
  // A line of 1280 pixels at 16 bytes for 6 pixels is about 3413 bytes, which 64 does not divide.
  Param_X.VideoStd_E = ZEP_VIDEOSTD_S296M_720p_60Hz;
  pBoard_X->ConvertRxParamsForDrvIF(0, Param_X, &Record_X);
  EXPECT_EQ(0u, Record_X.GraphicPadding_B);
  Param_X.LinePadding_UL = 1;
  pBoard_X->ConvertRxParamsForDrvIF(0, Param_X, &Record_X);
  EXPECT_EQ(1u, Record_X.GraphicPadding_B);
}

TEST_F(QuarlFBoardTest, TransmitStartRecordSizesTheTransferUnit) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);

  // The frame size is the unit of one transfer, so it shrinks with the low latency mode: mode 1
  // halves it and mode 2 quarters it. For 10-bit that is 5529600 / 4 = 1382400 bytes.
  struct Case {
    uint32_t ProcMode_UL, Packing_UL, LowLatency_UL, DataType_UL, FrameSize_UL;
  };
  const Case pCase_X[] = {
      {ZEP_SDI_STPROC_JOINED, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 7, 1920 * 1080 * 2},
      {ZEP_SDI_STPROC_JOINED, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 7, 1920 * 1080},
      {ZEP_SDI_STPROC_JOINED, ZEP_BUFPACK_VIDEO_YUV422_10, 2, 7, 1920 * 1080 / 6 * 16 / 4},
      // A raw stream carries the whole 2200 x 1125 raster as 10-bit 4:2:2.
      {ZEP_SDI_STPROC_RAW, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 9, 2200 * 1125 / 6 * 16},
  };
  for (const Case &C_X : pCase_X) {
    SDI_TX_START_PARAM Param_X{};
    Param_X.ProcMode_UL = C_X.ProcMode_UL;
    Param_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080p_60Hz;
    // The divisor is 1001 so that the two standards in the record can differ: one follows the
    // divisor, while the other is expected as for a divisor of 1.
    Param_X.ClkDiv_E = ZEP_CLOCKDIV_1001;
    Param_X.BufferPacking_E = C_X.Packing_UL;
    Param_X.Interface_E = ZEP_INTERFACE_3G_A_425_1;
    Param_X.LowLatencyMode_E = C_X.LowLatency_UL;
    Param_X.NbChannels_UL = 1;
    Param_X.Genlocked_B = 1;
    Param_X.GnlkIdx_UL = 1;
    _SDI_TX_CHANNEL_START_PARAM Record_X;
    ASSERT_EQ(1u, pBoard_X->ConvertTxParamsForDrvIF(3, Param_X, &Record_X));
    EXPECT_EQ(C_X.DataType_UL, Record_X.DataType_UL);
    EXPECT_EQ(C_X.FrameSize_UL, Record_X.FrameSize_UL) << C_X.ProcMode_UL << " " << C_X.LowLatency_UL;
    // No line padding is requested, so none may be added to the sizes above.
    EXPECT_EQ(0u, Record_X.PaddingSize_UL);
    EXPECT_EQ(static_cast<uint32_t>(ZEP2SDI_VideoStd(ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_CLOCKDIV_1001)),
              Record_X.VideoStd_E);
    EXPECT_EQ(static_cast<uint32_t>(ZEP2SDI_VideoStdNoDowngrade(ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_CLOCKDIV_1)),
              Record_X.VideoStdNoDowngrade_E);
    EXPECT_EQ(3u, Record_X.ChannelIdx_UL);
    EXPECT_EQ(1u, Record_X.CoupledLinks_UL);
    EXPECT_EQ(1u, Record_X.Genlock_B);
    EXPECT_EQ(1u, Record_X.GenlockIdx_UL);
  }
}

// A padding of 32 pixels or more gives one 32-byte group of pixels back:
// 720p 10-bit lines padded to 256 bytes need 64 pixels, 52 are sent.
TEST_F(QuarlFBoardTest, TransmitPaddingOfThirtyTwoPixelsOrMore) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  SDI_TX_START_PARAM Param_X{};
  Param_X.ProcMode_UL = ZEP_SDI_STPROC_JOINED;
  Param_X.VideoStd_E = ZEP_VIDEOSTD_S296M_720p_60Hz;
  Param_X.ClkDiv_E = ZEP_CLOCKDIV_1;
  Param_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10;
  Param_X.Interface_E = ZEP_INTERFACE_HD_292_1;
  Param_X.NbChannels_UL = 1;
  // 1344 pixels make 3584 bytes, the next multiple of 256 above 1280 pixels, hence 64 pixels of
  // padding. A 32-byte group holds 12 pixels, and 64 - 12 = 52.
  Param_X.LinePadding_UL = 256;
  _SDI_TX_CHANNEL_START_PARAM Record_X;
  ASSERT_EQ(1u, Board()->ConvertTxParamsForDrvIF(0, Param_X, &Record_X));
  EXPECT_EQ(52u, Record_X.PaddingSize_UL);
  // The frame size includes the reduced padding: 1332 x 720 / 6 x 16 = 2557440 bytes, or 3552 a
  // line, 32 short of 3584.
  EXPECT_EQ((1280u + 52) * 720 / 6 * 16, Record_X.FrameSize_UL);
}

// A companion card type the public enumeration does not name is refused
// with its value in the text, the card never asked for.
TEST_F(QuarlFBoardTest, UnknownCompanionCardTypeIsNamedInTheError) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  // Starts at -1, neither present nor absent, to show that a refused type leaves the output
  // untouched.
  int32_t Present_i = -1;
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), ZEP_DetectCompanionCard(mBoard, static_cast<ZEP_COMPANION_CARD_TYPE>(5), &Present_i));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid companion card type value (00000005h)")) << ErrorText();
  EXPECT_EQ(-1, Present_i);
}
