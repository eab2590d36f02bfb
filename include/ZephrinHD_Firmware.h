/*
 * ZephrinHD SDK: firmware and board-configuration calls.
 *
 * Each call takes a global board or gateway index: it opens the device
 * itself, does its work and closes it again. A firmware update runs alone:
 * it starts only when every handle open on any board or gateway, in any
 * process, belongs to an update in progress (else ZEPERR_RESOURCELOCKED),
 * and while it runs ordinary opens fail with 62 in every process. The
 * progress callback (may be NULL) gets the percentage done on the calling
 * thread. An image whose size, header or integrity value is wrong, or that
 * is not for this device, gives ZEPERR_INCOHERENTDATA before anything is
 * written.
 */
#ifndef ZEPHRINHD_FIRMWARE_H
#define ZEPHRINHD_FIRMWARE_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

/* A board configuration: a ZEP_CORE_BRD_CONFIG_SET value, then a value of
 * that set's own enumeration. */
typedef struct _ZEP_BRD_CONFIG {
  uint32_t ConfigSet;
  uint32_t Config;
} ZEP_BRD_CONFIG;

ZEP_EXPORT uint32_t ZEP_BoardFirmwareUpdate(uint32_t BoardIndex, unsigned char *pData, uint32_t DataSize,
                                            void (*pCompletionCallback)(uint32_t));
ZEP_EXPORT uint32_t ZEP_GatewayFirmwareUpdate(uint32_t GatewayIndex, unsigned char *pData, uint32_t DataSize,
                                              void (*pCompletionCallback)(uint32_t));
/* Version, expected version, image file name (empty when the expected
 * version is 0 or 0xFFFFFFFF) and its length, and whether the part needs a
 * restart or a shutdown after an update: 6 for a null pointer or a part
 * above 5, 62 while a firmware upgrade runs. */
ZEP_EXPORT uint32_t ZEP_GetBoardFirmwareInfoEx(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType,
                                               uint32_t *pVersion, uint32_t *pRequestedVersion,
                                               const char **ppFwName, uint32_t *pFwNameLength, int *pRestartNeeded,
                                               int *pShutdownNeeded);
ZEP_EXPORT uint32_t ZEP_GetBoardFirmwareInfo(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType,
                                             uint32_t *pVersion, uint32_t *pRequestedVersion, const char **ppFwName,
                                             uint32_t *pFwNameLength, int *pRestartNeeded);
/* The board's configuration set (0 for a model that has none); 7 for a
 * null pointer. */
ZEP_EXPORT uint32_t ZEP_GetBoardConfigSet(uint32_t BoardIndex, uint32_t *pConfigSet);
/* The image file name of a firmware part for the model a configuration
 * selects; 2 when either pointer is null. */
ZEP_EXPORT uint32_t ZEP_GetBoardConfigFWName(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType,
                                             ZEP_BRD_CONFIG Config, const char **ppFwName, uint32_t *pFwNameLength);
/* Writes a new configuration (the board then needs a restart): 11 while any
 * handle is open on any device, 33 for a configuration the board refuses. */
ZEP_EXPORT uint32_t ZEP_SetBoardConfig(uint32_t BoardIndex, ZEP_BRD_CONFIG Config);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_FIRMWARE_H */
