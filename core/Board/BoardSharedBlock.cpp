/*
 * Builds the name under which a board's shared block is found, and leaves an empty string whenever
 * it returns false.
 */
#include "core/Board/BoardSharedBlock.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstdio>

namespace BoardSharedBlock_NS {

bool BuildFileMapName(char (&pName_c)[FILEMAP_NAME_SIZE], const char *pDriverName_c, unsigned int BoardIndex_UL) {
  ZEP_HELPER;
  pName_c[0] = '\0';
  if (!pDriverName_c) {
    ZEP_ERROR("No driver name for the shared block");
    return false;
  }
  // snprintf returns the untruncated length without the zero, so 63 characters fit and 64 do not.
  int Needed_i = snprintf(pName_c, sizeof(pName_c), "/filemap-%s%d", pDriverName_c, static_cast<int>(BoardIndex_UL));
  if (Needed_i < 0 || Needed_i >= static_cast<int>(sizeof(pName_c))) {
    // A cut name could be another board's block.
    ZEP_ERROR("Shared block name is too long (%s)", pName_c);
    pName_c[0] = '\0';
    return false;
  }
  return true;
}

} // namespace BoardSharedBlock_NS
