/*
 * Declares the genlock circuit component and the functions that map a circuit index to a property
 * id. The object stores just its index and references to two managers, and keeps no setting of its
 * own: getters read through the property manager and setters write through it.
 */
#pragma once
// One genlock circuit of an SDI board (0: the first, 1: the second). Its
// property ids come from tables by circuit; the local-increment, jitter and
// waiting-frames settings exist for the first circuit only, and asking the
// second for them throws std::out_of_range before the board is touched.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/property_manager.h"

namespace Trelvane::Wrapper::BoardComponents::SdiComponents {

// Free functions of one common signature, so that any of them can be handed to Genlock::read or
// Genlock::write as the table argument.
ZEP_SDI_BOARDPROPERTY genlock_source_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_offset_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_status_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_video_standard_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_clock_divisor_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_clock_adjust_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_local_increment_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_jitter_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_jitter_window_property(unsigned int index);
ZEP_SDI_BOARDPROPERTY genlock_waiting_frames_property(unsigned int index);

class Genlock : public IComponent {
public:
  // The index is stored unchecked; a bad one shows up as std::out_of_range at the first property
  // access, not here.
  Genlock(unsigned int index, IPropertyManager &properties, ICapabilityManager &capabilities)
      : index_(index), properties_(properties), capabilities_(capabilities) {}
  ~Genlock() override = default;

  ZEP_GENLOCKSOURCE source() const;
  void set_source(ZEP_GENLOCKSOURCE source);
  unsigned int offset() const;
  void set_offset(unsigned int offset);
  // Derived from the same status property as locked(), but from a different bit.
  bool reference_present() const;
  bool locked() const;
  ZEP_VIDEOSTANDARD video_standard() const;
  void set_video_standard(ZEP_VIDEOSTANDARD standard);
  ZEP_CLOCKDIVISOR clock_divisor() const;
  void set_clock_divisor(ZEP_CLOCKDIVISOR divisor);
  unsigned int clock_adjust() const;
  void set_clock_adjust(unsigned int value);
  unsigned int increment() const;
  void set_increment(unsigned int value);
  unsigned int jitter() const;
  unsigned int jitter_window() const;
  void set_jitter_window(unsigned int value);
  unsigned int waiting_frames() const;
  void set_waiting_frames(unsigned int value);
  bool supports_local_adjustable() const;
  bool supports_blackburst() const;

private:
  unsigned int read(ZEP_SDI_BOARDPROPERTY (*table)(unsigned int)) const;
  // Defined in genlock.cpp, so it can be instantiated only there; a setter written inline in this
  // header would fail to link unless that file already instantiates the same type.
  template <typename T> void write(ZEP_SDI_BOARDPROPERTY (*table)(unsigned int), T value);

  unsigned int index_;
  // Not owned: both managers must outlive this component.
  IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
};

} // namespace Trelvane::Wrapper::BoardComponents::SdiComponents
