// Load and unload hooks of libzephrinhd: the library object lives from the
// load to the unload of the library.

#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

#include <csignal>

namespace {

// Printed by the attach line; nothing sets it.
unsigned int GL_TestWord_UL = 0;

#define ENTRY_TRACE(Format, ...)                                                                                      \
  do {                                                                                                                \
    if (ZEP_DBG_ON(DBG_MASK_DEBUG))                                                                                   \
      ::Trelvane::Dbg::TraceLine("ZEP", __func__, "Entrypoint", __LINE__, Format, ##__VA_ARGS__);                    \
  } while (0)

} // namespace

extern "C" {

__attribute__((constructor)) void Lib_Attach() {
  ZEP_OPERATION;
  ENTRY_TRACE("DLL_PROCESS_ATTACH (%08xh)", GL_TestWord_UL);
  // The library's mutexes and state are made with every signal blocked, so
  // that no handler of the application runs inside them.
  sigset_t All_X;
  sigset_t Previous_X;
  sigfillset(&All_X);
  pthread_sigmask(SIG_BLOCK, &All_X, &Previous_X);
  // A machine without a configuration file is normal: the loading thread
  // keeps error text only when the library could not be initialised.
  if (ZEPI_Create_ZephrinHD() == 1)
    Trelvane::Dbg::ClearErrorMessage();
  pthread_sigmask(SIG_SETMASK, &Previous_X, nullptr);
  ENTRY_TRACE("DLL_PROCESS_ATTACH Exit");
}

__attribute__((destructor)) void Lib_Detach() {
  ZEP_OPERATION;
  ENTRY_TRACE("DLL_PROCESS_DETACH");
  ZEPI_Destroy_ZephrinHD();
}

} // extern "C"
