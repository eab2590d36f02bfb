/*
 * Edits the DV controller state kept in a device's board store: WithDvController opens the store
 * of the device that a node names and hands out that state, and SetDvInputInfoFrame overwrites one
 * infoframe slot through it.
 */
#include "sim/control/SimDvControl.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimBoardStore.h"

#include <cstring>

using namespace SimBoardStore_NS;
using namespace SimState_NS;

namespace SimControl_NS {

bool WithDvController(const std::string &Node, const std::function<void(SimDvController &)> &Function_X) {
  return WithDeviceIndex(Node, [&](SimShared &, uint32_t Device_UL) {
    CSimBoardStore Store_X(CurrentNamespace(), Device_UL);
    if (!Store_X.IsValid())
      return false;
    Function_X(Store_X.State().Dv_X);
    return true;
  });
}

bool SetDvInputInfoFrame(const std::string &Node, uint32_t Input_UL, SIM_DV_INFOFRAME Kind_E, bool Valid_B,
                         const uint8_t (&pHeader_UB)[3], const uint8_t *pData_UB, uint32_t Bytes_UL) {
  if (Input_UL >= SIM_DV_CHANNELS || Kind_E >= SIM_DV_INFOFRAME_COUNT ||
      Bytes_UL > sizeof(SimDvInfoFrame::pData_UB) || (pData_UB == nullptr && Bytes_UL != 0))
    return false;
  return WithDvController(Node, [&](SimDvController &Dv_X) {
    SimDvInfoFrame &Frame_X = Dv_X.pInput_X[Input_UL].pInfoFrame_X[Kind_E];
    // Clearing first keeps a shorter frame from showing the tail of a longer one: 4 bytes written
    // after 10 leave bytes 4 to 9 zero.
    std::memset(&Frame_X, 0, sizeof(Frame_X));
    // The header and data are stored even when Valid_B is false.
    Frame_X.Valid_UL = Valid_B ? 1 : 0;
    std::memcpy(Frame_X.pHeader_UB, pHeader_UB, 3);
    if (Bytes_UL != 0)
      std::memcpy(Frame_X.pData_UB, pData_UB, Bytes_UL);
  });
}

} // namespace SimControl_NS
