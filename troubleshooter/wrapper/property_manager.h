#pragma once
// Property reads and writes of one handle, each failure an exception naming
// the property (and, for a write, the value). The concrete manager binds the
// core calls it makes.

#include "ZephrinHD.h"
#include "wrapper/handle_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Trelvane::Wrapper {

class IPropertyManager {
public:
  virtual ~IPropertyManager() = default;
  virtual unsigned int get(unsigned int id, std::string name) const = 0;
  virtual void set(unsigned int id, std::string name, unsigned int value, std::string value_text) = 0;
};

class PropertyManager : public IPropertyManager {
public:
  using Getter = std::function<uint32_t(void *handle, unsigned int id, unsigned int *value)>;
  using Setter = std::function<uint32_t(void *handle, unsigned int id, unsigned int value)>;

  PropertyManager(IHandleManager &handles, Getter getter, Setter setter);
  ~PropertyManager() override = default;
  unsigned int get(unsigned int id, std::string name) const override;
  void set(unsigned int id, std::string name, unsigned int value, std::string value_text) override;

private:
  IHandleManager &handles_;
  Getter getter_;
  Setter setter_;
};

// ZEP_GetBoardProperty / ZEP_SetBoardProperty.
class BoardPropertyManager : public PropertyManager {
public:
  explicit BoardPropertyManager(IHandleManager &handles);
  ~BoardPropertyManager() override = default;
};

// ZEP_GetEthernetPortProperty / ZEP_SetEthernetPortProperty of one Ethernet
// port of a board.
class PortPropertyManager : public PropertyManager {
public:
  PortPropertyManager(ZEP_IP_BRD_ETHERNETPORT port, IHandleManager &handles);
  ~PortPropertyManager() override = default;
};

} // namespace Trelvane::Wrapper
