/*
 * Turns numeric property calls of the core library into calls that throw on failure. The base
 * class holds the shared logic and asks the handle manager for the handle at each access, while
 * each derived class supplies two lambdas that name the core functions. The handle manager is kept
 * by reference and must outlive the property manager.
 */
#include "wrapper/property_manager.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

PropertyManager::PropertyManager(IHandleManager &handles, Getter getter, Setter setter)
    : handles_(handles), getter_(std::move(getter)), setter_(std::move(setter)) {}

// The name serves only the error text; the id selects the property. The 0 in value is a starting
// value, and a failed read throws before it could be returned.
unsigned int PropertyManager::get(unsigned int id, std::string name) const {
  std::string context = "Failed to get property " + name;
  unsigned int value = 0;
  api_error_to_exception(getter_(handles_.get(), id, &value), std::move(context));
  return value;
}

// Only value reaches the library. With name "P", value 5 and value_text "five", 5 is written and a
// failure reads "Failed to set property P to five".
void PropertyManager::set(unsigned int id, std::string name, unsigned int value, std::string value_text) {
  std::string context = "Failed to set property " + name + " to " + value_text;
  api_error_to_exception(setter_(handles_.get(), id, value), std::move(context));
}

BoardPropertyManager::BoardPropertyManager(IHandleManager &handles)
    : PropertyManager(
          handles,
          [](void *handle, unsigned int id, unsigned int *value) { return ZEP_GetBoardProperty(handle, id, value); },
          [](void *handle, unsigned int id, unsigned int value) { return ZEP_SetBoardProperty(handle, id, value); }) {}

// The lambdas capture port by value because they are stored and run long after this constructor's
// parameter is gone.
PortPropertyManager::PortPropertyManager(ZEP_IP_BRD_ETHERNETPORT port, IHandleManager &handles)
    : PropertyManager(
          handles,
          [port](void *handle, unsigned int id, unsigned int *value) {
            // The shared interface carries ids as unsigned int, so the port's enum type is
            // restored here without a range check.
            return ZEP_GetEthernetPortProperty(handle, port, static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(id), value);
          },
          [port](void *handle, unsigned int id, unsigned int value) {
            return ZEP_SetEthernetPortProperty(handle, port, static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(id), value);
          }) {}

} // namespace Trelvane::Wrapper
