/* An application of the VBI-data library: its header as C99, its library by
 * name. A null slot handle is refused, never dereferenced. */
#include <ZephrinHD_VbiData.h>
#include <stdio.h>

int main(void) {
  ZEP_WSS_SLOT Wss = {0, 0};
  uint32_t Result = ZEP_SlotExtractWSS(NULL, &Wss);
  printf("WSS on no slot: %u, CC record of %u bytes\n", Result, (unsigned)sizeof(ZEP_CC_SLOT));
  return Result == ZEPERR_INVALIDHANDLE && sizeof(ZEP_CC_SLOT) == 108 && sizeof(ZEP_OP47_SLOT) == 288 ? 0 : 1;
}
