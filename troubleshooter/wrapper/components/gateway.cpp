/*
 * Opens gateways and reads their identity, counts them and updates their firmware. Opening obtains
 * a raw handle, wraps it in a handle manager, builds capability and property managers on that, and
 * lets the installed creator choose the components. Until the finished gateway object exists a
 * local guard owns the raw handle; afterwards the gateway closes it. Components and managers hold
 * references to one another, so teardown runs from the component map back to the handle manager.
 */
#include "wrapper/components/gateway.h"

#include "wrapper/components/gateway_component_creator.h"
#include "wrapper/error.h"
#include "wrapper/to_string.h"

#include <cstdio>
#include <stdexcept>

namespace Trelvane::Wrapper {

using namespace GatewayComponents;

namespace {

// Closes a freshly opened gateway handle unless the gateway object took it.
class OpenedGatewayHandle {
public:
  explicit OpenedGatewayHandle(void *handle) : handle_(handle) {}
  ~OpenedGatewayHandle() {
    if (handle_ != nullptr)
      ZEP_CloseGatewayHandle(handle_);
  }
  // A copy would close the same handle a second time.
  OpenedGatewayHandle(const OpenedGatewayHandle &) = delete;
  OpenedGatewayHandle &operator=(const OpenedGatewayHandle &) = delete;
  void release() { handle_ = nullptr; }

private:
  void *handle_;
};

} // namespace

// The base class works with plain unsigned ids; the captureless lambda casts them back to the
// gateway enum before calling the core.
GatewayCapabilityManager::GatewayCapabilityManager(IHandleManager &handles)
    : CapabilityManager(handles, [](void *handle, unsigned int id, unsigned int *value) {
        return ZEP_GetGatewayCapability(handle, static_cast<ZEP_CORE_GATEWAY_CAPABILITY>(id), value);
      }) {}

GatewayPropertyManager::GatewayPropertyManager(IHandleManager &handles)
    : PropertyManager(
          handles,
          [](void *handle, unsigned int id, unsigned int *value) {
            return ZEP_GetGatewayProperty(handle, static_cast<ZEP_CORE_GATEWAYPROPERTY>(id), value);
          },
          [](void *, unsigned int, unsigned int) { return static_cast<uint32_t>(ZEPERR_NOTIMPLEMENTED); }) {}

unsigned int Gateway::count() {
  uint32_t number = 0;
  api_error_to_exception(ZEP_GetNbGateways(&number), "Failed to get the number of gateways");
  return number;
}

// The core only reads the image.
void Gateway::update(unsigned int index, const std::vector<unsigned char> &image, void (*progress)(unsigned int)) {
  uint32_t size = size_as_32_bits(image.size(), "Failed to update firmware");
  api_error_to_exception(ZEP_GatewayFirmwareUpdate(index, const_cast<unsigned char *>(image.data()), size, progress),
                         "Failed to update firmware");
}

Gateway Gateway::open(unsigned int index) {
  void *handle = nullptr;
  api_error_to_exception(ZEP_OpenGatewayHandle(index, &handle), "Failed to open gateway handle");
  // Declared before the managers so that, if a later step throws, they are destroyed first and the
  // handle is closed last.
  OpenedGatewayHandle guard(handle);

  auto handles = std::make_unique<HandleManager>(handle);
  // Lives only until this function returns, so a component must not keep a reference to it; the
  // sync creator uses it just for its query.
  auto capabilities = std::make_unique<GatewayCapabilityManager>(*handles);
  std::unique_ptr<IPropertyManager> properties = std::make_unique<GatewayPropertyManager>(*handles);
  std::unique_ptr<IComponentMap> components = std::make_unique<ComponentMap>();

  const IGatewayComponentCreator &creator = *ComponentCreatorsManager::instance().gateway_creator;
  push_component(*components, creator.sync(*handles, *capabilities));
  push_component(*components, creator.microcontroller(*properties));
  push_component(*components, creator.switch_component(*properties));
  push_component(*components, creator.switch_config(*properties));

  // Moving the unique pointers leaves the managers at the same addresses, so the references held
  // by the components stay valid.
  Gateway gateway(index, std::move(handles), std::move(properties), std::move(components));
  // Only now does the gateway own the handle. Without this call the guard would close it on return
  // and hand the caller a dead gateway.
  guard.release();
  return gateway;
}

Gateway::Gateway(unsigned int index, std::unique_ptr<IHandleManager> handles,
                 std::unique_ptr<IPropertyManager> properties, std::unique_ptr<IComponentMap> components)
    : index_(index), handles_(std::move(handles)), properties_(std::move(properties)),
      components_(std::move(components)) {}

Gateway &Gateway::operator=(Gateway &&other) noexcept {
  // Self-assignment would otherwise close the handle and destroy the very members about to be
  // moved.
  if (this != &other) {
    // Must come before the resets, because close reads the handle out of handles_. The old parts
    // then go in dependency order, components first, before the new ones arrive.
    close();
    components_.reset();
    properties_.reset();
    handles_.reset();
    index_ = other.index_;
    handles_ = std::move(other.handles_);
    properties_ = std::move(other.properties_);
    components_ = std::move(other.components_);
  }
  return *this;
}

// The handle closes first; the members then go map, property manager,
// handle manager.
Gateway::~Gateway() {
  close();
  components_.reset();
  properties_.reset();
  handles_.reset();
}

// A null handles_ marks a moved-from gateway, which has nothing to close. The pointer is not
// cleared here, so each caller must reset handles_ afterwards to avoid closing the same handle
// again.
void Gateway::close() noexcept {
  if (handles_)
    ZEP_CloseGatewayHandle(handles_->get());
}

std::string Gateway::name() const {
  // Looked up by index, so this needs no handle; the null check matters because building a
  // std::string from null is undefined.
  const char *text = ZEP_GetGatewayModel(index_);
  if (text == nullptr)
    throw std::logic_error("The gateway model has no name: the gateway cannot be opened");
  return text;
}

std::string Gateway::serial_number() const {
  unsigned int parts[4] = {
      properties_->get(ZEP_CORE_GP_SERIALNUMBER_PART_1_LSW, to_string(ZEP_CORE_GP_SERIALNUMBER_PART_1_LSW)),
      properties_->get(ZEP_CORE_GP_SERIALNUMBER_PART_2, to_string(ZEP_CORE_GP_SERIALNUMBER_PART_2)),
      properties_->get(ZEP_CORE_GP_SERIALNUMBER_PART_3, to_string(ZEP_CORE_GP_SERIALNUMBER_PART_3)),
      properties_->get(ZEP_CORE_GP_SERIALNUMBER_PART_4_MSW, to_string(ZEP_CORE_GP_SERIALNUMBER_PART_4_MSW))};
  // Four parts of eight hex digits each, plus the terminating zero: 4 * 8 + 1 = 33.
  char text[33];
  // The most significant part is printed first, the reverse of the read order. Parts 0xAB, 0, 0,
  // 0x1 give 000000010000000000000000000000AB; the zero padding keeps the length at 32.
  std::snprintf(text, sizeof text, "%08X%08X%08X%08X", parts[3], parts[2], parts[1], parts[0]);
  return text;
}

std::string Gateway::driver_version() const {
  throw UnavailableResource("The driver version of a gateway cannot be read");
}

} // namespace Trelvane::Wrapper
