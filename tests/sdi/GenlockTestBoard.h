/*
 * Routes the genlock and black-burst operations of the SDI test board into the components, whose
 * driver interfaces write the simulated registers. An operation typically looks up its component,
 * converts the public value to the driver's, makes the call and turns the driver status back into
 * a ZEPERR code. The components are created as the board opens, so anything that decides their
 * presence must be set beforehand. The fixture prepares the simulated node first, then opens such
 * a board on it, and gives tests the register writes and shadow registers to check the outcome.
 */
#pragma once
// A test-only SDI platform with a genlock circuit and a black-burst output:
// the SDI test board whose genlock and black-burst board operations go
// through the genlock and black-burst components, over the register-selected
// genlock driver interface and the black-burst driver interface on the
// simulated board's registers (the places of driver/Genlock/GenlockTestSupport.h).
// A firmware loopback can be switched on a test's word.

#include "driver/Genlock/GenlockTestSupport.h"
#include "sdi/SdiTestFixture.h"

#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"

class CGenlockTestBoard : public CSdiTestBoard {
public:
  // Delays and pulse table of the test platform: the RX path 10 samples per
  // rate class step, the TX path 4; pulses 100 (black burst) and 300.
  static int32_t RxDelay(SDI_SAMPLE_RATE Rate_E) { return 10 * (1 + static_cast<int32_t>(Rate_E)); }
  // Gives 4 for SD and 8 for HD, in samples of that rate.
  static int32_t TxDelay(SDI_SAMPLE_RATE Rate_E) { return 4 * (1 + static_cast<int32_t>(Rate_E)); }
  // The table is built on first use and lives until the program ends, so the reference stays valid
  // for every component that gets it. All rows are equal, which makes the expected offsets depend
  // on the pulse column and not on the row.
  static const CGenlockComponent::PulseOffsetTable &PulseOffsets() {
    static const CGenlockComponent::PulseOffsetTable Table_X = [] {
      CGenlockComponent::PulseOffsetTable T_X{};
      for (auto &Row_X : T_X)
        Row_X = {100, 300};
      return T_X;
    }();
    return Table_X;
  }

  // One circuit, so a component with index 1 is refused when it is asked to program its timing
  // generator.
  CGenlockTestBoard() { mGenlocks_UL = 1; }
  // Closes here because, once the base destructor runs, the overrides and driver interfaces of
  // this class are gone.
  ~CGenlockTestBoard() override { CloseBoard(); }

  // Read when the components are created, so it has to be changed before OpenBoard, as the
  // Configure callback of OpenGenlockBoard does.
  bool mWithGenlockHardware_B = true;
  uint32_t mLoopbackOn_UL = 0; // firmware loopback 0
  IGenlockComponent *Genlock() { return GetComponent<IGenlockComponent>(0); }
  IOutBlackburstComponent *Blackburst() { return GetComponent<IOutBlackburstComponent>(0); }

  uint32_t SupportsFirmwareLoopback() override { return 1; }
  uint32_t GetFPGALoopbackState(uint32_t *pValue_UL, uint32_t Index_UL) override {
    *pValue_UL = Index_UL == 0 ? mLoopbackOn_UL : 0;
    return ZEPERR_NOERROR;
  }

  // ---- The SDI contract through the components ---------------------------------------------
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t n) override {
    IGenlockComponent *pGenlock = GetComponent<IGenlockComponent>(n);
    int32_t Driver_i = ZEP2DRV_GenlockClockSource(Source_UL);
    // A negative conversion result means the public value has no driver source.
    if (pGenlock == nullptr || Driver_i < 0)
      return ZEPERR_BADARG;
    return DrvSts2ZEPErr(pGenlock->SetGenlockSource(static_cast<GENLOCK_CLOCK_SOURCE>(Driver_i)));
  }
  uint32_t SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t n) override {
    IGenlockComponent *pGenlock = GetComponent<IGenlockComponent>(n);
    if (pGenlock == nullptr)
      return ZEPERR_BADARG;
    // The divisor helps choose the standard, so it has to be current before this call. The result
    // is passed both as the standard and as its reference.
    SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(Std_UL, mClockDivisor_UL);
    return DrvSts2ZEPErr(pGenlock->SetGenlockVideoStd(Std_E, Std_E, static_cast<GENLOCK_CLOCK_DIVISOR>(mClockDivisor_UL)));
  }
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t n) override {
    // The base board handles the request first and its result is dropped; the status returned
    // comes from the component.
    CSdiTestBoard::SDI_SetMtgVidStd(Std_UL, n);
    IGenlockComponent *pGenlock = GetComponent<IGenlockComponent>(n);
    if (pGenlock == nullptr)
      return ZEPERR_BADARG;
    uint32_t Status_UL = pGenlock->SetMtgVideoStd(ZEP2SDI_VideoStd(Std_UL, mClockDivisor_UL), 0);
    // The black-burst output gets the standard the generator really runs, not the requested one: a
    // PAL request, for instance, ends as the 25 Hz 3G carrier. After a failure it is left alone.
    if (Status_UL == 0 && Blackburst())
      Blackburst()->SetMtgVideoStandard(pGenlock->GetMtgVideoStd());
    return DrvSts2ZEPErr(Status_UL);
  }
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t n) override {
    IGenlockComponent *pGenlock = GetComponent<IGenlockComponent>(n);
    return pGenlock ? DrvSts2ZEPErr(pGenlock->SetGenlockOffset(Offset_UL)) : uint32_t(ZEPERR_BADARG);
  }
  uint32_t SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pStdOk_UL, uint32_t n) override {
    IGenlockComponent *pGenlock = GetComponent<IGenlockComponent>(n);
    if (pGenlock == nullptr)
      return ZEPERR_BADARG;
    int Reference_i = 0, Locked_i = 0;
    // The status can be ignored, since the component reports 0 for both values when the driver
    // fails. The raw words are reduced to 0 or 1 below.
    pGenlock->DetectGenlockStatus(&Reference_i, &Locked_i);
    *pLocked_UL = Locked_i != 0;
    *pStdOk_UL = Reference_i != 0;
    return ZEPERR_NOERROR;
  }
  // On a board without the component the lookup also leaves "Component not found" in the error
  // text.
  uint32_t SDI_SupportsBlackbustOutput() override { return Blackburst() != nullptr; }
  uint32_t SDI_SetBlackburstOutputSrc(uint32_t Source_UL) override {
    int32_t Driver_i = ZEP2DRV_OutBlackburstClockSource(Source_UL);
    if (Driver_i < 0)
      return ZEPERR_BADARG;
    return DrvSts2ZEPErr(Blackburst()->SetBlackburstOutputSrc(static_cast<BLACKBURST_OUTPUT_SOURCE>(Driver_i)));
  }
  uint32_t SDI_GetBlackburstOutputSrc(uint32_t *pSource_UL) override {
    BLACKBURST_OUTPUT_SOURCE Source_E = BLACKBURST_OUTPUT_SOURCE_DISABLED;
    uint32_t Status_UL = Blackburst()->GetBlackburstOutputSrc(&Source_E);
    *pSource_UL = DRV2ZEP_OutBlackburstClockSource(Source_E);
    return DrvSts2ZEPErr(Status_UL);
  }
  uint32_t SDI_SetBlackburstOutputVidStd(uint32_t Std_UL) override {
    // The divisor is fixed at 0 here, so the clock family of the genlock does not affect the
    // output standard.
    return DrvSts2ZEPErr(Blackburst()->SetBlackburstOutputVidStd(ZEP2SDI_VideoStd(Std_UL, 0)));
  }
  uint32_t SDI_GetBlackburstOutputVidStd(uint32_t *pStd_UL) override {
    SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
    uint32_t Status_UL = Blackburst()->GetBlackburstOutputVidStd(&Std_E);
    *pStd_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(Std_E, nullptr));
    return DrvSts2ZEPErr(Status_UL);
  }
  uint32_t SDI_GetBlackburstOutputStatus(uint32_t *pLocked_UL) override {
    int Locked_i = 0;
    uint32_t Status_UL = Blackburst()->GetBlackburstOutputStatus(&Locked_i);
    *pLocked_UL = static_cast<uint32_t>(Locked_i);
    return DrvSts2ZEPErr(Status_UL);
  }

protected:
  uint32_t NumberOfFPGALoopback() override { return 1; }
  void CreateBoardSpecificComponents() override {
    CSdiTestBoard::CreateBoardSpecificComponents();
    if (!mWithGenlockHardware_B)
      return;
    using namespace GenlockTest_NS;
    CSkelDrvIF &DrvIF_X = *GetDrvIF(0);
    // Has to exist before the genlock driver interface, which is handed a reference to it.
    mpScp_X = std::make_unique<CScpSdiIF>(&DrvIF_X, SCP_PARAMS);
    CGenlockParams P_X = GenlockParams(DrvIF_X);
    mpGenlockDrvIF_X = std::make_unique<Genlock_NS::CGenlockByRegisterDrvIF>(DrvIF_X, P_X.Gcmd_X, P_X.Gsts_X, P_X.Vtg_X,
                                                                             P_X.Vg_X, P_X.Offset_X, *mpScp_X);
    // The offset parameters show up in the register word: 0xE moved up 24 bits is 0x0E000000, and
    // with 0x00800000 it sits above the offset value.
    mpBlackburstDrvIF_X = std::make_unique<OutBlackburst_NS::COutBlackburstDrvIF>(
        DrvIF_X, OutBlackburst_NS::GcmdParamsIn{SHREG_BB_GCMD, BB_START, BB_RESET, BB_GENLOCK_ENABLE},
        OutBlackburst_NS::GstsParamsIn{DrvIF_X.Register_Factory(0, REG_BB_STATUS), BB_LOCK_MASK},
        OutBlackburst_NS::VtgParamsIn{DrvIF_X.Register_Factory(0, REG_BB_VTG), CROSS_PATTERN, INTEGER_CLOCK},
        OutBlackburst_NS::OffsetParamsIn{DrvIF_X.Register_Factory(0, REG_BB_OFFSET), 24, 0x0F000000, 0x00800000, 0xE});
    InsertComponent<IGenlockComponent>(std::make_unique<CGenlockComponent>(0, *this, *this, *mpGenlockDrvIF_X, RxDelay,
                                                                           TxDelay, PulseOffsets()),
                                       0);
    InsertComponent<IOutBlackburstComponent>(std::make_unique<COutBlackburstComponent>(*mpBlackburstDrvIF_X), 0);
  }

private:
  // Members are destroyed in reverse order, so the genlock driver interface goes before the
  // mpScp_X object it was given.
  std::unique_ptr<CScpSdiIF> mpScp_X;
  std::unique_ptr<Genlock_NS::CGenlockByRegisterDrvIF> mpGenlockDrvIF_X;
  std::unique_ptr<OutBlackburst_NS::COutBlackburstDrvIF> mpBlackburstDrvIF_X;
};

// The SDI fixture with board 0 opened through the genlock platform, its
// genlock model laid over the platform's registers.
class GenlockTest : public StreamTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    // The base fixture's board is released before board 0 is opened again through the genlock
    // platform.
    mpBoard.reset();
    for (uint32_t Property_UL : {SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_4K,
                                 SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_8K})
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), Property_UL, 0xFFFFFFFF));
    // Laid down before the board opens, so that register writes from then on meet the model.
    ASSERT_TRUE(SimControl_NS::SetGenlockLayout(Node(0), GenlockTest_NS::Layout()));
    ASSERT_NO_FATAL_FAILURE(OpenGenlockBoard());
  }
  void TearDown() override {
    mpGnlk.reset();
    StreamTest::TearDown();
  }
  // Can be called again within a test to swap the board. The explicit reset destroys the old board
  // before the new one is constructed, whereas the assignment alone would do it afterwards.
  void OpenGenlockBoard(const std::function<void(CGenlockTestBoard &)> &Configure = nullptr) {
    mpGnlk.reset();
    mpGnlk = std::make_unique<CGenlockTestBoard>();
    if (Configure)
      Configure(*mpGnlk);
    ASSERT_EQ(ZEPERR_NOERROR, mpGnlk->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
  void *GnlkBoard() { return mpGnlk->GetHandle(); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
  // Returns the words written to one register, oldest first, so back() is the latest. If the
  // lookup fails, the test is marked failed.
  std::vector<uint32_t> Writes(uint32_t Offset_UL) {
    std::vector<uint32_t> Words_X;
    EXPECT_TRUE(SimControl_NS::GenlockRegisterWrites(Node(0), 0, Offset_UL, &Words_X));
    return Words_X;
  }
  uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(0), Index_UL, &Value_UL));
    return Value_UL;
  }

  std::unique_ptr<CGenlockTestBoard> mpGnlk;
};
