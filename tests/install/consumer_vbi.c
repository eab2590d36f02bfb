/* An application of the VBI library: its header as C99, its library by name.
 * A black line has no signal to slice. */
#include <ZephrinHD_Vbi.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  unsigned char Line[1440], Bits[18] = {0};
  unsigned int Count = 144;
  int Rc;
  memset(Line, 16, sizeof Line);
  Rc = ZEP_VbiDigitalize(Line, sizeof Line, 0, Bits, &Count, 0, 5000000.0f);
  printf("black line: %d\n", Rc);
  return Rc == ZEP_VBI_ERR_NOSIGNAL ? 0 : 1;
}
