/* The smallest application: includes the SDK header as C99 and links the library. */
#include <ZephrinHD.h>
#include <stdio.h>

int main(void) {
  printf("ZephrinHD SDK %s (%s)\n", ZEPHRINHD_VERSION_TEXT, ZEP_ERRORCODE_ToPrettyString(ZEPERR_NOERROR));
  return 0;
}
