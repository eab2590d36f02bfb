/*
 * Turns plain expressions on a register handle into driver requests. The operators pass an
 * operation code and operand to Apply, which picks the matching owner call and returns the value
 * the driver left in the operand. Handles hold only an owner and an address, so nothing is cached
 * between two reads.
 */
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t _MM32_REGISTER::Apply(uint32_t Operation_UL, uint32_t Value_UL) const {
  if (mpOwner_X == nullptr)
    return 0xFFFFFFFF;
  // Starting from failure makes an unknown operation code yield 0xFFFFFFFF without any request.
  uint32_t Status_UL = DRV_STS_FAILED;
  switch (Operation_UL) {
  case REGISTER_ACCESS_GET:
    Status_UL = mpOwner_X->Register_Get(Bar(), Offset(), &Value_UL);
    break;
  case REGISTER_ACCESS_SET:
    Status_UL = mpOwner_X->Register_Set(Bar(), Offset(), &Value_UL);
    break;
  case REGISTER_ACCESS_AND:
    Status_UL = mpOwner_X->Register_And(Bar(), Offset(), &Value_UL);
    break;
  case REGISTER_ACCESS_OR:
    Status_UL = mpOwner_X->Register_Or(Bar(), Offset(), &Value_UL);
    break;
  case REGISTER_ACCESS_XOR:
    Status_UL = mpOwner_X->Register_Xor(Bar(), Offset(), &Value_UL);
    break;
  default:
    break;
  }
  return Status_UL == DRV_STS_SUCCESS ? Value_UL : 0xFFFFFFFF;
}

uint32_t _MM32_REGISTER::operator=(uint32_t Value_UL) { return Apply(REGISTER_ACCESS_SET, Value_UL); }
uint32_t _MM32_REGISTER::operator&=(uint32_t Value_UL) { return Apply(REGISTER_ACCESS_AND, Value_UL); }
uint32_t _MM32_REGISTER::operator|=(uint32_t Value_UL) { return Apply(REGISTER_ACCESS_OR, Value_UL); }
uint32_t _MM32_REGISTER::operator^=(uint32_t Value_UL) { return Apply(REGISTER_ACCESS_XOR, Value_UL); }
_MM32_REGISTER::operator uint32_t() const { return Apply(REGISTER_ACCESS_GET, 0); }

// Without this overload the implicit copy assignment would copy owner and address, rebinding the
// handle instead of moving a value between registers.
_MM32_REGISTER &_MM32_REGISTER::operator=(const _MM32_REGISTER &Other_X) {
  if (mpOwner_X == nullptr)
    return *this;
  uint32_t Value_UL = 0;
  if (mpOwner_X->Register_Get(Other_X.Bar(), Other_X.Offset(), &Value_UL) != DRV_STS_SUCCESS)
    Value_UL = 0xFFFFFFFF;
  Apply(REGISTER_ACCESS_SET, Value_UL);
  return *this;
}
