#pragma once
// The IP stream properties (family 0x05000000) every stream of an IP board
// answers: writes go to the network manager's channel setters, reads to the
// manager's GetStreamProperty (the shared slice for a TX stream, the board's
// channel status for an RX one). 5 means not an IP stream property handled
// here: the stream then asks its own base.
//
// Thread class: reads take no lock; off-line writes hold the board lock
// around the nested setter (the *Locked forms of the manager).

#include <cstdint>

class CBrdStream;
class CIpStreamBrdManager;

class CIpStreamPropertyManager {
public:
  CIpStreamPropertyManager(CBrdStream &Stream, CIpStreamBrdManager &Manager) : mStream(Stream), mManager(Manager) {}
  virtual ~CIpStreamPropertyManager() = default;

  virtual uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL);
  virtual uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL);
  CIpStreamBrdManager &GetIpStreamBrdManager() { return mManager; }

private:
  // Off-line write: stream lock (16, 20), the nested setter, unlock.
  template <class Setter> uint32_t OffLine(Setter Set);

  CBrdStream &mStream;
  CIpStreamBrdManager &mManager;
};
