#pragma once
// Places the buffers of a Brenn queue in board memory: the manager's
// addresses go into the queue's user words, then, under board mutex 1 (the
// board's register-level work), into the parameters ROM through the
// board's slot provider.

#include "core/Board/Board.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"

#include <cstdint>

// ZEPERR_NOERROR, or the error of a description the memory plan cannot hold
// (nothing programmed then: a stream whose buffers have no place would lose
// every frame) or of the mutex.
uint32_t BrennPlaceOnBoardBuffers(CBoard &Board_X, OnBoardAddressesNS::COnBoardAddresses &Addresses_X,
                                  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X,
                                  const OnBoardAddressesNS::ParamRomAProvider &GetParamRomA_X);
