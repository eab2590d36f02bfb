/*
 * Separates an abstract interface for channel properties from its implementation over the core
 * library, so that code written against the interface can be given another implementation.
 */
#pragma once
// Channel property reads and writes of a board handle (ZEP_GetChannelProperty
// and ZEP_SetChannelProperty), each failure an exception naming the property.

#include "ZephrinHD.h"
#include "wrapper/handle_manager.h"

#include <string>

namespace Trelvane::Wrapper {

class IChannelPropertyManager {
public:
  virtual ~IChannelPropertyManager() = default;
  virtual unsigned int get(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id,
                           std::string name) const = 0;
  // The number is what gets written, while the name and value text serve the failure message, so
  // callers must keep the two in step.
  virtual void set(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id, std::string name,
                   unsigned int value, std::string value_text) = 0;
};

class ChannelPropertyManager : public IChannelPropertyManager {
public:
  explicit ChannelPropertyManager(IHandleManager &handles) : handles_(handles) {}
  ~ChannelPropertyManager() override = default;
  unsigned int get(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id,
                   std::string name) const override;
  void set(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id, std::string name,
           unsigned int value, std::string value_text) override;

private:
  // Held by reference and not owned: the handle manager must outlive this object.
  IHandleManager &handles_;
};

} // namespace Trelvane::Wrapper
