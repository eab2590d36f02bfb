/*
 * Empties the map by swapping it into a local, then destroying entries.
 */
#include "core/Components/ComponentMap.h"

void CComponentMap::Clear() {
  Map_T Dying;
  Dying.swap(mComponents);
  for (auto &Entry : Dying)
    Entry.second.reset();
}
