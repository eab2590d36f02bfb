// Answers of a board without genlock jitter measurement or initial genlock
// configuration: an INFO trace, and "not implemented".

#include "core/Sdi/ISdiBrd.h"

#include "Repository/Dbg/DbgMask.h"

uint32_t ISdiBrd::SDI_DetectGnlkJitter(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("Genlock jitter measurement not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}

uint32_t ISdiBrd::SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("Initial genlock user configuration not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}
