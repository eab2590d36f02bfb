#pragma once
// Naming, sizing and slicing of a board's shared block.
//
// The block holds, in this order: the platform blocks (most derived class
// first, each rounded up to 8 bytes), the board part (BOARD_SHAREDINFO), the
// board extensions in the order of their map and the components in key
// order. Sizing and slicing walk the same order; a contributor of 0 bytes
// gets the same start as the next one. The order must not depend on anything
// but the board: every process lays the block out alike.
//
// A platform class adds its own block in front of its base's:
//   GetSharedInfoSize():   Get64bitPaddedSize(sizeof(OWN)) + Base::GetSharedInfoSize()
//   SetSharedInfoPtr(p):   mpOwn = p; Base::SetSharedInfoPtr(p + Get64bitPaddedSize(sizeof(OWN)))
// and the board calls GetBoardSharedInfoSize and SetBoardSharedInfoPtr for
// the rest.

#include "core/Board/BoardSharedInfo.h"

#include <cstdint>

// Size rounded up to a multiple of 8 bytes.
constexpr unsigned int Get64bitPaddedSize(unsigned int Size_UL) { return (Size_UL + 7U) & ~7U; }

namespace BoardSharedBlock_NS {

enum : unsigned int { FILEMAP_NAME_SIZE = 64 };

// "/filemap-<driver name><driver index>". False, with an error line, when the
// driver name is missing or the name does not fit.
bool BuildFileMapName(char (&pName_c)[FILEMAP_NAME_SIZE], const char *pDriverName_c, unsigned int BoardIndex_UL);

// The bytes the contributors of a map (extensions by identifier, components
// by key) ask for, each as it reports it.
template <class MapT> unsigned int SharedInfoSizeOf(const MapT &Map) {
  unsigned int Size_UL = 0;
  for (const auto &Entry : Map)
    if (Entry.second)
      Size_UL += Entry.second->GetSharedInfoSize();
  return Size_UL;
}

// Hands each contributor of a map its start from pStart on, in map order;
// returns where the next contributor starts.
template <class MapT> unsigned char *HandOutSharedInfo(MapT &Map, unsigned char *pStart) {
  for (auto &Entry : Map)
    if (Entry.second) {
      Entry.second->SetSharedInfoPtr(pStart);
      pStart += Entry.second->GetSharedInfoSize();
    }
  return pStart;
}

// The board's share of the block: the board part, the extensions and the
// components.
template <class ExtensionMapT, class ComponentMapT>
unsigned int GetBoardSharedInfoSize(const ExtensionMapT &Extensions, const ComponentMapT &Components) {
  return Get64bitPaddedSize(sizeof(BOARD_SHAREDINFO)) + SharedInfoSizeOf(Extensions) + SharedInfoSizeOf(Components);
}

// Slices the board's share from pStart on: returns the board part and hands
// the extensions and then the components their starts.
template <class ExtensionMapT, class ComponentMapT>
BOARD_SHAREDINFO *SetBoardSharedInfoPtr(unsigned char *pStart, ExtensionMapT &Extensions, ComponentMapT &Components) {
  BOARD_SHAREDINFO *pBoardPart = reinterpret_cast<BOARD_SHAREDINFO *>(pStart);
  unsigned char *pNext = pStart + Get64bitPaddedSize(sizeof(BOARD_SHAREDINFO));
  pNext = HandOutSharedInfo(Extensions, pNext);
  HandOutSharedInfo(Components, pNext);
  return pBoardPart;
}

} // namespace BoardSharedBlock_NS
