/*
 * Gives each kind of board feature a C++ type of its own, so that code can tell features apart by
 * type alone. The constructors only bind references and store numbers; they make no call on a
 * manager, so building one of these objects neither touches the board nor proves that the feature
 * works. The managers are borrowed and must outlive the objects. The three loopback types share a
 * base that records which kind they are.
 */
#pragma once
// Board features whose presence in the board's map is the whole information:
// each keeps the managers and index it was made with, and nothing else.

#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

namespace Trelvane::Wrapper::BoardComponents {

class Fan : public IComponent {
public:
  explicit Fan(IPropertyManager &properties) : properties_(properties) {}
  ~Fan() override = default;

private:
  // The attribute silences the unused-field warning some compilers give, since no method reads
  // this reference.
  [[maybe_unused]] IPropertyManager &properties_;
};

// The common part of the three loopbacks. The protected constructor means that only a derived
// class can create one, and each derived class passes its own Kind.
class Loopback : public IComponent {
public:
  // Unscoped with an unsigned int base, so a Kind converts without a cast to the constructor's
  // kind parameter and compares directly with what kind() returns.
  enum Kind : unsigned int { Passive = 0, Active = 1, Firmware = 2 };
  ~Loopback() override = default;
  unsigned int kind() const { return kind_; }
  unsigned int index() const { return index_; }

protected:
  Loopback(unsigned int kind, unsigned int index, IPropertyManager &properties)
      : kind_(kind), index_(index), properties_(properties) {}

private:
  unsigned int kind_;
  unsigned int index_;
  [[maybe_unused]] IPropertyManager &properties_;
};

class PassiveLoopback : public Loopback {
public:
  PassiveLoopback(unsigned int index, IPropertyManager &properties) : Loopback(Passive, index, properties) {}
};

class ActiveLoopback : public Loopback {
public:
  // ActiveLoopback(2, properties) reports kind() 1 and index() 2; the index is not checked.
  ActiveLoopback(unsigned int index, IPropertyManager &properties) : Loopback(Active, index, properties) {}
};

class FirmwareLoopback : public Loopback {
public:
  FirmwareLoopback(unsigned int index, IPropertyManager &properties) : Loopback(Firmware, index, properties) {}
};

class ClockReconstruction : public IComponent {
public:
  ClockReconstruction(IHandleManager &handles, IPropertyManager &properties)
      : handles_(handles), properties_(properties) {}
  ~ClockReconstruction() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
};

class TickEvent : public IComponent {
public:
  TickEvent(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~TickEvent() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
};

class Watchdog : public IComponent {
public:
  Watchdog(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~Watchdog() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
};

class PcieBenchmark : public IComponent {
public:
  // Needs no property manager, unlike the other features here.
  explicit PcieBenchmark(IHandleManager &handles) : handles_(handles) {}
  ~PcieBenchmark() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
};

} // namespace Trelvane::Wrapper::BoardComponents
