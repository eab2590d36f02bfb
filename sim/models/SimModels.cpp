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

#include <cstring>

namespace SimModels_NS {

namespace {

// Plain constant data: no constructor or destructor runs for it.
constexpr SimModel GL_pModels_X[] = {
#define ZEP_SIM_MODEL(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_HELD(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, nullptr, Ns::TxHeld, Ns::StampReceiver},
#define ZEP_SIM_MODEL_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_MAILBOX_RECEIVER(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, Ns::Mailbox, nullptr, nullptr, nullptr, Ns::StampReceiver},
#define ZEP_SIM_MODEL_MICROBLAZE(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, Ns::Microblaze, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_IP_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, Ns::Capture, nullptr, nullptr, nullptr, nullptr, Ns::IpMailbox, nullptr, nullptr},
#define ZEP_SIM_MODEL_FIELDS(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, nullptr, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_SIM_MODEL_FIELDS_IP_MAILBOX(Name, Ns) {Name, Ns::InitDevice, Ns::Register, Ns::ArmCommand, Ns::ShadowWritten, Ns::TxChannel, Ns::StampSet, nullptr, Ns::StampSubFrame, Ns::CaptureFrame, nullptr, nullptr, Ns::IpMailbox, nullptr, nullptr},
#include "sim/models/SimModels.def"
#undef ZEP_SIM_MODEL_FIELDS_IP_MAILBOX
#undef ZEP_SIM_MODEL_FIELDS
#undef ZEP_SIM_MODEL_IP_MAILBOX
#undef ZEP_SIM_MODEL_MICROBLAZE
#undef ZEP_SIM_MODEL_MAILBOX_RECEIVER
#undef ZEP_SIM_MODEL_MAILBOX
#undef ZEP_SIM_MODEL_HELD
#undef ZEP_SIM_MODEL
};

} // namespace

const SimModel *FindModel(const char *pDriverName_c) {
  for (const SimModel &Model_X : GL_pModels_X)
    if (std::strcmp(Model_X.pDriverName_c, pDriverName_c) == 0)
      return &Model_X;
  return nullptr;
}

void SetChannelTypes(uint32_t *pProperty_UL, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t ChannelType_UL) {
  using namespace SkelDrvProtocol_NS;
  for (uint32_t c = 0; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    pProperty_UL[DRVPROP_RX_CHANNEL_TYPE_0 + c] = ChannelType_UL;
  for (uint32_t c = 0; c < Entry_X.Tx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    pProperty_UL[DRVPROP_TX_CHANNEL_TYPE_0 + c] = ChannelType_UL;
}

void OfferEverySdiFormat(uint32_t *pProperty_UL) {
  using namespace SkelDrvProtocol_NS;
  pProperty_UL[DRVPROP_VIDEO_STANDARDS] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_VIDEO_STANDARDS_4K] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_RX_BUFFER_PACKINGS] = 0xFFFFFFFF;
  pProperty_UL[DRVPROP_TX_BUFFER_PACKINGS] = 0xFFFFFFFF;
}

uint32_t UnplacedDataTypes(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X) {
  return SimBrennOnBoard_NS::UnplacedTypes(pShared_X, Queue_X);
}

void ReceiveQueueOpened(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  if (std::strcmp(pShared_X->pDevice_X[Device_UL].pDriverName_c, "kavra-quarla") == 0)
    SimQuarlA_NS::ReceiveQueueOpened(pShared_X, Device_UL, Rx_UL);
}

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

uint32_t RecordedModel(const char *pNamespace_c, uint32_t Device_UL, uint64_t Offset_ULL) {
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  uint32_t pRecord_UL[2] = {};
  const bool Valid_B = Store_X.IsValid() &&
                       Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, pRecord_UL, sizeof(pRecord_UL)) &&
                       pRecord_UL[1] == BoardProtocol_NS::BOARD_CFG_SIGNATURE;
  return Valid_B ? pRecord_UL[0] : 0;
}

} // namespace SimModels_NS
