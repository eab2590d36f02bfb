/*
 * ZephrinHD SDK: gateway calls.
 *
 * A gateway sends one synchronisation signal with which several boards start
 * their frame-accurate output together. Gateways are numbered 0 to count - 1,
 * apart from the boards. A gateway handle lives from ZEP_OpenGatewayHandle
 * to ZEP_CloseGatewayHandle; a handle that names no open gateway gives 8.
 * Thread-safe: opening, closing and counting serialise on the library mutex;
 * a close waits for the calls of other threads inside the gateway and
 * refuses those that begin after it (ZEPERR_INVALIDHANDLE), as ZephrinHD_Core.h
 * says of every handle.
 */
#ifndef ZEPHRINHD_GATEWAY_H
#define ZEPHRINHD_GATEWAY_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

ZEP_EXPORT uint32_t ZEP_GetNbGateways(uint32_t *pNbGateways);
/* 62 while a firmware upgrade runs, 15 for no gateway at that index. */
ZEP_EXPORT uint32_t ZEP_OpenGatewayHandle(uint32_t GatewayIndex, void **pGatewayHandle);
ZEP_EXPORT uint32_t ZEP_CloseGatewayHandle(void *GatewayHandle);
/* The display name of the gateway's model (a static text), null on failure. */
ZEP_EXPORT const char *ZEP_GetGatewayModel(uint32_t GatewayIndex);
/* Sends the synchronisation signal: 8 when the gateway cannot send it, 2 when
 * the gateway refused it. */
ZEP_EXPORT uint32_t ZEP_GatewaySync(void *GatewayHandle);
/* The value is 0xFFFFFFFF unless the call succeeds; 59 for an unknown
 * capability, 9 for an unknown property, 7 for a null value pointer. */
ZEP_EXPORT uint32_t ZEP_GetGatewayCapability(void *GatewayHandle, ZEP_CORE_GATEWAY_CAPABILITY Capability,
                                             uint32_t *pValue);
ZEP_EXPORT uint32_t ZEP_GetGatewayProperty(void *GatewayHandle, ZEP_CORE_GATEWAYPROPERTY Property, uint32_t *pValue);
/* 1 in *pStreamsReady when every board's started gateway-synchronised
 * transmit streams are ready (boards without that frame accuracy count as
 * ready), 0 when one is not or when there is no board. */
ZEP_EXPORT uint32_t ZEP_StreamsReadyForGatewaySync(int *pStreamsReady);
/* Version, expected version, image file name and its length, and whether
 * the part needs a restart or a shutdown after an update, of one firmware
 * part of gateway GatewayIndex (opened for the call, its state checks
 * skipped): 6 for a null pointer or a part above 2 (then with an empty
 * name of length 0), 62 while a firmware upgrade runs. */
ZEP_EXPORT uint32_t ZEP_GetGatewayFirmwareInfoEx(uint32_t GatewayIndex, ZEP_GTW_FIRMWARE_TYPE FirmwareType,
                                                 uint32_t *pVersion, uint32_t *pRequestedVersion,
                                                 const char **ppFwName, uint32_t *pFwNameLength, int *pRestartNeeded,
                                                 int *pShutdownNeeded);
ZEP_EXPORT uint32_t ZEP_GetGatewayFirmwareInfo(uint32_t GatewayIndex, ZEP_GTW_FIRMWARE_TYPE FirmwareType,
                                               uint32_t *pVersion, uint32_t *pRequestedVersion,
                                               const char **ppFwName, uint32_t *pFwNameLength, int *pRestartNeeded);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_GATEWAY_H */
