// Load and unload hooks of the VBI-data library: its own debug mask.

#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/DbgMask.h"

extern "C" int ZEPI_Create_ZephrinHD_VbiData() {
  unsigned int Mask_UL = 0;
  GetZephrinDbgMask(&Mask_UL);
  Trelvane::Dbg::SetDbgMask(Mask_UL);
  return 1;
}

__attribute__((constructor)) static void VbiDataLib_Attach() {
  ZEP_OPERATION;
  DBG_INFO("DLL_PROCESS_ATTACH");
  ZEPI_Create_ZephrinHD_VbiData();
}

__attribute__((destructor)) static void VbiDataLib_Detach() {
  ZEP_OPERATION;
  DBG_INFO("DLL_PROCESS_DETACH");
}
