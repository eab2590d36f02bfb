#pragma once
// The factories that turn a global board (or gateway) index into the right
// platform object.
//
// Each family reports how many devices its driver exposes; boards are
// numbered consecutively across the families, in the fixed order of the
// family table (BoardFactory.cpp, the one place that knows the platforms).
// The numbering is recomputed on every call: boards that appear or vanish
// shift the indexes after them.
//
// Thread class: called only under the library mutex; takes no lock itself.

#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBoard;
class CGateway;

// One family's entry: its device count and its platform class. A family
// whose platform class is not built has no creation function: its boards
// are counted and numbered, and creating one answers ZEPERR_NOTIMPLEMENTED.
template <class T> struct BoardStaticMethods {
  const char *pFamilyName_c;
  std::function<uint32_t()> GetNbOfBoards;
  std::function<std::unique_ptr<T>(const BoardDescription &)> CreateInstance;
};

// One platform class's adapter to the family table: the family's count
// function, and a new B made from a board description (if the constructor
// throws, the memory is released and the exception goes on).
template <class B, class T = CBoard> struct StaticBoardFactory {
  static uint32_t GetNbOfBoards() { return B::GetNbOfBoard(); }
  static std::unique_ptr<T> BoardCreateInstance(const BoardDescription &Description_X) {
    return std::make_unique<B>(Description_X);
  }
};

template <class T> class CBoardAbstractFactory {
public:
  using Entry_T = BoardStaticMethods<T>;
  using BoardList_T = std::map<uint32_t, std::pair<const Entry_T *, BoardDescription>>;

  // The process's factory, created and loaded on first use.
  static CBoardAbstractFactory &Instance();

  // Replaces the list with the families, in numbering order.
  void LoadSupportedBoards();

  // Every board present, keyed by global index.
  BoardList_T ListBoards() const;

  // The object of board Index_UL, only constructed: 0, or 5 (no such index,
  // null stored) or 4 (its platform is not built yet, null stored).
  uint32_t CreateBoardInstance(uint32_t Index_UL, std::unique_ptr<T> *ppObject) const;

  const std::vector<Entry_T> &Entries() const { return mEntries; }

private:
  CBoardAbstractFactory() { LoadSupportedBoards(); }
  std::vector<Entry_T> mEntries;
};

using CBoardFactory = CBoardAbstractFactory<CBoard>;
using CGatewayFactory = CBoardAbstractFactory<CGateway>;

// Numbers the boards of a family list; the factories and their tests share it.
template <class T> typename CBoardAbstractFactory<T>::BoardList_T NumberBoards(const std::vector<BoardStaticMethods<T>> &Entries) {
  typename CBoardAbstractFactory<T>::BoardList_T List;
  // Probing the device nodes appends a line for every absent node: that is
  // no error of the caller, whose own message must stay readable.
  const std::string ErrorText = Trelvane::Dbg::GetErrorMessage();
  uint32_t Counter_UL = 0;
  for (const BoardStaticMethods<T> &Entry : Entries) {
    uint32_t Count_UL = Entry.GetNbOfBoards ? Entry.GetNbOfBoards() : 0;
    for (uint32_t f = 0; f < Count_UL; ++f, ++Counter_UL) {
      BoardDescription Description_X;
      Description_X.GlobalIndex_UL = Counter_UL;
      Description_X.FamilyFirstIndex_UL = Counter_UL - f;
      Description_X.FamilyIndex_UL = f;
      List.emplace(Counter_UL, std::make_pair(&Entry, Description_X));
    }
  }
  Trelvane::Dbg::ClearErrorMessage();
  if (!ErrorText.empty())
    SaveErrorMessage("%s", ErrorText.c_str());
  return List;
}

template <class T> CBoardAbstractFactory<T> &CBoardAbstractFactory<T>::Instance() {
  // Created under the library mutex and never destroyed: calls still running
  // while the process exits use it after the exit handlers have run.
  static CBoardAbstractFactory *pFactory_O = new CBoardAbstractFactory;
  return *pFactory_O;
}

template <class T> typename CBoardAbstractFactory<T>::BoardList_T CBoardAbstractFactory<T>::ListBoards() const {
  return NumberBoards(mEntries);
}

template <> void CBoardAbstractFactory<CBoard>::LoadSupportedBoards();
template <> void CBoardAbstractFactory<CGateway>::LoadSupportedBoards();
template <>
uint32_t CBoardAbstractFactory<CBoard>::CreateBoardInstance(uint32_t Index_UL, std::unique_ptr<CBoard> *ppObject) const;
template <>
uint32_t CBoardAbstractFactory<CGateway>::CreateBoardInstance(uint32_t Index_UL,
                                                              std::unique_ptr<CGateway> *ppObject) const;
