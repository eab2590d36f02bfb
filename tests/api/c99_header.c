/* The public header is valid C99: compiled with -std=c99 -pedantic -Werror. */
#include <ZephrinHD.h>

#include <stdio.h>
#include <string.h>

int main(void) {
  ZEP_STREAMTYPE Type = ZEP_ST_TX0;
  enum _ZEP_ERRORCODE Error = ZEPERR_INVALIDHANDLE;
  if (strcmp(ZEP_ERRORCODE_ToPrettyString(Error), "Invalid handle") != 0)
    return 1;
  if (strcmp(ZEP_STREAMTYPE_ToString((uint32_t)ZEP_ST_RX_MODIFY_TX(1, 2)), "ZEP_ST_RX_MODIFY_TX(1,2)") != 0)
    return 1;
  /* The DV records keep their byte sizes in C. */
  if (sizeof(ZEP_DV_AUDIO_INFOFRAME) != 10 || sizeof(ZEP_DV_HDMI_HDR_INFOFRAME) != 27 ||
      sizeof(ZEP_DV_HDMI_VS_INFOFRAME) != 6 || sizeof(ZEP_DV_AUDIO_AES_STS) != 8 ||
      sizeof(ZEP_DV_HDMI_AVI_INFOFRAME) != 13)
    return 1;
  printf("%s\n", ZEP_STREAMTYPE_ToString(Type));
  return 0;
}
