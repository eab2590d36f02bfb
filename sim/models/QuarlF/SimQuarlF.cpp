#include "sim/models/QuarlF/SimQuarlF.h"

#include "sim/core/SimClock.h"

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t TEMPERATURE = 0x20;
// Global status: PCIe gen 3 with eight lanes, the LTC companion card
// plugged in.
constexpr uint32_t GSTS_DEFAULT = 0x00F00000 | (1u << 26);
constexpr uint32_t GCMD_SHADOW = 1;
constexpr uint32_t REFERENCE_FORMATS = 0x40, PARALLEL_FLASH_END = 0x4C;
constexpr uint32_t TIME_LATCH_BIT = 0x20;
constexpr uint32_t TIME_HIGH = 0x338, TIME_LOW = 0x340;

} // namespace

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  p[352] = PRODUCT_FAMILY;
  p[353] = FPGA_VERSION;
  p[354] = 0x00000001;
  p[355] = 0x00000002;
  p[358] = CAPABILITIES_A;
  p[359] = 0;
  p[360] = FPGA_VERSION;
  p[361] = 0;
  p[363] = CAPABILITIES_B;
  p[364] = 1;
  p[365] = 1;
  p[367] = 0;
  // The board time counter runs at the board set's clock_hz.
  p[369] = static_cast<uint32_t>(Entry_X.TimeCounterHz_ULL);
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_CODE;
  if (Entry_X.Model_UL == MODEL_PAIRED) {
    const uint32_t Node_UL = Entry_X.Node_UL;
    p[368] = Node_UL % 2;
    // Printed last byte first: "0a-4<card>-<byte 0 - byte 1 - 1>".
    Device_X.PcieCount_UB = 3;
    Device_X.pPcieBytes_UB[0] = static_cast<uint8_t>(0x10 + Node_UL % 2 + CardByte(Node_UL / 2) + 1);
    Device_X.pPcieBytes_UB[1] = CardByte(Node_UL / 2);
    Device_X.pPcieBytes_UB[2] = CARD_TAG;
  }
}

// The first family's parallel-flash registers (BAR 1 0x40 to 0x4C) are not
// on this board: its flash sits behind the system controller, and 0x40 is
// its detected reference formats word. They are plain memory here.
bool Register(const char *, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1 || pParam_X->Offset_UL < REFERENCE_FORMATS || pParam_X->Offset_UL > PARALLEL_FLASH_END)
    return false;
  uint32_t &Word_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][pParam_X->Offset_UL / 4];
  if (pParam_X->Operation_UL == REGISTER_ACCESS_SET)
    Word_UL = pParam_X->Value_UL;
  else
    pParam_X->Value_UL = Word_UL;
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
// A write of the global command word with the latch bit copies the board
// time counter into its two registers.
void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Index_UL != GCMD_SHADOW || (Device_X.pShadow_UL[GCMD_SHADOW] & TIME_LATCH_BIT) == 0)
    return;
  const uint64_t Ticks_ULL = static_cast<uint64_t>(SimClock_NS::BoardTimeTicks(pShared_X, Device_UL));
  Device_X.pRegister_UL[BAR1][TIME_HIGH / 4] = static_cast<uint32_t>(Ticks_ULL >> 32);
  Device_X.pRegister_UL[BAR1][TIME_LOW / 4] = static_cast<uint32_t>(Ticks_ULL);
}
// A transmit queue names its channel in user parameter 2, as the generic
// device reads it.
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
void StampSet(uint32_t *, uint64_t) {}
bool Capture(const SimDevice &, uint32_t, uint32_t, uint8_t *, uint32_t, uint64_t, uint32_t *) { return false; }

} // namespace SimQuarlF_NS
