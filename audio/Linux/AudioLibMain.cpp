// Load and unload hooks of the audio library: its own debug mask, then its
// tables.

#include "audio/AudioHelper.h"

#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/DbgMask.h"

extern "C" int ZEPI_Create_ZephrinHD_Audio() {
  unsigned int Mask_UL = 0;
  GetZephrinDbgMask(&Mask_UL);
  Trelvane::Dbg::SetDbgMask(Mask_UL);
  crcInit();
  ZEPI_BuildSDDistrib();
  return 1;
}

__attribute__((constructor)) static void AudioLib_Attach() {
  ZEP_OPERATION;
  DBG_INFO("DLL_PROCESS_ATTACH");
  ZEPI_Create_ZephrinHD_Audio();
}

__attribute__((destructor)) static void AudioLib_Detach() {
  ZEP_OPERATION;
  DBG_INFO("DLL_PROCESS_DETACH");
}
