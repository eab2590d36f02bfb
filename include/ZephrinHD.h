/*
 * ZephrinHD SDK: the public C interface of libzephrinhd.
 *
 * This is the one header an application includes. It compiles as C99 and as
 * C++; every call is exported under its plain C name.
 */
#ifndef ZEPHRINHD_H
#define ZEPHRINHD_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"
#include "ZephrinHD_Core.h"
#include "ZephrinHD_Ip.h"
#include "ZephrinHD_Stream.h"
#include "ZephrinHD_Anc.h"
#include "ZephrinHD_Sdi.h"
#include "ZephrinHD_Legacy.h"
#include "ZephrinHD_ClockReconstruction.h"
#include "ZephrinHD_PcieBenchmark.h"
#include "ZephrinHD_Gpio.h"
#include "ZephrinHD_Gateway.h"
#include "ZephrinHD_Firmware.h"
#include "ZephrinHD_Sdp.h"
#include "ZephrinHD_Edid.h"
#include "ZephrinHD_Keyer.h"
#include "ZephrinHD_Asi.h"
#include "ZephrinHD_Dv.h"

#define ZEPHRINHD_VERSION_TEXT "6.32.1"

/* Receive-modify-transmit stream type: the receive channel Rx feeds the
 * transmit channel Tx (both 0 to 31). Its name is built from the two indexes. */
#define ZEP_ST_RX_MODIFY_TX(Rx, Tx) (1024 + (Rx) * 32 + (Tx))

#endif /* ZEPHRINHD_H */
