#pragma once
// Components: a device's optional features, filed under the type its owner
// names them by and numbered in the order they were added. The map is filled
// once, when its owner is built, from the creators that the process-wide
// ComponentCreatorsManager holds at that moment; afterwards it is only read,
// from the owner's thread.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Trelvane::Wrapper {

class IComponent {
public:
  virtual ~IComponent() = default;
};

class IComponentMap {
public:
  virtual ~IComponentMap() = default;
  virtual void clear() = 0;
  virtual unsigned int count() const = 0;
  // Throws UnavailableResource when has(type, index) is false.
  virtual IComponent &get(std::type_index type, unsigned int index) const = 0;
  virtual bool has(std::type_index type, unsigned int index) const = 0;
  virtual void push(std::type_index type, std::unique_ptr<IComponent> component) = 0;
  // Removes the last component of the type; a type without any is left alone.
  virtual void pop(std::type_index type) = 0;
  virtual void pop_all(std::type_index type) = 0;
};

class ComponentMap : public IComponentMap {
public:
  ComponentMap() = default;
  ComponentMap(ComponentMap &&other) noexcept : components_(std::move(other.components_)) { other.components_.clear(); }
  ComponentMap &operator=(ComponentMap &&other) noexcept;
  ComponentMap(const ComponentMap &) = delete;
  ComponentMap &operator=(const ComponentMap &) = delete;
  ~ComponentMap() override;

  void clear() override;
  unsigned int count() const override;
  IComponent &get(std::type_index type, unsigned int index) const override;
  bool has(std::type_index type, unsigned int index) const override;
  void push(std::type_index type, std::unique_ptr<IComponent> component) override;
  void pop(std::type_index type) override;
  void pop_all(std::type_index type) override;

private:
  std::unordered_map<std::type_index, std::vector<std::unique_ptr<IComponent>>> components_;
};

// The owners' accessor pattern: presence and the component as its class.
template <typename T> bool has_component(const IComponentMap &map, unsigned int index = 0) {
  return map.has(typeid(T), index);
}
template <typename T> T &get_component(const IComponentMap &map, unsigned int index = 0) {
  return static_cast<T &>(map.get(typeid(T), index));
}
// Pushes a creator's single result when there is one.
template <typename T> void push_component(IComponentMap &map, std::unique_ptr<T> component) {
  if (component)
    map.push(typeid(T), std::move(component));
}
// Pushes a creator's list in list order, so that list position is the index.
template <typename T> void push_components(IComponentMap &map, std::vector<std::unique_ptr<T>> components) {
  for (auto &component : components)
    push_component<T>(map, std::move(component));
}

class IBoardComponentCreator;
class IGatewayComponentCreator;
class IStreamCoreComponentCreator;
class IStreamSdiComponentCreator;
class IStreamDvComponentCreator;
class IStreamSt2022ComponentCreator;
class IStreamSt2110ComponentCreator;
class ISlotSdiComponentCreator;
class ISlotDvComponentCreator;
class ISlotIp2110ComponentCreator;

// The creators every owner built from now on uses. Replacing a member or
// calling reset() is not synchronised: do it while no other thread builds a
// device, stream or slot.
class ComponentCreatorsManager {
public:
  static ComponentCreatorsManager &instance();
  // Puts the default creators back.
  void reset();
  ~ComponentCreatorsManager();
  ComponentCreatorsManager(const ComponentCreatorsManager &) = delete;
  ComponentCreatorsManager &operator=(const ComponentCreatorsManager &) = delete;

  std::unique_ptr<IBoardComponentCreator> board_creator;
  std::unique_ptr<IGatewayComponentCreator> gateway_creator;
  std::unique_ptr<IStreamCoreComponentCreator> stream_core_creator;
  std::unique_ptr<IStreamSdiComponentCreator> stream_sdi_creator;
  std::unique_ptr<IStreamDvComponentCreator> stream_dv_creator;
  std::unique_ptr<IStreamSt2022ComponentCreator> stream_st2022_creator;
  std::unique_ptr<IStreamSt2110ComponentCreator> stream_st2110_creator;
  std::unique_ptr<ISlotSdiComponentCreator> slot_sdi_creator;
  std::unique_ptr<ISlotDvComponentCreator> slot_dv_creator;
  std::unique_ptr<ISlotIp2110ComponentCreator> slot_ip2110_creator;

private:
  ComponentCreatorsManager();
};

} // namespace Trelvane::Wrapper
