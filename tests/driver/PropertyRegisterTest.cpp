// Driver properties, registers with their cache and handles, shadow
// registers and the firmware-update counter.

#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"

#include <cerrno>
#include <cstring>
#include <string>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Opens a board with model 42, three inputs and one output. The tests work through mpDrvIF_X and
// use the Peek and Poke calls, which reach the simulated board by its node name, to check or
// change the state behind it. This way a value is compared with what the board really holds.
class DriverState : public CDrvIFTest {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlk:model=42:rx=3:tx=1", "kavra-quarlk")); }
  std::string ErrorText() const { return Trelvane::Dbg::GetErrorMessage(); }
};

TEST_F(DriverState, PropertiesOfTheBoardSet) {
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(42u, Value_UL);
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_NB_RX_CHANNELS, &Value_UL));
  EXPECT_EQ(3u, Value_UL);
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_NB_LOGICAL_TX_CHANNELS, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_INTERFACE_VERSION, &Value_UL));
  EXPECT_EQ(DRV_INTERFACE_VERSION, Value_UL);
  EXPECT_EQ(0u, mpDrvIF_X->GetBoardRefCount(&Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(0u, mpDrvIF_X->GetBoardNoAwakeRefCount(&Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // Reference counts are the driver's, not writable.
  EXPECT_EQ(3u, mpDrvIF_X->DriverProperty_SetValue(DRVPROP_REF_COUNT, 5));
  // The highest valid index is SIM_PROPERTY_COUNT - 1, so this first one past the end is refused
  // with the same code as a write to a read-only property.
  EXPECT_EQ(3u, mpDrvIF_X->DriverProperty_GetValue(SimState_NS::SIM_PROPERTY_COUNT, &Value_UL));
}

TEST_F(DriverState, PropertyOperationsAndAccessors) {
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_SetValue(DRVPROP_PLATFORM_FIRST, 0xF0));
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_SetBit(DRVPROP_PLATFORM_FIRST, 0x0F));
  EXPECT_EQ(0u, mpDrvIF_X->DriverProperty_ClrBit(DRVPROP_PLATFORM_FIRST, 0x30));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_PLATFORM_FIRST, &Value_UL));
  // 0xF0 | 0x0F is 0xFF, and clearing 0x30 leaves 0xCF.
  EXPECT_EQ(0xCFu, Value_UL);

  EXPECT_EQ(0u, mpDrvIF_X->SetDeviceComponentNeedRestartStatus(33));
  EXPECT_EQ(0u, mpDrvIF_X->SetDeviceComponentNeedShutdownStatus(4));
  // Component 33 shows up as bit 33 - 32 = 1, component 4 as bit 4.
  EXPECT_EQ(0x2u, mpDrvIF_X->GetDeviceComponentNeedRestartStatus());
  EXPECT_EQ(0x10u, mpDrvIF_X->GetDeviceComponentNeedShutdownStatus());
  EXPECT_EQ(0u, mpDrvIF_X->SetBoardState(7));
  EXPECT_EQ(7u, mpDrvIF_X->GetBoardState());
  EXPECT_EQ(0u, mpDrvIF_X->SetDeviceConfigChangedStatus(1));
  EXPECT_EQ(1u, mpDrvIF_X->GetDeviceConfigChangedStatus());
  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_FAILSAFE, 1));
  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_COMPONENT_REGISTER_KEY, 0x5));
  EXPECT_EQ(1u, mpDrvIF_X->GetBoardFailsafeState());
  EXPECT_EQ(5u, mpDrvIF_X->GetComponentRegisterKeyStatus());

  // Accessors that return a value read a failed request as 0; the pointer
  // forms leave their target alone.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, 2));
  EXPECT_EQ(0u, mpDrvIF_X->GetBoardState());
  Value_UL = 1234;
  // Takes the second of the two queued failures; the first went to GetBoardState.
  EXPECT_EQ(2u, mpDrvIF_X->GetBoardRefCount(&Value_UL));
  EXPECT_EQ(1234u, Value_UL);
}

TEST_F(DriverState, FirmwareUpdateCounterStopsAtItsBounds) {
  EXPECT_EQ(0u, mpDrvIF_X->IncDeviceFWUpdateInProgressValue());
  EXPECT_EQ(0u, mpDrvIF_X->IncDeviceFWUpdateInProgressValue());
  EXPECT_EQ(0u, mpDrvIF_X->DecDeviceFWUpdateInProgressValue());
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->GetDeviceFWUpdateInProgressValue(&Value_UL));
  EXPECT_EQ(1u, Value_UL);

  // At the maximum, one more would wrap to 0 and read as no update running, so the call stops
  // after its read with code 12.
  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_FW_UPDATE_IN_PROGRESS, 0xFFFFFFFF));
  ClearRequestLog();
  EXPECT_EQ(12u, mpDrvIF_X->IncDeviceFWUpdateInProgressValue());
  EXPECT_EQ(1u, CountRequests(IOCTL_DRIVER_PROPERTY)); // the read only
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_FW_UPDATE_IN_PROGRESS, &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);

  ASSERT_TRUE(PokeProperty(mNode, DRVPROP_FW_UPDATE_IN_PROGRESS, 0));
  // The lower bound works the same way: a decrement from 0 would wrap to 0xFFFFFFFF, so it is
  // refused with code 13.
  EXPECT_EQ(13u, mpDrvIF_X->DecDeviceFWUpdateInProgressValue());
  ASSERT_TRUE(PeekProperty(mNode, DRVPROP_FW_UPDATE_IN_PROGRESS, &Value_UL));
  EXPECT_EQ(0u, Value_UL);

  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, 9, 1));
  EXPECT_EQ(9u, mpDrvIF_X->IncDeviceFWUpdateInProgressValue());

  // A count that cannot be written back says so in the error text, under
  // the counter's own name whatever call raises it.
  Trelvane::Dbg::ClearErrorMessage();
  // The last argument lets one request through, so the read succeeds and the write gets the
  // failure.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, 9, 1, "", 1));
  {
    const Trelvane::Dbg::COperationScope Running_O("ZEP_BoardFirmwareUpdate");
    EXPECT_EQ(9u, mpDrvIF_X->IncDeviceFWUpdateInProgressValue());
  }
  // The search stops before the line number in the text, so moving the code does not break it.
  EXPECT_NE(std::string::npos,
            ErrorText().find("[IncDeviceFWUpdateInProgressValue] [SkelDrvIF.cpp:"))
      << ErrorText();
  EXPECT_NE(std::string::npos,
            ErrorText().find("] Could not set the SKEL_PROPERTIES_FW_UPDATE_IN_PROGRESS property (00000009h)\n"))
      << ErrorText();
}

TEST_F(DriverState, RegisterCacheBounds) {
  EXPECT_EQ(nullptr, mpDrvIF_X->Register_Factory(2, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid registry request 2 + 0x00000000"));
  EXPECT_EQ(nullptr, mpDrvIF_X->Register_Factory(0, 4096));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid registry request 0 + 0x00001000"));
  EXPECT_EQ(nullptr, mpDrvIF_X->Register_Factory_Dbg(0, 8192, "VIDEO_CTRL"));
  EXPECT_NE(std::string::npos, ErrorText().find("Bad Register VIDEO_CTRL "));

  // Offset 4092 holds the last 32-bit register below 4096, the end of the cached range.
  _MM32_REGISTER *pLast_X = mpDrvIF_X->Register_Factory(1, 4092);
  ASSERT_NE(nullptr, pLast_X);
  uint8_t Bar_UB = 0;
  uint32_t Offset_UL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->GetRegisterInfo(pLast_X, &Bar_UB, &Offset_UL));
  EXPECT_EQ(1u, Bar_UB);
  EXPECT_EQ(4092u, Offset_UL);
  EXPECT_EQ(mpDrvIF_X->Register_Factory(0, 0x40), mpDrvIF_X->Register_Factory(0, 0x40));
  EXPECT_EQ(10u, mpDrvIF_X->GetRegisterInfo(nullptr, &Bar_UB, &Offset_UL));

  CTestDrvIF Other_X("kavra-quarlk", 0);
  // The same board opened again has its own cache, so a pointer from the first handle is unknown
  // to it.
  EXPECT_EQ(10u, Other_X.GetRegisterInfo(pLast_X, &Bar_UB, &Offset_UL));
}

TEST_F(DriverState, RegisterHandlesReachTheBoard) {
  _MM32_REGISTER &Reg_X = *mpDrvIF_X->Register_Factory(0, 0x40);
  _MM32_REGISTER &Other_X = *mpDrvIF_X->Register_Factory(1, 0x10);
  uint32_t Value_UL = 0;
  EXPECT_EQ(0x1234u, (Reg_X = 0x1234u));
  ASSERT_TRUE(PeekRegister(mNode, 0, 0x40, &Value_UL));
  EXPECT_EQ(0x1234u, Value_UL);
  // Each line works on the value left by the one before: 0x1234 & 0xFF0F is 0x1204, | 0x1 is
  // 0x1205, ^ 0x1000 is 0x0205.
  EXPECT_EQ(0x1204u, (Reg_X &= 0xFF0Fu));
  EXPECT_EQ(0x1205u, (Reg_X |= 0x1u));
  EXPECT_EQ(0x0205u, (Reg_X ^= 0x1000u));
  // Changing the register behind the handle shows that a read asks the board and does not return a
  // remembered value.
  ASSERT_TRUE(PokeRegister(mNode, 1, 0x10, 0xBEEF));
  EXPECT_EQ(0xBEEFu, static_cast<uint32_t>(Other_X));
  // Copies the register's value, not the handle: Other_X is read and the result written to Reg_X.
  Reg_X = Other_X;
  ASSERT_TRUE(PeekRegister(mNode, 0, 0x40, &Value_UL));
  EXPECT_EQ(0xBEEFu, Value_UL);

  // Offsets beyond the cache are still reachable by request.
  EXPECT_EQ(0u, mpDrvIF_X->Register_Set(0, 0x8000, 0x77u));
  EXPECT_EQ(0u, mpDrvIF_X->Register_Get(0, 0x8000, &Value_UL));
  EXPECT_EQ(0x77u, Value_UL);

  ASSERT_TRUE(InjectFault(IOCTL_REGISTER_ACCESS, EIO, 0, 2));
  // A failed access reads as all ones, and a failed assignment yields all ones too, instead of the
  // 5 it was given.
  EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(Other_X));
  EXPECT_EQ(0xFFFFFFFFu, (Reg_X = 5u));
}

TEST_F(DriverState, ShadowRegisterOperations) {
  struct Step {
    const char *pName_c;
    // A plain function pointer, so the lambdas in the table cannot capture and get the interface
    // and the place for the result as arguments.
    uint32_t (*pCall)(CSkelDrvIF &, uint32_t *);
    uint32_t Returned_UL;
    uint32_t Kept_UL;
  };
  // The steps form a chain on shadow register 5, so their order matters. Under the mask, 0x1001
  // loses the bits of 0x0FF0 and gains 0x0AB0, giving 0x1AB1. The auto-clear bit 0x4000 appears in
  // the returned value, 0x5AB1, but not in what is kept.
  const Step pSteps_X[] = {
      {"set", [](CSkelDrvIF &D, uint32_t *) { return D.ShadowReg32_Set(5, 0x0101); }, 0, 0x0101},
      {"set bits", [](CSkelDrvIF &D, uint32_t *p) { return D.ShadowReg32_SetBit(5, 0x1000, p); }, 0x1101, 0x1101},
      {"clear bits", [](CSkelDrvIF &D, uint32_t *p) { return D.ShadowReg32_ClrBit(5, 0x0100, p); }, 0x1001, 0x1001},
      {"set under mask", [](CSkelDrvIF &D, uint32_t *p) { return D.ShadowReg32_SetMsk(5, 0x0AB0, 0x0FF0, p); },
       0x1AB1, 0x1AB1},
      {"auto-clear", [](CSkelDrvIF &D, uint32_t *p) { return D.ShadowReg32_SetAutoClearBit(5, 0x4000, p); },
       0x5AB1, 0x1AB1},
  };
  for (const Step &Step_X : pSteps_X) {
    uint32_t Returned_UL = 0;
    EXPECT_EQ(0u, Step_X.pCall(*mpDrvIF_X, &Returned_UL)) << Step_X.pName_c;
    // ShadowReg32_Set hands back no register value, so its row holds 0 and the check is skipped.
    if (Step_X.Returned_UL != 0) {
      EXPECT_EQ(Step_X.Returned_UL, Returned_UL) << Step_X.pName_c;
    }
    uint32_t Kept_UL = 0;
    ASSERT_TRUE(PeekShadowRegister(mNode, 5, &Kept_UL));
    EXPECT_EQ(Step_X.Kept_UL, Kept_UL) << Step_X.pName_c;
  }
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, mpDrvIF_X->ShadowReg32_Get(5, &Value_UL));
  EXPECT_EQ(0x1AB1u, Value_UL);

  ClearRequestLog();
  EXPECT_EQ(3u, mpDrvIF_X->ShadowReg32_Get(5, nullptr));
  // The empty log shows that the null target is refused before a request goes out.
  EXPECT_TRUE(RequestLog().empty());
  EXPECT_EQ(3u, mpDrvIF_X->ShadowReg32_Set(SHADOWREG_COUNT, 1));

  SHADOWREG_ADDR List_X;
  // Filling with 0xEE makes an entry that the call left out differ from its expected address.
  std::memset(&List_X, 0xEE, sizeof(List_X));
  EXPECT_EQ(0u, mpDrvIF_X->ShadowReg32_List(&List_X));
  EXPECT_EQ(0x8000u, List_X.pAddress_UL[0]);
  EXPECT_EQ(0x8000u + 4 * (SHADOWREG_COUNT - 1), List_X.pAddress_UL[SHADOWREG_COUNT - 1]);
  EXPECT_EQ(3u, mpDrvIF_X->ShadowReg32_List(nullptr));
}

} // namespace
