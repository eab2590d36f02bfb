/*
 * Declares the step that turns a board's reported properties and capabilities into component
 * objects, as an interface and its implementation. The operations hand over ownership: a single
 * feature comes as a pointer, null when the board lacks it, and a repeated one as a list that may
 * be empty. The components keep working through the managers passed in by reference, so those must
 * outlive them. The implementation holds no state and none of its operations uses another's
 * result.
 */
#pragma once
// Decides, from a freshly opened board's capabilities and properties, which
// features it has, and builds one component for each. Board::open calls every
// operation once, in the order of the interface. A failing read propagates
// (the board cannot be opened), except the IP probe, which a board without
// the IP extension fails by design.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/component_version.h"
#include "wrapper/components/asi.h"
#include "wrapper/components/dv.h"
#include "wrapper/components/ip.h"
#include "wrapper/components/sdi.h"
#include "wrapper/handle_manager.h"
#include "wrapper/keyer.h"
#include "wrapper/presence.h"
#include "wrapper/property_manager.h"
#include "wrapper/rx.h"
#include "wrapper/tx.h"

#include <memory>
#include <vector>

namespace Trelvane::Wrapper {

// Null is a regular answer and means that the board lacks the feature, so callers test the pointer
// before storing the component.
template <typename T> using Owned = std::unique_ptr<T>;
// The implementation leaves no null entries in its lists, and the position in a list equals the
// component's index.
template <typename T> using OwnedList = std::vector<std::unique_ptr<T>>;

// All operations are const and get what they need as arguments, so one creator can serve several
// boards.
class IBoardComponentCreator {
public:
  // Virtual so that deleting a creator through a pointer to this interface runs the destructor of
  // the derived class.
  virtual ~IBoardComponentCreator() = default;
  // The channel count comes from the board properties and the type of each channel from the
  // channel properties, hence the two managers.
  virtual OwnedList<BoardComponents::RxConnector> rxs(IPropertyManager &properties,
                                                      IChannelPropertyManager &channel_properties) const = 0;
  // Gives one connector per TX channel, whatever the channel's type.
  virtual OwnedList<BoardComponents::TxConnector> txs(IPropertyManager &properties,
                                                      IChannelPropertyManager &channel_properties) const = 0;
  // Needs the channel properties because the decision rests on the types of the RX and TX
  // channels; the other managers are for the component itself.
  virtual Owned<BoardComponents::Asi> asi(IHandleManager &handles, IPropertyManager &properties,
                                          ICapabilityManager &capabilities,
                                          IChannelPropertyManager &channel_properties) const = 0;
  virtual Owned<BoardComponents::Dv> dv(IHandleManager &handles, IPropertyManager &properties,
                                        ICapabilityManager &capabilities,
                                        IChannelPropertyManager &channel_properties) const = 0;
  // The capability and property managers come in the opposite order from asi and dv. They are
  // unrelated types, so a mix-up fails to compile instead of going unnoticed.
  virtual Owned<BoardComponents::Ip> ip(IHandleManager &handles, ICapabilityManager &capabilities,
                                        IPropertyManager &properties,
                                        IChannelPropertyManager &channel_properties) const = 0;
  // Decided by channel types as for asi and dv, so one channel of a combined SDI/ASI type makes
  // both sdi and asi return a component.
  virtual Owned<BoardComponents::Sdi> sdi(IHandleManager &handles, ICapabilityManager &capabilities,
                                          IPropertyManager &properties,
                                          IChannelPropertyManager &channel_properties) const = 0;
  // Takes no capability manager: the implementation builds this component for every board.
  virtual Owned<BoardComponents::ClockReconstruction> clock_reconstruction(IHandleManager &handles,
                                                                           IPropertyManager &properties) const = 0;
  // The three version components need the property manager alone and are built unasked, so a
  // result that is not null says nothing about the chip.
  virtual Owned<BoardComponents::FpgaVersion> fpga(IPropertyManager &properties) const = 0;
  virtual Owned<BoardComponents::ArmVersion> arm(IPropertyManager &properties) const = 0;
  virtual Owned<BoardComponents::ScpVersion> scp(IPropertyManager &properties) const = 0;
  // The capability manager serves just for the decision; the component itself gets the properties.
  virtual Owned<BoardComponents::Fan> fan(ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  // Empty for a board whose keyer capability is 0. Otherwise the keyers are numbered from 0 to one
  // below that value.
  virtual OwnedList<BoardComponents::Keyer> keyers(ICapabilityManager &capabilities,
                                                   IPropertyManager &properties) const = 0;
  // The three loopback operations work alike but read different capabilities, so a board may have
  // one kind and lack the others.
  virtual OwnedList<BoardComponents::PassiveLoopback> passive_loopbacks(ICapabilityManager &capabilities,
                                                                        IPropertyManager &properties) const = 0;
  virtual OwnedList<BoardComponents::ActiveLoopback> active_loopbacks(ICapabilityManager &capabilities,
                                                                      IPropertyManager &properties) const = 0;
  virtual OwnedList<BoardComponents::FirmwareLoopback> firmware_loopbacks(ICapabilityManager &capabilities,
                                                                          IPropertyManager &properties) const = 0;
  // Built without a probe, so the implementation does not return null here.
  virtual Owned<BoardComponents::TickEvent> tick_event(IHandleManager &handles,
                                                       IPropertyManager &properties) const = 0;
  // Null only when the board offers neither RX-to-TX passthrough nor TX tristate for its watchdog.
  virtual Owned<BoardComponents::Watchdog> watchdog(IHandleManager &handles, ICapabilityManager &capabilities,
                                                    IPropertyManager &properties) const = 0;
  // Needs nothing but the handle manager, as neither a property nor a capability decides about it.
  virtual Owned<BoardComponents::PcieBenchmark> pcie_benchmark(IHandleManager &handles) const = 0;
};

// Has no data members. The decisions come from reads made during each call, so calling an
// operation again asks the managers again and builds new, separate components.
class BoardComponentCreator : public IBoardComponentCreator {
public:
  ~BoardComponentCreator() override = default;
  // If a read throws halfway through a list, the components already built are freed and the caller
  // gets only the exception.
  OwnedList<BoardComponents::RxConnector> rxs(IPropertyManager &properties,
                                              IChannelPropertyManager &channel_properties) const override;
  OwnedList<BoardComponents::TxConnector> txs(IPropertyManager &properties,
                                              IChannelPropertyManager &channel_properties) const override;
  Owned<BoardComponents::Asi> asi(IHandleManager &handles, IPropertyManager &properties,
                                  ICapabilityManager &capabilities,
                                  IChannelPropertyManager &channel_properties) const override;
  Owned<BoardComponents::Dv> dv(IHandleManager &handles, IPropertyManager &properties,
                                ICapabilityManager &capabilities,
                                IChannelPropertyManager &channel_properties) const override;
  // Catches failures only while finding out whether the IP extension is there. Once that is
  // settled, a failing read of a port count or capability propagates.
  Owned<BoardComponents::Ip> ip(IHandleManager &handles, ICapabilityManager &capabilities,
                                IPropertyManager &properties,
                                IChannelPropertyManager &channel_properties) const override;
  // Fills the component with parts that depend on separate answers, so an SDI board may come back
  // without genlock or blackburst parts and still not be null.
  Owned<BoardComponents::Sdi> sdi(IHandleManager &handles, ICapabilityManager &capabilities,
                                  IPropertyManager &properties,
                                  IChannelPropertyManager &channel_properties) const override;
  Owned<BoardComponents::ClockReconstruction> clock_reconstruction(IHandleManager &handles,
                                                                   IPropertyManager &properties) const override;
  Owned<BoardComponents::FpgaVersion> fpga(IPropertyManager &properties) const override;
  Owned<BoardComponents::ArmVersion> arm(IPropertyManager &properties) const override;
  Owned<BoardComponents::ScpVersion> scp(IPropertyManager &properties) const override;
  Owned<BoardComponents::Fan> fan(ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  OwnedList<BoardComponents::Keyer> keyers(ICapabilityManager &capabilities,
                                           IPropertyManager &properties) const override;
  OwnedList<BoardComponents::PassiveLoopback> passive_loopbacks(ICapabilityManager &capabilities,
                                                                IPropertyManager &properties) const override;
  OwnedList<BoardComponents::ActiveLoopback> active_loopbacks(ICapabilityManager &capabilities,
                                                              IPropertyManager &properties) const override;
  OwnedList<BoardComponents::FirmwareLoopback> firmware_loopbacks(ICapabilityManager &capabilities,
                                                                  IPropertyManager &properties) const override;
  Owned<BoardComponents::TickEvent> tick_event(IHandleManager &handles, IPropertyManager &properties) const override;
  Owned<BoardComponents::Watchdog> watchdog(IHandleManager &handles, ICapabilityManager &capabilities,
                                            IPropertyManager &properties) const override;
  Owned<BoardComponents::PcieBenchmark> pcie_benchmark(IHandleManager &handles) const override;
};

// The type number of every RX channel, then of every TX channel, in channel
// order. The raw numbers: a board may report one the enumeration lacks.
std::vector<unsigned int> all_channel_types(IPropertyManager &properties,
                                            IChannelPropertyManager &channel_properties);

} // namespace Trelvane::Wrapper
