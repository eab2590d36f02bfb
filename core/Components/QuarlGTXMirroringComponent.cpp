/*
 * Both calls ignore their stream types and return 0, keeping no state.
 */
#include "core/Components/QuarlGTXMirroringComponent.h"

uint32_t CQuarlGTXMirroringComponent::EnableMirroring(ZEP_STREAMTYPE, ZEP_STREAMTYPE) { return 0; }

uint32_t CQuarlGTXMirroringComponent::DisableMirroring(ZEP_STREAMTYPE, ZEP_STREAMTYPE) { return 0; }
