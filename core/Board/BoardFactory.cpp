#include "core/Board/BoardFactory.h"
#include "core/Board/Board.h"
#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlE/QuarlEBoard.h"
#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "core/Boards/QuarlK/QuarlKBoard.h"
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "core/Boards/QuarlMb/QuarlMbBoard.h"
#include "core/Boards/QuarlF/QuarlFHmiBoard.h"
#include "core/Boards/QuarlF/QuarlFSdiAsiBoard.h"
#include "core/Boards/BrennB/BrennBBoard.h"
#include "core/Boards/BrennA/BrennAHdmiBoard.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/BrennA/BrennADisplayPortBoard.h"
#include "core/Gateway/Gateway.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

// The one table from board family to platform class. A platform joins by
// giving its row a creation function (and, where its count differs from
// the device count, its own count function); nothing else in the library
// chooses by family.
template <> void CBoardAbstractFactory<CBoard>::LoadSupportedBoards() {
  mEntries = {
#define ZEP_BOARD_FAMILY(Family, DriverName, ModelNumber, Class)                                                     \
  Entry_T{Family, [] { return CSkelDrvIF::GetNbBoard(DriverName, ModelNumber); },                                   \
          StaticBoardFactory<Class>::BoardCreateInstance},
#define ZEP_BOARD_FAMILY_COUNTED(Family, DriverName, ModelNumber, Class)                                             \
  Entry_T{Family, StaticBoardFactory<Class>::GetNbOfBoards, StaticBoardFactory<Class>::BoardCreateInstance},
#include "core/Board/BoardFamilies.def"
#undef ZEP_BOARD_FAMILY_COUNTED
#undef ZEP_BOARD_FAMILY
  };
}

// One family of gateways, numbered apart from the boards.
template <> void CBoardAbstractFactory<CGateway>::LoadSupportedBoards() {
  mEntries = {Entry_T{"Gateway", [] { return CGatewayDrvIF_NS::CGatewayDrvIF::GetNbBoard(); },
                      StaticBoardFactory<CGateway, CGateway>::BoardCreateInstance}};
}

namespace {
// Constructs the object of a numbered entry; a family without its platform
// class answers ZEPERR_NOTIMPLEMENTED.
template <class T>
uint32_t CreateFromList(const CBoardAbstractFactory<T> &Factory_X, uint32_t Index_UL, std::unique_ptr<T> *ppObject) {
  ZEP_HELPER;
  if (!ppObject)
    return ZEPERR_INVALIDPOINTER;
  ppObject->reset();
  typename CBoardAbstractFactory<T>::BoardList_T List = Factory_X.ListBoards();
  auto It = List.find(Index_UL);
  if (It == List.end())
    return ZEPERR_NOTFOUND;
  const BoardStaticMethods<T> &Entry_X = *It->second.first;
  if (!Entry_X.CreateInstance) {
    ZEP_ERROR("Board %u is a %s board: its platform is not supported by this library yet", Index_UL,
              Entry_X.pFamilyName_c);
    return ZEPERR_NOTIMPLEMENTED;
  }
  *ppObject = Entry_X.CreateInstance(It->second.second);
  return *ppObject ? ZEPERR_NOERROR : ZEPERR_NOTFOUND;
}
} // namespace

template <>
uint32_t CBoardAbstractFactory<CBoard>::CreateBoardInstance(uint32_t Index_UL, std::unique_ptr<CBoard> *ppObject) const {
  ZEP_OPERATION;
  return CreateFromList(*this, Index_UL, ppObject);
}

template <>
uint32_t CBoardAbstractFactory<CGateway>::CreateBoardInstance(uint32_t Index_UL,
                                                              std::unique_ptr<CGateway> *ppObject) const {
  ZEP_OPERATION;
  return CreateFromList(*this, Index_UL, ppObject);
}
