/*
 * Probes a board through its managers and builds the components that match the answers. Features
 * tied to a connector type are decided by collecting the type numbers of the channels and testing
 * them against bit masks; others depend on a capability or property that is nonzero, or that gives
 * the number of components to build. Some components are built without any probe. Larger features
 * get a ComponentMap of their own, filled first and then moved into the parent. Nothing is cached
 * here, so a value needed twice is asked for twice.
 */
#include "wrapper/board_component_creator.h"

#include "wrapper/to_string.h"

#include <exception>

namespace Trelvane::Wrapper {

using namespace BoardComponents;

namespace {

// Channel-type sets, as bit masks over the type number.
constexpr unsigned int kRxDvTypes = 0xF0C0;  // HDMI TMDS, DisplayPort, HDMI FRL3 to FRL6
// Bits 2, 3, 8, 10 and 11. The combined types 10 and 11 are also in the ASI set, so one such
// channel counts for both features.
constexpr unsigned int kSdiTypes = 0x0D0C;   // HD, 3G, 12G, 3G/ASI, 12G/ASI
// Bits 5, 10 and 11.
constexpr unsigned int kAsiTypes = 0x0C20;   // ASI, 3G/ASI, 12G/ASI
// Bits 4, 6 and 7. This set decides on the board-wide DV component, while the RX set above picks
// the part of a single connector.
constexpr unsigned int kDvTypes = 0x00D0;    // DVI, HDMI TMDS, DisplayPort

// The bound comes first because shifting a 32-bit value by 32 or more is undefined, and a board
// may report a type number this large. Example: type 10 in 0x0D0C shifts to 3, whose low bit is 1,
// so it is in the set; type 9 shifts to 6, low bit 0, so it is not.
bool in_set(unsigned int type, unsigned int set) { return type < 32 && ((set >> type) & 1u) != 0; }

bool any_in_set(const std::vector<unsigned int> &types, unsigned int set) {
  for (unsigned int type : types)
    if (in_set(type, set))
      return true;
  // Also the answer for a board that reports no channels.
  return false;
}

// Passes the id together with its text form. The Id template parameter lets overload resolution
// pick the right get and to_string for core, SDI and IP properties alike.
template <typename Id> unsigned int read_property(const IPropertyManager &properties, Id id) {
  return properties.get(id, to_string(id));
}

template <typename Id> unsigned int read_capability(const ICapabilityManager &capabilities, Id id) {
  return capabilities.get(id, to_string(id));
}

// One component per index below a count that is read again before every pass.
template <typename T, typename ReadCount, typename Make> OwnedList<T> per_index(ReadCount read_count, Make make) {
  OwnedList<T> list;
  // A count of 3 means four reads and the indexes 0, 1 and 2; a count of 0 means one read and an
  // empty list. If a read or make throws, the list goes out of scope and frees the components
  // built so far.
  for (unsigned int index = 0; index < read_count(); ++index)
    list.push_back(make(index));
  return list;
}

// Shared by the three loopback kinds, which differ only in the component type and in the
// capability that holds their count.
template <typename T>
OwnedList<T> loopbacks(ICapabilityManager &capabilities, IPropertyManager &properties,
                       ZEP_CORE_BOARD_CAPABILITY count_id) {
  // Capturing by reference is fine because per_index runs both lambdas before it returns and keeps
  // neither.
  return per_index<T>([&] { return read_capability(capabilities, count_id); },
                      [&](unsigned int index) { return std::make_unique<T>(index, properties); });
}

} // namespace

std::vector<unsigned int> all_channel_types(IPropertyManager &properties,
                                            IChannelPropertyManager &channel_properties) {
  // The length is the RX count plus the TX count: with 2 RX and 1 TX channels, entry 2 is TX
  // channel 0. An entry does not record its direction, so this suits only questions about the
  // board as a whole.
  std::vector<unsigned int> types;
  for (unsigned int index = 0; index < read_property(properties, ZEP_CORE_BP_NB_RXCHANNELS); ++index)
    types.push_back(channel_properties.get(index, ZEP_RX_CHANNEL, ZEP_CORE_CP_TYPE, to_string(ZEP_CORE_CP_TYPE)));
  for (unsigned int index = 0; index < read_property(properties, ZEP_CORE_BP_NB_TXCHANNELS); ++index)
    types.push_back(channel_properties.get(index, ZEP_TX_CHANNEL, ZEP_CORE_CP_TYPE, to_string(ZEP_CORE_CP_TYPE)));
  return types;
}

OwnedList<RxConnector> BoardComponentCreator::rxs(IPropertyManager &properties,
                                                  IChannelPropertyManager &channel_properties) const {
  return per_index<RxConnector>(
      [&] { return read_property(properties, ZEP_CORE_BP_NB_RXCHANNELS); },
      [&](unsigned int index) {
        // Holds at most one part, chosen by the channel type. The connector is built even when the
        // map stays empty, as for a plain ASI channel, type 5.
        auto parts = std::make_unique<ComponentMap>();
        unsigned int type = channel_properties.get(index, ZEP_RX_CHANNEL, ZEP_CORE_CP_TYPE, "ZEP_CHANNELTYPE");
        // The DV and SDI masks share no bit, so the order of these two tests does not matter.
        // Example: type 8 gives 0 in 0xF0C0 and 1 in 0x0D0C, so it gets the SDI part.
        if (in_set(type, kRxDvTypes))
          push_component(*parts, std::make_unique<RxDvConnector>(index, ZEP_RX_CHANNEL, channel_properties));
        else if (in_set(type, kSdiTypes))
          push_component(*parts, std::make_unique<RxSdiConnector>(index, ZEP_RX_CHANNEL, channel_properties));
        else if (type == ZEP_CHNTYPE_IP_2110)
          push_component(*parts, std::make_unique<RxIpConnector>(index, properties));
        // The map moves into the connector, so the parts must be pushed before this point.
        return std::make_unique<RxConnector>(index, ZEP_RX_CHANNEL, channel_properties, std::move(parts));
      });
}

OwnedList<TxConnector> BoardComponentCreator::txs(IPropertyManager &properties,
                                                  IChannelPropertyManager &channel_properties) const {
  return per_index<TxConnector>([&] { return read_property(properties, ZEP_CORE_BP_NB_TXCHANNELS); },
                                [&](unsigned int index) {
                                  // Unlike an RX connector, a TX connector gets no parts map and
                                  // its type is not looked at.
                                  return std::make_unique<TxConnector>(index, ZEP_TX_CHANNEL, channel_properties);
                                });
}

Owned<Asi> BoardComponentCreator::asi(IHandleManager &handles, IPropertyManager &properties,
                                      ICapabilityManager &capabilities,
                                      IChannelPropertyManager &channel_properties) const {
  // One matching channel in either direction is enough.
  if (!any_in_set(all_channel_types(properties, channel_properties), kAsiTypes))
    return nullptr;
  auto parts = std::make_unique<ComponentMap>();
  push_component(*parts, std::make_unique<AsiComponents::Gpio>(handles));
  return std::make_unique<Asi>(handles, properties, capabilities, std::move(parts));
}

Owned<Dv> BoardComponentCreator::dv(IHandleManager &handles, IPropertyManager &properties,
                                    ICapabilityManager &capabilities,
                                    IChannelPropertyManager &channel_properties) const {
  // Looks at RX and TX channels together, so a board with DV outputs alone gets the component as
  // well.
  if (!any_in_set(all_channel_types(properties, channel_properties), kDvTypes))
    return nullptr;
  auto parts = std::make_unique<ComponentMap>();
  push_component(*parts, std::make_unique<DvComponents::Edid>(handles, capabilities));
  return std::make_unique<Dv>(handles, properties, capabilities, std::move(parts));
}

Owned<Ip> BoardComponentCreator::ip(IHandleManager &handles, ICapabilityManager &capabilities,
                                    IPropertyManager &properties, IChannelPropertyManager &) const {
  // A board without the IP extension refuses these reads: that is the answer.
  // An ST 2022-6 extension may not know the ST 2110 property at all: that
  // board is asked about ST 2022-6, and its ST 2110 support counts as none.
  bool st2110_known = true;
  // Stays 0 when the read below throws, which sends the next test on to ST 2022-6.
  unsigned int st2110 = 0;
  try {
    st2110 = read_property(properties, ZEP_IP_BRD_BP_ST2110_SUPPORT);
  } catch (const std::exception &) {
    st2110_known = false;
  }
  try {
    // With ST 2110 support the second read is skipped by short-circuit, so a board that would
    // refuse it still passes. Otherwise both a refusal and a 0 mean that there is no IP component.
    if (st2110 == 0 && read_property(properties, ZEP_IP_BRD_BP_S2022_6_SUPPORT) == 0)
      return nullptr;
  } catch (const std::exception &) {
    return nullptr;
  }
  // From here on the board counts as an IP board, and a failing read is no longer caught: it
  // leaves this function as an error.
  auto parts = std::make_unique<ComponentMap>();
  if (read_capability(capabilities, ZEP_IP_BOARD_CAP_PTP) != 0)
    push_component(*parts, std::make_unique<IpComponents::Ptp>(handles));
  // One entry per Ethernet port, each with its own property manager and its own map of services.
  auto ports = per_index<IpComponents::Port>(
      [&] { return read_capability(capabilities, ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS); },
      [&](unsigned int port) {
        // The loop index doubles as the port enumeration value, so port 0 is the enumerator with
        // value 0.
        auto port_properties =
            std::make_unique<PortPropertyManager>(static_cast<ZEP_IP_BRD_ETHERNETPORT>(port), handles);
        auto services = std::make_unique<ComponentMap>();
        push_component(*services, std::make_unique<IpComponents::Multicast>(port, handles));
        // LLDP and DHCP are capabilities of the board, not of a port, so the ports all get the
        // same services. Multicast needs no capability.
        if (read_capability(capabilities, ZEP_IP_BOARD_CAP_LLDP) != 0)
          push_component(*services, std::make_unique<IpComponents::Lldp>(port, handles));
        if (read_capability(capabilities, ZEP_IP_BOARD_CAP_DHCP) != 0)
          push_component(*services, std::make_unique<IpComponents::Dhcp>(port, handles));
        return std::make_unique<IpComponents::Port>(port, handles, std::move(port_properties), std::move(services));
      });
  push_components(*parts, std::move(ports));
  // Builds one of the two standards, with ST 2110 winning where both are supported. Testing
  // st2110_known first avoids repeating a read that already threw, which outside the try block
  // would make the whole call fail.
  if (st2110_known && read_property(properties, ZEP_IP_BRD_BP_ST2110_SUPPORT) != 0)
    push_component(*parts, std::make_unique<IpComponents::Ip2110>(handles, properties, capabilities));
  else if (read_property(properties, ZEP_IP_BRD_BP_S2022_6_SUPPORT) != 0)
    push_component(*parts, std::make_unique<IpComponents::Ip2022>(handles, properties, capabilities));
  return std::make_unique<Ip>(handles, properties, capabilities, std::move(parts));
}

Owned<Sdi> BoardComponentCreator::sdi(IHandleManager &handles, ICapabilityManager &capabilities,
                                      IPropertyManager &properties,
                                      IChannelPropertyManager &channel_properties) const {
  if (!any_in_set(all_channel_types(properties, channel_properties), kSdiTypes))
    return nullptr;
  auto parts = std::make_unique<ComponentMap>();
  // The two genlock circuits are tested separately and keep fixed numbers, so a board with just
  // the second one gets Genlock 1 and no Genlock 0.
  if (read_property(properties, ZEP_SDI_BP_GENLOCK_CIRCUITRY) != 0)
    push_component(*parts, std::make_unique<SdiComponents::Genlock>(0, properties, capabilities));
  if (read_property(properties, ZEP_SDI_BP_GENLOCK2_CIRCUITRY) != 0)
    push_component(*parts, std::make_unique<SdiComponents::Genlock>(1, properties, capabilities));
  // Multicard sync needs either of the genlock circuits, not both.
  if (read_property(properties, ZEP_SDI_BP_GENLOCK_CIRCUITRY) != 0 ||
      read_property(properties, ZEP_SDI_BP_GENLOCK2_CIRCUITRY) != 0)
    push_component(*parts, std::make_unique<SdiComponents::MulticardSync>(properties));
  // The number of blackburst inputs is asked for only when format detection is supported;
  // otherwise no Blackburst component is built, whatever that number is.
  if (read_capability(capabilities, ZEP_SDI_BOARD_CAP_BLACKBURST_FORMAT_DETECTION) != 0) {
    // Read once and kept for the loop, unlike the counts in per_index.
    unsigned int count = read_capability(capabilities, ZEP_CORE_BOARD_CAP_BLACKBURST);
    for (unsigned int index = 0; index < count; ++index)
      push_component(*parts, std::make_unique<SdiComponents::Blackburst>(index, properties));
  }
  // Independent of the detection above: a board can have the output without any Blackburst
  // component.
  if (read_capability(capabilities, ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT) != 0)
    push_component(*parts, std::make_unique<SdiComponents::BlackburstOutput>(properties));
  return std::make_unique<Sdi>(handles, properties, capabilities, std::move(parts));
}

Owned<ClockReconstruction> BoardComponentCreator::clock_reconstruction(IHandleManager &handles,
                                                                       IPropertyManager &properties) const {
  // No probe, so the result is never null. The same holds for the version, tick event and PCIe
  // benchmark components below.
  return std::make_unique<ClockReconstruction>(handles, properties);
}

Owned<FpgaVersion> BoardComponentCreator::fpga(IPropertyManager &properties) const {
  return std::make_unique<FpgaVersion>(properties);
}

Owned<ArmVersion> BoardComponentCreator::arm(IPropertyManager &properties) const {
  return std::make_unique<ArmVersion>(properties);
}

Owned<ScpVersion> BoardComponentCreator::scp(IPropertyManager &properties) const {
  return std::make_unique<ScpVersion>(properties);
}

Owned<Fan> BoardComponentCreator::fan(ICapabilityManager &capabilities, IPropertyManager &properties) const {
  // A fan whose speed cannot be controlled counts as no fan component.
  if (read_capability(capabilities, ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE) == 0)
    return nullptr;
  return std::make_unique<Fan>(properties);
}

OwnedList<Keyer> BoardComponentCreator::keyers(ICapabilityManager &capabilities,
                                               IPropertyManager &properties) const {
  // The capability value is used as the number of keyers, not as a yes or no.
  return per_index<Keyer>([&] { return read_capability(capabilities, ZEP_KEYER_BOARD_CAP_KEYER); },
                          [&](unsigned int index) { return std::make_unique<Keyer>(index, properties, capabilities); });
}

OwnedList<PassiveLoopback> BoardComponentCreator::passive_loopbacks(ICapabilityManager &capabilities,
                                                                    IPropertyManager &properties) const {
  return loopbacks<PassiveLoopback>(capabilities, properties, ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK);
}

OwnedList<ActiveLoopback> BoardComponentCreator::active_loopbacks(ICapabilityManager &capabilities,
                                                                  IPropertyManager &properties) const {
  return loopbacks<ActiveLoopback>(capabilities, properties, ZEP_CORE_BOARD_CAP_ACTIVE_LOOPBACK);
}

OwnedList<FirmwareLoopback> BoardComponentCreator::firmware_loopbacks(ICapabilityManager &capabilities,
                                                                      IPropertyManager &properties) const {
  return loopbacks<FirmwareLoopback>(capabilities, properties, ZEP_CORE_BOARD_CAP_FIRMWARE_LOOPBACK);
}

Owned<TickEvent> BoardComponentCreator::tick_event(IHandleManager &handles, IPropertyManager &properties) const {
  return std::make_unique<TickEvent>(handles, properties);
}

Owned<Watchdog> BoardComponentCreator::watchdog(IHandleManager &handles, ICapabilityManager &capabilities,
                                                IPropertyManager &properties) const {
  // Either of the two abilities is enough. The second is read only when the first is 0, and null
  // is returned only when both are 0.
  if (read_capability(capabilities, ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH) == 0 &&
      read_capability(capabilities, ZEP_CORE_BOARD_CAP_WATCHDOG_TX_TRISTATE) == 0)
    return nullptr;
  return std::make_unique<Watchdog>(handles, properties);
}

Owned<PcieBenchmark> BoardComponentCreator::pcie_benchmark(IHandleManager &handles) const {
  return std::make_unique<PcieBenchmark>(handles);
}

} // namespace Trelvane::Wrapper
