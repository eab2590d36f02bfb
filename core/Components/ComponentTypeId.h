#pragma once
// The type id of every component type, fixed here once.
//
// A component is stored under (type id << 32) | index, and the components'
// slices of the board shared block follow that key order. Every process, and
// every library version, that opens a board must therefore give a type the
// same id: ids are constants, never drawn at run time. Append new types at
// the end; never renumber.
//
// Only the types listed here can be stored or looked up: a derived class
// without an id of its own does not compile as a key.

enum COMPONENT_TYPE_ID : unsigned int {
  COMPONENT_TYPE_ALL = 0, // stands for every component (Count<void>)
  COMPONENT_TYPE_STANDALONE_DMA = 1,
  COMPONENT_TYPE_PCIE_BENCHMARKING = 2,
  COMPONENT_TYPE_CHANNEL_RESERVATION = 3,
  COMPONENT_TYPE_DELAYED_STREAM_STARTER = 4,
  COMPONENT_TYPE_ANC_PLAYLIST = 5,
  COMPONENT_TYPE_GENLOCK = 6,
  COMPONENT_TYPE_OUT_BLACKBURST = 7,
  COMPONENT_TYPE_EVENT_USER_TRACKER = 8,
  COMPONENT_TYPE_REF_SWITCHES_MANAGER = 9,
  COMPONENT_TYPE_TX_MIRRORING = 10,
  COMPONENT_TYPE_CLOCK_RECONSTRUCTION = 11,
};

// Defined only for the types below.
template <class T> struct ComponentTypeId;

template <> struct ComponentTypeId<void> {
  static constexpr unsigned int Value_UL = COMPONENT_TYPE_ALL;
};

#define ZEP_COMPONENT_TYPE(Type, Id)                                                       \
  class Type;                                                                              \
  template <> struct ComponentTypeId<Type> {                                               \
    static constexpr unsigned int Value_UL = (Id);                                         \
  };

ZEP_COMPONENT_TYPE(CStandaloneDmaComponent, COMPONENT_TYPE_STANDALONE_DMA)
ZEP_COMPONENT_TYPE(CPcieBenchmarkingComponent, COMPONENT_TYPE_PCIE_BENCHMARKING)
ZEP_COMPONENT_TYPE(IChannelReservationComponent, COMPONENT_TYPE_CHANNEL_RESERVATION)
ZEP_COMPONENT_TYPE(IDelayedStreamStarterComponent, COMPONENT_TYPE_DELAYED_STREAM_STARTER)
ZEP_COMPONENT_TYPE(IAncPlaylistComponent, COMPONENT_TYPE_ANC_PLAYLIST)
ZEP_COMPONENT_TYPE(IGenlockComponent, COMPONENT_TYPE_GENLOCK)
ZEP_COMPONENT_TYPE(IOutBlackburstComponent, COMPONENT_TYPE_OUT_BLACKBURST)
ZEP_COMPONENT_TYPE(IEventUserTrackerComponent, COMPONENT_TYPE_EVENT_USER_TRACKER)
ZEP_COMPONENT_TYPE(IRefSwitchesManagerComponent, COMPONENT_TYPE_REF_SWITCHES_MANAGER)
ZEP_COMPONENT_TYPE(ITXMirroringComponent, COMPONENT_TYPE_TX_MIRRORING)
ZEP_COMPONENT_TYPE(IClockReconstructionComponent, COMPONENT_TYPE_CLOCK_RECONSTRUCTION)

#undef ZEP_COMPONENT_TYPE
