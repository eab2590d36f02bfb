/*
 * Keeps components in one vector per type, and the process-wide set of creators that make them.
 * Adding appends to a type's vector, lookups go by type and position, and removal destroys the
 * components. Destruction order is spelled out in both classes: components of a type go from first
 * to last, creators in the reverse of the order in which reset() makes them.
 */
#include "wrapper/component_map.h"

#include "wrapper/board_component_creator.h"
#include "wrapper/components/gateway_component_creator.h"
#include "wrapper/error.h"
#include "wrapper/slots/dv_slot.h"
#include "wrapper/slots/st2110_slot.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/dv_stream.h"
#include "wrapper/streams/st2022_stream.h"
#include "wrapper/streams/st2110_stream.h"
#include "wrapper/streams/sdi_stream.h"
#include "wrapper/streams/stream_components.h"

#include <string>

namespace Trelvane::Wrapper {

// The self check matters because clear() would otherwise destroy the very components about to be
// moved. The source is cleared explicitly, since a moved-from container is not guaranteed to be
// empty.
ComponentMap &ComponentMap::operator=(ComponentMap &&other) noexcept {
  if (this != &other) {
    clear();
    components_ = std::move(other.components_);
    other.components_.clear();
  }
  return *this;
}

ComponentMap::~ComponentMap() { clear(); }

// Resets the pointers one by one because a vector does not promise an order for destroying its
// elements. The order between types is that of the unordered map, so components must not rely on
// it.
void ComponentMap::clear() {
  // Each type's components from first to last.
  for (auto &entry : components_)
    for (auto &component : entry.second)
      component.reset();
  components_.clear();
}

unsigned int ComponentMap::count() const {
  size_t total = 0;
  for (const auto &entry : components_)
    total += entry.second.size();
  return static_cast<unsigned int>(total);
}

// With two components of a type, indexes 0 and 1 exist and 2 does not; a type that was never
// pushed has none.
bool ComponentMap::has(std::type_index type, unsigned int index) const {
  auto found = components_.find(type);
  return found != components_.end() && index < found->second.size();
}

// The check comes first because the lookup below dereferences its result untested. The reference
// stays valid while other components are pushed, as the vector moves pointers and not the
// components, and ends when this component is removed.
IComponent &ComponentMap::get(std::type_index type, unsigned int index) const {
  if (!has(type, index))
    throw UnavailableResource(std::string(type.name()) + " at index " + std::to_string(index) + " does not exist");
  return *components_.find(type)->second[index];
}

// The first push of a type creates its vector and gets index 0, the next index 1. The pointer must
// not be null: has() looks at the position alone and get() dereferences the entry.
void ComponentMap::push(std::type_index type, std::unique_ptr<IComponent> component) {
  components_[type].push_back(std::move(component));
}

void ComponentMap::pop(std::type_index type) {
  auto found = components_.find(type);
  if (found != components_.end() && !found->second.empty())
    found->second.pop_back();
}

void ComponentMap::pop_all(std::type_index type) {
  auto found = components_.find(type);
  if (found == components_.end())
    return;
  for (auto &component : found->second)
    component.reset();
  // The type keeps an empty vector, which has() reports as absent and count() adds as zero.
  found->second.clear();
}

ComponentCreatorsManager::ComponentCreatorsManager() { reset(); }

// Defined here and not in the header, where the creator interfaces are just declared: deleting
// through unique_ptr needs the complete types.
ComponentCreatorsManager::~ComponentCreatorsManager() {
  slot_ip2110_creator.reset();
  slot_dv_creator.reset();
  slot_sdi_creator.reset();
  stream_st2110_creator.reset();
  stream_st2022_creator.reset();
  stream_dv_creator.reset();
  stream_sdi_creator.reset();
  stream_core_creator.reset();
  gateway_creator.reset();
  board_creator.reset();
}

ComponentCreatorsManager &ComponentCreatorsManager::instance() {
  // Built on first use, with the default creators already in place; the language makes this first
  // construction thread-safe.
  static ComponentCreatorsManager manager;
  return manager;
}

// Assigning destroys the creator previously held, so a reference to an old creator must not be
// kept across this call.
void ComponentCreatorsManager::reset() {
  board_creator = std::make_unique<BoardComponentCreator>();
  gateway_creator = std::make_unique<GatewayComponentCreator>();
  stream_core_creator = std::make_unique<StreamCoreComponentCreator>();
  stream_sdi_creator = std::make_unique<StreamSdiComponentCreator>();
  stream_dv_creator = std::make_unique<StreamDvComponentCreator>();
  stream_st2022_creator = std::make_unique<StreamSt2022ComponentCreator>();
  stream_st2110_creator = std::make_unique<StreamSt2110ComponentCreator>();
  slot_sdi_creator = std::make_unique<SlotSdiComponentCreator>();
  slot_dv_creator = std::make_unique<SlotDvComponentCreator>();
  slot_ip2110_creator = std::make_unique<SlotIp2110ComponentCreator>();
}

} // namespace Trelvane::Wrapper
