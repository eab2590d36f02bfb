#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/DbgMaskText.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstdio>
#include <string>

namespace {
// A configuration file is a few lines; more than this is not read.
constexpr size_t kMaxConfigFileSize = 1 << 20;
} // namespace

bool GetZephrinDbgMaskFromFile(const char *pPath_c, unsigned int *pMask_UL) {
  ZEP_HELPER;
  if (!pMask_UL)
    return false;
  unsigned int Mask_UL = 0;
  FILE *pFile = pPath_c ? fopen(pPath_c, "r") : nullptr;
  if (!pFile) {
    ZEP_ERROR("Can't open the config file");
    *pMask_UL = 0;
    return true;
  }
  // The same reading as the troubleshooter's: the first line that begins
  // with the key holds the mask.
  std::string Text;
  char pChunk_c[4096];
  size_t Read_sz;
  while (Text.size() < kMaxConfigFileSize && (Read_sz = fread(pChunk_c, 1, sizeof(pChunk_c), pFile)) > 0)
    Text.append(pChunk_c, Read_sz);
  Trelvane::Dbg::DbgMaskKey Key = Trelvane::Dbg::FindDbgMaskKeyInText(Text);
  if (Key.found && Key.in_range) {
    Mask_UL = Key.value;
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
  ZEP_OPERATION;
  return GetZephrinDbgMaskFromFile(ZEP_CONFIG_FILE_PATH, pMask_UL);
}
