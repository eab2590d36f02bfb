/*
 * ZephrinHD SDK: GPIO pins and switches of a board's connectors.
 */
#ifndef ZEPHRINHD_GPIO_H
#define ZEPHRINHD_GPIO_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"

/* A GPIO pin of the board's connector (0 to 3). */
typedef enum _ZEP_GPIO ZEP_ENUM_BASE { ZEP_GPIO_0 = 0, ZEP_GPIO_1 = 1, ZEP_GPIO_2 = 2, ZEP_GPIO_3 = 3 } ZEP_GPIO;
/* The level of a GPIO pin. */
typedef enum _ZEP_GPIO_STATE ZEP_ENUM_BASE { ZEP_GPIO_STATE_0 = 0, ZEP_GPIO_STATE_1 = 1 } ZEP_GPIO_STATE;
/* The direction of a GPIO pin, as the board's platform numbers it. */
typedef enum _ZEP_GPIO_DIR ZEP_ENUM_BASE { ZEP_GPIO_DIR_0 = 0, ZEP_GPIO_DIR_1 = 1 } ZEP_GPIO_DIR;
/* A switch of the board (0). */
typedef enum _ZEP_SWITCH ZEP_ENUM_BASE { ZEP_SWITCH_0 = 0 } ZEP_SWITCH;
/* The position of a switch, as the board's platform numbers it. */
typedef enum _ZEP_SWITCH_POSITION ZEP_ENUM_BASE { ZEP_SWITCH_POSITION_0 = 0, ZEP_SWITCH_POSITION_1 = 1 } ZEP_SWITCH_POSITION;

ZEP_EXTERN_C_BEGIN

/* ---- GPIO and switches ------------------------------------------------------
 * Maintenance calls without call frame: they neither trace nor empty the
 * thread's error text. ZEPERR_INVALIDHANDLE for a bad board handle,
 * ZEPERR_NOTIMPLEMENTED on a board whose platform has no such pin or switch;
 * otherwise the platform's answer. Thread class: as the board's platform;
 * nothing is locked here. */
ZEP_EXPORT uint32_t ZEP_SetGpioState(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_STATE State);
ZEP_EXPORT uint32_t ZEP_GetGpioState(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_STATE *pState);
ZEP_EXPORT uint32_t ZEP_SetGpioDirection(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_DIR Direction);
ZEP_EXPORT uint32_t ZEP_GetGpioDirection(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_DIR *pDirection);
ZEP_EXPORT uint32_t ZEP_SetSwitchPosition(void *BoardHandle, ZEP_SWITCH Switch, ZEP_SWITCH_POSITION Position);
ZEP_EXPORT uint32_t ZEP_GetSwitchPosition(void *BoardHandle, ZEP_SWITCH Switch, ZEP_SWITCH_POSITION *pPosition);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_GPIO_H */
