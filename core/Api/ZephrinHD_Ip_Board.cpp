// Exported calls of the network side of IP boards: Ethernet port properties,
// DHCP, IGMP membership, source filters and report version, and LLDP. Each
// finds the board's IP network manager and forwards.

#include "core/Api/ApiFrame.h"
#include "core/Ip/IpStreamBrdManager.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
// Gives C callers one function per network operation, all built on the same path. The result is
// preset to a failure code, the API frame is opened with the arguments, and OnIpBoard checks the
// handle and runs a lambda on the manager it finds. The frame is then closed with the result,
// which is also the return value. A bad handle is therefore reported inside the frame, and the
// lambda never runs. The DHCP calls go one step further, through the manager's GetIpBrd(). Nothing
// is kept here between calls.
#define ZEP_SRCFILE "ZephrinHD_Ip_Board"

namespace {
// The IP network manager of a board handle (8 with a message otherwise).
template <class Op> uint32_t OnIpBoard(void *Handle, Op Operation) {
  // The handle arrives as an untyped pointer, so it must pass ValidateHandle before anything is
  // called on it.
  CIpStreamBrdManager *pManager = CIpStreamBrdManager::ValidateHandle(Handle);
  if (!pManager) {
    ZEP_ERROR("Invalid board handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The operation runs before this function returns, which is why the callers' lambdas may capture
  // their arguments and locals by reference. Its code is passed back unchanged.
  return Operation(*pManager);
}
} // namespace

// OnIpBoard has to stay above this block, because C++ does not allow a template to have C linkage.
ZEP_EXTERN_C_BEGIN

uint32_t ZEP_SetEthernetPortProperty(void *BoardHandle, ZEP_IP_BRD_ETHERNETPORT Port, ZEP_IP_BRD_ETHERNETPORTPROPERTY Property,
                                     uint32_t Value_UL) {
  // The enums are turned into 32-bit words once, so the frame and the manager receive the same
  // values. No range check is made here; an unknown port or property is passed on as it is.
  const uint32_t Port_E = static_cast<uint32_t>(Port), Property_E = static_cast<uint32_t>(Property);
  // Declared before the frame because the frame macro takes it as an argument. It reads as a
  // failure until the forwarded call has assigned its own code.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetEthernetPortProperty, Result_UL, (BoardHandle, Port_E, Property_E, Value_UL), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) {
    return M.SetEthernetPortProperty(Port_E, Property_E, Value_UL);
  });
  // The result has to be final by this point, since the closing macro receives it too.
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetEthernetPortProperty(void *BoardHandle, ZEP_IP_BRD_ETHERNETPORT Port, ZEP_IP_BRD_ETHERNETPORTPROPERTY Property,
                                     uint32_t *pValue_UL) {
  const uint32_t Port_E = static_cast<uint32_t>(Port), Property_E = static_cast<uint32_t>(Property);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // Unlike in the setter, the last list is not empty: it names pValue_UL, the pointer through
  // which the value comes back.
  ZEP_API_FRAME_BEGIN(ZEP_GetEthernetPortProperty, Result_UL, (BoardHandle, Port_E, Property_E, pValue_UL),
                      (pValue_UL))
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) {
    // The pointer is handed over unchecked, so the answer to a null pointer is left to the
    // manager.
    return M.GetEthernetPortProperty(Port_E, Property_E, pValue_UL);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_EnableDHCP(void *BoardHandle, uint32_t Port_E) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // Enabling and disabling share one board call, IP_SetDHCPEnable, and differ only in its last
  // argument: 1 here, 0 in ZEP_DisableDHCP.
  ZEP_API_FRAME_BEGIN(ZEP_EnableDHCP, Result_UL, (BoardHandle, Port_E), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.GetIpBrd()->IP_SetDHCPEnable(Port_E, 1); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_DisableDHCP(void *BoardHandle, uint32_t Port_E) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_DisableDHCP, Result_UL, (BoardHandle, Port_E), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.GetIpBrd()->IP_SetDHCPEnable(Port_E, 0); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetDHCPStatus(void *BoardHandle, uint32_t Port_E, ZEP_IP_DHCP_STATUS *pStatus_X) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The handle is checked before the status pointer, so a call with both wrong returns the invalid
  // handle code, not the invalid pointer one.
  ZEP_API_FRAME_BEGIN(ZEP_GetDHCPStatus, Result_UL, (BoardHandle, Port_E, pStatus_X), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) {
    // The board would write through the pointer as given.
    return pStatus_X ? M.GetIpBrd()->IP_GetDHCPStatus(Port_E, pStatus_X) : static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_JoinMulticastGroup(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // Port and group go through as plain words; whether the group is a usable multicast address is
  // not checked at this level.
  ZEP_API_FRAME_BEGIN(ZEP_JoinMulticastGroup, Result_UL, (BoardHandle, Port_E, Group_UL), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.IP_JoinMulticastGroup(Port_E, Group_UL); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_LeaveMulticastGroup(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_LeaveMulticastGroup, Result_UL, (BoardHandle, Port_E, Group_UL), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.IP_LeaveMulticastGroup(Port_E, Group_UL); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetMulticastFilterMode(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL,
                                    ZEP_IP_BRD_FILTERMODEMULTICAST Mode) {
  const uint32_t Mode_E = static_cast<uint32_t>(Mode);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The frame gets the converted mode word, the same one the lambda passes on.
  ZEP_API_FRAME_BEGIN(ZEP_SetMulticastFilterMode, Result_UL, (BoardHandle, Port_E, Group_UL, Mode_E), ())
  Result_UL = OnIpBoard(BoardHandle,
                        [&](CIpStreamBrdManager &M) { return M.IP_SetMulticastFilterMode(Port_E, Group_UL, Mode_E); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_AddMulticastSource(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The source is given together with its port and group, and ZEP_RemoveMulticastSource takes the
  // same three values to name the entry to remove.
  ZEP_API_FRAME_BEGIN(ZEP_AddMulticastSource, Result_UL, (BoardHandle, Port_E, Group_UL, Source_UL), ())
  Result_UL = OnIpBoard(BoardHandle,
                        [&](CIpStreamBrdManager &M) { return M.IP_AddMulticastSource(Port_E, Group_UL, Source_UL); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_RemoveMulticastSource(void *BoardHandle, uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_RemoveMulticastSource, Result_UL, (BoardHandle, Port_E, Group_UL, Source_UL), ())
  Result_UL = OnIpBoard(
      BoardHandle, [&](CIpStreamBrdManager &M) { return M.IP_RemoveMulticastSource(Port_E, Group_UL, Source_UL); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetMulticastVersion(void *BoardHandle, ZEP_IP_BRD_IGMP_VERSION Version) {
  // The version applies to the whole board: unlike the membership and source calls, this one takes
  // no port.
  const uint32_t Version_E = static_cast<uint32_t>(Version);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetMulticastVersion, Result_UL, (BoardHandle, Version_E), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.IP_SetMulticastVersion(Version_E); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetMulticastVersion(void *BoardHandle, ZEP_IP_BRD_IGMP_VERSION *pVersion_E) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetMulticastVersion, Result_UL, (BoardHandle, pVersion_E), ())
  // The board answers in a 32-bit word; an output it leaves alone stays as it was.
  uint32_t Version_UL = pVersion_E ? static_cast<uint32_t>(*pVersion_E) : 0;
  // With a bad handle the lambda is skipped and Version_UL keeps the value it was seeded with. If
  // the caller's variable held 2, then 2 is written back below and only the return code shows the
  // failure.
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) {
    // A local word is passed because a pointer to the enum cannot stand in for a uint32_t pointer.
    // A null output is still passed on as null, so the manager sees what the caller gave.
    return M.IP_GetMulticastVersion(pVersion_E ? &Version_UL : nullptr);
  });
  // The copy back happens whatever the result is; the seeding above is what makes this harmless
  // after a failure.
  if (pVersion_E)
    *pVersion_E = static_cast<ZEP_IP_BRD_IGMP_VERSION>(Version_UL);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_EnableLLDP(void *BoardHandle, uint32_t Port_E, ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE MacAddressMode,
                        ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X, ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X,
                        uint8_t NbOptional_UB) {
  const uint32_t MacAddressMode_E = static_cast<uint32_t>(MacAddressMode);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The record passed by value is recorded by its first 32 bits.
  uint32_t First_UL = Mandatory_X.ChassisIdSubtype_E, Count_UL = NbOptional_UB;
  // The optional records go into the frame as a pointer and a count, with the 8-bit count widened
  // to a 32-bit word: 3 entries give Count_UL = 3.
  ZEP_API_FRAME_BEGIN(ZEP_EnableLLDP, Result_UL,
                      (BoardHandle, Port_E, MacAddressMode_E, First_UL, pOptional_X, Count_UL), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) {
    // The manager gets the complete mandatory record and the original 8-bit count, not the
    // shortened words made for the frame. At most 255 optional records can be passed, and
    // pOptional_X must match the count, as neither is checked here.
    return M.IP_EnableLLDP(Port_E, MacAddressMode_E, Mandatory_X, pOptional_X, NbOptional_UB);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_DisableLLDP(void *BoardHandle, uint32_t Port_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // Only this word of the record goes into the frame; the lambda passes the whole record to the
  // manager.
  uint32_t First_UL = Mandatory_X.ChassisIdSubtype_E;
  ZEP_API_FRAME_BEGIN(ZEP_DisableLLDP, Result_UL, (BoardHandle, Port_E, First_UL), ())
  Result_UL = OnIpBoard(BoardHandle, [&](CIpStreamBrdManager &M) { return M.IP_DisableLLDP(Port_E, Mandatory_X); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
