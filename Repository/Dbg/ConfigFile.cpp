#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstdio>

bool GetZephrinDbgMaskFromFile(const char *pPath_c, unsigned int *pMask_UL) {
  if (!pMask_UL)
    return false;
  unsigned int Mask_UL = 0;
  FILE *pFile = pPath_c ? fopen(pPath_c, "r") : nullptr;
  if (!pFile) {
    ZEP_ERROR("Can't open the config file");
    *pMask_UL = 0;
    return true;
  }
  // The literal must match from the first character: a leading blank line or
  // comment makes the scan fail.
  if (fscanf(pFile, "DbgMask=%x", &Mask_UL) == 1) {
    DBG_INFO("DbgMask=%08xh", Mask_UL);
  } else {
    Mask_UL = 0;
    DBG_INFO("Can't get DbgMask value from config file");
  }
  fclose(pFile);
  *pMask_UL = Mask_UL;
  return true;
}

bool GetZephrinDbgMask(unsigned int *pMask_UL) {
  return GetZephrinDbgMaskFromFile(ZEP_CONFIG_FILE_PATH, pMask_UL);
}
